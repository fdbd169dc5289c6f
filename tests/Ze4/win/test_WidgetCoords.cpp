/*
 * Checks the conversions between screen, parent and widget coordinates against a fixed layout:
 * init() builds a window with one child and cleanup() deletes both, so each test starts from the
 * same offsets. A point in the child differs from its screen position by (100, 200), and a point
 * in the window by (60, 150). Whole-number, rounded and fractional variants are covered, as are
 * holders that are no widget and a null widget.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"

namespace {
// Being both a QWidget and an AWidget, one pointer serves the free helpers as well as AWidget's
// own methods, such as MoveToGlobal.
class FwWidget : public QWidget, public AWidget {
 public:
  explicit FwWidget(QWidget* parent = nullptr, IdNum id = IdNum()) : QWidget(parent), AWidget(id, nullptr, WPrms()) {}
};

// An object that only knows its global rectangle, as the graphic menus do.
class GlobalRectHolder : public IsRectGlobal {
 public:
  explicit GlobalRectHolder(const RectF& rect) : rect(rect) {}
  RectGlobal GetRectGlobal() const override { return RectGlobal(rect); }
  RectF rect;
};
}  // namespace

class TestWidgetCoords : public QObject {
  Q_OBJECT

  // A window at (60, 150) on the screen with a child whose top-left corner
  // lies at (100, 200) on the screen.
  std::unique_ptr<FwWidget> window;
  // Owned by the window as its Qt parent, so it is never deleted here. It dangles after cleanup()
  // until init() sets it again.
  FwWidget* child = nullptr;

 private slots:
  // The window is never shown, so no window manager gets to move it and the geometry stays as set.
  // The child's corner on the screen is (60 + 40, 150 + 50).
  void init() {
    window.reset(new FwWidget);
    window->setGeometry(60, 150, 800, 600);
    child = new FwWidget(window.get());
    child->setGeometry(40, 50, 640, 480);
  }
  void cleanup() { window.reset(); }

  void widgetPlacement() {
    QCOMPARE(GlobalRectOf(child), Rect(100, 200, 640, 480));
    QCOMPARE(GeometryOf(child), Rect(40, 50, 640, 480));
    QCOMPARE(LocalRectOf(child), Rect(0, 0, 640, 480));
    QCOMPARE(SizeOf(child), Size(640, 480));
    QCOMPARE(GlobalRectOf(window.get()), Rect(60, 150, 800, 600));
    QCOMPARE(child->GlobalRect(), Rect(100, 200, 640, 480));
    QCOMPARE(RectF(child->GetRectGlobal()), RectF(100, 200, 640, 480));
  }

  void intPoints() {
    QCOMPARE(MapToGlobal(child, Point(5, 6)), Point(105, 206));
    QCOMPARE(MapFromGlobal(child, Point(105, 206)), Point(5, 6));
    // (45, 56) in the window's coordinates is (5, 6) in the child's.
    QCOMPARE(MapParentToGlobal(child, Point(45, 56)), Point(105, 206));
    // The parent variants are given the child but count in its parent's coordinates: 45 + 60 is
    // 105 and 56 + 150 is 206.
    QCOMPARE(ParentRectToGlobal(child, Rect(45, 56, 7, 8)), Rect(105, 206, 7, 8));
    QCOMPARE(GlobalRectToParent(child, Rect(105, 206, 7, 8)), Rect(45, 56, 7, 8));
  }

  // A child lands where the screen point lies in its parent; a window is
  // placed on the screen as it stands.
  void moveToAScreenPoint_data() {
    QTest::addColumn<bool>("ofChild");
    QTest::addColumn<Point>("global");
    QTest::addColumn<Point>("position");
    QTest::newRow("child") << true << Point(130, 170) << Point(70, 20);
    QTest::newRow("child left of its parent") << true << Point(10, 150) << Point(-50, 0);
    QTest::newRow("window") << false << Point(300, 20) << Point(300, 20);
  }
  // For the child the parent's corner is subtracted: (130 - 60, 170 - 150) is (70, 20). A point
  // left of the parent gives a negative position, which is kept. The size must not change.
  void moveToAScreenPoint() {
    QFETCH(bool, ofChild);
    QFETCH(Point, global);
    QFETCH(Point, position);
    FwWidget* moved = ofChild ? child : window.get();
    moved->MoveToGlobal(global);
    const Size size = ofChild ? Size(640, 480) : Size(800, 600);
    QCOMPARE(GeometryOf(moved), Rect(position.x, position.y, size.x, size.y));
    QCOMPARE(MapToGlobal(moved, Point(0, 0)), global);
  }

  void pointToGlobalRounds_data() {
    QTest::addColumn<PointF>("local");
    QTest::addColumn<PointF>("global");
    QTest::newRow("half up, fraction down") << PointF(10.5f, 3.4f) << PointF(111, 203);
    // The local value is rounded before the offset is added: -0.5 becomes -1 and 100 - 1 is 99.
    // Rounding the sum 99.5 would give 100.
    QTest::newRow("negative half away from zero") << PointF(-0.5f, 0) << PointF(99, 200);
    QTest::newRow("origin") << PointF(0, 0) << PointF(100, 200);
  }
  void pointToGlobalRounds() {
    QFETCH(PointF, local);
    QFETCH(PointF, global);
    QCOMPARE(PointF(MapPointToGlobal(local, child)), global);
  }

  void floatRectToGlobal_data() {
    QTest::addColumn<RectF>("local");
    QTest::addColumn<RectF>("global");
    // The edges are rounded, not the size. Left 0.4 and right 10.6 become 0 and 11, so the width
    // is 11; top 0.6 and bottom 10.4 become 1 and 10, so the height is 9.
    QTest::newRow("edges rounded") << RectF(0.4f, 0.6f, 10.2f, 9.8f) << RectF(100, 201, 11, 9);
    QTest::newRow("null stays null") << RectF() << RectF();
    QTest::newRow("whole") << RectF(1, 2, 3, 4) << RectF(101, 202, 3, 4);
  }
  void floatRectToGlobal() {
    QFETCH(RectF, local);
    QFETCH(RectF, global);
    QCOMPARE(MapRectToGlobal(local, child), global);
  }

  void floatRectFromGlobal_data() {
    QTest::addColumn<RectF>("global");
    QTest::addColumn<RectF>("local");
    QTest::newRow("edges rounded") << RectF(110.4f, 200, 5, 5) << RectF(10, 0, 5, 5);
    // Unlike the way to the screen, this direction does not treat a null rectangle specially: its
    // corner (0, 0) is shifted like any other.
    QTest::newRow("null lands on the screen's origin") << RectF() << RectF(-100, -200, 0, 0);
  }
  void floatRectFromGlobal() {
    QFETCH(RectF, global);
    QFETCH(RectF, local);
    QCOMPARE(MapRectFromGlobal(global, child), local);
    QCOMPARE(RectF(MapRectFromGlobal(child, global)), local);
  }

  void intRectRoundTrip() {
    const Rect local(-3, 7, 20, 30);
    const Rect global = MapRectToGlobal(child, local);
    QCOMPARE(global, Rect(97, 207, 20, 30));
    QCOMPARE(MapRectFromGlobal(child, global), local);
  }

  void globalToLocal() {
    const GlobalRectHolder holder(RectF(100.5f, 200, 30, 30));
    // The holder's fractional corner is subtracted without rounding: 110 - 100.5 is 9.5. The
    // rounded variant turns that into 10.
    QCOMPARE(GlobalToLocal(&holder, PointF(110, 210)), PointF(9.5f, 10));
    QCOMPARE(GlobalToLocal(PointF(110, 210), &holder), PointF(9.5f, 10));
    QCOMPARE(GlobalToLocalRounded(&holder, PointF(110, 210)), Point(10, 10));
    // A widget answers with its screen rectangle.
    QCOMPARE(GlobalToLocal(child, PointF(105.25f, 206)), PointF(5.25f, 6));
  }

  // Without a widget, points and widget rectangles come out as zeros, but a mapped rectangle loses
  // only its position and keeps its size of 3 by 4.
  void noQWidgetGivesZeros() {
    QCOMPARE(MapToGlobal(nullptr, Point(5, 6)), Point());
    QCOMPARE(GlobalRectOf(nullptr), Rect());
    QCOMPARE(MapRectToGlobal(RectF(1, 2, 3, 4), nullptr), RectF(0, 0, 3, 4));
  }
};

ZE4_TEST(TestWidgetCoords)
#include "test_WidgetCoords.moc"
