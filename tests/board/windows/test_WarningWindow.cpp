#include <QtCore/QPointer>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/WarningWindow.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/BoardTestKit.h"

namespace {

enum : int { kShortText = 12589, kLongText = 13730 };

// A main board that notes the keys reaching it.
class KeyBoard : public boardtest::Board {
 public:
  KeyBoard() : boardtest::Board(Rect(0, 0, 800, 600), WinId(WinId::kMainBoard), nullptr, WPrms()) {}
  long Event(Evn& event) override {
    if (event.kind == EvnKey::evnKind) keys << static_cast<EvnKey&>(event).code;
    return boardtest::Board::Event(event);
  }
  QVector<int> keys;
};

int shiftHeld = 0;
int beeps = 0;
int Modifiers() { return shiftHeld; }
void Beep() { ++beeps; }

// One 1920 x 1080 screen, the clock in the test's hands, animations on or
// off, the warning hooks on the real window, and the settings of the keys
// used here cleared before and after.
struct WarnScene {
  explicit WarnScene(bool animations)
      : screens(Rect(0, 0, 1920, 1080), 0.25f),
        priorMaker(AppSeams::warningMaker),
        priorModifiers(KwApp::warningModifiers),
        priorBeep(KwApp::warningBeep) {
    KwApp& app = *KwApp::Get();
    priorAnimations = app.User().noAnimations.AsValue();
    app.User().noAnimations.SetValue(Value(animations ? 0 : 1));
    AppSeams::warningMaker = &WWarn::Make;
    KwApp::warningModifiers = &Modifiers;
    KwApp::warningBeep = &Beep;
    shiftHeld = 0;
    beeps = 0;
    ClearKeys();
  }
  ~WarnScene() {
    KwApp& app = *KwApp::Get();
    app.CloseWarning(true);
    DeletePendingObjects();
    DropPostedCommands(IdNum(WWarn::kCmdFadeIn));
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(true);
    if (AnimatorList* list = AnimatorList::Current()) FinishAnimators(*list, 0);
    DeletePendingObjects();
    ClearKeys();
    app.User().noAnimations.SetValue(priorAnimations);
    AppSeams::warningMaker = priorMaker;
    KwApp::warningModifiers = priorModifiers;
    KwApp::warningBeep = priorBeep;
  }
  static Settings& Store() { return *Application::Get()->UserSettings(); }
  static void ClearKeys() {
    Store().remove("dontAsk/WarnNoRota");
    Store().remove("dontAsk/pznx");
  }
  static int Kept(const char* key) { return Store().value(QString("dontAsk/") + key, -1).toInt(); }
  WWarn* Current() { return dynamic_cast<WWarn*>(KwApp::Get()->CurrentWarning()); }

  testclock::ClockScope clock;
  testscreen::ScreenScope screens;
  WarningMaker priorMaker;
  int (*priorModifiers)();
  void (*priorBeep)();
  Value priorAnimations;
};

// The window went or is on its way: hidden and deleted with the pending
// objects.
bool Gone(QPointer<WWarn>& window) {
  if (window && window->isVisible()) return false;
  DeletePendingObjects();
  return window.isNull();
}

}  // namespace

class TestWarningWindow : public QObject {
  Q_OBJECT

 private slots:
  // At least a quarter of the screen wide and a sixteenth high; a long text
  // wraps within a third of the screen's width; a key brings the check box,
  // below the text.
  void size_data() {
    QTest::addColumn<int>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("short") << int(kShortText) << "";
    QTest::newRow("long") << int(kLongText) << "";
    QTest::newRow("long with a key") << int(kLongText) << "WarnNoRota";
  }
  void size() {
    QFETCH(int, text);
    QFETCH(QString, key);
    WarnScene scene(false);
    auto* window = new WWarn(IdNum(text), String(key), Point(), Rect());
    QPointer<WWarn> alive(window);
    QVERIFY(window->width() >= 480);
    QVERIFY(window->height() >= 67);
    QVERIFY(window->width() <= 640);
    const int m = window->Margin();
    QCOMPARE(window->TextRect().x, m);
    QCOMPARE(window->TextRect().width, window->width() - 2 * m);
    const QFontMetrics metrics(window->font());
    const int oneLine = metrics.height();
    if (text == kLongText) QVERIFY(window->height() > 2 * oneLine);
    QCOMPARE(window->DontAskBox() != nullptr, !key.isEmpty());
    if (window->DontAskBox()) {
      QCOMPARE(window->TextRect().y + window->TextRect().height, window->height() - window->DontAskBox()->height());
      QVERIFY(!window->isVisible());
      DispatchPosted(Application::Get(), true);
      QVERIFY(window->isVisible());
      const int aj = qMax(metrics.boundingRect("Aj").height(), window->DontAskBox()->height());
      QCOMPARE(window->DontAskBox()->pos(), QPoint(m, int(window->height() - m * 0.25f - aj)));
    }
    QCOMPARE(static_cast<WarningWindow*>(KwApp::Get()->CurrentWarning()), static_cast<WarningWindow*>(window));
    KwApp::Get()->CloseWarning(true);
    QVERIFY(alive.isNull());
    QCOMPARE(KwApp::Get()->CurrentWarning(), nullptr);
  }

