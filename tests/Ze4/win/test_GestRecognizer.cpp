/*
 * Follows touch input on its way to gesture events, from the single track up to real Qt events.
 * The track tests feed samples by hand and check the arithmetic of speed and size. The recogniser
 * tests let a Feeder play scripted touches under a controlled clock and a screen of known pixel
 * size, and compare what a Recorder logged. The wrapper tests check the summary event that goes
 * ahead of each specific one. The last class sends touch and mouse events to a window and looks at
 * the recogniser of the application, which the tests share and have to leave empty.
 */
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/GestRecognizer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/GestureTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"

using testgesture::Feeder;
using testgesture::Recorder;

namespace {

// 0.25 mm per pixel: 4 pixels to the millimetre.
constexpr float kMm = 4.0f;

// Gives a script position in pixels for one in millimetres: At(25, 25) is "100,100".
QString At(float xMm, float yMm) { return QString("%1,%2").arg(double(xMm * kMm)).arg(double(yMm * kMm)); }

// Holds the double-click interval at 500 ms for one test.
struct DoubleClick {
  // The setter is static, so the interval counts for each recogniser made meanwhile; the
  // destructor keeps the 500 ms from reaching the next test.
  DoubleClick() { GestRecognizer::SetDoubleClickInterval(500); }
  ~DoubleClick() { GestRecognizer::SetDoubleClickInterval(-1); }
};

}  // namespace

class TestGestTrack : public QObject {
  Q_OBJECT

 private slots:
  void velocityOverTheWindow_data() {
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<QPointF>("expected");
    QTest::newRow("one sample") << QList<int>{0} << QList<int>{10} << QPointF(0, 0);
    // Sample 0 is passed over as a start, so with two samples the start and the last are the same
    // one and there is no distance to measure.
    QTest::newRow("two samples: the start is the last") << QList<int>{0, 100} << QList<int>{0, 50} << QPointF(0, 0);
    // 100 ms is the first sample older than 250 ms: the start is the one
    // after it, at 200 ms.
    QTest::newRow("start after the first too old") << QList<int>{0, 100, 200, 300, 400}
                                                    << QList<int>{0, 10, 20, 40, 60} << QPointF(200, 0);
    // Sample 1 at 50 ms starts: from 100 to 120 is 20 pixels in 0.1 s, or 200 a second. The jump
    // of 100 pixels before it does not count. The row above gets the same 200 from 40 pixels in
    // 0.2 s.
    QTest::newRow("none too old: sample 1 starts") << QList<int>{0, 50, 100, 150}
                                                   << QList<int>{0, 100, 110, 120} << QPointF(200, 0);
    // Start and last sample share the time 10, so the result has to be 0 instead of a division by
    // zero.
    QTest::newRow("no time passed") << QList<int>{0, 10, 10} << QList<int>{0, 5, 9} << QPointF(0, 0);
  }
  void velocityOverTheWindow() {
    QFETCH(QList<int>, times);
    QFETCH(QList<int>, xs);
    QFETCH(QPointF, expected);
    GestTrack track(PointGlobal(0, 0));
    for (int i = 0; i < times.size(); ++i) {
      GestSample s;
      s.time = times[i];
      s.local = PointF(float(xs[i]), 0);
      track.AddSample(s);
    }
    // The argument is the length of the window in milliseconds, counted back from the last sample.
    const PointF v = track.Velocity(250);
    QCOMPARE(double(v.x), expected.x());
    QCOMPARE(double(v.y), expected.y());
  }

  void maxDistanceStaysWhenTheFingerReturns() {
    GestTrack track(PointGlobal(0, 0));
    // The middle point lies 30 and 40 pixels from the first, so 50 away; the way back to the start
    // must not lower the maximum.
    for (const PointF& p : {PointF(10, 10), PointF(40, 50), PointF(10, 10)}) {
      GestSample s;
      s.local = p;
      track.AddSample(s);
    }
    QCOMPARE(double(track.maxDistance), 50.0);
  }

