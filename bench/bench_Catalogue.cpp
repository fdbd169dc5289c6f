/*
 * Times catalogue queries that list a special shelf and a folder shelf, against one SQLite file
 * filled once per process. The first call of File() builds the fixture: the catalogue object opens
 * the database file, then Fill() writes the rows through a second connection of its own. Both
 * benchmarks share that fixture and stop with an error when its ok flag is false. Filling happens
 * before the timed loops, so only the listing is measured.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtSql/QSqlDatabase>
#include <QtSql/QSqlQuery>
#include <memory>

#include "bench/BenchKit.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/itemdb/Database.h"

namespace {

constexpr int kPuzzles = 8000;
constexpr int kGames = 2000;
constexpr int kCategories = 20;
// Serves twice: as the count of puzzles on the first shelf, and as the divisor that turns a
// puzzle's number into the shelf number in its path, so puzzle 4,100 gets 4100 / 2000 = 2 and lies
// under Shelf2.
constexpr int kShelfItems = 2000;

// A catalogue of 8,000 puzzles (0 to 4 of 20 categories each, the first
// 2,000 on one folder shelf, the others on four more) and 2,000 saved games
// of the first 1,000 puzzles, every third completed; written straight into
// the file's tables.
struct CatalogueFile {
  CatalogueFile() {
    app = benchkit::MakeApp();
    DBParms parms;
    parms.SetFileName(dir.filePath("database."));
    // Has to come before Fill(), which inserts into tables and looks up the '@Shelf' label without
    // creating either.
    catalogue = std::make_unique<InfoDKw>(parms);
    ok = parms.error.Check() && Fill();
  }
  bool Fill() {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "bench_fill");
    db.setDatabaseName(dir.filePath("database."));
    // One transaction holds all the inserts, which spares SQLite a commit per row. The flag
    // carries the first failure onwards: later loops and statements are skipped, nothing is
    // committed, and the clean-up at the end still runs.
    bool all = db.open() && db.transaction();
    QSqlQuery q(db);
    for (int c = 1; c <= kCategories && all; ++c)
      all = q.exec(QString("INSERT INTO IDLabel (uidUser, name, type) VALUES (0, 'Category %1', 'C1')").arg(c));
    all = all && q.exec("SELECT uid FROM IDLabel WHERE name='@Shelf'") && q.next();
    const int shelfLabel = all ? q.value(0).toInt() : 0;
    // The lowest category uid is the base for the links below, which reach the others by adding 0
    // to 19; this relies on the categories having consecutive uids.
    all = all && q.exec("SELECT MIN(uid) FROM IDLabel WHERE type='C1'") && q.next();
    const int firstCategory = all ? q.value(0).toInt() : 0;
    for (int s = 0; s < 5 && all; ++s)
      all = q.exec(QString("INSERT INTO IDItem (uidUser, type, guid, title, path) VALUES (0, 'sh', ':r:/Shelf%1', "
                           "'Shelf %1', ':r:/Shelf%1')").arg(s));
    all = all && q.exec("SELECT uid FROM IDItem WHERE guid=':r:/Shelf0'") && q.next();
    shelfUid = all ? q.value(0).toInt() : 0;
    QSqlQuery item(db), prop(db), relation(db);
    item.prepare("INSERT INTO IDItem (uidUser, type, guid, title, path, attribs) VALUES (0, ?, ?, ?, ?, ?)");
    prop.prepare("INSERT INTO IDProp (uidUser, uidItem, uidLabel, value) VALUES (0, ?, ?, ?)");
    relation.prepare("INSERT INTO IDRelation (uid1, relation, uid2) VALUES (?, 'c', ?)");
    QVector<int> puzzles;
    for (int i = 0; i < kPuzzles && all; ++i) {
      const QString guid = QString("P%1").arg(i);
      item.addBindValue("pz");
      item.addBindValue(guid);
      item.addBindValue("Puzzle " + QString::number(i));
      // Every tenth puzzle gets a pack path instead of a file path: puzzle 9 has ":pk:PZA/P9",
      // puzzle 10 has ":r:/Shelf0/P10.KwzlPuzzle".
      item.addBindValue(i % 10 == 9 ? ":pk:PZA/" + guid : QString(":r:/Shelf%1/%2.KwzlPuzzle").arg(i / kShelfItems).arg(guid));
      item.addBindValue("/pk:" + guid);
      all = item.exec();
      const int uid = item.lastInsertId().toInt();
      puzzles << uid;
      prop.addBindValue(uid);
      prop.addBindValue(shelfLabel);
      prop.addBindValue(QString::number(i < kShelfItems ? shelfUid : shelfUid + 1 + (i / kShelfItems)));
      all = all && prop.exec();
      for (int c = 0; c < i % 5 && all; ++c) {
        prop.addBindValue(uid);
        // Steps of 7 modulo 20 keep the categories of one puzzle distinct: puzzle 4 has 4 % 5 = 4
        // of them, at offsets 4, 11, 18 and 5.
        prop.addBindValue(firstCategory + (i + c * 7) % kCategories);
        prop.addBindValue(QString());
        all = prop.exec();
      }
    }
    for (int g = 0; g < kGames && all; ++g) {
      // Two games in a row share a puzzle: games 6 and 7 both belong to puzzle 3, and game 7 has
      // the guid "P3|h7".
      const int p = g / 2;
      item.addBindValue("ps");
      item.addBindValue(QString("P%1|h%2").arg(p).arg(g));
      item.addBindValue("Game " + QString::number(g));
      item.addBindValue(QString(":r:/Shelf0/Game %1.Kwzl5Save").arg(g));
      item.addBindValue(g % 3 == 0 ? "/sh:J/cpltd" : "/sh:J");
      all = item.exec();
      relation.addBindValue(item.lastInsertId().toInt());
      relation.addBindValue(puzzles.at(p));
      all = all && relation.exec();
    }
    all = all && db.commit();
    q.finish();
    item.finish();
    prop.finish();
    relation.finish();
    db.close();
    // The handle must let go of the connection first, because Qt warns that a connection is still
    // in use when it is removed while a QSqlDatabase refers to it.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("bench_fill");
    return all;
  }
  // Members are destroyed in reverse order, so the catalogue goes before the folder that holds its
  // file, and the application goes last.
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  std::unique_ptr<InfoDKw> catalogue;
  int shelfUid = 0;
  bool ok = false;
};

CatalogueFile& File() {
  static CatalogueFile file;
  return file;
}

// One special shelf's list (text ids 13306 to 13313), pack puzzles left in.
void BM_CatalogueSpecialShelf(benchmark::State& state) {
  CatalogueFile& file = File();
  if (!file.ok) {
    state.SkipWithError("the catalogue could not be filled");
    return;
  }
  Shelf shelf = Shelf::Special(int(state.range(0)));
  KwFSParms parms;
  int rows = 0;
  for (auto _ : state) {
    // A new list for each pass, so the count is that of one query and does not grow with the
    // iterations.
    arrIDItem out;
    file.catalogue->SpecialShelfContents(out, shelf, parms);
    rows = out.Count();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CatalogueSpecialShelf)->DenseRange(13306, 13313)->Unit(benchmark::kMillisecond);

// The 2,000 items of one folder shelf.
void BM_CatalogueFolderShelf(benchmark::State& state) {
  CatalogueFile& file = File();
  if (!file.ok) {
    state.SkipWithError("the catalogue could not be filled");
    return;
  }
  Shelf shelf = Shelf::OfFile(String(file.dir.filePath("Shelf0")));
  // The shelf is built from a path alone, so it is given the uid of the Shelf0 row that Fill()
  // stored in the puzzles' shelf properties.
  shelf.uid = file.shelfUid;
  int rows = 0;
  for (auto _ : state) {
    arrIDItem out;
    file.catalogue->ItemsOfShelf(out, shelf);
    rows = out.Count();
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_CatalogueFolderShelf)->Unit(benchmark::kMillisecond);

}  // namespace
