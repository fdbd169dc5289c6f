#include <QtCore/QDir>
#include <QtGui/QTouchEvent>
#include <QtTest/QtTest>

#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "board/animation/AniParms.h"
#include "board/animation/AnimationDriver.h"
#include "board/input/KeyMover.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/board/KeyMoverTestKit.h"

namespace {

enum : int { CmdTurn = 12463 };

QString Text(const Point& p) { return QString("(%1, %2)").arg(p.x).arg(p.y); }

arrPointF Points(const QVector<PointF>& list) {
  arrPointF points;
  for (const PointF& p : list) points << p;
  return points;
}

// Two fingers that start 60 pixels apart at the pad's (200, 200).
const PointF kFirst(200, 200);
const PointF kSecond(260, 200);

}  // namespace

class TestBoardMoves : public QObject {
  Q_OBJECT

 private slots:
  // A swipe of both fingers together turns the piece under the pointer by
  // a quarter; a diagonal swipe, a short one or fingers moving apart turn
  // nothing. Without a piece only a carried group is turned.
  void twoFingerTurn_data() {
    QTest::addColumn<PointF>("firstMove");
    QTest::addColumn<PointF>("secondMove");
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<bool>("carrying");
    QTest::addColumn<int>("angle");  // 0: no turn
    QTest::newRow("30 down") << PointF(0, 30) << PointF(0, 30) << true << false << 90;
    QTest::newRow("30 up") << PointF(0, -30) << PointF(0, -30) << true << false << -90;
    QTest::newRow("30 right") << PointF(30, 0) << PointF(30, 0) << true << false << 90;
    QTest::newRow("30 left, a little off the line") << PointF(-30, 8) << PointF(-30, 8) << true << false << -90;
    QTest::newRow("30 diagonally") << PointF(30, 30) << PointF(30, 30) << true << false << 0;
    QTest::newRow("20 down is short") << PointF(0, 20) << PointF(0, 20) << true << false << 0;
    QTest::newRow("fingers spreading by 12") << PointF(0, 30) << PointF(0, 18) << true << false << 0;
    QTest::newRow("fingers spreading by 9") << PointF(0, 30) << PointF(0, 21) << true << false << 90;
    QTest::newRow("no piece, nothing carried") << PointF(0, 30) << PointF(0, 30) << false << false << 0;
    QTest::newRow("no piece, a group carried") << PointF(0, 30) << PointF(0, 30) << false << true << 90;
  }
  void twoFingerTurn() {
    QFETCH(PointF, firstMove);
    QFETCH(PointF, secondMove);
    QFETCH(bool, onPiece);
    QFETCH(bool, carrying);
    QFETCH(int, angle);
    keymovertest::Rig rig(Point(110, 110));
    rig.scene.Place(2, Point(100, 100));
    if (!onPiece) rig.input.pointer = rig.origin + Point(500, 500);
    if (carrying) desktest::Shared()->dragged = 0;
    boardtest::Board& board = *rig.scene.main;
    QVERIFY(board.OnTouch(QEvent::TouchBegin, Points({kFirst, kSecond})));
    QVERIFY(board.OnTouch(QEvent::TouchUpdate, Points({kFirst + firstMove, kSecond + secondMove})));
    if (angle == 0) {
      QVERIFY(board.log.metas.isEmpty());
      return;
    }
    QCOMPARE(board.log.metas.size(), 1);
    const boardtest::Meta& meta = board.log.metas[0];
    QCOMPARE(meta.command, int(CmdTurn));
    QCOMPARE(meta.value, angle);
    QCOMPARE(meta.piece, onPiece ? IdxPiece(2) : IdxPiece(EvnKwMeta::kNoPiece));
    QCOMPARE(meta.position.id.Value(), int(WinId::kMainBoard));
    QCOMPARE(Text(meta.position.point), Text(onPiece ? Point(110, 110) : Point(500, 500)));
  }

