/*
 * Drives the desk's window updates against real but logging windows and checks which window gets
 * what. A case places simulated screens, builds a Desk on them, sends an update through KwAppDesk
 * or the shared application, then reads the windows' logs. Updates carry screen coordinates while
 * the logs hold window coordinates, so expected values are worked out from the screen rectangles
 * Desk recorded. Posted work shows up only after DeliverPosted, which has to come before the
 * checks that depend on it.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Dispatcher.h"
#include "app/SecoMonsUpdateLock.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"

using boardtest::Board;
using boardtest::MiniImage;
using boardtest::TrayWindow;

namespace {

// The main board, a tray beside it and the mini image, each noting what
// reaches it.
struct Desk {
  // The screen rectangles are read back once the windows exist, because the platform may place a
  // frame a few pixels away from the position asked for. Positions in the cases are therefore
  // offsets from these rectangles, not fixed screen numbers.
  Desk() : tray(0) {
    main.reset(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 400, 300)));
    trayWindow.reset(new TrayWindow(Rect(600, 0, 100, 100), tray, nullptr, WPrms()));
    mini.reset(new MiniImage(Rect(0, 400, 80, 60), nullptr, WPrms()));
    mainOnScreen = main->ScreenRect();
    trayOnScreen = trayWindow->ScreenRect();
  }
  // Declared ahead of trayWindow, which is built with it: members are destroyed in reverse order,
  // so the tray outlives its window.
  Tray tray;
  std::unique_ptr<Board> main;
  std::unique_ptr<TrayWindow> trayWindow;
  std::unique_ptr<MiniImage> mini;
  Rect mainOnScreen;
  Rect trayOnScreen;
};

// Turns an offset inside a window into the screen rectangle that an update expects; the size
// passes through unchanged.
Rect At(const Rect& onScreen, int dx, int dy, int w, int h) { return Rect(onScreen.x + dx, onScreen.y + dy, w, h); }

void DeliverPosted() { DispatchPosted(Application::Get(), true); }

}  // namespace

class TestSecoMons : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  // Qt Test calls this after each data row, when the row's Desk is already gone. Delivering what
  // is still posted keeps one row's leftovers out of the next row's logs.
  void cleanup() {
    DeliverPosted();
    desktest::Shared()->Refresh();
  }

  void updatesReachTheWindowsThatShowTheArea_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("boardsOnly");
    QTest::addColumn<int>("valueA");
    QTest::addColumn<bool>("miniShown");
    // Main board, tray, mini image: invalidated / repainted counts.
    QTest::addColumn<QVector<int>>("invalidated");
    QTest::addColumn<QVector<int>>("repainted");
    QTest::newRow("rectangle on the board") << 0 << false << 0 << 0 << true << QVector<int>{1, 0, 0}
                                            << QVector<int>{0, 0, 0};
    // With valueA at 1 the same rectangle counts as a repaint and no longer as an invalidation.
    QTest::newRow("rectangle, at once") << 0 << false << 0 << 1 << true << QVector<int>{0, 0, 0}
                                        << QVector<int>{1, 0, 0};
    // An empty rectangle stands for whole windows, so the tray and the mini image are reached as
    // well, though neither overlaps the board.
    QTest::newRow("whole windows") << 0 << true << 0 << 0 << true << QVector<int>{1, 1, 1} << QVector<int>{0, 0, 0};
    QTest::newRow("whole, hidden mini image") << 0 << true << 0 << 0 << false << QVector<int>{1, 1, 0}
                                              << QVector<int>{0, 0, 0};
    // boardsOnly leaves out the tray but not the mini image.
    QTest::newRow("whole, boards only") << 0 << true << 1 << 0 << true << QVector<int>{1, 0, 1}
                                        << QVector<int>{0, 0, 0};
    QTest::newRow("flush with nothing gathered") << 2 << true << 0 << 1 << true << QVector<int>{0, 0, 0}
                                                 << QVector<int>{0, 0, 0};
    QTest::newRow("unknown kind") << 7 << true << 0 << 1 << true << QVector<int>{0, 0, 0} << QVector<int>{0, 0, 0};
  }
  void updatesReachTheWindowsThatShowTheArea() {
    QFETCH(int, kind);
    QFETCH(bool, whole);
    QFETCH(int, boardsOnly);
    QFETCH(int, valueA);
    QFETCH(bool, miniShown);
    QFETCH(QVector<int>, invalidated);
    QFETCH(QVector<int>, repainted);
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    Desk desk;
    desk.mini->setVisible(miniShown);
    SecoMonUpdate update(kind, whole ? Rect() : At(desk.mainOnScreen, 10, 20, 30, 40), boardsOnly);
    update.valueA = valueA;
    KwAppDesk::UpdateSecoMons(update);
    const boardtest::Log* logs[] = {&desk.main->log, &desk.trayWindow->log, &desk.mini->log};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(logs[i]->invalidations.size(), invalidated[i]);
      QCOMPARE(logs[i]->repaints.size(), repainted[i]);
    }
    const QVector<Rect>& got = valueA ? desk.main->log.repaints : desk.main->log.invalidations;
    // The update was given in screen coordinates, yet the board must log its own: an area 10, 20
    // from its corner arrives as (10, 20, 30, 40). The flush and unknown rows log nothing, hence
    // the test for empty.
    if (!got.isEmpty()) QCOMPARE(got[0], whole ? Rect(0, 0, 400, 300) : Rect(10, 20, 30, 40));
  }

  // Outside the window nothing is done, not even the posted refresh.
  void postedRefreshOnlyWhereTheAreaLies() {
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    Desk desk;
    SecoMonUpdate update(At(desk.trayOnScreen, 5, 5, 10, 10), 0);
    update.post = 1;
    KwAppDesk::UpdateSecoMons(update);
    DeliverPosted();
    QCOMPARE(desk.trayWindow->log.commands, QVector<int>{26});
    QCOMPARE(desk.trayWindow->log.params, QVector<qint64>{1});
    QVERIFY(desk.main->log.commands.isEmpty());
    QVERIFY(desk.trayWindow->log.invalidations.isEmpty());
  }

  void commandsRunInEveryBoardWindow() {
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    Desk desk;
    KwAppDesk::UpdateSecoMons(SecoMonUpdate::Command(12419, 3));
    QCOMPARE(desk.main->log.commands, QVector<int>{12419});
    QCOMPARE(desk.trayWindow->log.commands, QVector<int>{12419});
    QCOMPARE(desk.trayWindow->log.params, QVector<qint64>{3});
  }

  // Nested locks gather; only the outer one flushes, once per window.
  void nestedLocksFlushOnce_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("repaint at once") << 1;
    QTest::newRow("invalidate") << 0;
  }
  void nestedLocksFlushOnce() {
    QFETCH(int, mode);
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    Desk desk;
    {
      SecoMonsUpdateLock outer(mode);
      {
        // The inner lock takes the opposite mode, so the result shows that the outer lock's mode
        // decides between repainting and invalidating.
        SecoMonsUpdateLock inner(1 - mode);
        KwAppDesk::UpdateSecoMons(SecoMonUpdate(At(desk.mainOnScreen, 10, 10, 10, 10), 1));
      }
      KwAppDesk::UpdateSecoMons(SecoMonUpdate(At(desk.mainOnScreen, 50, 50, 10, 10), 0));
      // A direct invalidation of a window, already in its own coordinates, is held back by the
      // lock just like an update sent through the desk.
      desk.trayWindow->InvalidateRect(Rect(1, 1, 2, 2));
      QVERIFY(desk.main->log.repaints.isEmpty());
      QVERIFY(desk.main->log.invalidations.isEmpty());
      QVERIFY(desk.trayWindow->log.invalidations.isEmpty());
    }
    const QVector<Rect>& main = mode ? desk.main->log.repaints : desk.main->log.invalidations;
    const QVector<Rect>& tray = mode ? desk.trayWindow->log.repaints : desk.trayWindow->log.invalidations;
    // The two gathered squares span 10 to 20 and 50 to 60 on both axes, so their union is one
    // rectangle at 10, 10 of size 50 by 50.
    QCOMPARE(main, QVector<Rect>{Rect(10, 10, 50, 50)});
    QCOMPARE(tray, QVector<Rect>{Rect(1, 1, 2, 2)});
    QVERIFY(desk.main->pending.IsNull());
    // Flushed once: nothing is left for a second flush.
    KwAppDesk::UpdateSecoMons(SecoMonUpdate::Flush(mode));
    // main is a reference to the live log, not a copy, so an entry added by the second flush would
    // show here.
    QCOMPARE(main.size(), 1);
  }

  void mirrorBoardsOpenAndClose() {
    testscreen::ScreenScope screens(
        QVector<Rect>{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600), Rect(1600, 0, 640, 480), Rect(0, 600, 1024, 768)},
        0.25f);
    desktest::DeskTestApp& app = *desktest::Shared();
    Desk desk;
    app.OpenSecoMons(true);
    app.OpenSecoMons(true);
    // Three mirrors join the two entries that remain after closing; the repeated open adds none.
    QCOMPARE(app.SecoMonList.Count(), 5);
    QVector<QPointer<QWidget>> mirrors;
    for (int screen = 1; screen <= 3; ++screen) {
      QWidget* mirror = WinId::MirrorBoard(screen).GetWindow();
      QVERIFY(mirror);
      mirrors << mirror;
    }
    // Each stands on its screen (the platform may shift a frame by a few
    // pixels).
    QCOMPARE(WinId::MirrorBoard(2).ScreenRect().width, 640);
    QVERIFY(WinId::MirrorBoard(2).ScreenRect().Intersects(Rect(1600, 0, 640, 480)));
    Rect expected = desk.mainOnScreen;
    for (int screen = 1; screen <= 3; ++screen) expected.Unite(WinId::MirrorBoard(screen).ScreenRect());
    QCOMPARE(app.SecoMonsRect(), expected);

    app.OpenSecoMons(false);
    // Closed windows go between two dispatches.
    DeliverPosted();
    // A QPointer turns null only when its widget is destroyed, so a mirror that was merely hidden
    // would fail here.
    for (const QPointer<QWidget>& mirror : mirrors) QVERIFY(!mirror);
    QCOMPARE(app.SecoMonList.Count(), 2);
    QCOMPARE(app.SecoMonList.At(0), desk.main.get());
    // The tray is still open beside the board, so this also shows that its area is not part of
    // SecoMonsRect.
    QCOMPARE(app.SecoMonsRect(), desk.mainOnScreen);
  }

  void pointerPositionInTheWindowUnderIt_data() {
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<bool>("overTray");
    QTest::newRow("over the tray") << 610 << 20 << true;
    QTest::newRow("over the board") << 15 << 25 << false;
  }
  void pointerPositionInTheWindowUnderIt() {
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(bool, overTray);
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    Desk desk;
    // Offsets count from the board's corner even for the tray row: 610 lies past the board's width
    // of 400 and inside the tray, which spans 600 to 700.
    const Point pointer = desk.mainOnScreen.TopLeft() + Point(dx, dy);
    desktest::InputScope input(pointer, 0);
    const PosInWin at = desktest::Shared()->PointerPosInWin();
    if (overTray) {
      // Over the tray the id is 0 and the point is measured from the tray's own corner, about (10,
      // 20) here.
      QCOMPARE(at.id, WinId(0));
      QCOMPARE(at.point, pointer - desk.trayOnScreen.TopLeft());
    } else {
      QCOMPARE(at.id, WinId(WinId::kMainBoard));
      QCOMPARE(at.point, Point(dx, dy));
    }
  }
};

ZE4_TEST(TestSecoMons)
#include "test_SecoMons.moc"
