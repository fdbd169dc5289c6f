/*
 * Checks the table that KwAppDesk::BuildBoardKeys fills: which row a key or click finds, and which
 * key belongs to a command. DeskWithTable builds the table for either value of the keyboard mouse
 * setting, hands it to the shared desk and lays one piece on the board. A test then sets whether a
 * game is playing and a piece is carried, while an InputScope fixes the pointer and the modifiers.
 * FindBinding weighs all of this along with the event, so the state has to be in place before the
 * lookup.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"

using desktest::InputScope;

namespace {

// Plain ints, since the data columns are int and QtTest insists that a value has the type of its
// column.
constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;
// The Control key of a Mac keyboard; Super on a Linux one.
constexpr int kMeta = Qt::MetaModifier;

// The pointer over the one piece of the board, or over empty board.
const Point kOverPiece(10, 10);
// Far outside the piece that DeskWithTable lays at 0, 0 with an extent of 50; the point above lies
// inside it.
const Point kOverEmpty(500, 500);

// The action comes first here and has no default, so a press has to be named by the caller.
EvnKey Key(int action, int key, int modifiers) {
  EvnKey event;
  event.action = action;
  event.code = key;
  event.modifiers = modifiers;
  return event;
}

// The button travels in the code field, the one that holds the key of a key event: 0 is left and 1
// is right.
EvnMou Click(int button, const Point& pos) {
  EvnMou event;
  event.action = UsrMouPress;
  event.code = button;
  event.pos = pos;
  return event;
}

// Expects a freshly refreshed desk, because it adds a piece to whatever is there. It leaves the
// game and the carried piece alone; a test that needs them sets them afterwards.
desktest::DeskTestApp& DeskWithTable(bool mouseByKeyboard) {
  desktest::DeskTestApp& desk = *desktest::Shared();
  auto* table = new CommandBindings;
  KwAppDesk::BuildBoardKeys(*table, mouseByKeyboard);
  desk.SetBindings(table);
  desk.pieces.Add(Rect(0, 0, 50, 50));
  return desk;
}

}  // namespace

class TestBoardKeys : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() { desktest::Shared()->Refresh(); }

  void keyFindsRow_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("mouseByKeyboard");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("carried");
    QTest::addColumn<bool>("overPiece");
    // Zero can stand for "no row" because no case here expects a row whose command is 0.
    QTest::addColumn<int>("command");  // 0: no row
    QTest::addColumn<int>("value");
    QTest::addColumn<uint>("flags");
    const int press = UsrKeyPress;
    // Pick and drop share one key.
    QTest::newRow("Return picks the piece") << press << int(Qt::Key_Return) << 0 << false << true << false << true << 12461 << 0 << 0x1006u;
    // What is carried decides between the two rows of this key: with a group in hand it drops even
    // over empty board, and with nothing in hand it picks, but only over a piece.
    QTest::newRow("Return drops the group") << press << int(Qt::Key_Return) << 0 << false << true << true << false << 12462 << 0 << 0x1008u;
    QTest::newRow("Return over empty board") << press << int(Qt::Key_Return) << 0 << false << true << false << false << 0 << 0 << 0u;
    // A repeat finds nothing, although the pointer is over a piece, so holding the key does not
    // pick again.
    QTest::newRow("Return repeated") << int(UsrKeyRepeat) << int(Qt::Key_Return) << 0 << false << true << false << true << 0 << 0 << 0u;
    QTest::newRow("Space: mini image") << press << int(Qt::Key_Space) << 0 << false << true << false << true << 13023 << 0 << 0u;
    // The keyboard mouse swaps the two keys: Space takes over picking and dropping, and Return
    // gets the mini image.
    QTest::newRow("keyboard mouse: Space picks") << press << int(Qt::Key_Space) << 0 << true << true << false << true << 12461 << 0 << 0x1006u;
    QTest::newRow("keyboard mouse: Space drops") << press << int(Qt::Key_Space) << 0 << true << true << true << true << 12462 << 0 << 0x1008u;
    QTest::newRow("keyboard mouse: Return: mini image") << press << int(Qt::Key_Return) << 0 << true << true << false << true << 13023 << 0 << 0u;
    // Escape only drops.
    QTest::newRow("Escape, nothing carried") << press << int(Qt::Key_Escape) << 0 << false << true << false << true << 0 << 0 << 0u;
    // The pointer is over a piece in this row and in the one before, so only the carried group
    // makes the difference.
    QTest::newRow("Escape drops") << press << int(Qt::Key_Escape) << 0 << false << true << true << true << 12462 << 0 << 0x1008u;
    // Modifiers must be equal, not included.
    QTest::newRow("Ctrl+W") << press << int(Qt::Key_W) << kCtrl << false << true << false << false << 164 << 0 << 0u;
    // Ctrl+W exists, but one modifier too many is enough to miss it.
    QTest::newRow("Shift+Ctrl+W") << press << int(Qt::Key_W) << (kShift | kCtrl) << false << true << false << false << 0 << 0 << 0u;
    QTest::newRow("Meta+W") << press << int(Qt::Key_W) << kMeta << false << true << false << false << 0 << 0 << 0u;
    QTest::newRow("Ctrl+? help") << press << int(Qt::Key_Question) << kCtrl << false << true << false << false << 169 << 0 << 0u;
    // Help answers both with and without Shift, as the question mark needs Shift on some keyboards
    // and matching is exact.
    QTest::newRow("Shift+Ctrl+? help") << press << int(Qt::Key_Question) << (kShift | kCtrl) << false << true << false << false << 169 << 0 << 0u;
    QTest::newRow("F1 help") << press << int(Qt::Key_F1) << 0 << false << true << false << false << 169 << 0 << 0u;
    QTest::newRow("Ctrl+F2 options") << press << int(Qt::Key_F2) << kCtrl << false << true << false << false << 13009 << 12565 << 0u;
    // In the cases of this list, 0x40 stands on just those keys that withoutGameOnlyMarkedRows
    // names as well.
    QTest::newRow("Ctrl+F3 options") << press << int(Qt::Key_F3) << kCtrl << false << true << false << false << 13009 << 12568 << 0x40u;
    QTest::newRow("Alt+R") << press << int(Qt::Key_R) << kAlt << false << true << false << false << 12468 << 0 << 0u;
    QTest::newRow("Alt+Q sends") << press << int(Qt::Key_Q) << kAlt << false << true << false << false << 13081 << -1 << 0u;
    // Alt+1 to Alt+9 are the board's own: the pieces go to that tray.
    QTest::newRow("Alt+1 is the board's") << press << int(Qt::Key_1) << kAlt << false << true << false << false << 0 << 0 << 0u;
    QTest::newRow("Tab") << press << int(Qt::Key_Tab) << 0 << false << true << false << false << 13118 << 0 << 0u;
    QTest::newRow("X") << press << int(Qt::Key_X) << 0 << false << true << false << false << 13118 << 0 << 0u;
    QTest::newRow("Shift+Alt+A") << press << int(Qt::Key_A) << (kShift | kAlt) << false << true << false << false << 12453 << 0 << 0u;
    QTest::newRow("Shift+Ctrl+I") << press << int(Qt::Key_I) << (kShift | kCtrl) << false << true << false << false << 214 << 0 << 0x40u;
    // Rotations need a piece.
    QTest::newRow("A over a piece") << press << int(Qt::Key_A) << 0 << false << true << false << true << 12463 << -90 << 0x1002u;
    QTest::newRow("S over a piece") << press << int(Qt::Key_S) << 0 << false << true << false << true << 12463 << 90 << 0x1002u;
    // A carried group satisfies the need for a piece, even with the pointer over empty board.
    QTest::newRow("S of a carried group") << press << int(Qt::Key_S) << 0 << false << true << true << false << 12463 << 90 << 0x1002u;
    QTest::newRow("A over empty board") << press << int(Qt::Key_A) << 0 << false << true << false << false << 0 << 0 << 0u;
    QTest::newRow("Left turns") << press << int(Qt::Key_Left) << 0 << false << true << false << true << 12463 << -90 << 0x1002u;
    QTest::newRow("Right turns") << press << int(Qt::Key_Right) << 0 << false << true << false << true << 12463 << 90 << 0x1002u;
    // The bare arrow finds no row when the keyboard mouse is on; the turn moves to Shift with the
    // arrow, which in turn finds nothing when the setting is off.
    QTest::newRow("keyboard mouse: Left free") << press << int(Qt::Key_Left) << 0 << true << true << false << true << 0 << 0 << 0u;
    QTest::newRow("keyboard mouse: Shift+Left") << press << int(Qt::Key_Left) << kShift << true << true << false << true << 12463 << -90 << 0x1002u;
    QTest::newRow("keyboard mouse: Shift+Right") << press << int(Qt::Key_Right) << kShift << true << true << false << true << 12463 << 90 << 0x1002u;
    QTest::newRow("Shift+Left") << press << int(Qt::Key_Left) << kShift << false << true << false << true << 0 << 0 << 0u;
    QTest::newRow("Ctrl+Left zooms out") << press << int(Qt::Key_Left) << kCtrl << false << true << false << false << 12438 << 0 << 0u;
    QTest::newRow("Ctrl+Right zooms in") << press << int(Qt::Key_Right) << kCtrl << false << true << false << false << 12439 << 0 << 0u;
    QTest::newRow("keyboard mouse: Ctrl+Left") << press << int(Qt::Key_Left) << kCtrl << true << true << false << false << 0 << 0 << 0u;
    // Zooming moves to letters here, since Ctrl with an arrow finds no row under the keyboard
    // mouse.
    QTest::newRow("keyboard mouse: Ctrl+J") << press << int(Qt::Key_J) << kCtrl << true << true << false << false << 12438 << 0 << 0u;
    // The first row wins: Ctrl+L of the lock, Ctrl+O of the gallery.
    QTest::newRow("keyboard mouse: Ctrl+L") << press << int(Qt::Key_L) << kCtrl << true << true << false << false << 13062 << 0 << 0u;
    QTest::newRow("Ctrl+O") << press << int(Qt::Key_O) << kCtrl << false << true << false << false << 13016 << 0 << 0x40u;
    // Without a game only the rows that say so.
    QTest::newRow("no game: B") << press << int(Qt::Key_B) << 0 << false << false << false << false << 12470 << 0 << 0x40u;
    // The same press as the Ctrl+W case above, which finds command 164 while a game is playing.
    QTest::newRow("no game: Ctrl+W") << press << int(Qt::Key_W) << kCtrl << false << false << false << false << 0 << 0 << 0u;
    QTest::newRow("no game: Return") << press << int(Qt::Key_Return) << 0 << false << false << false << true << 0 << 0 << 0u;
  }
  void keyFindsRow() {
    QFETCH(int, action);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, mouseByKeyboard);
    QFETCH(bool, playing);
    QFETCH(bool, carried);
    QFETCH(bool, overPiece);
    QFETCH(int, command);
    QFETCH(int, value);
    QFETCH(uint, flags);
    desktest::DeskTestApp& desk = DeskWithTable(mouseByKeyboard);
    desk.playing = playing;
    // The number is the index of the dragged piece: 0 is the one piece on the board, -1 means
    // none.
    desk.dragged = carried ? 0 : -1;
    InputScope input(overPiece ? kOverPiece : kOverEmpty, modifiers);
    EvnKey event = Key(action, key, modifiers);
    const CommandBinding* found = desk.FindBinding(&event, nullptr);
    QCOMPARE(found ? found->command.Value() : 0, command);
    // Without a row there is nothing more to compare, and the expected value and flags of such
    // cases are only fillers.
    if (!found) return;
    QCOMPARE(found->param, value);
    QCOMPARE(found->flags, quint32(flags));
  }

  // Window managers often take Alt with a button for moving windows, so
  // these presses come synthesised rather than from a real pointer.
  void clickFindsRow_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("overPiece");
    QTest::addColumn<int>("command");
    QTest::newRow("Ctrl+Alt left") << (kCtrl | kAlt) << 0 << true << 13083;
    QTest::newRow("Alt left") << kAlt << 0 << true << 13089;
    QTest::newRow("Alt right") << kAlt << 1 << true << 13090;
    // The same click finds command 13089 over the piece, so the missing piece alone rules the row
    // out.
    QTest::newRow("Alt left, empty board") << kAlt << 0 << false << 0;
    QTest::newRow("plain left") << 0 << 0 << true << 0;
    // Modifiers must match exactly for clicks too: an added Shift loses the row for Alt.
    QTest::newRow("Shift+Alt left") << (kShift | kAlt) << 0 << true << 0;
  }
  void clickFindsRow() {
    QFETCH(int, modifiers);
    QFETCH(int, button);
    QFETCH(bool, overPiece);
    QFETCH(int, command);
    desktest::DeskTestApp& desk = DeskWithTable(false);
    desk.playing = true;
    InputScope input(overPiece ? kOverPiece : kOverEmpty, modifiers);
    // The event's position and the pointer of the scope are the same point, so both agree on
    // whether a piece is underneath.
    EvnMou event = Click(button, overPiece ? kOverPiece : kOverEmpty);
    const CommandBinding* found = desk.FindBinding(&event, nullptr);
    QCOMPARE(found ? found->command.Value() : 0, command);
    if (found) QCOMPARE(found->flags, quint32(CommandBinding::kPieceUnder));
  }

  // Every key row's own key, with no game in play: only these answer.
  void withoutGameOnlyMarkedRows() {
    desktest::DeskTestApp& desk = DeskWithTable(false);
    const QSet<QString> expected{"Ctrl+O", "Ctrl+C", "F2", "F3", "Ctrl+F3", "F4",
                                 "B", "Ctrl+B", "F", "Ctrl+M", "Ctrl+D", "Ctrl+Shift+I"};
    // A set, because several rows can share a key, and each key should count once.
    QSet<QString> working;
    const CommandBindings& table = *desk.Bindings();
    for (int i = 0; i < table.Count(); ++i) {
      const CommandBinding& row = *table.At(i);
      // Mouse rows and rows without a key cannot be tried by a key press.
      if (row.IsMouse() || row.IsEmptyKey()) continue;
      // The pointer is over the piece throughout, so a row that needs one is not turned down for
      // lack of it; what remains is the missing game.
      InputScope input(kOverPiece, row.modifiers);
      EvnKey event = Key(UsrKeyPress, row.code, row.modifiers);
      // This asks whether the key answers, not whether this very row does: a lookup may return an
      // earlier row with the same key.
      if (desk.FindBinding(&event, nullptr))
        working << QKeySequence(row.modifiers | row.code).toString(QKeySequence::PortableText);
    }
    QCOMPARE(working, expected);
  }

  // Menus and tips find the shortcut of a command, also of one whose key
  // an earlier row answers, and of the rows that name no key.
  void reverseLookup_data() {
    QTest::addColumn<bool>("mouseByKeyboard");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Pressing Ctrl+O finds command 13016 in keyFindsRow, yet the gallery's own row must still be
    // found when searched by command.
    QTest::newRow("gallery behind Ctrl+O") << false << 12482 << 0 << int(Qt::Key_O) << kCtrl;
    QTest::newRow("show mini image") << false << 13024 << 0 << int(Qt::Key_Space) << 0;
    QTest::newRow("keyboard mouse: show mini image") << true << 13024 << 0 << int(Qt::Key_Return) << 0;
    // Pressing Ctrl+L finds the lock's 13062 under this setting, while the search by command still
    // gives Ctrl+L for zooming in.
    QTest::newRow("keyboard mouse: zoom in") << true << 12439 << 0 << int(Qt::Key_L) << kCtrl;
    // The row exists but has key 0 and modifiers 0, so a caller has to expect a found row without
    // a shortcut.
    QTest::newRow("options page without key") << false << 13009 << 12569 << 0 << 0;
    // Same command as the row before; only the value, 12571 against 12569, tells the two pages
    // apart.
    QTest::newRow("options page F4") << false << 13009 << 12571 << int(Qt::Key_F4) << 0;
  }
  void reverseLookup() {
    QFETCH(bool, mouseByKeyboard);
    QFETCH(int, command);
    QFETCH(int, value);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    desktest::DeskTestApp& desk = DeskWithTable(mouseByKeyboard);
    const CommandBinding* found = FindBindingOfKey(desk.Bindings(), BindingKey{IdNum(command), value, true});
    // Stops the test here if nothing was found, before the pointer is used below.
    QVERIFY(found);
    QCOMPARE(found->code, key);
    QCOMPARE(found->modifiers, modifiers);
  }

  // The table follows the setting when it is built again.
  void rebuildReadsTheSetting() {
    desktest::DeskTestApp& desk = *desktest::Shared();
    // Space has no row that works without a game, and picking also needs the piece added next.
    desk.playing = true;
    desk.pieces.Add(Rect(0, 0, 50, 50));
    InputScope input(kOverPiece, 0);
    EvnKey space = Key(UsrKeyPress, Qt::Key_Space, 0);
    // Each rebuild deletes the rows found before it.
    auto spaceCommand = [&] {
      // Looks the row up anew each time and returns the number, not the pointer, which would
      // dangle after the next rebuild.
      const CommandBinding* found = desk.FindBinding(&space, nullptr);
      return found ? found->command.Value() : 0;
    };
    desk.User().mouseByKeyboard.SetValue(Value(1));
    desk.RebuildBoardKeys();
    // Must be read before the second rebuild replaces the table.
    const int on = spaceCommand();
    desk.User().mouseByKeyboard.SetValue(Value(0));
    desk.RebuildBoardKeys();
    // Compared only now, because a failed comparison leaves the function at once, and by this
    // point the shared setting is back at 0.
    QCOMPARE(on, 12461);
    QCOMPARE(spaceCommand(), 13023);
  }
};

ZE4_TEST(TestBoardKeys)
#include "test_BoardKeys.moc"
