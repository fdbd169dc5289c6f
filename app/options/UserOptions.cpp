/*
 * Keeps the pointer to the registered container, saves pending options on destruction and parses
 * the piece counts.
 */
#include "app/options/UserOptions.h"

namespace {
UserOptions* current = nullptr;
}  // namespace

UserOptions::~UserOptions() {
  if (current == this) current = nullptr;
  // Runs in the destructor body, while the option members still exist; they are destroyed right
  // after it.
  SaveDirty();
}

void UserOptions::SetWriteAtOnce() {
  for (int i = 0; i < Count(); ++i) At(i)->SetFlag(POIdParms::FlagSaveAtOnce);
}

ArrayR<int> UserOptions::GetPiecesLevels() {
  ArrayR<int> levels;
  ArrayP<String> parts;
  String::Split(piecesLevel.GetString(), String(","), parts);
  for (int i = 0; i < parts.Count(); ++i) levels.Add(String(parts.At(i)->trimmed()).ToInt(10));
  return levels;
}

UserOptions* UserOptions::Current() { return current; }

void UserOptions::SetCurrent(UserOptions* options) { current = options; }
