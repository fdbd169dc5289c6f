/*
 * Searches lists of command bindings in three ways: by input event, by command with an optional
 * parameter, and for the shortcut text of one binding. Binding makes a record from plain numbers
 * and AddBinding stores it; FillList builds the list that the event tests share, and the other
 * lookups fill their own. Several records can fit one search, so the order of adding decides the
 * expected result. A _data method supplies the rows, and Qt Test runs the method of the same name
 * once for each.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/CommandBinding.h"
#include "tests/TestRegistry.h"

namespace {
// The meaning of code and modifiers depends on eventKind: a key binding holds key and modifiers
// there, while a mouse binding holds its button in modifiers and the keyboard modifiers in code.
CommandBinding Binding(int command, int eventKind, int code, int modifiers, int param = 0) {
  CommandBinding binding;
  binding.command = IdNum(command);
  binding.param = param;
  binding.code = code;
  binding.eventKind = eventKind;
  binding.modifiers = modifiers;
  return binding;
}

// The bindings most tests look in: commands 1 to 6, in this order.
void FillList(CommandBindings& list) {
  AddBinding(list, Binding(1, UsrKeyPress, 0, 0));                           // names no key
  AddBinding(list, Binding(2, UsrKeyPress, Qt::Key_S, Qt::ControlModifier));  // Ctrl+S
  AddBinding(list, Binding(3, UsrMouPress, Qt::ShiftModifier, 1));           // right press
  // Same sub-type and button as command 3, so a search for a right press ends one record earlier.
  AddBinding(list, Binding(4, UsrMouPress, 0, 1));                           // right press again
  AddBinding(list, Binding(5, UsrMouDoubleClick, 0, 0));                     // left double click
  // Key and modifiers equal those of command 2; the sub-type alone keeps the two apart.
  AddBinding(list, Binding(6, UsrKeyRelease, Qt::Key_S, Qt::ControlModifier));
}
}  // namespace

class TestCommandBinding : public QObject {
  Q_OBJECT

 private slots:
  // An input event fires the first binding of its kind that fits it: mouse
  // bindings by sub-type and button, key bindings by sub-type, key and
  // modifiers.
  void findsTheFirstBindingAnEventFires_data() {
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("command");  // 0: none
    QTest::newRow("right press: first of two") << true << int(UsrMouPress) << 1 << 0 << 3;
    // Command 3 holds Shift and the event brings Ctrl, yet command 3 is still found.
    QTest::newRow("mouse modifiers are not compared")
        << true << int(UsrMouPress) << 1 << int(Qt::ControlModifier) << 3;
    QTest::newRow("left double click") << true << int(UsrMouDoubleClick) << 0 << 0 << 5;
    // Button 0 fits command 5, but that one asks for a double click; the two press bindings ask
    // for button 1.
    QTest::newRow("left press: none") << true << int(UsrMouPress) << 0 << 0 << 0;
    QTest::newRow("mouse release: none") << true << int(UsrMouRelease) << 1 << 0 << 0;
    QTest::newRow("Ctrl+S press") << false << int(UsrKeyPress) << int(Qt::Key_S) << int(Qt::ControlModifier) << 2;
    QTest::newRow("Ctrl+S release") << false << int(UsrKeyRelease) << int(Qt::Key_S) << int(Qt::ControlModifier)
                                    << 6;
    QTest::newRow("S without Ctrl") << false << int(UsrKeyPress) << int(Qt::Key_S) << 0 << 0;
    // Command 1 equals this event in sub-type, key 0 and modifiers 0, so a plain comparison would
    // find it.
    QTest::newRow("no key and no modifier never fires") << false << int(UsrKeyPress) << 0 << 0 << 0;
  }
  void findsTheFirstBindingAnEventFires() {
    QFETCH(bool, mouse);
    QFETCH(int, action);
    QFETCH(int, code);
    QFETCH(int, modifiers);
    QFETCH(int, command);
    CommandBindings list;
    FillList(list);
    // EvnMou* and EvnKey* have no common type of their own, so one arm is cast to the base for the
    // conditional to compile.
    std::unique_ptr<EvnUsr> event(mouse ? static_cast<EvnUsr*>(new EvnMou) : new EvnKey);
    event->action = action;
    event->code = code;
    event->modifiers = modifiers;
    const CommandBinding* found = FindBindingOfEvent(&list, event.get());
    // 0 can stand for no binding because FillList uses commands 1 to 6.
    QCOMPARE(found ? found->command.Get() : 0, command);
  }

  void otherEventsAndEmptyListsFindNothing() {
    CommandBindings list;
    QVERIFY(!FindBindingOfKey(nullptr, BindingKey{IdNum(1)}));
    EvnMou press;
    press.action = UsrMouPress;
    press.code = 1;
    // This right press would find command 3 in the filled list, so the empty list alone explains
    // the miss.
    QVERIFY(!FindBindingOfEvent(&list, &press));
    FillList(list);
    EvnCreated notInput;
    QVERIFY(!FindBindingOfEvent(&list, &notInput));
    QVERIFY(!FindBindingOfEvent(&list, nullptr));
  }

  // An action finds the first binding of its command; it asks for the same
  // parameter only when its record says so.
  void findsTheBindingOfACommand_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("matchParam");
    QTest::addColumn<int>("foundParam");  // -1: none found
    // Parameter 2 is asked for but not compared, so the first record of command 7 is found, with
    // parameter 1.
    QTest::newRow("first of the command") << 7 << 2 << false << 1;
    QTest::newRow("the one with the parameter") << 7 << 2 << true << 2;
    QTest::newRow("no such parameter") << 7 << 3 << true << -1;
    QTest::newRow("no such command") << 8 << 0 << false << -1;
  }
  void findsTheBindingOfACommand() {
    QFETCH(int, command);
    QFETCH(int, param);
    QFETCH(bool, matchParam);
    QFETCH(int, foundParam);
    CommandBindings list;
    AddBinding(list, Binding(6, UsrKeyPress, Qt::Key_A, 0, 2));
    AddBinding(list, Binding(7, UsrKeyPress, Qt::Key_B, 0, 1));
    AddBinding(list, Binding(7, UsrKeyPress, Qt::Key_C, 0, 2));
    const CommandBinding* found = FindBindingOfKey(&list, BindingKey{IdNum(command), param, matchParam});
    QCOMPARE(found ? found->param : -1, foundParam);
  }

  // Found bindings are kept by address while the window framework goes on
  // adding.
  void storedBindingsKeepTheirAddress() {
    CommandBindings list;
    CommandBinding* first = AddBinding(list, Binding(1, UsrKeyPress, Qt::Key_A, 0));
    // Adds 98 more records, enough to make a container that moves its elements when it grows leave
    // first dangling.
    for (int i = 2; i < 100; ++i) AddBinding(list, Binding(i, UsrKeyPress, Qt::Key_A, 0));
    QCOMPARE(FindBindingOfKey(&list, BindingKey{IdNum(1)}), first);
    QCOMPARE(first->code, int(Qt::Key_A));
  }

  void shortcutTextOfAKeyBindingIsItsNativeKeySequence() {
    const CommandBinding save = Binding(2, UsrKeyPress, Qt::Key_S, Qt::ControlModifier);
    // The native text differs between platforms, so the expected text is computed rather than
    // written out.
    QCOMPARE(QString(ShortcutText(&save)), QKeySequence(Qt::CTRL + Qt::Key_S).toString(QKeySequence::NativeText));
    QVERIFY(ShortcutText(nullptr).isEmpty());
  }
};

ZE4_TEST(TestCommandBinding)
#include "test_CommandBinding.moc"