  void millimetresBecomePixels_data() {
    QTest::addColumn<float>("mmPerPixel");
    QTest::addColumn<float>("mm");
    QTest::addColumn<float>("pixels");
    QTest::newRow("5 mm at 0.25") << 0.25f << 5.0f << 20.0f;
    // 0.2 mm at 1 mm per pixel would be a fifth of a pixel, and the result is raised to 1. A limit
    // given in millimetres therefore never shrinks to nothing.
    QTest::newRow("below one pixel") << 1.0f << 0.2f << 1.0f;
    QTest::newRow("velocity in mm") << 0.5f << 3.0f << 6.0f;
  }
  void millimetresBecomePixels() {
    QFETCH(float, mmPerPixel);
    QFETCH(float, mm);
    QFETCH(float, pixels);
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), mmPerPixel);
    QCOMPARE(MmToPixels(mm), pixels);
    // The samples are 100 ms and 10 pixels apart and none is too old, so the speed is taken from
    // sample 1 to sample 2. At 0.25 mm per pixel the expected result is 25 mm a second.
    GestTrack track(PointGlobal(0, 0));
    for (int i = 0; i < 3; ++i) {
      GestSample s;
      s.time = i * 100;
      s.local = PointF(float(i) * 10, 0);
      track.AddSample(s);
    }
    // 100 pixels per second.
    QCOMPARE(track.VelocityMm(250).x, 100 * mmPerPixel);
  }

  void uiUnitIsASixthOfTheShorterSide_data() {
    QTest::addColumn<float>("mmPerPixel");
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("pixels");
    QTest::newRow("landscape: 800 / 6") << 0.25f << 0 << 800.0f / 6;
    // 800 / 6 is 133.3 pixels, only 6.7 mm at 0.05 mm per pixel, so the lower limit of 10 mm takes
    // over and gives 200 pixels.
    QTest::newRow("at least 10 mm") << 0.05f << 0 << 200.0f;
    QTest::newRow("mode -1: 800 / 7") << 0.25f << -1 << 800.0f / 7;
    // The same with a seventh: 114.3 pixels are 5.7 mm, below the limit of 8 mm, which is 160
    // pixels.
    QTest::newRow("mode -1: at least 8 mm") << 0.05f << -1 << 160.0f;
  }
  void uiUnitIsASixthOfTheShorterSide() {
    QFETCH(float, mmPerPixel);
    QFETCH(int, mode);
    QFETCH(float, pixels);
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), mmPerPixel);
    QCOMPARE(UiUnitPixels(mode), pixels);
  }
};

class TestGestRecognizer : public QObject {
  Q_OBJECT

