// The load window on a 24-megapixel JPEG puzzle: from its construction (the
// header read and the picture decoded into the current puzzle) to its first
// full paint, the blurred background and every shape's sample piece cut,
// bevelled and drawn.

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/PostQueue.h"
#include "bench/DeskBenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/windows/WLoad.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The desk and a 1,000-piece puzzle file around a 6000 x 4000 JPEG.
struct LoadScene : benchkit::DeskScene {
  LoadScene() {
    Puzzle::SetCurrent(&puzzle);
    const QString jpeg = root.filePath("camera.jpg");
    if (!benchkit::CameraLikePicture(6000, 4000).save(jpeg, "JPG", 90)) return;
    QFile file(jpeg);
    if (!file.open(QIODevice::ReadOnly)) return;
    path = root.filePath("Camera.KwzlPuzzle");
    ok = benchkit::WritePuzzleFile(path, "Camera", "/Tit:Camera/Med0:25#40/Med1:10#15", file.readAll());
  }
  Puzzle puzzle;
  QString path;
  bool ok = false;
};

using benchkit::Min;

void BM_LoadWindowFirstPaint(benchmark::State& state) {
  LoadScene* scene = benchkit::OnlyScene<LoadScene>(state, "LoadWindow");
  if (!scene) return;
  if (!scene->ok) {
    state.SkipWithError("could not write the puzzle file");
    return;
  }
  int samples = 0;
  for (auto _ : state) {
    int result = 0;
    auto* dialog = new WLoad(String(scene->path), &result, true);
    dialog->show();
    benchmark::DoNotOptimize(dialog->grab());
    state.PauseTiming();
    samples = dialog->shapes.Count();
    const bool cut = dialog->shapeSample && dialog->background;
    delete dialog;
    DeletePendingObjects();
    DiscardQueue();
    state.ResumeTiming();
    if (!cut) {
      state.SkipWithError("no sample or background was made");
      break;
    }
  }
  state.counters["samples"] = samples;
}
BENCHMARK(BM_LoadWindowFirstPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", Min);

}  // namespace
