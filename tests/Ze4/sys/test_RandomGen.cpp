// The generator's sequences are a stored-file contract: each puzzle's shapes
// are rebuilt from its seed. The expected values here were worked out apart
// from this code, straight from the multiply-with-carry rule.
#include <QtTest/QtTest>

#include "Ze4/sys/RandomGen.h"
#include "tests/TestRegistry.h"

Q_DECLARE_METATYPE(QVector<quint32>)

class TestRandomGen : public QObject {
  Q_OBJECT
 private slots:
  void nextSequence_data() {
    QTest::addColumn<bool>("reseed");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QVector<quint32>>("expected");
    QTest::newRow("initial state")
        << false << 0u
        << QVector<quint32>{3355247782u, 978117026u, 1824378854u, 1477581272u, 1429429402u};
    QTest::newRow("seed 12345") << true << 12345u
                                << QVector<quint32>{3413747664u, 1729977918u, 1218942327u,
                                                    1208310034u};
    // w stays 0 for good; only z's half moves.
    QTest::newRow("seed 0") << true << 0u << QVector<quint32>{3191537664u, 956694528u, 784662528u};
    // Reseeding with the initial w gives the initial sequence again.
    QTest::newRow("seed 7742343") << true << 7742343u
                                  << QVector<quint32>{3355247782u, 978117026u, 1824378854u};
  }
  void nextSequence() {
    QFETCH(bool, reseed);
    QFETCH(quint32, seed);
    QFETCH(QVector<quint32>, expected);
    RandomGen rng;
    if (reseed) {
      for (int i = 0; i < 7; ++i) rng.Next();  // seeding must forget earlier draws
      rng.Seed(seed);
    }
    QVector<quint32> got;
    for (int i = 0; i < expected.size(); ++i) got << rng.Next();
    QCOMPARE(got, expected);
  }

  void uniformScalesNext() {
    RandomGen rng;
    QCOMPARE(rng.Uniform(), 0.78120450057033242);
    RandomGen other;
    other.Next();
    QCOMPARE(other.Uniform(), (978117026u + 1.0) * 2.328306435454494e-10);
  }

  void intTruncatesScaledUniform_data() {
    QTest::addColumn<int>("n");
    QTest::addColumn<QVector<int>>("expected");
    // Next() % 100 would give 82, 26, ... for the same draws.
    QTest::newRow("100") << 100 << QVector<int>{78, 22, 42, 34, 33, 82, 66, 86};
    QTest::newRow("-7") << -7 << QVector<int>{-5, -1, -2, -2, -2, -5, -4, -6};
    QTest::newRow("0") << 0 << QVector<int>{0, 0, 0};
    QTest::newRow("1") << 1 << QVector<int>{0, 0, 0};
  }
  void intTruncatesScaledUniform() {
    QFETCH(int, n);
    QFETCH(QVector<int>, expected);
    RandomGen rng;
    QVector<int> got;
    for (int i = 0; i < expected.size(); ++i) got << rng.Int(n);
    QCOMPARE(got, expected);
  }

  void derivedDraws() {
    RandomGen rng;
    rng.Seed(2024);
    QVector<int> range;
    for (int i = 0; i < 8; ++i) range << rng.Range(5, 2);
    QCOMPARE(range, (QVector<int>{5, 3, 3, 2, 3, 5, 5, 5}));

    RandomGen signs;
    QVector<int> withZero;
    for (int i = 0; i < 8; ++i) withZero << signs.Sign(true);
    QCOMPARE(withZero, (QVector<int>{1, -1, 0, 0, -1, 1, 0, 1}));
    RandomGen signs2;
    QVector<int> noZero;
    for (int i = 0; i < 8; ++i) noZero << signs2.Sign(false);
    QCOMPARE(noZero, (QVector<int>{1, -1, -1, -1, -1, 1, 1, 1}));

    RandomGen real;
    QCOMPARE(real.Real(1.5, 4), 3.4530112514258313);
    QCOMPARE(real.Real(1.5, 4), 2.0693390421479294);
  }

  void gaussTakesTwoUniformsAndCountsThree() {
    RandomGen rng;
    QCOMPARE(rng.Gauss(), 0.69587020971204305);
    QCOMPARE(rng.Gauss(), 1.0867898166102343);
    QCOMPARE(rng.Draws(), 6u);
    rng.Seed(1);
    QCOMPARE(rng.Draws(), 0u);
  }

  void rangeCoversBothEndsWithoutOverflow() {
    RandomGen rng;
    QSet<int> seen;
    for (int i = 0; i < 200; ++i) {
      const int v = rng.Range(5, 2);
      QVERIFY(v >= 2 && v <= 5);
      seen << v;
    }
    QCOMPARE(seen.size(), 4);
    for (int i = 0; i < 50; ++i) {
      const int v = rng.Range(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
      Q_UNUSED(v);  // any int is in range; the point is no overflow (UBSan watches)
    }
    QCOMPARE(rng.Range(7, 7), 7);
  }
};

ZE4_TEST(TestRandomGen)
#include "test_RandomGen.moc"
