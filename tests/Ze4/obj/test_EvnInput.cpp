/*
 * Checks how Qt key, mouse, wheel, hover and focus events turn into the program's own input
 * events. The constructors do the translation: a slot builds a Qt event on the stack, wraps it and
 * reads action, code, modifiers and position. A wrapper keeps a pointer to the Qt event, so the Qt
 * event has to outlive it. Some constructors also read or write shared state through the static
 * pointers of InputLink, and wheel remainder and gesture counter are static as well. Slots that
 * touch this state put it back, and init clears the remainder.
 */
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {

// The global position is the local one plus (100, 200), so the default (5, 6) becomes (105, 206)
// and mixing up the two shows. On a release the set of held buttons is empty, as Qt reports it,
// because the released button is no longer down.
QMouseEvent MouseEvent(QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                       const QPoint& pos = QPoint(5, 6)) {
  return QMouseEvent(type, QPointF(pos), QPointF(pos + QPoint(100, 200)), button,
                     type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), mods);
}

// The delta goes into the vertical angle in Qt's units, where 120 is one notch of a common wheel;
// the pixel delta stays empty.
QWheelEvent WheelEvent(int delta, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  return QWheelEvent(QPointF(3, 4), QPointF(30, 40), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                     Qt::NoScrollPhase, false);
}

}  // namespace

