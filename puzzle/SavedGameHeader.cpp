// The header of a saved game.

#include "puzzle/GameEvents.h"
#include "puzzle/PuzHeader.h"

Error PuzHeader::ReadSavedGameHeader(const KwParms&) {
  // Saved games are not read yet: say so plainly instead of reading nothing.
  return Error(ErrSavedHeaderUnread, GetFilePath());
}