  // A swipe on the touch screen reaches the board through the window's
  // own touch event, as it comes from Qt.
  void swipeOnTheScreenTurns() {
    keymovertest::Rig rig(Point(110, 110));
    rig.scene.Place(2, Point(100, 100));
    boardtest::Board& board = *rig.scene.main;
    board.show();
    QVERIFY(QTest::qWaitForWindowExposed(&board));
    QTouchDevice* screen = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    const QPoint first = QPointF(kFirst).toPoint(), second = QPointF(kSecond).toPoint();
    QTest::touchEvent(&board, screen).press(0, first, &board).press(1, second, &board);
    QCOMPARE(board.touchCount, 1);
    QTest::touchEvent(&board, screen).move(0, first + QPoint(0, 30), &board).move(1, second + QPoint(0, 30), &board);
    QTest::touchEvent(&board, screen).release(0, first + QPoint(0, 30), &board).release(1, second + QPoint(0, 30), &board);
    QCOMPARE(board.log.metas.size(), 1);
    QCOMPARE(board.log.metas[0].command, int(CmdTurn));
    QCOMPARE(board.log.metas[0].value, 90);
    QCOMPARE(board.touchCount, 0);
    QVERIFY(!board.WheelMayTurn());
  }

  // Only a touch of exactly two points is handled here.
  void onlyTwoFingers_data() {
    QTest::addColumn<int>("fingers");
    QTest::addColumn<bool>("handled");
    QTest::newRow("one") << 1 << false;
    QTest::newRow("two") << 2 << true;
    QTest::newRow("three") << 3 << false;
  }
  void onlyTwoFingers() {
    QFETCH(int, fingers);
    QFETCH(bool, handled);
    keymovertest::Rig rig;
    QVector<PointF> list;
    for (int i = 0; i < fingers; ++i) list << PointF(100 + 50 * i, 100);
    QCOMPARE(rig.Board().OnTouch(QEvent::TouchBegin, Points(list)), handled);
    QCOMPARE(rig.Board().touchCount, handled ? 1 : 0);
  }

  // Each turn needs a further 25 pixels from where the last one was made.
  void eachTurnNeedsAFurtherSwipe() {
    keymovertest::Rig rig(Point(110, 110));
    rig.scene.Place(2, Point(100, 100));
    boardtest::Board& board = *rig.scene.main;
    board.OnTouch(QEvent::TouchBegin, Points({kFirst, kSecond}));
    for (float y : {30.0f, 50.0f, 56.0f}) board.OnTouch(QEvent::TouchUpdate, Points({kFirst + PointF(0, y), kSecond + PointF(0, y)}));
    QCOMPARE(board.log.metas.size(), 2);
  }

  // While two fingers rest and for a second after they lift, the wheel
  // turns no piece; Qt's own touch event is read the same way.
  void wheelQuietAfterTouch() {
    keymovertest::Rig rig;
    WPuz& board = rig.Board();
    QVERIFY(board.WheelMayTurn());
    QTouchEvent::TouchPoint one(0), two(1);
    one.setPos(QPointF(kFirst));
    two.setPos(QPointF(kSecond));
    QTouchEvent begin(QEvent::TouchBegin, nullptr, Qt::NoModifier, Qt::TouchPointPressed, {one, two});
    QVERIFY(board.OnTouch(begin));
    QCOMPARE(board.touchCount, 1);
    QVERIFY(!board.WheelMayTurn());
    QTouchEvent end(QEvent::TouchEnd, nullptr, Qt::NoModifier, Qt::TouchPointReleased, {one, two});
    QVERIFY(board.OnTouch(end));
    QCOMPARE(board.touchCount, 0);
    QVERIFY(!board.WheelMayTurn());
    rig.scene.clock.Advance(WPuz::kWheelQuietMs - 1);
    QVERIFY(!board.WheelMayTurn());
    rig.scene.clock.Advance(1);
    QVERIFY(board.WheelMayTurn());
  }

