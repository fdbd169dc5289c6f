/*
 * Builds small puzzle scenes, lifts their pieces into sprites and checks the sprites' pixels,
 * positions, flags and lifetime. Drawing tests render a sprite into a transparent picture the size
 * of a window and count opaque pixels there. Pick and drop tests follow the puzzle's current
 * sprite from the pick until its pieces lie where it stood. Turn tests depend on the turn running
 * the event loop: a zero-interval timer fires inside that call, samples the canvas and advances
 * the scene's clock by 50 ms, so the timer must be started before the turn and stopped after it.
 */
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtTest/QtTest>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

// Lets Point travel through QVariant, which a QTest data column such as "at" in
// drawnWhereItStands_data needs.
Q_DECLARE_METATYPE(Point)

using spritetest::AlphaAt;
using spritetest::PieceColour;
using spritetest::Scene;

namespace {

// What a window shows of the sprite: the window's area painted transparent,
// then the sprite drawn as the window's paint does.
Image* Painted(Sprite& sprite, WPuz& window) {
  // The caller owns the returned picture; the tests put it straight into a unique_ptr.
  auto* picture = new Image(ImgGeometry(window.width(), window.height(), 4));
  {
    // The inner block destroys the painter before the picture is handed to the caller.
    Painter painter(*picture);
    sprite.Draw(window, painter, Point());
  }
  return picture;
}

// The threshold of 128 leaves out shadow pixels, whose alpha is expected to be at most 128, so a
// bare 40 x 30 piece counts as 1200 with or without a shadow around it.
int CountOpaque(const Image& picture) {
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) n += AlphaAt(picture, x, y) > 128 ? 1 : 0;
  return n;
}

// The centre of the opaque pixels, relative to the point.
PointF OpaqueCentre(const Image& picture, const Point& relativeTo) {
  // Averages pixel indices, not pixel centres: an unturned 40 x 30 piece with its corner at
  // relativeTo gives (19.5, 14.5), half a pixel short of (20, 15).
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (AlphaAt(picture, x, y) > 128) {
        sx += x;
        sy += y;
        ++n;
      }
  // An empty picture would divide by zero. The far-off point instead fails the turn test's
  // tolerance check with a readable position.
  if (n == 0) return PointF(-9999, -9999);
  return PointF(float(sx / n - relativeTo.x), float(sy / n - relativeTo.y));
}

// One frame of a turn as the windows would see it.
struct Frame {
  // Time since the turn was started, read from the clock that the test itself advances.
  qint64 ms = 0;
  // Measured from the pivot, so it does not depend on where the canvas lies or how large it is.
  PointF centre;
  Color middle;
};

void DeliverPosted() { DispatchPosted(Application::Get(), true); }

}  // namespace

