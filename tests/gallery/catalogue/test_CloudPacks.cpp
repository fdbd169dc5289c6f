// The packs the web service offers as catalogue items, the readers of its
// replies about packs, and a pack puzzle's download.

#include <QtTest/QtTest>

#include "gallery/catalogue/IDPack.h"
#include "gallery/catalogue/PackReplies.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using namespace cattest;

namespace {

// Each record ends with "}" and maps a pack code with its version to fields split by "]": titles
// by language, puzzle count, details. PZB_1 lacks a German title and a "since" date, so it
// exercises both gaps.
const char* const Descriptions =
    "PZA_3=en:Birds/de:Vögel]12]since:2024-05-01/vers:3}"
    "PZB_1=en:Boats]4]vers:1}";

// Sorting by guid gives the rows a fixed order, which lets the tests compare whole lists and pick
// rows by index.
QStringList PackRows(const QString& file) {
  Peek peek(file);
  return peek.Column("SELECT guid || ' ' || title || ' ' || attribs FROM IDItem WHERE type='pk' ORDER BY guid");
}

// The announcement's text is kept in the guid itself. Sorting by uid lets a test take the last
// entry as the newest message.
QStringList Messages(const QString& file) {
  Peek peek(file);
  return peek.Column("SELECT guid FROM IDItem WHERE type='ms' ORDER BY uid");
}

}  // namespace

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in "_data". The TableClient stands in for the web service: its replies are keyed by
// command, and its asked list records "command:argument", so "dp:" is a request without an
// argument.
class TestCloudPacks : public QObject {
  Q_OBJECT