// These three types are used as test columns and so must be known to QVariant. QVector<int> needs
// no such line, since Qt handles vectors of known types itself.
Q_DECLARE_METATYPE(QEvent::Type)
Q_DECLARE_METATYPE(Qt::MouseButton)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestEvnInput : public QObject {
  Q_OBJECT

 private slots:
  // The remainder is static and outlives the events. Without this reset, a row ending at 0.75
  // would give the next row a step too early. Qt Test calls init before each data row, not just
  // once per slot.
  void init() { EvnMou::wheelRemainder = 0; }

  void keyFromQt_data() {
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("code");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Action 1 is a press, 2 a release, 4 a repeat and 0 none of these.
    QTest::newRow("press A") << QEvent::KeyPress << int(Qt::Key_A) << none << false << 1 << 0 << int(Qt::Key_A);
    // The keypad's Enter becomes Return on release as well as on press, so the two halves of a
    // keystroke carry the same code.
    QTest::newRow("release of Enter reads as Return")
        << QEvent::KeyRelease << int(Qt::Key_Enter) << none << false << 2 << 0 << int(Qt::Key_Return);
    QTest::newRow("press of Enter reads as Return")
        << QEvent::KeyPress << int(Qt::Key_Enter) << none << false << 1 << 0 << int(Qt::Key_Return);
    // Only Shift, Control, Alt and Meta pass the mask; the keypad bit would otherwise make the
    // same key look different.
    QTest::newRow("keypad bit is masked off")
        << QEvent::KeyPress << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier | Qt::ShiftModifier)
        << false << 1 << int(Qt::ShiftModifier) << int(Qt::Key_5);
    // 0x02000000 + 0x04000000 + 0x08000000 + 0x10000000 = 0x1e000000, the whole mask.
    QTest::newRow("all four modifiers kept")
        << QEvent::KeyPress << int(Qt::Key_X)
        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)
        << false << 1 << 0x1e000000 << int(Qt::Key_X);
    // The auto-repeat flag alone does not make a repeat. It takes a ShortcutOverride event that is
    // auto-repeated and has no modifiers, as the two rows below show.
    QTest::newRow("auto-repeated press stays a press")
        << QEvent::KeyPress << int(Qt::Key_Left) << none << true << 1 << 0 << int(Qt::Key_Left);
    QTest::newRow("auto-repeated shortcut override without modifiers is a repeat")
        << QEvent::ShortcutOverride << int(Qt::Key_Left) << none << true << 4 << 0 << int(Qt::Key_Left);
    QTest::newRow("shortcut override with a modifier is no repeat")
        << QEvent::ShortcutOverride << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0
        << int(Qt::ShiftModifier) << int(Qt::Key_Left);
  }

  void keyFromQt() {
    QFETCH(QEvent::Type, type);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, autoRepeat);
    QKeyEvent qt(type, key, mods, QString(), autoRepeat);
    EvnKey e(&qt);
    QTEST(e.action, "action");
    QTEST(e.modifiers, "modifiers");
    QTEST(e.code, "code");
    // The wrapper points at the very event it was given and does not copy it.
    QCOMPARE(e.qtEvent, &qt);
    QCOMPARE(e.kind, EvnKey::evnKind.Value());
    // AsKey and AsMou act as checked casts: the matching one returns the event itself and the
    // other null.
    QCOMPARE(e.AsKey(), &e);
    QVERIFY(!e.AsMou());
  }

  void keyCode_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::addColumn<qint64>("code");
    // The action sits from bit 56 up, the modifiers are shifted left by 16 and the key fills the
    // low 32 bits. For Control+S released, 2 << 56, 0x04000000 << 16 and 0x53 add up to
    // 0x0200040000000053.
    QTest::newRow("press of Escape") << 1 << 0 << 0x01000000 << qint64(0x0100000001000000LL);
    QTest::newRow("release of Control+S") << 2 << 0x04000000 << int(Qt::Key_S) << qint64(0x0200040000000053LL);
    QTest::newRow("every modifier with a repeat")
        << 4 << 0x1e000000 << int(Qt::Key_F1) << qint64(0x04001e0001000030LL);
    QTest::newRow("nothing") << 0 << 0 << 0 << qint64(0);
  }

  void keyCode() {
    QFETCH(int, action);
    QFETCH(int, modifiers);
    QFETCH(int, key);
    QFETCH(qint64, code);
    EvnKey e;
    e.action = action;
    e.modifiers = modifiers;
    e.code = key;
    // The member and the static function must agree, so that a code built from constants can be
    // compared with one taken from an event.
    QCOMPARE(e.Code(), code);
    QCOMPARE(EvnKey::MakeCode(action, modifiers, key), code);
  }

  void keySequenceAndText() {
    QKeyEvent qt(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    EvnKey e(&qt);
    QCOMPARE(e.KeySequence(), QKeySequence(Qt::CTRL + Qt::Key_S));
    // Native key text differs between platforms, so the expected string is computed by Qt rather
    // than written out.
    QCOMPARE(KeyText(Qt::ControlModifier, Qt::Key_S), String(QKeySequence(Qt::CTRL + Qt::Key_S).toString(QKeySequence::NativeText)));
  }

  void mouseFromQt_data() {
    QTest::addColumn<QEvent::Type>("type");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("code");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers meta = Qt::MetaModifier;
    const Qt::KeyboardModifiers control = Qt::ControlModifier;
    // Actions are 20 for a move, 21 for a press, 22 for a release and 23 for a double click; codes
    // are 0 for left, 1 for right and 2 for middle.
    QTest::newRow("left press") << QEvent::MouseButtonPress << Qt::LeftButton << none << 21 << 0;
    // On macOS Qt reports the Control key as Meta, and a Control-click there is a right click.
    // Only the press is converted: the release row with Meta expects 0, so press and release of
    // one such click carry different codes.
    QTest::newRow("left press with Meta is a right press")
        << QEvent::MouseButtonPress << Qt::LeftButton << meta << 21 << 1;
    QTest::newRow("left press with Control stays left")
        << QEvent::MouseButtonPress << Qt::LeftButton << control << 21 << 0;
    QTest::newRow("right press") << QEvent::MouseButtonPress << Qt::RightButton << none << 21 << 1;
    QTest::newRow("middle press") << QEvent::MouseButtonPress << Qt::MiddleButton << none << 21 << 2;
    // Back and forward have actions of their own, 29 for press and 30 for release, and their codes
    // start again at 0. A handler that looks at the code alone would take back for left.
    QTest::newRow("back press") << QEvent::MouseButtonPress << Qt::BackButton << none << 29 << 0;
    QTest::newRow("forward press") << QEvent::MouseButtonPress << Qt::ForwardButton << none << 29 << 1;
    // Without a button there is nothing to press or release, so the event falls back to a move
    // with code 0.
    QTest::newRow("press without button is a move") << QEvent::MouseButtonPress << Qt::NoButton << none << 20 << 0;
    QTest::newRow("left release") << QEvent::MouseButtonRelease << Qt::LeftButton << none << 22 << 0;
    QTest::newRow("left release with Meta stays left")
        << QEvent::MouseButtonRelease << Qt::LeftButton << meta << 22 << 0;
    QTest::newRow("right release") << QEvent::MouseButtonRelease << Qt::RightButton << none << 22 << 1;
    QTest::newRow("middle release") << QEvent::MouseButtonRelease << Qt::MiddleButton << none << 22 << 2;
    QTest::newRow("back release") << QEvent::MouseButtonRelease << Qt::BackButton << none << 30 << 0;
    QTest::newRow("forward release") << QEvent::MouseButtonRelease << Qt::ForwardButton << none << 30 << 1;
    QTest::newRow("release without button is a move")
        << QEvent::MouseButtonRelease << Qt::NoButton << none << 20 << 0;
    QTest::newRow("left double click") << QEvent::MouseButtonDblClick << Qt::LeftButton << none << 23 << 0;
    QTest::newRow("right double click") << QEvent::MouseButtonDblClick << Qt::RightButton << none << 23 << 1;
    QTest::newRow("middle double click") << QEvent::MouseButtonDblClick << Qt::MiddleButton << none << 23 << 2;
    QTest::newRow("move") << QEvent::MouseMove << Qt::NoButton << none << 20 << 0;
  }

  void mouseFromQt() {
    QFETCH(QEvent::Type, type);
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, mods);
    // The keypad bit is added to every row, while the modifiers are compared with the row's own,
    // so each row also tests the mask.
    QMouseEvent qt = MouseEvent(type, button, mods | Qt::KeypadModifier);
    EvnMou e(&qt, 0);
    QTEST(e.action, "action");
    QTEST(e.code, "code");
    QCOMPARE(e.modifiers, int(mods));
    QCOMPARE(e.pos, Point(5, 6));
    QCOMPARE(e.globalPos, Point(105, 206));
    QCOMPARE(e.qtEvent, static_cast<QInputEvent*>(&qt));
    QCOMPARE(e.AsMou(), &e);
    QVERIFY(!e.AsKey());
  }

  void pressStoresPositionInDragRecord() {
    DragState drag;
    // From here on, constructing an EvnMou for a press writes into this local record as a side
    // effect.
    InputLink::dragState = &drag;
    QMouseEvent right = MouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    EvnMou r(&right, 0);
    QMouseEvent ctrlClick = MouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::MetaModifier, QPoint(9, 10));
    EvnMou c(&ctrlClick, 0);
    // The release at (1, 1) must store nothing, which is why the left button's place still reads
    // (0, 0) below.
    QMouseEvent release = MouseEvent(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EvnMou l(&release, 0);
    // The link is cut before the checks, because a failing check returns at once and would leave a
    // pointer to a dead local.
    InputLink::dragState = nullptr;
    // The Control-click is a right press and takes the right button's place.
    QCOMPARE(drag.PressPos(1), Point(9, 10));
    QCOMPARE(drag.PressPos(0), Point(0, 0));

    drag.SetButtonMark(2, 1);
    // Indexes 5 and -1 are out of range: writing them is ignored, and reading index 5 gives 0.
    drag.SetButtonMark(5, 1);
    drag.SetButtonMark(-1, 1);
    QCOMPARE(drag.ButtonMark(2), quint8(1));
    QCOMPARE(drag.ButtonMark(0), quint8(0));
    QCOMPARE(drag.ButtonMark(5), quint8(0));
  }

  void moveClearsInputBit() {
    // Both 0x10 and 0x08 are set at the start. A press leaves the word alone; a move clears 0x10
    // and keeps 0x08.
    quint16 word = 0x18;
    InputLink::stateWord = &word;
    QMouseEvent press = MouseEvent(QEvent::MouseButtonPress, Qt::LeftButton, Qt::NoModifier);
    EvnMou p(&press, 0);
    QCOMPARE(word, quint16(0x18));
    QMouseEvent move = MouseEvent(QEvent::MouseMove, Qt::NoButton, Qt::NoModifier);
    EvnMou m(&move, 0);
    InputLink::stateWord = nullptr;
    QCOMPARE(word, quint16(0x08));
  }

  void wheelSteps_data() {
    QTest::addColumn<QVector<int>>("deltas");
    QTest::addColumn<QVector<int>>("steps");
    QTest::addColumn<float>("remainder");
    // With the default step of 120, 60 counts as 0.5. The first event only stores it, and the
    // second reaches 1.0 and gives the step.
    QTest::newRow("two half steps make one") << QVector<int>{60, 60} << QVector<int>{0, 1} << 0.0f;
    // The raw value is -3, but one event gives at most one step, and the surplus is dropped rather
    // than saved up.
    QTest::newRow("three large steps give one each") << QVector<int>{-360} << QVector<int>{-1} << 0.0f;
    QTest::newRow("one whole step") << QVector<int>{120} << QVector<int>{1} << 0.0f;
    // 90 stores 0.75; the first -60 turns round, so that is discarded and -0.5 stored; the second
    // -60 reaches -1.0. Without the discard the sum would be -0.25 and no step would come.
    QTest::newRow("a turn of direction drops the remainder")
        << QVector<int>{90, -60, -60} << QVector<int>{0, 0, -1} << 0.0f;
    QTest::newRow("remainder kept") << QVector<int>{30, 30, 30} << QVector<int>{0, 0, 0} << 0.75f;
    // 0.75 + 2 = 2.75 still gives a single step, and the remaining 1.75 is thrown away.
    QTest::newRow("a full step leaves no remainder") << QVector<int>{90, 240} << QVector<int>{0, 1} << 0.0f;
    // Four times -0.25 makes the step at the fourth event and empties the remainder; the fifth
    // starts again at -0.25.
    QTest::newRow("quarter steps add up") << QVector<int>{-30, -30, -30, -30, -30}
                                          << QVector<int>{0, 0, 0, -1, 0} << -0.25f;
  }

  void wheelSteps() {
    QFETCH(QVector<int>, deltas);
    QFETCH(QVector<int>, steps);
    QVector<int> got;
    for (int delta : deltas) {
      QWheelEvent qt = WheelEvent(delta);
      EvnMou e(&qt, 0);
      QCOMPARE(e.action, 24);
      // wheelRaw is the event's own share of a step, without what earlier events left over.
      QCOMPARE(e.wheelRaw, float(delta) / 120);
      got << e.WheelSteps();
      // After the call, wheel holds the same whole number that WheelSteps returned.
      QCOMPARE(e.wheel, float(got.last()));
    }
    QCOMPARE(got, steps);
    QTEST(EvnMou::wheelRemainder, "remainder");
  }

  void wheelFromQt() {
    // A step size of 60 instead of 120 turns a delta of 30 into 30 / 60 = 0.5.
    int step = 60;
    InputLink::wheelStep = &step;
    QWheelEvent qt = WheelEvent(30, Qt::ShiftModifier | Qt::KeypadModifier);
    EvnMou e(&qt, 0);
    QCOMPARE(e.wheelRaw, 0.5f);
    QCOMPARE(e.pos, Point(3, 4));
    QCOMPARE(e.modifiers, int(Qt::ShiftModifier));
    // A step of 0 would divide by zero; it counts as the default.
    step = 0;
    QWheelEvent big = WheelEvent(240);
    EvnMou b(&big, 0);
    // 240 / 120 = 2.0 shows that 120 is the default used here.
    QCOMPARE(b.wheelRaw, 2.0f);
    InputLink::wheelStep = nullptr;

    // With no vertical delta the horizontal one is used, so -120 gives one step back. The
    // constructor takes a non-const pointer, hence the cast below.
    const QWheelEvent sideways(QPointF(), QPointF(), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
    EvnMou s(const_cast<QWheelEvent*>(&sideways), 0);
    QCOMPARE(s.WheelSteps(), -1);
  }

  void hoverAndNonClient_data() {
    QTest::addColumn<int>("qtType");
    QTest::addColumn<int>("action");
    // Events on the window frame have actions 25 to 28, apart from the 20 to 23 used inside the
    // window.
    QTest::newRow("move") << int(QEvent::NonClientAreaMouseMove) << 28;
    QTest::newRow("press") << int(QEvent::NonClientAreaMouseButtonPress) << 25;
    QTest::newRow("release") << int(QEvent::NonClientAreaMouseButtonRelease) << 26;
    QTest::newRow("double click") << int(QEvent::NonClientAreaMouseButtonDblClick) << 27;
  }

  void hoverAndNonClient() {
    QFETCH(int, qtType);
    EvnMou e;
    // There is no Qt event to read, so the global position comes from the cursor. The local one is
    // taken from the rectangle's corner: a cursor at (110, 220) gives (100, 200).
    e.FillNonClient(qtType, Rect(10, 20, 100, 100));
    QTEST(e.action, "action");
    QCOMPARE(e.globalPos, CursorPos());
    QCOMPARE(e.pos, Point(e.globalPos.x - 10, e.globalPos.y - 20));
    QVERIFY(!e.qtEvent);

    // A hover counts as an ordinary move, and the new position (11, 12) is used, not the old (1,
    // 1).
    QHoverEvent hover(QEvent::HoverMove, QPointF(11, 12), QPointF(1, 1));
    EvnMou h(&hover);
    QCOMPARE(h.action, 20);
    QCOMPARE(h.pos, Point(11, 12));
    QVERIFY(h.IsMove());
  }

  void controlEvents() {
    ProbeObject control(42);
    QFocusEvent out(QEvent::FocusOut);
    QFocusEvent in(QEvent::FocusIn);
    // The argument's type decides the origin: mouse 0, key 1, item 2, focus gained 3, focus lost
    // 4. A plain number is taken as the origin itself.
    QCOMPARE(EvnCtl(&control, &out).origin, 4);
    QCOMPARE(EvnCtl(&control, &in).origin, 3);

    QKeyEvent key(QEvent::KeyPress, Qt::Key_Enter, Qt::NoModifier);
    EvnCtl k(&control, &key);
    QCOMPARE(k.origin, 1);
    QCOMPARE(k.id, IdNum(42));
    // The inner key event goes through the same translation, so Enter arrives as Return here too.
    QCOMPARE(k.key.code, int(Qt::Key_Return));

    const Point at(3, 3);
    QMouseEvent mouse = MouseEvent(QEvent::MouseButtonPress, Qt::RightButton, Qt::NoModifier);
    EvnCtl m(&control, &mouse, &at);
    QCOMPARE(m.origin, 0);
    QCOMPARE(m.point, at);
    QCOMPARE(m.mou.code, 1);

    int item = 0;
    EvnCtl i(&control, &item);
    QCOMPARE(i.origin, 2);
    QCOMPARE(i.item, static_cast<void*>(&item));
    QCOMPARE(EvnCtl(&control, 7).origin, 7);
    // A null control is allowed, and Widget then returns null.
    QVERIFY(!EvnCtl(nullptr, 5).Widget());

    // A copy keeps every field and the kind, but no payload.
    m.SetHandled();
    EvnCtl copy(m);
    QCOMPARE(copy.kind, EvnCtl::evnKind.Value());
    QVERIFY(copy.IsHandled());
    QCOMPARE(copy.control, static_cast<Object*>(&control));
    QCOMPARE(copy.point, at);
    // The copy shares the pointer to the Qt mouse event, so that event must outlive the copy as
    // well.
    QCOMPARE(copy.mou.qtEvent, static_cast<QInputEvent*>(&mouse));
    QCOMPARE(copy.mou.code, 1);

    // Built from a control, the event takes over the control's id; built from an id alone, it has
    // no control.
    EvnCtlChanged changed(&control);
    QCOMPARE(changed.id, IdNum(42));
    EvnCtlChanged byId(IdNum(9));
    QVERIFY(!byId.control);
    QCOMPARE(EvnCtlChanged(byId).id, IdNum(9));
  }

  void gestureCopiesCounter() {
    // A new gesture takes the static counter's value as its sequence number. The counter goes back
    // to 0 at the end, since it would otherwise stay at 77 for later slots.
    EvnGesture::counter = 77;
    EvnGesture g;
    QCOMPARE(g.sequence, quint32(77));
    QVERIFY(g.IsGesture());
    QVERIFY(g.points.capacity() >= 16);
    EvnGesture::counter = 0;
  }

  // Code 1 is the key origin; the other origins are not.
  void code1IsAKey_data() {
    QTest::addColumn<int>("origin");
    QTest::addColumn<bool>("code1");
    // The rows are generated for origins 0 to 8, and only origin 1 expects true.
    for (int origin = 0; origin <= 8; ++origin)
      QTest::newRow(qPrintable(QString("origin %1").arg(origin))) << origin << (origin == 1);
  }
  void code1IsAKey() {
    QFETCH(int, origin);
    ProbeObject control;
    EvnCtl evn(&control, origin);
    // Written once more after construction, so that the check rests on the field alone and not on
    // what the constructor made of the number.
    evn.origin = origin;
    QTEST(evn.IsCode1(), "code1");
  }
};

ZE4_TEST(TestEvnInput)
#include "test_EvnInput.moc"