class TestSprite : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after every test function and every data row, so messages posted by one do
  // not arrive during the next.
  void cleanup() { DeliverPosted(); }

  // --- Picture and shadow ---

  void shadowFollowsThePieceSize_data() {
    QTest::addColumn<int>("cell");
    QTest::addColumn<bool>("low");
    QTest::addColumn<int>("override");
    QTest::addColumn<int>("size");
    QTest::addColumn<float>("blur");
    QTest::addColumn<float>("offset");
    // For the normal shadow, blur and offset are both half the size: 18 gives 9 and 9.
    QTest::newRow("small pieces") << 30 << false << 0 << 18 << 9.0f << 9.0f;
    QTest::newRow("middle pieces") << 55 << false << 0 << 20 << 10.0f << 10.0f;
    QTest::newRow("large pieces") << 80 << false << 0 << 22 << 11.0f << 11.0f;
    // A cell of 200 gets the same 22 as a cell of 80: the size stops growing with the piece.
    QTest::newRow("very large pieces") << 200 << false << 0 << 22 << 11.0f << 11.0f;
    // A low shadow has a blur of 0.7 times its size and an offset of half the size, rounded down:
    // 5 gives 3.5 and 2, 7 gives 4.9 and 3.
    QTest::newRow("low, small") << 9 << true << 0 << 5 << 3.5f << 2.0f;
    QTest::newRow("low, large") << 27 << true << 0 << 7 << 4.9f << 3.0f;
    // A non-zero override replaces the size derived from the cell, here 6 instead of 22, and blur
    // and offset follow from it.
    QTest::newRow("capture override") << 80 << false << 6 << 6 << 3.0f << 3.0f;
  }
  void shadowFollowsThePieceSize() {
    QFETCH(int, cell);
    QFETCH(bool, low);
    QFETCH(int, override);
    QFETCH(int, size);
    QFETCH(float, blur);
    QFETCH(float, offset);
    Scene scene(2, 2, cell, cell);
    Option& option = desktest::Shared()->User().lowShadow;
    // The option belongs to the desk shared by the tests, so its value is kept to be put back.
    const bool prior = option.GetBool();
    option.SetValue(Value(low ? 1 : 0));
    Sprite::shadowSizeOverride = override;
    const KwSprite::ShadowParms metrics = KwSprite::ShadowMetrics(scene.puzzle);
    // Restored before the first check, because a failing QCOMPARE leaves the function at once and
    // would skip it.
    option.SetValue(Value(prior ? 1 : 0));
    QCOMPARE(metrics.size, size);
    QVERIFY(std::fabs(metrics.blur - blur) < 0.01f);
    QCOMPARE(metrics.offset.x, offset);
    QCOMPARE(metrics.offset.y, offset);
  }

  void singlePieceGetsItsPictureAndABlurredShadow() {
    Scene scene(2, 2, 40, 30);
    scene.Place(0, Point(100, 100));
    KwSprite sprite(scene.main.get(), scene.Set({0}), Degree(0), false, false);
    // 40 x 30 cells: mean side 35, shadow 18, blur 9, offset 9.
    QCOMPARE(sprite.shadowSize, 18);
    // The picture is 67 x 57 and grows only to the right and downwards. The piece keeps pixel (0,
    // 0) as its corner, which is why the sprite's position equals the piece's.
    QCOMPARE(sprite.image->Width(), 40 + 18 + 9);
    QCOMPARE(sprite.image->Height(), 30 + 18 + 9);
    // The shadow is already drawn into the picture; a separate one is kept for a sprite that is to
    // turn.
    QVERIFY(!sprite.shadow);
    QCOMPARE(sprite.pos.point, Point(100, 100));
    QCOMPARE(sprite.image->GetPixel(20, 15), PieceColour(0));
    QCOMPARE(AlphaAt(*sprite.image, 20, 15), 255);
    // Right of and below the piece lies only the shadow: black, see-through,
    // strongest near the piece and fading out.
    const Color shade = sprite.image->GetPixel(45, 20);
    QCOMPARE(shade.red(), 0);
    QCOMPARE(shade.green(), 0);
    const int near = AlphaAt(*sprite.image, 45, 20);
    QVERIFY2(near > 30 && near <= 128, qPrintable(QString::number(near)));
    // Column 62 is 22 pixels past the piece's right edge at 40, column 45 only 5.
    QVERIFY(AlphaAt(*sprite.image, 62, 20) < near);
    // Left of the piece's shadow nothing is drawn.
    QCOMPARE(AlphaAt(*sprite.image, 64, 1), 0);
    // The fading margin is not counted: 49 pixels wide, against 67 for the picture.
    QCOMPARE(sprite.ScreenRect(false).width, 40 + 9);
    // Building the sprite is enough to mark the piece as dragged; no pick is needed.
    QVERIFY(scene.puzzle.GetPiece(0)->HasFlag(Piece::kDragged));
  }

  void detachedSpriteHasNoShadow() {
    Scene scene;
    scene.Place(0, Point(50, 60));
    KwSprite sprite(scene.main.get(), scene.Set({0}), Degree(0), true, false);
    QCOMPARE(sprite.shadowSize, 0);
    QCOMPARE(sprite.image->Size(), Size(40, 30));
    // Piece positions are relative to the board while ScreenRect answers in screen coordinates, so
    // the board's corner is added.
    const Point board = scene.main->ScreenRect().TopLeft();
    QVERIFY(sprite.ScreenRect(true) == Rect(board.x + 50, board.y + 60, 40, 30));
  }

  void firstPieceEndsOnTop() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(120, 110));
    KwSprite sprite(scene.main.get(), scene.Set({0, 1}), Degree(0), true, false);
    // The picture spans both pieces: 20 + 40 wide and 10 + 30 high.
    QCOMPARE(sprite.image->Size(), Size(60, 40));
    QCOMPARE(scene.puzzle.GetPiece(1)->dragOffset, Point(20, 10));
    // Where both lie the first of the set shows; beyond it the second.
    QCOMPARE(sprite.image->GetPixel(30, 20), PieceColour(0));
    QCOMPARE(sprite.image->GetPixel(50, 35), PieceColour(1));
    // Below the first piece and left of the second, inside the picture but covered by neither.
    QCOMPARE(AlphaAt(*sprite.image, 5, 35), 0);
  }

  void turnSpriteKeepsBeforePictureAndShadowApart() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(140, 100));
    KwSprite sprite(scene.main.get(), scene.Set({0, 1}), Degree(90, true), false, false);
    // With a turn angle the constructor keeps the shadow as its own picture and also the look
    // before the turn, which Turn later fades out.
    QVERIFY(sprite.shadow);
    QVERIFY(sprite.beforeImage);
    QCOMPARE(sprite.beforeImage->Size(), sprite.image->Size());
    // Each old picture stands where its piece stands in the sprite.
    QCOMPARE(sprite.beforeImage->GetPixel(20, 15), PieceColour(0));
    QCOMPARE(sprite.beforeImage->GetPixel(60, 15), PieceColour(1));
    QCOMPARE(AlphaAt(*sprite.beforeImage, 60, 15), 255);
  }

  void deletingClearsOnlyThePuzzlesOwnSprite() {
    Scene scene;
    scene.Place(0, Point(10, 10));
    scene.Place(1, Point(300, 10));
    auto* own = new KwSprite(scene.main.get(), scene.Set({0}), Degree(0), false, false);
    scene.puzzle.sprite = own;
    // Built and destroyed while the other sprite is registered with the puzzle. The destructor
    // must compare before clearing, or the puzzle would lose a sprite it still carries.
    delete new KwSprite(scene.main.get(), scene.Set({1}), Degree(0), false, false);
    QCOMPARE(scene.puzzle.sprite, own);
    delete own;
    QVERIFY(!scene.puzzle.sprite);
  }

  // --- Drawing ---

  void drawnWhereItStands_data() {
    // On the screen; the boards meet at x = 800 (the window frames may let
    // them overlap by a few pixels). -1: a part, the two parts together the
    // whole picture.
    QTest::addColumn<Point>("at");
    QTest::addColumn<int>("onMain");
    QTest::addColumn<int>("onMirror");
    QTest::newRow("inside the main board") << Point(100, 100) << 1200 << 0;
    // The piece covers x = 780 to 820, so about 20 of its 40 columns fall on each board.
    QTest::newRow("straddling the two boards") << Point(780, 100) << -1 << -1;
    QTest::newRow("wholly outside") << Point(2000, 100) << 0 << 0;
  }
  void drawnWhereItStands() {
    QFETCH(Point, at);
    QFETCH(int, onMain);
    QFETCH(int, onMirror);
    Scene scene;
    // The table gives screen positions but Place takes board coordinates, so the board's corner is
    // subtracted.
    scene.Place(0, at - scene.main->ScreenRect().TopLeft());
    KwSprite sprite(scene.main.get(), scene.Set({0}), Degree(0), true, false);
    std::unique_ptr<Image> main(Painted(sprite, *scene.main));
    std::unique_ptr<Image> mirror(Painted(sprite, *scene.mirror));
    if (onMain < 0) {
      const int a = CountOpaque(*main), b = CountOpaque(*mirror);
      // The sum may exceed 1200, because pixels where the two windows overlap are counted on both.
      QVERIFY(a > 0 && b > 0 && a + b >= 1200);
    } else {
      QCOMPARE(CountOpaque(*main), onMain);
      QCOMPARE(CountOpaque(*mirror), onMirror);
    }
    sprite.Hide();
    std::unique_ptr<Image> hidden(Painted(sprite, *scene.main));
    QCOMPARE(CountOpaque(*hidden), 0);
  }

  void traysShowOnlyWhatStandsInThem() {
    Scene scene;
    boardtest::TrayWindow* tray = scene.AddTray(0, Rect(100, 100, 200, 150));
    scene.Place(0, Point(10, 10));
    KwSprite onBoard(scene.main.get(), scene.Set({0}), Degree(0), true, false);
    std::unique_ptr<Image> none(Painted(onBoard, *tray));
    QCOMPARE(CountOpaque(*none), 0);

    // A detached sprite in the tray is cut at the tray's edge.
    scene.Place(1, Point(180, 130), WinId(0));
    KwSprite inTray(tray, scene.Set({1}), Degree(0), true, false);
    std::unique_ptr<Image> cut(Painted(inTray, *tray));
    // The tray is 200 x 150 and the piece starts at (180, 130), which leaves 20 columns and 20
    // rows of it inside.
    QCOMPARE(CountOpaque(*cut), 20 * 20);
  }

  // Not a check: with ZE4_SPRITE_SHOT naming a PNG file, shows what the two
  // boards draw of a shadowed group straddling them and photographs the
  // screen, for a person to look at (run under xvfb).
  void straddlingGroupScreenshot() {
    const QByteArray path = qgetenv("ZE4_SPRITE_SHOT");
    if (path.isEmpty()) QSKIP("ZE4_SPRITE_SHOT not set");
    Scene scene;
    const Point board = scene.main->ScreenRect().TopLeft();
    scene.Place(0, Point(740, 250) - board);
    scene.Place(1, Point(780, 250) - board);
    scene.Place(2, Point(740, 280) - board);
    scene.Place(3, Point(780, 280) - board);
    KwSprite sprite(scene.main.get(), scene.Set({0, 1, 2, 3}), Degree(0), false, false);
    // Keeps the labels alive, and so on the screen, until the picture has been taken.
    std::vector<std::unique_ptr<QLabel>> shown;
    for (WPuz* window : {static_cast<WPuz*>(scene.main.get()), static_cast<WPuz*>(scene.mirror.get())}) {
      std::unique_ptr<Image> drawn(Painted(sprite, *window));
      QImage face(window->width(), window->height(), QImage::Format_ARGB32);
      face.fill(window == scene.main.get() ? QColor(90, 110, 90) : QColor(90, 90, 120));
      // The sprite goes into its own layer first, because setPixel replaces a pixel. Drawing that
      // layer over the face afterwards blends the see-through shadow with the background.
      QImage sprites(window->width(), window->height(), QImage::Format_ARGB32);
      for (int y = 0; y < drawn->Height(); ++y)
        for (int x = 0; x < drawn->Width(); ++x) {
          const Color c = drawn->GetPixel(x, y);
          sprites.setPixel(x, y, qRgba(c.red(), c.green(), c.blue(), AlphaAt(*drawn, x, y)));
        }
      // The temporary painter ends with this statement, before the face is turned into a pixmap.
      QPainter(&face).drawImage(0, 0, sprites);
      auto label = std::make_unique<QLabel>();
      label->setPixmap(QPixmap::fromImage(face));
      label->setGeometry(window->ScreenRect().ToQRect());
      label->show();
      shown.push_back(std::move(label));
    }
    // Gives the new labels several rounds of events in which to appear and paint before the screen
    // is captured.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QProcess::execute("import", {"-window", "root", QString::fromLocal8Bit(path)});
  }

  // --- Pick, put-down, end ---

  void pickTakesTheGroupAndHoldsItAtThePointer() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(140, 100));
    scene.Place(2, Point(300, 300));
    Piece* first = scene.puzzle.GetPiece(0);
    // Links the two pieces, so that picking one carries both.
    first->SetLink(first->IndexOfNeighbour(scene.puzzle.GetPiece(1)), false);
    scene.puzzle.GetPiece(1)->SetAnchored(true);
    scene.puzzle.PickPiece(1, PosInWin(Point(150, 105), WinId::kMainBoard), 0, false);
    KwSprite* sprite = scene.puzzle.sprite;
    QVERIFY(sprite);
    QCOMPARE(sprite->pieces->Count(), 2);
    // The piece under the pointer comes first in the sprite, ahead of piece 0, and the order slots
    // below follow that.
    QCOMPARE(sprite->pieces->GetPiece(0), scene.puzzle.GetPiece(1));
    QCOMPARE(scene.puzzle.GetPiece(1)->orderSlot, 0);
    QCOMPARE(scene.puzzle.GetPiece(0)->orderSlot, 1);
    QVERIFY(!scene.puzzle.GetPiece(1)->HasFlag(Piece::kAnchored));
    // Held 10 px right, 5 down of piece 1, which lies 40 px into the sprite.
    QCOMPARE(sprite->grabOffset, Point(50, 5));
    // The sprite's corner is that of the leftmost piece, not of the piece that was grabbed.
    QCOMPARE(sprite->pos.point, Point(100, 100));

    // A set is not picked while a group is carried.
    KwSprite* before = scene.puzzle.sprite;
    scene.puzzle.PickPieces(scene.Set({2}), PosInWin(Point(305, 305), WinId::kMainBoard));
    QCOMPARE(scene.puzzle.sprite, before);
    // Deleting the sprite also clears the puzzle's pointer to it, so the same pick succeeds the
    // second time.
    delete scene.puzzle.sprite;
    scene.puzzle.PickPieces(scene.Set({2}), PosInWin(Point(305, 305), WinId::kMainBoard));
    QVERIFY(scene.puzzle.sprite);
    QVERIFY(scene.puzzle.sprite->groupFlags & KwSprite::kPickedAsSet);
    QCOMPARE(scene.puzzle.sprite->grabOffset, Point(5, 5));
  }

  void endPutsThePiecesWhereTheSpriteStands() {
    Scene scene;
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(140, 100));
    auto* sprite = new KwSprite(scene.main.get(), scene.Set({0, 1}), Degree(0), false, false);
    scene.puzzle.sprite = sprite;
    // Moved directly, without tracking. End places the pieces from this position plus each one's
    // offset in the sprite, so the second lands at 400 + 40.
    sprite->pos.point = Point(400, 200);
    sprite->End(nullptr);
    QVERIFY(sprite->IsHidden());
    QCOMPARE(scene.puzzle.GetPiece(0)->GetPos(), Point(400, 200));
    QCOMPARE(scene.puzzle.GetPiece(1)->GetPos(), Point(440, 200));
    QVERIFY(!scene.puzzle.GetPiece(0)->HasFlag(Piece::kDragged));
    QVERIFY(scene.puzzle.GetPiece(0)->HasFlag(0x0004));
    // End hides the sprite but does not free it; that is left to whoever holds it.
    delete sprite;
    QVERIFY(!scene.puzzle.sprite);
  }

  void dropAgentEndsAndFreesTheSprite() {
    Scene scene;
    startkit::ReportScope reports;
    scene.Place(0, Point(100, 100));
    scene.Place(3, Point(500, 400));
    scene.puzzle.PickPiece(0, PosInWin(Point(110, 110), WinId::kMainBoard), 0, false);
    QVERIFY(scene.puzzle.sprite);
    scene.puzzle.sprite->pos.point = Point(300, 200);
    EvnKwDropAgent agent;
    EvnKwDropPiece drop{KwParms()};
    agent.Event(drop);
    QVERIFY(drop.IsHandled());
    // Unlike a plain End, the agent also deletes the sprite, so a pointer kept from before the
    // event would dangle.
    QVERIFY(!scene.puzzle.sprite);
    QCOMPARE(scene.puzzle.GetPiece(0)->GetPos(), Point(300, 200));
    QVERIFY(!scene.puzzle.GetPiece(0)->HasFlag(Piece::kDragged));
    DiscardQueue();
  }

  void putDownRefitsTheTrays_data() {
    QTest::addColumn<int>("spriteFlags");
    QTest::addColumn<quint32>("trayFlags");
    QTest::addColumn<int>("refits");
    // The only row without a blocking flag. Each row after it sets a single flag, on the sprite or
    // on the tray, and that alone stops the refit.
    QTest::newRow("tray shown") << 0 << quint32(0) << 1;
    QTest::newRow("no tray refit") << int(Sprite::kNoTrayRefit) << quint32(0) << 0;
    QTest::newRow("no handover") << int(Sprite::kNoHandover) << quint32(0) << 0;
    QTest::newRow("tray minimised") << 0 << quint32(Tray::kMinimized) << 0;
    QTest::newRow("tray in its second state") << 0 << quint32(Tray::kSecondState) << 0;
  }
  void putDownRefitsTheTrays() {
    QFETCH(int, spriteFlags);
    QFETCH(quint32, trayFlags);
    QFETCH(int, refits);
    Scene scene;
    boardtest::TrayWindow* tray = scene.AddTray(0, Rect(100, 100, 300, 200));
    tray->GetTray().flags = trayFlags;
    scene.Place(0, Point(10, 10), WinId(0));
    KwSprite sprite(tray, scene.Set({0}), Degree(0), false, false);
    // Added to the flags the constructor set, not put in their place.
    sprite.flags |= quint16(spriteFlags);
    sprite.PutDown(true, nullptr, false);
    // Compares the exact count, so a second refit for one put-down would fail as well.
    QCOMPARE(tray->trayViewUpdates, refits);
  }

  // --- Turn ---

  void turnAnimatesAndEndsAtTheFullAngle_data() {
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("cutAtMs");
    QTest::addColumn<int>("rotation");
    // A cut time of -1 lets the turn run its full 200 ms.
    QTest::newRow("quarter turn") << 90.0 << -1 << 90;
    QTest::newRow("cut short by the pointer") << 90.0 << 100 << 90;
    QTest::newRow("270 shown counter-clockwise") << 270.0 << -1 << 270;
  }
  void turnAnimatesAndEndsAtTheFullAngle() {
    QFETCH(double, angle);
    QFETCH(int, cutAtMs);
    QFETCH(int, rotation);
    Scene scene;
    scene.Place(0, Point(200, 200));
    Piece* piece = scene.puzzle.GetPiece(0);
    // The new lighting is bluish, the old picture red: the cross-fade shows.
    delete piece->cutImage;
    // Must be swapped before the pick: the sprite takes its pictures when it is built, the new one
    // from here and the old one as it looked before.
    piece->cutImage = spritetest::SolidPicture(40, 30, Color(0, 0, 255, 255));
    scene.puzzle.PickPiece(0, PosInWin(Point(200, 200), WinId::kMainBoard), angle, false);
    KwSprite* sprite = scene.puzzle.sprite;
    QVERIFY(sprite && sprite->beforeImage);
    // The pointer rests where the piece was picked, so the turn sees no movement until the test
    // makes one.
    spritetest::Pointer() = Point(200, 200);

    QVector<Frame> frames;
    Point pivotInCanvas;
    // Taken just before the turn, so the frames fall at 0, 50, 100, 150 and 200 ms whatever the
    // speed of the machine.
    const qint64 start = System::ElapsedMs();
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
      // The timer can fire before the turn has made its canvas; such ticks are neither recorded
      // nor allowed to advance the clock.
      if (!sprite->canvas) return;
      const qint64 ms = System::ElapsedMs() - start;
      pivotInCanvas = Point(200, 200) - sprite->canvasPos;
      Frame frame;
      frame.ms = ms;
      frame.centre = OpaqueCentre(*sprite->canvas, pivotInCanvas);
      // The piece's centre turned with the frame's angle.
      const double c = (angle > 180 ? angle - 360 : angle) * double(std::min<qint64>(ms, 200)) / 200 * M_PI / 180;
      // Turns the vector (20, 15), from the held corner to the piece's centre, by the frame's
      // angle. Halfway through a quarter turn, at 45 degrees, it is (3.5, 24.7), so the pixel 4
      // right of and 25 below the pivot is read.
      const Point middle(pivotInCanvas.x + int(std::lround(20 * std::cos(c) - 15 * std::sin(c))),
                         pivotInCanvas.y + int(std::lround(20 * std::sin(c) + 15 * std::cos(c))));
      frame.middle = sprite->canvas->GetPixel(middle.x, middle.y);
      frames << frame;
      // Moving the pointer 11 pixels during the frame at 100 ms ends the turn, and that frame
      // stays the last.
      if (ms == cutAtMs) spritetest::Pointer() = Point(211, 200);
      // Advanced after sampling, so that each recorded time belongs to the picture on the canvas.
      scene.clock.Advance(50);
    });
    ticker.start();
    sprite->Turn(Degree(angle, true));
    ticker.stop();

    // A turn cut short by the pointer still leaves the piece at the full angle.
    QCOMPARE(piece->GetRotation(), rotation);
    QVERIFY(sprite->IsHidden());
    QCOMPARE(sprite->turns, 0);
    QVERIFY(!sprite->canvas);
    QVERIFY(frames.size() >= 2);
    if (cutAtMs >= 0) {
      QCOMPARE(frames.last().ms, qint64(cutAtMs));
      // The checks below expect all five frames, which a shortened turn does not have.
      return;
    }
    QCOMPARE(frames.size(), 5);
    // 270 degrees is shown as -90, the shorter way round, although the piece ends with a rotation
    // of 270.
    const double a = angle > 180 ? angle - 360 : angle;
    for (const Frame& frame : frames) {
      const double c = a * double(frame.ms) / 200 * M_PI / 180;
      const PointF expected(float(20 * std::cos(c) - 15 * std::sin(c)), float(20 * std::sin(c) + 15 * std::cos(c)));
      // The tolerance takes in the half pixel from averaging indices and the rounding of turned
      // pixels. A finished quarter turn is expected at (-15, 20).
      QVERIFY2(std::fabs(frame.centre.x - expected.x) < 2.5f && std::fabs(frame.centre.y - expected.y) < 2.5f,
               qPrintable(QString("%1 ms: %2,%3").arg(frame.ms).arg(frame.centre.x).arg(frame.centre.y)));
    }
    // The old red fades into the new blue.
    QVERIFY(frames[0].middle.red() > 200 && frames[0].middle.blue() < 60);
    // Frame 2 is the one at 100 ms, halfway through the fade, so both pictures contribute.
    QVERIFY(frames[2].middle.red() > 80 && frames[2].middle.red() < 180);
    QVERIFY(frames[4].middle.red() < 60 && frames[4].middle.blue() > 150);
  }

  void halfTurnCanvasHoldsThePictureAtEveryAngle() {
    Scene scene;
    scene.Place(0, Point(200, 200));
    scene.puzzle.PickPiece(0, PosInWin(Point(200, 200), WinId::kMainBoard), 180, true);
    KwSprite* sprite = scene.puzzle.sprite;
    // The sprite is detached and has no shadow, so its whole picture of 40 x 30 = 1200 pixels is
    // opaque.
    const int pixels = sprite->image->Width() * sprite->image->Height();
    QVector<int> counts;
    QVector<Size> sizes;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
      if (!sprite->canvas) return;
      counts << CountOpaque(*sprite->canvas);
      sizes << sprite->canvas->Size();
      scene.clock.Advance(50);
    });
    ticker.start();
    sprite->Turn(Degree(180, true));
    ticker.stop();
    QCOMPARE(counts.size(), 5);
    // Held at its top-left corner: the farthest pixel is 48 px away.
    QCOMPARE(sizes[0], Size(97, 97));
    // Up to 60 pixels may be lost along the turned edges; a clipped corner would cost more.
    for (int n : counts) QVERIFY2(n >= pixels - 60, qPrintable(QString::number(n)));
    QCOMPARE(scene.puzzle.GetPiece(0)->GetRotation(), 180);
  }

  void turnEndsWhenTheSpriteIsReplaced() {
    Scene scene;
    scene.Place(0, Point(200, 200));
    scene.Place(3, Point(500, 200));
    scene.puzzle.PickPiece(0, PosInWin(Point(200, 200), WinId::kMainBoard), 90, false);
    KwSprite* turning = scene.puzzle.sprite;
    KwSprite* other = nullptr;
    int frames = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
      // Puts another sprite in the puzzle from inside the running turn, as an event handled
      // meanwhile could do.
      if (++frames == 2 && !other) {
        other = new KwSprite(scene.main.get(), scene.Set({3}), Degree(0), false, false);
        scene.puzzle.sprite = other;
      }
      scene.clock.Advance(50);
    });
    ticker.start();
    turning->Turn(Degree(90, true));
    ticker.stop();
    QCOMPARE(frames, 2);
    // The abandoned turn leaves the piece unrotated and the sprite visible, in contrast to one cut
    // short by the pointer, which is completed.
    QCOMPARE(scene.puzzle.GetPiece(0)->GetRotation(), 0);
    QCOMPARE(turning->turns, 0);
    QVERIFY(!turning->IsHidden());
    // The puzzle now points to the other sprite, so the replaced one has to be freed here.
    delete turning;
  }

  void detachedTurnIgnoresThePointer() {
    Scene scene;
    scene.Place(0, Point(200, 200));
    scene.puzzle.PickPiece(0, PosInWin(Point(200, 200), WinId::kMainBoard), 90, true);
    KwSprite* sprite = scene.puzzle.sprite;
    int frames = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, [&] {
      if (!sprite->canvas) return;
      ++frames;
      // A jump of 100 pixels, far more than the 11 that end an attached turn, yet the five frames
      // up to 200 ms are still shown.
      spritetest::Pointer() = Point(300, 300);
      scene.clock.Advance(50);
    });
    ticker.start();
    sprite->Turn(Degree(90, true));
    ticker.stop();
    QCOMPARE(frames, 5);
  }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc output has to be included after it
// for the program to link.
ZE4_TEST(TestSprite)
#include "test_Sprite.moc"
