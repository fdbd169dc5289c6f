#include <benchmark/benchmark.h>

#include <QtCore/QProcess>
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

// Decoding a 6000 x 4000 picture to 800 x 600: through the engine, which
// asks the JPEG decoder for the picture at a quarter of its size
// (1500 x 1000) and fits that, against a full decode followed by a smooth
// scale. Two pictures (the argument): 0, a camera-like one made here, smooth
// enough to decode easily; 1, the detailed plasma picture the peer's harness
// cuts, whose fine detail costs the decoder nearly as much at a quarter as
// in full. ZE4_BENCH_JPEG names that file; without it ImageMagick makes it
// as the harness does.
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

// The temporary folder with the JPEGs, made once for all benchmarks.
struct Fixture {
  Fixture() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    app = benchkit::MakeApp();
    paths[0] = dir.filePath("camera.jpg");
    if (!dir.isValid() || !benchkit::CameraLikePicture(kWidth, kHeight).save(paths[0], "JPG", 90)) paths[0].clear();
    const QByteArray given = qgetenv("ZE4_BENCH_JPEG");
    if (!given.isEmpty()) {
      paths[1] = QString::fromLocal8Bit(given);
    } else if (dir.isValid()) {
      paths[1] = dir.filePath("plasma.jpg");
      const QStringList arguments = {"-seed", "1234", "-size", QString("%1x%2").arg(kWidth).arg(kHeight),
                                     "plasma:fractal", "-quality", "92", paths[1]};
      if (QProcess::execute("convert", arguments) != 0) paths[1].clear();
    }
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  // By the benchmarks' argument; empty when the picture could not be made.
  QString paths[2];
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

// The memory one run of the work needs beyond what the process holds.
double PeakMiB(bool (*work)(const QString&), const QString& path) {
  const benchkit::PeakMeter meter;
  if (!work(path)) return -1;
  return meter.GrowthMiB();
}

bool EngineDecode(const QString& path) {
  const Size wanted(800, 600);
  Image image(ImgGeometry(0, 0, 4));
  Error e = image.Load(path, &wanted);
  return e.Check() && image.Width() == 800;
}

bool FullDecodeThenScale(const QString& path) {
  QImageReader reader(path);
  QImage full;
  if (!reader.read(&full)) return false;
  const QImage scaled = full.scaled(800, 600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return scaled.width() == 800;
}

void Run(benchmark::State& state, bool (*work)(const QString&)) {
  const QString& path = Files().paths[state.range(0)];
  if (path.isEmpty()) {
    state.SkipWithError(state.range(0) == 0 ? "could not write the JPEG"
                                            : "no plasma picture: set ZE4_BENCH_JPEG or install ImageMagick");
    return;
  }
  state.SetLabel(state.range(0) == 0 ? "camera-like" : "plasma");
  for (auto _ : state)
    if (!work(path)) state.SkipWithError("decoding failed");
  state.counters["peak_MiB"] = PeakMiB(work, path);
}

}  // namespace

static void BM_DecodeThroughEngine(benchmark::State& state) { Run(state, EngineDecode); }
BENCHMARK(BM_DecodeThroughEngine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

static void BM_FullDecodeThenScale(benchmark::State& state) { Run(state, FullDecodeThenScale); }
BENCHMARK(BM_FullDecodeThenScale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
