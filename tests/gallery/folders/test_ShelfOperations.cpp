// Gathering a shelf's puzzles into one shelf folder: the summary, the
// buckets of the gathering, the run's downloads, moves and deletions with
// their undo lines, and the undo.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfOperations.h"
#include "puzzle/files/IDPuzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

namespace {

// The operation's texts in words of the test's own.
class ShelfOpTexts {
 public:
  ShelfOpTexts() {
    auto* table = new Translator;
    const QList<QPair<int, QString>> texts = {{13404, "Summary"},
                                              {13405, "Moves %1"},
                                              {347, "Downloads"},
                                              {348, "Working"},
                                              {13408, "No target"}};
    for (const auto& text : texts) table->Add(String(text.second), Translator::MakeId(0, text.first));
    Application::Get()->SetTranslator(table);
  }
  ~ShelfOpTexts() { Application::Get()->SetTranslator(nullptr); }
};

// The seams a run reaches, answered by the test; each notes its calls.
struct ShelfOpSeamsKit {
  ShelfOpSeamsKit() {
    ShelfOperationSeams::noTargetBox = [this](AWindow*, IdNum id) { boxes << id.Get(); };
    ShelfOperationSeams::reopenShelf = [this](BaseGallery*) { ++reopened; };
    ShelfOperationSeams::movePuzzles = [this](BaseGallery*, const ArrayP<PuzHeader>& moves, GalleryParms& parms) {
      ++moveCalls;
      // Moves each file into the parms' shelf, as the gallery's move does.
      for (int i = 0; i < moves.Count(); ++i) {
        const QString from = moves[i]->GetFilePath();
        const QString to = QString(parms.shelf.GetPath()) + "/" + QFileInfo(from).fileName();
        if (!QFile::rename(from, to)) continue;
        parms.movedFrom.Add(new String(from));
        parms.movedTo.Add(new String(to));
      }
      return Error();
    };
  }
  ~ShelfOpSeamsKit() {
    ShelfOperationSeams::noTargetBox = nullptr;
    ShelfOperationSeams::reopenShelf = nullptr;
    ShelfOperationSeams::movePuzzles = nullptr;
  }
  QList<int> boxes;
  int reopened = 0;
  int moveCalls = 0;
};

// A web client whose downloads of the named file ids fail.
class FailingDownloads : public cattest::TableClient {
 public:
  Error RequestNow(CatalogueRequest& request) override {
    for (const QString& id : failingIds)
      if (request.command == "dnpz" && QString(request.text).endsWith("/" + id)) {
        asked << QString(request.command) + ":" + QString(request.text);
        return Error(IdNum(392), String("refused"));
      }
    return TableClient::RequestNow(request);
  }
  QStringList failingIds;
};

QString ShelfOpFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  ze4test::WriteFile(path, QByteArray("puzzle"));
  return path;
}

QStringList ShelfOpLog(const ShelfOperation& operation) {
  QStringList lines;
  for (int i = 0; i < operation.log.Count(); ++i) lines << *operation.log[i];
  return lines;
}

}  // namespace

class TestShelfOperations : public QObject {
  Q_OBJECT