 private slots:
  // A script entry reads time in ms, contact number / number of contacts, position, and "u" for a
  // lifted finger. In the log "G:" marks the wrapper, which arrives before its specific event. A
  // released contact stands alone because it has no summary.
  void scriptsReportTheirGestures_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("events");
    const QString a = At(25, 25);
    QTest::newRow("tap") << QString("0:0/1:%1;50:0/1:%1:u").arg(a)
                         << "G:begin contact+0 contact-0 G:tap tap1";
    // The second tap follows 200 ms after the first and 2 mm beside it, inside the 500 ms and the
    // distance allowed. It is reported as a double tap in place of a second tap, not in addition
    // to it.
    QTest::newRow("double tap") << QString("0:0/1:%1;50:0/1:%1:u;200:0/1:%2;250:0/1:%2:u").arg(a, At(27, 25))
                                << "G:begin contact+0 contact-0 G:tap tap1 G:begin contact+0 contact-0 G:dtap dtap1";
    // Here 600 ms lie between the taps, more than the interval of 500, so the second one counts as
    // a new single tap.
    QTest::newRow("second tap too late") << QString("0:0/1:%1;50:0/1:%1:u;600:0/1:%1;650:0/1:%1:u").arg(a)
                                         << "G:begin contact+0 contact-0 G:tap tap1 G:begin contact+0 contact-0 G:tap tap1";
    // Half a UI unit of 800 / 6 pixels is 16.7 mm.
    QTest::newRow("second tap too far") << QString("0:0/1:%1;50:0/1:%1:u;200:0/1:%2;250:0/1:%2:u").arg(a, At(45, 25))
                                        << "G:begin contact+0 contact-0 G:tap tap1 G:begin contact+0 contact-0 G:tap tap1";
    // The hold is reported while the finger is still down. It uses the gesture up, so lifting the
    // finger gives the released contact and no tap.
    QTest::newRow("hold, then no tap") << QString("0:0/1:%1;800:0/1:%1;900:0/1:%1:u").arg(a)
                                       << "G:begin contact+0 G:hold hold contact-0";
    // 6 mm in steps of 0.1 mm, each too short for a pan: beyond the tap
    // limit while down, a tap once lifted.
    QString creep = QString("0:0/1:%1").arg(a);
    // Sixty samples, 10 ms apart, take the finger from 25 to 31 mm.
    for (int i = 1; i <= 60; ++i) creep += QString(";%1:0/1:%2").arg(i * 10).arg(At(25 + i * 0.1f, 25));
    QTest::newRow("a crept finger lifted is a tap")
        << creep + QString(";700:0/1:%1:u").arg(At(31, 25)) << "G:begin contact+0 contact-0 G:tap tap1";
    // Moves within the tap limit wait; beyond it they go out in order.
    QTest::newRow("pan waits while a tap is possible")
        << QString("0:0/1:%1;20:0/1:%2;40:0/1:%3;60:0/1:%3:u").arg(a, At(28, 25), At(35, 25))
        << "G:begin contact+0 G:pan panb G:pan panb contact-0 G:pan pane";
    // The 3 mm move is kept back because the touch may still become a tap. When it does, the kept
    // pan is thrown away and never reaches the log; in the row above the further move to 35 mm
    // sends it out.
    QTest::newRow("waiting pans go with a tap") << QString("0:0/1:%1;20:0/1:%2;40:0/1:%2:u").arg(a, At(28, 25))
                                                << "G:begin contact+0 contact-0 G:tap tap1";
    // The tap waits until the last finger is gone and then carries the number of fingers, so there
    // is one tap of two and not two of one.
    QTest::newRow("two fingers lifted at once tap")
        << QString("0:0/2:%1;0:1/2:%2;50:0/2:%1:u;50:1/1:%2:u").arg(a, At(50, 25))
        << "G:begin contact+0 G:begin contact+1 contact-0 contact-1 G:tap tap2";
    // The distance grows from 20 to 23 mm. The first lifted finger ends the pinch, the second only
    // reports its own release, and no tap follows.
    QTest::newRow("spread starts a pinch; its end once")
        << QString("0:0/2:%1;0:1/2:%2;500:0/2:%3;500:1/2:%2;520:0/2:%3:u;520:1/1:%2:u")
               .arg(At(20, 25), At(40, 25), At(17, 25))
        << "G:begin contact+0 G:begin contact+1 pinchb pinch contact-0 pinche contact-1";
    // Both fingers go down 3 mm and stay 30 mm apart, then the first goes on by 8 mm. All of it
    // gives a single pan begin and no pinch.
    QTest::newRow("parallel fingers pan on a long step")
        << QString("0:0/2:%1;0:1/2:%2;500:0/2:%3;500:1/2:%4;520:0/2:%5")
               .arg(At(20, 25), At(50, 25), At(20, 28), At(50, 28), At(20, 36))
        << "G:begin contact+0 G:begin contact+1 G:pan panb";
  }
  void scriptsReportTheirGestures() {
    QFETCH(QString, script);
    QFETCH(QString, events);
    testclock::ClockScope clock;
    // The screen has to have the scale that At() uses, or the millimetres in the scripts would not
    // be those the recogniser measures.
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    DoubleClick interval;
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, script);
    QCOMPARE(target.log.join(' '), events);
  }

  void aDoubleTapCarriesTheFirstTapsSerial() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    DoubleClick interval;
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    const QString a = At(25, 25);
    feeder.Play(recogniser, &target, QString("0:0/1:%1;50:0/1:%1:u").arg(a));
    // The script is split in two so that the serial of the first tap can be read before the second
    // one arrives.
    const quint32 first = target.lastTapSerial;
    feeder.Play(recogniser, &target, QString("200:0/1:%1;250:0/1:%1:u").arg(a));
    QCOMPARE(target.log.last(), QString("dtap1"));
    QCOMPARE(target.lastTapSerial, first);
    // The third tap is compared with the first one's time, which the
    // double tap left as it was: 600 ms after it is too late.
    feeder.Play(recogniser, &target, QString("600:0/1:%1;620:0/1:%1:u").arg(a));
    QCOMPARE(target.log.last(), QString("tap1"));
  }

  void pinchTurnsAtMostADegreePerSample() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    // 30 mm apart, turned about their centre in steps of 0.9 degrees: the
    // 5.5 degrees needed at 30 mm are passed at the seventh step.
    const double r = 15 * kMm;
    const PointF centre(100, 100);
    // The radius of 15 mm is 60 pixels, so the fingers start at (40, 100) and (160, 100).
    QString script = QString("0:0/2:%1,%2;0:1/2:%3,%4").arg(centre.x - r).arg(centre.y).arg(centre.x + r).arg(centre.y);
    for (int i = 1; i <= 9; ++i) {
      // Six steps make 5.4 degrees, just short of the 5.5 needed, and seven make 6.3. Nine steps
      // therefore leave some samples after the pinch has begun.
      const double a = i * 0.9 * M_PI / 180;
      const int t = 500 + i * 20;
      // Both contacts of a step use %1 and so carry the same time.
      script += QString(";%1:0/2:%2,%3;%1:1/2:%4,%5")
                    .arg(t)
                    .arg(centre.x - r * std::cos(a))
                    .arg(centre.y - r * std::sin(a))
                    .arg(centre.x + r * std::cos(a))
                    .arg(centre.y + r * std::sin(a));
    }
    feeder.Play(recogniser, &target, script);
    QVERIFY(target.pinches > 0);
    QVERIFY(target.log.contains("pinchb"));
    // The expression matches each kind of pinch entry, so this says that no other pinch entry
    // comes before the one that begins it.
    QCOMPARE(target.log.indexOf("pinchb"), target.log.indexOf(QRegularExpression("pinch.*")));
    // The first turning pinch reports no rotation; its scale is the
    // distance less 2 mm over the distance.
    Recorder first;
    GestRecognizer again;
    Feeder replay(clock);
    // The replay goes through a new recogniser with nothing left over from the first run. Rotation
    // and scale start at -1, so both checks fail if no pinch arrives.
    int seen = 0;
    double rotation = -1, scale = -1;
    first.onEvent = [&](EvnGesture& e) {
      // The kind is tested first, so seen counts pinches only and the values are those of the
      // first one.
      if (e.kind == EvnPinchGesture::evnKind && seen++ == 0) {
        rotation = static_cast<EvnPinchGesture&>(e).rotation.Degrees();
        scale = static_cast<EvnPinchGesture&>(e).scale;
      }
    };
    replay.Play(again, &first, script);
    QCOMPARE(rotation, 0.0);
    QVERIFY(qAbs(scale - 28.0 / 30.0) < 1e-3);
    // Later ones follow the fingers, never by more than a degree a sample.
    QVERIFY(target.pinches >= 2);
    // The rotations add up to no more than one degree for each pinch event.
    QVERIFY(qAbs(target.pinchRotation) <= double(target.pinches));
  }

  void aRefusedContactIsNotFollowed() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    // The recorder turns the first contact down. The recogniser must then keep no track of it and
    // leave nothing of it in the log.
    target.refuseContact = 0;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, QString("0:0/2:%1").arg(At(10, 10)));
    QVERIFY(feeder.lastRefused);
    QCOMPARE(recogniser.TrackCount(), 0);
    feeder.Play(recogniser, &target, QString("0:1/2:%1").arg(At(30, 10)));
    // Contact 1 has track 0.
    QCOMPARE(recogniser.TrackCount(), 1);
    QCOMPARE(target.log.join(' '), QString("G:begin contact+0"));
  }

  void aLiftedFingerIsMatchedByPosition() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    // Of three fingers the middle one is lifted; the touch event numbers
    // it 0 of 2.
    feeder.Play(recogniser, &target,
                QString("0:0/3:%1;0:1/3:%2;0:2/3:%3;30:0/2:%2:u").arg(At(10, 10), At(30, 10), At(50, 10)));
    // Going by the number 0 would end the finger at 10 mm. The lifted position of 30 mm is where
    // track 1 was last seen, so that one ends, and it stays in the table while the others are
    // down.
    QVERIFY(!recogniser.Track(0)->ended);
    QVERIFY(recogniser.Track(1)->ended);
    QVERIFY(!recogniser.Track(2)->ended);
    QCOMPARE(target.log.last(), QString("contact-1"));
  }

  void onlyTheFirstContactRestartsTheClock() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    // The time is read before the script runs. The second finger lands 40 ms later and must not
    // move the start, or a hold would be measured from the wrong moment.
    const qint64 start = System::ElapsedMs();
    feeder.Play(recogniser, &target, QString("0:0/2:%1;40:1/2:%2").arg(At(10, 10), At(50, 10)));
    QCOMPARE(recogniser.gestureStart.Ms(), start);
  }

  void moreContactsThanTheTableHoldsAreDropped() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    QString script;
    // The 14 fingers have to outnumber kMaxContacts, or nothing would be dropped. The surplus ones
    // get neither a track nor a begin event.
    for (int i = 0; i < 14; ++i) script += QString("0:%1/14:%2;").arg(i).arg(At(10 + 10 * i, 10));
    feeder.Play(recogniser, &target, script);
    QCOMPARE(recogniser.TrackCount(), GestRecognizer::kMaxContacts);
    QCOMPARE(target.log.count("G:begin"), GestRecognizer::kMaxContacts);
  }

  void heldFingerIsFoundByTheTick() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, QString("0:0/1:%1").arg(At(10, 10)));
    // A finger at rest sends no new samples, so the recogniser has to be registered for ticks to
    // notice a hold at all.
    QVERIFY(recogniser.IsRegistered());
    EvnCommand tick(IdNum(GestRecognizer::CmdGestureTick), 0);
    // The clock is moved by hand and the tick sent directly: nothing is reported after 500 ms, the
    // hold comes by 800 ms, and the tick at 1100 ms must not repeat it.
    clock.Advance(500);
    SendEvn(tick, &recogniser);
    QVERIFY(!target.log.contains("hold"));
    clock.Advance(300);
    SendEvn(tick, &recogniser);
    QCOMPARE(target.log.count("hold"), 1);
    clock.Advance(300);
    SendEvn(tick, &recogniser);
    QCOMPARE(target.log.count("hold"), 1);
  }

  void pendingPansGoOutAfterTheDoubleClickInterval() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    DoubleClick interval;
    Recorder target;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    // A move of 2 mm may still be part of a tap, so its pan waits in the queue.
    feeder.Play(recogniser, &target, QString("0:0/1:%1;20:0/1:%2").arg(At(10, 10), At(12, 10)));
    QCOMPARE(recogniser.PendingCount(), 1);
    // 400 ms are still inside the interval of 500; with the next 200 a tap is no longer waited
    // for, and the queued pan goes out as the begin of a pan.
    clock.Advance(400);
    recogniser.Step();
    QCOMPARE(recogniser.PendingCount(), 1);
    clock.Advance(200);
    recogniser.Step();
    QCOMPARE(recogniser.PendingCount(), 0);
    QCOMPARE(target.log.last(), QString("panb"));
  }

  void aHandledWrapperKeepsTheSpecificEvent() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    // With the wrappers handled, the specific events behind them are not sent: contact+0 and tap1,
    // which the plain tap script reports, are missing from the log.
    target.handleWrappers = true;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, QString("0:0/1:%1;50:0/1:%1:u").arg(At(10, 10)));
    // The released contact has no summary and arrives as itself.
    QCOMPARE(target.log.join(' '), QString("G:begin contact-0 G:tap"));
  }

  void aKeptEventBelongsToItsReceiver() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    std::unique_ptr<Evn> kept;
    target.onEvent = [&](EvnGesture& e) {
      if (e.kind == EvnTap::evnKind) {
        // The flag has to be set before the pointer is taken. It leaves the event to the receiver;
        // otherwise the sender would delete an event that kept owns as well.
        e.SetKeepAlive();
        kept.reset(&e);
      }
    };
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, QString("0:0/1:%1;50:0/1:%1:u").arg(At(10, 10)));
    QVERIFY(kept);
    QCOMPARE(kept->kind, quint32(EvnTap::evnKind));
  }

  void touchesOnTwoWindowsBuildTwoRecognisers() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder a, b;
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &a, QString("0:0/1:%1").arg(At(10, 10)));
    // The first recogniser is bound to a, so touches on b get one of their own, linked behind it.
    feeder.Play(recogniser, &b, QString("0:0/1:%1").arg(At(10, 10)));
    QVERIFY(recogniser.Next());
    QCOMPARE(recogniser.Next()->Target(), static_cast<Object*>(&b));
    QCOMPARE(recogniser.Next()->Previous(), &recogniser);
    // Input still goes in at the first recogniser, which passes it along the chain to the one for
    // b. Its own track count stays at 1 and the chained track gets its second sample.
    feeder.Play(recogniser, &b, QString("20:0/1:%1").arg(At(10, 12)));
    QCOMPARE(recogniser.TrackCount(), 1);
    QCOMPARE(recogniser.Next()->Track(0)->SampleCount(), 2);
    // Resetting the first recogniser takes the whole chain behind it away.
    recogniser.Reset();
    QVERIFY(!recogniser.Next());
  }

  // A chained recogniser destroyed while it delivers its own events stops
  // there: the tap's receiver resets the first recogniser, which takes the
  // chained one with it, and its reset inside its own sample intake ends
  // that intake at once.
  void aChainedRecogniserResetInsideItsTouchStops_data() {
    QTest::addColumn<bool>("resetFromReceiver");
    QTest::newRow("own reset after the tap") << false;
    QTest::newRow("first recogniser reset by the receiver") << true;
  }
  void aChainedRecogniserResetInsideItsTouchStops() {
    QFETCH(bool, resetFromReceiver);
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder a, b;
    GestRecognizer recogniser;
    if (resetFromReceiver)
      b.onEvent = [&](EvnGesture& e) {
        if (e.kind == EvnTap::evnKind) recogniser.Reset();
      };
    Feeder feeder(clock);
    // This finger on a stays down, so the first recogniser is busy and the tap on b has to run
    // through a chained one.
    feeder.Play(recogniser, &a, QString("0:0/1:%1").arg(At(10, 10)));
    feeder.Play(recogniser, &b, QString("0:0/1:%1;40:0/1:%1:u").arg(At(40, 10)));
    QCOMPARE(b.log.last(), QString("tap1"));
    QVERIFY(!recogniser.Next());
    // If the receiver reset the first recogniser, its target is gone too. If only the chained one
    // came to its own end, the first still follows the finger on a.
    QCOMPARE(recogniser.Target(), resetFromReceiver ? nullptr : static_cast<Object*>(&a));
  }

  void ignoreRestEndsOnlyWithASingleContactRelease() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 1 / kMm);
    Recorder target;
    // A handled hold decides the gesture.
    target.onEvent = [](EvnGesture& e) {
      // Handling the hold makes the recogniser ignore whatever the fingers do afterwards.
      if (e.kind == EvnTapAndHold::evnKind) e.SetHandled();
    };
    GestRecognizer recogniser;
    Feeder feeder(clock);
    feeder.Play(recogniser, &target,
                QString("0:0/2:%1;0:1/2:%2;800:0/2:%1;800:1/2:%2").arg(At(10, 10), At(60, 10)));
    QVERIFY(recogniser.ignoreRest);
    // Both fingers are lifted here, but in events that count two contacts, so the flag stays. Only
    // the release numbered 0 of 1 below clears it and empties the table.
    feeder.Play(recogniser, &target, QString("820:0/2:%1:u;820:1/2:%2:u").arg(At(10, 10), At(60, 10)));
    QVERIFY(recogniser.ignoreRest);
    feeder.Play(recogniser, &target, QString("840:0/1:%1:u").arg(At(10, 10)));
    QVERIFY(!recogniser.ignoreRest);
    QCOMPARE(recogniser.TrackCount(), 0);
  }
};

