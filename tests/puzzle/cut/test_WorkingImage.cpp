/*
 * Checks how a puzzle turns its picture into the working image, and how it captures the board as
 * an image. The working image is reduced, scaled, adjusted and, if the level asks for it, made
 * grey; each step is made visible by small pictures with known colours. Failures must give an
 * error and leave no working image behind. Scaling in bands is held against one plain draw, byte
 * for byte. The capture tests need a main board window, which the sink provides while it is in
 * scope.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>

#include "app/KwImgParms.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"

namespace {

// A black picture of the width, 8 rows high, whose columns from redFrom on
// are pure red.
std::unique_ptr<Image> RedRight(int width, int redFrom) {
  auto picture = ze4test::MakeFilled(width, 8, 3, Color(0, 0, 0, 255));
  for (int y = 0; y < 8; ++y)
    for (int x = redFrom; x < width; ++x) picture->SetPixel(x, y, Color(255, 0, 0, 255));
  return picture;
}

// The colours of every pixel, to tell which adjustment a picture got.
QList<QRgb> Pixels(const Image& image) {
  QList<QRgb> pixels;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) pixels << image.GetPixel(x, y).rgba();
  return pixels;
}

}  // namespace

class TestWorkingImage : public QObject {
  Q_OBJECT

 private slots:
  // The power-of-two reduction takes the largest whole multiple of e
  // columns, so columns past it never reach the working image.
  void reductionDropsTheColumnsPastTheMultiple_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("redAtRight");
    // 4003 / 900 allows a reduction by 4, and 4 x 1000 = 4000 columns are used. The red columns
    // 4000 to 4002 fall outside.
    QTest::newRow("4,003 for 900: e = 4, the last 3 columns dropped") << 4003 << 900 << false;
    // 1703 is less than twice 900, so all columns take part and the red ones show at the right
    // edge.
    QTest::newRow("1,703 for 900: no reduction") << 1703 << 900 << true;
    QTest::newRow("narrower than the target: scaled up") << 603 << 900 << true;
  }
  void reductionDropsTheColumnsPastTheMultiple() {
    QFETCH(int, width);
    QFETCH(int, target);
    QFETCH(bool, redAtRight);
    Puzzle puzzle;
    // Just the last three columns are red, so the right edge of the result tells whether they were
    // used.
    puzzle.SetPicture(RedRight(width, width - 3));
    QVERIFY(puzzle.MakeWorkingImage(Size(target, 4)).IsOk());
    QVERIFY(puzzle.workingPicture);
    QCOMPARE(puzzle.workingPicture->Width(), target);
    QCOMPARE(puzzle.workingPicture->Height(), 4);
    QCOMPARE(puzzle.workingPicture->GetPixel(target - 1, 2).red() > 0, redAtRight);
    QCOMPARE(puzzle.workingPicture->GetPixel(0, 2).red(), 0);
  }

  // Parameters given as already adjusted are used as they are; otherwise the
  // puzzle's own processing text applies, and only when the picture was
  // scaled.
  void imageProcessingInUse_data() {
    // The applied column is the brightness expected in the result: 0.25 is the puzzle's own text,
    // 0.5 the given parameters, and -1 means no adjustment.
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("given");  // -1 none, 0 not adjusted, 1 adjusted
    QTest::addColumn<float>("applied");
    QTest::newRow("none given, scaled: the text") << 40 << 30 << -1 << 0.25f;
    QTest::newRow("none given, factor 1: nothing") << 40 << 40 << -1 << -1.0f;
    QTest::newRow("adjusted ones: as given") << 40 << 30 << 1 << 0.5f;
    QTest::newRow("not adjusted ones: the text") << 40 << 30 << 0 << 0.25f;
    // At factor 1 the puzzle's text is left out, but parameters handed in by the caller still
    // apply.
    QTest::newRow("not adjusted ones, factor 1: as given") << 40 << 40 << 0 << 0.5f;
    // Halved twice to 20 first: the smooth scaling's factor is then 1.
    QTest::newRow("reduced to the target exactly: nothing") << 80 << 20 << -1 << -1.0f;
  }
  void imageProcessingInUse() {
    QFETCH(int, width);
    QFETCH(int, target);
    QFETCH(int, given);
    QFETCH(float, applied);
    Puzzle puzzle;
    puzzle.SetPicture(RedRight(width, 30));
    // This first image is made while no processing text is set, so it is the plain scaled picture.
    // The expected one is a clone of it, since the second call below replaces the working picture.
    QVERIFY(puzzle.MakeWorkingImage(Size(target, 8)).IsOk());
    std::unique_ptr<Image> expected(puzzle.workingPicture->Clone());
    if (applied >= 0) {
      KwImgParms brighter(-1.0f);
      brighter.brightness = applied;
      QVERIFY(brighter.ApplyAdjustments(*expected).IsOk());
    }
    // Set only after the plain image exists; earlier, the text would already be in the expected
    // pixels and count twice.
    puzzle.pictureProcessing = "b_0.25";
    KwImgParms parms(1.0f);
    parms.brightness = 0.5f;
    parms.adjusted = given == 1;
    const Error made = puzzle.MakeWorkingImage(Size(target, 8), given >= 0 ? &parms : nullptr);
    QVERIFY(Error(made).MarkSeen().IsOk());
    QCOMPARE(Pixels(*puzzle.workingPicture), Pixels(*expected));
  }

  // One zero side is enough for a refusal. The error is the same one a missing picture gives, and
  // no working picture is left.
  void emptyTargetIsRefusedWithoutDividing_data() {
    QTest::addColumn<Size>("size");
    QTest::newRow("width 0") << Size(0, 10);
    QTest::newRow("height 0") << Size(10, 0);
  }
  void emptyTargetIsRefusedWithoutDividing() {
    QFETCH(Size, size);
    Puzzle puzzle;
    puzzle.SetPicture(RedRight(40, 30));
    QVERIFY(ze4test::FailedWith(puzzle.MakeWorkingImage(size), Puzzle::ErrCannotLoad));
    QVERIFY(!puzzle.workingPicture);
  }

  void noPictureIsAnError() {
    Puzzle puzzle;
    QVERIFY(ze4test::FailedWith(puzzle.MakeWorkingImage(Size(10, 10)), Puzzle::ErrCannotLoad));
  }

  void outOfMemoryLeavesNoWorkingImage() {
    Puzzle puzzle;
    puzzle.SetPicture(RedRight(40, 30));
    // Starts after the picture is built, so the failure falls into MakeWorkingImage and not into
    // the preparation. It lasts until the end of the test.
    ze4test::OutOfMemory full;
    QVERIFY(!puzzle.MakeWorkingImage(Size(20, 4)).MarkSeen().IsOk());
    QVERIFY(!puzzle.workingPicture);
  }

  // A large picture is scaled in bands of rows on several threads: the
  // working picture has the very bytes of one smooth draw over the whole
  // of it, downwards and upwards, from three and four channels.
  void bandedScalingGivesTheBytesOfOneDraw_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("to");
    // The target heights 721, 583 and 427 are odd and no multiples of three, so they do not divide
    // into two, three or four equal bands. A seam between bands would show as differing bytes.
    QTest::newRow("down, 3 channels") << 3 << QSize(1503, 1001) << QSize(1081, 721);
    QTest::newRow("down, 4 channels") << 4 << QSize(1200, 900) << QSize(777, 583);
    QTest::newRow("up") << 3 << QSize(300, 200) << QSize(641, 427);
  }
  void bandedScalingGivesTheBytesOfOneDraw() {
    QFETCH(int, channels);
    QFETCH(QSize, from);
    QFETCH(QSize, to);
    const std::unique_ptr<Image> picture = ze4test::MakeImage(from.width(), from.height(), channels, 7);
    // The target has three channels for a four-channel source too, to match what ScalePicture
    // makes.
    Image single(ImgGeometry(to.width(), to.height(), 3));
    QVERIFY(picture->Draw(single, ImgParms().SetSmooth(true)).Check());
    std::unique_ptr<Image> banded;
    int sourceWidth = 0;
    QVERIFY(Puzzle::ScalePicture(*picture, Size(to.width(), to.height()), banded, &sourceWidth).Check());
    // Every size here shrinks by less than two, so the full width must be reported as the source.
    // With a reduction first, the single draw would be no fair comparison.
    QCOMPARE(sourceWidth, from.width());
    QVERIFY(banded);
    QVERIFY(ze4test::PixelBytes(*banded) == ze4test::PixelBytes(single));
  }

  void blackAndWhiteKeepsAColourCopy() {
    Puzzle puzzle;
    puzzle.SetPicture(RedRight(40, 0));
    // The flag must be set before the working image is made. The copy then keeps the pure red,
    // while the working picture has equal channels.
    puzzle.level.flags |= PuzLevel::BlackWhite;
    QVERIFY(puzzle.MakeWorkingImage(Size(20, 4)).IsOk());
    QVERIFY(puzzle.colourCopy);
    QCOMPARE(puzzle.colourCopy->GetPixel(5, 2), Color(255, 0, 0, 255));
    const Color grey = puzzle.workingPicture->GetPixel(5, 2);
    QCOMPARE(grey.red(), grey.green());
    QCOMPARE(grey.green(), grey.blue());
  }

  void captureFitsTheBoardIntoTheSize_data() {
    QTest::addColumn<Size>("request");
    QTest::addColumn<Size>("expected");
    // The board is 800 x 600.
    QTest::newRow("wide request: height decides") << Size(400, 150) << Size(200, 150);
    QTest::newRow("square request: width decides") << Size(400, 400) << Size(400, 300);
  }
  void captureFitsTheBoardIntoTheSize() {
    QFETCH(Size, request);
    QFETCH(Size, expected);
    boardtest::BoardSink sink;
    QWidget* board = WinId(WinId::kMainBoard).GetWindow();
    QVERIFY(board);
    QPalette palette = board->palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 255));
    board->setPalette(palette);
    // Makes Qt fill the widget with the palette's window colour, so that the middle pixel of the
    // capture has a known value.
    board->setAutoFillBackground(true);
    Puzzle puzzle;
    std::unique_ptr<Image> shot(puzzle.CaptureBoard(request));
    QVERIFY(shot->IsValid());
    QCOMPARE(shot->Width(), expected.x);
    QCOMPARE(shot->Height(), expected.y);
    const Color c = shot->GetPixel(expected.x / 2, expected.y / 2);
    QCOMPARE(c.red(), 0);
    QCOMPARE(c.green(), 128);
    QCOMPARE(c.blue(), 255);
  }

  // The caller still gets an image object, which is not valid and carries the error in its status,
  // so callers must ask IsValid before using it.
  void captureOfAnEmptySizeCarriesAFailure() {
    boardtest::BoardSink sink;
    Puzzle puzzle;
    std::unique_ptr<Image> shot(puzzle.CaptureBoard(Size(0, 100)));
    QVERIFY(!shot->IsValid());
    Error status = shot->Status();
    QVERIFY(!status.MarkSeen().IsOk());
  }
};

ZE4_TEST(TestWorkingImage)
#include "test_WorkingImage.moc"
