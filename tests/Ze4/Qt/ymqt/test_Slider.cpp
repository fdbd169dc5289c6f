/*
 * Drives a slider control inside a recording window and checks what the window is told, how the
 * range and value settle, and where the handle lands in pixels. Tests build a parameter record,
 * construct the slider from it, act on it by direct calls or synthetic mouse events, then read
 * back both the slider and the window's list of changes. Data functions feed rows to the test of
 * the same name, which runs once per row with a fresh window and slider. Pixel tests first size
 * the widget to a known track span, so expected numbers don't depend on the style.
 */
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include "Ze4/win/controls/Slider.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {
// Equal ends, as in 0 and 0, count as no range: the slider then runs from 0 to 100.
WPrms RangePrms(float lo, float hi) {
  WPrms prms;
  prms.SetRange(lo, hi);
  return prms;
}

// Gives the slider the width at which its track span is the wanted number of
// pixels: the span is the width less the style's handle allowance.
void ResizeForSpan(Slider* slider, int span) {
  // The allowance is measured at a trial width and taken to be the same at other widths. If the
  // span is 289 at width 300, the allowance is 11, and a wanted span of 200 needs width 211.
  slider->resize(300, 30);
  const int allowance = 300 - slider->SpanRect().width;
  slider->resize(span + allowance, 30);
}

void SendMouse(QWidget* widget, QEvent::Type type, const QPoint& pos) {
  // The held buttons are the state after the event, so a release reports none while a press or
  // move reports the left one.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
  // Delivery is synchronous: the slider has handled the event when this returns, so callers can
  // check results at once.
  QApplication::sendEvent(widget, &event);
}
}  // namespace

