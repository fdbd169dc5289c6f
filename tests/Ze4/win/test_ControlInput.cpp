/*
 * Sends Qt input, focus and paint events to a control and checks what the ControlInput translators
 * make of them. Deliver builds the Qt event, ProbeControl's handlers hand it to a translator, and
 * OwnerWindow logs what reaches it and answers as told; the translator's result then says whether
 * Qt's own handler should run, which ProbeControl notes. Application-wide state, such as swallowed
 * releases and the last left press, is shared by the tests, so each declares an InputScope first,
 * which is destroyed after the window and the control.
 */
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/window/ControlInput.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// The data rows carry these as int, and sends casts them back. Stop also marks the event handled;
// Ignore leaves it as it came.
enum Reaction { Ignore = 0, Handle = 1, Stop = 2 };

// The owner of the controls: writes down the control events and commands it
// gets, answers the format query and reacts to the events as told.
class OwnerWindow : public Window {
 public:
  // The tests keep this window on the stack, so Qt must not delete it when it closes.
  OwnerWindow() : Window(IdNum(30), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }

  // The kind is compared before each downcast. The answer travels in the event's own flags, and
  // the return value is 0 in every case. Kinds without a branch leave no trace in the log.
  long Event(Evn& event) override {
    if (event.kind == EvnCtl::evnKind) {
      auto& ctl = static_cast<EvnCtl&>(event);
      // The key code is written in hexadecimal: Qt::Key_A gives "41" and Qt::Key_Up gives
      // "1000013".
      if (ctl.origin == EvnCtl::FromKey)
        log << QString("ctl %1 key %2 %3").arg(ctl.id.Get()).arg(ctl.key.action).arg(ctl.key.code, 0, 16);
      else if (ctl.origin == EvnCtl::FromMouse)
        log << QString("ctl %1 mou %2 %3 %4,%5")
                   .arg(ctl.id.Get())
                   .arg(ctl.mou.action)
                   .arg(ctl.mou.code)
                   .arg(ctl.mou.pos.x)
                   .arg(ctl.mou.pos.y);
      else
        log << QString("ctl %1 origin %2").arg(ctl.id.Get()).arg(ctl.origin);
      if (reaction == Stop) event.SetStopped();
      if (reaction != Ignore) event.SetHandled();
    } else if (event.kind == QryFmtCtl::evnKind) {
      // The query is answered without a log entry, so an expected empty log still allows for the
      // translator having asked for the format.
      auto& query = static_cast<QryFmtCtl&>(event);
      query.fmtFlags = fmtFlags;
      query.defaultValue = defaultValue;
      query.SetHandled();
    } else if (event.kind == EvnCommand::evnKind) {
      log << QString("cmd %1").arg(static_cast<EvnCommand&>(event).cmd.Get());
    } else if (event.kind == CmdDrawItem::evnKind) {
      auto& draw = static_cast<CmdDrawItem&>(event);
      // The last number is 1 when a painter came with the event and 0 when none did.
      log << QString("draw %1 %2x%3 %4")
                 .arg(draw.id.Get())
                 .arg(draw.rect.width)
                 .arg(draw.rect.height)
                 .arg(draw.painter != nullptr);
    }
    return 0;
  }

  QStringList log;
  Reaction reaction = Ignore;
  // Bits of ControlInput such as StepsValue; at 0 neither stepping nor resetting is asked for.
  quint16 fmtFlags = 0;
  double defaultValue = 0;
};

// A control with a number value whose Qt handlers run the translators and
// write down when the Qt control's own handler would have run.
class ProbeControl : public AWidget, public QWidget {
 public:
  // The owner that receives the framework events and the Qt parent are separate arguments, so a
  // control can have an owner that is no widget, as in ownerGoneDuringSend.
  ProbeControl(Object* owner, QWidget* parent, int id, int kind = KindSlider, const WPrms& prms = WPrms())
      : AWidget(IdNum(id), owner, prms, kind), QWidget(parent) {
    // The hover area and the logged draw size in the tests below rest on this size.
    resize(60, 20);
    // As every control's set-up does, so moves without a button arrive.
    setMouseTracking(true);
    // An ignored event stays ignored rather than going on to the window.
    setAttribute(Qt::WA_NoMousePropagation);
  }

