#include <QtCore/QPointer>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/Window.h"
#include "tests/TestRegistry.h"

namespace {
// A window that writes down the framework events it receives.
class LogWindow : public Window {
 public:
  explicit LogWindow(Object* owner = nullptr) : Window(IdNum(12), owner, WPrms()) {}
  QStringList log;
  int paintHooks = 0;

  long Event(Evn& event) override {
    if (event.kind == EvnShow::evnKind)
      log << (static_cast<EvnShow&>(event).shown ? "show" : "hide");
    else if (event.kind == EvnMove::evnKind)
      log << QString("move %1,%2").arg(static_cast<EvnMove&>(event).pos.x).arg(static_cast<EvnMove&>(event).pos.y);
    else if (event.kind == EvnFocus::evnKind)
      log << (static_cast<EvnFocus&>(event).gotFocus ? "focus in" : "focus out");
    return 0;
  }
  void AfterPaint() override { ++paintHooks; }
};
}  // namespace

class TestWindow : public QObject {
  Q_OBJECT

 private slots:
  void isAFrameworkWindow() {
    LogWindow window;
    QVERIFY(window.hasMouseTracking());
    QVERIFY(window.testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window.AsWindow(), static_cast<AWindow*>(&window));
    QCOMPARE(static_cast<Object&>(window).ClassTag(), reinterpret_cast<const void*>(&AWindowClassMarker));
    QVERIFY(static_cast<Object&>(window).ClassTag() != Object().ClassTag());
    QCOMPARE(static_cast<Object&>(window).GetId(), IdNum(12));
    window.setAttribute(Qt::WA_DeleteOnClose, false);
  }

  void ownerWidgetBecomesQtParent() {
    LogWindow parent;
    parent.setAttribute(Qt::WA_DeleteOnClose, false);
    Object plain;
    LogWindow* child = new LogWindow(&parent);
    QCOMPARE(child->parentWidget(), static_cast<QWidget*>(&parent));
    QCOMPARE(child->Owner(), static_cast<Object*>(&parent));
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
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(&window, &focusOut);
    window.hide();
    QVERIFY(window.log.contains("show"));
    QVERIFY(window.log.contains("move 30,40"));
    QVERIFY(window.log.contains("focus out"));
    QCOMPARE(window.log.last(), QString("hide"));
  }

  void closingThroughQtDeletesTheWindow() {
    QPointer<LogWindow> window = new LogWindow;
    window->show();
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());
  }
};

ZE4_TEST(TestWindow)
#include "test_Window.moc"