 private slots:
  void puzzleListReplies_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("two") << "t1]One}t2]Two" << QStringList{"t1=One", "t2=Two"};
    // A record without a title uses its file id as the title.
    QTest::newRow("one field") << "t3" << QStringList{"t3=t3"};
    QTest::newRow("more fields") << "t4]Four]x]y" << QStringList{"t4=Four"};
    QTest::newRow("empty records") << "}}t5]Five}" << QStringList{"t5=Five"};
    QTest::newRow("empty") << "" << QStringList{};
  }
  void puzzleListReplies() {
    QFETCH(QString, reply);
    QFETCH(QStringList, records);
    QStringList read;
    for (const PackPuzzleRecord& record : ReadPackPuzzleList(String(reply)))
      read << QString(record.fileId) + "=" + QString(record.title);
    QCOMPARE(read, records);
  }

  void descriptionReplies_data() {
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("puzzles");
    QTest::addColumn<QString>("since");
    QTest::addColumn<int>("version");
    QTest::newRow("whole") << "en:Birds/de:Vögel]12]since:2024-05-01/vers:3" << "de" << "Vögel" << 12
                           << "2024-05-01" << 3;
    // "fr" has no title in the description, so the English one is returned.
    QTest::newRow("title in en") << "en:Birds]12]vers:3" << "fr" << "Birds" << 12 << "" << 3;
    QTest::newRow("no ]") << "en:Birds" << "en" << "Birds" << 0 << "" << 0;
    QTest::newRow("no details") << "en:Birds]7" << "en" << "Birds" << 7 << "" << 0;
    QTest::newRow("empty") << "" << "en" << "" << 0 << "" << 0;
  }
  void descriptionReplies() {
    QFETCH(QString, description);
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(int, puzzles);
    QFETCH(QString, since);
    QFETCH(int, version);
    const PackDescription read = ReadPackDescription(String(description), String(language));
    QCOMPARE(QString(read.title), title);
    QCOMPARE(read.puzzles, puzzles);
    // An invalid date formats as an empty string, which is how the rows without "since" match "".
    QCOMPARE(read.since.toString("yyyy-MM-dd"), since);
    QCOMPARE(read.version, version);
    // From here on the checks use fixed input and simply repeat for every row.
    const QMap<QString, QString> all = ReadPackDescriptions(String(Descriptions));
    QCOMPARE(all.keys(), (QStringList{"PZA_3", "PZB_1"}));
    String name;
    int offered = -1;
    SplitOfferedPack(String("PZA_3"), &name, &offered);
    QCOMPARE(QString(name), QString("PZA"));
    QCOMPARE(offered, 3);
    // offered still holds 3 from the call before, so the 0 shows that a code without "_" resets
    // it.
    SplitOfferedPack(String("PZC"), &name, &offered);
    QCOMPARE(offered, 0);
  }

  void newPacksAreStoredAndAnnounced() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    // XYZ_2 has no record in Descriptions; it must end up with neither a row nor a place in the
    // message.
    web.offered = QStringList{"PZA_3", "PZB_1", "XYZ_2"};
    web.replies["dp"] = Descriptions;
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    // One request covers the whole offer, not one for each pack.
    QCOMPARE(web.asked, QStringList{"dp:"});
    QCOMPARE(PackRows(f.File()), (QStringList{":pk:PZA Birds /vers:3/lang:en/npuzzles:12",
                                              ":pk:PZB Boats /vers:1/lang:en/npuzzles:4"}));
    // The message lists the codes without their versions. The number after "|" matches the packs
    // held before the run: 0 here, 2 in the later offer.
    QCOMPARE(Messages(f.File()), QStringList{"newPacks/PZA,PZB|0"});
    Peek peek(f.File());
    // The "since" date becomes the creation date, as midnight UTC in milliseconds: 2024-05-01
    // gives 1714521600000.
    QCOMPARE(peek.Column("SELECT dateCreated FROM IDItem WHERE guid=':pk:PZA'"),
             QStringList{QString::number(QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch())});

    // The same offer again: nothing asked, nothing written.
    web.asked.clear();
    const int before = Changes();
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    // XYZ_2 is still offered and still has no row, yet even that must not cause a request.
    QVERIFY(web.asked.isEmpty());
    QCOMPARE(Changes(), before);
    QCOMPARE(Messages(f.File()).size(), 1);

    // Another language: every pack is written again, its title from "en"
    // where the description has none in it.
    Texts::SetLanguage("de");
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    QCOMPARE(web.asked, QStringList{"dp:"});
    // Boats keeps its English title but is marked lang:de: the attribute records the language
    // asked for, not the one the title was found in.
    QCOMPARE(PackRows(f.File()), (QStringList{":pk:PZA Vögel /vers:3/lang:de/npuzzles:12",
                                              ":pk:PZB Boats /vers:1/lang:de/npuzzles:4"}));
    QCOMPARE(Messages(f.File()).size(), 1);

    // A new version of one, and a new pack beside the two known ones.
    web.offered = QStringList{"PZA_4", "pzc_1", "PZB_1"};
    web.replies["dp"] = "PZA_4=en:Birds]13]vers:4}pzc_1=en:Cats";
    web.asked.clear();
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    QCOMPARE(web.asked, QStringList{"dp:"});
    // Only the new code is announced; the move of PZA from version 3 to 4 is not.
    QCOMPARE(Messages(f.File()).last(), QString("newPacks/pzc|2"));
    // A description without "]" gives no version: it is asked for again.
    QCOMPARE(PackRows(f.File()).at(0), QString(":pk:PZA Birds /vers:4/lang:de/npuzzles:13"));
    // The row has no "vers" at all, so it cannot match the offered version 1 in the next run.
    QCOMPARE(PackRows(f.File()).at(2), QString(":pk:pzc Cats /lang:de/npuzzles:0"));
    web.asked.clear();
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    QCOMPARE(web.asked, QStringList{"dp:"});
  }

  void packItemsByIdAndShelfSpec() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    web.offered = QStringList{"PZA_3"};
    web.replies["dp"] = Descriptions;
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    IDPack known(String("PZA"));
    QVERIFY(known.uid.ToInt() > 0);
    QCOMPARE(QString(known.title.Text()), QString("Birds"));
    IDPack fresh(String("PZQ"));
    // A code without a row still gives a usable item: uid -1, with type and guid already filled
    // in.
    QCOMPARE(fresh.uid.ToInt(), -1);
    QCOMPARE(QString(fresh.type.Text() + " " + fresh.guid.Text()), QString("pk :pk:PZQ"));
    IDPack bySpec;
    // The shelf spec is accepted with or without its "#P#" prefix, but an unknown code fails to
    // load.
    QVERIFY(bySpec.LoadByShelfSpec(String("#P#PZA")));
    QCOMPARE(bySpec.uid.ToInt(), known.uid.ToInt());
    QVERIFY(bySpec.LoadByShelfSpec(String("PZA")));
    QVERIFY(!bySpec.LoadByShelfSpec(String("#P#PZQ")));
  }

  void noSessionReadsNothing() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    web.session = false;
    // A pack is on offer, so only the missing session can keep the catalogue empty.
    web.offered = QStringList{"PZA_3"};
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    InfoDKw::Get()->UpdatePacksFromCloud(nullptr);
    QVERIFY(web.asked.isEmpty());
    QVERIFY(PackRows(f.File()).isEmpty());
  }

  // An empty answer leaves the descriptions empty and is asked again for
  // the next pack of the same run.
  void anEmptyAnswerIsAskedAgain() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    web.offered = QStringList{"PZA_3", "PZB_1"};
    InfoDKw::Get()->UpdatePacksFromCloud(&web);
    QCOMPARE(web.asked, (QStringList{"dp:", "dp:"}));
    // Both packs are stored even though no description arrived.
    QCOMPARE(PackRows(f.File()).size(), 2);
  }

  // The file id comes from the web service: only a plain file name in the
  // folder is taken.
  void aDownloadNamesAPlainFile_data() {
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<bool>("taken");
    QTest::newRow("plain") << "t1" << true;
    QTest::newRow("up") << ".." << false;
    QTest::newRow("folder") << "a/b" << false;
    QTest::newRow("back") << "a\\b" << false;
    QTest::newRow("hidden") << ".t1" << false;
    QTest::newRow("empty") << "" << false;
    // The NUL is appended as a QChar because a plain string literal would end at it.
    QTest::newRow("nul") << QString("t") + QChar(0) << false;
  }
  void aDownloadNamesAPlainFile() {
    QFETCH(QString, fileId);
    QFETCH(bool, taken);
    CatalogueFixture f;
    QVERIFY(f.Open());
    TableClient web;
    // The content is no valid puzzle, yet the download succeeds: the bytes are saved and
    // catalogued without being judged.
    web.replies["dnpz"] = "not a puzzle";
    // DownloadPackPuzzle takes no client argument, so the client is supplied through the seam.
    CatalogueSeams::web = &web;
    const QString folder = f.dir.filePath("cache");
    PuzHeader header;
    Error got = InfoDKw::Get()->DownloadPackPuzzle(String(":pk:PZA/" + fileId), header, String(folder));
    if (!taken) {
      QVERIFY(got.IsCode(IdNum(InfoDKw::ErrBadFileId)));
      got.MarkSeen();
      // A bad id is refused before anything is requested. The checks after this branch name t1,
      // the only id taken.
      QVERIFY(web.asked.isEmpty());
      return;
    }
    QVERIFY(got.Check());
    QCOMPARE(web.asked, QStringList{"dnpz:PZA/t1"});
    const QString file = folder + "/t1.KwzlPuzzle";
    QVERIFY(QFileInfo::exists(file));
    Peek peek(f.File());
    // The fixture's folder is stored as ":r:", and idFile keeps the id the service used.
    QCOMPARE(peek.Column("SELECT path || ' ' || attribs FROM IDItem WHERE path LIKE ':r:/cache/%'"),
             QStringList{":r:/cache/t1.KwzlPuzzle /idFile:t1"});
    QCOMPARE(QString(header.galleryItem.path.Text()), QString(":r:/cache/t1.KwzlPuzzle"));
    f.reports.Take();
  }

  void aDownloadWithoutTheWebServiceFails() {
    CatalogueFixture f;
    QVERIFY(f.Open());
    PuzHeader header;
    // The id is a plain name, so the error can only come from the absent web service.
    Error got = InfoDKw::Get()->DownloadPackPuzzle(String(":pk:PZA/t1"), header, String(f.dir.filePath("c")));
    QVERIFY(got.IsCode(IdNum(CatalogueSeams::ErrNoWebService)));
    got.MarkSeen();
    f.reports.Take();
  }
};

ZE4_TEST(TestCloudPacks)
#include "test_CloudPacks.moc"
