#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "image/Image.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/model/Puzzle.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

using startkit::StartSink;

namespace {

// Counts the progress steps it is given, and for each whether the game
// start had made its trays yet.
class StepCount : public ProgressReceiver {
 public:
  explicit StepCount(const StartSink& sink) : sink(sink) {}
  void Refresh() override {
    ++steps;
    afterStart << sink.Has("CreateTrays");
  }
  int steps = 0;
  QVector<bool> afterStart;

 private:
  const StartSink& sink;
};

// A puzzle file of 3 x 4 pieces on a 160 x 120 picture.
puzzlefile::Spec SmallPuzzle() {
  puzzlefile::Spec spec;
  spec.picture = puzzlefile::GradientPng(160, 120);
  spec.headerText = "/Tit:Meadow/Med0:3#4";
  return spec;
}

// Writes the plain puzzle file and points the puzzle's picture reader at
// its picture, as the header's reading leaves it.
void WriteAndPointAt(Puzzle& puzzle, const puzzlefile::Spec& spec, const QString& path) {
  puzzlefile::Layout layout;
  puzzlefile::Write(spec, path, &layout);
  puzzle.puzzleFile = path;
  puzzle.puzzleReader.SetFileName(path);
  puzzle.puzzleReader.SetKey(QByteArray(), 0);
  puzzle.pictureOffset = qint32(layout.pictureOffset);
  puzzle.pictureLength = spec.picture.size();
}

// The bytes of a 640 x 480 gradient picture in the format.
QByteArray GradientBytes(const char* format) {
  const QByteArray png = puzzlefile::GradientPng(640, 480);
  if (qstrcmp(format, "PNG") == 0) return png;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImage::fromData(png).save(&buffer, format, 90);
  return bytes;
}

}  // namespace

class TestLoadPuz : public QObject {
  Q_OBJECT

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  void cleanup() { reports.reset(); }