class TestSlider : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  // Qt Test calls this after each test function and each data row, when the test's local window is
  // already destroyed.
  void cleanup() { bridgetest::SettleAndCheck(); }

  void rangeAndValues_data() {
    QTest::addColumn<float>("lo");
    QTest::addColumn<float>("hi");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("reports");
    QTest::newRow("no range is 0..100")
        << 0.f << 0.f << QVariant(50) << false << 0 << 100 << 50 << 0;
    QTest::newRow("clamped to the range")
        << 0.f << 0.f << QVariant(150) << false << 0 << 100 << 100 << 0;
    QTest::newRow("negative range")
        << -100.f << 100.f << QVariant(-50) << false << -100 << 100 << -50 << 0;
    // Both ends are cut toward zero: -10.7 becomes -10, where rounding down would give -11, and
    // 20.9 becomes 20.
    QTest::newRow("range truncated")
        << -10.7f << 20.9f << QVariant(20) << false << -10 << 20 << 20 << 0;
    QTest::newRow("text read as a number")
        << 0.f << 0.f << QVariant("42.9") << false << 0 << 100 << 42 << 0;
    QTest::newRow("text that is no number")
        << 0.f << 0.f << QVariant("abc") << false << 0 << 100 << 0 << 0;
    QTest::newRow("reported when asked")
        << 0.f << 0.f << QVariant(30) << true << 0 << 100 << 30 << 1;
    // The value equals the starting 10, so asking for a report still yields none.
    QTest::newRow("no change, no report")
        << 0.f << 0.f << QVariant(10) << true << 0 << 100 << 10 << 0;
  }

  // The slider starts at the record's value 10, silently.
  void rangeAndValues() {
    QFETCH(float, lo);
    QFETCH(float, hi);
    QFETCH(QVariant, value);
    QFETCH(bool, notify);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, read);
    QFETCH(int, reports);
    RecordingWindow window;
    WPrms prms = RangePrms(lo, hi);
    prms.SetValue(Value(10));
    auto* slider = new Slider(IdNum(61), &window, prms);
    // Each row's range must contain 10, or clamping would move the start value and fail here.
    QCOMPARE(slider->GetValue().variant.toInt(), 10);
    QCOMPARE(slider->orientation(), Qt::Horizontal);
    QCOMPARE(slider->minimum(), minimum);
    QCOMPARE(slider->maximum(), maximum);
    slider->SetValue(value, ValueSetOpts(notify));
    QCOMPARE(slider->GetValue().variant.toInt(), read);
    // The window has been recording since before construction, so a report sent by the constructor
    // would also spoil this count.
    const QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), reports);
    for (const Seen& change : changes) QCOMPARE(change.control, static_cast<Object*>(slider));
  }

  // Also when the new range moves the value.
  void aNewRangeIsNeverReported() {
    RecordingWindow window;
    WPrms prms;
    auto* slider = new Slider(IdNum(61), &window, prms);
    // Set without a report, so the empty list at the end speaks for the range change alone, which
    // pulls 80 down to 50.
    slider->SetValue(80, ValueSetOpts(false));
    slider->SetRange(0, 50);
    QCOMPARE(slider->value(), 50);
    QVERIFY(window.Of(EvnCtlChanged::evnKind).isEmpty());
  }

  // One step of the handle reaches the owner twice: as a move and as a
  // value change.
  void draggingTheHandleReportsEachStepTwice() {
    RecordingWindow window;
    WPrms prms;
    auto* slider = new Slider(IdNum(61), &window, prms);
    ResizeForSpan(slider, 200);
    Rect handle;
    slider->SpanRect(&handle);
    const QPoint grip = handle.ToQRect().center();
    SendMouse(slider, QEvent::MouseButtonPress, grip);
    // A single move of 100 pixels on a 200 pixel span is half of 0..100, hence the value 50. The
    // release at the same point adds no further change.
    SendMouse(slider, QEvent::MouseMove, grip + QPoint(100, 0));
    SendMouse(slider, QEvent::MouseButtonRelease, grip + QPoint(100, 0));
    QCOMPARE(slider->value(), 50);
    const QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), 2);
    for (const Seen& change : changes) {
      QCOMPARE(change.control, static_cast<Object*>(slider));
      QVERIFY(change.changing);
    }
  }

  void pixelConversions_data() {
    QTest::addColumn<int>("lo");
    QTest::addColumn<int>("hi");
    QTest::addColumn<int>("span");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("pixelOfValue");
    QTest::addColumn<int>("valueOfPixel");
    // 25 * 200 / 100 is pixel 50; back, 199 * 100 / 200 is 99.5, cut to 99.
    QTest::newRow("a quarter of 0..100") << 0 << 100 << 200 << 25 << 199 << 50 << 99;
    // Only the width of the range counts, not where it starts: 150 * 200 / 100 is 300, beyond the
    // span, and pixel 100 gives 50, below the minimum.
    QTest::newRow("minimum not added") << 100 << 200 << 200 << 150 << 100 << 300 << 50;
    QTest::newRow("empty range") << 5 << 5 << 200 << 5 << 100 << 0 << 0;
    // The span column's 0 selects the narrow widget in the test, whose real span may also be
    // negative.
    QTest::newRow("span without width") << 0 << 100 << 0 << 50 << 10 << 0 << 0;
    // The range is 4000000000 wide, too much for a 32-bit int, and 1000000000 * 200 overflows one
    // as well, so the arithmetic needs a wider type to reach 50 and 2000000000.
    QTest::newRow("range wider than an int")
        << -2000000000 << 2000000000 << 200 << 1000000000 << 100 << 50 << 2000000000;
  }

  // An empty range or a span without width gives 0 rather than a division
  // by zero.
  void pixelConversions() {
    QFETCH(int, lo);
    QFETCH(int, hi);
    QFETCH(int, span);
    QFETCH(int, value);
    QFETCH(int, pixel);
    QFETCH(int, pixelOfValue);
    QFETCH(int, valueOfPixel);
    RecordingWindow window;
    WPrms prms;
    auto* slider = new Slider(IdNum(61), &window, prms);
    slider->SetRange(lo, hi);
    if (span > 0) {
      ResizeForSpan(slider, span);
      QCOMPARE(slider->SpanRect().width, span);
    } else {
      slider->resize(1, 30);
      QVERIFY(slider->SpanRect().width <= 0);
    }
    QCOMPARE(slider->ValueToPixel(value), pixelOfValue);
    QCOMPARE(slider->PixelToValue(pixel), valueOfPixel);
  }

  void theHandleSitsWhereThePixelsSay_data() {
    QTest::addColumn<int>("value");
    QTest::newRow("minimum") << 0;
    QTest::newRow("a quarter") << 25;
    QTest::newRow("maximum") << 100;
  }

  // A window painting the slider puts the handle's centre at the span's x
  // plus the value's pixel offset; the style's own handle agrees.
  void theHandleSitsWhereThePixelsSay() {
    QFETCH(int, value);
    RecordingWindow window;
    WPrms prms;
    auto* slider = new Slider(IdNum(61), &window, prms);
    ResizeForSpan(slider, 200);
    slider->SetValue(value, ValueSetOpts(false));
    Rect handle;
    const Rect span = slider->SpanRect(&handle);
    const int painted = span.x + slider->ValueToPixel(slider->sliderPosition());
    // One pixel of slack absorbs integer rounding in the rectangle's centre and in the style's own
    // placement.
    QVERIFY2(qAbs(handle.ToQRect().center().x() - painted) <= 1,
             qPrintable(QString("handle centre %1, painted %2")
                            .arg(handle.ToQRect().center().x())
                            .arg(painted)));
    QVERIFY(span.x >= 0 && span.x + span.width <= slider->width());
  }

  // Each slot keeps the latest picture and frees the one before; the
  // slider frees what it holds when it goes.
  void picturesAreKeptAndFreed() {
    RecordingWindow window;
    WPrms prms;
    auto* slider = new Slider(IdNum(61), &window, prms);
    QVERIFY(!slider->TrackImage() && !slider->HandleImage());
    auto* last = new Image;
    slider->SetTrackImage(new Image);
    slider->SetTrackImage(last);
    // Setting the picture already held must not free it, or the slot would keep a dangling
    // pointer.
    slider->SetTrackImage(last);
    slider->SetHandleImage(new Image);
    QCOMPARE(slider->TrackImage(), last);
    QVERIFY(slider->HandleImage());
    delete slider;
  }

  // Tick marks below with the wrap flag.
  void ticks_data() {
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("ticks");
    // The enum is stored as an int, a type Qt Test can already hold and print in a data column.
    QTest::newRow("plain") << false << int(QSlider::NoTicks);
    QTest::newRow("wrap flag") << true << int(QSlider::TicksBelow);
  }

  void ticks() {
    QFETCH(bool, wrap);
    QFETCH(int, ticks);
    RecordingWindow window;
    WPrms prms;
    prms.SetWrap(wrap);
    auto* slider = new Slider(IdNum(61), &window, prms);
    QCOMPARE(int(slider->tickPosition()), ticks);
  }
};

// The moc include that follows is needed because a Q_OBJECT class is defined in a source file; Qt
// Test finds the private slots through that generated code.
ZE4_TEST(TestSlider)
#include "test_Slider.moc"
