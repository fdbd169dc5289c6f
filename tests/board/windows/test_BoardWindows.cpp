/*
 * Checks the desk's board windows from construction to destruction: the parameters each kind gets
 * from its id, the list and lookup by id that they enter and leave, and the boards opened for
 * further screens. It also covers how invalidations gather under a lock, how the cross-fade
 * picture comes and goes, and how the saved layout is written and read back. All tests share one
 * desk application, so each either undoes what it changes there or relies on the refresh done
 * before and after every test. Windows are mostly judged by their public state and by the calls
 * the test board logs, not by pixels.
 */
#include <QtGui/QPixmap>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/Macro.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/SecoMonsUpdateLock.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"

using boardtest::Board;

namespace {

// Runs the queued events at once, so that work a window leaves for a later event is done before a
// test looks at the result.
void DeliverPosted() { DispatchPosted(Application::Get(), true); }

// Returns the ids in list order, so a comparison with {-1, -2} checks the order of the windows as
// well as their presence.
QVector<int> IdsInList() {
  QVector<int> ids;
  KwAppDesk* desk = KwAppDesk::Get();
  for (int i = 0; i < desk->SecoMonList.Count(); ++i) ids << desk->SecoMonList.At(i)->GetWinId().Value();
  return ids;
}

// A board made the saved layout's main board for the test.
struct LayoutScope {
  // The prior layout is copied before the global one is reset, so the test starts from default
  // values with nothing but the given board set. A null board leaves the main board's place free.
  explicit LayoutScope(WPuz* board) : prior(BoardLayout::Get()) {
    BoardLayout::Get() = BoardLayout();
    BoardLayout::Get().mainBoard = board;
  }
  // Puts the whole layout back, including fields a test changed through the reference from Get().
  // It also runs when a failed check returns early from the test.
  ~LayoutScope() { BoardLayout::Get() = prior; }
  BoardLayout prior;
};

}  // namespace

