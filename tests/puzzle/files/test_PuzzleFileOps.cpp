/*
 * Swaps the function pointers in PuzzleSeams for recorders and checks how PuzHeader marks mystery
 * puzzles, asks about saved games and writes label lines. init installs the recorders and clears
 * what they gathered, the calls under test run into them, and the tests compare the file-level
 * list and counter. The label tests work on paths in a temporary folder instead, one of them with
 * a counting error reporter.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/ErrorReporter.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"

using kwtest::FreshKwApp;

namespace {

QStringList rewritten;
int itemSaves = 0;
// Keeps the file name and the flag as one string, such as "Lake.KwzlPuzzle:1", so a test can
// compare files and marks in one go; it reports success and touches no file.
Error RecordRewrite(const String& path, bool mystery) {
  rewritten << QString("%1:%2").arg(QFileInfo(path).fileName()).arg(mystery);
  return Error();
}
Error RecordItemSave(PuzHeader&) {
  ++itemSaves;
  return Error();
}
bool Answers(const String& path) { return path.endsWith("Kept.KwzlPuzzle"); }

int reported = 0;
void CountReport(ErrorData& record, const String&) {
  ++reported;
  record.SetFlag(ErrorData::Reported);
}

}  // namespace

class TestPuzzleFileOps : public QObject {
  Q_OBJECT
  QTemporaryDir dir;

 private slots:
  void init() {
    // The recorders write to file-level variables, which outlast a test method and each data row.
    rewritten.clear();
    itemSaves = 0;
    PuzzleSeams::rewritePuzzleFile = RecordRewrite;
    PuzzleSeams::saveGalleryItem = RecordItemSave;
  }
  void cleanup() {
    PuzzleSeams::rewritePuzzleFile = nullptr;
    PuzzleSeams::saveGalleryItem = nullptr;
    PuzzleSeams::catalogueHasSavedGames = nullptr;
  }

  void setAttribIntReplacesOrAppends() {
    IDPuzzle item;
    item.SetAttrib("idFile", "a/b");
    item.SetAttribInt("myst", 1).SetAttribInt("myst", 0);
    QCOMPARE(item.GetAttrib("myst"), String("0"));
    QCOMPARE(item.GetAttrib("idFile"), String("a/b"));
    QCOMPARE(item.Attribs().count("/myst:"), 1);
  }

  void hasSavedGamesAsksTheCatalogue() {
    // With no function installed the answer is no, even for the path that Answers accepts.
    QVERIFY(!PuzHeader::HasSavedGames("/p/Kept.KwzlPuzzle"));
    PuzzleSeams::catalogueHasSavedGames = Answers;
    QVERIFY(PuzHeader::HasSavedGames("/p/Kept.KwzlPuzzle"));
    QVERIFY(!PuzHeader::HasSavedGames("/p/Other.KwzlPuzzle"));
  }

  void setMystery_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("rewrites");
    QTest::newRow("a puzzle file") << "/p/Lake.KwzlPuzzle" << QStringList{"Lake.KwzlPuzzle:1"};
    // A puzzle inside a pack expects no rewrite, while setMystery still expects its gallery item
    // to be saved once.
    QTest::newRow("inside a pack") << ":pk:abc/Lake.KwzlPuzzle" << QStringList();
  }
  void setMystery() {
    QFETCH(QString, path);
    QFETCH(QStringList, rewrites);
    FreshKwApp fresh;
    PuzHeader header(path);
    // The picture and the flag are set first so that the checks below can see SetMystery clear
    // them.
    header.SetPicture(std::make_unique<Image>());
    header.thumbnailObscured = true;
    QVERIFY(PuzHeader::SetMystery(header, true).Check());
    QVERIFY(header.IsMystery());
    QCOMPARE(header.galleryItem.GetAttrib("myst"), String("1"));
    QCOMPARE(itemSaves, 1);
    QCOMPARE(rewritten, rewrites);
    QVERIFY(!header.Picture());
    QVERIFY(!header.thumbnailObscured);
  }

  void setMysteryAllSkipsSavedGamesAndMarked() {
    FreshKwApp fresh;
    ArrayP<PuzHeader> headers;
    headers.Add(new PuzHeader("/p/One.KwzlPuzzle"));
    headers.Add(new PuzHeader("/p/Two.Kwzl5Save"));
    headers.Add(new PuzHeader("/p/Three.KwzlPuzzle"));
    // One is marked already and Two is a saved game, so only Three is left to rewrite.
    PuzHeader::SetMysteryBit(*headers.At(0), true);
    QVERIFY(PuzHeader::SetMysteryAll(headers, true).Check());
    QCOMPARE(rewritten, QStringList{"Three.KwzlPuzzle:1"});
  }

  void setMysteryWithoutItsSubsystemsFails() {
    FreshKwApp fresh;
    // init has installed the recorder, so it must be taken out again to get the failure.
    PuzzleSeams::rewritePuzzleFile = nullptr;
    PuzHeader header("/p/Lake.KwzlPuzzle");
    Error e = PuzHeader::SetMystery(header, true);
    QVERIFY(!e.IsOk());
    e.MarkSeen();
  }

  void labelsAreWrittenIntoThePuzzleFile() {
    FreshKwApp fresh;
    const QString path = dir.filePath("Labels.KwzlPuzzle");
    ze4test::WriteFile(path, "PUZZLE CONTENT");
    PuzHeader header(path);
    ArrayP<String> lines;
    lines.Add(new String("Sky"));
    lines.Add(new String("Bäume"));
    QVERIFY(PuzHeader::WriteLabelLines(header, lines).Check());
    BagFile bag(path, false);
    ByteArray blob;
    QVERIFY(bag.ReadBlob(BagFile::BlobLabels, blob).Check());
    QCOMPARE(QByteArray(blob), QString("Sky\nBäume").toUtf8());
    // The 14 bytes of "PUZZLE CONTENT" still end where they did; the labels do not count as data.
    QCOMPARE(bag.DataEnd(), qint64(14));
    bag.Close().MarkSeen();
  }

  void labelFailureIsShownOncePerRun() {
    FreshKwApp fresh;
    reported = 0;
    // The flag is static and stays set after a failure, so an earlier one would make the count 0.
    PuzHeader::labelFailureShown = false;
    const ReportErrorFn old = SetErrorReporter(CountReport);
    // The folder "missing" is never made, so the file cannot be opened.
    PuzHeader header(dir.filePath("missing/None.KwzlPuzzle"));
    ArrayP<String> lines;
    for (int i = 0; i < 2; ++i) {
      Error e = PuzHeader::WriteLabelLines(header, lines);
      QVERIFY(!e.IsOk());
    }
    // Put back before the comparison, which leaves the method when it fails.
    SetErrorReporter(old);
    QCOMPARE(reported, 1);
  }
};

ZE4_TEST(TestPuzzleFileOps)
#include "test_PuzzleFileOps.moc"
