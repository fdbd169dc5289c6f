/*
 * Checks the frame around a completed picture: its size and hit band, when it shows, the colour it
 * takes and the areas it repaints. FramedGrid sets up a finished puzzle at a known place and
 * paints its frame on a white image, so tests can tell painted from bare pixels. Where sizes in
 * millimetres matter, a ScreenScope fixes the screen's scale. The flag that a frame was drawn is
 * shared by all puzzles and is cleared before each test.
 */
#include <QtTest/QtTest>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/CommandTestKit.h"
#include "tests/puzzle/PiecesTestKit.h"

using cmdtest::CommandSink;
using piecestest::Grid;

namespace {

// 30 mm are 113 pixels.
constexpr float kMmPerPixel = 30.0f / 113.5f;
// The picture's top-left corner on the board.
const Point kAt(50, 40);

// A completed 3 x 5 grid of 40 x 40 pieces, a 200 x 120 picture at kAt,
// shown with its frame.
struct FramedGrid {
  FramedGrid() : grid(3, 5, 40, 40) {
    // The rectangles are set directly rather than through MoveTo, so the set-up adds no repaint
    // calls to the sink, whose list the repaint test compares in full.
    for (int i = 0; i < grid.Count(); ++i) grid.Piece(i)->rect = grid.Piece(i)->rect.Translated(kAt.x, kAt.y);
    // Completion alone does not show the frame; the second bit is needed too, and the repaint test
    // takes it away again.
    grid.puzzle.state |= PuzHeader::StCompleted | PuzHeader::StCompletedAtLoad;
  }
  // The frame painted on white, as the board paints it.
  QImage Painted() {
    QImage board(320, 220, QImage::Format_ARGB32);
    board.fill(Qt::white);
    {
      // The inner block ends the painter before the image is returned, as Qt wants painting
      // finished before the image is used elsewhere.
      Painter painter(board);
      grid.puzzle.DrawCompletedFrame(WinId(WinId::kMainBoard), painter);
    }
    return board;
  }
  Grid grid;
};

bool IsWhite(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); }

void FillPicture(Puzzle& puzzle, const QColor& colour) {
  // This picture serves for its colour only; the frame is measured from the pieces, which is why
  // the margin comes from a height of 120 and not 48.
  puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(64, 48, 3));
  Painter painter(*puzzle.workingPicture);
  painter.Qp()->fillRect(QRect(0, 0, 64, 48), colour);
  // A speck of another colour: almost one colour.
  painter.Qp()->fillRect(QRect(0, 0, 2, 2), Qt::green);
}

}  // namespace

class TestCompletedFrame : public QObject {
  Q_OBJECT

 private slots:
  void init() { Puzzle::FrameDrawn() = false; }
  void cleanup() { kwtest::Shared()->User().fSizeFrameCompleted.SetValue(Value(40)); }

  // 200 x 120 with 30 mm at 113 pixels: margin 15, the hit band 15 pixels
  // wide, the painted frame w = 15 x 0.4 + 6 = 12 pixels.
  void aSmallPictureGetsAnEighthAsMargin() {
    CommandSink sink;
    testscreen::ScreenScope screen(Rect(0, 0, 1920, 1080), kMmPerPixel);
    FramedGrid framed;
    Puzzle& puzzle = framed.grid.puzzle;
    FillPicture(puzzle, QColor(200, 120, 40));
    QCOMPARE(boardtest::RectText(puzzle.GetFrameRect(true)), QString("50,40 200x120"));
    // An eighth of the shorter side: 120 / 8 = 15. For 2000 x 1200 it would be 150, so the limit
    // of 30 mm, 113 pixels, applies.
    QCOMPARE(puzzle.GetFrameMargin(puzzle.GetFrameRect(true)), 15);
    QCOMPARE(puzzle.GetFrameMargin(Rect(0, 0, 2000, 1200)), 113);
    // The margin goes on every side: 50 - 15 = 35, 40 - 15 = 25, and 30 more in width and height.
    QCOMPARE(boardtest::RectText(puzzle.GetFrameRect(false)), QString("35,25 230x150"));

    const WinId board(WinId::kMainBoard);
    // The left band takes in x 35 to 49; 34 is outside it and 50 is the picture's first column.
    QVERIFY(puzzle.IsOnFrame(board, Point(35, 100)));
    QVERIFY(puzzle.IsOnFrame(board, Point(49, 100)));
    QVERIFY(!puzzle.IsOnFrame(board, Point(34, 100)));
    QVERIFY(!puzzle.IsOnFrame(board, Point(50, 100)));
    QVERIFY(!puzzle.IsOnFrame(WinId(2), Point(35, 100)));

    const QImage painted = framed.Painted();
    // The saved copy is for looking at; no check reads it.
    painted.save(QDir::temp().filePath("ze4-completed-frame.png"));
    QVERIFY(Puzzle::FrameDrawn());
    // The painted frame is narrower than the band that takes hits: on the left it covers x 38 to
    // 49, below the picture y 160 to 171.
    QVERIFY(!IsWhite(painted, kAt.x - 12, 100));
    QVERIFY(IsWhite(painted, kAt.x - 13, 100));
    QVERIFY(!IsWhite(painted, 150, kAt.y + 120 + 11));
    QVERIFY(IsWhite(painted, 150, kAt.y + 120 + 12));
    // The picture itself is left to the pieces.
    QVERIFY(IsWhite(painted, 150, 100));
  }

