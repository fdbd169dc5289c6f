/*
 * Passes sound, gallery, warning and filter-dialog requests on to the desk object or the shared
 * implementation.
 */
#include "board/desk/DeskRoles.h"

#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"

void DeskSoundsAndNotices::ShowGallery() { desk.ShowGallery(String()); }

void DeskSoundsAndNotices::PlaySound(int slot) { desk.PlaySound(slot); }

bool DeskSoundsAndNotices::IsSoundOn(int slot) { return desk.IsSoundOn(slot); }

double DeskSoundsAndNotices::SoundVolume() { return double(desk.Sounds().GiftVolume); }

// The volume passes through a float, so a double may read back slightly changed: 0.1 returns as
// about 0.100000001.
void DeskSoundsAndNotices::SetSoundVolume(double volume) { desk.Sounds().GiftVolume = float(volume); }

void DeskSoundsAndNotices::ShowWarning(IdNum textId, const String& key, const Piece* piece) {
  shared.ShowWarning(textId, key, piece);
}

void DeskSoundsAndNotices::OpenFilterDialog(Puzzle& puzzle) {
  // An installed hook replaces the shared dialog; the two never both run.
  if (BoardSeams::openFilterDialog)
    BoardSeams::openFilterDialog(puzzle);
  else
    shared.OpenFilterDialog(puzzle);
}
