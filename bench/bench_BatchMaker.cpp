// The batch maker over a script of 20 puzzles, each from its own
// 12-megapixel camera JPEG (4,000 x 3,000), as a pack is prepared: the
// whole run (load the script, decode each picture, derive its background,
// write its file) in ms, with the memory high-water mark of the run.
// It needs the desk application: run it alone
// (--benchmark_filter=BM_BatchMakerTwentyPuzzles).

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>

#include "app/KwApp.h"
#include "bench/DeskBenchKit.h"
#include "windows/BatchMaker.h"

namespace {

constexpr int kPuzzles = 20;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

bool Marker() { return true; }
void Quiet(const String&) {}

struct Scene : benchkit::DeskScene {
  Scene() {
    KwApp::developerMarker = Marker;
    MakeTask::showMessage = Quiet;
    VaVazo::Install();
    QDir().mkpath(root.filePath("pictures"));
    QDir().mkpath(root.filePath("out"));
    const QImage base = benchkit::CameraLikePicture(kWidth, kHeight);
    QByteArray script = "[Main]\nPack=pack\nPuz=*\n[pack]\n";
    script += "_Images=" + QFile::encodeName(root.filePath("pictures")) + "\n";
    script += "_Path=" + QFile::encodeName(root.filePath("out")) + "\n";
    script += "_Default=/Meds:48,96,150,247,400 /(c):Bench\n";
    for (int i = 0; i < kPuzzles; ++i) {
      // Each picture its own bytes, so no decode is the same as another.
      QImage picture = base;
      picture.setPixel(i, i, qRgb(i, 255 - i, 7));
      const QString name = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
      if (!picture.save(root.filePath("pictures/" + name + ".jpg"), "JPG", 90)) ok = false;
      script += name.toLatin1() + "=/Tit:Picture " + QByteArray::number(i) + " /src:" + name.toLatin1() + "\n";
    }
    QFile file(root.filePath("pack.VaVazo"));
    ok = ok && file.open(QIODevice::WriteOnly) && file.write(script) == script.size();
    scriptPath = root.filePath("pack.VaVazo");
  }
  bool ok = true;
  QString scriptPath;
};

void BM_BatchMakerTwentyPuzzles(benchmark::State& state) {
  Scene* scene = benchkit::OnlyScene<Scene>(state, "BM_BatchMakerTwentyPuzzles");
  if (!scene) return;
  if (!scene->ok) {
    state.SkipWithError("could not write the pictures");
    return;
  }
  double peak = 0;
  int made = 0;
  for (auto _ : state) {
    KwApp::Get()->Task().Clear();
    benchkit::PeakMeter meter;
    VaVazo::Run(String(scene->scriptPath));
    peak = qMax(peak, meter.PeakMiB());
    made = QDir(scene->root.filePath("out")).entryList({"*.KwzlPuzzle"}, QDir::Files).size();
  }
  KwApp::Get()->Task().Clear();
  state.counters["puzzles"] = made;
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_BatchMakerTwentyPuzzles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
