/*
 * Sends hand-made Qt events to a Window and checks which of the project's own events come out, and
 * whether Qt's event ends up accepted. InputWindow turns what it receives into short strings, so
 * one comparison covers kind, values and order together. Its stop and handle flags choose the
 * answer that the window gives back. Because the application object and a static wheel remainder
 * carry state from one event to the next, the tests hold an InputScope that resets this state at
 * both ends.
 */
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QToolTip>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// Writes down the input events it gets and marks them as told.
class InputWindow : public Window {
 public:
  // Closing must not delete a window that lives on the stack; closeRequest also reads its
  // visibility after the close.
  InputWindow() : Window(IdNum(30), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }

  // Each kind has its own line format: mouse events give action, button code and position, keys
  // give the action and the key in hexadecimal, and window states are padded to four hexadecimal
  // digits. The expected strings in the tests depend on these exact formats.
  long Event(Evn& event) override {
    if (event.kind == EvnMou::evnKind) {
      auto& mou = static_cast<EvnMou&>(event);
      log << QString("mou %1 %2 %3,%4").arg(mou.action).arg(mou.code).arg(mou.Pos().x).arg(mou.Pos().y);
      wheel = mou.wheel;
      wheelRaw = mou.wheelRaw;
    } else if (event.kind == EvnKey::evnKind) {
      auto& key = static_cast<EvnKey&>(event);
      log << QString("key %1 %2").arg(key.action).arg(key.code, 0, 16);
      code = key.Code();
    } else if (event.kind == EvnCommand::evnKind) {
      log << QString("cmd %1").arg(static_cast<EvnCommand&>(event).cmd.Get());
    } else if (event.kind == EvnWinStateChanged::evnKind) {
      log << QString("state %1").arg(static_cast<EvnWinStateChanged&>(event).state, 4, 16, QChar('0'));
    } else if (event.kind == CmdPaint::evnKind) {
      auto& paint = static_cast<CmdPaint&>(event);
      log << QString("paint %1 %2x%3").arg(paint.painter != nullptr).arg(paint.area.Width()).arg(paint.area.Height());
    } else {
      // Kinds that are not logged leave here, before the flags below, so stop and handle affect
      // only the events a test can see in the log.
      return 0;
    }
    // The two answers are independent and may both be set, as mouseOutcome does to see which one
    // wins.
    if (stop) event.SetStopped();
    if (handle) event.SetHandled();
    return 0;
  }

  QStringList log;
  bool stop = false;
  bool handle = false;
  // Overwritten by each mouse event, so it must be read before another one is sent.
  float wheel = 0;
  float wheelRaw = 0;
  qint64 code = 0;
};

// The local position is (5, 7) and the global one (105, 107), so a log showing 5,7 proves that the
// local position was used. Whether the event was accepted is not passed on; a test that needs this
// builds its own event.
void SendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseEventSource source = Qt::MouseEventNotSynthesized) {
  QMouseEvent event(type, QPointF(5, 7), QPointF(5, 7), QPointF(105, 107), button, button, modifiers, source);
  QCoreApplication::sendEvent(widget, &event);
}

// Returns Qt's accepted flag after delivery, which tells whether the window kept the key.
bool SendKey(QWidget* widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool repeat = false) {
  QKeyEvent event(type, key, modifiers, QString(), repeat);
  QCoreApplication::sendEvent(widget, &event);
  return event.isAccepted();
}

// The delta is in Qt's unit of an eighth of a degree, where 120 is one notch of a common wheel.
// The result is what the window recorded during this synchronous send.
float Wheel(InputWindow& window, int delta) {
  QWheelEvent event(QPointF(1, 2), QPointF(1, 2), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&window, &event);
  return window.wheel;
}

