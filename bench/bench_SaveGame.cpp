#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <memory>
#include <string>

#include "Ze4/obj/PostQueue.h"
#include "app/graphics/DeskWindows.h"
#include "bench/BenchKit.h"
#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// A game of 5,000 pieces (50 x 100) with a board window to photograph for
// the thumbnail, made once.
struct Fixture {
  Fixture() {
    app = benchkit::MakeApp();
    board = std::make_unique<QWidget>();
    board->resize(1280, 800);
    desk.puzzleWindows.push_back({board.get(), WinId(WinId::kMainBoard)});
    DeskWindows::SetCurrent(&desk);
    puzzle = std::make_unique<gridtest::GridPuzzle>(50, 100);
    puzzle->title = "Bench";
    puzzle->savedGameFile = dir.filePath("Bench.Kwzl5Save");
    ok = puzzle->status.IsOk() && puzzle->CountPieces() == 5000;
  }
  std::unique_ptr<QGuiApplication> app;
  std::unique_ptr<QWidget> board;
  DeskWindows desk;
  QTemporaryDir dir;
  std::unique_ptr<gridtest::GridPuzzle> puzzle;
  bool ok = false;
};

Fixture& Game() {
  static Fixture fixture;
  return fixture;
}

// One save of the whole game over the previous one; argument 1 with the
// board's thumbnail (a save by the player), 0 without (the automatic save
// after a drop, on the main thread).
void BM_SaveGame(benchmark::State& state) {
  if (!Game().ok) {
    state.SkipWithError("could not make the game");
    return;
  }
  const int options = state.range(0) ? Puzzle::SaveExplicit : Puzzle::SaveAutomatic;
  double ms = 0;
  double worstMs = 0;
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const benchkit::PeakMeter meter;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    Error error = Game().puzzle->SavePuz(options);
    const double took = double(timer.nsecsElapsed()) / 1e6;
    ms += took;
    worstMs = qMax(worstMs, took);
    state.PauseTiming();
    peakMb = qMax(peakMb, meter.GrowthMiB());
    const std::string why = QString(error.Text()).toStdString();
    const bool saved = error.IsOk();
    error.MarkSeen();
    DiscardQueue();
    state.ResumeTiming();
    if (!saved) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.counters["ms"] = ms / double(state.iterations());
  state.counters["worst_ms"] = worstMs;
  state.counters["peak_MB"] = peakMb;
}

}  // namespace

BENCHMARK(BM_SaveGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
