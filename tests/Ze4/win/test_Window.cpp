/*
 * Exercises Window both as a Qt widget and as a framework object: how Qt handler calls arrive as
 * Evn events, how a WPrms record shapes flags, margins and state bits, and how a window enters and
 * leaves the Application's registers. Small Window subclasses write what reaches them into logs
 * and counters, which the tests then compare. Tests that depend on application state create a
 * testapp::FreshApp first, so local windows declared after it are destroyed before it. Posted
 * events wait until DispatchPosted delivers them.
 */
#include <QtCore/QPointer>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// A window that writes down the framework events it receives.
class LogWindow : public Window {
 public:
  explicit LogWindow(Object* owner = nullptr) : Window(IdNum(12), owner, WPrms()) {}
  QStringList log;
  int paintHooks = 0;

  long Event(Evn& event) override {
    // The kind has to match before each cast, since static_cast does not check the event's real
    // type.
    if (event.kind == EvnShow::evnKind)
      log << (static_cast<EvnShow&>(event).shown ? "show" : "hide");
    else if (event.kind == EvnMove::evnKind)
      log << QString("move %1,%2").arg(static_cast<EvnMove&>(event).pos.x).arg(static_cast<EvnMove&>(event).pos.y);
    else if (event.kind == EvnFocus::evnKind)
      log << (static_cast<EvnFocus&>(event).gotFocus ? "focus in" : "focus out");
    // Logged kinds answer 0 as well, and no event is passed on to Window::Event from here.
    return 0;
  }
  void AfterPaint() override { ++paintHooks; }
};

// A window class that notes when its own constructor has finished and when
// the window's EvnCreated arrives.
class DerivedWindow : public Window {
 public:
  // While the Window constructor runs, a virtual call still lands in Window::Event, so an
  // EvnCreated sent from there would miss this log. Only a later delivery can add "created".
  DerivedWindow(QStringList& log, const WPrms& prms = WPrms()) : Window(IdNum(14), nullptr, prms), log(log) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    log << "constructed";
  }
  long Event(Evn& event) override {
    if (event.kind == EvnCreated::evnKind) log << "created";
    return 0;
  }
  // Held by reference, so the caller's list must outlive the window.
  QStringList& log;
};

// A plain window that Qt does not delete on close.
class KeptWindow : public Window {
 public:
  explicit KeptWindow(const WPrms& prms = WPrms(), IdNum id = IdNum(20), Object* owner = nullptr)
      : Window(id, owner, prms) {
    // The tests keep these windows on the stack, in a unique_ptr or delete them themselves; a
    // deletion by Qt on close would be a second one.
    setAttribute(Qt::WA_DeleteOnClose, false);
  }
  // Only puts the window into the modal state; the caller still has to run the loop, which must
  // outlive the window.
  void RunModal(QEventLoop& loop) {
    modalLoop = &loop;
    Application::Get()->ModalWindows().Add(this);
  }
  using AWidget::widgetState;
};

// Notes the objects named by the EvnDestroyed that reach the application.
class DestroyedWatch : public Object {
 public:
  // The handler stays registered for the whole life of this object, so the application must
  // outlive it.
  explicit DestroyedWatch(Application& app) : app(app) { app.AddHandler(this); }
  ~DestroyedWatch() override { app.RemoveHandler(this); }
  void HandlerEvent(Evn& event) override {
    if (event.kind == EvnDestroyed::evnKind) gone << static_cast<EvnDestroyed&>(event).object;
  }
  Application& app;
  // Addresses of objects that are going away: compare them, never dereference them.
  QVector<Object*> gone;
};
}  // namespace

