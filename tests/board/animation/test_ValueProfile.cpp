#include <QtTest/QtTest>

#include "board/animation/ValueProfile.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"

namespace {

// A segment list: "s" a speed segment (duration, speed), "d" a distance
// segment (duration, distance), e.g. "s75:0.01 d25:0.25".
void AddSegments(ValueProfile& profile, const QString& spec) {
  for (const QString& part : spec.split(' ', Qt::SkipEmptyParts)) {
    const QStringList numbers = part.mid(1).split(':');
    const qint64 ms = numbers.at(0).toLongLong();
    const float x = numbers.at(1).toFloat();
    if (part.startsWith('s'))
      QVERIFY(profile.AddSpeedSegment(ms, x));
    else
      QVERIFY(profile.AddDistanceSegment(ms, x));
  }
}

constexpr qint64 kStart = 1000;

}  // namespace

class TestValueProfile : public QObject {
  Q_OBJECT

 private slots:
  // The solved profile gives the value at times measured from its start:
  // before the start the start value, after the end the start value plus
  // every distance.
  void valuesAtTimes_data() {
    QTest::addColumn<int>("noContinuity");
    QTest::addColumn<float>("startValue");
    QTest::addColumn<QString>("segments");
    QTest::addColumn<QVector<qint64>>("times");
    QTest::addColumn<QVector<double>>("values");
    // A window fade of 100 ms: three quarters at the even speed, the last
    // quarter lands on the end.
    QTest::newRow("fade in") << 0 << 0.0f << "s75:0.01 d25:0.25" << QVector<qint64>{-100, 0, 40, 75, 90, 100, 5000}
                             << QVector<double>{0, 0, 0.4, 0.75, 0.9, 1.0, 1.0};
    // The dimming overlay: half of the way in the first quarter, each
    // segment at its own even speed.
    QTest::newRow("overlay") << 1 << 0.0f << "d25:0.3 d75:0.3" << QVector<qint64>{10, 25, 50, 100}
                             << QVector<double>{0.12, 0.3, 0.4, 0.6};
    // Its fade-out: one segment from the start speed 0, accelerating evenly.
    QTest::newRow("fade out") << 0 << 0.6f << "d200:-0.6" << QVector<qint64>{0, 100, 199, 200}
                              << QVector<double>{0.6, 0.45, 0.005985, 0.0};
    // A speed segment followed by a known speed accelerates to reach it.
    QTest::newRow("speed to speed") << 0 << 0.0f << "s100:0 s100:0.01" << QVector<qint64>{50, 100, 150, 200}
                                    << QVector<double>{0.125, 0.5, 1.0, 1.5};
    // A distance segment inherits the speed of the one before.
    QTest::newRow("carried speed") << 0 << 1.0f << "s50:0.02 d50:0" << QVector<qint64>{50, 75, 100}
                                   << QVector<double>{2.0, 2.25, 1.0 + 1.0};
    // Without continuity a speed segment keeps its own speed.
    QTest::newRow("own speeds") << 1 << 0.0f << "s50:0.02 s50:-0.01" << QVector<qint64>{25, 50, 75, 100}
                                << QVector<double>{0.5, 1.0, 0.75, 0.5};
    // A segment of no duration counts its whole distance once time passes it.
    QTest::newRow("zero duration") << 0 << 0.0f << "d0:0.5 s100:0.001" << QVector<qint64>{0, 1, 100}
                                   << QVector<double>{0.0, 0.501, 0.6};
  }
  void valuesAtTimes() {
    QFETCH(int, noContinuity);
    QFETCH(float, startValue);
    QFETCH(QString, segments);
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<double>, values);
    ValueProfile profile;
    profile.Init(kStart, noContinuity);
    profile.StartValue = startValue;
    AddSegments(profile, segments);
    for (int i = 0; i < times.size(); ++i) {
      const float v = profile.ValueAt(kStart + times[i]);
      QVERIFY2(qAbs(double(v) - values[i]) < 1e-4,
               qPrintable(QString("at %1 ms: %2, not %3").arg(times[i]).arg(v).arg(values[i])));
    }
    QVERIFY(profile.Solved);
  }

  // The end, the total and the limit of ten segments; a new start clears
  // what was there.
  void endAndTotals() {
    testclock::ClockScope clock;
    ValueProfile profile;
    profile.Init(-1);
    const qint64 now = System::ElapsedMs();
    QCOMPARE(profile.StartTime, now);
    AddSegments(profile, "s30:0.01 d70:0.5");
    QCOMPARE(profile.TotalDistance(), 0.8f);
    QCOMPARE(profile.ValueAt(-1), 0.0f);
    clock.Advance(100);
    QVERIFY(!profile.IsFinished());
    clock.Advance(1);
    QVERIFY(profile.IsFinished());
    for (int i = 2; i < ValueProfile::kMaxSegments; ++i) QVERIFY(profile.AddDistanceSegment(1, 1));
    QVERIFY(!profile.AddDistanceSegment(1, 1));
    QCOMPARE(profile.SegCount, ValueProfile::kMaxSegments);
    profile.Init(5);
    QCOMPARE(profile.SegCount, 0);
    QVERIFY(!profile.Solved);
    QCOMPARE(profile.ValueAt(100), 0.0f);
  }
};

ZE4_TEST(TestValueProfile)
#include "test_ValueProfile.moc"
