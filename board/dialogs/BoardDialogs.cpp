/*
 * Fills the hooks through which the desk, its windows and the puzzle reach dialogs, folders and
 * the clipboard without naming them. InstallBoardDialogs sets those that open dialogs,
 * InstallDeskAnswers those that return an answer or act on the desk. The desk, puzzle and folders
 * are looked up when a hook is called, not when it is installed.
 */
#include "board/dialogs/BoardDialogs.h"

#include <memory>

#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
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

// The one question whose buttons are not a kind word: the download button
// a too new add-on offers beside OK.
constexpr int kDownloadButton = KwAppDesk::AnswerDownload;

int AskOnDesk(const String& text, int buttons) {
  KwAppDesk* desk = KwAppDesk::Get();
  Window* parent = desk ? desk->DeskWindow() : nullptr;
  // Compared as a whole value, not as a flag. This box gets its buttons here, and the added one
  // carries the same number as its id.
  if (buttons == kDownloadButton) {
    MessageBox box(parent, text, BaseMessageBox::kWarning | BaseMessageBox::kOk);
    box.AddButtonDef(IdNum(kDownloadButton), WPrms());
    return box.Exec(false);
  }
  return MessageBox(parent, text, buttons).Exec(false);
}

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
    // The board is captured only if the desk's picture is invalid. The pointer owns the capture
    // and frees it when the hook ends, after Open has returned; if the capture is invalid too, the
    // dialog gets the desk's picture after all.
    if (!picture.IsValid() && puzzle) board.reset(puzzle->CaptureBoard(Size(kSaveAsPicture, kSaveAsPicture)));
    WSaveAs::Open(board && board->IsValid() ? board.get() : &picture, nullptr);
  };
  hooks.openZoomDialog = [] { WResize::Open(); };
}

void InstallDeskAnswers() {
  KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
  hooks.resizePuzzle = &KwAppDesk::RerenderCurrent;
  hooks.diagnosticsReport = [] {
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->ShowDiagnostics();
  };
  hooks.askBox = &AskOnDesk;
  hooks.puzzleFolder = [] {
    const KwAppServices& services = KwApp::Services();
    // An unset service gives an empty string, as do the two folder hooks below without a
    // DirLocations.
    return services.dirPuzzles ? services.dirPuzzles() : String();
  };
  hooks.dataFolder = [] {
    DirLocations* locations = DirLocations::Get();
    return locations ? locations->DataFolder() : String();
  };
  hooks.firstFolder = [] {
    DirLocations* locations = DirLocations::Get();
    return locations ? locations->Folder() : String();
  };
  hooks.clipboardImage = [](Image& image) { return image.FromClipboard(); };
}
