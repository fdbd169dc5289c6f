// The creator dialog's making: the current puzzle filled from the dialog,
// then written as a puzzle file on the active shelf.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QFileDialog>
#include <cmath>

#include "Ze4/sys/Dir.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/controls/ComboBox.h"
#include "app/KwApp.h"
#include "app/graphics/Bkg.h"
#include "app/options/UserOptions.h"
#include "gallery/KwDirLocations.h"
#include "gallery/catalogue/KwFSParms.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WEdPage.h"
#include "windows/creator/WEditDlg.h"

namespace {

enum : int {
  ErrNoMemory = 356,
  kSaveGiftCaption = 13652,
  kMailSubject = 13644,
  kMailBody = 13649,
  kGiftMade = 13648,
  // The mail program could not be started; the gift's file follows.
  ErrNoMailProgram = 19760,
  // The private folder of a mailed gift could not be made.
  ErrNoMailFolder = 19761,
};
// The warnings' box: warning icon, OK (first mark) and Cancel.
constexpr int kWarningBox = 292;
// The message after a gift: information icon and OK, rich text.
constexpr int kGiftMadeBox = 17;
constexpr int kBackgroundPngQuality = 70;
// The display scale at which the picture is shown as it is.
constexpr float kScaleOneTolerance = 0.01f;
const char* const kGiftMadeKey = "SavedGift";

bool Ticked(WEdPage* page, int id) { return page && int(page->GetChildDouble(IdNum(id))) != 0; }

// The five piece-count texts of the puzzle page joined by commas.
String PieceTexts(WEdPage* page) {
  QStringList texts;
  for (int i = 0; i < 5; ++i)
    texts << QString(page ? page->GetChildText(IdNum(WEditDlg::kFirstPieceField + i)).trimmed() : String());
  return String(texts.join(','));
}

UserOptions* CreatorOptions() { return KwApp::Get() ? &KwApp::Get()->User() : nullptr; }

Error Cancelled() { return Error(IdNum(ErrorData::CancelledCode), String()); }

int Ask(AWindow* parent, const String& text, int kind, const char* dontAskKey = nullptr) {
  if (CreatorSeams::ask) return CreatorSeams::ask(parent, text, kind);
  MessageBox box(parent, text, kind);
  if (dontAskKey) box.dontAskKey = String(dontAskKey);
  return box.Exec(false);
}

// The folder a gift is proposed in: the last one while it can be written,
// else the gift folder of the program's folders, made when missing.
String GiftFolder() {
  UserOptions* options = CreatorOptions();
  const String last = options ? options->lastDirSaveGift.GetString() : String();
  if (!last.isEmpty() && Dir(last).IsWritable()) return last;
  if (KwDirLocations* locations = KwDirLocations::Registered())
    return locations->WritableDirOr(String(), String(creator::kGiftFolderName));
  const String fallback(QDir(QDir::homePath()).absoluteFilePath(creator::kGiftFolderName));
  QDir().mkpath(fallback);
  return fallback;
}

// A mailed gift waits for the mail program in a folder of its own that
// only this account can read; the mail program reads it after the make,
// so the folder stays.
Error MailTarget(const String& title, String& target) {
  QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("KwzlGift-XXXXXX")));
  if (!folder.isValid()) return Error(IdNum(ErrNoMailFolder), String(QDir::tempPath()));
  folder.setAutoRemove(false);
  target = String(QDir(folder.path()).filePath(creator::GiftFileName(title)));
  return Error();
}

