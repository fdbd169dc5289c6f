/*
 * Measures three larger jobs of the catalogue and reports an error when one exceeds its time
 * limit. The rebuild and the unchanged synchronisation work from real puzzle files, written once
 * by Folders(), whose constructor also points the catalogue's seams at those folders. The
 * shelf-header benchmark needs no files: it writes its rows straight into the database through a
 * second connection. Each benchmark starts from FreshCatalogue() in a temporary folder of its own,
 * so no rows carry over from one to another.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <atomic>
#include <memory>
#include <thread>

#include "bench/BenchKit.h"
#include "bench/PuzzleBenchKit.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/itemdb/DBModel.h"
#include "gallery/itemdb/Database.h"
#include "puzzle/model/GameEvents.h"

namespace {

constexpr int kShelves = 5;
constexpr int kFilesPerShelf = 200;

// 1,000 puzzle files in five shelf folders, and the puzzle-folder seams
// listing them.
struct ShelfFolders {
  ShelfFolders() {
    // The SQL module's list of connections is made before this fixture is,
    // so it is gone only after it: the end of the application it owns
    // closes the connections through that list.
    QSqlDatabase::connectionNames();
    app = benchkit::MakeApp();
    for (int s = 0; s < kShelves; ++s) {
      const QString folder = dir.filePath(QString("Shelf%1").arg(s));
      QDir().mkpath(folder);
      for (int i = 0; i < kFilesPerShelf; ++i) {
        const int n = s * kFilesPerShelf + i;
        // Gives each file a picture of a different size, since n % 40 and n / 40 together identify
        // n: file 0 is 8 x 6, file 999 is 47 x 30.
        const QByteArray picture = puzzlefile::GradientPng(8 + n % 40, 6 + n / 40);
        const QString path = QString("%1/P%2.KwzlPuzzle").arg(folder).arg(n);
        // The write stands before "&& ok", so the remaining files are still attempted after a
        // failure, while the flag stays false once one has failed.
        ok = benchkit::WritePuzzleFile(path, "Puzzle " + QString::number(n), "/Tit:x/rows:3/cols:4", picture) && ok;
        files << path;
      }
    }
    const QString root = dir.path();
    // The lambda keeps its own copy of the root path, as it stays installed after this constructor
    // returns.
    CatalogueSeams::collectAllShelves = [root](std::vector<Shelf>& shelves) {
      for (int s = 0; s < kShelves; ++s) shelves.push_back(Shelf::OfFile(String(QString("%1/Shelf%2").arg(root).arg(s))));
    };
    CatalogueSeams::listPuzzleFiles = [](const String& folder, KwFSParms& parms) {
      // Sorted by name, not by number, so P10 comes before P2; the order is the same on each call.
      for (const QFileInfo& file : QDir(folder).entryInfoList({"*.KwzlPuzzle"}, QDir::Files, QDir::Name))
        parms.files.Add(new String(file.absoluteFilePath()));
    };
    InfoDKw::InstallSeams();
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  QStringList files;
  bool ok = true;
};

ShelfFolders& Folders() {
  static ShelfFolders folders;
  return folders;
}

// Returns null when opening the database reports an error, so callers have to test the pointer
// before using it. The file name matters too: the shelf-header benchmark opens the same
// "database." file by path.
std::unique_ptr<InfoDKw> FreshCatalogue(const QString& folder) {
  DBParms parms;
  parms.SetFileName(String(folder + "/database.")).SetDeleteFirst(true).SetThumbDeleteFirst(true);
  auto catalogue = std::make_unique<InfoDKw>(parms);
  if (!parms.error.Check()) return nullptr;
  return catalogue;
}

}  // namespace

// The rebuild of a new catalogue from 1,000 puzzle files in five shelves;
// the header reading alone is timed apart. Limit: 3 s.
static void BM_CatalogueRebuild(benchmark::State& state) {
  ShelfFolders& folders = Folders();
  if (!folders.ok) {
    state.SkipWithError("the puzzle files could not be written");
    return;
  }
  // Both figures are overwritten in each iteration, so the counters and the limit check after the
  // loop speak of the last rebuild.
  double headerMs = 0, totalMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir place;
    auto catalogue = FreshCatalogue(place.path());
    state.ResumeTiming();
    QElapsedTimer whole;
    whole.start();
    Error rebuilt = catalogue->RebuildFromDisk(nullptr);
    rebuilt.MarkSeen();
    totalMs = whole.elapsed();
    state.PauseTiming();
    // Reads the same headers again outside the benchmark's own timing, to learn what share of the
    // rebuild they cost. The database share is the difference: a rebuild of 900 ms with 300 ms of
    // reading gives 600 ms.
    QElapsedTimer reading;
    reading.start();
    for (const QString& file : folders.files) {
      PuzHeader header;
      header.SetFile(String(file));
      header.LoadHeader(KwParms().SetSkipItemLookup()).MarkSeen();
    }
    headerMs = reading.elapsed();
    // Closes the catalogue while the timing is still paused, and before its temporary folder is
    // removed.
    catalogue.reset();
    state.ResumeTiming();
  }
  state.counters["header_ms"] = headerMs;
  state.counters["database_ms"] = totalMs - headerMs;
  if (totalMs > 3000) state.SkipWithError("the rebuild took over 3 s");
}
BENCHMARK(BM_CatalogueRebuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// The headers of a shelf of 1,000 puzzles with 200 saved games, in a
// catalogue of 10,000 items. Limit: 150 ms.
static void BM_CatalogueShelfHeaders(benchmark::State& state) {
  auto app = benchkit::MakeApp();
  QTemporaryDir place;
  auto catalogue = FreshCatalogue(place.path());
  bool all = catalogue != nullptr;
  int shelfUid = 0;
  if (all) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_shelf");
    db.setDatabaseName(place.filePath("database."));
    all = db.open() && db.transaction();
    {
      // The inner block ends the life of all the queries before the connection is closed and
      // removed below, as a query must not outlive its connection.
      QSqlQuery q(db);
      all = all && q.exec("INSERT INTO IDItem (uidUser, type, guid, title, path) VALUES (0, 'sh', ':r:/Big', 'Big', ':r:/Big')");
      shelfUid = q.lastInsertId().toInt();
      all = all && q.exec("SELECT uid FROM IDLabel WHERE name='@Shelf'") && q.next();
      const int shelfLabel = q.value(0).toInt();
      QSqlQuery item(db), prop(db), relation(db);
      // The attributes are fixed in the statement, so four values are bound for each item, in the
      // order type, guid, title, path.
      item.prepare("INSERT INTO IDItem (uidUser, type, guid, title, path, attribs) VALUES (0, ?, ?, ?, ?, '/pcs:100')");
      prop.prepare("INSERT INTO IDProp (uidUser, uidItem, uidLabel, value) VALUES (0, ?, ?, ?)");
      relation.prepare("INSERT INTO IDRelation (uid1, relation, uid2) VALUES (?, 'c', ?)");
      QVector<int> onShelf;
      // 9,800 puzzles and the 200 games below make the 10,000 items; only the first 1,000 puzzles
      // go on the measured shelf, the rest are there as ballast for the query to pass over.
      for (int i = 0; i < 9800 && all; ++i) {
        item.addBindValue("pz");
        item.addBindValue(QString("P%1").arg(i));
        item.addBindValue(QString("Puzzle %1").arg(i));
        item.addBindValue(QString(":r:/%1/P%2.KwzlPuzzle").arg(i < 1000 ? "Big" : "Other").arg(i));
        all = item.exec();
        const int uid = item.lastInsertId().toInt();
        if (i < 1000) onShelf << uid;
        prop.addBindValue(uid);
        prop.addBindValue(shelfLabel);
        // For the ballast the value only has to differ from the measured shelf's uid; no second
        // shelf row is inserted for it.
        prop.addBindValue(QString::number(i < 1000 ? shelfUid : shelfUid + 1));
        all = all && prop.exec();
      }
      for (int g = 0; g < 200 && all; ++g) {
        item.addBindValue("ps");
        item.addBindValue(QString("P%1|g%2").arg(g * 5).arg(g));
        item.addBindValue(QString("Game %1").arg(g));
        item.addBindValue(QString(":r:/Games/G%1.Kwzl5Save").arg(g));
        all = item.exec();
        relation.addBindValue(item.lastInsertId().toInt());
        // Spreads the games over every fifth puzzle of the shelf: game 0 belongs to P0, game 199
        // to P995. The games get no shelf property, so this relation is what ties them to the
        // shelf.
        relation.addBindValue(onShelf.at(g * 5));
        all = all && relation.exec();
      }
      all = all && db.commit();
    }
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench_shelf");
  }
  if (!all) {
    state.SkipWithError("the catalogue could not be filled");
    return;
  }
  Shelf shelf = Shelf::OfFile(String(place.filePath("Big")));
  shelf.uid = shelfUid;
  int headers = 0;
  double slowestMs = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    ArrayP<PuzHeader> out;
    catalogue->GetShelfPuzzles(shelf, false, nullptr, out);
    headers = out.Count();
    // Read before the list is destroyed, so freeing the headers is not counted against the limit.
    // The timer gives whole milliseconds, so 150.9 ms still passes as 150.
    slowestMs = qMax(slowestMs, double(timer.elapsed()));
  }
  state.counters["headers"] = headers;
  // 1,000 puzzles and their 200 games; another count means that the time belongs to a different
  // amount of work.
  if (headers != 1200) state.SkipWithError("the shelf did not give 1,200 headers");
  if (slowestMs > 150) state.SkipWithError("a shelf took over 150 ms");
}
BENCHMARK(BM_CatalogueShelfHeaders)->Unit(benchmark::kMillisecond);

// A synchronisation of an unchanged shelf of 1,000 files on the worker,
// while the main thread keeps taking the database lock; its longest wait
// is reported. Limits: 1 s, and 50 ms of waiting.
static void BM_CatalogueUnchangedSync(benchmark::State& state) {
  ShelfFolders& folders = Folders();
  QTemporaryDir place;
  auto catalogue = FreshCatalogue(place.path());
  if (!folders.ok || !catalogue) {
    state.SkipWithError("no catalogue");
    return;
  }
  // One shelf of all 1,000 files.
  const QString big = place.filePath("Big");
  QDir().mkpath(big);
  // The names P0 to P999 are unique across the five folders, which matters because QFile::copy
  // does not overwrite an existing file.
  for (const QString& file : folders.files) QFile::copy(file, big + "/" + QFileInfo(file).fileName());
  Shelf shelf = Shelf::OfFile(String(big));
  // The first synchronisation, outside the timed loop, brings the files into the catalogue, so
  // that the measured ones meet an unchanged folder.
  catalogue->SyncFolderNow(shelf);
  double longestWaitMs = 0, slowestMs = 0;
  for (auto _ : state) {
    // A new batch for each iteration; it works on the catalogue through a plain pointer and is
    // gone before the catalogue is.
    InfoDKwBatch batch(catalogue.get());
    batch.SetUpFolderSync(shelf);
    QElapsedTimer timer;
    timer.start();
    batch.Launch();
    while (!batch.isFinished()) {
      QElapsedTimer wait;
      wait.start();
      { DBLock lock; }
      longestWaitMs = qMax(longestWaitMs, wait.nsecsElapsed() / 1e6);
    }
    batch.Wait(-1);
    slowestMs = qMax(slowestMs, double(timer.elapsed()));
    if (batch.Pending()) state.SkipWithError("the unchanged shelf was left pending");
  }
  state.counters["longest_lock_wait_ms"] = longestWaitMs;
  if (slowestMs > 1000) state.SkipWithError("a synchronisation took over 1 s");
  if (longestWaitMs > 50) state.SkipWithError("the main thread waited over 50 ms for the database");
}
BENCHMARK(BM_CatalogueUnchangedSync)->Unit(benchmark::kMillisecond)->Iterations(3);
