/*
 * Keeps the one installed side and hands it out through Get, which falls back to a do-nothing
 * instance, so callers need no null test.
 */
#include "puzzle/BoardSide.h"

#include <QtCore/QThread>

#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "app/PendingSeams.h"
#include "app/graphics/Tray.h"
#include "puzzle/Piece.h"

namespace {

BoardSide* installed = nullptr;

// Built on first use and kept, so a volume set while nothing is installed stays with this
// instance.
BoardSide& Quiet() {
  static BoardSide quiet;
  return quiet;
}

void TellTrayCount(Tray& tray) { BoardSide::Get().TrayCountChanged(tray); }

}  // namespace

BoardSide& BoardSide::Get() { return installed ? *installed : Quiet(); }

void BoardSide::Set(BoardSide* side) {
  installed = side;
  // Removing the side clears the hook too.
  AppSeams::trayCountChanged = side ? TellTrayCount : nullptr;
}

bool BoardSide::IsInstalled() { return installed != nullptr; }

void BoardSide::OpenFilterDialog(Puzzle& puzzle) {
  (void)puzzle;
  PendingSeams::ShowNotThereYet("BoardSide::OpenFilterDialog");
}

void BoardSide::ShowWarning(IdNum textId, const String& key, const Piece* piece) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  if (piece)
    app->ShowWarning(textId, key, piece->GetRect(), piece->GetWindow());
  else
    app->ShowWarning(textId, key);
}

// Blocks the calling thread; no window events run meanwhile.
void BoardSide::PauseForColourWorker(int ms) { QThread::msleep(ulong(ms)); }
