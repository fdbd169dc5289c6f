/*
 * Sends made-up mouse, wheel and key events to a board window and checks what the board makes of
 * them. Fixture puts four pieces on a PointerBoard, and the board's log keeps what results: picks,
 * drops and turns in log.metas, plain commands in log.commands with their parameters at the same
 * index in log.params. Time is the scene's clock, which moves on when a test advances it, so hold
 * times and quiet periods are exact. Wheel turns and hover reports are checked after DeliverPosted
 * has run the posted events. User options, the tablet state and the wheel remainder outlive a
 * single test, so OptionScope, Fixture and the wheel test put them back.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/BoardPointer.h"
#include "board/input/Sprite.h"
#include "board/input/TabletState.h"
#include "puzzle/model/BoardRecords.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

using desktest::InputScope;

namespace {

// The numbers the tests expect to find in the log. Pick, Drop and Rotate are looked for in
// log.metas, the Cmd values in log.commands. QCOMPARE wants both sides of the same type, hence the
// int(...) casts where these are compared.
enum : int {
  Pick = 12461,
  Drop = 12462,
  Rotate = 12463,
  CmdPieceUnderPointer = 12434,
  CmdToggleMiniImage = 13023,
  CmdTrayOptions = 13065,
  CmdSendToWindow = 13081,
};

// A board that also notes its context menus, and answers picks with the
// flags a test gives (0x4: the pick was answered with a warning).
class PointerBoard : public boardtest::Board {
 public:
  using boardtest::Board::Board;
  // Notes the point and does not call the base class, so no real menu opens and holds up the test.
  void ContextMenu(const Point& point) override { menus << point; }
  // The answer must be set before the base class gets the event, because the base does the
  // logging: a pick answered with 0x4 is then logged with 0x4 in its flags. With pickAnswer at 0
  // the event passes unchanged.
  long Event(Evn& event) override {
    if (event.kind == EvnKwMeta::evnKind) static_cast<EvnKwMeta&>(event).flags16 |= pickAnswer;
    return boardtest::Board::Event(event);
  }
  QVector<Point> menus;
  quint16 pickAnswer = 0;
};

// The user options a test switches, back to their defaults afterwards.
class OptionScope {
 public:
  // Options go back to 0, except disableModeTablet, whose default is 1. An option with another
  // default than 0 needs its own case here before a test may switch it. An option set twice is
  // listed twice, which does no harm, as both passes write the same value.
  ~OptionScope() {
    for (Option* option : changed)
      option->SetValue(Value(option == &User().disableModeTablet ? 1 : 0));
  }
  // Takes a pointer to a member of UserOptions, so one method serves every option, and returns the
  // scope so that calls can be chained. The option is noted even when the value set equals its
  // default.
  OptionScope& Set(Option UserOptions::*option, bool on) {
    Option& it = User().*option;
    it.SetValue(Value(on ? 1 : 0));
    changed << &it;
    return *this;
  }
  static UserOptions& User() { return desktest::Shared()->User(); }

 private:
  QVector<Option*> changed;
};

// Pieces 0 and 1 lie apart on a board of its own; the pointer and the
// modifiers are the test's; the tablet mode is off.
struct Fixture {
  // The first, empty reset destroys the scene's own board before the new one is built. With a
  // single reset(new ...) the new board would be constructed first, and two boards with the id
  // kMainBoard would exist for a moment.
  Fixture() : input(Point(), 0) {
    scene.main.reset();
    scene.main.reset(
        new PointerBoard(Rect(0, 0, 800, 600), WinId(WinId::kMainBoard), nullptr, WPrms()));
    // Only a typed view of the board; scene.main goes on owning it.
    board = static_cast<PointerBoard*>(scene.main.get());
    scene.Place(0, Point(100, 100));
    scene.Place(1, Point(300, 100));
    scene.Place(2, Point(500, 400));
    scene.Place(3, Point(600, 400));
    // The tablet state is one shared object, so it is cleared here and again in the destructor: a
    // test neither inherits the mode from an earlier one nor leaves it on for a later one.
    TabletState::Get() = TabletState();
    // Starts with no mark for button 0, so that a mark found after a press was set by that press.
    Application::Get()->Drag().SetButtonMark(0, 0);
  }
  ~Fixture() { TabletState::Get() = TabletState(); }

  // Carries piece 0, picked ago milliseconds before now, held at its centre.
  KwSprite* Carry(qint64 ago = 0) {
    // Builds the carried group directly instead of pressing on the piece, so log.metas stays empty
    // and the tests can count from zero. The grab offset is the pointer's place within the group:
    // (120, 115) less the group's (100, 100) gives (20, 15). The pick time is taken before the
    // clock advances; the other way round the pick would always be brand new.
    auto* sprite = new KwSprite(board, scene.Set({0}), Degree(0), false, false);
    sprite->pos = PosInWin(Point(100, 100), WinId(WinId::kMainBoard));
    sprite->grabOffset = Point(20, 15);
    scene.puzzle.sprite = sprite;
    scene.puzzle.spritePicked = TimeMark();
    scene.clock.Advance(ago);
    return sprite;
  }
  const QVector<boardtest::Meta>& Metas() const { return board->log.metas; }
  // The system pointer over the point of the board.
  void PointAt(const QPoint& at) {
    // The test pointer is kept in global coordinates, while the tests give points on the board, so
    // each point is mapped first.
    const QPoint global = board->mapToGlobal(at);
    input.pointer = Point(global.x(), global.y());
    // The tooltips go by Qt's own pointer.
    QCursor::setPos(global);
  }
  // The modifiers go both into the test's input state and into the Qt event, so that code asking
  // either one sees the same keys. They stay set afterwards, and Release sends them again.
  void Press(Qt::MouseButton button, const QPoint& at, int modifiers = 0) {
    input.modifiers = modifiers;
    PointAt(at);
    QTest::mousePress(board, button, Qt::KeyboardModifiers(modifiers), at);
  }
  void Release(Qt::MouseButton button, const QPoint& at) {
    PointAt(at);
    QTest::mouseRelease(board, button, Qt::KeyboardModifiers(input.modifiers), at);
  }
  // Sends the double click event alone, without the first press and release that come before it in
  // real use, so the log holds just what the second click causes.
  void DoubleClick(const QPoint& at) {
    PointAt(at);
    QMouseEvent event(QEvent::MouseButtonDblClick, at, board->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(board, &event);
  }
  // The move carries no pressed button, not even after Press, so a group that follows it does so
  // because it is carried and not because of a Qt drag.
  void MoveTo(const QPoint& at) {
    PointAt(at);
    QMouseEvent event(QEvent::MouseMove, at, board->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(board, &event);
  }
  // The delta is Qt's vertical angle delta, in which 120 is one notch of an ordinary wheel and
  // positive means away from the user.
  void Wheel(const QPoint& at, int delta) {
    QWheelEvent event(QPointF(at), QPointF(board->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(board, &event);
  }
  // Runs what the board has posted to the application. Until then a wheel event has had no effect
  // on the log, which lets a test change things between the event and its delivery.
  static void DeliverPosted() { DispatchPosted(Application::Get(), true); }

  // The scene is declared before the input scope, so it is built first and destroyed last.
  spritetest::Scene scene;
  InputScope input;
  PointerBoard* board = nullptr;
};

// Points in board coordinates. Pieces 0 and 1 lie at (100, 100) and (300, 100), and adding the
// centre offset (20, 15) gives the first two points. The third is clear of all four pieces.
const QPoint OnPiece0(120, 115);
const QPoint OnPiece1(320, 115);
const QPoint Empty(200, 300);

}  // namespace

// Each slot with a matching _data slot is run by QtTest once per row, with a new Fixture each
// time. Rows name the expected outcome as well as the input, so a new rule usually means a new row
// and not a new test.
class TestBoardPointer : public QObject {
  Q_OBJECT

 private slots:
  // The answer column is what the test board adds to the pick, the flags column is what the logged
  // pick must show. The 0x2 of the double click is not given by the test, so it has to come from
  // the board itself.
  void pressOnPiecePicksIt_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<quint16>("answer");
    QTest::addColumn<bool>("picks");
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("plain press") << 0 << false << quint16(0) << true << quint16(0) << true;
    QTest::newRow("with Shift") << int(Qt::ShiftModifier) << false << quint16(0) << true
                                << quint16(0) << true;
    QTest::newRow("second click of a double click")
        << 0 << true << quint16(0) << true << quint16(0x2) << true;
    QTest::newRow("answered with a warning: press left to the framework")
        << 0 << false << quint16(0x4) << true << quint16(0x4) << false;
    QTest::newRow("with Alt: no pick")
        << int(Qt::AltModifier) << false << quint16(0) << false << quint16(0) << false;
  }
  void pressOnPiecePicksIt() {
    QFETCH(int, modifiers);
    QFETCH(bool, doubleClick);
    QFETCH(quint16, answer);
    QFETCH(bool, picks);
    QFETCH(quint16, flags);
    QFETCH(bool, consumed);
    Fixture f;
    f.board->pickAnswer = answer;
    f.input.modifiers = modifiers;
    if (doubleClick)
      f.DoubleClick(OnPiece1);
    else
      f.Press(Qt::LeftButton, OnPiece1, modifiers);
    // The emptiness check comes first because first() on an empty list is not allowed; the Alt row
    // gets here with nothing logged.
    const bool picked = !f.Metas().isEmpty() && f.Metas().first().command == Pick;
    QCOMPARE(picked, picks);
    if (picks) {
      QCOMPARE(f.Metas().first().piece, IdxPiece(1));
      QCOMPARE(f.Metas().first().position.point, Point(OnPiece1.x(), OnPiece1.y()));
      QCOMPARE(f.Metas().first().position.id, WinId(WinId::kMainBoard));
      QCOMPARE(f.Metas().first().flags, flags);
    }
    // A nonzero mark means the board took the press for itself. The warning row shows that this is
    // separate from picking: the pick is sent and logged, yet the mark stays 0.
    QCOMPARE(Application::Get()->Drag().ButtonMark(0) != 0, consumed);
  }

  // A press in the selection rectangle picks the selection.
  void pressInSelectionPicksIt() {
    Fixture f;
    // From (80, 80) with 300 by 100 the rectangle reaches (380, 180), so it holds the press at
    // (320, 115). After the pick it must still exist but be hidden.
    auto* rect = new KwTrackRect(f.board, TrackParms(), Point(80, 80));
    rect->width = 300;
    rect->height = 100;
    f.board->trackRect = rect;
    f.Press(Qt::LeftButton, OnPiece1);
    QCOMPARE(f.Metas().size(), 1);
    QCOMPARE(f.Metas().first().command, int(Pick));
    QCOMPARE(f.Metas().first().piece, IdxPiece(1));
    QVERIFY(rect->Has(TrackRect::StateHidden));
    // The test made the rectangle and deletes it. The board's pointer is cleared first, so that
    // the board does not keep the address of a deleted object when the fixture is taken down.
    f.board->trackRect = nullptr;
    delete rect;
  }

  // Arming is only a flag: nothing is picked and no rectangle is asked for yet. The second half
  // checks that a press on a piece clears the flag, so an old press cannot start a band later.
  void pressOnEmptyPlaceArmsRubberBand() {
    Fixture f;
    f.Press(Qt::LeftButton, Empty);
    QVERIFY(f.Metas().isEmpty());
    QVERIFY(f.board->flags & WPuz::kRubberBand);
    // The next press starts afresh.
    f.Release(Qt::LeftButton, Empty);
    f.Press(Qt::LeftButton, OnPiece0);
    QVERIFY(!(f.board->flags & WPuz::kRubberBand));
  }

  // With the defaults a quick click leaves the group attached; a longer
  // press drags it and drops it on release; the settings override that.
  void releaseDropsByTheClickRule_data() {
    // The limit belongs to the long press: 499 ms stays, 500 ms drops. Each override is tried
    // against the hold time that would give the opposite result, 100 ms for clickReleNever and
    // 1500 ms for clickReleAlways. No row sets both.
    QTest::addColumn<qint64>("heldMs");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("never");
    QTest::addColumn<bool>("drops");
    QTest::newRow("quick click stays attached") << qint64(100) << false << false << false;
    QTest::newRow("just under 500 ms stays") << qint64(499) << false << false << false;
    QTest::newRow("500 ms drops") << qint64(500) << false << false << true;
    QTest::newRow("long press drops") << qint64(1500) << false << false << true;
    QTest::newRow("clickReleNever: a quick click drops") << qint64(100) << false << true << true;
    QTest::newRow("clickReleAlways: a long press stays") << qint64(1500) << true << false << false;
  }
  void releaseDropsByTheClickRule() {
    QFETCH(qint64, heldMs);
    QFETCH(bool, always);
    QFETCH(bool, never);
    QFETCH(bool, drops);
    Fixture f;
    OptionScope options;
    options.Set(&UserOptions::clickReleAlways, always).Set(&UserOptions::clickReleNever, never);
    // No press is sent. The hold time is counted from the pick time that Carry sets back, so the
    // release alone decides.
    f.Carry(heldMs);
    f.Release(Qt::LeftButton, OnPiece0);
    QCOMPARE(!f.Metas().isEmpty() && f.Metas().last().command == Drop, drops);
    if (drops) QCOMPARE(f.Metas().last().position.point, Point(OnPiece0.x(), OnPiece0.y()));
  }

  // A group whose turns count is not zero is still turning, and a press then logs nothing at all:
  // neither a drop nor a pick.
  void pressWhileCarryingDropsThere_data() {
    QTest::addColumn<int>("turns");
    QTest::addColumn<bool>("drops");
    QTest::newRow("group at rest") << 0 << true;
    QTest::newRow("group still turning") << 1 << false;
  }
  void pressWhileCarryingDropsThere() {
    QFETCH(int, turns);
    QFETCH(bool, drops);
    Fixture f;
    f.Carry(2000)->turns = turns;
    f.Press(Qt::LeftButton, Empty);
    QCOMPARE(f.Metas().size(), drops ? 1 : 0);
    if (drops) {
      QCOMPARE(f.Metas().first().command, int(Drop));
      QCOMPARE(f.Metas().first().position.point, Point(Empty.x(), Empty.y()));
    }
    // The press picks nothing, and arms no rubber band.
    QVERIFY(!(f.board->flags & WPuz::kRubberBand));
  }

  void rightPress_data() {
    QTest::addColumn<bool>("turnsSetting");
    QTest::addColumn<bool>("carrying");
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<bool>("menu");
    // The value -3 is only a mark in this table and must stay a number that no turn records. A
    // turn of the carried group is logged with piece -2, a turn of a piece on the board with its
    // own index.
    QTest::addColumn<IdxPiece>("turnedPiece");  // -3: no turn
    QTest::newRow("menu even over a piece") << false << false << true << true << IdxPiece(-3);
    QTest::newRow("menu over an empty place") << false << false << false << true << IdxPiece(-3);
    QTest::newRow("RClickTurnsPiece turns the piece")
        << true << false << true << false << IdxPiece(1);
    QTest::newRow("RClickTurnsPiece: menu over an empty place")
        << true << false << false << true << IdxPiece(-3);
    QTest::newRow("a carried group turns") << false << true << false << false << IdxPiece(-2);
  }
  void rightPress() {
    QFETCH(bool, turnsSetting);
    QFETCH(bool, carrying);
    QFETCH(bool, onPiece);
    QFETCH(bool, menu);
    QFETCH(IdxPiece, turnedPiece);
    Fixture f;
    OptionScope options;
    options.Set(&UserOptions::rClickTurnsPiece, turnsSetting);
    if (carrying) f.Carry(2000);
    const QPoint at = onPiece ? OnPiece1 : Empty;
    f.Press(Qt::RightButton, at);
    QCOMPARE(f.board->menus.size(), menu ? 1 : 0);
    if (menu) QCOMPARE(f.board->menus.first(), Point(at.x(), at.y()));
    if (turnedPiece == -3) {
      QVERIFY(f.Metas().isEmpty());
    } else {
      // Exactly one record, so a press that turns something must not pick or drop as well.
      QCOMPARE(f.Metas().size(), 1);
      QCOMPARE(f.Metas().first().command, int(Rotate));
      QCOMPARE(f.Metas().first().piece, turnedPiece);
      QCOMPARE(f.Metas().first().value, 90);
    }
  }

  // The right press lets pending Qt events run; a second right press among
  // them must not turn the carried group while the first is under way.
  void rightPressWhilePendingEventsRun() {
    Fixture f;
    f.Carry(2000);
    f.PointAt(Empty);
    // Posted and not sent, so the event waits in Qt's queue until the press below lets pending
    // events run. The queue takes ownership and deletes the event, which is why it is made with
    // new.
    QCoreApplication::postEvent(
        f.board, new QMouseEvent(QEvent::MouseButtonPress, Empty, f.board->mapToGlobal(Empty),
                                 Qt::RightButton, Qt::RightButton, Qt::NoModifier));
    f.Press(Qt::RightButton, Empty);
    QCOMPARE(f.Metas().size(), 1);
    QCOMPARE(f.Metas().first().command, int(Rotate));
  }

  // The button gives the direction: left -90, right 90. A piece under the pointer is named in the
  // turn; over an empty place the carried group turns and the record holds kNoPiece. With neither,
  // Control with the right button does nothing, and opens no menu either.
  void controlPressTurns_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("carrying");
    QTest::addColumn<bool>("onPiece");
    QTest::addColumn<int>("angle");  // 0: no turn
    QTest::newRow("left button turns back") << int(Qt::LeftButton) << false << true << -90;
    QTest::newRow("right button turns on") << int(Qt::RightButton) << false << true << 90;
    QTest::newRow("carried group, empty place") << int(Qt::LeftButton) << true << false << -90;
    QTest::newRow("nothing under it, nothing carried")
        << int(Qt::RightButton) << false << false << 0;
  }
  void controlPressTurns() {
    QFETCH(int, button);
    QFETCH(bool, carrying);
    QFETCH(bool, onPiece);
    QFETCH(int, angle);
    Fixture f;
    if (carrying) f.Carry(2000);
    f.Press(Qt::MouseButton(button), onPiece ? OnPiece1 : Empty, int(Qt::ControlModifier));
    const bool turned = !f.Metas().isEmpty() && f.Metas().first().command == Rotate;
    QCOMPARE(turned, angle != 0);
    if (turned) {
      QCOMPARE(f.Metas().first().value, angle);
      QCOMPARE(f.Metas().first().piece, onPiece ? IdxPiece(1) : IdxPiece(EvnKwMeta::kNoPiece));
    }
    QVERIFY(f.board->menus.isEmpty());
  }

  // The wheel acts on its posted copy only.
  void wheelTurns_data() {
    // The sign flips between wheel and turn: a delta of 120 gives -90 and -120 gives 90. The
    // remaining rows each change one condition that must keep the wheel from turning anything.
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("noWheel");
    QTest::addColumn<int>("touches");
    QTest::addColumn<bool>("moveAway");
    QTest::addColumn<int>("angle");  // 0: no turn
    QTest::newRow("one step up turns back") << 120 << false << 0 << false << -90;
    QTest::newRow("one step down turns on") << -120 << false << 0 << false << 90;
    QTest::newRow("a fraction of a step: nothing") << 30 << false << 0 << false << 0;
    QTest::newRow("noMouseWheel") << 120 << true << 0 << false << 0;
    QTest::newRow("two fingers on the pad") << 120 << false << 2 << false << 0;
    QTest::newRow("pointer moved to another piece meanwhile") << 120 << false << 0 << true << 0;
  }
  void wheelTurns() {
    QFETCH(int, delta);
    QFETCH(bool, noWheel);
    QFETCH(int, touches);
    QFETCH(bool, moveAway);
    QFETCH(int, angle);
    Fixture f;
    // The remainder is static and shared by all wheel events. It has to start at 0, or the row
    // with a delta of 30 would depend on what an earlier wheel left behind; it is cleared again at
    // the end for the tests that follow.
    EvnMou::wheelRemainder = 0;
    OptionScope options;
    options.Set(&UserOptions::noMouseWheel, noWheel);
    f.board->touchCount = touches;
    f.PointAt(OnPiece1);
    f.Wheel(OnPiece1, delta);
    QVERIFY(f.Metas().isEmpty());
    // The pointer leaves after the copy was posted for piece 1 and before it is delivered. The
    // turn is then dropped altogether and does not go to piece 0, now under the pointer.
    if (moveAway) f.PointAt(OnPiece0);
    f.DeliverPosted();
    QCOMPARE(f.Metas().size(), angle != 0 ? 1 : 0);
    if (angle != 0) {
      QCOMPARE(f.Metas().first().command, int(Rotate));
      QCOMPARE(f.Metas().first().piece, IdxPiece(1));
      QCOMPARE(f.Metas().first().value, angle);
    }
    f.board->touchCount = 0;
    EvnMou::wheelRemainder = 0;
  }

  // The quiet time ends exactly at its mark: the first wheel comes 1000 ms before it and is
  // ignored, the second comes when the clock has just reached it and turns.
  void wheelQuietAfterTouch() {
    Fixture f;
    f.PointAt(OnPiece1);
    f.board->quietTime = System::ElapsedMs() + 1000;
    f.Wheel(OnPiece1, 120);
    f.DeliverPosted();
    QVERIFY(f.Metas().isEmpty());
    f.scene.clock.Advance(1000);
    f.Wheel(OnPiece1, 120);
    f.DeliverPosted();
    QCOMPARE(f.Metas().size(), 1);
  }

  // Tablet mode: a touched group stays on the finger, is put down by a tap
  // on it or by a press elsewhere, and does not follow the pointer while no
  // finger is down.
  void tabletMode() {
    Fixture f;
    OptionScope options;
    // Both options are needed, since disableModeTablet is on by default.
    options.Set(&UserOptions::modeTablet, true).Set(&UserOptions::disableModeTablet, false);
    KwSprite* sprite = f.Carry(2000);
    // The press switches tablet mode on and lands on the carried group.
    f.Press(Qt::LeftButton, QPoint(110, 105));
    QVERIFY(TabletState::IsActive());
    QVERIFY(TabletState::IsFingerDown());
    QVERIFY(TabletState::Get().Has(TabletState::kTapStarted));
    // The group is taken anew where the finger touches it: (110, 105) less its place (100, 100)
    // gives (10, 5) in place of the (20, 15) from Carry.
    QCOMPARE(sprite->grabOffset, Point(10, 5));
    QVERIFY(f.Metas().isEmpty());
    // Lifting the finger away from where it touched is no tap: attached.
    f.Release(Qt::LeftButton, QPoint(160, 125));
    // The release is 50 right and 20 down of the touch, too far for a tap. The pick is 2000 ms
    // old, and under the default click rule a release after 500 ms would have dropped the group,
    // so it is tablet mode that keeps it attached.
    QVERIFY(f.Metas().isEmpty());
    QVERIFY(!TabletState::IsFingerDown());
    // Without a finger down the group stays where it is.
    const PosInWin before = sprite->pos;
    f.MoveTo(QPoint(400, 300));
    QCOMPARE(sprite->pos.point, before.point);
    // A tap on the group puts it down.
    f.Press(Qt::LeftButton, QPoint(112, 107));
    // Released on the very point of the press, this counts as a tap. The drop also ends tablet
    // mode, checked below.
    f.Release(Qt::LeftButton, QPoint(112, 107));
    QCOMPARE(f.Metas().size(), 1);
    QCOMPARE(f.Metas().first().command, int(Drop));
    QVERIFY(!TabletState::IsActive());
  }

  void tabletPressElsewhereDropsThenGoesOn() {
    Fixture f;
    TabletState::SetActive(true);
    f.Carry(2000);
    f.Press(Qt::LeftButton, OnPiece1);
    // The group is put down at the press, which then goes on as a press
    // with nothing carried: it picks the piece under it.
    QCOMPARE(f.Metas().size(), 2);
    // The order matters: the drop has to be logged before the pick. Outside tablet mode a press
    // while carrying ends with the drop and picks nothing.
    QCOMPARE(f.Metas()[0].command, int(Drop));
    QCOMPARE(f.Metas()[0].position.point, Point(OnPiece1.x(), OnPiece1.y()));
    QCOMPARE(f.Metas()[1].command, int(Pick));
    QCOMPARE(f.Metas()[1].piece, IdxPiece(1));
  }

  // Without tablet mode a right press would turn the carried group. Here it only counts as a
  // finger on the group, so there is no turn, no menu and no drop.
  void tabletRightButtonCountsAsLeft() {
    Fixture f;
    TabletState::SetActive(true);
    f.Carry(2000);
    f.Press(Qt::RightButton, QPoint(110, 105));
    QVERIFY(TabletState::IsFingerDown());
    QVERIFY(f.board->menus.isEmpty());
    QVERIFY(f.Metas().isEmpty());
  }

  void moveCarriesTheGroup() {
    Fixture f;
    KwSprite* sprite = f.Carry(2000);
    f.MoveTo(QPoint(420, 215));
    // The group keeps its grab offset under the pointer: (420, 215) less (20, 15) is (400, 200).
    QCOMPARE(sprite->pos.ToWin(WinId(WinId::kMainBoard)), Point(400, 200));
  }

  void hoverReportsEachChangeOfPiece() {
    Fixture f;
    f.DeliverPosted();
    // Whatever the set-up posted has just been delivered and is thrown away here. Both lists are
    // cleared together because a command and its parameter are matched by index.
    f.board->log.commands.clear();
    f.board->log.params.clear();
    for (const QPoint& at :
         {OnPiece0, QPoint(125, 118), OnPiece1, OnPiece1, Empty, Empty, OnPiece0})
      f.MoveTo(at);
    f.DeliverPosted();
    QVector<qint64> reported;
    for (int i = 0; i < f.board->log.commands.size(); ++i)
      if (f.board->log.commands[i] == CmdPieceUnderPointer) reported << f.board->log.params[i];
    // The seven moves pass over 0, 0, 1, 1, none, none, 0. Repeats are not reported, and leaving a
    // piece for an empty place is reported as -1.
    QCOMPARE(reported, (QVector<qint64>{0, 1, -1, 0}));
  }

  void hoverTextsOfIconsAndClock_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("text");
    QTest::newRow("nail icon") << 0 << 12471;
    QTest::newRow("loupe icon") << 1 << 12472;
    QTest::newRow("clock") << 2 << 12473;
  }
  void hoverTextsOfIconsAndClock() {
    QFETCH(int, target);
    QFETCH(int, text);
    Fixture f;
    // Gives the clock a size, so that its rectangle has an area to point at.
    f.board->clockSize = Size(60, 20);
    const Rect area = target == 0   ? f.board->PinIconRect(false)
                      : target == 1 ? f.board->LoupeIconRect(false)
                                    : f.board->ClockRect();
    QVERIFY(area.width > 0 && area.height > 0);
    const PointF centre = area.CenterF();
    f.MoveTo(QPoint(int(centre.x), int(centre.y)));
    const HoverParms& hover = Application::Get()->Tips().Hover();
    QCOMPARE(hover.id.Value(), text);
    QCOMPARE(hover.area, area);
    QCOMPARE(hover.target, static_cast<AWidget*>(f.board));
    // The tips belong to the application and outlive the fixture. An empty offer replaces the one
    // whose target is this test's board, which is about to be destroyed.
    Application::Get()->Tips().Offer(HoverParms());
  }

  void doubleClickOnEmptyPlaceTogglesMiniImage() {
    Fixture f;
    f.DoubleClick(Empty);
    QVERIFY(f.board->log.commands.contains(CmdToggleMiniImage));
    QVERIFY(f.Metas().isEmpty());
  }

  // The parameter names the destination: -1 the board's plane, 101 the current board, otherwise
  // the tray's index, which is the digit less one. Alt+2 thus gives 1, and a digit beyond the
  // number of trays sends nothing.
  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("trays");
    QTest::addColumn<int>("command");  // 0: none
    QTest::addColumn<qint64>("param");
    QTest::addColumn<bool>("keyTable");
    QTest::newRow("Alt+Q: to the board's plane")
        << int(Qt::Key_Q) << int(Qt::AltModifier) << 0 << int(CmdSendToWindow) << qint64(-1) << false;
    QTest::newRow("Alt+W: to the current board")
        << int(Qt::Key_W) << int(Qt::AltModifier) << 0 << int(CmdSendToWindow) << qint64(101) << false;
    QTest::newRow("Alt+1 with no tray: nothing") << int(Qt::Key_1) << int(Qt::AltModifier) << 0 << 0 << qint64(0) << false;
    QTest::newRow("Alt+2 with two trays: tray 1")
        << int(Qt::Key_2) << int(Qt::AltModifier) << 2 << int(CmdSendToWindow) << qint64(1) << false;
    QTest::newRow("Alt+3 with two trays: nothing")
        << int(Qt::Key_3) << int(Qt::AltModifier) << 2 << 0 << qint64(0) << false;
    // The desk's key table comes first: it leaves Alt+1 to the board.
    QTest::newRow("Alt+1 with two trays and the key table: tray 0")
        << int(Qt::Key_1) << int(Qt::AltModifier) << 2 << int(CmdSendToWindow) << qint64(0) << true;
    QTest::newRow("O on the board: nothing") << int(Qt::Key_O) << 0 << 0 << 0 << qint64(0) << false;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, trays);
    QFETCH(int, command);
    QFETCH(qint64, param);
    QFETCH(bool, keyTable);
    Fixture f;
    if (keyTable) {
      auto* table = new CommandBindings;
      KwAppDesk::BuildBoardKeys(*table, false);
      desktest::Shared()->SetBindings(table);
      desktest::Shared()->playing = true;
    }
    // Only the list of trays is filled, with no windows for them, which is enough for the Alt and
    // digit keys.
    for (int i = 0; i < trays; ++i) desktest::Shared()->Windows().trays.Add(new Tray(i));
    QTest::keyPress(f.board, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    const QVector<int>& commands = f.board->log.commands;
    // The search can name this command directly because it is the only one the rows expect;
    // indexOf gives -1 when it was not sent.
    const int at = commands.indexOf(CmdSendToWindow);
    if (command == 0) {
      QCOMPARE(at, -1);
      QVERIFY(!commands.contains(CmdTrayOptions));
    } else {
      QVERIFY(at >= 0);
      QCOMPARE(f.board->log.params[at], param);
    }
    QVERIFY(f.board->menus.isEmpty());
  }

  // The counterpart of the row in which O does nothing on the board: the key goes to the tray's
  // window, and the command is looked for in that window's log.
  void trayOptionsKey() {
    Fixture f;
    boardtest::TrayWindow* tray = f.scene.AddTray(0, Rect(100, 400, 200, 150));
    QTest::keyClick(tray, Qt::Key_O);
    QVERIFY(tray->log.commands.contains(CmdTrayOptions));
  }

  // The menu waits for Alt to be released, since only then is it known whether Alt was pressed
  // alone or as part of a shortcut such as Alt+X.
  void altAloneOpensMenu_data() {
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<int>("menus");
    QTest::newRow("Alt pressed and released alone") << false << 1;
    QTest::newRow("another key in between") << true << 0;
  }
  void altAloneOpensMenu() {
    QFETCH(bool, otherKey);
    QFETCH(int, menus);
    Fixture f;
    f.PointAt(QPoint(250, 260));
    QTest::keyPress(f.board, Qt::Key_Alt, Qt::AltModifier);
    if (otherKey) QTest::keyClick(f.board, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(f.board, Qt::Key_Alt);
    QCOMPARE(f.board->menus.size(), menus);
    if (menus) QCOMPARE(f.board->menus.first(), Point(250, 260));
  }

  void menuKeyOpensMenu() {
    Fixture f;
    f.PointAt(QPoint(40, 50));
    QTest::keyClick(f.board, Qt::Key_Menu);
    // The whole list is compared, so a press with its release must open one menu and not two. The
    // point is back in board coordinates, although the pointer is held in global ones.
    QCOMPARE(f.board->menus, (QVector<Point>{Point(40, 50)}));
  }
};

ZE4_TEST(TestBoardPointer)
#include "test_BoardPointer.moc"
