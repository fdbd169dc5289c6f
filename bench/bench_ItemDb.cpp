/*
 * Measures single-row work on an item table in a temporary database file: inserting rows within
 * one transaction, then finding each by its uid. Both benchmarks use the same file setup and fill,
 * and both report time per statement. The insert run makes a new file per iteration, while the
 * select run fills one file and keeps it.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <memory>

#include "bench/BenchKit.h"
#include "gallery/itemdb/Controller.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/IDTableDefs.h"
#include "gallery/itemdb/SQLiteModel.h"

namespace {

constexpr int kRows = 10000;

class BenchItem : public Controller {
 public:
  explicit BenchItem(Database* db) : Controller(IDItemTable, db) {}
  DBField uid, uidUser, privacy, type, guid, title, dateCreated, dateUpdated, path, attribs;
  // Members are initialised in declaration order, so this must stay after the fields.
  EndFields end{this};
};

// An item store's item table on a file of its own.
struct ItemFile {
  ItemFile() {
    app = benchkit::MakeApp();
    DBParms parms;
    parms.SetFileName(dir.filePath("database."));
    db = std::make_unique<Database>(new SQLiteModel(parms), parms);
    // The prototype is registered before Init runs, and Init is skipped if parms already carries
    // an error.
    db->AddPrototype(new BenchItem(db.get()));
    ok = parms.error.Check() && db->Init().Check();
  }
  // kRows items in one transaction; whether every insert succeeded.
  bool Fill() {
    BenchItem item(db.get());
    Error begun;
    DBTransaction guard(db.get(), begun);
    bool all = begun.Check();
    for (int i = 0; i < kRows && all; ++i) {
      // The same item serves every row, so the uid is set back before each insert. The select
      // benchmark expects the rows to end up with uids 1 to kRows.
      item.uid = -1;
      item.type = "pz";
      item.guid = String("guid-") + String::FromInt(i);
      item.title = String("Puzzle ") + String::FromInt(i);
      item.path = String(":r:shelf/Puzzle ") + String::FromInt(i) + ".Kwzl5";
      item.dateCreated = qint64(1700000000000) + i;
      all = item.Insert().Check();
    }
    // Commit comes first in the test, so it is called even when an insert failed; the result is
    // still false then.
    return guard.Commit().Check() && all;
  }
  // Destroyed in reverse order: the database goes before the folder that holds its file, and the
  // application last.
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  std::unique_ptr<Database> db;
  bool ok = false;
};

void PerStatement(benchmark::State& state) {
  // Inverting the rate gives seconds per statement: 3 iterations of 10,000 rows in 0.6 s are
  // 50,000 a second, shown as 20 microseconds.
  state.counters["per_statement"] =
      benchmark::Counter(double(state.iterations()) * kRows, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// kRows inserts in one transaction into a fresh file.
void BM_ItemDbInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto file = std::make_unique<ItemFile>();
    state.ResumeTiming();
    if (!file->ok || !file->Fill()) {
      state.SkipWithError("an insert failed");
      return;
    }
    state.PauseTiming();
    file.reset();
    state.ResumeTiming();
  }
  PerStatement(state);
}
BENCHMARK(BM_ItemDbInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5);

// kRows SelectFirst by uid over a file of kRows items.
void BM_ItemDbSelectFirstByUid(benchmark::State& state) {
  // Static, so the five repetitions share one filled file and the fill is neither repeated nor
  // timed.
  static ItemFile file;
  static const bool filled = file.ok && file.Fill();
  if (!filled) {
    state.SkipWithError("could not fill the file");
    return;
  }
  BenchItem item(file.db.get());
  for (auto _ : state) {
    for (int uid = 1; uid <= kRows; ++uid) {
      // New for each lookup, so that it holds one uid condition and not those of earlier rounds.
      DBParms parms;
      parms.AddInt("uid", uid);
      if (item.SelectFirst(parms) != uid) {
        state.SkipWithError("a row was not found");
        return;
      }
    }
  }
  PerStatement(state);
}
BENCHMARK(BM_ItemDbSelectFirstByUid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(5);

}  // namespace
