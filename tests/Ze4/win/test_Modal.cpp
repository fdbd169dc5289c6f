#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// Runs an action for each event posted to it, with the modal depth of the
// moment written down.
class DepthProbe : public Object {
 public:
  inline static EvnKind evnKind;
  long Event(Evn& event) override {
    if (event.kind != evnKind) return 0;
    depths << Application::Get()->ModalWindows().Count();
    if (!actions.isEmpty()) actions.takeFirst()();
    return 1;
  }
  QVector<int> depths;
  QList<std::function<void()>> actions;
};

int ModalTimerCount() { return Application::Get()->ModalTimers().Count(); }
}  // namespace

class TestModal : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    DispatchPosted(Application::Get(), true);
    QCOMPARE(Application::Get()->ModalWindows().Count(), 0);
    QCOMPARE(ModalTimerCount(), 1);
  }

  void closeWithResultEndsTheModalCall_data() {
    QTest::addColumn<bool>("withPointer");
    QTest::newRow("dialog with a result pointer") << true;
    QTest::newRow("window without one") << false;
  }

  // The result goes where the window was told; the modal call returns 0;
  // the window goes between two deliveries.
  void closeWithResultEndsTheModalCall() {
    QFETCH(bool, withPointer);
    int result = -1;
    auto* window = new Window(IdNum(51), nullptr, WPrms());
    if (withPointer) window->SetResultPointer(&result);
    QPointer<QWidget> alive(window);
    bool modalInside = false;
    QTimer::singleShot(0, window, [&] {
      modalInside = window->IsModal() && window->ModalLoop() != nullptr && ModalTimerCount() == 2;
      window->CloseWithResult(IdNum(5));
    });
    QCOMPARE(window->ShowModal(WPrms()), 0);
    QVERIFY(modalInside);
    QCOMPARE(result, withPointer ? 5 : -1);
    DeletePendingObjects();
    QVERIFY(!alive);
  }

  // A plain Qt button of the window closes it from its own click: the
  // window outlives the click, so nothing Qt does after the click touches
  // freed memory, and it is gone after the next delivery.
  void closeFromOwnButtonClick() {
    int result = 0;
    auto* window = new Window(IdNum(52), nullptr, WPrms());
    window->SetResultPointer(&result);
    auto* button = new QPushButton("OK", window);
    connect(button, &QPushButton::clicked, window, [window] { window->CloseWithResult(IdNum(7)); });
    QPointer<QWidget> alive(window);
    bool aliveAfterClick = false;
    QTimer::singleShot(0, button, [&] {
      QTest::mouseClick(button, Qt::LeftButton);
      aliveAfterClick = !alive.isNull() && !alive->isVisible() && !window->IsModal();
    });
    window->ShowModal(WPrms());
    QCOMPARE(result, 7);
    QVERIFY(aliveAfterClick);
    DispatchPosted(Application::Get(), true);
    QVERIFY(!alive);
  }

  // A loop ended while its window is being shown, before the loop runs, is
  // never entered. A stand-by timer ends a loop that was entered anyway, so
  // the fault shows as a failure rather than a hang.
  void endWhileShowingNeverEntersTheLoop() {
    struct EndsOnShow : Window {
      EndsOnShow() : Window(IdNum(54), nullptr, WPrms()) {}
      void showEvent(QShowEvent* event) override {
        Window::showEvent(event);
        EndModalLoop();
      }
    };
    auto* window = new EndsOnShow;
    bool entered = false;
    QTimer standBy;
    standBy.setSingleShot(true);
    connect(&standBy, &QTimer::timeout, [&] {
      if (window->ModalLoop()) {
        entered = true;
        window->EndModalLoop();
      }
    });
    standBy.start(2000);
    QCOMPARE(window->ShowModal(WPrms()), 0);
    QVERIFY(!entered);
    QVERIFY(!window->IsModal());
    // The end asked applies to that one call only.
    QTimer::singleShot(0, window, [window] { window->EndModalLoop(); });
    window->RunModalLoop();
    QVERIFY(!window->IsModal());
    delete window;
  }

  // Deleting the window inside its loop releases the caller; the loop then
  // touches nothing of the window.
  void deletionInsideTheLoopReleasesTheCaller() {
    auto* window = new Window(IdNum(53), nullptr, WPrms());
    QPointer<QWidget> alive(window);
    QTimer::singleShot(0, [window] { delete window; });
    QCOMPARE(window->ShowModal(WPrms()), 0);
    QVERIFY(!alive);
  }

  // Posted events are delivered by the innermost loop's timer while it
  // runs, and by the outer one's again once the inner window closed.
  void nestedLoopsKeepDispatching() {
    testapp::FreshApp fresh;
    auto* outer = new Window(IdNum(54), nullptr, WPrms());
    auto* inner = new Window(IdNum(55), nullptr, WPrms());
    int outerResult = 0;
    int innerResult = 0;
    outer->SetResultPointer(&outerResult);
    inner->SetResultPointer(&innerResult);
    DepthProbe probe;
    probe.actions << [&] {
      inner->CloseWithResult(IdNum(1));
      PostEvn(new Evn(DepthProbe::evnKind), &probe);
    };
    probe.actions << [&] { outer->CloseWithResult(IdNum(2)); };
    QTimer::singleShot(0, outer, [&] {
      // The application's own timer stands still in these tests: only the
      // modal loops' timers deliver this.
      PostEvn(new Evn(DepthProbe::evnKind), &probe);
      inner->ShowModal(WPrms());
    });
    outer->ShowModal(WPrms());
    QCOMPARE(probe.depths, QVector<int>({2, 1}));
    QCOMPARE(innerResult, 1);
    QCOMPARE(outerResult, 2);
  }

  // Only the innermost loop's timer drives the dispatcher; ending a loop
  // that does not run does nothing.
  void onlyTheTopTimerTicks() {
    Window window(IdNum(56), nullptr, WPrms());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(!window.ModalTick(0));
    Application::Get()->ModalTimers().Add(4242);
    Application::Get()->ModalTimers().Add(4343);
    const bool top = window.ModalTick(4343);
    const bool below = window.ModalTick(4242);
    ArrayR<int>& timers = Application::Get()->ModalTimers();
    timers.Remove(timers.Count() - 2, 2);
    QVERIFY(top);
    QVERIFY(!below);
    window.EndModalLoop();
    QVERIFY(!window.IsModal());
    QCOMPARE(window.ModalLoop(), nullptr);
  }
};

ZE4_TEST(TestModal)
#include "test_Modal.moc"