  // A puzzle file becomes a game in play: the header, the picture, the
  // pieces, the notices loading then ready; the gallery record of a puzzle
  // file is emptied.
  void aPuzzleFileLoads_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("key A") << 0x9;
    QTest::newRow("key B") << 0x14;
    QTest::newRow("plain") << 0x0;
  }
  void aPuzzleFileLoads() {
    QFETCH(int, kind);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    startkit::Listener listener;
    puzzlefile::Spec spec = SmallPuzzle();
    spec.kind = quint8(kind);
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;
    puzzle.galleryItem.SetAttribs("/idFile:old");

    QVERIFY(Puzzle::LoadPuz(&puzzle, path).Check());

    QVERIFY(puzzle.IsPlaying());
    QCOMPARE(puzzle.CountPieces(), 12);
    QCOMPARE(puzzle.Picture()->Width(), 160);
    QCOMPARE(puzzle.workingPicture->Height(), 120);
    QCOMPARE(QString(puzzle.title), QString("Meadow"));
    QVERIFY(puzzle.galleryItem.Attribs().isEmpty());
    QVERIFY(!(puzzle.state & PuzHeader::StLoading));
    QVERIFY(!puzzle.puzzleReader.IsOpen());
    QVERIFY(sink.Has("ReplaceMiniImage"));
    QVERIFY(sink.calls.indexOf("RelayoutTrays") > sink.calls.indexOf("CreateTrays"));
    // The closing of the old game and the early announcement are delivered
    // while the start lets the posted events through.
    QCOMPARE(listener.heard, QStringList({"Notice 12446", "Reset", "New 1"}));
    QCOMPARE(startkit::PostedGameEvents(), QStringList({"Notice 12448", "New 0"}));
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

  // A custom level plays the count the choice carries, not what the last
  // custom game left behind.
  void aCustomLevelPlaysItsCount_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pieces");
    QTest::newRow("20") << 20 << 20;
    QTest::newRow("48") << 48 << 48;
  }
  void aCustomLevelPlaysItsCount() {
    QFETCH(int, count);
    QFETCH(int, pieces);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(SmallPuzzle(), path);
    Puzzle puzzle;
    puzzle.customPieces = 6;
    PuzLevel level;
    level.levelIndex = 5;
    level.reserved = count;

    QVERIFY(Puzzle::LoadPuz(&puzzle, path, &level).Check());

    QCOMPARE(puzzle.GetLevelIndex(), 5);
    QCOMPARE(puzzle.customPieces, count);
    QCOMPARE(puzzle.CountPieces(), pieces);
  }

  void theBoardFadesBeforeANewGame_data() {
    QTest::addColumn<bool>("restoring");
    QTest::addColumn<bool>("animations");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("fades");
    QTest::newRow("a new game") << false << true << false << true;
    QTest::newRow("the reload at start") << true << true << false << false;
    QTest::newRow("animations off") << false << false << false << false;
    QTest::newRow("keeping the pieces") << false << true << true << false;
  }
  // After the load the board is brought up to date: score line, focus,
  // mirror boards and the board's refresh command.
  void theBoardFadesBeforeANewGame() {
    QFETCH(bool, restoring);
    QFETCH(bool, animations);
    QFETCH(bool, keep);
    QFETCH(bool, fades);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(SmallPuzzle(), path);
    Puzzle puzzle;
    if (restoring) puzzle.state |= PuzHeader::StRestoring;
    KwApp* app = KwApp::Get();
    QVERIFY(app);
    app->User().noAnimations.SetValue(Value(animations ? 0 : 1));
    PuzLevel level;
    if (keep) level.flags = PuzLevel::LoadOnly;
    QVERIFY(Puzzle::LoadPuz(&puzzle, path, keep ? &level : nullptr).Check());
    app->User().noAnimations.SetValue(Value(0));
    bool faded = false;
    for (const QString& call : sink.calls) faded = faded || call.startsWith("FadeBoard");
    QCOMPARE(faded, fades);
    if (!keep) {
      QVERIFY(sink.calls.contains("RefreshScoreLine"));
      QVERIFY(sink.calls.contains("PostBoardCommand 26 0"));
      QCOMPARE(sink.calls.last(), QString("FocusBoard"));
    }
    DiscardQueue();
  }

  // A header that cannot be read stops the load before any notice.
  void aBadHeaderSendsNoNotice() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    startkit::Listener listener;
    puzzlefile::Spec spec = SmallPuzzle();
    spec.cutAt = 12;
    const QString path = dir.filePath("Cut.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;

    Error error = Puzzle::LoadPuz(&puzzle, path);
    QVERIFY(!error.IsOk());
    error.MarkSeen();

    QVERIFY(!listener.heard.contains("Notice 12446"));
    QVERIFY(!startkit::PostedGameEvents().contains("Notice 12447"));
    QVERIFY(!puzzle.IsPlaying());
    QVERIFY(!(puzzle.state & PuzHeader::StLoading));
  }

  // A picture that does not decode: loading was announced, then the failure.
  void aBadPictureSendsTheFailure() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    startkit::Listener listener;
    puzzlefile::Spec spec = SmallPuzzle();
    spec.picture = QByteArray(300, '\x11');
    const QString path = dir.filePath("Noise.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;

    Error error = Puzzle::LoadPuz(&puzzle, path);
    QVERIFY(!error.IsOk());
    error.MarkSeen();

    QCOMPARE(listener.heard.filter("Notice"), QStringList({"Notice 12446", "Notice 12447"}));
    QCOMPARE(puzzle.CountPieces(), 0);
    QVERIFY(!puzzle.IsPlaying());
  }

  // The load-only level reads the header and the state, nothing more.
  void loadOnlyReadsTheHeader() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(SmallPuzzle(), path);
    Puzzle puzzle;
    PuzLevel level;
    level.flags = PuzLevel::LoadOnly;

    QVERIFY(Puzzle::LoadPuz(&puzzle, path, &level).Check());

    QCOMPARE(QString(puzzle.title), QString("Meadow"));
    QVERIFY(!puzzle.Picture() || !puzzle.Picture()->IsValid());
    QCOMPARE(puzzle.CountPieces(), 0);
    QVERIFY(!sink.Has("ReplaceMiniImage"));
    QVERIFY(!sink.Has("CreateTrays"));
    QVERIFY(!puzzle.puzzleReader.IsOpen());
  }

  // The picture is read from its place in the puzzle file; the working
  // picture takes the board's size for it times the factor, rounded.
  void thePictureComesFromItsPlace_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<QSize>("working");
    QTest::newRow("the picture's size") << 1.0f << false << QSize(160, 120);
    QTest::newRow("twice") << 2.0f << false << QSize(320, 240);
    QTest::newRow("rounded") << 1.0f << true << QSize(401, 301);
  }
  void thePictureComesFromItsPlace() {
    QFETCH(float, factor);
    QFETCH(bool, fixed);
    QFETCH(QSize, working);
    QTemporaryDir dir;
    StartSink sink;
    sink.fixedSize = fixed;
    sink.boardSize = SizeF(400.5f, 300.5f);
    puzzlefile::Spec spec = SmallPuzzle();
    spec.kind = 0;
    Puzzle puzzle;
    WriteAndPointAt(puzzle, spec, dir.filePath("Plain.KwzlPuzzle"));

    QVERIFY(puzzle.LoadPicture(false, 1.0f, factor).Check());

    QCOMPARE(puzzle.Picture()->Width(), 160);
    QCOMPARE(QSize(puzzle.workingPicture->Width(), puzzle.workingPicture->Height()), working);
    QVERIFY(!puzzle.puzzleReader.IsOpen());
  }

  // A JPEG for a board smaller than half its size is decoded at half size
  // (its native size kept), which still gives the working picture its full
  // size on the board; a resize beyond what the reduced picture holds reads
  // it again at full size. Other formats are always decoded whole.
  void aPictureIsDecodedAtTheResolutionTheBoardNeeds_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSizeF>("board");
    QTest::addColumn<int>("decoded");
    QTest::addColumn<int>("resized");
    QTest::newRow("jpeg, half-size board") << QByteArray("JPG") << QSizeF(300, 225) << 320 << 640;
    QTest::newRow("jpeg, a quarter") << QByteArray("JPG") << QSizeF(150, 112.5) << 160 << 320;
    QTest::newRow("jpeg, larger board") << QByteArray("JPG") << QSizeF(400, 300) << 640 << 640;
    QTest::newRow("png") << QByteArray("PNG") << QSizeF(300, 225) << 640 << 640;
  }
  void aPictureIsDecodedAtTheResolutionTheBoardNeeds() {
    QFETCH(QByteArray, format);
    QFETCH(QSizeF, board);
    QFETCH(int, decoded);
    QFETCH(int, resized);
    QTemporaryDir dir;
    StartSink sink;
    sink.fixedSize = true;
    sink.boardSize = SizeF(float(board.width()), float(board.height()));
    puzzlefile::Spec spec = SmallPuzzle();
    spec.kind = 0;
    spec.picture = GradientBytes(format.constData());
    Puzzle puzzle;
    WriteAndPointAt(puzzle, spec, dir.filePath("Plain.KwzlPuzzle"));

    QVERIFY(puzzle.LoadPicture(false, 1.0f, 1.0f).Check());
    QCOMPARE(puzzle.Picture()->Width(), decoded);
    QCOMPARE(puzzle.Picture()->Height(), decoded * 3 / 4);
    QCOMPARE(puzzle.Picture()->NativeSize().x, 640);
    const QSize working(qRound(board.width()), qRound(board.height()));
    QCOMPARE(QSize(puzzle.workingPicture->Width(), puzzle.workingPicture->Height()), working);
    QVERIFY(!puzzle.puzzleReader.IsOpen());

    QVERIFY(Puzzle::Resize(&puzzle, KwImgParms(2.0f)).Check());
    QCOMPARE(puzzle.Picture()->Width(), resized);
    QCOMPARE(QSize(puzzle.workingPicture->Width(), puzzle.workingPicture->Height()), working * 2);
    QVERIFY(!puzzle.puzzleReader.IsOpen());
  }

  // A game of a Bezier family from a JPEG is cut while its picture decodes
  // on a thread of its own: the working picture is the one the plain load
  // makes, every piece is the one a cut after the decode gives with the
  // game's seed, and the puzzle file is closed afterwards.
  void aJpegGameIsCutBesideItsDecode() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    sink.fixedSize = true;
    sink.boardSize = SizeF(300, 225);
    puzzlefile::Spec spec = SmallPuzzle();
    spec.kind = 0;
    spec.picture = GradientBytes("JPG");
    const QString path = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;
    PuzLevel level;
    level.shape = 10;
    StepCount steps(sink);
    puzzle.buildProgress = &steps;

    QVERIFY(Puzzle::LoadPuz(&puzzle, path, &level).Check());
    puzzle.buildProgress = nullptr;
    QVERIFY(puzzle.IsPlaying());
    // One step when the map is made, then one per piece of each of the five
    // passes. Those of the passes that need no pixels (1, 3, 4) came before
    // the game start, and the cut took them instead of repeating them.
    QCOMPARE(steps.steps, 1 + 3 * 6 + 2 * 6);
    QVERIFY(!steps.afterStart.at(1 + 3 * 6 - 1));
    QVERIFY(steps.afterStart.at(1 + 3 * 6));
    QCOMPARE(puzzle.CountPieces(), 12);
    QVERIFY(!puzzle.prebuiltCut);
    QVERIFY(!puzzle.puzzleReader.IsOpen());
    QCOMPARE(puzzle.Picture()->Width(), 320);

    Puzzle plain;
    WriteAndPointAt(plain, spec, dir.filePath("Plain.KwzlPuzzle"));
    QVERIFY(plain.LoadPicture(false, 1.0f, 1.0f).Check());
    QVERIFY(ze4test::PixelBytes(*plain.workingPicture) == ze4test::PixelBytes(*puzzle.workingPicture));
    plain.level = puzzle.level;
    plain.rows = puzzle.rows;
    plain.cols = puzzle.cols;
    plain.generatorVersion = puzzle.generatorVersion;
    plain.random.Seed(quint32(puzzle.seed));
    QVERIFY(plain.CreatePieces().Check());
    QCOMPARE(plain.CountPieces(), puzzle.CountPieces());
    QCOMPARE(puzzle.order.Count(), plain.order.Count());
    for (int i = 0; i < plain.CountPieces(); ++i) {
      const auto* got = static_cast<const PieceBz*>(puzzle.GetPiece(i));
      const auto* want = static_cast<const PieceBz*>(plain.GetPiece(i));
      QCOMPARE(got->CountNodes(), want->CountNodes());
      for (int k = 0; k < got->CountNodes(); ++k) QVERIFY(got->Node(k) == want->Node(k));
      QVERIFY(got->cutImage && want->cutImage);
      QVERIFY2(ze4test::PixelBytes(*got->cutImage) == ze4test::PixelBytes(*want->cutImage), qPrintable(QString::number(i)));
    }
  }

 private:
  std::unique_ptr<startkit::ReportScope> reports;
};

ZE4_TEST(TestLoadPuz)
#include "test_LoadPuz.moc"
