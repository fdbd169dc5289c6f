#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/BenchKit.h"
#include "image/Image.h"

// Decoding a 6000 x 4000 camera picture to 800 x 600: through the engine,
// which asks the JPEG decoder for the picture at a quarter of its size
// (1500 x 1000) and fits that, against a full decode followed by a smooth
// scale.
//
// Peak memory: ru_maxrss is a high-water mark that never comes down, so its
// deltas would only show the largest run seen so far (here the encoding of
// the picture itself). Instead each method runs once more after the kernel's
// high-water mark of resident memory is reset (writing 5 to
// /proc/self/clear_refs, Linux 4.0 and later); the counter peak_MiB is the
// new mark (VmHWM) less the resident size (VmRSS) just before the run.
// The allocator is told to map every large block on its own (a fixed mmap
// threshold, which glibc otherwise raises after the first large free), so
// pictures go back to the system when freed and are counted again when a
// later run allocates them.
// -1 when the kernel does not let the mark be reset.

namespace {

const int kWidth = 6000;
const int kHeight = 4000;

// The temporary folder with the JPEG, made once for all benchmarks.
struct Fixture {
  Fixture() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    app = benchkit::MakeApp();
    path = dir.filePath("camera.jpg");
    ok = dir.isValid() && benchkit::CameraLikePicture(kWidth, kHeight).save(path, "JPG", 90);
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

// The memory one run of the work needs beyond what the process holds.
double PeakMiB(bool (*work)()) {
  const benchkit::PeakMeter meter;
  if (!work()) return -1;
  return meter.GrowthMiB();
}

bool EngineDecode() {
  const Size wanted(800, 600);
  Image image(ImgGeometry(0, 0, 4));
  Error e = image.Load(Files().path, &wanted);
  return e.Check() && image.Width() == 800;
}

bool FullDecodeThenScale() {
  QImageReader reader(Files().path);
  QImage full;
  if (!reader.read(&full)) return false;
  const QImage scaled = full.scaled(800, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return scaled.width() == 800;
}

void Run(benchmark::State& state, bool (*work)()) {
  if (!Files().ok) {
    state.SkipWithError("could not write the JPEG");
    return;
  }
  for (auto _ : state)
    if (!work()) state.SkipWithError("decoding failed");
  state.counters["peak_MiB"] = PeakMiB(work);
}

}  // namespace

static void BM_DecodeThroughEngine(benchmark::State& state) { Run(state, EngineDecode); }
BENCHMARK(BM_DecodeThroughEngine)->Unit(benchmark::kMillisecond);

static void BM_FullDecodeThenScale(benchmark::State& state) { Run(state, FullDecodeThenScale); }
BENCHMARK(BM_FullDecodeThenScale)->Unit(benchmark::kMillisecond);
