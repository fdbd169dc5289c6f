// The pointer arrow on a fake 1600 x 1000 screen: the side it takes, its
// shape, its motion and fade, and that it lets clicks through.

#include <QtCore/QPointer>
#include <QtTest/QtTest>

#include "board/animation/AniParms.h"
#include "board/animation/AnimationDriver.h"
#include "tests/TestRegistry.h"
#include "tests/windows/install/DoingTestKit.h"
#include "windows/install/WArrow.h"

using doingtest::DoingWorld;

namespace {

void StepTo(DoingWorld& world, qint64 ms) {
  world.clock.Advance(ms);
  if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->StepAll(false);
}

AniParms Motion(qint32 repeat, bool still) {
  AniParms parms;
  parms.duration = 1500;
  parms.repeat = repeat;
  parms.flags[WArrow::kNoMotion] = still;
  return parms;
}

}  // namespace

class TestWArrow : public QObject {
  Q_OBJECT

 private slots:
  // Near the right edge the preferred right side does not fit: below when
  // there is room, else above, turned to stand upright and pointing at the
  // target.
  void theSideItTakes_data() {
    QTest::addColumn<QRectF>("target");
    QTest::addColumn<int>("preferred");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("pointing");
    QTest::newRow("room on the right") << QRectF(600, 400, 80, 40) << 8 << 8 << 6;
    QTest::newRow("at the right edge: below") << QRectF(1500, 400, 80, 40) << 8 << 9 << 7;
    QTest::newRow("at the right edge, low: above") << QRectF(1500, 900, 80, 40) << 8 << 7 << 9;
    QTest::newRow("preferred left") << QRectF(600, 400, 80, 40) << 6 << 6 << 8;
  }
  void theSideItTakes() {
    QFETCH(QRectF, target);
    QFETCH(int, preferred);
    QFETCH(int, side);
    QFETCH(int, pointing);
    DoingWorld world;
    auto* arrow = new WArrow(nullptr, RectF(target), preferred, SizeF());
    AniParms still = Motion(-1, true);
    arrow->Do(still);
    QCOMPARE(arrow->SideTaken(), side);
    QCOMPARE(arrow->Pointing(), pointing);
    const RectF placed = arrow->Placed();
    const bool upright = side == 7 || side == 9;
    QCOMPARE(placed.height > placed.width, upright);
    QCOMPARE(QRectF(placed).intersects(target), false);
    QVERIFY(QRectF(0, 0, 1600, 1000).contains(QRectF(placed)));
    // The tip touches the target's edge.
    const QPolygonF outline = arrow->Outline().translated(QPointF(placed.x, placed.y));
    QCOMPARE(outline.size(), 7);
    const QPointF tip = outline.first();
    switch (side) {
      case 6: QCOMPARE(tip.x(), target.left()); break;
      case 8: QCOMPARE(tip.x(), target.right()); break;
      case 7: QCOMPARE(tip.y(), target.top()); break;
      default: QCOMPARE(tip.y(), target.bottom()); break;
    }
    delete arrow;
  }

  // The default size is a tenth of the screen's width, 0.4 of that high.
  void theDefaultSize() {
    DoingWorld world;
    WArrow arrow(nullptr, RectF(600, 400, 80, 40), 8, SizeF());
    AniParms still = Motion(-1, true);
    arrow.Do(still);
    QCOMPARE(arrow.Placed().width, 160.0f);
    QCOMPARE(arrow.Placed().height, 64.0f);
  }

  // One cycle backs away and comes back in 1500 ms; then the arrow fades
  // in 300 ms and is gone.
  void oneCycleThenItFadesAndGoes() {
    DoingWorld world;
    QPointer<WArrow> arrow = new WArrow(nullptr, RectF(600, 400, 80, 40), 8, SizeF());
    AniParms once = Motion(1, false);
    arrow->Do(once);
    const QPoint start = arrow->pos();
    StepTo(world, 750);
    QVERIFY(arrow);
    QVERIFY2(arrow->pos().x() > start.x() + 40, qPrintable(QString::number(arrow->pos().x())));
    StepTo(world, 760);
    QVERIFY(arrow);
    QCOMPARE(arrow->pos(), start);
    StepTo(world, 200);
    QVERIFY(arrow);
    StepTo(world, 150);
    QVERIFY(!arrow);
  }

  // Without motion it stands beside its target for good.
  void withoutMotionItStays() {
    DoingWorld world;
    QPointer<WArrow> arrow = new WArrow(nullptr, RectF(600, 400, 80, 40), 8, SizeF());
    AniParms still = Motion(1, true);
    arrow->Do(still);
    const QPoint start = arrow->pos();
    for (int i = 0; i < 5; ++i) StepTo(world, 750);
    QVERIFY(arrow);
    QCOMPARE(arrow->pos(), start);
    delete arrow.data();
  }

  // Mouse events go through it to the window below.
  void clicksPassThrough() {
    DoingWorld world;
    WArrow arrow(nullptr, RectF(600, 400, 80, 40), 8, SizeF());
    AniParms still = Motion(-1, true);
    arrow.Do(still);
    QVERIFY(arrow.testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!arrow.isEnabled());
    QVERIFY(!arrow.focusPolicy());
  }
};

ZE4_TEST(TestWArrow)
#include "test_WArrow.moc"
