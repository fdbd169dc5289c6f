#include "app/options/UserOptions.h"

namespace {
UserOptions* current = nullptr;
}  // namespace

UserOptions::~UserOptions() {
  if (current == this) current = nullptr;
  SaveDirty();
}

void UserOptions::SetWriteAtOnce() {
  for (int i = 0; i < Count(); ++i) At(i)->SetFlag(POIdParms::FlagSaveAtOnce);
}

UserOptions* UserOptions::Current() { return current; }

void UserOptions::SetCurrent(UserOptions* options) { current = options; }
