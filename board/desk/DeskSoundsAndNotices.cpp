#include "board/desk/DeskRoles.h"

#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"

void DeskSoundsAndNotices::ShowGallery() { desk.ShowGallery(String()); }

void DeskSoundsAndNotices::PlaySound(int slot) { desk.PlaySound(slot); }

bool DeskSoundsAndNotices::IsSoundOn(int slot) { return shared.IsSoundOn(slot); }

double DeskSoundsAndNotices::SoundVolume() { return shared.SoundVolume(); }

void DeskSoundsAndNotices::SetSoundVolume(double volume) { shared.SetSoundVolume(volume); }

void DeskSoundsAndNotices::ShowWarning(IdNum textId, const String& key, const Piece* piece) {
  shared.ShowWarning(textId, key, piece);
}

void DeskSoundsAndNotices::OpenFilterDialog(Puzzle& puzzle) {
  if (BoardSeams::openFilterDialog)
    BoardSeams::openFilterDialog(puzzle);
  else
    shared.OpenFilterDialog(puzzle);
}