  // Keeps the number and whether the change was to be reported, so a test can tell a reported
  // change from a silent one.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override {
    number = value.toDouble();
    notified = opts.Notify();
  }
  // A text, once set, hides the number; decorations uses this to give the control a caption.
  Value GetValue() override { return text.isEmpty() ? Value(number) : Value(QVariant(text)); }
  void SetOwnerDrawn() { controlState |= kOwnerDrawn; }
  void KeepReturn() { controlState |= kKeepsReturn; }

  double number = 0;
  bool notified = false;
  String text;
  // Names of the handlers that Qt would have run, in order; it stays empty while the translators
  // return false.
  QStringList qt;

 protected:
  void keyPressEvent(QKeyEvent* e) override { Ran(ControlInput::KeyPress(this, e), "key press"); }
  void keyReleaseEvent(QKeyEvent* e) override { Ran(ControlInput::KeyRelease(this, e), "key release"); }
  void mouseMoveEvent(QMouseEvent* e) override { Ran(ControlInput::MouseMove(this, e), "move"); }
  void mousePressEvent(QMouseEvent* e) override { Ran(ControlInput::MousePress(this, e), "press"); }
  void mouseReleaseEvent(QMouseEvent* e) override { Ran(ControlInput::MouseRelease(this, e), "release"); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Ran(ControlInput::DoubleClick(this, e), "double"); }
  void wheelEvent(QWheelEvent* e) override { Ran(ControlInput::Wheel(this, e), "wheel"); }
  void focusInEvent(QFocusEvent* e) override { Ran(ControlInput::Focus(this, e), "focus in"); }
  void focusOutEvent(QFocusEvent* e) override { Ran(ControlInput::Focus(this, e), "focus out"); }
  void paintEvent(QPaintEvent* e) override { Ran(ControlInput::Paint(this, e), "paint"); }

 private:
  // Notes the name instead of calling QWidget's handler. QWidget's key and mouse handlers ignore
  // the event, which would spoil the acceptance that Deliver returns.
  void Ran(bool runQt, const char* what) {
    if (runQt) qt << what;
  }
};

// A framework push button, so that the window finds its default button.
class FrameworkButton : public AWidget, public QPushButton {
 public:
  FrameworkButton(Object* owner, QWidget* parent, int id)
      : AWidget(IdNum(id), owner, WPrms(), KindButton), QPushButton(parent) {}
};

// An owner that goes while it handles a control event.
class DyingOwner : public Object {
 public:
  // The owner has to come from new. After the delete no member may be touched, and returning a
  // constant touches none.
  long Event(Evn& event) override {
    if (event.kind == EvnCtl::evnKind) delete this;
    return 0;
  }
};

// Delivers one input event by name to the widget; false when Qt's event
// ended up ignored.
bool Deliver(QWidget* widget, const QString& name, Qt::MouseButtons held = Qt::NoButton) {
  // The held buttons matter for "move" alone; the presses and releases below fix their own button
  // state.
  std::unique_ptr<QEvent> event;
  // The two positions differ by 100 each way, so a logged "5,7" shows that the position is
  // relative to the control.
  const QPointF at(5, 7), global(105, 107);
  if (name == "key press A")
    event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
  else if (name == "key release A")
    event.reset(new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
  else if (name == "up")
    event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier));
  else if (name == "down")
    event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  else if (name == "return")
    event.reset(new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  else if (name == "move")
    event.reset(new QMouseEvent(QEvent::MouseMove, at, at, global, Qt::NoButton, held, Qt::NoModifier));
  else if (name == "left press")
    event.reset(new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier));
  else if (name == "right press")
    event.reset(new QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::RightButton, Qt::RightButton,
                                Qt::NoModifier));
  else if (name == "left release")
    event.reset(new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier));
  else if (name == "middle release")
    event.reset(new QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::MiddleButton, Qt::NoButton,
                                Qt::NoModifier));
  else if (name == "double click")
    event.reset(new QMouseEvent(QEvent::MouseButtonDblClick, at, at, global, Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier));
  else if (name == "wheel away" || name == "wheel towards")
    event.reset(new QWheelEvent(at, global, QPoint(), QPoint(0, name == "wheel away" ? 120 : -120), Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false));
  else if (name == "focus in")
    event.reset(new QFocusEvent(QEvent::FocusIn));
  else if (name == "focus out")
    event.reset(new QFocusEvent(QEvent::FocusOut));
  // A misspelt name in a data row ends the run here; otherwise a row that expects silence could
  // pass with nothing sent.
  if (!event) qFatal("unknown input %s", qPrintable(name));
  // sendEvent returns after the handlers have run and does not take the event over, so the
  // unique_ptr still owns it and its accepted flag can be read.
  QCoreApplication::sendEvent(widget, event.get());
  return event->isAccepted();
}

