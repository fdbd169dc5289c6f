#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "bench/BenchKit.h"
#include "gallery/folders/Backup.h"

namespace {

constexpr int kBackupShelves = 10;
constexpr int kBackupPuzzles = 1000;
constexpr int kBackupGames = 300;
constexpr int kBackupPuzzleBytes = 300 * 1024;

// One puzzles root of 10 shelves holding 1,000 puzzle files of 300 KB and
// 300 saved games between them, each file's bytes its own.
struct BackupShelves {
  BackupShelves() {
    app = benchkit::MakeApp();
    const QString root = home.filePath("Puzzles");
    QByteArray bytes(kBackupPuzzleBytes, '\0');
    for (int i = 0; i < kBackupPuzzles + kBackupGames; ++i) {
      const QString shelf = root + QString("/Shelf %1").arg(i % kBackupShelves);
      QDir().mkpath(shelf);
      const bool game = i >= kBackupPuzzles;
      for (int k = 0; k < bytes.size(); k += 4096) bytes[k] = char(i * 31 + k);
      QFile file(shelf + (game ? QString("/game %1.Kwzl5Save").arg(i) : QString("/puzzle %1.KwzlPuzzle").arg(i)));
      if (file.open(QIODevice::WriteOnly)) file.write(game ? bytes.left(40 * 1024) : bytes);
    }
    roots.append({QLatin1Char('0'), String(root)});
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir home;
  QVector<BackupRoot> roots;
};

// Writing and verifying the whole backup; the goal is under 4 s with the
// memory growing by less than 32 MB.
void BM_BackupWriteAndVerify(benchmark::State& state) {
  BackupShelves shelves;
  const String target(shelves.home.filePath("all.KwzlBackup"));
  double growth = 0;
  for (auto _ : state) {
    const benchkit::PeakMeter meter;
    BackupRequest request;
    Error e = WriteBackupTo(request, target, shelves.roots);
    growth = std::max(growth, meter.GrowthMiB());
    if (!e.Check() || request.value3 != kBackupPuzzles + kBackupGames) state.SkipWithError("the backup failed");
  }
  state.counters["growth_MiB"] = growth;
}
BENCHMARK(BM_BackupWriteAndVerify)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
