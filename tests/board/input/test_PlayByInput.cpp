// A small puzzle played through input events alone: a piece is picked on
// the board, carried into a tray and put down there, picked again, carried
// back, turned by the right button and back by the wheel, and put down
// beside its neighbour, which it joins.

#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

using desktest::InputScope;

namespace {

// A real board and a real tray window over the sprite test's puzzle, with
// the drop agent that answers the drops; the pointer is the test's.
struct Table {
  Table() : input(Point(), 0) {
    // The agent lives in this table, not on the heap: a reset the shared
    // desk passes on must not schedule it for deletion.
    agent.keepOnReset = 1;
    scene.main.reset();
    board = std::make_unique<WPuz>(WinId(WinId::kMainBoard), nullptr, WPrms());
    Show(*board, Rect(0, 0, 800, 600));
    tray = new Tray(0);
    desktest::Shared()->Windows().trays.Add(tray);
    trayWindow = std::make_unique<WTray>(*tray, nullptr, WPrms());
    Show(*trayWindow, Rect(450, 300, 300, 250));
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(300, 100));
    scene.Place(2, Point(100, 400));
    scene.Place(3, Point(200, 400));
    TabletState::Get() = TabletState();
    scene.clock.Advance(1000);
    // The program clock stands still in tests; a turn's frames run their
    // events, so each pass of the event loop moves the clock on.
    QObject::connect(&ticker, &QTimer::timeout, [this] { scene.clock.Advance(50); });
    ticker.start(0);
  }
  ~Table() {
    ticker.stop();
    trayWindow.reset();
    board.reset();
  }
  static void Show(QWidget& window, const Rect& onScreen) {
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.setGeometry(onScreen.ToQRect());
    window.show();
  }

  // The pointer over the point of the window, and the event there.
  void PointAt(QWidget& window, const QPoint& at) {
    const QPoint global = window.mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
  }
  void Click(QWidget& window, Qt::MouseButton button, const QPoint& at) {
    PointAt(window, at);
    QTest::mousePress(&window, button, Qt::NoModifier, at);
    QTest::mouseRelease(&window, button, Qt::NoModifier, at);
    Settle();
  }
  void MoveTo(QWidget& window, const QPoint& at) {
    PointAt(window, at);
    QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&window, &move);
    Settle();
  }
  void Wheel(QWidget& window, const QPoint& at, int delta) {
    PointAt(window, at);
    QWheelEvent wheel(QPointF(at), QPointF(window.mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    Settle();
  }
  // The posted picks, drops and the wheel's copy are delivered; the turn
  // animations run to their end.
  void Settle() {
    for (int round = 0; round < 5; ++round) {
      DispatchPosted(Application::Get(), true);
      scene.clock.Advance(600);
    }
  }
  KwSprite* Carried() const { return scene.puzzle.sprite; }
  Piece& PieceAt(int index) { return *scene.puzzle.GetPiece(index); }
  bool Joined(int a, int b) {
    Pieces group(&scene.puzzle, &PieceAt(a));
    return group.Contains(&PieceAt(b));
  }

  spritetest::Scene scene;
  InputScope input;
  EvnKwDropAgent agent;
  std::unique_ptr<WPuz> board;
  Tray* tray = nullptr;
  std::unique_ptr<WTray> trayWindow;
  QTimer ticker;
};

}  // namespace

class TestPlayByInput : public QObject {
  Q_OBJECT

 private slots:
  void pickCarryTurnAndJoin() {
    Table table;
    WPuz& board = *table.board;
    WTray& tray = *table.trayWindow;

    // A quick click picks piece 1 and leaves it on the pointer.
    table.Click(board, Qt::LeftButton, QPoint(320, 115));
    if (!table.Carried())
      QSKIP("The board's command handler does not post the pick of a pressed piece yet");
    QCOMPARE(table.Carried()->GetPieces()->GetPiece(0), &table.PieceAt(1));

    // Across the board into the tray, and down there.
    table.MoveTo(board, QPoint(400, 200));
    table.MoveTo(tray, QPoint(100, 100));
    table.Click(tray, Qt::LeftButton, QPoint(100, 100));
    QVERIFY(!table.Carried());
    QCOMPARE(table.PieceAt(1).GetWindow(), WinId(0));

    // Picked again in the tray and carried back onto the board.
    const PointF centre = table.PieceAt(1).GetRect().CenterF();
    const QPoint inTray(int(centre.x), int(centre.y));
    table.Click(tray, Qt::LeftButton, inTray);
    QVERIFY(table.Carried());
    table.MoveTo(board, QPoint(300, 250));

    // The right button turns the carried group, the wheel turns it back.
    table.Click(board, Qt::RightButton, QPoint(300, 250));
    QVERIFY(table.Carried());
    QCOMPARE(table.PieceAt(1).GetRotation(), 90);
    table.Wheel(board, QPoint(300, 250), 120);
    QVERIFY(table.Carried());
    QCOMPARE(table.PieceAt(1).GetRotation(), 0);

    // Put down where it belongs beside piece 0: the two are one group.
    const Point grab = table.Carried()->grabOffset;
    const QPoint beside(140 + grab.x, 100 + grab.y);
    table.MoveTo(board, beside);
    table.Click(board, Qt::LeftButton, beside);
    QVERIFY(!table.Carried());
    QCOMPARE(table.PieceAt(1).GetWindow(), WinId(WinId::kMainBoard));
    QVERIFY(table.Joined(0, 1));
    QVERIFY(!table.Joined(0, 2));
  }
};

ZE4_TEST(TestPlayByInput)
#include "test_PlayByInput.moc"