 private slots:
  void summaryLines_data() {
    QTest::addColumn<int>("downloads");
    QTest::addColumn<int>("moves");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("deletions");
    QTest::addColumn<QString>("summary");
    QTest::newRow("nothing") << 0 << 0 << QStringList{} << 0 << "Summary";
    QTest::newRow("two shelves") << 0 << 0 << QStringList{"Animals", "Flowers"} << 0
                                 << "Summary\n\n* Some puzzles already in shelves: Animals\n  -Flowers";
    QTest::newRow("three flagged") << 0 << 0 << QStringList{} << 3
                                   << "Summary\n\n* Will delete 3 duplicated puzzles that have no saved games";
    QTest::newRow("every line") << 12 << 2 << QStringList{"A"} << 1
                                << "Summary\n\n* Downloads 12 puzzles\n\n* Moves 2\n\n"
                                   "* Some puzzles already in shelves: A\n\n"
                                   "* Will delete 1 duplicated puzzles that have no saved games";
  }
  void summaryLines() {
    QFETCH(int, downloads);
    QFETCH(int, moves);
    QFETCH(QStringList, names);
    QFETCH(int, deletions);
    QFETCH(QString, summary);
    ShelfOpTexts texts;
    HeaderArray headers;
    ShelfOperation operation(Shelf(), nullptr);
    for (int i = 0; i < downloads + moves + deletions; ++i) {
      PuzHeader* header = new PuzHeader(String("x"));
      headers.Add(header);
      if (i < downloads) operation.downloads.Add(header);
      else if (i < downloads + moves) operation.moves.Add(header);
      else operation.deletions.Add(header);
    }
    for (const QString& name : names) operation.names.Add(new String(name));
    QCOMPARE(QString(OperationSummary(operation)), summary);
  }

  // Without the window the operation runs at once on the record's target;
  // a given list stays its caller's.
  void preparingWithoutTheWindowRuns() {
    ShelfOpTexts texts;
    ShelfOpSeamsKit seams;
    bool windowAsked = false;
    ShelfOperationSeams::openWindow = [&windowAsked](ShelfOperation&, OPleaseWait*) { windowAsked = true; };
    QTemporaryDir dir;
    const QString a = QDir::cleanPath(dir.filePath("A"));
    const QString b = QDir::cleanPath(dir.filePath("B"));
    QDir().mkpath(b);
    PuzHeader header{String(ShelfOpFile(a + "/Cat.KwzlPuzzle"))};
    HeaderArray items(false);
    items.Add(&header);
    {
      ShelfOperation operation(Shelf(), nullptr);
      operation.text = String(b);
      PrepareShelfOperation(operation, &items, false);
      QVERIFY(!windowAsked);
      QCOMPARE(ShelfOpLog(operation).count(), 1);
    }
    QVERIFY(QFileInfo::exists(b + "/Cat.KwzlPuzzle"));
    QCOMPARE(items.Count(), 1);
    {
      ShelfOperation operation(Shelf(), nullptr);
      PrepareShelfOperation(operation, &items, true);
      QVERIFY(windowAsked);
      QCOMPARE(seams.moveCalls, 1);
    }
    ShelfOperationSeams::openWindow = nullptr;
  }

  // Pack puzzles not deleted are downloaded; files of the cache and of
  // other shelves are moved, their shelves named once in the order met;
  // flagged duplicates go; a file not on disk is left out.
  void gatheringSortsTheItems() {
    cattest::CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    const QString root = f.Folder();
    auto* items = new HeaderArray(true);
    const auto add = [items](const QString& path) {
      PuzHeader* header = new PuzHeader(String(path));
      items->Add(header);
      return header;
    };
    PuzHeader* pack = add(":pk:PZA/t1");
    add(":pk:PZA/t2")->galleryItem.SetAttribs(String("/dltd:1"));
    PuzHeader* cached = add(ShelfOpFile(root + "/_#_cache/c1.KwzlPuzzle"));
    PuzHeader* flowers = add(ShelfOpFile(root + "/Flowers/f1.KwzlPuzzle"));
    PuzHeader* animals = add(ShelfOpFile(root + "/Animals/a1.KwzlPuzzle"));
    PuzHeader* flowers2 = add(ShelfOpFile(root + "/Flowers/f2.KwzlPuzzle"));
    PuzHeader* duplicate = add(ShelfOpFile(root + "/Animals/a2.KwzlPuzzle"));
    duplicate->SetDuplicate(true);
    add(root + "/Animals/gone.KwzlPuzzle");
    ShelfOperation operation(Shelf(), nullptr);
    operation.SetGiven(items, true);
    GatherShelfItems(operation, nullptr);
    QCOMPARE(operation.downloads.Count(), 1);
    QCOMPARE(operation.downloads[0], pack);
    QCOMPARE(operation.moves.Count(), 4);
    QCOMPARE(operation.moves[0], cached);
    QCOMPARE(operation.moves[1], flowers);
    QCOMPARE(operation.moves[2], animals);
    QCOMPARE(operation.moves[3], flowers2);
    QCOMPARE(operation.deletions.Count(), 1);
    QCOMPARE(operation.deletions[0], duplicate);
    QStringList names;
    for (int i = 0; i < operation.names.Count(); ++i) names << *operation.names[i];
    QCOMPARE(names, (QStringList{"Flowers", "Animals"}));
    QCOMPARE(operation.keptForSavedGames, 0);
  }

