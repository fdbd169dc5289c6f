#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <memory>
#include <string>

#include "Ze4/obj/PostQueue.h"
#include "bench/BenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "puzzle/model/Puzzle.h"

namespace {

// A 1,000-piece puzzle file (25 x 40) around a 24-megapixel JPEG, made once.
struct Fixture {
  Fixture() {
    app = benchkit::MakeApp();
    const QString jpeg = dir.filePath("camera.jpg");
    if (!dir.isValid() || !benchkit::CameraLikePicture(6000, 4000).save(jpeg, "JPG", 90)) return;
    QFile file(jpeg);
    if (!file.open(QIODevice::ReadOnly)) return;
    path = dir.filePath("Camera.KwzlPuzzle");
    ok = benchkit::WritePuzzleFile(path, "Camera", "/Tit:Camera/Med0:25#40", file.readAll());
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  QString path;
  bool ok = false;
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

// From the call of the loader until the game is playable: the header, the
// picture decoded, the working picture, 1,000 pieces built and cut.
void BM_LoadPuzzle(benchmark::State& state) {
  if (!Files().ok) {
    state.SkipWithError("could not write the puzzle file");
    return;
  }
  double ms = 0;
  double peakMb = 0;
  for (auto _ : state) {
    auto puzzle = std::make_unique<Puzzle>();
    state.PauseTiming();
    // The high-water mark from here measures this load alone.
    const benchkit::PeakMeter meter;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    Error error = Puzzle::LoadPuz(puzzle.get(), Files().path);
    const bool playing = puzzle->IsPlaying();
    ms += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    peakMb = qMax(peakMb, meter.GrowthMiB());
    const bool loaded = error.IsOk() && playing && puzzle->CountPieces() == 1000;
    const std::string why = error.IsOk() ? "the puzzle is not playable" : QString(error.Text()).toStdString();
    error.MarkSeen();
    puzzle.reset();
    DiscardQueue();
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.counters["ms"] = ms / double(state.iterations());
  state.counters["peak_MB"] = peakMb;
}

}  // namespace

BENCHMARK(BM_LoadPuzzle)->Unit(benchmark::kMillisecond)->Iterations(3);