  // The rotation buttons stand one unit left and right of the carried
  // group's centre, alone switched on, over the piece's window.
  void rotationButtons() {
    keymovertest::Rig rig;
    Application* app = Application::Get();
    std::unique_ptr<cUi> ownMetrics;
    if (!app->Ui()) ownMetrics = std::make_unique<cUi>();
    cUi& metrics = *app->Ui();
    GrMenu& menu = desktest::Shared()->RotateGrMenu();
    menu.RemoveAllItems();
    UiMenuParms other;
    other.command = 13001;
    menu.AddItem(other);
    rig.scene.Place(1, Point(100, 100));
    WPuz::ShowRotateButtons(*rig.scene.puzzle.GetPiece(1));
    const float unit = metrics.Scaled(1);
    QVERIFY(unit > 0);
    GrMenuItem* left = menu.FindById(IdNum(WPuz::CmdRotateLeft));
    GrMenuItem* right = menu.FindById(IdNum(WPuz::CmdRotateRight));
    QVERIFY(left && right);
    AnimationDriver::Get()->FinishAll(nullptr);
    QCOMPARE(left->Center().x, 120 - unit);
    QCOMPARE(right->Center().x, 120 + unit);
    QCOMPARE(left->Center().y, 115.0f);
    QCOMPARE(left->Size().x, float(int(unit)));
    QVERIFY(menu.IsOn(IdNum(WPuz::CmdRotateLeft)) && menu.IsOn(IdNum(WPuz::CmdRotateRight)));
    QVERIFY(!menu.IsOn(IdNum(13001)));
    QVERIFY(menu.IsOpen());
    QCOMPARE(menu.GetWindow(), static_cast<QWidget*>(rig.scene.main.get()));
    AniParms now;
    now.flags[UiMenu::CloseAtOnce] = true;
    menu.Close(now);
    rig.scene.clock.Advance(5);
    AnimationDriver::Get()->StepAll(false);
    QVERIFY(!menu.IsOpen() && !menu.IsClosing());
    QVERIFY(!menu.GetWindow());
    menu.RemoveAllItems();
    // The items' finished groups leave the driver at its next pass, which
    // must come while the rig's clock, which they read, still exists.
    AnimationDriver::Get()->StepAll(true);
  }

  // The board that the buttons open on paints them, light discs beside the
  // carried group. With ZE4_SHOT_DIR set the board's picture is written
  // there as rotation-buttons.png, to look at.
  void rotationButtonsArePaintedBesideTheGroup() {
    keymovertest::Rig rig;
    Application* app = Application::Get();
    std::unique_ptr<cUi> ownMetrics;
    if (!app->Ui()) ownMetrics = std::make_unique<cUi>();
    const float unit = app->Ui()->Scaled(1);
    GrMenu& menu = desktest::Shared()->RotateGrMenu();
    menu.RemoveAllItems();
    rig.scene.Place(0, Point(300, 250));
    rig.scene.Place(1, Point(340, 250));
    rig.scene.puzzle.sprite = new KwSprite(rig.scene.main.get(), rig.scene.Set({0, 1}), Degree(0), false, false);
    WPuz::ShowRotateButtons(*rig.scene.puzzle.GetPiece(0));
    AnimationDriver::Get()->FinishAll(nullptr);
    QImage shot = rig.Board().grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (!qEnvironmentVariableIsEmpty("ZE4_SHOT_DIR"))
      shot.save(QDir(qEnvironmentVariable("ZE4_SHOT_DIR")).filePath("rotation-buttons.png"));
    const QRgb background = shot.pixel(5, shot.height() - 5);
    for (int id : {int(WPuz::CmdRotateLeft), int(WPuz::CmdRotateRight)}) {
      GrMenuItem* item = menu.FindById(IdNum(id));
      QVERIFY(item && !item->HasNoImage());
      // Inside the disc, off the arrow's middle: the light disc's colour
      // over the board.
      const PointF c = item->Center();
      const QRgb inside = shot.pixel(int(c.x), int(c.y - unit * 0.42f));
      QVERIFY2(inside != background, qPrintable(QString("button %1 not painted").arg(id)));
    }
    AniParms now;
    now.flags[UiMenu::CloseAtOnce] = true;
    menu.Close(now);
    AnimationDriver::Get()->FinishAll(nullptr);
    menu.RemoveAllItems();
    AnimationDriver::Get()->StepAll(true);
  }

  // Control with an arrow glides the pointer to the next line of the 4 x 4
  // grid over the 800 x 600 board, strictly beyond it, inside the board.
  void jumpToGrid_data() {
    QTest::addColumn<Point>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<Point>("to");
    QTest::newRow("right from 100") << Point(100, 300) << int(Qt::Key_Right) << Point(200, 300);
    QTest::newRow("right from a line") << Point(200, 300) << int(Qt::Key_Right) << Point(400, 300);
    QTest::newRow("right at the last cell") << Point(700, 300) << int(Qt::Key_Right) << Point(799, 300);
    QTest::newRow("left from a line") << Point(200, 300) << int(Qt::Key_Left) << Point(0, 300);
    QTest::newRow("left from 399") << Point(399, 100) << int(Qt::Key_Left) << Point(200, 100);
    QTest::newRow("up from 300") << Point(10, 300) << int(Qt::Key_Up) << Point(10, 150);
    QTest::newRow("down from 0") << Point(10, 0) << int(Qt::Key_Down) << Point(10, 150);
  }
  void jumpToGrid() {
    QFETCH(Point, from);
    QFETCH(int, key);
    QFETCH(Point, to);
    keymovertest::Rig rig(from);
    QVERIFY(rig.Key(key, true, Qt::ControlModifier));
    QCOMPARE(rig.Mover().HeldCount(), 0);
    QCOMPARE(Text(rig.AfterGlide()), Text(to));
  }

