/*
 * Checks where a Window ends up on the screen and how its frame is learned, by comparing the
 * project's rectangles with what Qt reports for the same widget. GeoWindow is the probe: its
 * counters and painted region tell whether a call showed, repainted or commanded the window at
 * once, later or not at all. Tests whose numbers depend on the screen first set up a ScreenScope,
 * so the expected values follow from kScreen. Posted events are drained after each test function,
 * and the test that checks posting also drains them itself.
 */
#include <QtGui/QCursor>
#include <QtGui/QPaintEvent>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// A top-level window that Qt does not delete, counting its shows, cursor
// commands and painted areas; an action may run when it is shown.
class GeoWindow : public Window {
 public:
  explicit GeoWindow(const WPrms& prms = WPrms().SetTopLevel(), Object* owner = nullptr)
      : Window(IdNum(30), owner, prms) {
    // The tests keep these windows on the stack, so a deletion by Qt on closing would destroy them
    // a second time.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(200, 100);
  }
  // Counts only the EvnShow events that report a showing, not those with shown false. The counter
  // goes up before the callback runs, so a callback already sees its own show counted.
  long Event(Evn& event) override {
    if (event.kind == EvnShow::evnKind && static_cast<EvnShow&>(event).shown) {
      ++shows;
      // Calling an empty std::function throws, and most of the windows here set no callback.
      if (onShow) onShow();
    }
    if (event.kind == CmdSetCursor::evnKind) ++cursorCommands;
    return 0;
  }
  int shows = 0;
  int cursorCommands = 0;
  QRegion painted;
  std::function<void()> onShow;

 protected:
  // Unites the regions of successive paints, so a test that wants the result of one repaint must
  // empty the region first.
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// The last pixel inside is (999, 799), because anchors on the right and bottom edges count the
// edge pixel as part of the rectangle.
const Rect kScreen(0, 0, 1000, 800);
}  // namespace


// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row with a fresh set of local windows.
class TestWindowGeometry : public QObject {
  Q_OBJECT