// Checks what the wrapper reads out of the specific event it is given, and what becomes of an
// event it cannot sum up.
class TestGenericGesture : public QObject {
  Q_OBJECT

 private slots:
  void summariesOfEachKind_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("summary");
    QTest::newRow("contact begins") << 0 << "begin known fingers=2";
    // A released contact and a pinch have no summary. The wrapper only says unknown, and receivers
    // have to look at the specific event.
    QTest::newRow("released contact") << 1 << "unknown";
    QTest::newRow("tap") << 2 << "tap ended known fingers=2";
    // A double tap sets its own flag and not the one for a tap, so code that waits for single taps
    // does not react to it.
    QTest::newRow("double tap") << 3 << "dtap known fingers=2";
    QTest::newRow("hold") << 4 << "hold known fingers=2";
    QTest::newRow("pan begins") << 5 << "begin moving known fingers=2";
    QTest::newRow("pinch") << 6 << "unknown";
  }
  void summariesOfEachKind() {
    QFETCH(int, which);
    QFETCH(QString, summary);
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 0.25f);
    EvnGesture* e = nullptr;
    switch (which) {
      case 0: e = new EvnContact(0, false); break;
      case 1: e = new EvnContact(0, true); break;
      case 2: e = new EvnTap; break;
      case 3: e = new EvnTap; static_cast<EvnTap*>(e)->isDouble = true; break;
      case 4: e = new EvnTapAndHold; break;
      case 5: e = new EvnPanGesture(PointF(5, 0), PointF(2, 0), PointF(0, 0)); e->SetBegin(true); break;
      default: e = new EvnPinchGesture(Degree(0), 1.0); break;
    }
    // The two points are what Fingers() counts, so each known summary says 2.
    e->points << PointF(5, 0) << PointF(9, 9);
    EvnGGesture wrapper(e, nullptr);
    QStringList parts;
    if (wrapper.doubleTap) parts << "dtap";
    if (wrapper.tap) parts << "tap";
    if (wrapper.tapAndHold) parts << "hold";
    if (wrapper.begins) parts << "begin";
    if (wrapper.moving) parts << "moving";
    if (wrapper.ended) parts << "ended";
    parts << (wrapper.unknown ? "unknown" : QString("known fingers=%1").arg(wrapper.Fingers()));
    QCOMPARE(parts.join(' '), summary);
    // The pan was built with the positions (5, 0) and (2, 0), and the movement is their
    // difference.
    if (which == 5) QCOMPARE(QPointF(wrapper.Movement()), QPointF(3, 0));
  }

  void isBeginNamesTheContact_data() {
    QTest::addColumn<int>("contact");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("fingers");
    QTest::addColumn<bool>("expected");
    // Index 0 matches any contact and -1 any number of fingers. Contact 0 can therefore not be
    // singled out by its index.
    QTest::newRow("any index, any fingers") << 1 << 0 << -1 << true;
    QTest::newRow("its index") << 1 << 1 << -1 << true;
    QTest::newRow("another index") << 1 << 2 << -1 << false;
    QTest::newRow("its finger count") << 1 << 0 << 1 << true;
    QTest::newRow("another finger count") << 1 << 0 << 2 << false;
  }
  void isBeginNamesTheContact() {
    QFETCH(int, contact);
    QFETCH(int, index);
    QFETCH(int, fingers);
    QFETCH(bool, expected);
    auto* e = new EvnContact(contact, false);
    // One point means one finger, so the row asking for 1 matches and the one asking for 2 does
    // not.
    e->points << PointF(1, 1);
    EvnGGesture wrapper(e, nullptr);
    QCOMPARE(wrapper.IsBegin(index, fingers), expected);
  }

  void flicksAreFastEnds_data() {
    QTest::addColumn<float>("diagonalsPerSecond");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<bool>("force");
    QTest::addColumn<bool>("expected");
    // Half a diagonal a second is 125 mm/s and 0.2 is 50 mm/s; with the factor 1.0 the limit lies
    // between them. In the last row force stands in for the missing end.
    QTest::newRow("fast end") << 0.5f << true << false << true;
    QTest::newRow("slow end") << 0.2f << true << false << false;
    QTest::newRow("fast, not ended") << 0.5f << false << false << false;
    QTest::newRow("fast, forced") << 0.5f << false << true << true;
  }
  void flicksAreFastEnds() {
    QFETCH(float, diagonalsPerSecond);
    QFETCH(bool, ended);
    QFETCH(bool, force);
    QFETCH(bool, expected);
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 0.25f);
    RelDim::SetStaticValues(0.25f, 1000);
    EvnPanGesture pan(PointF(0, 0), PointF(0, 0), PointF(0, 0));
    pan.SetEnd(ended);
    // 1000 pixels of diagonal at 0.25 mm per pixel: 250 mm a diagonal.
    pan.velocityMm = PointF(diagonalsPerSecond * 250, 0);
    QCOMPARE(pan.IsFlick(force, 1.0f), expected);
  }

  void unknownSummariesDeliverTheSourceWhenDestroyed() {
    Recorder target;
    {
      auto* pinch = new EvnPinchGesture(Degree(0), 1.0);
      EvnGGesture wrapper(pinch, &target);
      QVERIFY(wrapper.unknown);
      // Nothing is sent while the wrapper lives. The pinch goes to the target when the scope
      // closes, which is why the log is read again after it.
      QVERIFY(target.log.isEmpty());
    }
    QCOMPARE(target.log.join(' '), QString("pinch"));
  }

  void globalPosComesFromTheApplicationsRecogniser() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 0.25f);
    Application* app = Application::Get();
    QVERIFY(app && app->Gestures());
    GestRecognizer& recogniser = *app->Gestures();
    Recorder target;
    PointGlobal seen;
    target.onWrapper = [&](EvnGGesture& w) { seen = w.GlobalPos(); };
    Feeder feeder(clock);
    feeder.Play(recogniser, &target, "0:0/1:30,40");
    // The script gives the local position (30, 40); the Feeder places the target at (1000, 500) on
    // the screen.
    QCOMPARE(QPointF(seen), QPointF(1030, 540));
    // The application's recogniser outlives this test and still has a finger down, with the local
    // recorder as its target. Without the reset the next test would start in that state.
    recogniser.Reset();
  }
};