  // Tab alone hops to the next piece to the right, a second Tab to the one
  // after it; Tab with an arrow hops that way; with nothing there the
  // pointer stays.
  void hops() {
    keymovertest::Rig rig(Point(50, 110));
    rig.scene.Place(0, Point(100, 100));
    rig.scene.Place(1, Point(300, 95));
    rig.scene.Place(2, Point(500, 90));
    rig.scene.Place(3, Point(300, 400));
    auto tab = [&rig] {
      rig.Key(Qt::Key_Tab, true);
      rig.Key(Qt::Key_Tab, false);
      return Text(rig.AfterGlide());
    };
    // The middle of the body's run on the pointer's line, counted from the
    // side the pointer comes from.
    QCOMPARE(tab(), Text(Point(119, 110)));
    QCOMPARE(rig.scene.puzzle.GetPiece(0)->GetOrderSlot(), 0);
    QCOMPARE(tab(), Text(Point(319, 110)));
    QCOMPARE(rig.scene.puzzle.GetPiece(1)->GetOrderSlot(), 0);
    QCOMPARE(tab(), Text(Point(519, 110)));
    QCOMPARE(tab(), Text(Point(519, 110)));
    // Tab held with Left walks back without the pieces passed before.
    rig.Key(Qt::Key_Tab, true);
    QVERIFY(rig.Key(Qt::Key_Left, true));
    QCOMPARE(Text(rig.AfterGlide()), Text(Point(320, 110)));
    rig.Key(Qt::Key_Left, false);
    rig.Key(Qt::Key_Down, true);
    QCOMPARE(Text(rig.AfterGlide()), Text(Point(320, 414)));
    rig.Key(Qt::Key_Down, false);
    // Tab goes up having seen other keys: no hop of its own.
    rig.Key(Qt::Key_Tab, false);
    QCOMPARE(Text(rig.AfterGlide()), Text(Point(320, 414)));
  }