  // Centred without a position; beside the piece otherwise, pushed left at
  // the right edge, above the piece at the bottom, never left of 0.
  void placement_data() {
    QTest::addColumn<Point>("position");
    QTest::addColumn<Rect>("anchor");
    QTest::addColumn<QString>("expect");
    QTest::newRow("centred") << Point() << Rect() << "centre";
    QTest::newRow("beside") << Point(300, 200) << Rect(400, 150, 60, 40) << "as given";
    QTest::newRow("right edge") << Point(1800, 200) << Rect(1850, 150, 60, 40) << "pushed left";
    QTest::newRow("bottom edge") << Point(300, 1060) << Rect(400, 1000, 60, 40) << "above";
    QTest::newRow("left of the screen") << Point(-50, 200) << Rect(10, 150, 60, 40) << "at 0";
  }
  void placement() {
    QFETCH(Point, position);
    QFETCH(Rect, anchor);
    QFETCH(QString, expect);
    WarnScene scene(false);
    auto* window = new WWarn(IdNum(kShortText), String(), position, anchor);
    const int w = window->width();
    const int h = window->height();
    const QPoint at = window->pos();
    if (expect == "centre") QCOMPARE(at, QPoint((1920 - w) / 2, (1080 - h) / 2));
    if (expect == "as given") QCOMPARE(at, QPoint(position.x, position.y));
    if (expect == "pushed left") QCOMPARE(at, QPoint(1920 - w, position.y));
    if (expect == "above") QCOMPARE(at, QPoint(position.x, anchor.y - h - anchor.height / 2));
    if (expect == "at 0") QCOMPARE(at, QPoint(0, position.y));
  }

  // Shown with its check box, a warning pushed left at the right edge still
  // ends on the screen: the box does not make it wider than it was placed.
  void placementWithTheBox_data() {
    QTest::addColumn<int>("text");
    QTest::newRow("short") << int(kShortText);
    QTest::newRow("long") << int(kLongText);
  }
  void placementWithTheBox() {
    QFETCH(int, text);
    WarnScene scene(false);
    auto* window = new WWarn(IdNum(text), String("pznx"), Point(1800, 200), Rect(1850, 150, 60, 40));
    QPointer<WWarn> alive(window);
    const QRect placed = window->geometry();
    QCOMPARE(placed.right(), 1919);
    DispatchPosted(Application::Get(), true);
    QVERIFY(window->isVisible());
    QCOMPARE(window->frameGeometry(), placed);
    KwApp::Get()->CloseWarning(true);
    QVERIFY(alive.isNull());
  }

  // With animations the window starts clear and fades in to 0.75 after
  // 300 ms; without, it shows at once.
  void fadeIn() {
    for (bool animations : {true, false}) {
      WarnScene scene(animations);
      auto* window = new WWarn(IdNum(kShortText), String(), Point(), Rect());
      QCOMPARE(CountQueuedCommands(IdNum(WWarn::kCmdFadeIn)), animations ? 1 : 0);
      if (!animations) {
        QCOMPARE(window->windowOpacity(), 1.0);
        continue;
      }
      QCOMPARE(window->windowOpacity(), 0.0);
      scene.clock.Advance(300);
      DispatchPosted(Application::Get(), true);
      QCOMPARE(CountQueuedCommands(IdNum(WWarn::kCmdFadeIn)), 0);
      scene.clock.Advance(500);
      AnimationDriver::Get()->StepAll(false);
      // The window system keeps the opacity in steps of 1/255.
      QVERIFY(qAbs(window->windowOpacity() - 0.75) < 0.01);
    }
  }