namespace {

// A window that writes down the gesture events it gets.
class TouchWindow : public Window {
 public:
  TouchWindow() : Window(IdNum(0), nullptr, WPrms()) {
    // Qt delivers touch events only to widgets that have this attribute.
    setAttribute(Qt::WA_AcceptTouchEvents);
    // The size matters to the mouse tests: the centre of 400 by 300 is (200, 150).
    resize(400, 300);
  }
  long Event(Evn& event) override {
    if (event.kind == EvnGGesture::evnKind) {
      log << "G:" + Recorder::Summary(static_cast<EvnGGesture&>(event));
      return 1;
    }
    // The begin of a contact is also announced by a command, whose text is kept apart from the
    // gesture log.
    if (event.kind == EvnCommand::evnKind &&
        static_cast<EvnCommand&>(event).cmd.Get() == GestRecognizer::CmdContactBegins) {
      contactTexts << static_cast<EvnCommand&>(event).text;
      return 1;
    }
    return Window::Event(event);
  }
  QStringList log;
  QStringList contactTexts;
};

// Touch emulation on for one test.
struct Emulation {
  explicit Emulation(Application& app) : app(app) { app.SetTouchEmulation(true); }
  // Emulation is switched off first, then contacts it may have left are cleared from the shared
  // recogniser.
  ~Emulation() {
    app.SetTouchEmulation(false);
    if (app.Gestures()) app.Gestures()->Reset();
  }
  Application& app;
};

}  // namespace

