// The creator dialog's making: the current puzzle filled from the dialog,
// then written as a puzzle file on the active shelf.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <cmath>

#include "Ze4/sys/Error.h"
#include "Ze4/win/controls/ComboBox.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "gallery/catalogue/KwFSParms.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"

namespace {

enum : int { ErrNoMemory = 356 };
// The display scale at which the picture is shown as it is.
constexpr float kScaleOneTolerance = 0.01f;

bool Ticked(WEdPage* page, int id) { return page && int(page->GetChildDouble(IdNum(id))) != 0; }

// The five piece-count texts of the puzzle page joined by commas.
String PieceTexts(WEdPage* page) {
  QStringList texts;
  for (int i = 0; i < 5; ++i)
    texts << QString(page ? page->GetChildText(IdNum(WEditDlg::kFirstPieceField + i)).trimmed() : String());
  return String(texts.join(','));
}

}  // namespace

Puzzle& WEditDlg::WorkPuzzle() {
  if (Puzzle* current = Puzzle::Current()) return *current;
  if (!ownPuzzle) ownPuzzle = std::make_unique<Puzzle>();
  return *ownPuzzle;
}

Error WEditDlg::BuildPuzzle(const KwFSParms& parms) {
  Puzzle& puzzle = WorkPuzzle();
  const bool gift = parms.Has(KwFSParms::kCreator1);
  WEdPage* page = gift ? giftPage : puzzlePage;
  if (!page) return Error(IdNum(ErrorData::CancelledCode), String());
  const String backgroundText = desk ? desk->DeskBackground().ToText() : puzzle.background.ToText();
  puzzle.Close(false);
  puzzle.Clear();
  // 2: title and file.
  const String given = parms.text1.isEmpty() ? page->GetChildText(IdNum(kTitle)) : parms.text1;
  puzzle.title = given.trimmed();
  puzzle.SetFile(targetPath);
  // 3
  puzzle.background.FromText(backgroundText);
  // 4
  if (!openingMessage.isEmpty()) puzzle.startMessage = openingMessage;
  if (!closingMessage.isEmpty()) puzzle.endMessage = closingMessage;
  // 5: the marks.
  puzzle.SetMark(PuzHeader::OptFullPicture, true);
  puzzle.mystery = Ticked(page, kMystery) || (desk && desk->IsMystery());
  puzzle.SetMark(PuzHeader::OptNoHelps, Ticked(page, kNoHelp));
  if (!gift) puzzle.SetMark(PuzHeader::OptNoCustom, !Ticked(page, kCustomAllowed));
  // 6
  puzzle.level.shape = 10;
  if (gift) {
    if (ComboBox* shapes = page->ShapeCombo()) puzzle.level.shape = int(shapes->itemData(shapes->currentIndex()).toInt());
    if (Ticked(page, kNoRotation)) puzzle.level.flags |= PuzLevel::NoRotation;
    if (Ticked(page, kBlackWhite)) puzzle.level.flags |= PuzLevel::BlackWhite;
  }
  // 7: the size choices, empty fields skipped.
  const Rect image = PuzzleImageRect();
  int filled = 0;
  const int first = gift ? kGiftPieceField : kFirstPieceField;
  const int last = gift ? kGiftPieceField : kLastPieceField;
  for (int id = first; id <= last && filled < 5; ++id) {
    const String text = page->GetChildText(IdNum(id)).trimmed();
    if (text.isEmpty()) continue;
    int rows = 1, cols = 1;
    KwApp::RowsColsFor(image, text, rows, cols);
    puzzle.rows[filled] = rows;
    puzzle.cols[filled] = cols;
    ++filled;
  }
  puzzle.levelCount = qint16(filled);
  // 8
  puzzle.kind = quint16(kKindCreated | (gift ? kKindGift : 0));
  // 9: the picture cut and scaled.
  made.reset();
  const Rect source = SourceRect(false);
  const bool asItIs = picture && source.NotEquals(image) == false && picture->Size().x == image.width &&
                      picture->Size().y == image.height && !IsPreviewBuilt() &&
                      !(desk && desk->TextLayerCount() > 0);
  if (!asItIs) {
    if (!picture) return Error(IdNum(ErrNoMemory), String());
    auto cut = std::make_unique<Image>(ImgGeometry(Size(image.width, image.height), 3));
    if (!cut->Bits()) return Error(IdNum(ErrNoMemory), String::number(qint64(image.width) * image.height * 3));
    Rect from = source;
    if (!IsPreviewBuilt()) {
      const double sx = double(source.width) / image.width;
      const double sy = double(source.height) / image.height;
      if (sx != std::floor(sx) || sy != std::floor(sy)) {
        const int whole = int(std::lround(sx));
        from = Rect(source.x, source.y, image.width * qMax(1, whole), image.height * qMax(1, whole));
        from = from.Intersection(picture->GetRect());
      }
    }
    ImgParms drawing;
    drawing.SetSrc(from).SetDst(image).SetSmooth(true);
    Error drawn = picture->Draw(*cut, drawing);
    if (!drawn.IsOk()) return drawn;
    made = std::move(cut);
  }
  // 10: the texts go into the picture's pixels, from desk to picture scale.
  if (made && desk && desk->TextLayerCount() > 0) {
    const Rect cutOnDesk = CutRect();
    const float scale = cutOnDesk.width > 0 ? float(image.width) / float(cutOnDesk.width) : 1.0f;
    desk->DrawTextLayers(*made, PointF(-float(cutOnDesk.x) * scale, -float(cutOnDesk.y) * scale), scale);
  }
  // 11
  puzzle.fileScale = image.width > 0 ? float(CutRect().width) / float(image.width) : 1.0f;
  return Error();
}

Error WEditDlg::MakePuzzle(const KwFSParms& parms) {
  DropPreview();
  Puzzle& puzzle = WorkPuzzle();
  puzzle.Close(false);
  if (parms.Has(KwFSParms::kCreator1))
    // Gifts are saved to a folder or mailed; that making is not offered yet.
    return Error(IdNum(ErrGiftNotOffered), String());
  // The active shelf's folder may not be made yet.
  if (!targetPath.isEmpty()) QDir().mkpath(QFileInfo(targetPath).absolutePath());
  Error built = BuildPuzzle(parms);
  if (!built.IsOk()) return built;
  // 5: the creator's identity in the id block; the sizes go into the header.
  PuzGuidCoder::WriteText(creator::CreatorMark(), creator::kCreatorNumber, puzzle.secondBlock.data(),
                          int(puzzle.secondBlock.size()));
  puzzle.state |= PuzHeader::StCreatorLevels;
  // 6
  const bool keepSource = std::fabs(DisplayScale() - 1.0f) <= kScaleOneTolerance && !(desk && desk->HasCropFrame()) &&
                          !picturePath.isEmpty() && sourceIntact && !(desk && desk->TextLayerCount() > 0) &&
                          !made && picture && !picture->Source().isEmpty();
  const Image* written = made ? made.get() : picture.get();
  // 7
  Error result = WritePuzFile(puzzle, written, nullptr, String(), keepSource, &labels);
  // 8 to 10
  puzzle.CloseFiles();
  made.reset();
  // 11
  if (result.IsOk()) {
    if (UserOptions* options = KwApp::Get() ? &KwApp::Get()->User() : nullptr)
      options->piecesPerLevelCreating.SetValue(Value(QVariant(QString(PieceTexts(puzzlePage)))));
  }
  return result;
}
