// The program as its entry runs it, ended while one of its workers is at
// work: the desk application is made, started, given a game and the work
// named on the command line, and then the event loop is told to quit, as
// the smoke run and the end of the session do. What main() does after the
// loop (the application's end, the terminating notice, the last dispatches
// and the deletions) runs unchanged.
//
// Usage: ending_program <work>, work one of "grouping", "grouping at the
// end" (the game comes with the start-up load that the end delivers),
// "sound", "animations", "player". Exits 0 when the worker was stopped and joined
// before the program was gone; otherwise a line on stderr says what was
// left behind and the exit code is 3 (the sanitizer's own report fails the
// run by itself).
//
// ending_program moved <folder>: the game is saved in the folder, then a
// piece is moved as a drop moves it, and the program waits for the desktop
// to end it. One line on stdout gives the saved game's path, the piece
// count, and the moved piece's record as saved and after the move (in
// hexadecimal).

#include <QtCore/QDir>
#include <QtCore/QSemaphore>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/LsanSuppressions.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "app/DefaultAnswers.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/desk/SelColor.h"
#include "gallery/KwDirLocations.h"
#include "gallery/PuzzleFolders.h"
#include "image/paint/ImagePaint.h"
#include "platform/EndRequests.h"
#include "platform/Sounds.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "windows/StockPuzzles.h"

namespace {

constexpr int kWaitForWorkerMs = 120000;
constexpr int kSquareShape = 5;

std::string work;
QString folder;
// What went wrong, for the line on stderr.
std::string failure;

// The colour grouping, held after its first piece until its owner asks it
// to stop: it is at work for certain when the loop quits.
QSemaphore groupingHeld;
std::atomic<bool> groupingHolding{false};
std::atomic<bool> groupingStopSeen{false};
std::atomic<bool> groupingLetGo{false};

void HoldGrouping(SelColor& worker) {
  static std::atomic<bool> once{false};
  if (once.exchange(true)) return;
  groupingHolding.store(true);
  groupingHeld.release();
  while (!worker.StopRequested() && !groupingLetGo.load()) QThread::msleep(1);
  groupingStopSeen.store(worker.StopRequested());
  groupingHolding.store(false);
}

// A picture with a colour of its own in every part, so that the grouping
// has pieces to count.
QImage Picture() {
  QImage picture(480, 360, QImage::Format_RGB32);
  QPainter painter(&picture);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) painter.fillRect(x * 60, y * 60, 60, 60, QColor::fromHsv((x * 45 + y * 7) % 360, 200, 80 + y * 30));
  return picture;
}

bool StartGame() {
  const StockPuzzle made = {"ending.png", "Ending", kSquareShape, 4, 6};
  const String picture(QDir(folder).filePath(QString::fromLatin1(made.picture)));
  const String path(QDir(folder).filePath(QStringLiteral("Ending.KwzlPuzzle")));
  Error written = Picture().save(picture) ? WriteStockPuzzleFile(made, picture, path) : Error(ErrStockPicture, picture);
  if (!written.IsOk()) {
    written.MarkSeen();
    failure = "the puzzle file could not be written";
    return false;
  }
  PuzLevel level;
  level.shape = kSquareShape;
  Error loaded = Puzzle::LoadPuz(Puzzle::Current(), path, &level);
  if (!loaded.IsOk()) {
    loaded.MarkSeen();
    failure = "the game did not start";
    return false;
  }
  return true;
}

QByteArray PieceRecord(const Puzzle& puzzle, int index) {
  ByteArray bytes;
  puzzle.GetPiece(index)->WriteState(bytes, PuzHeader::SaveFormatVersion);
  return bytes;
}

// The game saved, one piece moved since, and the desktop's end to come;
// once the start's animations have put every piece where it stays.
void MoveAndWait() {
  // An animation still to finish would put its piece at its own end place
  // when the program ends, over the move.
  AnimationDriver* driver = AnimationDriver::Get(false);
  AnimatorList* animators = AnimatorList::Current();
  if ((driver && driver->GroupCount() > 0) || (animators && !animators->IsEmpty())) {
    QTimer::singleShot(50, MoveAndWait);
    return;
  }
  Puzzle* puzzle = Puzzle::Current();
  Error saved = puzzle->SavePuz(Puzzle::SaveAutomatic);
  if (!saved.IsOk()) {
    saved.MarkSeen();
    failure = "the game could not be saved";
    QCoreApplication::quit();
    return;
  }
  const QByteArray before = PieceRecord(*puzzle, 0);
  Piece* piece = puzzle->GetPiece(0);
  piece->rect.x += 37;
  piece->rect.y += 23;
  puzzle->SetModified(true);
  const QByteArray line = QString(puzzle->savedGameFile).toUtf8() + '\t' + QByteArray::number(puzzle->CountPieces()) +
                          '\t' + before.toHex() + '\t' + PieceRecord(*puzzle, 0).toHex() + '\n';
  std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
  std::fflush(stdout);
}

