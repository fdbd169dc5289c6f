/*
 * Checks what WinKw::Event does with commands, paints, keys and mouse events, and how the
 * recapture command runs through its timed stages. Each test builds an InputWorld, which replaces
 * the shared desk's loupe and several static hooks with recorders, then creates its windows and
 * feeds in events. Most events go straight to WinKw::Event, past the boards' own override, so an
 * InputBoard notes only what is sent back to it, such as the command of a key binding. The world
 * is declared before the windows and so outlives them, which keeps the recorders in place until
 * the last window is gone.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/graphics/Tray.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/DeskTestApp.h"

using desktest::InputScope;

namespace {

enum : int { CmdRecapture = 12443, CmdLoupe = 13027, CmdLoupeDocked = 13028 };

// Notes what the input asks of it.
class FakeLoupe : public Loupe {
 public:
  void Toggle(WinKw&) override { ++toggles; }
  void ToggleDocked(bool quiet) override { docks << quiet; }
  void StepZoom(int step) override { zoomSteps << step; }
  void ScaleSize(double factor) override { sizes << factor; }
  void Follow(WinKw*) override { ++follows; }
  long Event(Evn& event) override {
    // Returns 1 but leaves the event unmarked, so when mouse() sees a handled move, the mark did
    // not come from this fake.
    if (event.kind == EvnMou::evnKind) mouse << static_cast<EvnMou&>(event).action;
    return 1;
  }
  // Keeps the address of the window, so that a test can tell which window was painted and not only
  // how often.
  void Paint(WinKw& into, CmdPaint&) override { painted << &into; }
  int toggles = 0;
  QVector<WinKw*> painted;
  QVector<bool> docks;
  QVector<int> zoomSteps;
  QVector<double> sizes;
  int follows = 0;
  QVector<int> mouse;
};

// A board that notes the commands and keys reaching it and then handles
// them as every board does.
class InputBoard : public WPuz {
 public:
  InputBoard(WinId id, const Rect& onScreen) : WPuz(id, nullptr, WPrms()) {
    // The tests hold their boards on the stack or in a unique_ptr, so closing one must not delete
    // it as well.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGeometry(onScreen.ToQRect());
    show();
  }
  // Notes before passing on, so a command is recorded even if the base class refuses it. A call
  // written as board.WinKw::Event(...) is not virtual and skips this method; only events sent to
  // the board in the normal way are noted.
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) commands << static_cast<EvnCommand&>(event).cmd.Value();
    if (event.kind == EvnKey::evnKind) keys << static_cast<EvnKey&>(event).code;
    return WPuz::Event(event);
  }
  QVector<int> commands;
  QVector<int> keys;
};

// Stands for the gallery window: notes the keys it gets.
class KeyWindow : public Window {
 public:
  KeyWindow() : Window(nullptr, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Placed to the right of the boards, which start at 100, 100. The window is visible from the
    // start, and a test that wants no gallery has to hide it.
    setGeometry(500, 100, 100, 100);
    show();
  }
  long Event(Evn& event) override {
    // Takes each key for itself: it marks the event handled and does not ask the base class. Other
    // events go on to Window::Event.
    if (event.kind == EvnKey::evnKind) {
      keys << static_cast<EvnKey&>(event).code;
      event.SetHandled();
      return 1;
    }
    return Window::Event(event);
  }
  QVector<int> keys;
};

// Builds a press unless the caller passes another action, such as UsrKeyRepeat.
EvnKey Key(int key, int modifiers, int action = UsrKeyPress) {
  EvnKey event;
  event.action = action;
  event.code = key;
  event.modifiers = modifiers;
  return event;
}

// Builds a table row for a plain key press. The flag lets the row answer with no game in play, so
// the tests need not start one. The modifiers keep their default.
CommandBinding Row(int command, int key) {
  CommandBinding row;
  row.command = IdNum(command);
  row.code = key;
  row.eventKind = UsrKeyPress;
  row.flags = CommandBinding::kAlsoWithoutGame;
  return row;
}

// The desk's loupe, trays, gallery and hooks for one test, taken back at
// its end.
class InputWorld {
 public:
  // The old resize hook is copied here, before the body puts its own in place; the other hooks are
  // saved in the body for the same reason. One world at a time: a second one would clear the
  // shared pointer when it ends, and the hooks of the first would then dereference null.
  InputWorld() : desk(*desktest::Shared()), priorResize(KwAppDesk::Hooks().resizePuzzle) {
    auto made = std::make_unique<FakeLoupe>();
    // The desk takes ownership of the loupe, and this plain pointer stays behind to read its
    // notes. It must not be used once the destructor has given the desk a null loupe.
    loupe = made.get();
    desk.SetLoupe(std::move(made));
    priorToggle = WinKw::toggleTray;
    priorCovered = WinKw::trayCoveredByMaximized;
    priorDebug = BoardSeams::openDebugInfo;
    priorWarp = WPuz::warpPointer;
    current = this;
    // This hook is a std::function and can capture the world. Those below are plain function
    // pointers, whose lambdas can capture nothing, so they reach the world through the static
    // pointer set just above.
    KwAppDesk::Hooks().resizePuzzle = [this](float factor) { resizes << factor; };
    WinKw::toggleTray = [](Tray& tray) { current->toggled << tray.number; };
    WinKw::trayCoveredByMaximized = [](const Tray& tray) { return current->covered.contains(tray.number); };
    BoardSeams::openDebugInfo = [] { ++current->debugInfos; };
    WPuz::warpPointer = [](const Point& to) { current->warps << to; };
  }
  // Puts the hooks back while the static pointer is still set, and clears it last, so no recorder
  // is left installed that would read a null pointer.
  ~InputWorld() {
    KwAppDesk::Hooks().resizePuzzle = priorResize;
    WinKw::toggleTray = priorToggle;
    WinKw::trayCoveredByMaximized = priorCovered;
    BoardSeams::openDebugInfo = priorDebug;
    WPuz::warpPointer = priorWarp;
    desk.SetLoupe(nullptr);
    // The setting lives in the shared desk and keys() may have switched it on, so it goes back to
    // 0 for the tests that follow.
    desk.User().mouseByKeyboard.SetValue(Value(0));
    current = nullptr;
  }
  // Bit i of the mask minimises tray i: 0x2 is binary 10, so with three trays only tray 1 starts
  // minimised, and 0 leaves them open.
  void AddTrays(int count, quint32 minimisedMask) {
    for (int i = 0; i < count; ++i) {
      auto* tray = new Tray(i);
      if (minimisedMask & (1u << i)) tray->flags |= Tray::kMinimized;
      desk.Windows().trays.Add(tray);
    }
  }

  desktest::DeskTestApp& desk;
  FakeLoupe* loupe = nullptr;
  QVector<float> resizes;
  QVector<int> toggled;
  QVector<int> covered;
  int debugInfos = 0;
  QVector<Point> warps;

 private:
  // The running test's world, for the hooks that cannot capture. Null between tests.
  static inline InputWorld* current = nullptr;
  std::function<void(float)> priorResize;
  void (*priorToggle)(Tray&);
  bool (*priorCovered)(const Tray&);
  void (*priorDebug)();
  void (*priorWarp)(const Point&);
};

}  // namespace

class TestBoardInput : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls init and cleanup around each data row, so each row starts from a refreshed desk,
  // and the last one leaves a refreshed desk to other test classes that share it.
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() { desktest::Shared()->Refresh(); }

  void commands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("toggles");
    // Counts the calls of ToggleDocked; the flag passed with the call is checked apart.
    QTest::addColumn<int>("docks");
    QTest::addColumn<bool>("handled");
    QTest::newRow("loupe") << int(CmdLoupe) << 1 << 0 << true;
    QTest::newRow("docked loupe") << int(CmdLoupeDocked) << 0 << 1 << true;
    // The gallery command is one the desk's mode refuses.
    QTest::newRow("refused") << 12482 << 0 << 0 << false;
  }
  void commands() {
    QFETCH(int, command);
    QFETCH(int, toggles);
    QFETCH(int, docks);
    QFETCH(bool, handled);
    InputWorld world;
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    EvnCommand event{IdNum(command)};
    // The qualified call runs the WinKw handling alone, past the overrides in InputBoard and WPuz.
    const long answer = board.WinKw::Event(event);
    QCOMPARE(event.IsHandled(), handled);
    // The return value and the handled mark must agree: non-zero when the command was taken, zero
    // when it was refused.
    QCOMPARE(answer != 0, handled);
    QCOMPARE(world.loupe->toggles, toggles);
    QCOMPARE(world.loupe->docks.size(), docks);
    // Looks at the flag only if a call is expected, since the list is empty otherwise.
    if (docks) QCOMPARE(world.loupe->docks[0], false);
  }

  // The loupe paints into every window but the snapshot of the board.
  void paint_data() {
    QTest::addColumn<bool>("snapshot");
    QTest::newRow("board shown") << false;
    QTest::newRow("snapshot of the board") << true;
  }
  void paint() {
    QFETCH(bool, snapshot);
    InputWorld world;
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    InputBoard tray(WinId(0), Rect(500, 100, 100, 100));
    // The flag goes on the main board, although the window painted below is the tray: while the
    // main board is a snapshot, the loupe must stay out of the tray's paint too.
    if (snapshot) board.flags |= WPuz::kSnapshot;
    // Only this paint counts, not the ones of showing the windows.
    world.loupe->painted.clear();
    CmdPaint onTray(nullptr, Rect(0, 0, 10, 10));
    tray.WinKw::Event(onTray);
    // The paint counts as handled in both cases; only the loupe's share of it differs.
    QVERIFY(onTray.IsHandled());
    QCOMPARE(world.loupe->painted, snapshot ? QVector<WinKw*>() : QVector<WinKw*>{&tray});
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("loupeShown");
    QTest::addColumn<bool>("mouseByKeyboard");
    QTest::addColumn<bool>("galleryShown");
    QTest::addColumn<QVector<int>>("zoomSteps");
    QTest::addColumn<QVector<double>>("sizes");
    QTest::addColumn<QVector<int>>("commands");
    QTest::addColumn<QVector<float>>("resizes");
    QTest::addColumn<int>("debugInfos");
    QTest::addColumn<int>("galleryKeys");
    QTest::addColumn<bool>("handled");
    // QtTest compares the type of each value with that of its column, so enum values are turned
    // into int and the empty lists are typed constants.
    const int press = UsrKeyPress;
    const int ctrl = Qt::ControlModifier;
    const QVector<int> none;
    const QVector<double> noSize;
    const QVector<float> noResize;
    // The table binds "+" and F12 here (command 31 and 32).
    QTest::newRow("+ zooms the shown loupe before the table") << int(Qt::Key_Plus) << 0 << press << true << false << false << QVector<int>{1} << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("- zooms the shown loupe out") << int(Qt::Key_Minus) << 0 << press << true << false << false << QVector<int>{-1} << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("Shift++ as typed") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << press << true << false << false << QVector<int>{1} << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("Ctrl++ is the standard zoom in") << int(Qt::Key_Plus) << ctrl << press << true << false << false << QVector<int>{1} << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("+ with the loupe hidden: the table") << int(Qt::Key_Plus) << 0 << press << false << false << false << none << noSize << QVector<int>{31} << noResize << 0 << 0 << true;
    // The gallery is shown in this row and still gets no key: a minus that finds no loupe stops
    // here and is not handed on. The row for Up with the loupe hidden checks the same.
    QTest::newRow("- with the loupe hidden: swallowed") << int(Qt::Key_Minus) << 0 << press << false << false << true << none << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("Up grows the shown loupe") << int(Qt::Key_Up) << 0 << press << true << false << false << none << QVector<double>{1.1} << none << noResize << 0 << 0 << true;
    // A held key counts like a press, so the size goes on changing while it is down. The factor is
    // 0.9 for each event, as against 1.1 for Up.
    QTest::newRow("Down repeated shrinks it") << int(Qt::Key_Down) << 0 << int(UsrKeyRepeat) << true << false << false << none << QVector<double>{0.9} << none << noResize << 0 << 0 << true;
    QTest::newRow("Up with the loupe hidden: swallowed") << int(Qt::Key_Up) << 0 << press << false << false << true << none << noSize << none << noResize << 0 << 0 << true;
    QTest::newRow("Ctrl+Left shrinks the pieces") << int(Qt::Key_Left) << ctrl << press << false << false << false << none << noSize << none << QVector<float>{0.9f} << 0 << 0 << true;
    QTest::newRow("Ctrl+Right grows them") << int(Qt::Key_Right) << ctrl << press << false << false << false << none << noSize << none << QVector<float>{1.1f} << 0 << 0 << true;
    // With the keyboard mouse on, the key counts as handled although nothing is resized, so it
    // does not travel on to another receiver.
    QTest::newRow("keyboard mouse: Ctrl+Left does nothing") << int(Qt::Key_Left) << ctrl << press << false << true << false << none << noSize << none << noResize << 0 << 0 << true;
    // The gallery is shown here as well, and the diagnostics key has to be taken before the
    // gallery can see it.
    QTest::newRow("Shift+Ctrl+D: diagnostics") << int(Qt::Key_D) << (ctrl | int(Qt::ShiftModifier)) << press << false << false << true << none << noSize << none << noResize << 1 << 0 << true;
    QTest::newRow("table before the gallery") << int(Qt::Key_F12) << 0 << press << false << false << true << none << noSize << QVector<int>{32} << noResize << 0 << 0 << true;
    QTest::newRow("other key: the shown gallery") << int(Qt::Key_K) << 0 << press << false << false << true << none << noSize << none << noResize << 0 << 1 << true;
    // The same key as in the row before, but with the gallery hidden: nobody takes it, and the
    // event must come back unhandled.
    QTest::newRow("other key: the framework") << int(Qt::Key_K) << 0 << press << false << false << false << none << noSize << none << noResize << 0 << 0 << false;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QFETCH(bool, loupeShown);
    QFETCH(bool, mouseByKeyboard);
    QFETCH(bool, galleryShown);
    QFETCH(QVector<int>, zoomSteps);
    QFETCH(QVector<double>, sizes);
    QFETCH(QVector<int>, commands);
    QFETCH(QVector<float>, resizes);
    QFETCH(int, debugInfos);
    QFETCH(int, galleryKeys);
    QFETCH(bool, handled);
    InputWorld world;
    // Sets the flags outright instead of adding to them, so that the fake's state depends on this
    // row alone.
    world.loupe->flags = loupeShown ? quint16(Loupe::kShown) : quint16(0);
    world.desk.User().mouseByKeyboard.SetValue(Value(mouseByKeyboard ? 1 : 0));
    auto* table = new CommandBindings;
    // Plus is bound on purpose, to show that a visible loupe gets the key first: the same key
    // zooms when the loupe is shown and sends command 31 when it is hidden.
    AddBinding(*table, Row(31, Qt::Key_Plus));
    AddBinding(*table, Row(32, Qt::Key_F12));
    world.desk.SetBindings(table);
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    KeyWindow gallery;
    if (!galleryShown) gallery.hide();
    world.desk.gallery = &gallery;
    // The scope and the event carry the same modifiers, so the keyboard state and the event tell
    // the same story.
    InputScope input(Point(150, 150), modifiers);
    EvnKey event = Key(key, modifiers, action);
    board.WinKw::Event(event);
    QCOMPARE(world.loupe->zoomSteps, zoomSteps);
    QCOMPARE(world.loupe->sizes, sizes);
    // The binding's command is sent to the board by way of its virtual Event, which is where it is
    // noted.
    QCOMPARE(board.commands, commands);
    QCOMPARE(world.resizes, resizes);
    QCOMPARE(world.debugInfos, debugInfos);
    QCOMPARE(gallery.keys.size(), galleryKeys);
    QCOMPARE(event.IsHandled(), handled);
  }

  // Trays 0 to 2; tray 1 minimised unless told otherwise.
  void trayDigits_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("covered");
    QTest::addColumn<QVector<int>>("toggled");
    QTest::addColumn<bool>("raised");
    QTest::addColumn<bool>("handled");
    const int press = UsrKeyPress;
    const QVector<int> none;
    QTest::newRow("2 opens minimised tray 1") << int(Qt::Key_2) << 0 << press << true << false << QVector<int>{1} << false << true;
    QTest::newRow("2 minimises open tray 1") << int(Qt::Key_2) << 0 << press << false << false << QVector<int>{1} << false << true;
    // A repeat toggles as well, exactly as a press does.
    QTest::newRow("2 repeated") << int(Qt::Key_2) << 0 << int(UsrKeyRepeat) << false << false << QVector<int>{1} << false << true;
    QTest::newRow("2 raises covered tray 1") << int(Qt::Key_2) << 0 << press << false << true << none << true << true;
    // Minimised comes before covered: the tray is opened by the toggle and is not merely raised.
    QTest::newRow("2 opens a covered minimised tray") << int(Qt::Key_2) << 0 << press << true << true << QVector<int>{1} << false << true;
    // The digit is one more than the tray number, so key 4 asks for tray 3, which is missing when
    // the trays are 0 to 2. The event is then left unhandled.
    QTest::newRow("4 above the trays") << int(Qt::Key_4) << 0 << press << true << false << none << false << false;
    QTest::newRow("0 is no tray") << int(Qt::Key_0) << 0 << press << true << false << none << false << false;
    QTest::newRow("Shift+2") << int(Qt::Key_2) << int(Qt::ShiftModifier) << press << true << false << none << false << false;
  }
  void trayDigits() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, action);
    QFETCH(bool, minimised);
    QFETCH(bool, covered);
    QFETCH(QVector<int>, toggled);
    QFETCH(bool, raised);
    QFETCH(bool, handled);
    InputWorld world;
    world.AddTrays(3, minimised ? 0x2u : 0u);
    if (covered) world.covered << 1;
    // Tray 1 starts last in the order 0, 2, 1, so that finding it first afterwards can only mean
    // that it was raised.
    world.desk.TrayOrder().Add(0);
    world.desk.TrayOrder().Add(2);
    world.desk.TrayOrder().Add(1);
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    InputScope input(Point(150, 150), modifiers);
    EvnKey event = Key(key, modifiers, action);
    board.WinKw::Event(event);
    QCOMPARE(world.toggled, toggled);
    Tray* tray = FindTrayById(world.desk.Windows().trays, 1);
    // Raising shows in two places, the flag on the tray and its position in the order, and both
    // must change together.
    QCOMPARE((tray->flags & WinKw::kTrayRaised) != 0, raised);
    QCOMPARE(world.desk.TrayOrder().At(0), raised ? 1 : 0);
    QCOMPARE(event.IsHandled(), handled);
  }

  void mouse_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("follows");
    QTest::addColumn<bool>("handled");
    QTest::newRow("move") << int(UsrMouMove) << 1 << true;
    // Moves over the window frame arrive under an action of their own and must drag the loupe
    // along just like those inside.
    QTest::newRow("move over the frame") << int(UsrMouNcMove) << 1 << true;
    QTest::newRow("press goes on") << int(UsrMouPress) << 0 << false;
    QTest::newRow("wheel goes on") << int(UsrMouWheel) << 0 << false;
  }
  void mouse() {
    QFETCH(int, action);
    QFETCH(int, follows);
    QFETCH(bool, handled);
    InputWorld world;
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    EvnMou event;
    event.action = action;
    event.pos = Point(20, 20);
    board.WinKw::Event(event);
    // The loupe is told of the event exactly once for each action tested, including those that are
    // not handled and go on.
    QCOMPARE(world.loupe->mouse, QVector<int>{action});
    QCOMPARE(world.loupe->follows, follows);
    QCOMPARE(event.IsHandled(), handled);
  }

  // Stage by stage on the test clock: the pointer goes to the target's
  // centre and back; a bridge window stands in for a missing further board.
  void recapture_data() {
    QTest::addColumn<bool>("furtherBoard");
    QTest::addColumn<int>("targetMs");
    QTest::newRow("one screen: bridge window") << false << 250;
    QTest::newRow("further-monitor board") << true << 800;
  }
  void recapture() {
    QFETCH(bool, furtherBoard);
    QFETCH(int, targetMs);
    // Time stands still unless step() moves it, so the stages can be checked to the millisecond
    // without waiting.
    testclock::ClockScope clock;
    InputWorld world;
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    std::unique_ptr<InputBoard> further;
    if (furtherBoard) further = std::make_unique<InputBoard>(WinId(-2), Rect(1700, 100, 400, 300));
    // Lies off the centre of either possible target, so the warp back cannot be mistaken for the
    // warp out.
    const Point saved(333, 222);
    InputScope input(saved, 0);
    // Advancing the clock alone runs nothing; what has come due must also be dispatched, or the
    // stage would stay pending.
    auto step = [&](int ms) {
      clock.Advance(ms);
      DispatchPosted(&world.desk);
    };
    // Expected stages, counted from here: warp out at 100 ms, warp back at 350 ms with the bridge
    // or 900 ms with a further board, and the end 500 ms after that.
    SendCommand(&board, IdNum(CmdRecapture), 0);
    step(99);
    QVERIFY(world.warps.isEmpty());
    step(1);
    QCOMPARE(world.warps.size(), 1);
    // A QPointer turns null if the window is deleted, so the later checks can use it whether the
    // bridge is hidden or destroyed. With a further board it is null from the start.
    QPointer<Window> bridge = WinKw::RecaptureBridge();
    QCOMPARE(bool(bridge), !furtherBoard);
    const QWidget* target = furtherBoard ? static_cast<QWidget*>(further.get()) : bridge.data();
    const QPoint centre = target->mapToGlobal(target->rect().center());
    QCOMPARE(world.warps[0], Point(centre.x(), centre.y()));
    if (bridge) {
      QCOMPARE(bridge->size(), QSize(10, 10));
      QVERIFY(bridge->isVisible());
      // A second start meanwhile is ignored.
      SendCommand(&board, IdNum(CmdRecapture), 0);
    }
    // One millisecond short of the stage, to show that the pointer does not return early.
    step(targetMs - 1);
    QCOMPARE(world.warps.size(), 1);
    step(1);
    QCOMPARE(world.warps.size(), 2);
    QCOMPARE(world.warps[1], saved);
    step(499);
    // The bridge outlasts the warp back until the final stage. With a further board both sides are
    // null.
    QCOMPARE(WinKw::RecaptureBridge(), bridge.data());
    step(1);
    QVERIFY(!WinKw::RecaptureBridge());
    if (bridge) QVERIFY(!bridge->isVisible());
    // Nothing more follows.
    step(1000);
    QCOMPARE(world.warps.size(), 2);
    // Four commands are the one sent here and three that arrived as the stages ran. The bridge
    // case has a fifth, the ignored second start, which reached the board but added no stage.
    QCOMPARE(board.commands, (QVector<int>(furtherBoard ? 4 : 5, CmdRecapture)));
  }

  // The add-on packages' shortcuts come after the desk's own keys: a key
  // the table binds never reaches them; another runs the package's
  // operation and goes no further.
  void addOnShortcutsComeAfterTheDesksKeys() {
    class Shortcuts : public AddOnTexts {
     public:
      String TextOf(IdNum) const override { return String(); }
      bool HandleAddOnKey(Evn& event) const override {
        // The cast relies on key events being the only kind passed in.
        const auto& key = static_cast<EvnKey&>(event);
        heard << key.code;
        return key.code == Qt::Key_K;
      }
      // Mutable because the interface makes the handler const, while the test still has to note
      // what it was offered.
      mutable QVector<int> heard;
    } shortcuts;
    InputWorld world;
    auto* table = new CommandBindings;
    AddBinding(*table, Row(32, Qt::Key_F12));
    world.desk.SetBindings(table);
    world.desk.SetAddOnTexts(&shortcuts);
    InputBoard board(WinId::kMainBoard, Rect(100, 100, 300, 200));
    InputScope input(Point(150, 150), 0);
    EvnKey bound = Key(Qt::Key_F12, 0);
    board.WinKw::Event(bound);
    QCOMPARE(board.commands, QVector<int>({32}));
    EvnKey shortcut = Key(Qt::Key_K, 0);
    board.WinKw::Event(shortcut);
    // Holds K alone, which proves that F12, sent first, was taken by the table and never offered
    // here.
    QCOMPARE(shortcuts.heard, QVector<int>({int(Qt::Key_K)}));
    QVERIFY(shortcut.IsHandled());
    // The shared desk outlives this local object, so its pointer must be cleared before the
    // function returns.
    world.desk.SetAddOnTexts(nullptr);
  }
};

// The moc include that follows is needed because a Q_OBJECT class is declared in a source file and
// not in a header.
ZE4_TEST(TestBoardInput)
#include "test_BoardInput.moc"
