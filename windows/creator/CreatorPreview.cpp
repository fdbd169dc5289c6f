// The creator dialog's preview: the puzzle built from the dialog as it
// stands and started on the desk's own board, so that the player sees the
// pieces before making it; rebuilt at a new display scale, dropped when the
// player leaves it.

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/window/Window.h"
#include "app/KwImgParms.h"
#include "app/graphics/Bkg.h"
#include "gallery/catalogue/KwFSParms.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"

namespace {

// The count a preview shows when the field it takes is empty or no count.
constexpr int kPreviewPieces = 50;
constexpr int kJigsawShape = 10;
// The custom slot of the rows and columns: the start cuts it from the
// piece count alone, whatever the player's level list holds.
constexpr int kCustomLevel = 5;

bool BoxOn(WEdPage* page, int id) { return page && int(page->GetChildDouble(IdNum(id))) != 0; }

}  // namespace

Error WEditDlg::BuildPreview() {
  Puzzle& puzzle = WorkPuzzle();
  WEdPage* page = CurrentPage();
  if (!page) return Error(IdNum(ErrorData::CancelledCode), String());
  puzzle.Close(false);
  flags = quint16(flags | FlagPreview);
  page->previewScale = page->displayScale;
  if (desk) desk->ShowBoard();
  puzzle.background.SetKey(Bkg::KeyEditor);
  const bool gift = page->IsGiftPage();
  // Built as an ordinary puzzle; the gift page's shape and marks follow.
  Error built = BuildPuzzle(KwFSParms());
  if (built.IsOk() && !made) built = Error(IdNum(356), String());
  if (!built.IsOk()) {
    // Nothing lies on the board: the box must not say otherwise.
    if (desk) desk->HideBoard();
    flags = quint16(flags & ~FlagPreview);
    made.reset();
    puzzle.Close(false);
    return built;
  }
  puzzle.SetPicture(std::move(made));
  if (BoxOn(giftPage, kBlackWhite))
    puzzle.level.flags |= PuzLevel::BlackWhite;
  else
    puzzle.level.flags &= quint16(~PuzLevel::BlackWhite);
  const int fieldId = gift ? int(kGiftPieceField) : lastPieceField;
  int pieces = int(String(page->GetChildText(IdNum(fieldId)).trimmed()).ToInt(10));
  if (pieces < 1) pieces = kPreviewPieces;
  puzzle.customPieces = pieces;
  puzzle.level.levelIndex = kCustomLevel;
  puzzle.level.pieceScale = 1.0f;
  puzzle.level.shape = kJigsawShape;
  if (gift) {
    if (ComboBox* shapes = page->ShapeCombo(); shapes && shapes->currentIndex() >= 0)
      puzzle.level.shape = shapes->itemData(shapes->currentIndex()).toInt();
    puzzle.kind = quint16(puzzle.kind | kKindGift);
    puzzle.state |= PuzHeader::StSingleGift;
  }
  // A try-out: no save, no trays, no notice of a new game to the desk.
  puzzle.state |= PuzHeader::StTryOut;
  const Image* picture = puzzle.Picture();
  Error started = puzzle.MakeWorkingImage(Size(picture->Width(), picture->Height()));
  if (started.IsOk()) started = puzzle.StartGame();
  if (!started.IsOk()) {
    DropPreview();
    return started;
  }
  repaint();
  return Error();
}

void WEditDlg::ShowPreview() {
  Error built = BuildPreview();
  if (!built.IsOk() && !built.IsCancelled()) built.Report(String());
  built.MarkSeen();
}

void WEditDlg::DropPreview() {
  if (!IsPreviewBuilt()) return;
  Puzzle& puzzle = WorkPuzzle();
  if (desk) {
    desk->HideBoard();
    // A background chosen while the preview lay there stays the desk's.
    desk->DeskBackground().FromText(puzzle.background.ToText());
  }
  puzzle.kind = quint16(puzzle.kind & ~kKindGift);
  puzzle.state &= ~quint32(PuzHeader::StSingleGift | PuzHeader::StTryOut);
  // The preview's picture is always a copy of its own, never the dialog's.
  puzzle.Close(false);
  flags = quint16(flags & ~FlagPreview);
  if (desk) desk->RepaintDesk();
}

void WEditDlg::Rebuild() {
  WEdPage* page = CurrentPage();
  if (!IsPreviewBuilt() || !page) {
    if (desk) desk->RepaintDesk();
    return;
  }
  Puzzle& puzzle = WorkPuzzle();
  const float built = page->previewScale > 0 ? page->previewScale : 1.0f;
  const float t = page->displayScale / built;
  Error resized = Puzzle::Resize(&puzzle, KwImgParms(t));
  if (resized.IsOk()) {
    // The next factor is taken from the size the pieces have now.
    page->previewScale = page->displayScale;
    puzzle.ScatterAtStart();
  } else {
    resized.Report(String());
    resized.MarkSeen();
  }
  if (desk) desk->RepaintDesk();
}

void WEditDlg::PreviewBlackWhite(bool on) {
  Puzzle& puzzle = WorkPuzzle();
  if (on)
    puzzle.level.flags |= PuzLevel::BlackWhite;
  else
    puzzle.level.flags &= quint16(~PuzLevel::BlackWhite);
  puzzle.SetBlackWhite(on, false);
  // The pieces are cut again from the working picture in its new colours.
  PostCommand(this, IdNum(creator::kCmdRebuild));
}