// Runs once the event loop runs: the game, the work, the quit.
void SetToWork() {
  Application* app = Application::Get();
  if (!app) return;
  if (!app->IsLoopRunning()) {
    // The start runs event passes of its own; the work waits for the loop.
    QTimer::singleShot(0, SetToWork);
    return;
  }
  if (work != "grouping at the end" && !StartGame()) {
    QCoreApplication::quit();
    return;
  }
  if (work == "moved") {
    MoveAndWait();
    return;
  }
  if (work == "grouping") {
    if (!groupingHeld.tryAcquire(1, kWaitForWorkerMs)) failure = "the colour grouping never started";
  } else if (work == "grouping at the end") {
    // The start-up load as the start posts it, due long after the quit:
    // only the end's last dispatches deliver it.
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), Puzzle::Current(), Ticks(3600000));
  } else if (work == "sound") {
    if (!ThreadSounds::Get()) failure = "no sound thread ran";
    Sounds::Play(1);
    Sounds::Play(2);
  } else if (work == "animations") {
    WKwDesk* desk = WKwDesk::Get();
    if (desk) {
      AniParms parms(desk, IdNum(71));
      parms.From(AniValue(1.0)).To(AniValue(0.5)).Duration(600000);
      StartAnimation(parms, true);
    }
    AnimationDriver* driver = AnimationDriver::Get(false);
    if (!driver || driver->GroupCount() == 0) failure = "no animation ran";
  } else if (work == "player") {
    StartAutoPlayer(1);
    if (!AutoPlayer::Running() || !AutoPlayer::Running()->IsRunning()) failure = "the automatic player did not run";
  }
  QCoreApplication::quit();
}

// The start-up load of the case that ends while the load comes: it gives
// the program its game once the loop has quit, and returns once the colour
// grouping of that game is at work.
bool loadedAtTheEnd = false;
Error LoadAtTheEnd() {
  loadedAtTheEnd = true;
  if (Application::Get() && Application::Get()->IsLoopRunning()) failure = "the start-up load came before the quit";
  if (StartGame() && !groupingHeld.tryAcquire(1, kWaitForWorkerMs)) failure = "the colour grouping never started";
  return Error();
}

Application* MakeApplication(AppCreateRecord& record) {
  Application* app = CreateApplication(record);
  // The game of the case is the one on the desk; the start-up load would
  // take up its saved copy in its place.
  if (work == "moved")
    if (KwApp* game = dynamic_cast<KwApp*>(app)) game->SetDocumentTaken();
  QTimer::singleShot(0, SetToWork);
  return app;
}

// What is left running once main() of the program would have returned.
void LookAtTheEnd() {
  if (work == "grouping at the end" && !loadedAtTheEnd && failure.empty())
    failure = "the start-up load never came";
  const bool grouping = work == "grouping" || work == "grouping at the end";
  if (grouping && groupingHolding.load()) {
    failure = "the colour grouping was still at work after the program had ended";
    groupingLetGo.store(true);
  } else if (grouping && !groupingStopSeen.load() && failure.empty()) {
    failure = "the colour grouping was never asked to stop";
  } else if (work == "sound" && ThreadSounds::Get()) {
    failure = "the sound thread outlived the program";
  } else if (work == "animations" && AnimationDriver::Get(false)) {
    failure = "the animation driver outlived the program";
  } else if (work == "player" && AutoPlayer::Running()) {
    failure = "the automatic player outlived the program";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <work>\n", argv[0]);
    return 2;
  }
  work = argv[1];
  // The program's own hooks, as its entry plugs them in, for what a game
  // on the desk uses.
  PlugImagePainter();
  InstallIconHooks();
  InstallSignalBridge();
  InstallDefaultAnswers();
  KwAppServices services = KwApp::Services();
  services.makeFolderLocations = &KwDirLocations::Make;
  services.dirPuzzles = [] { return GetDirPuzzles(); };
  if (work == "grouping at the end") services.loadStartingPuzzle = &LoadAtTheEnd;
  KwApp::SetServices(services);
  AppRoleSet roles;
  roles.sound = &Sounds::Output();
  AppRoles::Install(roles);
  SelColor::pieceCounted = &HoldGrouping;

  QTemporaryDir files;
  folder = work == "moved" && argc > 2 ? QString::fromLocal8Bit(argv[2]) : files.path();
  // The end of the session reaches the game as the program's entry plugs it.
  Startup().catchEndRequests = &Platform::CatchEndRequests;
  // The entry reads no work name as a puzzle to open.
  int entryArgc = 1;
  const int code = RunProgram(entryArgc, argv, &MakeApplication);
  LookAtTheEnd();
  if (!failure.empty()) {
    std::fprintf(stderr, "%s: %s\n", work.c_str(), failure.c_str());
    return 3;
  }
  return code;
}