// The pixels that differ from the background, as their bounding box;
// lighter tells whether any of them is lighter than the background.
QRect Changed(const QImage& image, QRgb background, bool* lighter = nullptr) {
  // Starts as a null rectangle, and uniting that with a pixel gives the pixel alone. Changed
  // pixels at (3,4) and (7,4) give x 3, y 4, width 5, height 1; without a changed pixel the result
  // stays empty.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      if (pixel == background) continue;
      box |= QRect(x, y, 1, 1);
      // The flag is raised here but not cleared, so the caller has to start it at false.
      if (lighter && qGray(pixel) > qGray(background)) *lighter = true;
    }
  return box;
}

// The input state the tests change, put back.
struct InputScope {
  // Being a member, it is built before the constructor body calls Reset and destroyed after the
  // destructor body has called it, so both calls find the application in place.
  testapp::FreshApp fresh;
  InputScope() { Reset(); }
  ~InputScope() { Reset(); }
  void Reset() {
    // A static member, so what one test leaves in it would still be there for the next wheel
    // event.
    EvnMou::wheelRemainder = 0;
    fresh.App().SetAltCounter(0);
    // A left press records the pressed control, which lives on the stack of its test; the entry is
    // dropped so that it does not outlast the test.
    fresh.App().SetLastLeftPress(Point(), nullptr);
    // The three buttons as the framework counts them: 0 left, 1 right, 2 middle.
    for (int i = 0; i < 3; ++i) fresh.App().ClearSwallowedRelease(i);
    fresh.App().Tips().Reset();
  }
};
}  // namespace

class TestControlInput : public QObject {
  Q_OBJECT