Error StartMail(const String& attachment) {
  const bool started =
      CreatorSeams::openMail && CreatorSeams::openMail(Tr(IdNum(kMailSubject)), Tr(IdNum(kMailBody)), attachment);
  if (!started) return Error(IdNum(ErrNoMailProgram), attachment);
  return Error();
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
  if (gift) creator::GiftBackground(puzzle.background);
  // 4
  if (!openingMessage.isEmpty()) puzzle.startMessage = openingMessage;
  if (!closingMessage.isEmpty()) puzzle.endMessage = closingMessage;
  // 5: the marks.
  puzzle.SetMark(PuzHeader::OptFullPicture, true);
  puzzle.mystery = Ticked(page, kMystery) || (desk && desk->IsMystery());
  puzzle.SetMark(PuzHeader::OptNoHelps, Ticked(page, kNoHelp));
  if (!gift) puzzle.SetMark(PuzHeader::OptNoCustom, !Ticked(page, kCustomAllowed));
  if (KwApp::developerMarker && KwApp::developerMarker()) puzzle.SetMark(PuzHeader::OptByMaker, true);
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

Error WEditDlg::GiftTarget(const KwFSParms& parms) {
  WEdPage* page = giftPage;
  const String given = parms.text1.isEmpty() && page ? page->GetChildText(IdNum(kTitle)) : parms.text1;
  const String giftTitle = given.trimmed();
  if (parms.Has(KwFSParms::kCreator2)) return MailTarget(giftTitle, targetPath);
  const String proposed(QDir(GiftFolder()).filePath(creator::GiftFileName(giftTitle)));
  const String caption = Tr(IdNum(kSaveGiftCaption));
  const String filter = String("*.") + creator::kGiftSuffix;
  const String chosen = CreatorSeams::saveFileName
                            ? CreatorSeams::saveFileName(this, caption, proposed, filter)
                            : String(QFileDialog::getSaveFileName(this, caption, proposed, filter));
  if (chosen.isEmpty()) return Cancelled();
  targetPath = chosen;
  return Error();
}

Error WEditDlg::WarnLargePicture(bool gift) {
  const Rect image = PuzzleImageRect();
  const int warning = creator::LargePictureWarning(Size(image.width, image.height), creator::ScreenSize(), gift);
  const quint16 shown = warning == creator::kWarnScreenSize ? FlagScreenWarned
                        : warning == creator::kWarnLarge   ? FlagWideWarned
                                                           : 0;
  if (shown == 0 || (flags & shown)) return Error();
  flags |= shown;
  if (Ask(this, Tr(IdNum(warning)), kWarningBox) == BaseMessageBox::kCancelId) return Cancelled();
  return Error();
}

void WEditDlg::AfterGift(bool mailed) {
  WEdPage* page = giftPage;
  if (UserOptions* options = CreatorOptions()) {
    if (page) {
      const int pieces = int(page->GetChildText(IdNum(kGiftPieceField)).ToInt(10));
      options->piecesPerGiftCreating.SetValue(Value(QVariant(QString::number(pieces))));
      options->lastGiftCreatedNoRotable.SetValue(Value(QVariant(QString::number(Ticked(page, kNoRotation) ? 1 : 0))));
    }
    if (!mailed) options->lastDirSaveGift.SetValue(Value(QVariant(QFileInfo(targetPath).absolutePath())));
  }
  Ask(this, creator::RichLines(Tr(IdNum(kGiftMade))), kGiftMadeBox, kGiftMadeKey);
  const String folder(QFileInfo(targetPath).absolutePath());
  if (CreatorSeams::showInFolder)
    CreatorSeams::showInFolder(folder);
  else
    System::ShowInFolder(folder);
}

Error WEditDlg::MakePuzzle(const KwFSParms& parms) {
  // 1
  DropPreview();
  Puzzle& puzzle = WorkPuzzle();
  puzzle.Close(false);
  const bool gift = parms.Has(KwFSParms::kCreator1);
  const bool mailed = gift && parms.Has(KwFSParms::kCreator2);
  // 2: a gift's file; a puzzle's came from the checks.
  if (gift) {
    Error target = GiftTarget(parms);
    if (!target.IsOk()) return target;
  }
  // The active shelf's folder may not be made yet.
  if (!targetPath.isEmpty()) QDir().mkpath(QFileInfo(targetPath).absolutePath());
  // 3
  Error warned = WarnLargePicture(gift);
  if (!warned.IsOk()) return warned;
  // 4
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
  // 8
  puzzle.CloseFiles();
  // 9: the gift's own picture background goes into its file.
  if (result.IsOk() && puzzle.background.tex.kind == TexId::Bag && desk)
    result = desk->DeskBackground().SavePictureInPuzFile(targetPath, kBackgroundPngQuality);
  // 10
  made.reset();
  // 11: nothing is written back, shown or mailed after a failure.
  if (!result.IsOk()) return result;
  if (mailed) {
    result = StartMail(targetPath);
    if (!result.IsOk()) return result;
  }
  if (gift) {
    AfterGift(mailed);
  } else if (UserOptions* options = CreatorOptions()) {
    options->piecesPerLevelCreating.SetValue(Value(QVariant(QString(PieceTexts(puzzlePage)))));
  }
  return result;
}
