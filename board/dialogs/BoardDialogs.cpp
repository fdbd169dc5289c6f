#include "board/dialogs/BoardDialogs.h"

#include "board/desk/BoardSeams.h"
#include "board/dialogs/FilterPieces.h"
#include "board/dialogs/TrayOptions.h"
#include "board/windows/BoardWindows.h"

void InstallBoardDialogs() {
  BoardSeams::openTrayOptions = [](WPuz& window, qint64 param) { WTrayOptions::Open(&window, int(param)); };
  BoardSeams::openFilterDialog = [](Puzzle& puzzle) { WFilterPieces::Open(puzzle); };
}
