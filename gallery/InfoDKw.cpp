#include "gallery/InfoDKw.h"

namespace {
InfoDKw* database = nullptr;
bool available = false;
}  // namespace

InfoDKw::~InfoDKw() {
  if (database == this) {
    database = nullptr;
    available = false;
  }
}

Error InfoDKw::Open(const String& folder) {
  Q_UNUSED(folder);
  return Error(IdNum(ErrNoDatabase), String());
}

void InfoDKw::Close() {
  InfoDKw* open = database;
  database = nullptr;
  available = false;
  delete open;
}

InfoDKw* InfoDKw::Get() { return database; }

bool InfoDKw::Available() { return available && database != nullptr; }

void InfoDKw::ClearAvailable() {
  database = nullptr;
  available = false;
}
