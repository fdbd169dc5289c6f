/*
 * Fills a puzzle from one entry of a task and writes it to the puzzle file, without a dialog.
 * Install hands MakePuzzle to the task code as its maker, while Run checks the developer marker
 * and passes the task file on to the application's task. MakePuzzle reads its entry through the
 * task, gives up early on an empty line or an unusable picture, and then sets background, marks,
 * sizes and credits before writing. The crop square for the mini image comes from the open task,
 * or else from the function that was installed before.
 */
#include "windows/BatchMaker.h"

#include <QtCore/QFileInfo>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <memory>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/Translator.h"
#include "app/graphics/Bkg.h"
#include "app/graphics/GameDrawing.h"
#include "board/desk/BoardSeams.h"
#include "image/Image.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/PuzzleFileWriter.h"

namespace {

constexpr int kMaxSizes = 5;

// The puzzle the maker fills when the program has no current one.
Puzzle& WorkPuzzle() {
  // The current puzzle has priority. The spare one is made on the first call without a current
  // puzzle and reused by later calls.
  if (Puzzle* current = Puzzle::Current()) return *current;
  static Puzzle* own = new Puzzle;
  return *own;
}

// The crop square the mini image showed before a task was open.
Rect (*creatorCrop)() = nullptr;

// The square on the picture the mini image shows: the board's working
// copy when the game made one, which the mini image draws at its scale.
Rect TaskCrop() {
  KwApp* app = KwApp::Get();
  Puzzle* puzzle = Puzzle::Current();
  const Image* picture = !puzzle ? nullptr : puzzle->workingPicture ? puzzle->workingPicture.get() : puzzle->Picture();
  if (!app || app->Task().IsEmpty() || !picture) return creatorCrop ? creatorCrop() : Rect();
  // The three factors multiply, so 1.0, 0.5 and 0.5 hand 0.25 to the task along with the picture's
  // size.
  const float factor = puzzle->fileScale * puzzle->savedPictureFactor * puzzle->resizeFactor;
  return app->Task().CropRect(picture->Size(), factor);
}

}  // namespace

void VaVazo::Install() {
  MakeTask::maker = &VaVazo::MakePuzzle;
  // Without this check a second call would store TaskCrop as its own fallback, and TaskCrop would
  // call itself without end while no task is open.
  if (BoardSeams::makingCropRect != &TaskCrop) {
    creatorCrop = BoardSeams::makingCropRect;
    BoardSeams::makingCropRect = &TaskCrop;
  }
}

CommandLineResult VaVazo::Run(const String& path, Error* error) {
  KwApp* app = KwApp::Get();
  if (!app || !KwApp::developerMarker || !KwApp::developerMarker()) {
    Error refused(ErrNoBatchMaker, path);
    if (error) *error = refused;
    return CommandLineResult();
  }
  return app->Task().Run(path);
}

bool VaVazo::MakePuzzle(MakeTask& task, int i) {
  // A negative index stands for the task's current entry.
  if (i < 0) i = task.current;
  // 1, 2
  if (task.Line(i).isEmpty()) return false;
  Puzzle& puzzle = WorkPuzzle();
  puzzle.Close(false);
  puzzle.Clear();
  // 3, 4
  puzzle.title = task.Title(i);
  puzzle.SetFile(task.PuzzlePath(i));
  // 5, 6
  const String picturePath = task.PicturePath(i);
  if (!QFileInfo(QString(picturePath)).isFile()) {
    const QString text = Tr(IdNum(TextNotFound));
    MakeTask::Tell(String(text.contains(QLatin1String("%1")) ? text.arg(QString(picturePath))
                                                  : text + QLatin1Char(' ') + QString(picturePath)));
    return false;
  }
  // 7
  auto picture = std::make_unique<KwImage>(ImgGeometry());
  Error loaded = picture->Load(picturePath);
  // A picture can load without an error and still have no area. It is refused too, and gets an
  // error here because the load left none to report.
  if (!loaded.IsOk() || picture->Width() <= 0 || picture->Height() <= 0) {
    if (loaded.IsOk()) loaded = Error(IdNum(TextNotFound), picturePath);
    loaded.Report(String());
    return false;
  }
  // 8
  TexId built;
  built.kind = TexId::Lines;
  puzzle.background.SetTexture(built);
  String description = task.Item(i, "bkclr", false);
  const String texture = task.Item(i, "texture", false);
  // A texture counts only beside a colour text: "X" and "Y" become "X /texture:Y", while a texture
  // alone is ignored and the colours are drawn at random.
  if (!description.isEmpty() && !texture.isEmpty()) description += " /texture:" + texture;
  if (description.isEmpty())
    puzzle.background.RandomColors(*picture, false);
  else
    puzzle.background.FromText(description);
  // 9
  puzzle.mystery = task.Switch(i, "NoPreview");
  puzzle.SetMark(PuzHeader::OptNoHelps, task.Switch(i, "NoCheats"));
  puzzle.SetMark(PuzHeader::OptResizeAsCanned, true);
  // 10: the size choices, empty entries skipped.
  const QStringList counts = QString(task.Item(i, "Meds", true)).split(QLatin1Char(','));
  int filled = 0;
  // The limit counts list positions, empty ones included: of "a,,b,c,d,e" the first five are read,
  // which gives four levels, and e is not reached.
  for (int j = 0; j < kMaxSizes && j < counts.size(); ++j) {
    const String count(counts.at(j).trimmed());
    if (count.isEmpty()) continue;
    int rows = 1, cols = 1;
    KwApp::RowsColsFor(picture->GetRect(), count, rows, cols);
    puzzle.rows[filled] = rows;
    puzzle.cols[filled] = cols;
    ++filled;
  }
  puzzle.levelCount = qint16(filled);
  // 11
  puzzle.shortTitle = task.Key(i);
  puzzle.kind = kKindCreated;
  // 12: the creator's identity; the maker hands it on as numbers.
  PuzGuidCoder::WriteText(creator::CreatorMark(), creator::kCreatorNumber, puzzle.secondBlock.data(),
                          int(puzzle.secondBlock.size()));
  // Each byte follows a comma, so bytes 7 and 12 give ",7,12". Every puzzle made replaces the
  // clipboard's text.
  QString numbers;
  for (const quint8 byte : puzzle.secondBlock) numbers += QLatin1Char(',') + QString::number(byte);
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(numbers);
  // 13 to 16
  puzzle.credit = task.Item(i, "(c)", true);
  puzzle.credit2 = task.Item(i, "(c2)", true);
  puzzle.fileScale = 1.0f;
  puzzle.state |= PuzHeader::StCreatorLevels;
  String extra;
  const String board = task.Item(i, "Bk5", false);
  if (!board.isEmpty()) extra += " /bk5:" + board;
  // 17: a failed write reaches the player when its error goes.
  puzzle.SetPicture(std::move(picture));
  {
    // Declared before the error and so destroyed after it: whatever the error does as it goes
    // happens before this object ends.
    Incrementer writing(&MakeTask::writing);
    Error written = WritePuzFile(puzzle, puzzle.Picture(), nullptr, extra, false, nullptr);
  }
  return true;
}
