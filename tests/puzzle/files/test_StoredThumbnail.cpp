/*
 * Checks how a puzzle header stores, finds, reads and deletes its thumbnail, and what it shows
 * when no stored one will do. Thumbnails go behind the bytes of the puzzle file, or into a
 * catalogue when one is plugged in through a static pointer on the header. Most tests write a
 * small puzzle or saved game into a temporary folder, act through one header and often look at the
 * result through a new one, so that the answer comes from the disk. The catalogue pointer and the
 * mark for a failure already shown are shared by all headers, so tests that use them set them
 * first.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "image/paint/ImagePaint.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/ThumbnailCatalogue.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"
#include "tests/puzzle/SavedGameKit.h"

using kwtest::FreshKwApp;

namespace {

// A picture whose every pixel tells where it came from.
std::unique_ptr<Image> Pattern(int width, int height) {
  auto image = std::make_unique<Image>(ImgGeometry(Size(width, height), 3));
  // The first two channels give x * 2 and y * 3, which stay within 255 up to x = 127 and y = 85.
  // The third mixes both coordinates and wraps at 256.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image->SetPixel(x, y, Color(x * 2, y * 3, (x * 7 + y * 11) % 256));
  return image;
}

// The catalogue database as the header sees it, recording every call.
class RecordingCatalogue : public ThumbnailCatalogue {
 public:
  // These two flags are the answers to HasItem and HasThumbnail. Both questions go unrecorded, so
  // calls lists only requests that move or change something.
  bool hasItem = true;
  bool hasThumbnail = false;
  QMap<QString, QByteArray> stored;
  // Kept in order, so a test can compare the whole sequence and notice a call too many.
  QStringList calls;

  bool HasItem(const PuzHeader&) override { return hasItem; }
  Error Store(const PuzHeader&, const String& key, const ByteArray& jpeg) override {
    calls << "store " + key;
    stored[key] = jpeg;
    return Error();
  }
  // An unknown key gives an empty array and still no error.
  Error Read(const PuzHeader&, const String& key, ByteArray& jpeg) override {
    calls << "read " + key;
    jpeg = stored.value(key);
    return Error();
  }
  Error Delete(const PuzHeader&) override {
    calls << "delete";
    return Error();
  }
  Error RequestFromWeb(const PuzHeader&, const String& packItemId) override {
    calls << "request " + packItemId;
    return Error();
  }
  bool HasThumbnail(const PuzHeader&, const String&) override { return hasThumbnail; }
  void HandleItem(PuzHeader&) override { calls << "handle"; }
};

// Plugs the catalogue in for the length of a block. The destructor sets null and does not restore
// an earlier pointer, so scopes must not be nested. The catalogue has to be declared before its
// scope, so that it is destroyed after the pointer has been cleared.
class CatalogueScope {
 public:
  explicit CatalogueScope(ThumbnailCatalogue* catalogue) { PuzHeader::thumbnailCatalogue = catalogue; }
  ~CatalogueScope() { PuzHeader::thumbnailCatalogue = nullptr; }
};

}  // namespace

class TestStoredThumbnail : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  // Held by pointer so that init and cleanup can open and close a scope around each test and each
  // data row; codes reported in one do not count in the next.
  std::unique_ptr<startkit::ReportScope> reports;

  // A puzzle file of 3 x 4 pieces on a 160 x 120 picture.
  QByteArray WritePuzzle(const QString& path, const QString& extra = QString()) {
    // The header text asks for 3 by 4 pieces, which is where the 12 pieces checked later come
    // from. The extra text is simply appended, so it must begin with its own key.
    puzzlefile::Spec spec;
    spec.picture = puzzlefile::GradientPng(160, 120);
    spec.headerText = "/Tit:Meadow/Med0:3#4" + extra;
    return puzzlefile::Write(spec, path);
  }

 private slots:
  // Runs once, before the first test.
  void initTestCase() { PlugImagePainter(); }
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  void cleanup() { reports.reset(); }

  // The thumbnail goes behind the puzzle's own bytes, which stay as they
  // were: the puzzle still reads and plays, and the thumbnail reads back.
  void aThumbnailInAPuzzleFile() {
    FreshKwApp fresh;
    testclock::ClockScope clock;
    startkit::StartSink sink;
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    WritePuzzle(path);
    QByteArray original;
    {
      PuzHeader header(path);
      // The first read writes the puzzle's fresh id into the file.
      QVERIFY(header.LoadHeader(KwParms()).Check());
      // Taken after the header was loaded and before the thumbnail is stored: any earlier and the
      // fresh id would be missing from the comparison.
      original = ze4test::ReadFile(path);
      QVERIFY(header.StoreThumbnail(*Pattern(40, 30)).Check());
    }
    // The header's block has ended, so the file is read after that object is gone.
    const QByteArray stored = ze4test::ReadFile(path);
    QVERIFY(stored.size() > original.size());
    // Everything up to the old length must be unchanged; the thumbnail may only add bytes after
    // it, closed by the end mark checked below.
    QCOMPARE(stored.left(original.size()), original);
    QVERIFY(stored.endsWith("##bag##"));

    // A new header knows nothing of the store above, so title and thumbnail must come from the
    // file.
    PuzHeader header(path);
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(header.title), QString("Meadow"));
    Image thumbnail;
    Error error;
    // Success is shown by returning the address of the image passed in.
    QVERIFY(header.ReadStoredThumbnail(thumbnail, error) == &thumbnail);
    QVERIFY(error.Check());
    QCOMPARE(thumbnail.Size(), Size(40, 30));

    Puzzle puzzle;
    QVERIFY(Puzzle::LoadPuz(&puzzle, path).Check());
    QCOMPARE(puzzle.Picture()->Width(), 160);
    QCOMPARE(puzzle.CountPieces(), 12);

    // Deleting must restore the file byte for byte, not merely hide the thumbnail.
    QVERIFY(header.DeleteStoredThumbnail().Check());
    QCOMPARE(ze4test::ReadFile(path), original);
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

  // A stored thumbnail smaller than asked for in both directions is made
  // afresh from the puzzle's picture.
  void whichStoredThumbnailIsKept_data() {
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<int>("width");
    // The resulting width tells the source: 100 is the stored thumbnail, 160 the puzzle's picture.
    // Here 100 < 200 and 75 < 150, so the picture is used.
    QTest::newRow("smaller both ways") << QSize(100, 75) << QSize(200, 150) << 160;
    // The width is not smaller than asked, and that is enough to keep the stored one although 75 <
    // 150.
    QTest::newRow("as wide") << QSize(100, 75) << QSize(100, 150) << 100;
    QTest::newRow("larger") << QSize(100, 75) << QSize(50, 40) << 100;
    // The asked size counts as 200 x 150, which gives the same result as the first row.
    QTest::newRow("sizes count without sign") << QSize(100, 75) << QSize(-200, -150) << 160;
    QTest::newRow("none stored") << QSize() << QSize(50, 40) << 160;
  }
  void whichStoredThumbnailIsKept() {
    QFETCH(QSize, stored);
    QFETCH(QSize, asked);
    QFETCH(int, width);
    FreshKwApp fresh;
    const QString path = dir.filePath("Kept.KwzlPuzzle");
    WritePuzzle(path);
    // A default QSize is -1 x -1 and so not valid; it stands for a row that stores nothing.
    if (stored.isValid()) {
      PuzHeader header(path);
      QVERIFY(header.StoreThumbnail(*Pattern(stored.width(), stored.height())).Check());
    }
    PuzHeader header(path);
    QVERIFY(header.LoadThumbnail(Size(asked), false).Check());
    QVERIFY(header.Picture());
    QCOMPARE(header.Picture()->Width(), width);
    QVERIFY(!header.IsThumbnailObscured());
  }

  // A saved game without a stored thumbnail large enough, its header read
  // alone as the gallery reads it, shows its puzzle's picture.
  void aSavedGameShowsItsPuzzlesPicture_data() {
    QTest::addColumn<QSize>("stored");
    QTest::newRow("none stored") << QSize();
    QTest::newRow("too small") << QSize(40, 30);
  }
  void aSavedGameShowsItsPuzzlesPicture() {
    QFETCH(QSize, stored);
    FreshKwApp fresh;
    const QString puzzlePath = dir.filePath("Harbour.KwzlPuzzle");
    WritePuzzle(puzzlePath);
    // This header is never loaded; it only supplies the saved game's text. Its puzzleFile leads
    // from the save to the puzzle whose picture is expected.
    PuzHeader written;
    written.title = "Harbour";
    written.rows[0] = 3;
    written.cols[0] = 4;
    written.levelCount = 1;
    written.puzzleFile = puzzlePath;
    savedgame::Fields game;
    // The escape is kept in a literal of its own, because the digits of "207" would otherwise be
    // read as part of the hex number.
    game.version = QByteArray("\x02") + "207/500";
    game.text = written.ToText(true, false);
    // The save also carries a picture of 8 x 6. The 160 x 120 expected below shows that this one
    // is not used.
    game.hasThumb = true;
    game.thumb = puzzlefile::GradientPng(8, 6);
    game.count = 0;
    game.recordSize = 4;
    const QString path = dir.filePath("Harbour.Kwzl5Save");
    savedgame::WritePlain(path, savedgame::Join(game));
    if (stored.isValid()) {
      PuzHeader header(path);
      QVERIFY(header.StoreThumbnail(*Pattern(stored.width(), stored.height())).Check());
    }

    PuzHeader header(path);
    KwParms parms;
    parms.SetHeaderOnly();
    QVERIFY(header.LoadHeader(parms).Check());
    // With the files closed after a header-only read, loading the thumbnail has to open what it
    // needs by itself.
    header.CloseFiles();
    // The stored 40 x 30 is smaller both ways and is passed over. The picture keeps its 160 x 120
    // and is not enlarged to the size asked for.
    QVERIFY(header.LoadThumbnail(Size(225, 200), false).Check());
    QVERIFY(header.Picture());
    QCOMPARE(header.Picture()->Size(), Size(160, 120));
    QVERIFY(!header.IsUnreadable());
  }

  // The central detail of at most 30 x 30 pixels, blown up over the picture.
  void aMysteryThumbnailIsObscured() {
    PuzHeader header;
    header.SetPicture(Pattern(90, 60));
    header.ObscureThumbnail();
    QVERIFY(header.IsThumbnailObscured());
    // SetPicture received the first pattern, so an equal one is made to compare with. The detail
    // starts at (90 - 30) / 2 = 30 and (60 - 20) / 2 = 20. The loops visit the middle of each
    // block: x = 4, y = 1 must show the original pixel 31, 20.
    const std::unique_ptr<Image> original = Pattern(90, 60);
    // 90 x 60 fits 30 x 20: each detail pixel becomes a block of 3 x 3.
    for (int y = 1; y < 60; y += 3)
      for (int x = 1; x < 90; x += 3)
        QCOMPARE(header.Picture()->GetPixel(x, y), original->GetPixel(30 + x / 3, 20 + y / 3));
  }

  // A picture of 24 x 12 lies wholly within 30 x 30, so the detail is the entire picture and every
  // pixel keeps its place.
  void aSmallMysteryPictureStays() {
    PuzHeader header;
    header.SetPicture(Pattern(24, 12));
    header.ObscureThumbnail();
    const std::unique_ptr<Image> original = Pattern(24, 12);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) QCOMPARE(header.Picture()->GetPixel(x, y), original->GetPixel(x, y));
  }

  void aMysteryPuzzleLoadsItsThumbnailObscured() {
    FreshKwApp fresh;
    const QString path = dir.filePath("Mystery.KwzlPuzzle");
    // The switch in the header text is what makes loading obscure the thumbnail; the ordinary
    // puzzles above are loaded without it.
    WritePuzzle(path, "/Nopreview");
    PuzHeader header(path);
    QVERIFY(header.LoadThumbnail(Size(50, 40), false).Check());
    QVERIFY(header.IsThumbnailObscured());
  }

  // With the catalogue database the thumbnail lives there under the
  // header's identity text, and the file is never touched.
  void theCatalogueKeepsThumbnails() {
    FreshKwApp fresh;
    RecordingCatalogue catalogue;
    CatalogueScope scope(&catalogue);
    const QString path = dir.filePath("Catalogued.KwzlPuzzle");
    const QByteArray original = WritePuzzle(path);
    PuzHeader header(path);
    // The key is taken before anything is stored, and the same text must turn up in both the store
    // and the read call.
    const QString key = header.GetIdText(true);
    QVERIFY(header.StoreThumbnail(*Pattern(40, 30)).Check());
    QCOMPARE(catalogue.calls, QStringList{"store " + key});
    // FF D8 are the first two bytes of every JPEG, so the catalogue receives an encoded picture
    // and not raw pixels.
    QVERIFY(catalogue.stored.value(key).startsWith("\xFF\xD8"));

    Image thumbnail;
    Error error;
    QVERIFY(header.ReadStoredThumbnail(thumbnail, error));
    QVERIFY(error.Check());
    QCOMPARE(thumbnail.Size(), Size(40, 30));

    // Without an item the read fails before the catalogue's Read is called, which is why the list
    // below holds only one read. The delete is passed on all the same.
    catalogue.hasItem = false;
    QVERIFY(!header.ReadStoredThumbnail(thumbnail, error));
    QVERIFY(header.DeleteStoredThumbnail().Check());
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE(catalogue.calls, (QStringList{"store " + key, "read " + key, "delete"}));
    QCOMPARE(ze4test::ReadFile(path), original);
  }

  // A pack puzzle's thumbnail is asked of the web service once a run; the
  // database handles the item when none came.
  void aPackThumbnailIsRequestedOnce() {
    RecordingCatalogue catalogue;
    catalogue.hasItem = false;
    CatalogueScope scope(&catalogue);
    // The pack item id is the part between ":pk:" and the slash.
    PuzHeader header(":pk:pack-1234/Garden.KwzlPuzzle");
    QCOMPARE(QString(header.GetPackItemId()), QString("pack-1234"));
    // Both calls succeed although no picture arrives. The second adds neither a request nor a
    // handle call to the list.
    QVERIFY(header.LoadThumbnail(Size(50, 40), false).Check());
    QVERIFY(header.LoadThumbnail(Size(50, 40), false).Check());
    QCOMPARE(catalogue.calls, (QStringList{"request pack-1234", "handle"}));
  }

  void thePackItemIdOutsideAPack() {
    PuzHeader header(dir.filePath("Loose.KwzlPuzzle"));
    // Outside a pack there is no id in the path, so the hex form of the puzzle id takes its place.
    header.puzzleId = QByteArray("ABCDEFGHIJKL");
    QCOMPARE(QString(header.GetPackItemId()), QString(header.GetIdHex()));
  }

  // A file that cannot be opened for the thumbnail is told once a run.
  void aFailedStoreIsShownOnce() {
    // This mark is static and outlives a single header; resetting it lets the first failure here
    // be reported whatever ran before.
    PuzHeader::storeFailureShown = false;
    PuzHeader header(dir.filePath("Missing.KwzlPuzzle"));
    const Error first = header.StoreThumbnail(*Pattern(8, 8));
    const Error second = header.StoreThumbnail(*Pattern(8, 8));
    QVERIFY(!first.IsOk());
    QVERIFY(!second.IsOk());
    // Both calls return an error, but only the first one reports a code.
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>{357});
    // A failed store must not leave a new file behind.
    QVERIFY(!QFile::exists(dir.filePath("Missing.KwzlPuzzle")));
  }

  void sizesFit_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<QSize>("fitted");
    QTest::addColumn<float>("factor");
    // The smaller ratio decides: 30 / 100 = 0.3 against 30 / 75 = 0.4. The height becomes 75 * 0.3
    // = 22.5 and is rounded up to 23.
    QTest::newRow("shrunk, rounded") << QSize(100, 75) << QSize(30, 30) << false << QSize(30, 23) << 0.3f;
    QTest::newRow("fits already") << QSize(20, 10) << QSize(30, 30) << false << QSize(20, 10) << 1.0f;
    // Of 30 / 20 = 1.5 and 30 / 10 = 3 the smaller is used, so 10 grows to 15. Without the enlarge
    // flag, the row before, the size stays and the factor is 1.
    QTest::newRow("enlarged") << QSize(20, 10) << QSize(30, 30) << true << QSize(30, 15) << 1.5f;
    // An empty size has no ratio to work with; it stays empty and reports factor 1.
    QTest::newRow("nothing to scale") << QSize(0, 0) << QSize(30, 30) << true << QSize(0, 0) << 1.0f;
  }
  void sizesFit() {
    QFETCH(QSize, size);
    QFETCH(QSize, box);
    QFETCH(bool, enlarge);
    QFETCH(QSize, fitted);
    QFETCH(float, factor);
    Size s(size);
    // No row expects -1, so a factor that FitInto failed to set would be noticed, also where
    // nothing is scaled.
    float f = -1;
    s.FitInto(Size(box), &f, enlarge);
    QCOMPARE(QSize(s), fitted);
    QCOMPARE(f, factor);
  }
};

ZE4_TEST(TestStoredThumbnail)
#include "test_StoredThumbnail.moc"
