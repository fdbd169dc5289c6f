// The puzzle-file writer, the first start's copy of the stock puzzles and
// the batch maker's clear refusal.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/shell/Settings.h"
#include "gallery/Shelf.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "windows/BatchMaker.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/StockPuzzles.h"

namespace {

// Checks that stock puzzles are written, installed and copied to a shelf as files the game can
// load, and that the batch maker answers a task file with an error. Small pictures drawn in memory
// go through the puzzle file writer, and a PuzHeader then reads the results back. Table-driven
// tests come in pairs: a _data slot fills the rows, and the slot of the same name fetches them by
// column name. The application services are shared by the whole process, so cleanup() puts the
// defaults back after each test.
QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // The modulo keeps each channel within 0 to 255; pixel (70, 40) becomes red 70, green 40, blue
  // 128.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
  return image;
}

// The stock pictures, small, in a folder of their own, but for the skipped.
void DrawPictures(const QString& folder, const QString& skipped = QString()) {
  // QImage::save takes the format from the file name's suffix, so each picture is encoded as its
  // stock name says.
  for (const StockPuzzle& stock : StockPuzzles())
    if (QLatin1String(stock.picture) != skipped) Picture(64, 48).save(QDir(folder).filePath(stock.picture));
}

}  // namespace

class TestStockPuzzles : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs this after every test function and data row, even when a check returned early, so
  // services set by one test never reach the next.
  void cleanup() { KwApp::SetServices(KwAppServices()); }

  // What the writer puts in reads back as the game reads a puzzle file.
  void aWrittenPuzzleReadsBack_data() {
    // Column names and types must match the QFETCH lines of the test, and each row streams its
    // values in this column order.
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("shape");
    QTest::newRow("jigsaw") << "Harbour" << 3 << 4 << 10;
    // The test writes to a fixed file name, so the slash has to survive only as text inside the
    // file.
    QTest::newRow("square, a title with a slash") << "Red/Blue" << 4 << 6 << 5;
    QTest::newRow("patches, not Latin-1") << QString::fromUtf8("Łódź at night") << 5 << 7 << 12;
  }
  void aWrittenPuzzleReadsBack() {
    QFETCH(QString, title);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, shape);
    kwtest::FreshKwApp fresh;
    QTemporaryDir dir;
    // The struct below takes a pointer into this array, so the array needs a name and must live as
    // long as the struct.
    const QByteArray utf8 = title.toUtf8();
    // The shape comes before rows and columns here, unlike in the data table: the first row gives
    // shape 10, 3 rows and 4 columns.
    const StockPuzzle stock = {"p.png", utf8.constData(), shape, rows, cols};
    const QString picture = dir.filePath(stock.picture);
    QVERIFY(Picture(120, 90).save(picture));
    const String path(dir.filePath("p.KwzlPuzzle"));
    QVERIFY(WriteStockPuzzleFile(stock, String(picture), path).Check());
    PuzHeader header;
    header.SetFile(path);
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(header.title), title);
    // The sizes are held per level; a stock puzzle has one level, so index 0 is the one to read.
    QCOMPARE(header.rows[0], rows);
    QCOMPARE(header.cols[0], cols);
    QCOMPARE(header.fileShape, shape);
    QCOMPARE(header.levelCount, qint16(1));
    QVERIFY(header.pictureLength > 0);
    // The deletion of puzzles knows a stock puzzle by its id text.
    QCOMPARE(QString(header.GetGuid()), QString("FreePuzzle"));
  }

  void theWriterRefuses_data() {
    QTest::addColumn<bool>("picture");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<int>("code");
    // Each row breaks one thing and leaves the other in order, so the error code can only come
    // from that cause.
    QTest::newRow("no picture") << false << true << int(ErrStockPicture);
    QTest::newRow("no folder") << true << false << int(ErrPuzzleFileNotReplaced);
  }
  void theWriterRefuses() {
    QFETCH(bool, picture);
    QFETCH(bool, folderExists);
    QFETCH(int, code);
    kwtest::FreshKwApp fresh;
    QTemporaryDir dir;
    const StockPuzzle stock = {"t.png", "T", 10, 3, 2};
    const QString picturePath = dir.filePath(stock.picture);
    if (picture) QVERIFY(Picture(20, 20).save(picturePath));
    // The folder "none" is never created, so the writer has a good picture but nowhere to put the
    // file.
    const QString path = folderExists ? dir.filePath("p.KwzlPuzzle") : dir.filePath("none/p.KwzlPuzzle");
    Error error = WriteStockPuzzleFile(stock, String(picturePath), String(path));
    QVERIFY(error.IsCode(IdNum(code)));
    error.MarkSeen();
    // A refused write must leave no puzzle file behind, not even a partial one.
    QVERIFY(!QFileInfo::exists(path));
  }

  // The stock puzzles differ in shape and grow in pieces, the first small.
  void theStockPuzzlesDiffer() {
    const std::vector<StockPuzzle>& list = StockPuzzles();
    // The test of the kept puzzle uses the first, the second and the last entry as three different
    // puzzles, which needs at least three.
    QVERIFY(list.size() >= 3);
    QSet<int> shapes;
    int pieces = 0;
    for (const StockPuzzle& stock : list) {
      shapes << stock.shape;
      // The comparison is strict, so equal counts fail: 12 pieces followed by 24 pass, 12 followed
      // by 12 do not.
      QVERIFY(stock.rows * stock.cols > pieces);
      pieces = stock.rows * stock.cols;
    }
    // The set drops duplicates, so its size equals the list's only when no two puzzles share a
    // shape.
    QCOMPARE(shapes.size(), int(list.size()));
    QVERIFY(list.front().rows * list.front().cols <= 12);
  }

  // Every stock puzzle lands on the shelf, which is marked as one.
  void theFirstStartInstallsThemOnTheShelf() {
    QTemporaryDir pictures, puzzles;
    DrawPictures(pictures.path());
    const String shelf(puzzles.path());
    QVERIFY(InstallStockPuzzles(String(pictures.path()), shelf).Check());
    QVERIFY(QFileInfo::exists(QDir(shelf).filePath("kwshelf.dat")));
    for (const StockPuzzle& stock : StockPuzzles()) {
      PuzHeader header;
      header.SetFile(StockPuzzlePath(shelf, stock));
      QVERIFY2(header.LoadHeader(KwParms()).Check(), stock.title);
      QCOMPARE(QString(header.title), QString(stock.title));
      QCOMPARE(header.fileShape, stock.shape);
    }
  }

  // A puzzle already there is kept as it is; a missing picture is told, and
  // the others are still made.
  void anInstalledPuzzleIsKeptAndAMissingPictureTold() {
    QTemporaryDir pictures, puzzles;
    const StockPuzzle& first = StockPuzzles().front();
    const StockPuzzle& last = StockPuzzles().back();
    DrawPictures(pictures.path(), first.picture);
    const String shelf(puzzles.path());
    QDir().mkpath(shelf);
    QFile kept(StockPuzzlePath(shelf, last));
    QVERIFY(kept.open(QIODevice::WriteOnly));
    // These four bytes are no valid puzzle; if the install rewrote the file, its size would no
    // longer be the 4 checked below.
    kept.write("mine");
    kept.close();
    Error error = InstallStockPuzzles(String(pictures.path()), shelf);
    QVERIFY(error.IsCode(IdNum(int(ErrStockPicture))));
    error.MarkSeen();
    QVERIFY(!QFileInfo::exists(StockPuzzlePath(shelf, first)));
    QCOMPARE(QFileInfo(StockPuzzlePath(shelf, last)).size(), qint64(4));
    // The second puzzle comes after the failed first one, so its file shows that the install went
    // on past the error.
    QVERIFY(QFileInfo(StockPuzzlePath(shelf, StockPuzzles()[1])).size() > 100);
  }

  // Every start copies the stock files the shelf lacks, remembering what it
  // copied: shelf lists what the shelf holds before ("Beta" a copy of the
  // stock file, "Beta=Other" another version titled "Other"), listed the
  // setting, deleted the key marked deleted in the shelf file.
  void theStartCopiesTheStockPuzzles_data() {
    QTest::addColumn<QStringList>("shelf");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("reinstall");
    QTest::addColumn<bool>("replacing");
    QTest::addColumn<bool>("source");
    QTest::addColumn<QStringList>("copied");
    QTest::addColumn<QString>("setting");
    const QStringList all{"Alpha", "Beta", "Gamma"};
    QTest::newRow("the first start") << QStringList() << "" << "" << true << false << true << all
                                     << "Alpha,Beta,Gamma";
    QTest::newRow("the second start") << all << "Alpha,Beta,Gamma" << "" << true << false << true << QStringList()
                                      << "Alpha,Beta,Gamma";
    // Beta is missing from the shelf but still listed as copied, and the listing alone keeps it
    // from coming back, even with reinstall on.
    QTest::newRow("deleted by the player") << QStringList{"Alpha", "Gamma"} << "Alpha,Beta,Gamma" << "" << true
                                           << false << true << QStringList() << "Alpha,Beta,Gamma";
    // A different Beta on the shelf blocks the copy, and since nothing was copied Beta is not
    // added to the setting either.
    QTest::newRow("another version stays") << QStringList{"Alpha", "Beta=Other", "Gamma"} << "" << "" << true
                                           << false << true << QStringList() << "";
    // Beta's stock file carries the replace option and Beta is not listed yet, so it overwrites
    // the other version. Its key goes at the end of the setting: "Alpha,Gamma" becomes
    // "Alpha,Gamma,Beta".
    QTest::newRow("another version replaced") << QStringList{"Alpha", "Beta=Other", "Gamma"} << "Alpha,Gamma" << ""
                                              << true << true << true << QStringList{"Beta"}
                                              << "Alpha,Gamma,Beta";
    QTest::newRow("the replacing version there") << all << "Alpha,Beta,Gamma" << "" << true << true << true
                                                 << QStringList() << "Alpha,Beta,Gamma";
    // Only the key copied in this run is written; Alpha and Gamma, already on the shelf, are not
    // added to the lost setting.
    QTest::newRow("setting lost: a deleted one comes back") << QStringList{"Alpha", "Gamma"} << "" << "" << true
                                                            << false << true << QStringList{"Beta"} << "Beta";
    QTest::newRow("setting lost, marked deleted, reinstall off") << QStringList{"Alpha", "Gamma"} << "" << "Beta"
                                                                 << false << false << true << QStringList() << "";
    // The same shelf as in the row above, but with reinstall on the deletion mark no longer holds
    // Beta back.
    QTest::newRow("setting lost, marked deleted, reinstall on") << QStringList{"Alpha", "Gamma"} << "" << "Beta"
                                                                << true << false << true << QStringList{"Beta"}
                                                                << "Beta";
    // A missing stock folder is no error: the call succeeds, copies nothing and leaves the setting
    // alone.
    QTest::newRow("no stock folder") << QStringList() << "" << "" << true << false << false << QStringList() << "";
  }
  void theStartCopiesTheStockPuzzles() {
    QFETCH(QStringList, shelf);
    QFETCH(QString, listed);
    QFETCH(QString, deleted);
    QFETCH(bool, reinstall);
    QFETCH(bool, replacing);
    QFETCH(bool, source);
    QFETCH(QStringList, copied);
    QFETCH(QString, setting);
    kwtest::FreshKwApp fresh;
    QTemporaryDir dir;
    const QString picture = dir.filePath("p.png");
    QVERIFY(Picture(32, 24).save(picture));
    const QString stock = dir.filePath("Puzzles");
    const QString shelfFolder = dir.filePath("shelf");
    QDir().mkpath(shelfFolder);
    QVERIFY(CreateShelfFolder(nullptr, String(shelfFolder)).Check());
    // Key and title are separate so that a file can carry a stock puzzle's name and yet be another
    // version, told apart by its title.
    auto write = [&](const QString& folder, const QString& key, const QString& title, bool replace) {
      const QByteArray utf8 = title.toUtf8();
      const StockPuzzle puzzle = {"p.png", utf8.constData(), 5, 2, 3};
      const String path(QDir(folder).filePath(key + ".KwzlPuzzle"));
      QVERIFY(WriteStockPuzzleFile(puzzle, String(picture), path, replace ? String("/InstallReplace") : String())
                  .Check());
    };
    // The stock files must be written before the shelf is filled, because plain shelf entries are
    // copied from them. Without a source the shelf list has to be empty.
    if (source) {
      QDir().mkpath(stock);
      for (const QString& key : {"Alpha", "Beta", "Gamma"}) write(stock, key, key, replacing && key == "Beta");
    }
    for (const QString& entry : shelf) {
      // "Beta=Other" splits into the key "Beta" and the title "Other"; an entry without "=" is the
      // key alone.
      const QString key = entry.section('=', 0, 0);
      // A plain entry is a byte copy, so it also carries the replace option when the stock file
      // has it.
      if (entry.contains('='))
        write(shelfFolder, key, entry.section('=', 1), false);
      else
        QVERIFY(QFile::copy(QDir(stock).filePath(key + ".KwzlPuzzle"), QDir(shelfFolder).filePath(key + ".KwzlPuzzle")));
    }
    if (!deleted.isEmpty()) WriteShelfValue(Shelf(String(shelfFolder)), String(kStockDeletedGroup), String(deleted), "1");
    Settings common(String(dir.filePath("common.ini")), true);
    // With nothing listed the key is left out of the settings file altogether, as on a first start
    // or after the setting was lost.
    if (!listed.isEmpty()) SetSettingValue(common, String(kStockCopiedKey), listed);
    StockCopyReport report;
    QVERIFY(CopyStockPuzzles(String(stock), String(shelfFolder), &common, reinstall, &report).Check());
    QCOMPARE(report.copied, copied);
    // The setting is written only when something was copied; a start with nothing to do leaves it
    // untouched.
    QCOMPARE(report.settingWritten, !copied.isEmpty());
    // An empty expected setting stands for "unchanged", so the text is then compared with what was
    // listed before.
    QCOMPARE(QString(ReadSettingText(common, String(kStockCopiedKey))), setting.isEmpty() ? listed : setting);
    for (const QString& key : copied) {
      const QFileInfo file(QDir(shelfFolder).filePath(key + ".KwzlPuzzle"));
      QVERIFY2(file.exists(), qPrintable(key));
      // The copy takes the user's own default permissions, never everybody's write.
      QVERIFY2(!(file.permissions() & QFileDevice::WriteOther), qPrintable(key));
      PuzHeader header;
      header.SetFile(String(file.absoluteFilePath()));
      QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
      // Stock titles equal their keys, so a Beta still titled "Other" would show that the
      // replacement did not happen.
      QCOMPARE(QString(header.title), key);
    }
    // Another version the stock file does not replace keeps its title.
    if (shelf.contains("Beta=Other") && !replacing) {
      PuzHeader header;
      header.SetFile(String(QDir(shelfFolder).filePath("Beta.KwzlPuzzle")));
      QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
      QCOMPARE(QString(header.title), QString("Other"));
    }
    // The stock files themselves are never changed.
    if (source) QCOMPARE(QDir(stock).entryList(QDir::Files).size(), 3);
  }

  // Without the puzzles folder there is no shelf to install to.
  void withoutThePuzzlesFolderNothingIsInstalled() {
    kwtest::FreshKwApp fresh;
    // Default services name no puzzles folder, so both calls below must stop with the no-shelf
    // error.
    KwApp::SetServices(KwAppServices());
    Error error = InstallStockPuzzles();
    QVERIFY(error.IsCode(IdNum(int(ErrStockNoShelf))));
    error.MarkSeen();
    Error load = LoadFirstStockPuzzle();
    QVERIFY(load.IsCode(IdNum(int(ErrStockNoShelf))));
    load.MarkSeen();
  }

  // The stock puzzles go on the root shelf, the puzzles folder the service names.
  void theShelfIsInThePuzzlesFolder() {
    // Static, so the lambda below can use it without a capture and the folder outlives the
    // services that refer to it.
    static QTemporaryDir puzzles;
    KwAppServices services;
    services.dirPuzzles = [] { return String(puzzles.path()); };
    KwApp::SetServices(services);
    QCOMPARE(QString(StockShelfFolder()), puzzles.path());
  }

  // A task file fails clearly and leaves the program running.
  void theBatchMakerFailsClearly() {
    Error error;
    // The task file is never created here; the refusal does not depend on its content, and the
    // error's detail carries the path as given.
    const CommandLineResult result = VaVazo::Run(String("/tmp/job.VaVazo"), &error);
    QVERIFY(!result.Quits());
    QVERIFY(error.IsCode(IdNum(int(VaVazo::ErrNoBatchMaker))));
    QCOMPARE(QString(error.Detail()), QString("/tmp/job.VaVazo"));
    error.MarkSeen();
  }
};

ZE4_TEST(TestStockPuzzles)
#include "test_StockPuzzles.moc"