  void theFrameShowsOnlyOverAnUnturnedUnheldPicture_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("shownIgnoringDrag");
    QTest::newRow("as completed") << 0 << false << true << true;
    QTest::newRow("piece 0 turned") << 90 << false << false << true;
    QTest::newRow("a group held") << 0 << true << false << true;
  }
  void theFrameShowsOnlyOverAnUnturnedUnheldPicture() {
    QFETCH(int, rotation);
    QFETCH(bool, held);
    QFETCH(bool, shown);
    QFETCH(bool, shownIgnoringDrag);
    CommandSink sink;
    FramedGrid framed;
    Puzzle& puzzle = framed.grid.puzzle;
    puzzle.GetPiece(0)->rotation = rotation;
    // A sprite on the puzzle is what counts as a held group; it is taken off again before the grid
    // ends.
    if (held) puzzle.sprite = sink.FakeSprite();
    FillPicture(puzzle, QColor(200, 120, 40));
    QCOMPARE(puzzle.ShowsCompletedFrame(false), shown);
    // Passing true overlooks the turned piece as well as the held group, so all three rows expect
    // the frame then.
    QCOMPARE(puzzle.ShowsCompletedFrame(true), shownIgnoringDrag);
    const QImage painted = framed.Painted();
    QCOMPARE(IsWhite(painted, kAt.x - 5, 100), !shown);
    QCOMPARE(Puzzle::FrameDrawn(), shown);
    puzzle.sprite = nullptr;
  }

  // A dark red picture: the frame takes the opposite hue, saturation 0.7 at
  // most and lightness 0.15 at least; a new background chooses again.
  void theFrameTakesTheComplementOfThePicture() {
    CommandSink sink;
    FramedGrid framed;
    Puzzle& puzzle = framed.grid.puzzle;
    FillPicture(puzzle, QColor(40, 0, 0));
    framed.Painted();
    // Red has hue 0, so its opposite is 0.5. The full saturation comes down to 0.7, and the
    // lightness of 40 / 2 / 255, about 0.08, goes up to 0.15.
    const Hsl frame(puzzle.background.frameColor);
    QVERIFY2(frame.hue >= 0.49f && frame.hue <= 0.57f, qPrintable(QString::number(frame.hue)));
    QVERIFY(qAbs(frame.saturation - 0.7f) < 0.02f);
    QVERIFY(qAbs(frame.lightness - 0.15f) < 0.01f);

    puzzle.background.Changed();
    // An invalid colour means none is chosen yet; the next painting picks one from the picture of
    // that moment.
    QVERIFY(!puzzle.background.frameColor.isValid());
    FillPicture(puzzle, QColor(0, 0, 200));
    framed.Painted();
    // Blue lies at hue 2/3 and its opposite at 1/6; the colour kept from the red picture, near
    // 0.5, would fail here.
    QVERIFY(Hsl(puzzle.background.frameColor).hue < 0.25f);
  }

  void theRepaintCoversTheBandThenTheBoard_data() {
    QTest::addColumn<bool>("atLoad");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("shown") << true << false << true;
    QTest::newRow("not shown") << false << false << false;
    QTest::newRow("forced") << false << true << true;
  }
  void theRepaintCoversTheBandThenTheBoard() {
    QFETCH(bool, atLoad);
    QFETCH(bool, force);
    QFETCH(bool, repaints);
    CommandSink sink;
    testscreen::ScreenScope screen(Rect(0, 0, 1920, 1080), kMmPerPixel);
    FramedGrid framed;
    Puzzle& puzzle = framed.grid.puzzle;
    puzzle.SetCompletedAtLoad(atLoad);
    puzzle.RepaintFrame(force);
    // Without a shown frame or force, not even the board's own repaint may be asked for.
    if (!repaints) {
      QVERIFY(sink.calls.isEmpty());
      return;
    }
    // The outer rectangle grown by 2 on each side: 33,23 234x154.
    QCOMPARE(sink.calls, (QStringList{"Invalidate -1 33,23 234x17", "Invalidate -1 33,160 234x17",
                                      "Invalidate -1 33,40 17x120", "Invalidate -1 250,40 17x120",
                                      "InvalidateBoard"}));
  }
};

ZE4_TEST(TestCompletedFrame)
#include "test_CompletedFrame.moc"