// Qt Test runs the private slots as tests, calls cleanup after each one, and takes the rows for a
// test from the slot of the same name ending in _data.
class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  // What the widgets posted goes before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }
  void isAFrameworkWindow() {
    LogWindow window;
    QVERIFY(window.hasMouseTracking());
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window.AsWindow(), static_cast<AWindow*>(&window));
    // The tag is compared as an address, so the marker's identity counts and not its content.
    QCOMPARE(static_cast<Object&>(window).ClassTag(), reinterpret_cast<const void*>(&AWindowClassMarker));
    QVERIFY(static_cast<Object&>(window).ClassTag() != Object().ClassTag());
    QCOMPARE(static_cast<Object&>(window).GetId(), IdNum(12));
    // Cleared only now because the check above needs the attribute as the constructor left it.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
  }

  void ownerWidgetBecomesQtParent() {
    LogWindow parent;
    parent.setAttribute(Qt::WA_DeleteOnClose, false);
    Object plain;
    // Never deleted here: as the Qt parent, the stack window deletes it in its destructor.
    LogWindow* child = new LogWindow(&parent);
    QCOMPARE(child->parentWidget(), static_cast<QWidget*>(&parent));
    QCOMPARE(child->Owner(), static_cast<Object*>(&parent));
    // An owner that is no widget cannot serve as Qt parent, so the window stays without one.
    LogWindow orphan(&plain);
    orphan.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(orphan.parentWidget(), static_cast<QWidget*>(nullptr));
  }

  void qtHandlersBecomeFrameworkEvents() {
    LogWindow window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(50, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.paintHooks > 0);
    window.move(30, 40);
    // Sent by hand so that the result does not depend on the desktop granting and taking away
    // focus.
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(&window, &focusOut);
    window.hide();
    QVERIFY(window.log.contains("show"));
    QVERIFY(window.log.contains("move 30,40"));
    QVERIFY(window.log.contains("focus out"));
    QCOMPARE(window.log.last(), QString("hide"));
  }

  void styleGivesTheQtWindowFlags_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("windowType");
    QTest::addColumn<bool>("staysOnTop");
    QTest::newRow("none: a child") << 0 << int(Qt::Widget) << false;
    QTest::newRow("top level") << int(WPrms::kTopLevel) << int(Qt::Window) << false;
    QTest::newRow("dialog") << int(WPrms::kDialog) << int(Qt::Dialog) << false;
    QTest::newRow("tool") << int(WPrms::kToolWindow) << int(Qt::Tool) << false;
    QTest::newRow("stay on top") << int(WPrms::kStayOnTop | WPrms::kTopLevel) << int(Qt::Window) << true;
  }
  void styleGivesTheQtWindowFlags() {
    QFETCH(int, style);
    QFETCH(int, windowType);
    QFETCH(bool, staysOnTop);
    // The row with style 0 needs a parent, because Qt treats a plain widget without one as an
    // independent window.
    KeptWindow parent;
    WPrms prms;
    prms.winStyle = quint16(style);
    KeptWindow window(prms, IdNum(21), &parent);
    QCOMPARE(int(window.windowType()), windowType);
    // windowType() leaves out the hint bits, so staying on top has to be read from the full flags.
    QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), staysOnTop);
  }

  void setupFromTheRecord() {
    WPrms prms;
    prms.SetRect(38, 20, 38, 12).SetMinSize(120, 0);
    KeptWindow window(prms);
    // Left and top go over unchanged, while right and bottom are sums from the record: 38 + 38 =
    // 76 and 20 + 12 = 32.
    QCOMPARE(window.contentsMargins(), QMargins(38, 20, 76, 32));
    QCOMPARE(window.minimumWidth(), 120);
  }

  // The first window is the main window until it goes; the next one made
  // after that becomes the main window.
  void firstWindowIsTheMainWindow() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    QVERIFY(!app.MainWindow());
    auto first = std::make_unique<KeptWindow>();
    QCOMPARE(app.MainWindow(), static_cast<Window*>(first.get()));
    KeptWindow second;
    QCOMPARE(app.MainWindow(), static_cast<Window*>(first.get()));
    first.reset();
    // The second window is still alive here, yet it does not move up into the free place.
    QVERIFY(!app.MainWindow());
    KeptWindow third;
    QCOMPARE(app.MainWindow(), static_cast<Window*>(&third));
  }

  void titleIsTheApplicationName() {
    testapp::FreshApp fresh;
    KeptWindow window(WPrms().SetCaption("Own title"));
    // The record's caption loses to the application name during construction; only a later
    // SetWindowTitle replaces it.
    QCOMPARE(window.windowTitle(), QString(testapp::TestApp::Name));
    window.SetWindowTitle("Set afterwards");
    QCOMPARE(window.windowTitle(), QString("Set afterwards"));
  }

  void takesTheApplicationsWindowFont() {
    testapp::FreshApp fresh;
    QFont font;
    font.setPixelSize(23);
    fresh.App().SetWindowFont(&font);
    KeptWindow window;
    // Taking the font away before the check shows that the window picked it up while it was
    // constructed.
    fresh.App().SetWindowFont(nullptr);
    QCOMPARE(window.font().pixelSize(), 23);
  }

  void stayOnTopListFromRegistrationToDestruction() {
    testapp::FreshApp fresh;
    Application& app = fresh.App();
    auto onTop = std::make_unique<KeptWindow>(WPrms().SetStayOnTop());
    KeptWindow plain;
    QVERIFY(app.StaysOnTop().IndexOf(onTop.get()) >= 0);
    QCOMPARE(app.StaysOnTop().IndexOf(&plain), -1);
    // Entered by hand, as is the moving window below, so that destruction has three separate
    // references to clear.
    app.HiddenStaysOnTop().Add(onTop.get());
    app.SetMovingWindow(onTop.get());
    // Converted to Object* while the window still exists; afterwards the pointer serves only as a
    // search key.
    Object* address = onTop.get();
    onTop.reset();
    QCOMPARE(app.StaysOnTop().IndexOf(address), -1);
    QCOMPARE(app.HiddenStaysOnTop().IndexOf(address), -1);
    QVERIFY(!app.MovingWindow());
  }

  void dragByBackgroundAndFrameKnownBits_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("state");
    QTest::newRow("plain with id") << 0 << 20 << 0;
    QTest::newRow("no id: frame known") << 0 << 0 << int(AWidget::kFrameKnown);
    QTest::newRow("drag by background") << int(WPrms::kDragByBackground) << 20 << int(AWidget::kMovesWithBody);
  }
  void dragByBackgroundAndFrameKnownBits() {
    QFETCH(int, style);
    QFETCH(int, id);
    QFETCH(int, state);
    WPrms prms;
    prms.winStyle = quint16(style);
    KeptWindow window(prms, IdNum(id));
    // Compares the whole state, so an extra bit fails too: style 0 with id 20 must give exactly 0.
    QCOMPARE(int(window.WidgetState()), state);
  }

  // EvnCreated is posted, so it reaches the window once the most derived
  // constructor has run.
  void createdArrivesAfterTheConstructor() {
    testapp::FreshApp fresh;
    QStringList log;
    DerivedWindow window(log);
    QCOMPARE(log, QStringList({"constructed"}));
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(log, QStringList({"constructed", "created"}));
  }

  void destructionTellsTheApplication() {
    testapp::FreshApp fresh;
    DestroyedWatch watch(fresh.App());
    auto window = std::make_unique<KeptWindow>();
    Object* address = window.get();
    window.reset();
    QVERIFY(watch.gone.contains(address));
    QVERIFY(!fresh.App().MainWindow());
  }

  void destructionEndsTheModalLoop() {
    testapp::FreshApp fresh;
    QEventLoop loop;
    KeptWindow* window = new KeptWindow;
    window->RunModal(loop);
    // The zero timer fires only inside exec(). Deleting the window earlier would ask the loop to
    // quit before it runs, which has no effect, and exec() would then not return.
    QTimer::singleShot(0, [window] { delete window; });
    QCOMPARE(loop.exec(), 0);
    QCOMPARE(fresh.App().ModalWindows().Count(), 0);
  }

  void closingThroughQtDeletesTheWindow() {
    QPointer<LogWindow> window = new LogWindow;
    window->show();
    QVERIFY(window->close());
    // Qt's delete on close goes through deleteLater, and no event loop runs here to carry it out,
    // so the deferred deletion is delivered explicitly. The QPointer then turns null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
  }
};

ZE4_TEST(TestWindow)
#include "test_Window.moc"