class TestBoardWindows : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  // Qt Test calls this after every data row, failed ones included. Posted events are delivered
  // first, so that leftovers of this row run before the refresh and not in the middle of the next
  // row.
  void cleanup() {
    DeliverPosted();
    desktest::Shared()->Refresh();
  }

  // The ids pick the kind of window: -1 is the main board, -2 the board of further screen 1, and 3
  // a tray. For the tray, the number of screens and its minimised state decide the style as well.
  void parametersFromTheId_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("screens");
    QTest::addColumn<bool>("minimizedTray");
    QTest::addColumn<int>("winStyle");
    QTest::addColumn<bool>("minimiseHint");
    QTest::newRow("board: a child") << -1 << 1 << false << 0 << true;
    QTest::newRow("further-monitor board: top-level") << -2 << 2 << false << int(WPrms::kTopLevel) << true;
    QTest::newRow("open tray, one screen: tool window") << 3 << 1 << false << int(WPrms::kToolWindow) << true;
    QTest::newRow("open tray, two screens: stays on top")
        << 3 << 2 << false << int(WPrms::kToolWindow | WPrms::kStayOnTop) << true;
    QTest::newRow("minimised tray: frameless, no minimise button")
        << 3 << 2 << true << int(WPrms::kFrameless) << false;
  }
  void parametersFromTheId() {
    QFETCH(int, id);
    QFETCH(int, screens);
    QFETCH(bool, minimizedTray);
    QFETCH(int, winStyle);
    QFETCH(bool, minimiseHint);
    QVector<Rect> rects{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600)};
    // Keeps the first rectangles only: with 1 the second screen is dropped, with 2 both stay.
    rects.resize(screens);
    testscreen::ScreenScope scope(rects, 0.25f);
    // ParamsFor receives nothing but an id, so the tray and its minimised flag have to be
    // registered with the desk before the parameters are asked for.
    auto* tray = new Tray(3);
    if (minimizedTray) tray->flags |= Tray::kMinimized;
    desktest::Shared()->Windows().trays.Add(tray);
    QCOMPARE(int(WPuz::ParamsFor(WinId(id)).winStyle), winStyle);
    std::unique_ptr<WPuz> window(new WPuz(nullptr, WinId(id)));
    // The unique_ptr owns the window. If closing it also deleted it, it would be destroyed twice.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window->windowFlags().testFlag(Qt::WindowMinimizeButtonHint), minimiseHint);
  }

  void constructionStartValues() {
    testscreen::ScreenScope scope(QVector<Rect>{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600)}, 0.25f);
    std::unique_ptr<WPuz> board(new WPuz(nullptr, WinId(WinId::kMainBoard)));
    board->setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(board->acceptDrops());
    QVERIFY(board->testAttribute(Qt::WA_AcceptTouchEvents));
    QCOMPARE(board->miniImagePos, Point(0, 0));
    QCOMPARE(board->flags, quint16(0));
    QVERIFY(board->solutionFrame.IsNull());
    QVERIFY(!board->Overlay());
    QCOMPARE(board->AsWPuz(), board.get());
    QVERIFY(!board->IsTray());
    QVERIFY(!board->AsTrayWindow());
    QCOMPARE(IdsInList(), QVector<int>{-1});
    // A further-monitor board never shows the mini image.
    std::unique_ptr<WSecoMon> further(new WSecoMon(nullptr, Rect(800, 0, 800, 600), 1));
    further->setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(further->GetWinId().Value(), -2);
    // The unset position marks a board without a mini image, unlike the main board's (0, 0), which
    // is a real place.
    QCOMPARE(further->miniImagePos, Point(WPuz::kUnset, WPuz::kUnset));
    QVERIFY(further->testAttribute(Qt::WA_OpaquePaintEvent));
    // Further screens count from 1 but their bits from 0, so the board of screen 1 sets bit 0.
    QCOMPARE(desktest::Shared()->mirrorBoards & 1u, 1u);
    QCOMPARE(IdsInList(), (QVector<int>{-1, -2}));
    QCOMPARE(WinId(-2).GetWindow(), static_cast<QWidget*>(further.get()));
    // The destructor itself takes the window out of the list and the id lookup; no posted events
    // are delivered before the checks that follow.
    further.reset();
    QCOMPARE(IdsInList(), QVector<int>{-1});
    QVERIFY(!WinId(-2).GetWindow());
  }

  void trayWindowAnswersAsTray() {
    // Declared before the window, which is handed a reference to it, so that the tray is destroyed
    // last.
    Tray tray(2);
    boardtest::TrayWindow window(Rect(0, 0, 100, 100), tray, nullptr, WPrms());
    QVERIFY(window.IsTray());
    QCOMPARE(window.AsTrayWindow(), static_cast<WTray*>(&window));
  }

  // A new board takes the layout's main place only while that is empty. Deleting the second board
  // therefore changes nothing there, while deleting the first clears the place.
  void mainBoardIsTheFirstBoard() {
    LayoutScope scope(nullptr);
    auto* first = new cWBoard(nullptr);
    auto* second = new cWBoard(nullptr);
    QCOMPARE(BoardLayout::Get().mainBoard.data(), static_cast<WPuz*>(first));
    delete second;
    QCOMPARE(BoardLayout::Get().mainBoard.data(), static_cast<WPuz*>(first));
    delete first;
    QVERIFY(!BoardLayout::Get().mainBoard);
    QVERIFY(IdsInList().isEmpty());
  }

  void furtherBoardsPerScreen_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<QVector<int>>("ids");
    QTest::newRow("one screen: none") << 1 << QVector<int>{-1};
    QTest::newRow("two screens") << 2 << QVector<int>{-1, -2};
    QTest::newRow("three screens") << 3 << QVector<int>{-1, -2, -3};
  }
  // Each screen beyond the first gets one board, with id -(n + 1) for screen n: three screens give
  // -2 and -3 beside the main board's -1. Closing them is complete only once the posted events
  // have run, hence the delivery before the list is read again.
  void furtherBoardsPerScreen() {
    QFETCH(int, screens);
    QFETCH(QVector<int>, ids);
    QVector<Rect> rects{Rect(0, 0, 800, 600), Rect(800, 0, 800, 600), Rect(1600, 0, 640, 480)};
    rects.resize(screens);
    testscreen::ScreenScope scope(rects, 0.25f);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 800, 600)));
    desktest::DeskTestApp& app = *desktest::Shared();
    app.OpenSecoMons(true);
    QCOMPARE(IdsInList(), ids);
    for (int n = 1; n < screens; ++n) QVERIFY(WinId::MirrorBoard(n).GetWindow());
    app.OpenSecoMons(false);
    DeliverPosted();
    QCOMPARE(IdsInList(), QVector<int>{-1});
    QVERIFY(!WinId(-2).GetWindow());
  }

  // Checks only that the board marks the event as handled; the value is not read back.
  void furtherBoardAnswersVariables() {
    std::unique_ptr<WSecoMon> further(new WSecoMon(nullptr, Rect(0, 0, 400, 300), 1));
    further->setAttribute(Qt::WA_DeleteOnClose, false);
    EvnSetVar set(4711, Value(3));
    further->Event(set);
    QVERIFY(set.IsHandled());
  }

  void invalidateWholeOrPart_data() {
    QTest::addColumn<QRect>("given");
    QTest::addColumn<QRect>("invalidated");
    QTest::newRow("empty: the whole window") << QRect() << QRect(0, 0, 200, 100);
    QTest::newRow("a part") << QRect(5, 6, 7, 8) << QRect(5, 6, 7, 8);
  }
  void invalidateWholeOrPart() {
    QFETCH(QRect, given);
    QFETCH(QRect, invalidated);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    // Emptied after the board is made, so that the count below covers this one call.
    board->log.invalidations.clear();
    board->InvalidateRect(given.isNull() ? Rect() : Rect(given.x(), given.y(), given.width(), given.height()));
    QCOMPARE(board->log.invalidations.size(), 1);
    QCOMPARE(board->log.invalidations.first().ToQRect(), invalidated);
  }

  void invalidationsGatherUnderTheLock() {
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    board->log = boardtest::Log();
    {
      // The locks nest. Releasing the inner one must not flush anything, which is why the logs are
      // still empty after the second invalidation.
      SecoMonsUpdateLock outer;
      {
        SecoMonsUpdateLock inner;
        board->InvalidateRect(Rect(10, 10, 5, 5));
      }
      board->InvalidateRect(Rect(30, 20, 10, 10));
      QVERIFY(board->log.invalidations.isEmpty());
      QVERIFY(board->log.repaints.isEmpty());
      // The first rectangle reaches from (10, 10) to (15, 15), the second from (30, 20) to (40,
      // 30). Their union runs from (10, 10) to (40, 30), which is 30 wide and 20 high.
      QCOMPARE(board->pending, Rect(10, 10, 30, 20));
    }
    // The last holder's release repaints the united rectangle once.
    QCOMPARE(board->log.invalidations.size() + board->log.repaints.size(), 1);
    // The test leaves open whether the release invalidates or repaints. The sum of 1 checked above
    // means exactly one log has an entry, so first() is not called on an empty one.
    const Rect done = board->log.repaints.isEmpty() ? board->log.invalidations.first() : board->log.repaints.first();
    QCOMPARE(done, Rect(10, 10, 30, 20));
    QVERIFY(board->pending.IsNull());
  }

  void crossFadeOverlay() {
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    QPixmap picture(200, 100);
    picture.fill(Qt::red);
    board->StartOverlay(picture);
    QVERIFY(board->Overlay());
    QCOMPARE(board->overlayOpacity, 1.0f);
    board->log = boardtest::Log();
    // Property 72 drives the overlay's opacity, and each new value invalidates the whole window
    // because the picture covers all of it. The value 0.25 is exact in both double and float, so
    // it can be compared without a tolerance.
    QVERIFY(board->SetAniValue(IdNum(72), AniValue(0.25), nullptr));
    QCOMPARE(board->overlayOpacity, 0.25f);
    QCOMPARE(board->log.invalidations, QVector<Rect>{Rect(0, 0, 200, 100)});
    // Another property is the widget's: an unknown one is refused.
    QCOMPARE(board->SetAniValue(IdNum(9999), QVariant(1.0)), static_cast<WinKw&>(*board).AWidget::SetAniValue(IdNum(9999), QVariant(1.0)));
    // Started and ended cycles keep the overlay; only the end drops it.
    board->AniEvent(0, nullptr);
    board->AniEvent(1, nullptr);
    QVERIFY(board->Overlay());
    // State 2 is the end of the animation, the one state here that drops the picture.
    board->AniEvent(2, nullptr);
    QVERIFY(!board->Overlay());
  }

  void puzzleChangeFadeClearsTheBusyFlag_data() {
    QTest::addColumn<bool>("puzzleChange");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("busyAfter");
    QTest::newRow("change of puzzle, ended") << true << 2 << false;
    QTest::newRow("change of puzzle, cycle") << true << 1 << true;
    QTest::newRow("other fade, ended") << false << 2 << true;
  }
  // The busy flag is cleared only when both conditions hold: the fade belongs to a change of
  // puzzle and its state is 2. The flag is set by hand first, and cleared by hand afterwards
  // because two of the rows leave it set on the shared application.
  void puzzleChangeFadeClearsTheBusyFlag() {
    QFETCH(bool, puzzleChange);
    QFETCH(int, state);
    QFETCH(bool, busyAfter);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    desktest::DeskTestApp& app = *desktest::Shared();
    app.SetBusy(1, true);
    if (puzzleChange) board->flags |= WPuz::kPuzzleChangeFade;
    board->AniEnded(state);
    QCOMPARE(app.IsBusy(1), busyAfter);
    app.SetBusy(1, false);
  }

  void layoutSavedAndLoaded_data() {
    QTest::addColumn<bool>("frameMoved");
    QTest::addColumn<QPoint>("savedCorner");
    QTest::newRow("frame never moved: unset corner") << false << QPoint(WPuz::kUnset, WPuz::kUnset);
    QTest::newRow("moved frame: its corner") << true << QPoint(100, 50);
  }
  // The corner is saved only for a frame that was moved; otherwise the record holds the unset
  // corner, and loading it leaves the board's own frame and the puzzle's moved flag alone. With a
  // moved frame, loading turns (0, 0, 200, 120) into (100, 50, 200, 120) and sets the flag.
  void layoutSavedAndLoaded() {
    QFETCH(bool, frameMoved);
    QFETCH(QPoint, savedCorner);
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(puzzle);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 800, 600)));
    LayoutScope scope(board.get());
    board->miniImagePos = Point(30, 40);
    board->solutionFrame = Rect(100, 50, 200, 120);
    puzzle->solutionFrameMoved = frameMoved;

    BoardViewRecord record;
    BoardLayout::ToRecord(record);
    QCOMPARE(record.miniImagePos, Point(30, 40));
    QCOMPARE(record.solutionPos, Point(savedCorner));

    // Loading the record puts it back on a board that computed its own frame.
    board->miniImagePos = Point();
    // Same size as the saved frame but another corner, so that a difference after loading can come
    // only from the position.
    board->solutionFrame = Rect(0, 0, 200, 120);
    puzzle->solutionFrameMoved = false;
    BoardLayout::FromRecord(record);
    QCOMPARE(board->miniImagePos, Point(30, 40));
    QCOMPARE(board->solutionFrame, frameMoved ? Rect(100, 50, 200, 120) : Rect(0, 0, 200, 120));
    QCOMPARE(puzzle->solutionFrameMoved, frameMoved);
    // The flag belongs to the current puzzle, which outlives this test's board, so it is reset
    // here.
    puzzle->solutionFrameMoved = false;
  }

  void miniImageWindowFollowsTheLayout() {
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 800, 600)));
    LayoutScope scope(board.get());
    boardtest::MiniImage mini(Rect(50, 60, 80, 60), nullptr, WPrms());
    desktest::Shared()->miniImage = &mini;
    BoardLayout& layout = BoardLayout::Get();
    // The second argument gives the direction: false copies the window's position into the layout,
    // true moves the window to the layout's position. Both use the outer frame's corner, not that
    // of the client area.
    BoardLayout::Sync(layout, false);
    QCOMPARE(layout.miniImageWindowPos, Point(mini.frameGeometry().topLeft()));
    layout.miniImageWindowPos = Point(200, 210);
    BoardLayout::Sync(layout, true);
    QCOMPARE(Point(mini.frameGeometry().topLeft()), Point(200, 210));
    // The window is a local object, so the shared application must let go of its pointer before
    // the window is destroyed.
    desktest::Shared()->miniImage = nullptr;
  }
};

ZE4_TEST(TestBoardWindows)
#include "test_BoardWindows.moc"