 private slots:
  // The windows' creation notices go before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // The expected text is the control's id, the source, the sub-type, the code and, for the mouse,
  // the position. The numbers are written out rather than taken from the enums, so a changed enum
  // value shows up here.
  void sends_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("reaction");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("qtRuns");
    QTest::newRow("key press, handled") << "key press A" << int(Handle) << "ctl 40 key 1 41" << true;
    QTest::newRow("key press, stopped") << "key press A" << int(Stop) << "ctl 40 key 1 41" << false;
    QTest::newRow("key release") << "key release A" << int(Ignore) << "ctl 40 key 2 41" << true;
    QTest::newRow("key release, stopped") << "key release A" << int(Stop) << "ctl 40 key 2 41" << false;
    // A move has no button of its own and is logged with 0, the same number as the left button.
    QTest::newRow("move") << "move" << int(Handle) << "ctl 40 mou 20 0 5,7" << true;
    QTest::newRow("move, stopped") << "move" << int(Stop) << "ctl 40 mou 20 0 5,7" << false;
    QTest::newRow("left press") << "left press" << int(Handle) << "ctl 40 mou 21 0 5,7" << true;
    QTest::newRow("right press, stopped") << "right press" << int(Stop) << "ctl 40 mou 21 1 5,7" << false;
    QTest::newRow("left release") << "left release" << int(Ignore) << "ctl 40 mou 22 0 5,7" << true;
    QTest::newRow("left release, stopped") << "left release" << int(Stop) << "ctl 40 mou 22 0 5,7" << false;
    QTest::newRow("double click") << "double click" << int(Handle) << "ctl 40 mou 23 0 5,7" << true;
    QTest::newRow("wheel") << "wheel away" << int(Handle) << "ctl 40 mou 24 0 5,7" << true;
    // The log does not show the direction: turning away and turning towards give the same text.
    QTest::newRow("wheel, stopped") << "wheel towards" << int(Stop) << "ctl 40 mou 24 0 5,7" << false;
    // Focus events carry neither key nor mouse details here, so the origin tells them apart: 3 for
    // gaining the focus, 4 for losing it.
    QTest::newRow("focus in") << "focus in" << int(Handle) << "ctl 40 origin 3" << true;
    QTest::newRow("focus out, stopped") << "focus out" << int(Stop) << "ctl 40 origin 4" << false;
  }
  // Handled alone still lets the Qt control handle the input; stopped keeps
  // Qt's handler from running. The Qt event is accepted either way.
  void sends() {
    QFETCH(QString, input);
    QFETCH(int, reaction);
    QFETCH(QString, expected);
    QFETCH(bool, qtRuns);
    InputScope scope;
    // fmtFlags stays 0 in this test, so the wheel and double click rows change no value and go the
    // plain way to the owner.
    OwnerWindow window;
    window.reaction = Reaction(reaction);
    ProbeControl control(&window, &window, 40);
    // Acceptance is required in all rows, also where the owner ignores the event and where it
    // stops it.
    QVERIFY(Deliver(&control, input));
    QCOMPARE(window.log, QStringList{expected});
    QCOMPARE(!control.qt.isEmpty(), qtRuns);
  }

  void formatAnswers_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("fmtFlags");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("qtRuns");
    // Rows meant to do nothing set the other flag instead of 0, which also shows that each input
    // obeys its own flag.
    const int step = ControlInput::StepsValue, reset = ControlInput::ResetsOnDoubleClick;
    // The control starts at 4, so up gives 5 and down gives 3. A key used for stepping is used up:
    // the owner gets no control event and Qt's handler does not run.
    QTest::newRow("up steps") << "up" << step << 5.0 << true << "" << false;
    QTest::newRow("down steps") << "down" << step << 3.0 << true << "" << false;
    QTest::newRow("up without stepping") << "up" << reset << 4.0 << false << "ctl 40 key 1 1000013" << true;
    // Unlike the arrow keys, the wheel steps the value from 4 to 5 and is still sent to the owner
    // and left to Qt.
    QTest::newRow("wheel away steps up") << "wheel away" << step << 5.0 << true << "ctl 40 mou 24 0 5,7" << true;
    QTest::newRow("wheel towards steps down") << "wheel towards" << step << 3.0 << true << "ctl 40 mou 24 0 5,7"
                                              << true;
    QTest::newRow("wheel without stepping") << "wheel away" << reset << 4.0 << false << "ctl 40 mou 24 0 5,7" << true;
    // Takes the owner's default value of 2.5, and as with a stepping key nothing more is sent.
    QTest::newRow("double click resets") << "double click" << reset << 2.5 << true << "" << false;
    QTest::newRow("double click without reset") << "double click" << step << 4.0 << false << "ctl 40 mou 23 0 5,7"
                                                << true;
  }
  // A stepped or reset value is set as a reported change.
  void formatAnswers() {
    QFETCH(QString, input);
    QFETCH(int, fmtFlags);
    QFETCH(double, value);
    QFETCH(bool, reported);
    QFETCH(QString, sent);
    QFETCH(bool, qtRuns);
    InputScope scope;
    OwnerWindow window;
    window.fmtFlags = quint16(fmtFlags);
    // 2.5 is neither the starting 4 nor one step away from it, so a reset cannot be mistaken for a
    // step or for no change.
    window.defaultValue = 2.5;
    ProbeControl control(&window, &window, 40);
    // Written directly and not through SetValue, so notified stays false unless the translator
    // sets a value.
    control.number = 4;
    Deliver(&control, input);
    QCOMPARE(control.number, value);
    QCOMPARE(control.notified, reported);
    // No event means an empty list; a list holding one empty string would not compare equal to it.
    QCOMPARE(window.log, sent.isEmpty() ? QStringList() : QStringList{sent});
    QCOMPARE(!control.qt.isEmpty(), qtRuns);
  }

  void returnKey_data() {
    QTest::addColumn<bool>("keepsReturn");
    QTest::addColumn<bool>("defaultButton");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("qtRuns");
    QTest::addColumn<int>("altCounter");
    // The window gets the button's id 77 as a command in place of the control event, and the Alt
    // counter stays at 0.
    QTest::newRow("default button takes it") << false << true << "cmd 77" << false << 0;
    // With no default button and a control that does not keep Return, the key goes the usual way
    // and the Alt counter rises from 0 to 1.
    QTest::newRow("no default button") << false << false << "ctl 40 key 1 1000004" << true << 1;
    QTest::newRow("control keeps it") << true << true << "ctl 40 key 1 1000004" << true << 0;
  }
  // Return triggers the window's default button unless the control keeps
  // Return for itself, as a multi-line text does.
  void returnKey() {
    QFETCH(bool, keepsReturn);
    QFETCH(bool, defaultButton);
    QFETCH(QString, sent);
    QFETCH(bool, qtRuns);
    QFETCH(int, altCounter);
    InputScope scope;
    scope.fresh.App().SetAltCounter(0);
    OwnerWindow window;
    FrameworkButton button(&window, &window, 77);
    button.setDefault(defaultButton);
    ProbeControl control(&window, &window, 40, AWidget::KindEdit);
    if (keepsReturn) control.KeepReturn();
    // Nothing is dispatched between this and the comparison, so the button's command has to reach
    // the window before the delivery returns.
    Deliver(&control, "return");
    QCOMPARE(window.log, QStringList{sent});
    QCOMPARE(!control.qt.isEmpty(), qtRuns);
    QCOMPARE(scope.fresh.App().AltCounter(), altCounter);
  }

  // A release whose button is marked swallowed is ignored once, and only
  // that button's mark goes.
  void swallowedRelease() {
    InputScope scope;
    Application& app = scope.fresh.App();
    OwnerWindow window;
    ProbeControl control(&window, &window, 40);
    // The marks are bits, one for each button: 0 and 2 together make 1 + 4 = 5. The left release
    // takes away 1, which leaves the 4 checked below, and the middle release takes away the rest.
    app.SwallowRelease(0);
    app.SwallowRelease(2);
    QVERIFY(!Deliver(&control, "left release"));
    QVERIFY(window.log.isEmpty());
    QVERIFY(control.qt.isEmpty());
    QCOMPARE(app.SwallowedReleases(), 4u);
    // The mark was used up by the first release, so the same input now reaches the owner.
    QVERIFY(Deliver(&control, "left release"));
    QCOMPARE(window.log, QStringList{"ctl 40 mou 22 0 5,7"});
    QVERIFY(!Deliver(&control, "middle release"));
    QCOMPARE(app.SwallowedReleases(), 0u);
  }

  // The left press is the application's last left press; a right one is not.
  void lastLeftPress() {
    InputScope scope;
    Application& app = scope.fresh.App();
    OwnerWindow window;
    ProbeControl control(&window, &window, 40);
    // The right press has to come first: once a left press is recorded, the null check would no
    // longer tell anything.
    Deliver(&control, "right press");
    QCOMPARE(app.LastLeftPressWidget(), nullptr);
    Deliver(&control, "left press");
    QCOMPARE(app.LastLeftPressWidget(), static_cast<QWidget*>(&control));
    // The position is in the control's own coordinates, not the global 105,107.
    QCOMPARE(app.LastLeftPressPos(), Point(5, 7));
  }

  // Only a move without a button held is offered to the tooltips, with the
  // owner as the one asked for the text.
  void hover() {
    InputScope scope;
    TipState& tips = scope.fresh.App().Tips();
    // Switched on explicitly, so the test does not depend on the state that Reset leaves.
    tips.SetOff(false);
    OwnerWindow window;
    ProbeControl control(&window, &window, 40);
    control.SetOwnerDrawn();
    // Comes before the plain move, while no control is recorded yet, so a wrongly offered move
    // would show in the null check.
    Deliver(&control, "move", Qt::LeftButton);
    QCOMPARE(tips.Hover().control, nullptr);
    Deliver(&control, "move");
    const HoverParms& hover = tips.Hover();
    QCOMPARE(hover.control, static_cast<AWidget*>(&control));
    QCOMPARE(hover.target, static_cast<AWidget*>(&window));
    QCOMPARE(hover.id.Get(), 40);
    QCOMPARE(hover.pos, PointF(5, 7));
    // The area is the whole control in its own coordinates, hence the origin at 0,0.
    QCOMPARE(hover.area, Rect(0, 0, 60, 20));
    QCOMPARE(int(hover.options), int(HoverParms::kOwnerDrawn));
  }

  // While a Dragable is dragged, the control's move and release carry it
  // and reach neither the owner as control events nor Qt's handler.
  void dragTakesMouse() {
    InputScope scope;
    OwnerWindow window;
    ProbeControl control(&window, &window, 40);
    // The drag is handed to the application and not deleted here; after the release no current
    // drag is left.
    scope.fresh.App().StartDragableDrag(new Dragable(&window, Point(1, 1), Size(4, 4)));
    Deliver(&control, "move", Qt::LeftButton);
    Deliver(&control, "left release");
    QVERIFY(window.log.isEmpty());
    QVERIFY(control.qt.isEmpty());
    QCOMPARE(scope.fresh.App().Drag().current, nullptr);
    // The same release without a drag is logged, so the silence before it was the drag's doing.
    Deliver(&control, "left release");
    QCOMPARE(window.log, QStringList{"ctl 40 mou 22 0 5,7"});
  }

  // An owner destroyed while it handles the event leaves Qt's handler out.
  void ownerGoneDuringSend() {
    InputScope scope;
    // Made with new because it deletes itself on the control event; deleting it again here would
    // be an error.
    auto* owner = new DyingOwner;
    ProbeControl control(owner, nullptr, 40);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    // The translator is called directly to see its result. The control outlives its owner, so
    // after the send the translator may not touch the owner any more, and false keeps Qt's handler
    // out.
    QVERIFY(!ControlInput::KeyRelease(&control, &release));
  }

  // A control the framework does not paint is painted by Qt; an owner-drawn
  // one is drawn by its owner and not by Qt.
  void ownerDrawn() {
    InputScope scope;
    OwnerWindow window;
    ProbeControl plain(&window, &window, 40);
    // grab paints the widget into a pixmap before it returns, so the window need not be shown and
    // no event loop has to run.
    plain.grab();
    QCOMPARE(plain.qt, QStringList{"paint"});
    QVERIFY(window.log.isEmpty());
    ProbeControl drawn(&window, &window, 41);
    drawn.SetOwnerDrawn();
    drawn.grab();
    QVERIFY(drawn.qt.isEmpty());
    QCOMPARE(window.log, QStringList{"draw 41 60x20 1"});
  }

  void decorations_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("ctlFlags");
    QTest::addColumn<QString>("shape");
    const int label = AWidget::KindLabel;
    // The shape names pick the check at the end of the test; "text" and "engraved" share one and
    // differ in whether lighter pixels are expected.
    QTest::newRow("237 horizontal line") << 237 << label << 0 << "row";
    QTest::newRow("238 vertical line") << 238 << label << 0 << "column";
    QTest::newRow("239 bevel") << 239 << label << 0 << "all";
    // Id 50 gets its decoration from the flag, while ids such as 241 need no flag.
    QTest::newRow("halo text flag") << 50 << label << int(WPrms::kInParent) << "text";
    QTest::newRow("engraved text flag") << 50 << label << int(WPrms::kIconOnly) << "engraved";
    QTest::newRow("engraved wins over halo") << 50 << label << int(WPrms::kInParent | WPrms::kIconOnly)
                                             << "engraved";
    QTest::newRow("id 241 draws engraved") << 241 << label << 0 << "engraved";
  }
  // The reserved label ids are drawn by the framework and never reach the
  // owner.
  void decorations() {
    QFETCH(int, id);
    QFETCH(int, kind);
    QFETCH(int, ctlFlags);
    QFETCH(QString, shape);
    InputScope scope;
    OwnerWindow window;
    WPrms prms;
    prms.ctlFlags = quint32(ctlFlags);
    prms.alignment = Qt::AlignCenter;
    ProbeControl control(&window, &window, id, kind, prms);
    control.resize(80, 30);
    control.text = "Wg";
    control.SetOwnerDrawn();
    // In this format each pixel reads back as opaque, as does the background from QColor::rgb, so
    // equal colours compare equal as whole numbers.
    const QImage image = control.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY(control.qt.isEmpty());
    // The control is marked as owner-drawn, yet its owner must get no draw event, unlike in the
    // ownerDrawn test.
    QVERIFY(window.log.isEmpty());
    const QRgb background = control.palette().color(QPalette::Window).rgb();
    bool lighter = false;
    const QRect changed = Changed(image, background, &lighter);
    QVERIFY(!changed.isEmpty());
    if (shape == "row") {
      // The middle of the 30 pixels of height is 15, and one pixel of rounding is allowed. A width
      // of 78 out of 80 lets the line stop one pixel short at each end.
      QVERIFY2(changed.height() <= 2 && qAbs(changed.center().y() - 15) <= 1, qPrintable(QString::number(changed.y())));
      QVERIFY(changed.width() >= 78);
    } else if (shape == "column") {
      // The same check turned round: the middle of 80 is 40, and at least 28 of the 30 rows must
      // be covered.
      QVERIFY(changed.width() <= 2 && qAbs(changed.center().x() - 40) <= 1);
      QVERIFY(changed.height() >= 28);
    } else if (shape == "all") {
      // Checks the bounding box, so the bevel has to touch all four edges but need not fill the
      // inside.
      QCOMPARE(changed, QRect(0, 0, 80, 30));
    } else {
      // The caption has to stay narrower than the lines above. Engraved text must leave some
      // pixels lighter than the background, and halo text none.
      QVERIFY(changed.width() < 78);
      QCOMPARE(lighter, shape == "engraved");
    }
  }
};

ZE4_TEST(TestControlInput)
#include "test_ControlInput.moc"
