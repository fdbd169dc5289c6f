/*
 * Checks how Screens reports its rectangles and moves a window rectangle back into view. Index -1
 * asks for the union of the screens, other indexes for one screen. SetScreens replaces the real
 * desktop with given full and available rectangles, in matching order, so the results do not
 * depend on the machine.
 */
#include <QtTest/QtTest>

#include "Ze4/sys/Screens.h"
#include "tests/TestRegistry.h"

class TestScreens : public QObject {
  Q_OBJECT
 private slots:
  void offscreenHasOneScreen() {
    Screens screens;
    // Must come before the first ScreenRect call, since that call does the scan.
    QCOMPARE(screens.Count(), 0);  // counting does not scan
    QCOMPARE(QRect(screens.ScreenRect(-1)), QRect(screens.ScreenRect(0)));
    QCOMPARE(screens.Count(), 1);
    QVERIFY(screens.AvailScreenRect(0).Area() > 0);
  }

  void unionSpansAllScreens() {
    Screens screens;
    screens.SetScreens({QRect(0, 0, 100, 100), QRect(100, 0, 50, 50)},
                       {QRect(0, 10, 100, 90), QRect(100, 0, 50, 50)});
    QCOMPARE(QRect(screens.ScreenRect(-1)), QRect(0, 0, 150, 100));
    // The second screen starts at 0, so the union covers the 10-pixel strip the first one loses.
    QCOMPARE(QRect(screens.AvailScreenRect(-1)), QRect(0, 0, 150, 100));
    QCOMPARE(QRect(screens.AvailScreenRect(1)), QRect(100, 0, 50, 50));
  }

  void fitOnScreens_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<float>("factor");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QRect>("result");
    // Two screens side by side; the left one loses 20 pixels to a menu bar.
    QTest::newRow("wholly inside screen 1") << QRect(1100, 100, 200, 200) << 1.0f << false
                                            << QRect(1100, 100, 200, 200);
    // The visible area times the factor is held against the whole area: 10000 * 2 equals 20000,
    // and equality is enough.
    QTest::newRow("half visible is enough for factor 2")
        << QRect(-100, 100, 200, 100) << 2.0f << false << QRect(-100, 100, 200, 100);
    QTest::newRow("half visible is too little for factor 1")
        << QRect(-100, 100, 200, 100) << 1.0f << true << QRect(0, 100, 200, 100);
    QTest::newRow("across both screens counts both")
        << QRect(900, 100, 200, 100) << 1.0f << false << QRect(900, 100, 200, 100);
    QTest::newRow("beyond every screen goes to the nearest")
        << QRect(2500, 300, 100, 100) << 1.0f << true << QRect(1900, 300, 100, 100);
    QTest::newRow("larger than the screen is shrunk")
        << QRect(-5000, -5000, 3000, 300) << 1.0f << true << QRect(0, 20, 1000, 300);
    // Visibility counts against the available area, where only 80 of the 100 rows show.
    QTest::newRow("under the menu bar is pulled down")
        << QRect(10, 0, 100, 100) << 1.0f << true << QRect(10, 20, 100, 100);
  }
  void fitOnScreens() {
    QFETCH(QRect, rect);
    QFETCH(float, factor);
    QFETCH(bool, changed);
    QFETCH(QRect, result);
    Screens screens;
    screens.SetScreens({QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)},
                       {QRect(0, 20, 1000, 780), QRect(1000, 0, 1000, 800)});
    Rect fitted(rect);
    // The rectangle is changed in place; the result tells whether it was.
    QCOMPARE(screens.FitOnScreens(fitted, factor), changed);
    QCOMPARE(QRect(fitted), result);
  }
};

ZE4_TEST(TestScreens)
#include "test_Screens.moc"
