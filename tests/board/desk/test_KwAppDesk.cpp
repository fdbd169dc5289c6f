/*
 * Exercises the desk object of the application: which key or mouse binding answers an input, how
 * the chosen command reaches a board, where minimised trays go, which window takes commands and
 * what the desk does when it ends. The tests work on one shared desk, refreshed before and after
 * each of them, and set its game state, pieces and bindings directly. Small helpers build the
 * bindings and events. An input then runs through the binding search or the whole dispatch, and
 * the test reads the counters on the desk or the log kept by the board.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "app/graphics/Bkg.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"

using boardtest::Board;
using desktest::InputScope;

namespace {

constexpr int kKey = UsrKeyPress;

// The parameter is ten times the command, so a test can tell from the delivered value that both
// came from the same binding: command 31 must arrive with 310.
CommandBinding KeyBinding(int command, int key, int modifiers, quint32 flags = 0) {
  CommandBinding binding;
  binding.command = IdNum(command);
  binding.param = command * 10;
  binding.code = key;
  binding.modifiers = modifiers;
  binding.eventKind = kKey;
  binding.flags = flags;
  return binding;
}

// A mouse binding uses the fields the other way round from a key binding: the button goes into
// modifiers and the keyboard modifiers go into code. Swapping them back would make the mouse
// search below pick the wrong entry.
CommandBinding MouseBinding(int command, int action, int button, int modifiers, quint32 flags = 0) {
  CommandBinding binding;
  binding.command = IdNum(command);
  binding.eventKind = action;
  binding.modifiers = button;
  binding.code = modifiers;
  binding.flags = flags;
  return binding;
}

// The list is made on the heap, and the tests hand it straight to SetBindings without keeping a
// pointer to it.
CommandBindings* Table(std::initializer_list<CommandBinding> bindings) {
  auto* list = new CommandBindings;
  for (const CommandBinding& binding : bindings) AddBinding(*list, binding);
  return list;
}

EvnKey Key(int key, int modifiers) {
  EvnKey event;
  event.action = kKey;
  event.code = key;
  event.modifiers = modifiers;
  return event;
}

// The button travels in the event's code, while the binding it has to match holds it in modifiers.
EvnMou Mouse(int action, int button, const Point& pos) {
  EvnMou event;
  event.action = action;
  event.code = button;
  event.pos = pos;
  return event;
}

// Runs until it is told to finish; notes whether the desk still had its
// loupe when it finished.
class LoupeAnimator : public KwAnimator {
 public:
  LoupeAnimator(bool* finishedWithLoupe) : KwAnimator(Animator::kOpacity), finishedWithLoupe(finishedWithLoupe) {
    Duration = 1000000;
  }
  // An ordinary step changes nothing and asks to go on; only a finishing step records the result.
  bool Step(bool finish) override {
    if (!finish) return true;
    *finishedWithLoupe = KwAppDesk::Get()->GetLoupe() != nullptr;
    // The animator frees itself here, so it must be created with new, and no member may be touched
    // after this line.
    delete this;
    return false;
  }
  // Points to a variable of the test, so the answer outlives the animator.
  bool* finishedWithLoupe;
};

}  // namespace

class TestKwAppDesk : public QObject {
  Q_OBJECT

 private slots:
  // Refreshing on both sides keeps pieces, bindings and trays of one test out of the next, also
  // for other test classes that use the same shared desk.
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() { desktest::Shared()->Refresh(); }

  // Each row gives the flags of a binding for the plain A key and the state it meets. A dragged
  // value of -1 means that nothing is being dragged.
  void bindingConditions_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("dragged");
    QTest::addColumn<bool>("pieceUnder");
    QTest::addColumn<bool>("applies");
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("plain") << 0u << 0 << true << -1 << false << true;
    // The binding asks for no modifiers, so holding Control rules it out: an extra modifier is not
    // ignored.
    QTest::newRow("other modifiers") << 0u << ctrl << true << -1 << false << false;
    QTest::newRow("no game") << 0u << 0 << false << -1 << false << false;
    QTest::newRow("no game, allowed") << 0x40u << 0 << false << -1 << false << true;
    QTest::newRow("disabled") << 0x8000u << 0 << true << -1 << false << false;
    QTest::newRow("no piece wanted, piece") << 0x1u << 0 << true << -1 << true << false;
    QTest::newRow("no piece wanted, none") << 0x1u << 0 << true << -1 << false << true;
    QTest::newRow("piece wanted, piece") << 0x2u << 0 << true << -1 << true << true;
    QTest::newRow("piece wanted, none") << 0x2u << 0 << true << -1 << false << false;
    // No piece lies under the pointer here, yet the binding applies, because a dragged group
    // counts as the piece. The next row shows the reverse: dragging defeats a binding that wants
    // no piece.
    QTest::newRow("dragged group is the piece") << 0x2u << 0 << true << 3 << false << true;
    QTest::newRow("no piece wanted, dragging") << 0x1u << 0 << true << 3 << false << false;
    QTest::newRow("not dragging wanted, dragging") << 0x4u << 0 << true << 3 << false << false;
    QTest::newRow("not dragging wanted") << 0x4u << 0 << true << -1 << false << true;
    QTest::newRow("dragging wanted, none") << 0x8u << 0 << true << -1 << false << false;
    QTest::newRow("dragging wanted, dragging") << 0x8u << 0 << true << 3 << false << true;
  }
  void bindingConditions() {
    QFETCH(quint32, flags);
    QFETCH(int, modifiers);
    QFETCH(bool, playing);
    QFETCH(int, dragged);
    QFETCH(bool, pieceUnder);
    QFETCH(bool, applies);
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = playing;
    desk.dragged = dragged;
    // One piece exists in either case. The first rectangle contains the pointer at (10, 10), the
    // other lies far from it, so the negative rows test the position and not an empty list.
    desk.pieces.Add(pieceUnder ? Rect(0, 0, 50, 50) : Rect(500, 500, 5, 5));
    CommandBinding binding = KeyBinding(1, Qt::Key_A, 0, flags);
    // Starting from unknown makes the outcome depend on the pieces placed above, not on an answer
    // supplied by the test.
    IdxPiece piece = KwAppDesk::kPieceUnknown;
    QCOMPARE(desk.BindingApplies(binding, modifiers, piece, PosInWin(Point(10, 10), WinId::kMainBoard)), applies);
  }

  // The piece is looked up once for all the bindings one key tries, and
  // only the key binding whose command is allowed is asked of the mode.
  void keySearchAsksOnce() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    desk.pieces.Add(Rect(0, 0, 50, 50));
    // 12482 is a command the mode refuses.
    desk.SetBindings(Table({KeyBinding(5, Qt::Key_A, 0, 0x1), KeyBinding(6, Qt::Key_A, 0, 0x8000),
                            KeyBinding(12482, Qt::Key_A, 0), KeyBinding(7, Qt::Key_A, 0),
                            MouseBinding(8, UsrMouPress, 0, 0)}));
    InputScope input(Point(10, 10), 0);
    EvnKey key = Key(Qt::Key_A, 0);
    CommandBinding* found = desk.FindBinding(&key, nullptr);
    QVERIFY(found);
    QCOMPARE(found->command.Value(), 7);
    QCOMPARE(desk.pieceLookups, 1);
    // Command 5 drops out because a piece is under the pointer, and command 6 because it is
    // disabled. That leaves two questions to the mode: 12482, which is refused, and 7, which is
    // accepted and ends the search.
    QCOMPARE(desk.checks, 2);
    QCOMPARE(int(desk.lastCheckFlags), 0x41);
  }

  void mouseBindingNotAskedOfMode() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    // The first entry wants another button and the second wants Shift, so an unmodified press of
    // button 0 has to pass both and reach command 10.
    desk.SetBindings(Table({MouseBinding(8, UsrMouPress, 1, 0), MouseBinding(9, UsrMouPress, 0, Qt::ShiftModifier),
                            MouseBinding(10, UsrMouPress, 0, 0)}));
    InputScope input(Point(10, 10), 0);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200)));
    EvnMou press = Mouse(UsrMouPress, 0, Point(7, 8));
    CommandBinding* found = desk.FindBinding(&press, board.get());
    QVERIFY(found);
    QCOMPARE(found->command.Value(), 10);
    QCOMPARE(desk.checks, 0);
    // The recorded position is the event's own (7, 8), not the pointer position (10, 10) set up
    // above.
    QCOMPARE(board->recordedPointer.point, Point(7, 8));
    QCOMPARE(board->recordedPiece, IdxPiece(-1));
  }

  void dispatchDelivers_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("meta");
    QTest::newRow("command") << 0u << false;
    QTest::newRow("meta event") << 0x1000u << true;
  }
  void dispatchDelivers() {
    QFETCH(quint32, flags);
    QFETCH(bool, meta);
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    desk.pieces.Add(Rect(0, 0, 5, 5));
    desk.pieces.Add(Rect(20, 20, 40, 40));
    desk.SetBindings(Table({KeyBinding(31, Qt::Key_B, 0, flags)}));
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200)));
    // Taken from the board's real place on the screen, so the pointer is at (30, 30) within the
    // board wherever the window ended up. That point misses the 5 x 5 piece and lies in the second
    // one, hence piece 1 below.
    const Point pointer = board->ScreenRect().TopLeft() + Point(30, 30);
    InputScope input(pointer, 0);
    EvnKey key = Key(Qt::Key_B, 0);
    QVERIFY(desk.DispatchInput(nullptr, &key, board.get()));
    if (meta) {
      QCOMPARE(board->log.commands.size(), 0);
      QCOMPARE(board->log.metas.size(), 1);
      QCOMPARE(board->log.metas[0].command, 31);
      QCOMPARE(board->log.metas[0].piece, IdxPiece(1));
      QCOMPARE(board->log.metas[0].position.point, Point(30, 30));
      QCOMPARE(board->log.metas[0].position.id, WinId(WinId::kMainBoard));
      QCOMPARE(board->log.metas[0].value, 310);
    } else {
      QCOMPARE(board->log.commands, QVector<int>{31});
      QCOMPARE(board->log.params, QVector<qint64>{310});
      QCOMPARE(board->log.metas.size(), 0);
    }
    // What the binding found is for this input only.
    QCOMPARE(board->recordedPiece, IdxPiece(-1));
  }

  void dispatchWithoutBindingSendsNothing() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    desk.SetBindings(Table({KeyBinding(31, Qt::Key_B, 0)}));
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200)));
    InputScope input(Point(0, 0), 0);
    EvnKey key = Key(Qt::Key_C, 0);
    QVERIFY(!desk.DispatchInput(nullptr, &key, board.get()));
    QVERIFY(board->log.commands.isEmpty());
    QVERIFY(board->log.metas.isEmpty());
  }

  void dispatchFallsBackOnShortcuts() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    // This test sets no binding table, so the answer has to come from the shortcut holder. Its
    // keys value joins modifier and key in one integer, as Qt does.
    KwApp::ShortcutHolder holder;
    holder.keys = int(Qt::ControlModifier) | Qt::Key_K;
    holder.binding = KeyBinding(44, Qt::Key_K, Qt::ControlModifier);
    desk.ShortcutHolders().Add(holder);
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200)));
    InputScope input(Point(0, 0), 0);
    EvnKey key = Key(Qt::Key_K, Qt::ControlModifier);
    QVERIFY(desk.DispatchInput(nullptr, &key, board.get()));
    QCOMPARE(board->log.commands, QVector<int>{44});
  }

  // The command closes the board; the dispatch touches it no more.
  void dispatchSurvivesTheBoardGoing() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    desk.playing = true;
    desk.SetBindings(Table({KeyBinding(31, Qt::Key_B, 0)}));
    // Held by a plain pointer because the command deletes the board; a unique_ptr would delete it
    // a second time.
    auto* board = boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200));
    board->deleteOnCommand = true;
    // A QPointer turns null when its widget is destroyed, so it can be tested safely after the
    // dispatch.
    QPointer<QWidget> watch(board);
    InputScope input(Point(0, 0), 0);
    EvnKey key = Key(Qt::Key_B, 0);
    QVERIFY(desk.DispatchInput(nullptr, &key, board));
    QVERIFY(!watch);
    QCOMPARE(desk.SecoMonList.Count(), 0);
  }

  void dialogParentFollowsTheGallery() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    QWidget proposed;
    QCOMPARE(desk.DialogParent(&proposed), &proposed);
    std::unique_ptr<Board> gallery(boardtest::MakeBoard(WinId::kNone, Rect(0, 0, 100, 100)));
    desk.gallery = gallery.get();
    gallery->hide();
    QCOMPARE(desk.DialogParent(&proposed), &proposed);
    gallery->show();
    QCOMPARE(desk.DialogParent(&proposed), static_cast<QWidget*>(gallery.get()));
  }

  void minimizedTrayPos_data() {
    QTest::addColumn<bool>("hideEmpty");
    QTest::addColumn<int>("index");
    // Counts the shown trays from the given one to the last. With all five shown, index 3 leaves
    // trays 3 and 4, so 2 slots. With empty ones hidden, index 2 leaves trays 2 and 4, again 2.
    QTest::addColumn<int>("slotsFromRight");
    // Trays 0..4 with pieces 3, 0, 2, 0, 1.
    QTest::newRow("all, first") << false << 0 << 5;
    QTest::newRow("all, fourth") << false << 3 << 2;
    QTest::newRow("non-empty, first") << true << 0 << 3;
    QTest::newRow("non-empty, third tray") << true << 2 << 2;
    QTest::newRow("non-empty, after an empty one") << true << 4 << 1;
  }
  void minimizedTrayPos() {
    QFETCH(bool, hideEmpty);
    QFETCH(int, index);
    QFETCH(int, slotsFromRight);
    testscreen::ScreenScope screens(Rect(0, 0, 1600, 1000), 0.25f);
    desktest::DeskTestApp& desk = *desktest::Shared();
    const int counts[] = {3, 0, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
      auto* tray = new Tray(i);
      tray->count = counts[i];
      desk.Windows().trays.Add(tray);
    }
    const int before = desk.User().hideEmptyTrays.GetInt();
    desk.User().hideEmptyTrays.SetValue(Value(hideEmpty ? 1 : 0));
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 301, 201)));
    const Rect onScreen = board->ScreenRect();
    const float button = 26.0f * desk.Scaling().Factor();
    const Point at = desk.MinimizedTrayPos(index);
    // Restored before the comparisons, because a failing QCOMPARE returns from the function at
    // once and would leave the setting changed for later tests.
    desk.User().hideEmptyTrays.SetValue(Value(before));
    // Only the button scales, the gap of 2 does not. At a factor of 1 a slot is 28 wide, so three
    // slots put the tray 84 left of the board's right edge.
    QCOMPARE(at.x, int(float(onScreen.Right()) - (button + 2.0f) * float(slotsFromRight)));
    QCOMPARE(at.y, int(float(onScreen.Bottom()) - button - 2.0f));
  }

  void firstOpenTrayAndCommandWindow() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    std::unique_ptr<Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(100, 100, 300, 200)));
    QCOMPARE(desk.CommandWindow(true), board.get());
    for (int i = 0; i < 3; ++i) desk.Windows().trays.Add(new Tray(i));
    desk.Windows().trays.At(2)->flags = Tray::kMinimized;
    // Tray 2 comes first in the order but is only minimised, so it is passed over. Tray 0 is
    // minimised too, yet its second state makes it count as open.
    desk.Windows().trays.At(0)->flags = Tray::kMinimized | Tray::kSecondState;
    desk.TrayOrder() << 2 << 0 << 1;
    QCOMPARE(desk.FirstOpenTray(), desk.Windows().trays.At(0));
    // A position of -1 takes the tray out of the order, which leaves 2 and 1.
    desk.MoveTrayInOrder(0, -1);
    QCOMPARE(desk.FirstOpenTray(), desk.Windows().trays.At(1));
    desk.MoveTrayInOrder(2, 0);
    // Tray 2 was already in the order, so moving it to the front must not add it twice.
    QCOMPARE(desk.TrayOrder().Count(), 2);
    QCOMPARE(desk.TrayOrder().At(0), 2);
    std::unique_ptr<boardtest::TrayWindow> trayWindow(
        new boardtest::TrayWindow(Rect(500, 100, 100, 100), *desk.Windows().trays.At(1), nullptr, WPrms()));
    // Without a tray window the main board took the commands; now that the first open tray has
    // one, that window comes before the board.
    QCOMPARE(desk.CommandWindow(true), static_cast<WPuz*>(trayWindow.get()));
  }

  // The boards are painted on the background of the program's puzzle, not
  // left black for want of one.
  void boardsShowThePuzzleBackground() {
    QVERIFY(Puzzle::Current());
    QCOMPARE(Bkg::OfWin(WinId(WinId::kMainBoard)), &Puzzle::Current()->background);
  }

  // The end takes the loupe away: the animators finish before it does.
  void endFinishesTheAnimatorsFirst() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    AnimatorList* list = desk.RunningAnimators();
    QVERIFY(list);
    AnimatorList* before = AnimatorList::Current();
    // Start has to put the new animator on the desk's own list, the one that End finishes; the
    // count below confirms it.
    AnimatorList::SetCurrent(list);
    desk.SetLoupe(std::make_unique<Loupe>());
    // The shared desk may still run what earlier tests started (the fade of
    // a warning that closed meanwhile); the end finishes those too.
    const int already = list->Count();
    bool finishedWithLoupe = false;
    (new LoupeAnimator(&finishedWithLoupe))->Start(0, 0);
    QCOMPARE(list->Count(), already + 1);
    desk.End();
    AnimatorList::SetCurrent(before);
    // Had the end dropped the loupe first, the animator would have found none and left this false.
    // It would also stay false if the animator had never been finished.
    QVERIFY(finishedWithLoupe);
    QCOMPARE(list->Count(), 0);
    QVERIFY(!desk.GetLoupe());
  }
};

ZE4_TEST(TestKwAppDesk)
#include "test_KwAppDesk.moc"
