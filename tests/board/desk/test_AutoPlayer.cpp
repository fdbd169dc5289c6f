// The automatic player: the moves it plans from its random draws, the mouse
// events it sends through the board's real input path, the click-release
// settings, its start, replacement and stop, and a small puzzle it solves by
// itself.

#include <QtTest/QtTest>
#include <cmath>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/window/WantsStep.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/AutoPlayer.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/EvnKwDropAgent.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

namespace {

constexpr int kCellW = 40;
constexpr int kCellH = 30;

struct MouseRecord {
  int action;
  Point pos;
  Point globalPos;
  float wheel;
  // The board's own copy, posted to itself.
  bool posted;
};

// A real main board that notes every mouse event reaching it before the
// board's own input handling gets it.
class RecordingBoard : public WPuz {
 public:
  explicit RecordingBoard(const Rect& onScreen) : WPuz(WinId(WinId::kMainBoard), nullptr, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGeometry(onScreen.ToQRect());
    show();
  }
  long Event(Evn& event) override {
    if (event.kind == EvnMou::evnKind) {
      auto& mou = static_cast<EvnMou&>(event);
      log << MouseRecord{mou.action, mou.pos, mou.globalPos, mou.wheel, mou.WasPosted()};
      // As a press that closes the game would.
      if (stopOnPress && mou.action == UsrMouPress) StopAutoPlayer();
    }
    return WPuz::Event(event);
  }
  QVector<int> Actions() const {
    QVector<int> actions;
    for (const MouseRecord& record : log) actions << record.action;
    return actions;
  }
  QVector<MouseRecord> log;
  bool stopOnPress = false;
};

// The sprite tests' puzzle on a real main board with the drop agent that
// answers its drops; the pointer is the test's, moved through the pointer
// seam; the generator is seeded.
struct Table {
  explicit Table(int rows = 2, int cols = 2, const Rect& boardOnScreen = Rect(0, 0, 800, 600), quint64 seed = 7)
      : scene(rows, cols, kCellW, kCellH), input(Point(), 0), priorWarp(WPuz::warpPointer) {
    current = this;
    // The reset that the previous test's puzzle posted when it closed is
    // still queued; this agent lives on the stack and must not take it.
    agent.keepOnReset = 1;
    scene.main.reset();
    board = std::make_unique<RecordingBoard>(boardOnScreen);
    // The picture's frame where the pieces' home places are.
    board->solutionFrame = Rect(0, 0, cols * kCellW + 4, rows * kCellH + 4);
    WPuz::warpPointer = [](const Point& to) {
      current->input.pointer = to;
      ++current->warps;
    };
    // Apart, so that no drop joins a piece the test does not move.
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i) scene.Place(i, Point(160 + 100 * i, 480));
    TabletState::Get() = TabletState();
    Randomize(seed);
    scene.clock.Advance(1000);
  }
  ~Table() {
    ticker.stop();
    StopAutoPlayer();
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(nullptr);
    WPuz::warpPointer = priorWarp;
    board.reset();
    current = nullptr;
  }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // The sprite's turn runs its frames in a loop of its own; each pass of
  // the event loop then moves the program clock on.
  void ClockFollowsEventLoop() {
    QObject::connect(&ticker, &QTimer::timeout, [this] { scene.clock.Advance(10); });
    ticker.start(0);
  }
  // One heartbeat of the application after ms: the posted events, the
  // animations and the step list.
  void Beat(qint64 ms = 50) {
    scene.clock.Advance(ms);
    DispatchPosted(Application::Get(), true);
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(false);
    desktest::Shared()->OnTick();
    WantsStep::StepAll();
  }
  // The posted picks and drops are delivered.
  void Settle() { DispatchPosted(Application::Get(), true); }

  Piece& PieceAt(int index) { return *scene.puzzle.GetPiece(index); }
  // A screen point in the board's coordinates, rounded as the events are.
  Point OnBoard(const PointF& screen) const {
    return Point::FromPointF(screen, true) - board->ScreenRect().TopLeft();
  }
  KwSprite* Carried() const { return scene.puzzle.sprite; }
  // The centre of the piece's home place on the screen.
  PointF HomeCentre(int index) {
    const Piece& piece = PieceAt(index);
    const Point home = piece.GetHomePos();
    const Rect cell = piece.GetRectInImage();
    const Point origin = board->ScreenRect().TopLeft();
    return PointF(float(origin.x + home.x) + float(cell.width) / 2.0f,
                  float(origin.y + home.y) + float(cell.height) / 2.0f);
  }
  PointF CentreOnScreen(int index) {
    const PointF centre = PieceAt(index).GetRect().CenterF();
    const Point origin = board->ScreenRect().TopLeft();
    return PointF(centre.x + float(origin.x), centre.y + float(origin.y));
  }

