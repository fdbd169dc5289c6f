/*
 * Passes warnings to the application, adding the piece's rectangle and window when a piece is
 * given, and drops them without an application; the filter dialog yields only a notice.
 */
#include "puzzle/model/SoundsAndNotices.h"

#include "app/KwApp.h"
#include "app/PendingSeams.h"
#include "puzzle/model/Piece.h"

void NullSoundsAndNotices::ShowWarning(IdNum textId, const String& key, const Piece* piece) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  if (piece)
    app->ShowWarning(textId, key, piece->GetRect(), piece->GetWindow());
  else
    app->ShowWarning(textId, key);
}

void NullSoundsAndNotices::OpenFilterDialog(Puzzle& puzzle) {
  (void)puzzle;
  PendingSeams::ShowNotThereYet("SoundsAndNotices::OpenFilterDialog");
}