  // Without a target the player is told (13408) and the run is cancelled
  // (353): nothing is downloaded, moved or deleted.
  void noTargetCancels() {
    ShelfOpTexts texts;
    ShelfOpSeamsKit seams;
    QTemporaryDir dir;
    const QString file = ShelfOpFile(dir.filePath("A/Cat.KwzlPuzzle"));
    PuzHeader moved{String(file)};
    PuzHeader flagged{String(ShelfOpFile(dir.filePath("A/Dup.KwzlPuzzle")))};
    ShelfOperation operation(Shelf(), nullptr);
    operation.moves.Add(&moved);
    operation.deletions.Add(&flagged);
    Error run = RunShelfOperation(operation);
    QVERIFY(run.IsCode(IdNum(353)));
    run.MarkSeen();
    QCOMPARE(seams.boxes, QList<int>{13408});
    QCOMPARE(seams.moveCalls, 0);
    QCOMPARE(seams.reopened, 0);
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(dir.filePath("A/Dup.KwzlPuzzle")));
    QVERIFY(operation.log.Count() == 0);
  }

  // The second of three downloads fails: the first stays with its DL line,
  // the third is not tried, nothing is moved or deleted, and the gallery is
  // not shown again.
  void aFailedDownloadEndsTheRun() {
    cattest::CatalogueFixture f;
    QVERIFY(f.Open());
    ShelfOpSeamsKit seams;
    FailingDownloads web;
    web.replies["dnpz"] = "not a puzzle";
    web.failingIds = QStringList{"t2"};
    CatalogueSeams::web = &web;
    const QString target = f.dir.filePath("Target");
    QDir().mkpath(target);
    PuzHeader p1{String(":pk:PZA/t1")}, p2{String(":pk:PZA/t2")}, p3{String(":pk:PZA/t3")};
    const QString moving = ShelfOpFile(f.dir.filePath("A/Cat.KwzlPuzzle"));
    const QString flaggedFile = ShelfOpFile(f.dir.filePath("A/Dup.KwzlPuzzle"));
    PuzHeader moved{String(moving)}, flagged{String(flaggedFile)};
    ShelfOperation operation(Shelf(), nullptr);
    operation.text = String(target);
    operation.downloads.Append(&p1).Append(&p2).Append(&p3);
    operation.moves.Add(&moved);
    operation.deletions.Add(&flagged);
    Error run = RunShelfOperation(operation);
    QVERIFY(run.IsCode(IdNum(392)));
    run.MarkSeen();
    QCOMPARE(web.asked, (QStringList{"dnpz:PZA/t1", "dnpz:PZA/t2"}));
    QCOMPARE(ShelfOpLog(operation), QStringList{"DL \"" + QDir::cleanPath(target) + "/t1.KwzlPuzzle\""});
    QVERIFY(QFileInfo::exists(target + "/t1.KwzlPuzzle"));
    QCOMPARE(seams.moveCalls, 0);
    QCOMPARE(seams.reopened, 0);
    QVERIFY(QFileInfo::exists(moving));
    QVERIFY(QFileInfo::exists(flaggedFile));
    f.reports.Take();

    // Undoing the download removes the file and its catalogue item.
    QVERIFY(UndoShelfOperation(operation).Check());
    QVERIFY(!QFileInfo::exists(target + "/t1.KwzlPuzzle"));
    cattest::Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT path FROM IDItem WHERE path LIKE '%t1.KwzlPuzzle'"), QStringList{});
    f.reports.Take();
  }

  // A move writes its MV line, new path first; the undo moves the file back
  // only while its old place is free.
  void movesAndTheirUndo() {
    ShelfOpTexts texts;
    ShelfOpSeamsKit seams;
    QTemporaryDir dir;
    const QString a = QDir::cleanPath(dir.filePath("A"));
    const QString b = QDir::cleanPath(dir.filePath("B"));
    QDir().mkpath(b);
    PuzHeader moved{String(ShelfOpFile(a + "/Cat.KwzlPuzzle"))};
    ShelfOperation operation(Shelf(), nullptr);
    operation.text = String(b);
    operation.moves.Add(&moved);
    QVERIFY(RunShelfOperation(operation).Check());
    QCOMPARE(seams.moveCalls, 1);
    QCOMPARE(seams.reopened, 1);
    const QString line = "MV \"" + b + "/Cat.KwzlPuzzle\">\"" + a + "/Cat.KwzlPuzzle\"";
    QCOMPARE(ShelfOpLog(operation), QStringList{line});
    QVERIFY(QFileInfo::exists(b + "/Cat.KwzlPuzzle"));

    // Something took the old place: the file stays where it is.
    ShelfOpFile(a + "/Cat.KwzlPuzzle");
    QVERIFY(UndoShelfOperation(operation).Check());
    QVERIFY(QFileInfo::exists(b + "/Cat.KwzlPuzzle"));
    QCOMPARE(ShelfOpLog(operation), QStringList{line});

    QVERIFY(QFile::remove(a + "/Cat.KwzlPuzzle"));
    QVERIFY(UndoShelfOperation(operation).Check());
    QVERIFY(!QFileInfo::exists(b + "/Cat.KwzlPuzzle"));
    QVERIFY(QFileInfo::exists(a + "/Cat.KwzlPuzzle"));
  }

  // Flagged duplicates are deleted; one whose removal fails keeps its
  // catalogue item and its failure is the run's result; one already gone
  // only leaves the catalogue. No undo line is written.
  void deletionsKeepTheItemOfAFileThatStays() {
    cattest::CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    const QString shelf = f.Folder() + "/Animals";
    const QString plain = ShelfOpFile(shelf + "/Dup.KwzlPuzzle");
    // A folder of a puzzle's name with something in it cannot be removed
    // as a file.
    const QString stays = shelf + "/Stays.KwzlPuzzle";
    ShelfOpFile(stays + "/inside");
    QVERIFY(f.Open());
    {
      IDPuzzle item;
      item.SetDatabase(InfoDKw::Get()->MainDatabase());
      item.type = "pz";
      item.path = IDItem::CompactPath(String(stays));
      item.guid = String("stays-guid");
      QVERIFY(item.Save().Check());
    }
    ShelfOpSeamsKit seams;
    PuzHeader h1{String(plain)}, h2{String(stays)}, h3{String(shelf + "/Gone.KwzlPuzzle")};
    ShelfOperation operation(Shelf(), nullptr);
    operation.text = String(shelf);
    operation.deletions.Append(&h1).Append(&h2).Append(&h3);
    Error run = RunShelfOperation(operation);
    QVERIFY(!run.IsOk());
    run.MarkSeen();
    QVERIFY(!QFileInfo::exists(plain));
    QVERIFY(QFileInfo::exists(stays));
    cattest::Peek peek(f.File());
    QCOMPARE(peek.Column("SELECT guid FROM IDItem WHERE path LIKE '%Stays.KwzlPuzzle'"), QStringList{"stays-guid"});
    QCOMPARE(seams.reopened, 1);
    QVERIFY(operation.log.Count() == 0);
    f.reports.Take();
  }
};

ZE4_TEST(TestShelfOperations)
#include "test_ShelfOperations.moc"
