#include "puzzle/BoardSide.h"

#include "app/graphics/Tray.h"

namespace {

BoardSide* installed = nullptr;

BoardSide& Quiet() {
  static BoardSide quiet;
  return quiet;
}

void TellTrayCount(Tray& tray) { BoardSide::Get().TrayCountChanged(tray); }

}  // namespace

BoardSide& BoardSide::Get() { return installed ? *installed : Quiet(); }

void BoardSide::Set(BoardSide* side) {
  installed = side;
  Tray::countChanged = side ? TellTrayCount : nullptr;
}

bool BoardSide::IsInstalled() { return installed != nullptr; }