  // Key presses close at once and still reach the board; clicks, focus
  // loss and the ten-second timer close with the fade; moves, key releases
  // and other timers leave it open.
  void closing_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("animations");
    QTest::addColumn<QString>("expect");
    QTest::newRow("key press") << "key" << true << "gone";
    QTest::newRow("key press, no animations") << "key" << false << "gone";
    QTest::newRow("key release") << "release" << true << "open";
    QTest::newRow("click") << "click" << true << "fading";
    QTest::newRow("click, no animations") << "click" << false << "gone";
    QTest::newRow("mouse move") << "move" << true << "open";
    QTest::newRow("focus lost") << "focus out" << true << "fading";
    QTest::newRow("focus lost, no animations") << "focus out" << false << "gone";
    QTest::newRow("focus gained") << "focus in" << true << "open";
    QTest::newRow("ten seconds") << "timer" << true << "fading";
    QTest::newRow("ten seconds, no animations") << "timer" << false << "gone";
    QTest::newRow("another timer") << "other timer" << false << "open";
  }
  void closing() {
    QFETCH(QString, input);
    QFETCH(bool, animations);
    QFETCH(QString, expect);
    WarnScene scene(animations);
    KeyBoard board;
    KwApp::Get()->ShowWarning(IdNum(kShortText), String());
    QPointer<WWarn> window(scene.Current());
    QVERIFY(window);
    DispatchPosted(Application::Get(), true);
    if (input == "key") {
      QTest::keyClick(window.data(), Qt::Key_A);
      QVERIFY(board.keys.contains(Qt::Key_A));
    } else if (input == "release") {
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
      QApplication::sendEvent(window.data(), &release);
      QCOMPARE(board.keys, QVector<int>{Qt::Key_A});
    } else if (input == "click") {
      QTest::mouseClick(window.data(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    } else if (input == "move") {
      QMouseEvent move(QEvent::MouseMove, QPointF(12, 12), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(window.data(), &move);
    } else if (input == "focus out" || input == "focus in") {
      QFocusEvent focus(input == "focus out" ? QEvent::FocusOut : QEvent::FocusIn);
      QApplication::sendEvent(window.data(), &focus);
    } else {
      QTimerEvent tick(input == "timer" ? window->LifeTimer() : window->LifeTimer() + 1000);
      QApplication::sendEvent(window.data(), &tick);
    }
    if (expect == "open") {
      QVERIFY(window && window->isVisible());
      QVERIFY(!window->ClosingAnimator());
    } else if (expect == "fading") {
      QVERIFY(window);
      QVERIFY(window->ClosingAnimator());
      scene.clock.Advance(WWarn::kFadeOutMs);
      StepAnimators();
      QVERIFY(Gone(window));
    } else {
      QVERIFY(Gone(window));
      QCOMPARE(KwApp::Get()->CurrentWarning(), nullptr);
    }
  }

  // A second close during the fade leaves the fade alone unless it has hung
  // for more than twice its time; a close at once ends it.
  void closeDuringTheFade_data() {
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("atOnce");
    QTest::addColumn<bool>("ends");
    QTest::newRow("soon again") << 100 << false << false;
    QTest::newRow("hung") << 401 << false << true;
    QTest::newRow("at once") << 0 << true << true;
  }
  void closeDuringTheFade() {
    QFETCH(int, after);
    QFETCH(bool, atOnce);
    QFETCH(bool, ends);
    WarnScene scene(true);
    QPointer<WWarn> window(new WWarn(IdNum(kShortText), String(), Point(), Rect()));
    window->Close(false);
    Animator* fade = window->ClosingAnimator();
    QVERIFY(fade);
    scene.clock.Advance(after);
    window->Close(atOnce);
    if (!ends) {
      QCOMPARE(window->ClosingAnimator(), fade);
      return;
    }
    QVERIFY(!window || !window->ClosingAnimator());
    QVERIFY(Gone(window));
  }

  // Ticked and closed, the warning of that key only beeps from then on;
  // with Shift it shows again and the silence is cleared. Unticked, or
  // without a key, nothing is stored.
  void dontAsk_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<int>("kept");
    QTest::newRow("ticked") << "WarnNoRota" << true << 1;
    QTest::newRow("not ticked") << "WarnNoRota" << false << -1;
    QTest::newRow("no key") << "" << false << -1;
  }
  void dontAsk() {
    QFETCH(QString, key);
    QFETCH(bool, tick);
    QFETCH(int, kept);
    WarnScene scene(false);
    KwApp& app = *KwApp::Get();
    app.ShowWarning(IdNum(kLongText), String(key));
    WWarn* window = scene.Current();
    QVERIFY(window);
    QCOMPARE(window->DontAskBox() != nullptr, !key.isEmpty());
    if (tick) window->DontAskBox()->setChecked(true);
    app.CloseWarning(true);
    DeletePendingObjects();
    if (key.isEmpty()) return;
    QCOMPARE(WarnScene::Kept("WarnNoRota"), kept);
    app.ShowWarning(IdNum(kLongText), String(key));
    QCOMPARE(scene.Current() != nullptr, !tick);
    QCOMPARE(beeps, tick ? 1 : 0);
    if (!tick) return;
    shiftHeld = Qt::ShiftModifier;
    app.ShowWarning(IdNum(kLongText), String(key));
    QVERIFY(scene.Current());
    QCOMPARE(WarnScene::Kept("WarnNoRota"), 0);
  }

  // White inside a black outline one pixel wide.
  void paint() {
    WarnScene scene(false);
    auto* window = new WWarn(IdNum(kShortText), String(), Point(), Rect());
    DispatchPosted(Application::Get(), true);
    const QImage shot = window->grab().toImage();
    // The bevelled corners aside, the outline runs along every edge.
    const int w = shot.width(), h = shot.height();
    for (const QPoint& edge : {QPoint(3, 0), QPoint(0, 3), QPoint(w - 1, 3), QPoint(3, h - 1)})
      QCOMPARE(shot.pixelColor(edge), QColor(0, 0, 0));
    QCOMPARE(shot.pixelColor(1, 3), QColor(255, 255, 255));
  }
};

ZE4_TEST(TestWarningWindow)
#include "test_WarningWindow.moc"
