// Scattering 2,000 pieces over a board with a mirror board beside it, and
// the worst case of sending a piece to a window that has no room: all the
// hundred shrinking tries fail.
//
// BM_Scatter2000: each run puts the pieces back in a corner (quietly) and
// scatters them with jumps around the play area (a quarter of the board); the counters are how often each board window
// was asked to repaint by the last scatter, through the update lock that
// the scatter holds (the mirror board shows none of the pieces). BM_SendToWindowNoRoom: a piece on the mirror
// board is sent to the main board, which one nailed piece covers whole.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <memory>
#include <vector>

#include "Ze4/sys/CmdLine.h"
#include "bench/BenchKit.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskScatter.h"
#include "board/desk/GroupSender.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/Piece.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

class BenchDesk : public KwAppDesk {};

// A board that counts the repaints it is asked for instead of painting.
class CountingBoard : public WPuz {
 public:
  explicit CountingBoard(WinId id) : WPuz(id, nullptr, WPrms()) {}
  void RepaintAt(const Rect&) override { ++repaints; }
  void InvalidateArea(const Rect&) override { ++repaints; }
  qint64 repaints = 0;
};

// The desk with a main board of 2,560 x 1,440 and a mirror board right of
// it, in an application of its own.
struct BenchScene {
  BenchScene() {
    cmdLine = benchkit::DeskCommandLine(root);
    desk = std::make_unique<BenchDesk>();
    desk->StopTimer();
    for (int i = 0; i < 2; ++i) {
      boards.emplace_back(new CountingBoard(i == 0 ? WinId(WinId::kMainBoard) : WinId::MirrorBoard(1)));
      boards.back()->setAttribute(Qt::WA_DeleteOnClose, false);
      boards.back()->setGeometry(QRect(2560 * i, 0, 2560, 1440));
      boards.back()->show();
    }
    // The second board counts as a mirror board, as a further monitor's.
    desk->mirrorBoards |= 1;
    desk->Windows().mirrorBoards.push_back(DeskWindows::Entry{boards[1].get(), boards[1]->GetWinId()});
    desk->User().scatterNoAnim.SetValue(Value(1));
  }
  ~BenchScene() {
    desk->Windows().mirrorBoards.clear();
    Puzzle::SetCurrent(nullptr);
    boards.clear();
    desk.reset();
  }
  QTemporaryDir root;
  std::unique_ptr<CmdLine> cmdLine;
  std::unique_ptr<BenchDesk> desk;
  std::vector<std::unique_ptr<CountingBoard>> boards;
};

bool NeedsOwnApplication(benchmark::State& state, const char* filter) {
  if (!QCoreApplication::instance()) return false;
  state.SkipWithError(filter);
  return true;
}

void BM_Scatter2000(benchmark::State& state) {
  if (NeedsOwnApplication(state, "needs an application of its own: run it alone (--benchmark_filter=Scatter2000)"))
    return;
  BenchScene scene;
  // 2,000 pieces of 20 x 16.
  gridtest::GridPuzzle puzzle(40, 50, 20, 16);
  Puzzle::SetCurrent(&puzzle);
  // The play area, a quarter of the board at its top right, stays clear.
  scene.boards[0]->solutionFrame = Rect(1279, 0, 1280, 720);
  ScatterParms parms;
  parms.window = WinId(WinId::kMainBoard);
  parms.Set(ScatterParms::kOffPuzzleArea, true);
  qint64 scatters = 0;
  int result = 1;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < puzzle.CountPieces(); ++i)
      puzzle.GetPiece(i)->MoveTo(PosInWin(Point(i % 7, i % 5), WinId::kMainBoard), true);
    for (auto& board : scene.boards) board->repaints = 0;
    state.ResumeTiming();
    result &= DeskScatter::Scatter(puzzle, parms);
    ++scatters;
    state.PauseTiming();
    state.counters["repaints main"] = double(scene.boards[0]->repaints);
    state.counters["repaints mirror"] = double(scene.boards[1]->repaints);
    state.ResumeTiming();
  }
  if (!result) state.SkipWithError("a scatter found no room");
  state.SetItemsProcessed(state.iterations() * puzzle.CountPieces());
  state.counters["pieces"] = puzzle.CountPieces();
}
BENCHMARK(BM_Scatter2000)->Unit(benchmark::kMillisecond);

void BM_SendToWindowNoRoom(benchmark::State& state) {
  if (NeedsOwnApplication(state, "needs an application of its own: run it alone (--benchmark_filter=SendToWindow)"))
    return;
  BenchScene scene;
  gridtest::GridPuzzle puzzle(2, 2, 40, 30);
  Puzzle::SetCurrent(&puzzle);
  Piece* cover = puzzle.GetPiece(1);
  cover->MoveTo(PosInWin(Point(0, 0), WinId::kMainBoard), true);
  cover->rect = Rect(0, 0, 2560, 1440);
  cover->SetFlag(Piece::kNailed, true);
  Piece* sent = puzzle.GetPiece(0);
  for (auto _ : state) {
    state.PauseTiming();
    sent->MoveTo(PosInWin(Point(100, 100), WinId::MirrorBoard(1)), true);
    state.ResumeTiming();
    GroupSender::SendToWindow(puzzle, *sent, WinId(WinId::kMainBoard), false);
  }
  if (sent->rect.TopLeft() != Point(0, 0)) state.SkipWithError("the piece did not land at the top-left corner");
  state.counters["grid cells"] = double((2560 / 8) * (1440 / 8));
}
BENCHMARK(BM_SendToWindowNoRoom)->Unit(benchmark::kMillisecond);

}  // namespace
