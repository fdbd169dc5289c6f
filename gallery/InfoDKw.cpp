/*
 * Keeps one global database pointer and its flag, which the static methods share and Catalogue
 * passes on to the application. Open fails whatever the folder, so it never sets either of them.
 */
#include "gallery/InfoDKw.h"

#include "app/AppSeams.h"

namespace {
InfoDKw* database = nullptr;
bool available = false;

class Catalogue final : public CatalogueDatabase {
 public:
  Error Open(const String& folder) override { return InfoDKw::Open(folder); }
  void Close() override { InfoDKw::Close(); }
  bool IsOpen() const override { return InfoDKw::Available(); }
  void Forget() override { InfoDKw::ClearAvailable(); }
};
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
  // The pointer is cleared before the delete, so Get cannot return an object under destruction;
  // deleting null does nothing.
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

CatalogueDatabase& InfoDKw::AppCatalogue() {
  static Catalogue catalogue;
  return catalogue;
}