// The input state the tests change, put back.
struct InputScope {
  // As a member it is built before the constructor's body and destroyed after the destructor's
  // body, so both calls of Reset still find the application.
  testapp::FreshApp fresh;
  InputScope() { Reset(); }
  ~InputScope() { Reset(); }
  void Reset() {
    // This is static and outlives the windows and the application object; a half step left by one
    // test would add to the first turn in the next.
    EvnMou::wheelRemainder = 0;
    fresh.App().SetAltCounter(0);
    fresh.App().SetLastLeftPress(Point(), nullptr);
    for (int i = 0; i < DragState::ButtonCount; ++i) fresh.App().Drag().SetButtonMark(i, 0);
  }
};
}  // namespace

class TestWindowInput : public QObject {
  Q_OBJECT

 private slots:
  // The windows' creation notices go before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }
  // In the expected strings the second number is the button: 0 left, 1 right, 2 middle. The back
  // and forward buttons use actions of their own, 29 for a press and 30 for a release, and there 0
  // means back and 1 forward.
  void mouseButtons_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    const int press = QEvent::MouseButtonPress, release = QEvent::MouseButtonRelease;
    QTest::newRow("left press") << press << int(Qt::LeftButton) << 0 << "mou 21 0 5,7";
    QTest::newRow("right press") << press << int(Qt::RightButton) << 0 << "mou 21 1 5,7";
    QTest::newRow("middle press") << press << int(Qt::MiddleButton) << 0 << "mou 21 2 5,7";
    QTest::newRow("back press") << press << int(Qt::BackButton) << 0 << "mou 29 0 5,7";
    QTest::newRow("forward release") << release << int(Qt::ForwardButton) << 0 << "mou 30 1 5,7";
    // The modifier changes the button only on the press. The release in the next row is still
    // reported as left, so code that pairs the two cannot rely on equal button codes.
    QTest::newRow("meta-left press is right") << press << int(Qt::LeftButton) << int(Qt::MetaModifier)
                                              << "mou 21 1 5,7";
    QTest::newRow("meta-left release stays left") << release << int(Qt::LeftButton) << int(Qt::MetaModifier)
                                                  << "mou 22 0 5,7";
    QTest::newRow("right double click") << int(QEvent::MouseButtonDblClick) << int(Qt::RightButton) << 0
                                        << "mou 23 1 5,7";
    QTest::newRow("move") << int(QEvent::MouseMove) << int(Qt::NoButton) << 0 << "mou 20 0 5,7";
  }
  void mouseButtons() {
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    InputScope scope;
    InputWindow window;
    SendMouse(&window, QEvent::Type(type), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.log, QStringList{expected});
  }

  // Stopped mouse events go on to the parent; handled-only ones stay taken.
  void mouseOutcome_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("stopped") << true << false;
    QTest::newRow("handled") << false << true;
  }
  void mouseOutcome() {
    QFETCH(bool, stop);
    QFETCH(bool, accepted);
    InputScope scope;
    InputWindow window;
    window.stop = stop;
    // Set in both rows, so the first row shows that stopping outweighs handling: the event is then
    // not accepted.
    window.handle = true;
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove}) {
      QMouseEvent event(type, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&window, &event);
      QCOMPARE(event.isAccepted(), accepted);
    }
  }

  void pressRecordsInputState() {
    InputScope scope;
    InputWindow window;
    scope.fresh.App().SetAltCounter(0);
    SendMouse(&window, QEvent::MouseButtonPress, Qt::RightButton);
    // A press of a mouse button also advances the counter that altCounter tests with keys.
    QCOMPARE(scope.fresh.App().AltCounter(), 1);
    QCOMPARE(scope.fresh.App().Drag().PressPos(1), Point(5, 7));
    // The press position is kept per button, here under index 1 for the right one, but only a left
    // press records its widget.
    QVERIFY(!scope.fresh.App().LastLeftPressWidget());
    SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton);
    QCOMPARE(scope.fresh.App().LastLeftPressWidget(), static_cast<QWidget*>(&window));
    QCOMPARE(scope.fresh.App().LastLeftPressPos(), Point(5, 7));
  }

  void doubleClickAsPress() {
    InputScope scope;
    InputWindow window;
    // The mark serves once: the first double click is reported as press 21, the second as double
    // click 23. After the second mark an ordinary press comes first and uses it up, so the double
    // click following it stays 23.
    scope.fresh.App().MarkDoubleClickAsPress(0);
    SendMouse(&window, QEvent::MouseButtonDblClick, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseButtonDblClick, Qt::LeftButton);
    scope.fresh.App().MarkDoubleClickAsPress(0);
    SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton);
    SendMouse(&window, QEvent::MouseButtonDblClick, Qt::LeftButton);
    QCOMPARE(window.log, (QStringList{"mou 21 0 5,7", "mou 23 0 5,7", "mou 21 0 5,7", "mou 23 0 5,7"}));
  }

  void touchSynthesizedPress() {
    InputScope scope;
    InputWindow window;
    SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, {}, Qt::MouseEventSynthesizedBySystem);
    QCOMPARE(window.log.size(), 1);
    // Once the widget takes touch events itself, a mouse press that the system made from a touch
    // is dropped. The log therefore stays at one entry, the one from before the attribute was set.
    window.setAttribute(Qt::WA_AcceptTouchEvents);
    SendMouse(&window, QEvent::MouseButtonPress, Qt::LeftButton, {}, Qt::MouseEventSynthesizedBySystem);
    QCOMPARE(window.log.size(), 1);
  }

  void wheelSteps() {
    InputScope scope;
    InputWindow window;
    // Two notches in one event give a wheel value of 1, while the raw value keeps 240 / 120 = 2.
    QCOMPARE(Wheel(window, 240), 1.0f);
    QCOMPARE(window.wheelRaw, 2.0f);
    QCOMPARE(window.log, QStringList{"mou 24 0 1,2"});
    // Fine wheels add up to whole steps.
    Wheel(window, 60);
    // The window only stores the value, so the test takes the whole steps itself. Half a notch
    // gives 0 steps and leaves 0.5 in the static remainder; the next half is then delivered as 0.5
    // + 0.5 = 1.
    EvnMou first;
    first.wheel = window.wheel;
    QCOMPARE(first.WheelSteps(), 0);
    QCOMPARE(EvnMou::wheelRemainder, 0.5f);
    QCOMPARE(Wheel(window, 60), 1.0f);
    // A turn the other way drops what was carried.
    EvnMou::wheelRemainder = 0.5f;
    // Had the carried 0.5 been added, the result would be 0 and the turn back would be lost.
    QCOMPARE(Wheel(window, -60), -0.5f);
  }

  void keyOutcome_data() {
    QTest::addColumn<bool>("handle");
    QTest::newRow("handled") << true;
    QTest::newRow("not handled") << false;
  }
  void keyOutcome() {
    QFETCH(bool, handle);
    InputScope scope;
    InputWindow window;
    window.handle = handle;
    // The Enter key of the number pad is reported as Return, so handlers need to know only one of
    // the two. The accepted flag follows the handler's answer.
    QCOMPARE(SendKey(&window, QEvent::KeyPress, Qt::Key_Enter, Qt::ShiftModifier), handle);
    QCOMPARE(window.log, QStringList{"key 1 1000004"});
    QCOMPARE(window.code, EvnKey::MakeCode(1, Qt::ShiftModifier, Qt::Key_Return));
    // The action sits at bit 56 and the key in the low bits. Shift is bit 25 in Qt's modifiers and
    // is moved up by 16, which gives bit 41.
    QCOMPARE(window.code, qint64((1ll << 56) | (1ll << 41) | 0x01000004));
  }

  void escapeIsCommand() {
    InputScope scope;
    InputWindow window;
    // Accepted although the handle flag is off, and the log holds the command alone: no key event
    // goes out beside it.
    QVERIFY(SendKey(&window, QEvent::KeyPress, Qt::Key_Escape));
    QCOMPARE(window.log, QStringList{"cmd 131"});
  }

  void altCounter() {
    InputScope scope;
    InputWindow window;
    Application& app = scope.fresh.App();
    // Starts from a value other than 0 so that the reset is visible. A first Alt press clears the
    // counter and the Alt release leaves it, while a repeated Alt press and the release of another
    // key each add one.
    app.SetAltCounter(5);
    SendKey(&window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCOMPARE(app.AltCounter(), 0);
    SendKey(&window, QEvent::KeyRelease, Qt::Key_Alt);
    QCOMPARE(app.AltCounter(), 0);
    SendKey(&window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, true);
    QCOMPARE(app.AltCounter(), 1);
    SendKey(&window, QEvent::KeyRelease, Qt::Key_A);
    QCOMPARE(app.AltCounter(), 2);
  }

  void closeRequest_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("closes");
    QTest::newRow("stopped stays open") << true << false;
    QTest::newRow("untouched closes") << false << true;
  }
  void closeRequest() {
    QFETCH(bool, stop);
    QFETCH(bool, closes);
    InputScope scope;
    InputWindow window;
    window.stop = stop;
    window.show();
    // The close request reaches the window as command 151 in both rows. Stopping that command is
    // what refuses the close, and the window then stays visible.
    QCOMPARE(window.close(), closes);
    QCOMPARE(window.isVisible(), !closes);
    QVERIFY(window.log.contains("cmd 151"));
  }

  void paintSendsCmdPaint() {
    InputScope scope;
    InputWindow window;
    window.resize(40, 30);
    // Renders the window into a pixmap without showing it, so the test does not wait for an
    // exposure. The painter must exist and the area must cover the full 40 by 30.
    window.grab();
    QVERIFY(window.log.contains("paint 1 40x30"));
  }

  void toolTipSwallowed() {
    InputScope scope;
    InputWindow window;
    window.setToolTip("tip");
    window.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), window.mapToGlobal(QPoint(2, 2)));
    // The event counts as dealt with, yet no tip appears although the widget has a text for it.
    QVERIFY(QCoreApplication::sendEvent(&window, &help));
    QVERIFY(!QToolTip::isVisible());
  }

  void stateChange() {
    InputScope scope;
    InputWindow window;
    // Qt's event carries the state being left; the window's present state is asked of the window
    // itself, and that is still the normal one.
    QWindowStateChangeEvent change(Qt::WindowMaximized);
    QCoreApplication::sendEvent(&window, &change);
    QCOMPARE(window.log, QStringList{"state 0208"});
  }

  // Qt may never deliver the release of a press on the frame.
  void nonClientButton() {
    InputScope scope;
    InputWindow window;
    Application& app = scope.fresh.App();
    window.move(300, 200);
    const QPoint corner = window.mapToGlobal(QPoint(0, 0));
    QCursor::setPos(corner + QPoint(10, -5));
    // Built from where the pointer really is, as the platform need not put it exactly where it was
    // asked to. The position is relative to the client corner, so a point on the title bar has a
    // negative y.
    const QString nc = QString(" 0 %1,%2").arg(QCursor::pos().x() - corner.x()).arg(QCursor::pos().y() - corner.y());
    QMouseEvent press(QEvent::NonClientAreaMouseButtonPress, QPointF(), Qt::LeftButton, Qt::LeftButton, {});
    QVERIFY(QCoreApplication::sendEvent(&window, &press));
    QVERIFY(app.IsNonClientButton());
    // The client area's release stands in for the missing one: the window first gets action 26 at
    // the frame position, then the ordinary release 22.
    SendMouse(&window, QEvent::MouseButtonRelease, Qt::LeftButton);
    QVERIFY(!app.IsNonClientButton());
    QMouseEvent again(QEvent::NonClientAreaMouseButtonDblClick, QPointF(), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &again);
    // After the double click a plain move is enough to end the frame press, and the log shows no
    // action 26 for it.
    SendMouse(&window, QEvent::MouseMove, Qt::NoButton);
    QVERIFY(!app.IsNonClientButton());
    QCOMPARE(window.log,
             (QStringList{"mou 25" + nc, "mou 26" + nc, "mou 22 0 5,7", "mou 27" + nc, "mou 20 0 5,7"}));
  }
};

ZE4_TEST(TestWindowInput)
#include "test_WindowInput.moc"
