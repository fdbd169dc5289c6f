#include <QtTest/QtTest>

#include <cmath>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "board/animation/WindowFades.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

// Qt keeps a window's opacity in 255 steps.
constexpr double kOpacityStep = 1.0 / 255;

bool Near(double a, double b, double tolerance = kOpacityStep) { return std::fabs(a - b) <= tolerance; }

class Listener : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind == EvnAnimation::evnKind) {
      states << static_cast<EvnAnimation&>(event).State;
      event.SetHandled();
      return 1;
    }
    return Object::Event(event);
  }
  QVector<int> states;
};

int seamCalls = 0;
void CountSeam() { ++seamCalls; }

}  // namespace

class TestWindowFades : public QObject {
  Q_OBJECT

  std::unique_ptr<testclock::ClockScope> clock;
  std::unique_ptr<AnimatorList> list;
  AnimatorList* deskList = nullptr;
  Window* window = nullptr;
  QPointer<QWidget> windowAlive;

  AnimationParms Fade(float from, float to, qint64 ms) {
    AnimationParms parms(window);
    parms.duration = ms;
    parms.startValue = from;
    parms.endValue = to;
    parms.flags[Animator::kStartNow] = 1;
    return parms;
  }
  // Steps the animator when it is still in the list; true while it goes on.
  bool StepIfThere(Animator* a) { return list->Contains(a) && a->Step(false); }

 private slots:
  void init() {
    clock = std::make_unique<testclock::ClockScope>();
    deskList = AnimatorList::Current();
    list = std::make_unique<AnimatorList>();
    AnimatorList::SetCurrent(list.get());
    window = new Window(IdNum(71), nullptr, WPrms());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(100, 80, 300, 200);
    windowAlive = window;
  }
  void cleanup() {
    list.reset();
    AnimatorList::SetCurrent(deskList);
    delete windowAlive.data();
    DeletePendingObjects();
    WinOverlay::SetMouseMoveSeam(nullptr);
    clock.reset();
  }

