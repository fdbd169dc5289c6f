/*
 * Checks the ids that name trays, boards, the desk and the screen, and what is built on them:
 * finding windows, converting points, fitting rectangles into one or two windows and finding the
 * id under a point. The desk tests first set up a DeskScope with boards and trays at screen
 * rectangles, then ask through WinId or PosInWin, which find those windows only while a desk is
 * current. Rectangles and expected points are therefore screen pixels unless a window id goes with
 * them. The last test is separate and paces animation steps with a clock moved by hand.
 */
#include <QtTest/QtTest>

#include "app/graphics/DeskWindows.h"
#include "app/graphics/WinId.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/graphics/DeskTestKit.h"

using desktest::DeskScope;

namespace {
// The stepper is a plain function without an argument, so its count has to live outside the test.
int steps = 0;
void CountStep() { ++steps; }
}  // namespace

// Test columns travel in a QVariant, which needs these declarations. They must stand at global
// scope and before the first use as a column type.
Q_DECLARE_METATYPE(Rect)
Q_DECLARE_METATYPE(Point)

class TestWinId : public QObject {
  Q_OBJECT

 private slots:
  void kindsOfIds_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("board");
    QTest::addColumn<bool>("boardOrDesk");
    QTest::addColumn<bool>("unset");
    // The rows sit on the borders between the kinds: 99 is the last tray and 100 already the desk.
    // A negative value alone does not make a board, as -998 and -999 show.
    QTest::newRow("tray 0") << 0 << true << false << false << false;
    QTest::newRow("tray 99") << 99 << true << false << false << false;
    QTest::newRow("desk") << 100 << false << false << true << false;
    QTest::newRow("current board") << 101 << false << false << false << false;
    QTest::newRow("main board") << -1 << false << true << true << false;
    QTest::newRow("mirror board") << -3 << false << true << true << false;
    QTest::newRow("screen") << 900 << false << false << false << false;
    QTest::newRow("unset") << -998 << false << false << false << true;
    QTest::newRow("none") << -999 << false << false << false << false;
  }
  void kindsOfIds() {
    QFETCH(int, value);
    const WinId id(value);
    QTEST(id.IsTray(), "tray");
    QTEST(id.IsBoard(), "board");
    QTEST(id.IsBoardOrDesk(), "boardOrDesk");
    QTEST(id.IsUnset(), "unset");
  }

  void defaultIdIsUnset() {
    const WinId id;
    QCOMPARE(id.Value(), -998);
    QVERIFY(id.IsUnset());
    QVERIFY(!id.IsTray());
    // Mirror boards count down from the main board's -1, so mirror 1 is -2 and mirror 2 is -3.
    QCOMPARE(WinId::MirrorBoard(2).Value(), -3);
  }

  // Trays are found by their own numbers, the first of a number winning;
  // board ids never name a tray.
  void traysByNumber() {
    DeskScope scope;
    Tray* first = scope.AddTray(5);
    scope.AddTray(5);
    scope.AddTray(2);
    // Both trays carry the number 5, so only the pointer tells which of them was found.
    QCOMPARE(WinId(5).GetTray(), first);
    QCOMPARE(FindTrayById(scope.desk.trays, 2)->number, 2);
    QVERIFY(!WinId(3).GetTray());
    QVERIFY(!WinId(-1).GetTray());
    QVERIFY(!WinId(100).GetTray());
  }

  void windowsOfIds() {
    DeskScope scope({Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)});
    QWidget* main = scope.AddBoard(-1, Rect(100, 50, 800, 600));
    QWidget* mirror = scope.AddBoard(WinId::MirrorBoard(1), Rect(1920, 0, 1280, 1024));
    QWidget* tray = scope.AddTray(0, Rect(950, 50, 200, 300))->GetWindow();
    QWidget* desk = scope.MakeWindow(Rect(0, 0, 1920, 1080));
    scope.desk.desk = desk;
    QCOMPARE(WinId(-1).GetWindow(), main);
    // 101 stands for the current board, which is the main board here, although IsBoard() denies it
    // for that value.
    QCOMPARE(WinId(101).GetWindow(), main);
    QCOMPARE(WinId(-2).GetWindow(), mirror);
    QCOMPARE(WinId(0).GetWindow(), tray);
    // The desk is reached through GetWidget() only; GetWindow() gives null for it even while a
    // desk widget is set.
    QVERIFY(!WinId(100).GetWindow());
    QCOMPARE(WinId(100).GetWidget(), desk);
    QVERIFY(!WinId(900).GetWindow());
    // A board id beyond the list is no window, whatever the entries hold.
    scope.desk.puzzleWindows.push_back({scope.MakeWindow(Rect(0, 0, 10, 10)), WinId(-9)});
    QVERIFY(!WinId(-9).GetWindow());
    QCOMPARE(WinId(0).ScreenRect(), Rect(950, 50, 200, 300));
    // The local rectangle keeps the size and moves the corner to (0, 0).
    QCOMPARE(WinId(0).LocalRect(), Rect(0, 0, 200, 300));
    QCOMPARE(WinId(101).ScreenRect(), Rect(100, 50, 800, 600));
  }

  void withoutDeskNothingHasAWindow() {
    // The checks below need that no desk is current, so this test must not create a DeskScope.
    QVERIFY(!DeskWindows::Current());
    QVERIFY(!WinId(-1).GetWindow());
    QVERIFY(!WinId(0).GetTray());
    QCOMPARE(WinId(-1).ScreenRect(), Rect());
    // Positions keep their points rather than failing.
    QCOMPARE(PosInWin(Point(10, 20), 900).point, Point(10, 20));
  }

  void minimisedTrayRectangle() {
    DeskScope scope;
    Tray* tray = scope.AddTray(3, Rect(950, 50, 200, 300));
    tray->minimizedRect = Rect(950, 700, 200, 30);
    // The strip is already set here, but it counts only when the tray is flagged as minimised and
    // the caller asks for it with true. Either condition alone gives the full rectangle.
    QCOMPARE(WinId(3).ScreenRect(true), Rect(950, 50, 200, 300));
    tray->flags |= Tray::kMinimized;
    QVERIFY(tray->IsMinimized());
    QCOMPARE(WinId(3).ScreenRect(true), Rect(950, 700, 200, 30));
    QCOMPARE(WinId(3).ScreenRect(false), Rect(950, 50, 200, 300));
    QCOMPARE(WinId(3).LocalRect(true), Rect(0, 0, 200, 30));
  }

  // A screen point becomes a main-board point; conversions go through the
  // screen and come back unchanged.
  void positionsBetweenSpaces() {
    DeskScope scope;
    scope.AddBoard(-1, Rect(100, 50, 800, 600));
    scope.AddTray(4, Rect(950, 60, 200, 300));
    PosInWin pos(Point(10, 20), 900);
    // The constructor subtracts the board's corner: 10 - 100 and 20 - 50. Negative coordinates are
    // valid and mean a point left of or above the board.
    QCOMPARE(pos.point, Point(-90, -30));
    QCOMPARE(pos.id, WinId(-1));

    PosInWin same(pos);
    same.ConvertTo(-1);
    QCOMPARE(same.point, Point(-90, -30));
    QCOMPARE(pos.ToScreen(), Point(10, 20));

    PosInWin inTray(pos);
    // ConvertTo rewrites both the point and the id, while ToScreen and ToWin only return a point.
    // The copy keeps pos usable for the last check.
    inTray.ConvertTo(4);
    QCOMPARE(inTray.point, Point(10 - 950, 20 - 60));
    QCOMPARE(inTray.id, WinId(4));
    inTray.ConvertTo(900);
    QCOMPARE(inTray.point, Point(10, 20));
    QCOMPARE(inTray.id, WinId(900));
    inTray.ConvertTo(-1);
    QCOMPARE(inTray.point, Point(-90, -30));
    // A default id is unset, so there is no target and the point comes back as it is.
    QCOMPARE(pos.ToWin(WinId()), Point(-90, -30));
  }

  // Between every two spaces through the screen; the same space, or no
  // target, leaves the point as it is.
  void toWin_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<Point>("point");
    QTest::addColumn<int>("target");
    QTest::addColumn<Point>("expected");
    QTest::newRow("screen to screen") << 900 << Point(7, 8) << 900 << Point(7, 8);
    QTest::newRow("tray to the same tray") << 4 << Point(7, 8) << 4 << Point(7, 8);
    QTest::newRow("board to itself") << -1 << Point(-5, 3) << -1 << Point(-5, 3);
    QTest::newRow("no target") << 4 << Point(7, 8) << int(WinId::kUnset) << Point(7, 8);
    QTest::newRow("tray to screen") << 4 << Point(7, 8) << 900 << Point(957, 68);
    QTest::newRow("screen to tray") << 900 << Point(957, 68) << 4 << Point(7, 8);
    // The tray's corner is added and the board's taken off: 7 + 950 - 100 = 857 and 8 + 60 - 50 =
    // 18. The next row runs the same way back.
    QTest::newRow("tray to board") << 4 << Point(7, 8) << -1 << Point(857, 18);
    QTest::newRow("board to tray") << -1 << Point(857, 18) << 4 << Point(7, 8);
  }
  void toWin() {
    QFETCH(int, from);
    QFETCH(Point, point);
    QFETCH(int, target);
    DeskScope scope;
    scope.AddBoard(-1, Rect(100, 50, 800, 600));
    scope.AddTray(4, Rect(950, 60, 200, 300));
    // The fields are set one by one because the constructor turns a screen point into a main-board
    // one, and the row's starting space would be lost.
    PosInWin pos;
    pos.point = point;
    pos.id = WinId(from);
    QTEST(pos.ToWin(WinId(target)), "expected");
  }

  void globalToWin() {
    DeskScope scope;
    scope.AddTray(4, Rect(950, 60, 200, 300));
    QCOMPARE(WinId(4).GlobalToWin(Point(950, 60)), Point(0, 0));
    // A point outside the window is not clamped; it gets negative coordinates.
    QCOMPARE(WinId(4).GlobalToWin(Point(0, 0)), Point(-950, -60));
    QVERIFY(WinId(4) != WinId(5));
    QVERIFY(!(WinId(4) != WinId(4)));
  }

  void rectContains_data() {
    QTest::addColumn<Rect>("inner");
    QTest::addColumn<bool>("contained");
    // The outer rectangle covers columns 10 to 109 and rows 10 to 59, so the single pixel at (109,
    // 59) is still inside and a width of 101 reaches column 110.
    QTest::newRow("same") << Rect(10, 10, 100, 50) << true;
    QTest::newRow("last pixel") << Rect(109, 59, 1, 1) << true;
    QTest::newRow("one past right") << Rect(10, 10, 101, 50) << false;
    QTest::newRow("one past bottom") << Rect(10, 10, 100, 51) << false;
    QTest::newRow("left of it") << Rect(9, 10, 10, 10) << false;
  }
  void rectContains() {
    QFETCH(Rect, inner);
    QTEST(RectContains(Rect(10, 10, 100, 50), inner), "contained");
  }

  // The board stands at (100, 50) with 800 x 600 pixels, so its last column
  // is 899 and its last row 649.
  void fitGroup_data() {
    QTest::addColumn<Rect>("group");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("outside");
    QTest::addColumn<bool>("clipped");
    QTest::addColumn<Rect>("visible");
    QTest::addColumn<Point>("position");
    // A group that already fits keeps its rectangle; only its corner is given in board space, 200
    // - 100 and 100 - 50.
    QTest::newRow("inside") << Rect(200, 100, 50, 40) << 0 << 0 << false << Rect(200, 100, 50, 40)
                            << Point(100, 50);
    // A group wholly outside keeps a strip one pixel wide at the nearest edge as its visible part.
    // Its position is pulled in until its last column is 899: 899 - 49 = 850 on the screen, 750 in
    // the board.
    QTest::newRow("right of it") << Rect(1000, 100, 50, 40) << 0 << 1 << true << Rect(899, 100, 1, 40)
                                 << Point(899 - 49 - 100, 50);
    QTest::newRow("below and right") << Rect(1000, 700, 50, 40) << 0 << 1 << true << Rect(899, 649, 1, 1)
                                     << Point(899 - 49 - 100, 649 - 39 - 50);
    QTest::newRow("above") << Rect(200, -100, 50, 40) << 0 << 1 << true << Rect(200, 50, 50, 1)
                           << Point(100, 0);
    // Columns 80 to 129 overlap the board from 100 on, which leaves 30 visible. The group is still
    // moved in, but the flag goes, since it stays only for groups with nothing inside.
    QTest::newRow("over the left edge") << Rect(80, 100, 50, 40) << 0 << 1 << false << Rect(100, 100, 30, 40)
                                        << Point(0, 50);
    QTest::newRow("over the bottom edge") << Rect(200, 630, 50, 40) << 0 << 1 << false
                                          << Rect(200, 630, 50, 20) << Point(100, 649 - 39 - 50);
    // A margin of 20 widens the board to column 80, so the group counts as inside and may keep a
    // negative position.
    QTest::newRow("within the margin") << Rect(80, 100, 50, 40) << 20 << 0 << false << Rect(80, 100, 50, 40)
                                       << Point(-20, 50);
  }
  void fitGroup() {
    QFETCH(Rect, group);
    QFETCH(int, margin);
    DeskScope scope;
    scope.AddBoard(-1, Rect(100, 50, 800, 600));
    WinFitRequest placement;
    placement.rect = group;
    placement.margin = Point(margin, margin);
    // The flag is set beforehand so that rows expecting false prove it is cleared. The other bit
    // belongs to the caller and must survive.
    placement.flags = WinFitRequest::kOutside | 0x1;
    WinFitRequest& answer = FitGroupInWin(-1, placement);
    // The request is filled in place and handed back by reference, not copied.
    QCOMPARE(&answer, &placement);
    QTEST(int(placement.adjusted), "outside");
    QTEST((placement.flags & WinFitRequest::kOutside) != 0, "clipped");
    QCOMPARE(placement.flags & 0x1, 0x1);
    QTEST(placement.visible, "visible");
    qDebug() << placement.fitted.point.x << placement.fitted.point.y;
    QTEST(placement.fitted.point, "position");
    QCOMPARE(placement.fitted.id, WinId(-1));
  }

  // A minimised tray takes the group into the strip it sits in.
  void fitGroupIntoMinimisedTray() {
    DeskScope scope;
    Tray* tray = scope.AddTray(1, Rect(950, 50, 200, 300));
    tray->flags |= Tray::kMinimized;
    tray->minimizedRect = Rect(950, 700, 200, 30);
    WinFitRequest placement;
    placement.rect = Rect(960, 705, 20, 20);
    FitGroupInWin(1, placement);
    QCOMPARE(int(placement.adjusted), 0);
    // The strip decides whether the group fits, but the point is measured from the corner of the
    // full rectangle: 960 - 950 = 10 and 705 - 50 = 655.
    QCOMPARE(placement.visible, Rect(960, 705, 20, 20));
    // The point is in the tray window's own space.
    QCOMPARE(placement.fitted.point, Point(10, 655));
  }

  // The main board beside a mirror board; the group's own record is both
  // source and target, as the sprite passes it. A position that moves is
  // given on the screen; an unchanged one stays at (7, 7).
  void fitGroupAcrossWindows_data() {
    QTest::addColumn<Rect>("mainBoard");
    QTest::addColumn<Rect>("mirror");
    QTest::addColumn<Rect>("group");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("outside");
    QTest::addColumn<Point>("position");
    const Rect left(0, 0, 500, 400);
    // Columns 440 to 539 put 60 on the main board and 40 on the mirror. The windows touch, so
    // nothing is lost and nothing moves.
    QTest::newRow("split 60 : 40 as it is")
        << left << Rect(500, 0, 500, 400) << Rect(440, 100, 100, 50) << true << 0 << Point(7, 7);
    QTest::newRow("wholly in the own window: clipped in the other")
        << left << Rect(600, 0, 500, 400) << Rect(100, 100, 50, 50) << false << 5 << Point(7, 7);
    // Columns 420 to 619 leave 100 in the gap between 500 and 599. The group is moved to 600, the
    // mirror's left edge, where all of it fits.
    QTest::newRow("across a gap: moved sideways")
        << left << Rect(600, 0, 500, 400) << Rect(420, 100, 200, 50) << true << 1 << Point(600, 100);
    // 400 columns fit neither window of 100, so the call answers false and leaves the record as it
    // was.
    QTest::newRow("wider than both windows")
        << Rect(0, 0, 100, 100) << Rect(200, 0, 100, 100) << Rect(50, 0, 400, 100) << false << 5
        << Point(7, 7);
  }
  void fitGroupAcrossWindows() {
    QFETCH(Rect, mainBoard);
    QFETCH(Rect, mirror);
    QFETCH(Rect, group);
    QFETCH(bool, fits);
    QFETCH(int, outside);
    DeskScope scope;
    scope.AddBoard(-1, mainBoard);
    scope.AddBoard(WinId::MirrorBoard(1), mirror);
    WinFitRequest placement;
    placement.rect = group;
    // 5 and (7, 7) are marks that show whether the call wrote anything: they remain after a false
    // answer, while a true one sets adjusted to 0 or 1.
    placement.adjusted = 5;
    placement.fitted = PosInWin(Point(7, 7), -1);
    // Source and target are the same object, so the group's rectangle must not be spoilt while the
    // answer is written; the last line checks that.
    QCOMPARE(FitGroupAcrossWindows(placement, placement, WinId::MirrorBoard(1)), fits);
    QCOMPARE(int(placement.adjusted), outside);
    QCOMPARE(placement.fitted.id, WinId(-1));
    if (outside == 1)
      QTEST(placement.fitted.ToScreen(), "position");
    else
      QCOMPARE(placement.fitted.point, Point(7, 7));
    QCOMPARE(placement.rect, group);
  }

  void toolWindowsOnTop_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<bool>("mirrors");
    QTest::addColumn<bool>("gallery");
    QTest::addColumn<bool>("onTop");
    // The option has an effect only with a second screen, while a visible gallery is enough by
    // itself.
    QTest::newRow("one screen, option on") << 1 << true << false << false;
    QTest::newRow("two screens, option on") << 2 << true << false << true;
    QTest::newRow("two screens, option off") << 2 << false << false << false;
    QTest::newRow("gallery shown") << 1 << false << true << true;
  }
  void toolWindowsOnTop() {
    QFETCH(int, screens);
    QFETCH(bool, mirrors);
    QFETCH(bool, gallery);
    QVector<Rect> list{Rect(0, 0, 1920, 1080)};
    if (screens == 2) list << Rect(1920, 0, 1280, 1024);
    apptest::SettingsWorld world;
    UserOptions user;
    user.useSecoMons.SetValue(Value(mirrors ? 1 : 0));
    UserOptions* prior = UserOptions::Current();
    UserOptions::SetCurrent(&user);
    {
      DeskScope scope(list);
      // A hidden gallery counts as none.
      scope.desk.gallery = scope.MakeWindow(Rect(0, 0, 400, 300), gallery);
      QTEST(ToolWindowsOnTop(), "onTop");
    }
    UserOptions::SetCurrent(prior);
  }

  void idUnderAPoint_data() {
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("skipMinimized");
    QTest::addColumn<int>("id");
    // Tray 7 covers columns 1000 to 1049 and tray 3 columns 1000 to 1199. Where both lie under the
    // point, the one added earlier wins.
    QTest::newRow("two trays overlap") << Point(1010, 100) << false << 7;
    QTest::newRow("only the second tray") << Point(1100, 100) << false << 3;
    // A hidden tray does not catch the point, which falls through to the board behind it.
    QTest::newRow("hidden tray") << Point(1010, 500) << false << -1;
    QTest::newRow("minimised tray") << Point(500, 900) << false << 9;
    QTest::newRow("minimised tray skipped") << Point(500, 900) << true << -1;
    QTest::newRow("mirror board") << Point(2000, 100) << false << -2;
    QTest::newRow("last pixel of a tray") << Point(1049, 349) << false << 7;
    QTest::newRow("board") << Point(300, 300) << false << -1;
    // The main board's id is also the answer when no window lies under the point, so -1 does not
    // prove a hit.
    QTest::newRow("off every screen") << Point(-5000, -5000) << false << -1;
  }
  void idUnderAPoint() {
    QFETCH(Point, point);
    QFETCH(bool, skipMinimized);
    DeskScope scope({Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)});
    scope.AddBoard(-1, Rect(100, 50, 1700, 1000));
    scope.AddTray(2);
    scope.AddTray(7, Rect(1000, 50, 50, 300));
    scope.AddTray(3, Rect(1000, 50, 200, 300));
    scope.AddTray(5, Rect(1000, 450, 200, 300), false);
    Tray* small = scope.AddTray(9, Rect(450, 880, 100, 40));
    small->flags |= Tray::kMinimized;
    scope.AddBoard(WinId::MirrorBoard(1), Rect(1920, 0, 1280, 1024));
    // Asked in the main board's space.
    const PosInWin position(point, 900);
    // The position already holds board coordinates, (910, 50) for the screen point (1010, 100), so
    // the search has to turn it back into a screen point before comparing it with the windows.
    QTEST(WinIdAtScreenPos(position, skipMinimized).Value(), "id");
  }

  // Long work calls this at any rate; animations step once in 15 ms.
  void animationsStepDuringLongWork() {
    testclock::ClockScope clock;
    SetAnimationStepper(&CountStep);
    // When the last step took place is not known here. This call and the 20 ms after it make the
    // next step due, and only then does the count start at 0.
    StepAnimationsIfDue();
    clock.Advance(20);
    steps = 0;
    StepAnimationsIfDue();
    QCOMPARE(steps, 1);
    StepAnimationsIfDue();
    clock.Advance(14);
    // Only 14 ms have passed since the step, so nothing happens. The calls in between do not
    // restart the interval: one more millisecond makes 15 and the step is due.
    StepAnimationsIfDue();
    QCOMPARE(steps, 1);
    clock.Advance(1);
    StepAnimationsIfDue();
    QCOMPARE(steps, 2);
    // Without a stepper a call that is due does nothing. Taking it away also keeps CountStep from
    // being called after this test.
    SetAnimationStepper(nullptr);
    clock.Advance(100);
    StepAnimationsIfDue();
    QCOMPARE(steps, 2);
  }
};

ZE4_TEST(TestWinId)
#include "test_WinId.moc"
