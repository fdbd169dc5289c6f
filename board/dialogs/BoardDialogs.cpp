#include "board/dialogs/BoardDialogs.h"

#include <memory>

#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/FilterPieces.h"
#include "board/dialogs/PasswordPrompt.h"
#include "board/dialogs/Resize.h"
#include "board/dialogs/SaveAs.h"
#include "board/dialogs/Scatter.h"
#include "board/dialogs/TrayOptions.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

// The side the board's picture in the save-as dialog covers.
constexpr int kSaveAsPicture = 160;

}  // namespace

void InstallBoardDialogs() {
  BoardSeams::openTrayOptions = [](WPuz& window, qint64 param) { WTrayOptions::Open(&window, int(param)); };
  BoardSeams::openFilterDialog = [](Puzzle& puzzle) { WFilterPieces::Open(puzzle); };
  BoardSeams::openScatterDialog = [](WPuz& active) { WScatter::Open(active); };
  PuzzleSeams::passwordPrompt = [](String& password) { AskPuzzlePassword(password); };
  KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
  hooks.openSaveAs = [](const Image& picture) {
    // Without a picture from the desk the dialog shows the board itself.
    std::unique_ptr<Image> board;
    Puzzle* puzzle = Puzzle::Current();
    if (!picture.IsValid() && puzzle) board.reset(puzzle->CaptureBoard(Size(kSaveAsPicture, kSaveAsPicture)));
    WSaveAs::Open(board && board->IsValid() ? board.get() : &picture, nullptr);
  };
  hooks.openZoomDialog = [] { WResize::Open(); };
}