  spritetest::Scene scene;
  desktest::InputScope input;
  EvnKwDropAgent agent;
  std::unique_ptr<RecordingBoard> board;
  void (*priorWarp)(const Point&);
  int warps = 0;
  QTimer ticker;
  static inline Table* current = nullptr;
};

// A user setting for one test.
class SettingScope {
 public:
  SettingScope(Option& option, int value) : option(option), prior(option.AsValue()) { option.SetValue(Value(value)); }
  ~SettingScope() { option.SetValue(prior); }
  SettingScope(const SettingScope&) = delete;
  SettingScope& operator=(const SettingScope&) = delete;

 private:
  Option& option;
  Value prior;
};

bool Near(const PointF& a, const PointF& b, float within = 0.01f) {
  return std::fabs(a.x - b.x) <= within && std::fabs(a.y - b.y) <= within;
}

QString Text(const PointF& p) { return QString("(%1, %2)").arg(double(p.x)).arg(double(p.y)); }

// A framework drag with nothing to draw.
class PlainDragable : public Dragable {
 public:
  using Dragable::Dragable;
};

}  // namespace

class TestAutoPlayer : public QObject {
  Q_OBJECT

 private slots:
  // The player's moves start animators in the desk's list; they end with
  // the test, so that a later test class finds the list as the desk left it.
  void cleanup() {
    StopAutoPlayer();
    if (AnimatorList* running = AnimatorList::Current()) FinishAnimators(*running, 0, {});
  }