  // The window's opacity follows the fade: even over three quarters, the
  // last quarter landing on the end; the value is a multiple of 0.001 and
  // exactly the end value once the time is over, when the fade ends.
  void opacityAtTimes_data() {
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QVector<double>>("values");
    QTest::newRow("in") << 0.0f << 1.0f << qint64(100) << QVector<qint64>{0, 40, 75, 90}
                        << QVector<double>{0, 0.4, 0.75, 0.9};
    QTest::newRow("out") << 1.0f << 0.0f << qint64(200) << QVector<qint64>{0, 100, 170}
                         << QVector<double>{1, 0.5, 0.15};
    QTest::newRow("odd duration") << 0.2f << 0.9f << qint64(7) << QVector<qint64>{0, 3, 6}
                                  << QVector<double>{0.2, 0.5, 0.875};
  }
  void opacityAtTimes() {
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(qint64, duration);
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<double>, values);
    auto* fade = new AniOpacity(Fade(from, to, duration));
    QVERIFY(fade->Running);
    qint64 at = 0;
    for (int i = 0; i < times.size(); ++i) {
      clock->Advance(times[i] - at);
      at = times[i];
      QVERIFY(fade->Step(false));
      const float v = fade->CurrentValue();
      QVERIFY2(Near(v, values[i], 0.0011), qPrintable(QString("at %1: %2").arg(at).arg(v)));
      QVERIFY(std::fabs(v * 1000.0 - std::round(v * 1000.0)) < 1e-3);
      QVERIFY(Near(window->windowOpacity(), v));
    }
    clock->Advance(duration - at);
    QCOMPARE(fade->CurrentValue(), to);
    QVERIFY(!fade->Step(false));
    QVERIFY(list->IsEmpty());
    QVERIFY(Near(window->windowOpacity(), to));
  }

  // A fade of a window that is already fading starts where the old one
  // stands and takes the share of the time its way needs. The old fade is
  // freed without its end actions: its close does not reach the window,
  // the new fade's does.
  void retargetMidFade() {
    AnimationParms in = Fade(0, 1, 200);
    in.flags[Animator::kCloseAtEnd] = 1;
    auto* old = new AniOpacity(in);
    QVERIFY(old->Step(false));
    clock->Advance(100);
    QVERIFY(old->Step(false));
    QCOMPARE(old->CurrentValue(), 0.5f);
    AnimationParms out = Fade(1, 0, 200);
    out.flags[Animator::kCloseAtEnd] = 1;
    auto* fade = new AniOpacity(out);
    QCOMPARE(list->Count(), 1);
    QCOMPARE(list->At(0), static_cast<Animator*>(fade));
    DeletePendingObjects();
    QVERIFY(windowAlive);
    QCOMPARE(fade->Parms.startValue, 0.5f);
    QCOMPARE(fade->Duration, qint64(100));
    QVERIFY(fade->Step(false));
    QVERIFY(Near(window->windowOpacity(), 0.5));
    clock->Advance(50);
    QVERIFY(fade->Step(false));
    QVERIFY(Near(window->windowOpacity(), 0.25));
    clock->Advance(50);
    QVERIFY(!fade->Step(false));
    DeletePendingObjects();
    QVERIFY(!windowAlive);
  }

  // A replacing fade never divides by a zero way or a zero time: the way
  // and the time left may both be nothing, and the value stays a number.
  void retargetWithoutWay_data() {
    QTest::addColumn<float>("from");
    QTest::addColumn<float>("to");
    QTest::addColumn<qint64>("run");
    QTest::newRow("old fade at the new end") << 0.0f << 1.0f << qint64(150);
    QTest::newRow("from equals to") << 0.6f << 0.6f << qint64(50);
    QTest::newRow("old fade beyond the new end") << 0.0f << 0.3f << qint64(150);
  }
  void retargetWithoutWay() {
    QFETCH(float, from);
    QFETCH(float, to);
    QFETCH(qint64, run);
    AnimationParms first = Fade(0, 1, 100);
    first.flags[Animator::kKeepAtEnd] = 1;
    auto* old = new AniOpacity(first);
    QVERIFY(old->Step(false));
    clock->Advance(run);
    QVERIFY(old->Step(false));
    auto* fade = new AniOpacity(Fade(from, to, 100));
    QCOMPARE(list->Count(), 1);
    QVERIFY(fade->Duration >= 1);
    QVERIFY(std::isfinite(fade->CurrentValue()));
    QVERIFY(std::isfinite(fade->Profile->ValueAt(-1)));
    bool going = fade->Step(false);
    for (int i = 0; going && i < 1000; ++i) {
      clock->Advance(1);
      QVERIFY(std::isfinite(fade->CurrentValue()));
      going = fade->Step(false);
    }
    QVERIFY(!going);
    QVERIFY(Near(window->windowOpacity(), to));
  }

  // A hidden window faded in from 0 shows at 0.01, so it is on screen but
  // barely visible, and then follows the fade.
  void showOnFirstStep() {
    AnimationParms parms = Fade(0, 1, 100);
    parms.flags[Animator::kShowOnFirstStep] = 1;
    auto* fade = new AniOpacity(parms);
    QVERIFY(!window->isVisible());
    // Reading the value first does not skip the showing.
    QCOMPARE(fade->CurrentValue(), 0.0f);
    QVERIFY(!window->isVisible());
    QVERIFY(fade->Step(false));
    QVERIFY(window->isVisible());
    QCOMPARE(fade->Parms.startValue, 0.01f);
    QCOMPARE(fade->CurrentValue(), 0.01f);
    QVERIFY(window->windowOpacity() > 0);
    QVERIFY(Near(window->windowOpacity(), 0.01));
    clock->Advance(50);
    QVERIFY(fade->Step(false));
    QVERIFY(Near(window->windowOpacity(), 0.505, 0.002 + kOpacityStep));
  }

  // With KeepAtEnd the fade stays at its end value and goes on answering
  // true; the notified object hears of the end once.
  void keepAtEnd() {
    Listener listener;
    AnimationParms parms = Fade(1, 0.4f, 100);
    parms.flags[Animator::kKeepAtEnd] = 1;
    parms.notifyTo = &listener;
    auto* fade = new AniOpacity(parms);
    QVERIFY(fade->Step(false));
    clock->Advance(100);
    for (int i = 0; i < 3; ++i) {
      QVERIFY(fade->Step(false));
      clock->Advance(10);
    }
    QVERIFY(list->Contains(fade));
    QVERIFY(Near(window->windowOpacity(), 0.4));
    DispatchPosted(Application::Get(), true);
    QCOMPARE(listener.states, QVector<int>{0});
    delete fade;
    QVERIFY(windowAlive);
  }

  // The overlay covers the window, fades in (half the way in the first
  // quarter), holds its end opacity until asked to go, then fades out and
  // takes its window along.
  void overlayOverWindow() {
    window->show();
    auto* dim = new AniOverlay(window, 100, Color(64, 64, 64), 0, 0.6f);
    WinOverlay* overlay = dim->Overlay;
    QPointer<QWidget> overlayAlive(overlay);
    QVERIFY(overlay->isVisible());
    QCOMPARE(overlay->parentWidget(), static_cast<QWidget*>(window));
    QVERIFY(overlay->isWindow());
    QCOMPARE(Rect(overlay->geometry()), window->MappedFrameRect());
    QVERIFY(overlay->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(overlay->focusPolicy(), Qt::NoFocus);
    QVERIFY(Near(overlay->windowOpacity(), 0));
    clock->Advance(25);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.3));
    clock->Advance(37);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.448));
    clock->Advance(500);
    QVERIFY(dim->Step(false));
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.6));
    dim->FadeOut(200);
    clock->Advance(100);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.45));
    clock->Advance(101);
    QVERIFY(!dim->Step(false));
    QVERIFY(!overlayAlive);
    QVERIFY(list->IsEmpty());
  }

  // An overlay that began above 0 fades out from the opacity it holds.
  void fadeOutFromWhereItStands() {
    auto* dim = new AniOverlay(window, 40, Color(0, 0, 0), 0.2f, 0.5f);
    WinOverlay* overlay = dim->Overlay;
    clock->Advance(41);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.5));
    dim->FadeOut(100);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.5));
    clock->Advance(50);
    QVERIFY(dim->Step(false));
    QVERIFY(Near(overlay->windowOpacity(), 0.375));
    clock->Advance(51);
    QVERIFY(!dim->Step(false));
  }

  // A finishing step ends a holding overlay; a covered window that goes
  // first takes the overlay along, and the animator ends at its next step.
  void overlayEnds_data() {
    QTest::addColumn<bool>("coveredGoesFirst");
    QTest::newRow("finish") << false;
    QTest::newRow("covered window deleted") << true;
  }
  void overlayEnds() {
    QFETCH(bool, coveredGoesFirst);
    auto* dim = new AniOverlay(window, 50, Color(0, 0, 0), 0.2f, 0.5f);
    QPointer<QWidget> overlayAlive(dim->Overlay);
    clock->Advance(60);
    if (coveredGoesFirst) {
      delete window;
      QVERIFY(!overlayAlive);
      clock->Advance(1);
      QVERIFY(!dim->Step(false));
    } else {
      QVERIFY(dim->Step(false));
      QVERIFY(!dim->Step(true));
      QVERIFY(!overlayAlive);
    }
    QVERIFY(list->IsEmpty());
  }

  // The overlay paints its colour, or with the null colour the covered
  // window's look; a mouse move over it reaches the board's seam.
  void overlayPaint_data() {
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("seen");
    QTest::newRow("colour") << QColor(64, 64, 64) << QColor(64, 64, 64);
    QTest::newRow("covered window") << QColor(0, 0, 0, 0) << QColor(200, 30, 30);
  }
  void overlayPaint() {
    QFETCH(QColor, fill);
    QFETCH(QColor, seen);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(200, 30, 30));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->show();
    WinOverlay overlay(window, false, false);
    overlay.setAttribute(Qt::WA_DeleteOnClose, false);
    overlay.FillColor = Color(fill);
    const QImage picture = overlay.grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() / 2), seen);
    QCOMPARE(overlay.Rendered, !fill.alpha());
    seamCalls = 0;
    WinOverlay::SetMouseMoveSeam(CountSeam);
    EvnMou move;
    move.action = UsrMouMove;
    QVERIFY(overlay.Event(move));
    QVERIFY(move.IsHandled());
    QCOMPARE(seamCalls, 1);
  }
};

ZE4_TEST(TestWindowFades)
#include "test_WindowFades.moc"
