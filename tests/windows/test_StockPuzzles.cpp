// The puzzle-file writer, the first start's copy of the stock puzzles and
// the batch maker's clear refusal.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "windows/BatchMaker.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/StockPuzzles.h"

namespace {

QImage Picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x % 256, y % 256, 128));
  return image;
}

// The stock pictures, small, in a folder of their own, but for the skipped.
void DrawPictures(const QString& folder, const QString& skipped = QString()) {
  for (const StockPuzzle& stock : StockPuzzles())
    if (QLatin1String(stock.picture) != skipped) Picture(64, 48).save(QDir(folder).filePath(stock.picture));
}

}  // namespace

class TestStockPuzzles : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { KwApp::SetServices(KwAppServices()); }

  // What the writer puts in reads back as the game reads a puzzle file.
  void aWrittenPuzzleReadsBack_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("shape");
    QTest::newRow("jigsaw") << "Harbour" << 3 << 4 << 10;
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
    const QByteArray utf8 = title.toUtf8();
    const StockPuzzle stock = {"p.png", utf8.constData(), shape, rows, cols};
    const QString picture = dir.filePath(stock.picture);
    QVERIFY(Picture(120, 90).save(picture));
    const String path(dir.filePath("p.KwzlPuzzle"));
    QVERIFY(WriteStockPuzzleFile(stock, String(picture), path).Check());
    PuzHeader header;
    header.SetFile(path);
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(header.title), title);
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
    const QString path = folderExists ? dir.filePath("p.KwzlPuzzle") : dir.filePath("none/p.KwzlPuzzle");
    Error error = WriteStockPuzzleFile(stock, String(picturePath), String(path));
    QVERIFY(error.IsCode(IdNum(code)));
    error.MarkSeen();
    QVERIFY(!QFileInfo::exists(path));
  }

  // The stock puzzles differ in shape and grow in pieces, the first small.
  void theStockPuzzlesDiffer() {
    const std::vector<StockPuzzle>& list = StockPuzzles();
    QVERIFY(list.size() >= 3);
    QSet<int> shapes;
    int pieces = 0;
    for (const StockPuzzle& stock : list) {
      shapes << stock.shape;
      QVERIFY(stock.rows * stock.cols > pieces);
      pieces = stock.rows * stock.cols;
    }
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
    kept.write("mine");
    kept.close();
    Error error = InstallStockPuzzles(String(pictures.path()), shelf);
    QVERIFY(error.IsCode(IdNum(int(ErrStockPicture))));
    error.MarkSeen();
    QVERIFY(!QFileInfo::exists(StockPuzzlePath(shelf, first)));
    QCOMPARE(QFileInfo(StockPuzzlePath(shelf, last)).size(), qint64(4));
    QVERIFY(QFileInfo(StockPuzzlePath(shelf, StockPuzzles()[1])).size() > 100);
  }

  // Without the puzzles folder there is no shelf to install to.
  void withoutThePuzzlesFolderNothingIsInstalled() {
    kwtest::FreshKwApp fresh;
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
    static QTemporaryDir puzzles;
    KwAppServices services;
    services.dirPuzzles = [] { return String(puzzles.path()); };
    KwApp::SetServices(services);
    QCOMPARE(QString(StockShelfFolder()), puzzles.path());
  }

  // A task file fails clearly and leaves the program running.
  void theBatchMakerFailsClearly() {
    Error error;
    const CommandLineResult result = VaVazo::Run(String("/tmp/job.VaVazo"), &error);
    QVERIFY(!result.Quits());
    QVERIFY(error.IsCode(IdNum(int(VaVazo::ErrNoBatchMaker))));
    QCOMPARE(QString(error.Detail()), QString("/tmp/job.VaVazo"));
    error.MarkSeen();
  }
};

ZE4_TEST(TestStockPuzzles)
#include "test_StockPuzzles.moc"