  // What a move of each kind aims at, how long it lasts and whether and
  // when it turns, over many draws.
  void planKinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("rotation");
    QTest::newRow("home, upright") << int(AutoPlayer::kToHome) << 0;
    QTest::newRow("home, turned a quarter") << int(AutoPlayer::kToHome) << 90;
    QTest::newRow("home, turned three quarters") << int(AutoPlayer::kToHome) << 270;
    QTest::newRow("corner copy") << int(AutoPlayer::kBuildInCorner) << 180;
    QTest::newRow("anywhere") << int(AutoPlayer::kDropAnywhere) << 90;
    QTest::newRow("turn only") << int(AutoPlayer::kTurnOnly) << 0;
  }
  void planKinds() {
    QFETCH(int, kind);
    QFETCH(int, rotation);
    Table table(2, 2, Rect(0, 0, 800, 600));
    table.scene.Place(3, Point(500, 400));
    table.PieceAt(3).SetRotation(rotation);
    const PointF start = table.CentreOnScreen(3);
    const PointF home = table.HomeCentre(3);
    const Rect frame = table.board->solutionFrame;
    // The frame's copy in the bottom-left, bottom-right and top-left corners.
    const QVector<PointF> cornerShifts{PointF(0, float(599 - frame.Bottom())),
                                       PointF(float(799 - frame.Right()), float(599 - frame.Bottom())),
                                       PointF(0, 0)};
    // The fake first screen is 800 x 600.
    const float diagonal = 1000.0f;
    int planned = 0, skipped = 0, turning = 0;
    for (quint64 seed = 1; seed <= 40; ++seed) {
      Randomize(seed);
      AutoPlayer player(0);
      if (!player.PlanMove(table.PieceAt(3), kind)) {
        ++skipped;
        continue;
      }
      ++planned;
      QVERIFY(Near(player.StartPoint(), start));
      const PointF target = player.TargetPoint();
      const float d = std::hypot(target.x - start.x, target.y - start.y);
      QVERIFY2(player.Duration() >= 500 && player.Duration() <= int(500 + 499 * d / diagonal),
               qPrintable(QString::number(player.Duration())));
      if (player.TurnSteps() == AutoPlayer::kNoTurn)
        QCOMPARE(player.TurnTime(), 0);
      else
        QVERIFY(player.TurnTime() >= 0 && player.TurnTime() < qMax(1, player.Duration() / 2));
      if (player.TurnTime() > 0) ++turning;
      switch (kind) {
        case AutoPlayer::kToHome:
          QVERIFY2(Near(target, home), qPrintable(Text(target)));
          QCOMPARE(player.TurnSteps(), -(rotation / 90));
          break;
        case AutoPlayer::kBuildInCorner: {
          bool inACorner = false;
          for (const PointF& shift : cornerShifts)
            inACorner = inACorner || Near(target, PointF(home.x + shift.x, home.y + shift.y));
          QVERIFY2(inACorner, qPrintable(Text(target)));
          QCOMPARE(player.TurnSteps(), -(rotation / 90));
          break;
        }
        case AutoPlayer::kDropAnywhere:
          QVERIFY(table.board->ScreenRect().ContainsPoint(target));
          QCOMPARE(player.TurnSteps(), int(AutoPlayer::kNoTurn));
          break;
        case AutoPlayer::kTurnOnly:
          QVERIFY(Near(target, start));
          QVERIFY(player.TurnSteps() != 0 && std::abs(player.TurnSteps()) <= 3);
          QCOMPARE(player.Duration(), 500);
          break;
      }
      // Planning alone sends nothing.
      QCOMPARE(player.GetState(), int(AutoPlayer::kChoosing));
    }
    QVERIFY(table.board->log.isEmpty());
    QCOMPARE(table.warps, 0);
    // A turn of no quarters is no move; every other kind always moves.
    if (kind == AutoPlayer::kTurnOnly)
      QVERIFY(skipped > 0 && planned > 0);
    else
      QCOMPARE(skipped, 0);
    if (kind != AutoPlayer::kDropAnywhere) QVERIFY(turning > 0);
  }

  // A kind-1 move looks at five drawn neighbour slots: a piece linked on
  // every side is left alone.
  void cornerMoveSkipsLinkedPiece_data() {
    QTest::addColumn<int>("linkMask");
    QTest::addColumn<bool>("moves");
    // Piece 0 of a 2 x 2 grid has its neighbours on the right and below.
    QTest::newRow("no links") << 0x0 << true;
    QTest::newRow("linked on both sides") << 0x3 << false;
  }
  void cornerMoveSkipsLinkedPiece() {
    QFETCH(int, linkMask);
    QFETCH(bool, moves);
    Table table;
    table.scene.Place(0, Point(300, 300));
    table.PieceAt(0).linkMask = qint16(linkMask);
    for (quint64 seed = 1; seed <= 20; ++seed) {
      Randomize(seed);
      AutoPlayer player(0);
      QCOMPARE(player.PlanMove(table.PieceAt(0), AutoPlayer::kBuildInCorner), moves);
    }
    QVERIFY(table.board->log.isEmpty());
  }

  // While the game is not played, or in the player's first 100 ms, a step
  // sends nothing and moves no pointer.
  void idleWhileNotPlaying_data() {
    QTest::addColumn<quint32>("state");
    QTest::addColumn<qint64>("wait");
    QTest::newRow("loading") << quint32(Puzzle::StLoading) << qint64(5000);
    QTest::newRow("re-rendering") << quint32(Puzzle::StPiecesKept) << qint64(5000);
    QTest::newRow("playing, just started") << quint32(0) << qint64(99);
  }
  void idleWhileNotPlaying() {
    QFETCH(quint32, state);
    QFETCH(qint64, wait);
    Table table;
    table.scene.puzzle.state |= state;
    StartAutoPlayer(0);
    table.scene.clock.Advance(wait);
    for (int i = 0; i < 10; ++i) {
      DispatchPosted(Application::Get(), true);
      WantsStep::StepAll();
    }
    table.scene.puzzle.state &= ~state;
    QVERIFY(table.board->log.isEmpty());
    QCOMPARE(table.warps, 0);
    QCOMPARE(AutoPlayer::Running()->GetState(), int(AutoPlayer::kChoosing));
  }

  // A move home: move and press at the piece, the group follows the
  // pointer along the straight line, the release puts it down at home, and
  // the next move waits for the pause after a move.
  void moveCarriesPieceHome() {
    Table table;
    table.scene.Place(1, Point(400, 300));
    AutoPlayer player(0);
    QVERIFY(player.PlanMove(table.PieceAt(1), AutoPlayer::kToHome));
    const PointF start = player.StartPoint();
    const PointF target = player.TargetPoint();
    player.BeginMove();
    QCOMPARE(table.board->Actions(), (QVector<int>{UsrMouMove, UsrMouPress}));
    QCOMPARE(table.board->log.last().pos, table.OnBoard(start));
    QCOMPARE(table.input.pointer, Point::FromPointF(start, true));
    QCOMPARE(player.GetState(), int(AutoPlayer::kMoving));
    table.Settle();
    QVERIFY(table.Carried());

    // The first update waits 100 ms for the pick.
    const int before = table.board->log.size();
    table.scene.clock.Advance(99);
    player.Step();
    QCOMPARE(table.board->log.size(), before);

    float lastDistance = std::hypot(target.x - start.x, target.y - start.y);
    int steps = 0;
    while (player.GetState() == AutoPlayer::kMoving && steps < 1000) {
      table.scene.clock.Advance(50);
      player.Step();
      table.Settle();
      ++steps;
      const MouseRecord& record = table.board->log.last();
      if (record.action != UsrMouMove) continue;
      // On the line from the start to the target, nearer the target each time.
      const Point origin = table.board->ScreenRect().TopLeft();
      const PointF at(float(record.pos.x + origin.x), float(record.pos.y + origin.y));
      const float toTarget = std::hypot(target.x - at.x, target.y - at.y);
      QVERIFY(toTarget <= lastDistance + 1.0f);
      lastDistance = toTarget;
      const float cross = (target.x - start.x) * (at.y - start.y) - (target.y - start.y) * (at.x - start.x);
      QVERIFY(std::fabs(cross) / std::hypot(target.x - start.x, target.y - start.y) <= 1.0f);
      QVERIFY(table.Carried());
    }
    QCOMPARE(player.GetState(), int(AutoPlayer::kChoosing));
    // Each update came 50 ms after the last, the first 149 ms after the press.
    QVERIFY(99 + 50 * steps >= player.Duration() && 99 + 50 * (steps - 1) < player.Duration());
    QCOMPARE(table.board->log.last().action, int(UsrMouRelease));
    QCOMPARE(table.board->log.last().pos, table.OnBoard(target));
    table.Settle();
    QVERIFY(!table.Carried());
    QCOMPARE(table.PieceAt(1).GetPos(), table.PieceAt(1).GetHomePos());

    // The pause is drawn once per run and holds for every move.
    const int pause = AutoPlayer::PauseAfterMove();
    QVERIFY(pause >= 250 && pause <= 749);
    QCOMPARE(player.NextDue().Ms(), TimeMark().Ms() + pause);
    table.scene.Place(2, Point(500, 200));
    QVERIFY(player.PlanMove(table.PieceAt(2), AutoPlayer::kToHome));
    player.BeginMove();
    table.Settle();
    for (int i = 0; i < 100 && player.GetState() == AutoPlayer::kMoving; ++i) {
      table.scene.clock.Advance(50);
      player.Step();
    }
    QCOMPARE(AutoPlayer::PauseAfterMove(), pause);
    QCOMPARE(player.NextDue().Ms(), TimeMark().Ms() + pause);
  }

  // How a completed move ends follows the click-release settings: with
  // "clickReleAlways" the board keeps the group on the release, so the
  // player clicks once more to put it down.
  void clickReleaseSettings_data() {
    QTest::addColumn<int>("always");
    QTest::addColumn<int>("never");
    QTest::addColumn<int>("depends");
    QTest::addColumn<QVector<int>>("ending");
    const QVector<int> once{UsrMouMove, UsrMouRelease};
    const QVector<int> clicked{UsrMouMove, UsrMouRelease, UsrMouPress, UsrMouRelease};
    QTest::newRow("always") << 1 << 0 << 0 << clicked;
    QTest::newRow("never") << 0 << 1 << 0 << once;
    QTest::newRow("depends, a long move") << 0 << 0 << 1 << once;
  }
  void clickReleaseSettings() {
    QFETCH(int, always);
    QFETCH(int, never);
    QFETCH(int, depends);
    QFETCH(QVector<int>, ending);
    UserOptions& user = desktest::Shared()->User();
    SettingScope a(user.clickReleAlways, always), n(user.clickReleNever, never), d(user.clickReleDepends, depends);
    Table table;
    table.scene.Place(2, Point(600, 100));
    AutoPlayer player(0);
    QVERIFY(player.PlanMove(table.PieceAt(2), AutoPlayer::kToHome));
    player.BeginMove();
    table.Settle();
    for (int i = 0; i < 100 && player.GetState() == AutoPlayer::kMoving; ++i) {
      table.scene.clock.Advance(50);
      player.Step();
    }
    QCOMPARE(player.GetState(), int(AutoPlayer::kChoosing));
    const QVector<int> actions = table.board->Actions();
    QCOMPARE(actions.mid(actions.size() - ending.size()), ending);
    if (ending.size() == 2) QVERIFY(actions.at(actions.size() - 3) != UsrMouPress);
    table.Settle();
    QVERIFY(!table.Carried());
    QCOMPARE(table.PieceAt(2).GetPos(), table.PieceAt(2).GetHomePos());
  }

  // A press that picks nothing ends the move at once with a release at
  // the target.
  void pressOnNothingEndsTheMove() {
    Table table;
    table.scene.Place(1, Point(400, 300));
    AutoPlayer player(0);
    QVERIFY(player.PlanMove(table.PieceAt(1), AutoPlayer::kToHome));
    // The piece leaves before the hand comes down.
    table.scene.Place(1, Point(600, 500));
    player.BeginMove();
    table.Settle();
    QVERIFY(!table.Carried());
    table.scene.clock.Advance(100);
    player.Step();
    QCOMPARE(player.GetState(), int(AutoPlayer::kChoosing));
    QCOMPARE(table.board->Actions(), (QVector<int>{UsrMouMove, UsrMouPress, UsrMouRelease}));
    QCOMPARE(table.board->log.last().pos, table.OnBoard(player.TargetPoint()));
    QCOMPARE(table.PieceAt(1).GetPos(), Point(600, 500));
  }

  // A turn-only move turns the carried piece by the wheel once, on its
  // way, and puts it down turned where it was.
  void turnOnlyTurnsByTheWheel() {
    Table table;
    table.scene.Place(0, Point(300, 200));
    table.ClockFollowsEventLoop();
    AutoPlayer player(0);
    quint64 seed = 1;
    for (; seed < 200; ++seed) {
      Randomize(seed);
      if (player.PlanMove(table.PieceAt(0), AutoPlayer::kTurnOnly) && player.TurnTime() > 0) break;
    }
    QVERIFY(seed < 200);
    const int steps = player.TurnSteps();
    player.BeginMove();
    table.Settle();
    // The heartbeats step the player from the step list.
    for (int i = 0; i < 200 && player.GetState() == AutoPlayer::kMoving; ++i) table.Beat();
    QCOMPARE(player.GetState(), int(AutoPlayer::kChoosing));
    // No next move: the drop and the turn's end settle.
    player.Unregister();
    for (int i = 0; i < 20; ++i) table.Beat();
    int wheels = 0;
    for (const MouseRecord& record : table.board->log)
      if (record.action == UsrMouWheel && !record.posted) {
        ++wheels;
        QCOMPARE(record.wheel, -float(steps));
      }
    QCOMPARE(wheels, 1);
    QVERIFY(!table.Carried());
    QCOMPARE(table.PieceAt(0).GetRotation(), ((steps * 90) % 360 + 360) % 360);
    QVERIFY(table.PieceAt(0).GetRect().Contains(table.OnBoard(player.StartPoint())));
  }

  // The events reach the framework window under the point in its own
  // coordinates, with the pointer moved there first; the window's pointer
  // state sees them before the window does.
  void eventsGoToTheWidgetUnderThePoint() {
    Table table(2, 2, Rect(100, 50, 600, 500));
    const Point at(400, 300);
    AutoPlayer::Deliver(UsrMouPress, PointF(at));
    QCOMPARE(table.board->log.size(), 1);
    QCOMPARE(table.board->log.at(0).pos, at - Point(100, 50));
    QCOMPARE(table.board->log.at(0).globalPos, at);
    QCOMPARE(table.input.pointer, at);
    QCOMPARE(Application::Get()->Drag().PressPos(0), at - Point(100, 50));
    AutoPlayer::Deliver(UsrMouRelease, PointF(at));

    // A framework drag takes the release that ends it.
    Application::Get()->StartDragableDrag(new PlainDragable(table.board.get(), Point(10, 10), Size(8, 8)));
    QVERIFY(Application::Get()->Drag().current);
    const int before = table.board->log.size();
    AutoPlayer::Deliver(UsrMouRelease, PointF(at));
    QVERIFY(!Application::Get()->Drag().current);
    QCOMPARE(table.board->log.size(), before);
  }

  // Off every window the event goes to the focused window without a
  // position; with no focus it goes nowhere.
  void offTheWindowsToTheFocus() {
    Table table(2, 2, Rect(100, 50, 300, 200));
    const Point outside(700, 500);
    table.board->activateWindow();
    table.board->setFocus();
    QApplication::setActiveWindow(table.board.get());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(table.board.get()));
    AutoPlayer::Deliver(UsrMouMove, PointF(outside));
    QCOMPARE(table.board->log.size(), 1);
    QCOMPARE(table.board->log.at(0).pos, Point());
    QCOMPARE(table.input.pointer, outside);

    table.board->clearFocus();
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::focusWidget());
    table.board->log.clear();
    AutoPlayer::Deliver(UsrMouMove, PointF(outside));
    QVERIFY(table.board->log.isEmpty());
  }

  // One player at most: a start replaces the running one, a stop without
  // one does nothing; the own-thread option paces the steps from a thread
  // of its own, off unless asked for.
  void startReplacesAndStops_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("ownThread");
    QTest::newRow("default") << int(AutoPlayer::kDefaultOption) << false;
    QTest::newRow("off") << 0 << false;
    QTest::newRow("on") << 1 << true;
  }
  void startReplacesAndStops() {
    QFETCH(int, option);
    QFETCH(bool, ownThread);
    Table table;
    const int steppers = WantsStep::Count();
    StopAutoPlayer();
    QVERIFY(!AutoPlayer::Running());
    StartAutoPlayer(option);
    QVERIFY(AutoPlayer::Running());
    QCOMPARE(AutoPlayer::Running()->OwnThread(), ownThread);
    QCOMPARE(AutoPlayer::Running()->IsRunning(), ownThread);
    QCOMPARE(WantsStep::Count(), steppers + 1);
    table.scene.clock.Advance(1234);
    StartAutoPlayer(option);
    QCOMPARE(WantsStep::Count(), steppers + 1);
    QCOMPARE(AutoPlayer::Running()->Created().Ms(), TimeMark().Ms());
    StopAutoPlayer();
    QVERIFY(!AutoPlayer::Running());
    QCOMPARE(WantsStep::Count(), steppers);
  }

  // The diagnostics' command starts the player on the main thread; the
  // game's close stops it.
  void commandStartsAndCloseStops() {
    Table table;
    SendCommand(desktest::Shared(), IdNum(KwAppDesk::CmdAutoPlay));
    QVERIFY(AutoPlayer::Running());
    QVERIFY(!AutoPlayer::Running()->OwnThread());
    BoardRoles::Animations().StopAutoPlayer();
    QVERIFY(!AutoPlayer::Running());
  }

  // A stop that comes from one of the player's own events, in the middle
  // of its step, takes effect once the step has returned.
  void stopDuringOwnStep() {
    Table table;
    table.board->stopOnPress = true;
    StartAutoPlayer(0);
    for (int i = 0; i < 200 && AutoPlayer::Running(); ++i) table.Beat();
    QVERIFY(!AutoPlayer::Running());
    QCOMPARE(table.board->Actions().count(UsrMouPress), 1);
    const int steppers = WantsStep::Count();
    table.Beat();
    QCOMPARE(WantsStep::Count(), steppers);
    QCOMPARE(table.board->Actions().count(UsrMouPress), 1);
  }

  // From the step list alone the player solves a small puzzle, its pieces
  // scattered over the board and some of them turned, through the board's
  // real input path within a bounded number of heartbeats.
  void solvesSmallPuzzle_data() {
    QTest::addColumn<quint64>("seed");
    QTest::newRow("seed 3") << quint64(3);
    QTest::newRow("seed 11") << quint64(11);
  }
  void solvesSmallPuzzle() {
    QFETCH(quint64, seed);
    Table table(2, 3, Rect(0, 0, 800, 600), seed);
    const Point places[6] = {Point(500, 100), Point(200, 400), Point(650, 450),
                             Point(320, 250), Point(60, 300),  Point(560, 300)};
    for (int i = 0; i < 6; ++i) table.scene.Place(i, places[i]);
    table.PieceAt(1).SetRotation(90);
    table.PieceAt(4).SetRotation(180);
    table.ClockFollowsEventLoop();
    SendCommand(desktest::Shared(), IdNum(KwAppDesk::CmdAutoPlay));
    // Two minutes of the program clock at most; these seeds take under 20 s.
    const int limit = 2 * 60 * 20;
    int beats = 0;
    while (!table.scene.puzzle.IsCompleted() && beats < limit) {
      table.Beat();
      ++beats;
    }
    QVERIFY2(table.scene.puzzle.IsCompleted(), qPrintable(QString("after %1 heartbeats").arg(beats)));
    for (int i = 0; i < 6; ++i) QCOMPARE(table.PieceAt(i).GetRotation(), 0);
    QVERIFY(table.board->Actions().count(UsrMouPress) > 0);
  }
};

ZE4_TEST(TestAutoPlayer)
#include "test_AutoPlayer.moc"