class TestTouchPath : public QObject {
  Q_OBJECT

 private slots:
  void touchPointsBecomeSamples() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 0.25f);
    Application* app = Application::Get();
    QVERIFY(app && app->Gestures());
    TouchWindow window;
    window.show();
    QTouchDevice* device = QTest::createTouchDevice(QTouchDevice::TouchScreen);
    // Both presses belong to one touch event, which Qt sends when the temporary sequence object is
    // destroyed at the end of the statement.
    QTest::touchEvent(&window, device).press(0, QPoint(50, 60), &window).press(1, QPoint(200, 60), &window);
    GestRecognizer& recogniser = *app->Gestures();
    QCOMPARE(recogniser.TrackCount(), 2);
    QCOMPARE(QPointF(recogniser.Track(1)->LastSample().local), QPointF(200, 60));
    QCOMPARE(recogniser.Target(), static_cast<Object*>(&window));
    QCOMPARE(window.contactTexts, QStringList({"unknown", "unknown"}));
    // Lifting both fingers in one event makes a single tap, and afterwards the table has to be
    // empty again for the next test.
    QTest::touchEvent(&window, device).release(0, QPoint(50, 60), &window).release(1, QPoint(200, 60), &window);
    QCOMPARE(recogniser.TrackCount(), 0);
    QCOMPARE(window.log.join(' '), QString("G:begin G:begin G:tap"));
  }

  // The mouse stands in for a finger; Alt adds a second one resting at the
  // window's centre, Shift+Alt one moving along right of the pointer.
  void theMouseEmulatesContacts_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<QPointF>("second");
    QTest::newRow("plain") << int(Qt::NoModifier) << 1 << QPointF();
    QTest::newRow("Alt") << int(Qt::AltModifier) << 2 << QPointF(200, 150);
    // 1/7 of 800 pixels is more than 8 mm at 0.25 mm per pixel.
    QTest::newRow("Shift+Alt") << int(Qt::ShiftModifier | Qt::AltModifier) << 2 << QPointF(50 + 800.0 / 7, 60);
    // Ctrl held together with Alt suppresses the second finger, leaving the one under the pointer.
    QTest::newRow("Ctrl+Alt: no second contact") << int(Qt::ControlModifier | Qt::AltModifier) << 1 << QPointF();
  }
  void theMouseEmulatesContacts() {
    QFETCH(int, modifiers);
    QFETCH(int, tracks);
    QFETCH(QPointF, second);
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1200, 800), 0.25f);
    Application* app = Application::Get();
    QVERIFY(app && app->Gestures());
    Emulation on(*app);
    TouchWindow window;
    window.show();
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 60), window.mapToGlobal(QPoint(50, 60)), Qt::LeftButton,
                      Qt::LeftButton, mods);
    // sendEvent delivers before it returns, so the tracks can be checked right away.
    QApplication::sendEvent(&window, &press);
    GestRecognizer& recogniser = *app->Gestures();
    QCOMPARE(recogniser.TrackCount(), tracks);
    // Samples made from the mouse carry a mark that tells them from real touches.
    QCOMPARE(recogniser.LastInput().fromMouse.IsSet(), true);
    // Track 1 exists only in the rows with a second finger, so its position is read only there.
    if (tracks == 2) {
      const PointF at = recogniser.Track(1)->LastSample().local;
      QVERIFY(qAbs(at.x - second.x()) < 0.01 && qAbs(at.y - second.y()) < 0.01);
    }
    // The release names the left button as the one that changed and none as still held. It has to
    // lift the second, emulated finger as well, so no track is left.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 60), window.mapToGlobal(QPoint(50, 60)),
                        Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(&window, &release);
    QCOMPARE(recogniser.TrackCount(), 0);
  }

  void withoutEmulationTheMouseIsNoTouch() {
    Application* app = Application::Get();
    QVERIFY(app && app->Gestures());
    TouchWindow window;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 60), window.mapToGlobal(QPoint(50, 60)), Qt::LeftButton,
                      Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(&window, &press);
    QCOMPARE(app->Gestures()->TrackCount(), 0);
    // The window's own flag is enough, without the application-wide switch. The same press with
    // Alt now gives two contacts.
    window.emulatesTouch = true;
    QApplication::sendEvent(&window, &press);
    QCOMPARE(app->Gestures()->TrackCount(), 2);
    // No release is sent here, so both contacts have to be cleared by hand from the shared
    // recogniser.
    app->Gestures()->Reset();
  }
};

// The moc file is included after the registrations because the classes with Q_OBJECT are defined
// in this source file and not in a header.
ZE4_TEST(TestGestTrack)
ZE4_TEST(TestGestRecognizer)
ZE4_TEST(TestGenericGesture)
ZE4_TEST(TestTouchPath)
#include "test_GestRecognizer.moc"
