#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "bench/BenchKit.h"
#include "gallery/KwDirLocations.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"

namespace {

constexpr int kShelves = 500;

// A home of its own whose puzzles folder holds 500 shelf folders, each
// with its shelf file (a title in every other one) and a puzzle file. The
// environment is put back afterwards.
struct ShelfFolders {
  ShelfFolders() {
    app = benchkit::MakeApp();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) saved.push_back({name, qgetenv(name)});
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    // As in the program, the roots are found once by the folder locations.
    locations = std::make_unique<KwDirLocations>(String("Tesselmarquin.ini"));
    const QString root = GetDirPuzzles();
    for (int i = 0; i < kShelves; ++i) {
      const QString folder = root + QString("/Shelf %1").arg((i * 7919) % kShelves, 3, 10, QChar('0'));
      QDir().mkpath(folder);
      QSettings file(folder + "/kwshelf.dat", QSettings::IniFormat);
      if (i % 2 == 0) file.setValue("title", QString("Title %1").arg(i));
      file.setValue("builtDb", "1");
      QFile puzzle(folder + "/a.KwzlPuzzle");
      puzzle.open(QIODevice::WriteOnly);
    }
  }
  ~ShelfFolders() {
    locations.reset();
    for (const auto& [name, value] : saved) qputenv(name, value);
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir home;
  std::unique_ptr<KwDirLocations> locations;
  std::vector<std::pair<const char*, QByteArray>> saved;
};

void BM_CollectAllShelves(benchmark::State& state) {
  ShelfFolders folders;
  for (auto _ : state) {
    arrShelf shelves;
    GalleryParms parms;
    FolderOps::Get().CollectAllShelves(shelves, parms);
    if (shelves.Count() != kShelves + 1) state.SkipWithError("not every shelf was collected");
    benchmark::DoNotOptimize(shelves);
  }
}
BENCHMARK(BM_CollectAllShelves)->Unit(benchmark::kMillisecond);

}  // namespace
