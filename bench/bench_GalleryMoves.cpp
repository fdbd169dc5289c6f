/*
 * Times the move of a shelf's puzzles and saved games between two folders, and splits each pass
 * into planning, file work and catalogue work. The folders and the catalogue over them are built
 * once, before the timed loop, and the passes then go back and forth, each moving what the one
 * before delivered. The split comes from a step hook that notes the time on a clock shared through
 * file-level variables, so the clock has to be in place before the hook is set.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "bench/BenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/PuzzleMove.h"

namespace {

constexpr int kPuzzles = 200;
constexpr int kSavedGames = 100;

// A saved game of the puzzle beside it, without pieces or thumbnail.
bool WriteSavedGame(const QString& path, const QString& puzzle) {
  QByteArray plain;
  const auto u16 = [&plain](int v) {
    plain += char((v >> 8) & 0xFF);
    plain += char(v & 0xFF);
  };
  const QByteArray version("5.5.0.0");
  u16(version.size());
  plain += version;
  for (QChar c : "/filePuz:" + QFileInfo(puzzle).fileName() + "/Tit:Game") u16(c.unicode());
  u16(0);
  plain += char(0);
  u16(0);
  u16(0);
  FileEncr file(String(path), StoredLiterals::SavedGameKey, 0);
  return file.Open(File::ModeReplace).IsOk() && file.WriteBytes(ByteArray(plain)).IsOk() && file.Close().IsOk();
}

// Two shelf folders, the puzzles and saved games in the first, and the
// catalogue built from them.
struct TwoShelfFolders {
  TwoShelfFolders() {
    app = benchkit::MakeApp();
    from = dir.filePath("From");
    to = dir.filePath("To");
    QDir().mkpath(from);
    QDir().mkpath(to);
    for (int n = 0; n < kPuzzles && ok; ++n) {
      const QString path = QString("%1/P%2.KwzlPuzzle").arg(from).arg(n);
      // The two arguments differ as a pair for every puzzle: n = 0 gives 8 and 6, n = 39 gives 47
      // and 6, n = 40 gives 8 and 7.
      const QByteArray picture = puzzlefile::GradientPng(8 + n % 40, 6 + n / 40);
      ok = benchkit::WritePuzzleFile(path, "Puzzle " + QString::number(n), "/Tit:x/rows:3/cols:4", picture);
      if (ok && n < kSavedGames) ok = WriteSavedGame(QString("%1/P%2 game.Kwzl5Save").arg(from).arg(n), path);
    }
    const QString root = dir.path();
    // The root is captured by copy because the seam keeps this function after the constructor's
    // local string is gone.
    CatalogueSeams::collectAllShelves = [root](std::vector<Shelf>& shelves) {
      for (const char* name : {"From", "To"}) shelves.push_back(Shelf::OfFile(String(root + "/" + name)));
    };
    CatalogueSeams::listPuzzleFiles = [](const String& folder, KwFSParms& parms) {
      QStringList patterns{"*.KwzlPuzzle"};
      if (parms.WithSavedGames()) patterns << "*.Kwzl5Save";
      for (const QFileInfo& file : QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Name))
        parms.files.Add(new String(file.absoluteFilePath()));
    };
    InfoDKw::InstallSeams();
    ok = ok && InfoDKw::Open(String(root), false).IsOk() && InfoDKw::Get();
  }
  // Runs before the members are destroyed, so the catalogue is closed before the temporary folder
  // is removed.
  ~TwoShelfFolders() { InfoDKw::Close(); }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  QString from, to;
  bool ok = true;
};

QElapsedTimer* moveClock = nullptr;
qint64 filesDoneMs = 0;
void NoteStep(int step, int) {
  // Each step other than StepCatalogued overwrites the time, so after the run it holds the moment
  // of the last such step, counted from the start of the pass.
  if (step != PuzzleMove::StepCatalogued && moveClock) filesDoneMs = moveClock->elapsed();
}

}  // namespace

// A quiet move of a shelf's 200 puzzles with 100 saved games into another
// shelf: the copies and removals, and the catalogue's updates, timed apart.
// Limit: 2 s.
static void BM_MoveShelfPuzzles(benchmark::State& state) {
  TwoShelfFolders folders;
  if (!folders.ok) {
    state.SkipWithError("the shelves could not be made");
    return;
  }
  double planMs = 0, filesMs = 0, catalogueMs = 0, totalMs = 0;
  bool there = false;
  for (auto _ : state) {
    // The direction flips after each successful move, so no pass needs the files put back first.
    const QString source = there ? folders.to : folders.from;
    const QString target = there ? folders.from : folders.to;
    QElapsedTimer clock;
    clock.start();
    moveClock = &clock;
    PuzzleMove move;
    for (const QFileInfo& puzzle : QDir(source).entryInfoList({"*.KwzlPuzzle"}, QDir::Files, QDir::Name))
      move.AddWithSavedGames(String(puzzle.absoluteFilePath()));
    int older = 0;
    Error result = move.PlanDestinations(String(target), true, older);
    move.Compact();
    if (result.IsOk()) result = PuzzleMove::ProbeFreeSpace(String(target), move.sources);
    planMs = double(clock.elapsed());
    // Set only around Run, and moveClock is cleared before the local clock it points to goes out
    // of scope.
    PuzzleMove::stepHook = &NoteStep;
    if (result.IsOk()) result = move.Run();
    PuzzleMove::stepHook = nullptr;
    totalMs = double(clock.elapsed());
    moveClock = nullptr;
    // The noted time includes the planning, which is taken off here. With planning done at 20 ms,
    // the last file step at 420 and the end at 500, files get 400 ms and the catalogue 80.
    filesMs = double(filesDoneMs) - planMs;
    catalogueMs = totalMs - planMs - filesMs;
    // A full move has 300 destinations: 200 puzzles and 100 saved games.
    if (!result.IsOk() || move.movedTo.size() != kPuzzles + kSavedGames) {
      result.MarkSeen();
      state.SkipWithError("the move failed");
      return;
    }
    there = !there;
  }
  state.counters["plan_ms"] = planMs;
  state.counters["files_ms"] = filesMs;
  state.counters["catalogue_ms"] = catalogueMs;
  if (totalMs > 2000) state.SkipWithError("the move took over 2 s");
}
BENCHMARK(BM_MoveShelfPuzzles)->Unit(benchmark::kMillisecond)->Iterations(4);