 private slots:
  // What the windows posted goes before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // Right and bottom are the last pixels inside: 10 + 7 - 1 = 16 and 20 + 5 - 1 = 24. The middles
  // lie half the size further on, rounded down: 10 + 3 = 13 and 20 + 2 = 22. A code without an
  // anchor gives (0, 0), not a corner of the rectangle.
  void anchorPoints_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QPoint>("point");
    // (10, 20, 7, 5): right 16, bottom 24.
    QTest::newRow("centre") << 1 << QPoint(13, 22);
    QTest::newRow("top-left") << 2 << QPoint(10, 20);
    QTest::newRow("top-right") << 3 << QPoint(16, 20);
    QTest::newRow("bottom-right") << 4 << QPoint(16, 24);
    QTest::newRow("bottom-left") << 5 << QPoint(10, 24);
    QTest::newRow("left middle") << 10 << QPoint(10, 22);
    QTest::newRow("top middle") << 11 << QPoint(13, 20);
    QTest::newRow("right middle") << 12 << QPoint(16, 22);
    QTest::newRow("bottom middle") << 13 << QPoint(13, 24);
    QTest::newRow("unknown") << 6 << QPoint(0, 0);
  }
  void anchorPoints() {
    QFETCH(int, code);
    QFETCH(QPoint, point);
    QCOMPARE(QPoint(AnchorPoint(Rect(10, 20, 7, 5), code)), point);
  }

  void alignAnchorMovesOnly() {
    Rect r(0, 0, 10, 10);
    // The target's bottom-right pixel is (149, 149), and the offset moves it to (148, 151). The
    // bottom-right pixel of a 10 by 10 rectangle lies 9 further than its origin, so the origin
    // becomes (139, 142) and the size stays.
    AlignAnchor(r, 4, Rect(100, 100, 50, 50), 4, Point(-1, 2));
    QCOMPARE(QRect(r), QRect(139, 142, 10, 10));
  }

  // A window never shown is measured once by an invisible show; afterwards
  // its frame geometry is read as it stands.
  void frameOfAWindowNeverShown() {
    GeoWindow window;
    window.move(50, 60);
    QVERIFY(!window.IsFrameKnown());
    // The measuring show must leave no trace: afterwards the window is hidden again and
    // WA_DontShowOnScreen is off, or a later real show would stay invisible. The second request
    // below must not raise the show count.
    const Rect first = window.GetFrameRect();
    QVERIFY(window.IsFrameKnown());
    QCOMPARE(window.shows, 1);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.testAttribute(Qt::WA_DontShowOnScreen));
    QCOMPARE(QRect(first), window.frameGeometry());
    QCOMPARE(QSize(first.GetSize()), QSize(200 + window.FrameExtra().x, 100 + window.FrameExtra().y));
    QCOMPARE(QRect(window.GetFrameRect()), QRect(first));
    QCOMPARE(window.shows, 1);
    // A top-level window's mapped frame is its frame.
    QCOMPARE(QRect(window.MappedFrameRect()), QRect(first));
  }

  void nestedFrameRequestDoesNotMeasure() {
    GeoWindow outer;
    GeoWindow inner;
    Rect seen(-1, -1, -1, -1);
    // Asks for another window's frame while the first is being measured. The inner window answers
    // with its frameGeometry as it stands, is not shown and stays unknown, so a later request can
    // still measure it.
    outer.onShow = [&] { seen = inner.GetFrameRect(); };
    outer.GetFrameRect();
    QCOMPARE(QRect(seen), inner.frameGeometry());
    QVERIFY(!inner.IsFrameKnown());
    QCOMPARE(inner.shows, 0);
  }

  void placement_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<bool>("measured");
    QTest::newRow("0 leaves it unmeasured") << 0 << 0 << false;
    QTest::newRow("1 centres") << 1 << 1 << true;
    QTest::newRow("2 top-left") << 2 << 2 << true;
    QTest::newRow("3 stays") << 3 << 0 << true;
    QTest::newRow("4 bottom-right") << 4 << 4 << true;
    QTest::newRow("11 top middle") << 11 << 11 << true;
  }
  void placement() {
    QFETCH(int, code);
    QFETCH(int, anchor);
    QFETCH(bool, measured);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    GeoWindow window;
    window.move(30, 40);
    // For code 0 the position comes from pos(), because asking for the frame would measure the
    // window and spoil the check that Place left it unmeasured.
    const QPoint before = code == 0 ? window.pos() : QRect(window.GetFrameRect()).topLeft();
    Place(&window, WPrms().SetPlacement(code));
    QCOMPARE(window.IsFrameKnown(), measured);
    if (code == 0) {
      QCOMPARE(window.pos(), before);
      return;
    }
    const Rect frame = window.GetFrameRect();
    if (anchor == 0) {
      QCOMPARE(QPoint(Point(frame.TopLeft())), before);
    } else if (anchor == 1) {
      // The centre is checked by the halved free space and not by comparing anchor points, since
      // halving a frame and a screen of different parity can round apart by a pixel. A frame 200
      // wide starts at (1000 - 200) / 2 = 400.
      QCOMPARE(QPoint(Point(frame.TopLeft())), QPoint((1000 - frame.width) / 2, (800 - frame.height) / 2));
    } else {
      QCOMPARE(QPoint(AnchorPoint(frame, anchor)), QPoint(AnchorPoint(kScreen, anchor)));
    }
  }

  void placementInTheParentWindow() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    GeoWindow parent;
    parent.resize(600, 500);
    parent.move(100, 150);
    parent.show();
    GeoWindow child(WPrms().SetDialog(), &parent);
    Place(&child, WPrms().SetPlacementInParent(2));
    // Both sides go through MappedFrameRect, so the corners are compared in the same coordinates.
    QCOMPARE(QRect(child.MappedFrameRect()).topLeft(), QRect(parent.MappedFrameRect()).topLeft());
    // Without a parent window the first screen is the area.
    GeoWindow orphan;
    Place(&orphan, WPrms().SetPlacementInParent(4));
    QCOMPARE(QPoint(AnchorPoint(orphan.GetFrameRect(), 4)), QPoint(AnchorPoint(kScreen, 4)));
  }

  void showPlacesAndShows() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    GeoWindow window;
    window.Show(WPrms().SetCentred().SetFlag5(false));
    QVERIFY(window.isVisible());
    QVERIFY(window.IsFrameKnown());
    const Rect frame = window.GetFrameRect();
    QCOMPARE(QPoint(Point(frame.TopLeft())), QPoint((1000 - frame.width) / 2, (800 - frame.height) / 2));
    QVERIFY(!window.testAttribute(Qt::WA_ShowWithoutActivating));
    GeoWindow quiet;
    WPrms inactive;
    inactive.ctlFlags = WPrms::kShowInactive;
    quiet.Show(inactive);
    QVERIFY(quiet.testAttribute(Qt::WA_ShowWithoutActivating));
    // The hidden flag hides a visible window instead.
    window.Show(WPrms().SetHidden());
    QVERIFY(!window.isVisible());
  }

  void hideEndsAMoveWithThePointer() {
    testapp::FreshApp fresh;
    GeoWindow window;
    GeoWindow other;
    window.show();
    fresh.App().SetMovingWindow(&other);
    // Hiding a window that is not the one being moved must leave the move alone. Only hiding the
    // moving window itself clears it, even though that window was not visible.
    window.Hide();
    QCOMPARE(fresh.App().MovingWindow(), static_cast<AWindow*>(&other));
    other.Hide();
    QVERIFY(!fresh.App().MovingWindow());
    QVERIFY(!window.isVisible());
  }

  void setFrameRect() {
    GeoWindow window;
    window.show();
    // What the window system adds around the client area. It is read from the shown window because
    // the expected client size is the requested frame less this amount.
    const Size extra = window.FrameExtra();
    // Left 10.7 -> 11 and right 311.1 -> 311 give 300; top 20.2 -> 20 and
    // bottom 220.8 -> 221 give 201; the position is truncated.
    window.SetFrameRect(RectF(10.7f, 20.2f, 300.4f, 200.6f));
    QCOMPARE(window.frameGeometry(), QRect(10, 20, 300, 201));
    QCOMPARE(window.size(), QSize(300 - extra.x, 201 - extra.y));
    window.SetGlobalFrameRect(Rect(40, 50, 250, 150));
    QCOMPARE(window.frameGeometry(), QRect(40, 50, 250, 150));
  }

  void animatedValues() {
    GeoWindow window;
    window.show();
    window.SetFrameRect(RectF(10, 10, 200, 100));
    // A point value moves the frame and keeps its size of 200 by 100, rounding to the nearest
    // pixel: 20.5 becomes 21 and 30.4 becomes 30. Ids 61 and 62 take a rectangle and change the
    // size as well.
    QVERIFY(window.SetAniValue(IdNum(59), QVariant(QPointF(20.5, 30.4))));
    QCOMPARE(window.frameGeometry(), QRect(21, 30, 200, 100));
    QVERIFY(window.SetAniValue(IdNum(60), QVariant(QPointF(5, 6))));
    QCOMPARE(window.frameGeometry(), QRect(5, 6, 200, 100));
    QVERIFY(window.SetAniValue(IdNum(61), QVariant(QRectF(1, 2, 150, 120))));
    QCOMPARE(window.frameGeometry(), QRect(1, 2, 150, 120));
    QVERIFY(window.SetAniValue(IdNum(62), QVariant(QRectF(3, 4, 160, 130))));
    QCOMPARE(window.frameGeometry(), QRect(3, 4, 160, 130));
    QVERIFY(window.SetAniValue(IdNum(71), QVariant(0.5)));
    // Qt keeps the opacity in 256 steps.
    QVERIFY(qAbs(window.windowOpacity() - 0.5) < 0.01);
    QVERIFY(window.SetAniValue(IdNum(85), QVariant(QPointF(12.6, 13.2))));
    QCOMPARE(QCursor::pos(), QPoint(13, 13));
    // Any other id changes nothing.
    QVERIFY(!window.SetAniValue(IdNum(63), QVariant(QRectF(0, 0, 10, 10))));
    QCOMPARE(window.frameGeometry(), QRect(3, 4, 160, 130));
  }

  void screenOfWidget_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("screen");
    QTest::newRow("on the first") << QRect(10, 10, 100, 100) << 0;
    QTest::newRow("on the second") << QRect(1100, 10, 100, 100) << 1;
    // The larger overlap decides: of the columns 960 to 1059, 40 lie on the first screen and 60 on
    // the second. Starting at 950 the split is 50 to 50, and the lower index wins.
    QTest::newRow("mostly on the second") << QRect(960, 10, 100, 100) << 1;
    QTest::newRow("a tie goes to the first") << QRect(950, 10, 100, 100) << 0;
    QTest::newRow("nowhere") << QRect(5000, 5000, 10, 10) << 0;
  }
  void screenOfWidget() {
    QFETCH(QRect, rect);
    QFETCH(int, screen);
    testscreen::ScreenScope scope(kScreen, 0.25f);
    const QVector<Rect> two = {kScreen, Rect(1000, 0, 800, 600)};
    System::Get()->ScreenList().SetScreens(two, two);
    GeoWindow window;
    // With a rectangle given, the answer does not depend on where the window is, as it has not
    // been moved yet. The call without one further down must find the same screen from the
    // window's own frame.
    QCOMPARE(window.ScreenOfWidget(Rect(rect)), screen);
    window.show();
    window.SetGlobalFrameRect(Rect(rect));
    QCOMPARE(window.ScreenOfWidget(), screen);
  }

  void updateCursorSendsOrPosts() {
    testapp::FreshApp fresh;
    GeoWindow window;
    window.UpdateCursor(0, false);
    QCOMPARE(window.cursorCommands, 1);
    // With true the command is only posted: the count stays at 1 until the queue is dispatched.
    // With false, above, it has arrived by the time the call returns.
    window.UpdateCursor(0, true);
    QCOMPARE(window.cursorCommands, 1);
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(window.cursorCommands, 2);
    window.SetArrowCursor();
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
  }

  void repaintRect_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QRect>("painted");
    QTest::newRow("none: the whole window") << QRect() << QRect(0, 0, 200, 100);
    QTest::newRow("a part") << QRect(5, 6, 20, 10) << QRect(5, 6, 20, 10);
  }
  void repaintRect() {
    QFETCH(QRect, rect);
    QFETCH(QRect, painted);
    GeoWindow window;
    window.show();
    // The paints caused by showing must be over before the region is emptied, or they would be
    // counted with the repaint under test. No events are processed after RepaintRect, so the
    // painting has to happen within the call.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    window.painted = QRegion();
    window.RepaintRect(Rect(rect));
    QCOMPARE(window.painted, QRegion(painted));
  }

  void stateOperations() {
    GeoWindow window;
    window.show();
    window.ShowMaximized();
    QVERIFY(window.IsMaximized());
    window.ShowFullScreen();
    QVERIFY(window.IsFullScreen());
    window.ShowNormalState();
    QVERIFY(!window.IsMaximized() && !window.IsFullScreen());
    window.SetVisible(false);
    QVERIFY(!window.IsVisible());
  }
};

// The include that follows brings in moc's output, which a Q_OBJECT class defined in a .cpp file
// needs in order to link.
ZE4_TEST(TestWindowGeometry)
#include "test_WindowGeometry.moc"
