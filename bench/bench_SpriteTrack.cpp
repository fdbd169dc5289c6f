#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <vector>

#include "Ze4/sys/CmdLine.h"
#include "board/BoardWindows.h"
#include "board/KwAppDesk.h"
#include "board/Sprite.h"
#include "puzzle/Pieces.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// The desk as the program makes it, with nothing of a game in play.
class BenchDesk : public KwAppDesk {};

void NoWarp(const Point&) {}

// One drag frame: the carried piece moves back and forth across the border
// of the first two of three boards side by side, so that every frame fits
// the piece over the boards, hands the mouse over and repaints two boards
// at once; 10,000 pieces lie on the board.
void BM_SpriteTrackFrame(benchmark::State& state) {
  if (QCoreApplication::instance()) {
    state.SkipWithError("needs an application of its own: run it alone (--benchmark_filter=SpriteTrack)");
    return;
  }
  QTemporaryDir root;
  // The application opens its settings when it is built: keep them here.
  for (const char* key : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CACHE_HOME"})
    qputenv(key, QFile::encodeName(root.filePath(QString::fromLatin1(key))));
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "ze4_bench";
  static char* argv[] = {name, nullptr};
  CmdLine cmdLine(argc, argv);
  auto desk = std::make_unique<BenchDesk>();
  desk->StopTimer();

  std::vector<std::unique_ptr<WPuz>> boards;
  for (int i = 0; i < 3; ++i) {
    boards.emplace_back(new WPuz(i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(i), nullptr, WPrms()));
    boards.back()->setAttribute(Qt::WA_DeleteOnClose, false);
    boards.back()->setGeometry(QRect(800 * i, 0, 800, 600));
    boards.back()->show();
  }
  void (*priorWarp)(const Point&) = WPuz::warpPointer;
  WPuz::warpPointer = NoWarp;

  gridtest::GridPuzzle puzzle(100, 100, 8, 6);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    piece->MoveTo(PosInWin(Point((i % 100) * 7, (i / 100) * 5), WinId::kMainBoard), true);
  }
  Piece* carried = puzzle.GetPiece(0);
  carried->CutPicture(*puzzle.workingPicture).MarkSeen();
  auto sprite = std::make_unique<KwSprite>(boards[0].get(), new Pieces(&puzzle, carried), Degree(0), false, false);
  sprite->grabOffset = Point(4, 3);

  const PosInWin left(Point(780, 300), WinId::kScreen);
  const PosInWin right(Point(805, 310), WinId::kScreen);
  bool toRight = true;
  for (auto _ : state) {
    sprite->Track(toRight ? right : left, false, false);
    toRight = !toRight;
  }
  state.SetItemsProcessed(state.iterations());

  sprite.reset();
  WPuz::warpPointer = priorWarp;
  boards.clear();
  desk.reset();
}
BENCHMARK(BM_SpriteTrackFrame)->Unit(benchmark::kMillisecond);

}  // namespace