  // The nearest piece on the point's line in each direction, and where the
  // line enters its body.
  void nearestPieceInDirection_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<Point>("from");
    QTest::addColumn<int>("piece");  // -1: none
    QTest::addColumn<Point>("onBody");
    QTest::newRow("right") << int(KeyMover::kRight) << Point(50, 110) << 0 << Point(119, 110);
    QTest::newRow("left") << int(KeyMover::kLeft) << Point(450, 110) << 1 << Point(320, 110);
    QTest::newRow("up") << int(KeyMover::kUp) << Point(320, 380) << 1 << Point(320, 110);
    QTest::newRow("down") << int(KeyMover::kDown) << Point(320, 200) << 3 << Point(320, 414);
    QTest::newRow("nothing up there") << int(KeyMover::kUp) << Point(50, 500) << -1 << Point();
    QTest::newRow("no direction") << 3 << Point(50, 110) << -1 << Point();
  }
  void nearestPieceInDirection() {
    QFETCH(int, direction);
    QFETCH(Point, from);
    QFETCH(int, piece);
    QFETCH(Point, onBody);
    keymovertest::Rig rig;
    rig.scene.Place(0, Point(100, 100));
    rig.scene.Place(1, Point(300, 95));
    rig.scene.Place(2, Point(500, 90));
    rig.scene.Place(3, Point(300, 400));
    PointF out;
    const Piece* found = rig.scene.puzzle.NearestPieceInDirection(direction, PointF(rig.origin + from), nullptr, out);
    QCOMPARE(found ? found->GetIndex() : -1, piece);
    if (found) QCOMPARE(Text(Point::FromPointF(out, true)), Text(onBody));
  }

  // Pieces in a minimised tray are not hopped to.
  void hopPassesMinimisedTrays() {
    keymovertest::Rig rig(Point(50, 110));
    boardtest::TrayWindow* tray = rig.scene.AddTray(0, Rect(rig.origin.x + 200, rig.origin.y + 80, 100, 100));
    rig.scene.Place(0, Point(10, 20), WinId(0));
    rig.scene.Place(1, Point(500, 100));
    tray->GetTray().flags |= Tray::kMinimized;
    rig.Board().HopToPiece(KeyMover::kRight);
    QCOMPARE(Text(rig.AfterGlide()), Text(Point(519, 110)));
  }

  // A press on empty space or Space there, then the pointer 20 right and
  // 20 down (400 square pixels), starts the rubber band at the press or
  // Space position; 30 straight right covers nothing; "disableMultiSPuzs"
  // starts none.
  void selectionStart_data() {
    QTest::addColumn<bool>("byMouse");
    QTest::addColumn<Point>("move");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("starts");
    for (bool byMouse : {false, true}) {
      const char* by = byMouse ? "mouse: " : "space: ";
      QTest::newRow(qPrintable(QString(by) + "20 x 20")) << byMouse << Point(20, 20) << false << true;
      QTest::newRow(qPrintable(QString(by) + "30 straight right")) << byMouse << Point(30, 0) << false << false;
      QTest::newRow(qPrintable(QString(by) + "16 x 16 is not above 256")) << byMouse << Point(16, 16) << false << false;
      QTest::newRow(qPrintable(QString(by) + "disableMultiSPuzs")) << byMouse << Point(20, 20) << true << false;
    }
  }
  void selectionStart() {
    QFETCH(bool, byMouse);
    QFETCH(Point, move);
    QFETCH(bool, disabled);
    QFETCH(bool, starts);
    const Point at(600, 500);
    keymovertest::Rig rig(at);
    WPuz& board = rig.Board();
    desktest::Shared()->User().disableMultiSPuzs.SetValue(Value(disabled ? 1 : 0));
    if (byMouse) {
      QTest::mousePress(board.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
      board.flags |= WPuz::kRubberBand;
    } else {
      QVERIFY(rig.Key(Qt::Key_Space, true));
    }
    const std::optional<PointF> start = board.SelectionStart(PointF(at + move));
    if (byMouse) {
      QTest::mouseRelease(board.windowHandle(), Qt::LeftButton, Qt::NoModifier, at + move);
      board.flags &= quint16(~WPuz::kRubberBand);
    }
    // What the press started ends while the rig's clock, which its groups
    // read, still exists.
    AnimationDriver::Get()->FinishAll(nullptr);
    AnimationDriver::Get()->StepAll(true);
    QCOMPARE(start.has_value(), starts);
    if (starts) QCOMPARE(Text(Point::FromPointF(*start, true)), Text(at));
  }

  // A cross-fade puts the window's picture over it at full opacity and
  // fades it out; with animations off nothing happens.
  void crossFade_data() {
    QTest::addColumn<bool>("animations");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("lasts");
    QTest::newRow("off") << false << 0 << 0;
    QTest::newRow("default 300 ms") << true << 0 << 300;
    QTest::newRow("500 ms") << true << 500 << 500;
  }
  void crossFade() {
    QFETCH(bool, animations);
    QFETCH(int, duration);
    QFETCH(int, lasts);
    keymovertest::Rig rig;
    desktest::Shared()->User().noAnimations.SetValue(Value(animations ? 0 : 1));
    WPuz& board = rig.Board();
    board.StartCrossFade(duration);
    desktest::Shared()->User().noAnimations.SetValue(Value(0));
    if (!animations) {
      QVERIFY(!board.Overlay());
      return;
    }
    QVERIFY(board.Overlay());
    QCOMPARE(board.Overlay()->size(), board.size());
    AnimationDriver* driver = AnimationDriver::Get(false);
    QVERIFY(driver);
    rig.scene.clock.Advance(lasts / 2);
    driver->StepAll(false);
    QVERIFY(board.Overlay());
    QVERIFY(board.overlayOpacity > 0.0f && board.overlayOpacity < 1.0f);
    rig.scene.clock.Advance(lasts / 2 + 1);
    driver->StepAll(false);
    QVERIFY(!board.Overlay());
  }
};

ZE4_TEST(TestBoardMoves)
#include "test_BoardMoves.moc"
