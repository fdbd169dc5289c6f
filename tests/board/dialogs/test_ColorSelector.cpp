// The colour picker as the player meets it: presses and drags in the field
// and on the saturation strip set the colour (clamped at the edges), each
// real change reaches the owner once, a value set from code stays silent
// unless asked, and the pictures on screen show the colour picked.

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/Window.h"
#include "board/desk/DeskBars.h"
#include "board/dialogs/ColorSelector.h"
#include "tests/TestRegistry.h"

namespace {

// The owner counts the selector's change reports.
class Owner : public Window {
 public:
  Owner() : Window(nullptr, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(400, 200);
  }
  long Event(Evn& event) override {
    if (event.kind == EvnCtlChanged::evnKind) {
      ++changes;
      event.SetHandled();
      return 1;
    }
    return Window::Event(event);
  }
  int changes = 0;
};

// The buttons held and the pointer, as the selector reads them.
int held = -1;
QPoint pointer;
bool Held(int button) { return held == button; }
Point Pointer() { return Point(pointer.x(), pointer.y()); }

struct Picker {
  explicit Picker(const QVariant& start = QVariant()) {
    priorPos = ColorSelector::pointerPos;
    priorHeld = ColorSelector::buttonHeld;
    ColorSelector::pointerPos = &Pointer;
    ColorSelector::buttonHeld = &Held;
    held = -1;
    owner = std::make_unique<Owner>();
    WPrms prms;
    prms.SetNotInLayout();
    if (start.isValid()) prms.SetValue(Value(start));
    selector = new ColorSelector(IdNum(13163), owner.get(), prms);
    selector->move(0, 0);
    owner->show();
  }
  ~Picker() {
    owner.reset();
    ColorSelector::pointerPos = priorPos;
    ColorSelector::buttonHeld = priorHeld;
  }
  void Press(Qt::MouseButton button, const QPoint& at) {
    held = button == Qt::RightButton ? 1 : 0;
    QTest::mousePress(selector, button, Qt::NoModifier, at);
  }
  // A move reads where the pointer is now, not where the event says.
  void MoveTo(const QPoint& at) {
    pointer = selector->mapToGlobal(at);
    QMouseEvent move(QEvent::MouseMove, at, pointer, Qt::NoButton,
                     held == 1 ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(selector, &move);
  }
  void Release(Qt::MouseButton button, const QPoint& at) {
    held = -1;
    QTest::mouseRelease(selector, button, Qt::NoModifier, at);
  }
  void Click(Qt::MouseButton button, const QPoint& at) {
    Press(button, at);
    Release(button, at);
  }
  QColor Read() { return selector->GetValue().variant.value<QColor>(); }
  QImage Shot() { return selector->grab().toImage(); }

  std::unique_ptr<Owner> owner;
  ColorSelector* selector = nullptr;
  Point (*priorPos)() = nullptr;
  bool (*priorHeld)(int) = nullptr;
};

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

bool Close(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 && std::abs(a.blue() - b.blue()) <= 2;
}

}  // namespace

class TestColorSelector : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (deskbars::Factor() != 1.0f) QSKIP("the geometry is checked at display factor 1");
  }

  // 318 x 142, fixed; the field 256 x 128 at (7, 7), the strip 16 x 128 at
  // (293, 7); the pictures are made at that size.
  void geometry() {
    Picker picker(QColor(200, 40, 40));
    ColorSelector& s = *picker.selector;
    QCOMPARE(s.minimumSize(), QSize(318, 142));
    QCOMPARE(s.maximumSize(), QSize(318, 142));
    QCOMPARE(s.FieldRect(), Rect(7, 7, 256, 128));
    QCOMPARE(s.StripRect(), Rect(293, 7, 16, 128));
    picker.Shot();
    QVERIFY(s.FieldImage() && s.StripImage());
    QCOMPARE(s.FieldImage()->Width(), 256);
    QCOMPARE(s.FieldImage()->Height(), 128);
    QCOMPARE(s.StripImage()->Width(), 16);
  }

  // Without a colour the selector reads black and reports nothing; a grey
  // starts at hue 0 and no saturation.
  void startingColour_data() {
    QTest::addColumn<QColor>("start");
    QTest::addColumn<float>("hue");
    QTest::addColumn<float>("saturation");
    QTest::addColumn<QColor>("read");
    QTest::newRow("none") << QColor() << ColorSelector::kNoHue << 0.0f << QColor(0, 0, 0);
    QTest::newRow("grey") << QColor(128, 128, 128) << 0.0f << 0.0f << QColor(128, 128, 128);
  }
  void startingColour() {
    QFETCH(QColor, start);
    QFETCH(float, hue);
    QFETCH(float, saturation);
    QFETCH(QColor, read);
    Picker picker(start.isValid() ? QVariant(start) : QVariant());
    QCOMPARE(picker.selector->Colour().hue, hue);
    QCOMPARE(picker.selector->Colour().saturation, saturation);
    QCOMPARE(picker.Read(), read);
    QCOMPARE(picker.owner->changes, 0);
  }

  // A left click sets hue and lightness, the saturation stays; the corners
  // give the ends of both scales.
  void leftClickInTheField_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<float>("hue");
    QTest::addColumn<float>("lightness");
    QTest::newRow("top-left") << QPoint(7, 7) << 0.0f << 1.0f;
    QTest::newRow("bottom-right") << QPoint(262, 134) << 255.0f / 256 << 1.0f / 128;
    QTest::newRow("on the right edge line") << QPoint(263, 70) << 255.0f / 256 << 1.0f - 63.0f / 128;
  }
  void leftClickInTheField() {
    QFETCH(QPoint, at);
    QFETCH(float, hue);
    QFETCH(float, lightness);
    Picker picker(QColor(60, 120, 90));
    const float saturation = picker.selector->Colour().saturation;
    picker.Click(Qt::LeftButton, at);
    QVERIFY(Near(picker.selector->Colour().hue, hue));
    QVERIFY(Near(picker.selector->Colour().lightness, lightness));
    QCOMPARE(picker.selector->Colour().saturation, saturation);
    QCOMPARE(picker.owner->changes, 1);
  }

  // A drag that leaves the field keeps the nearest edge pixel; a release
  // ends the grab, so a later move changes nothing.
  void dragsClampToTheField() {
    Picker picker(QColor(60, 120, 90));
    picker.Press(Qt::LeftButton, QPoint(100, 60));
    picker.MoveTo(QPoint(-40, -40));
    QVERIFY(Near(picker.selector->Colour().hue, 0));
    QVERIFY(Near(picker.selector->Colour().lightness, 1));
    picker.MoveTo(QPoint(600, 400));
    QVERIFY(Near(picker.selector->Colour().hue, 255.0f / 256));
    QVERIFY(Near(picker.selector->Colour().lightness, 1.0f / 128));
    picker.Release(Qt::LeftButton, QPoint(600, 400));
    const Hsl kept = picker.selector->Colour();
    picker.MoveTo(QPoint(100, 60));
    QCOMPARE(picker.selector->Colour().hue, kept.hue);
    QCOMPARE(picker.selector->GrabZone(), 0);
  }

  // A right drag sets hue and saturation and rebuilds the field for the
  // new saturation; a left drag keeps the field picture.
  void rightDragSetsTheSaturation() {
    Picker picker(QColor(60, 120, 90));
    picker.Shot();
    const Image* before = picker.selector->FieldImage();
    const float lightness = picker.selector->Colour().lightness;
    picker.Press(Qt::RightButton, QPoint(71, 39));
    QVERIFY(Near(picker.selector->Colour().hue, 64.0f / 256));
    QVERIFY(Near(picker.selector->Colour().saturation, 1.0f - 32.0f / 128));
    QCOMPARE(picker.selector->Colour().lightness, lightness);
    QVERIFY(picker.selector->FieldImage());
    // The field's picture now shows saturation 0.75: its middle row's red
    // column is a strong red, not the pale one of the old saturation.
    const Color red = picker.selector->FieldImage()->GetPixel(0, 64);
    QCOMPARE(red.red(), Color(Hsl(0, 0.75f, 0.5f)).red());
    picker.Release(Qt::RightButton, QPoint(71, 39));
    const Image* rebuilt = picker.selector->FieldImage();
    picker.Click(Qt::LeftButton, QPoint(150, 100));
    QCOMPARE(picker.selector->FieldImage(), rebuilt);
    Q_UNUSED(before);
  }

  // The strip and the marker's ends beside it set the saturation from the
  // height, clamped to 0 and 1; positions beside both change nothing.
  void theStripSetsTheSaturation() {
    Picker picker(QColor(60, 120, 90));
    picker.Press(Qt::LeftButton, QPoint(300, 7 + 32));
    QVERIFY(Near(picker.selector->Colour().saturation, 0.75f));
    picker.MoveTo(QPoint(300, -50));
    QVERIFY(Near(picker.selector->Colour().saturation, 0.75f));
    picker.MoveTo(QPoint(300, 7));
    QVERIFY(Near(picker.selector->Colour().saturation, 1.0f));
    picker.Release(Qt::LeftButton, QPoint(300, 7));
    // The marker sticks out 8 pixels left of the strip.
    const Rect marker = picker.selector->StripMarkerRect();
    const QPoint beside(marker.x + 2, marker.y + marker.height / 2);
    picker.Press(Qt::LeftButton, beside);
    QCOMPARE(picker.selector->GrabZone(), 3);
    picker.MoveTo(QPoint(300, 7 + 128));
    QVERIFY(Near(picker.selector->Colour().saturation, 0.0f));
  }

  // The same point twice reports once; a value set from code reports only
  // when asked, and then even when the colour is the same.
  void reports() {
    Picker picker(QColor(60, 120, 90));
    picker.Click(Qt::LeftButton, QPoint(100, 60));
    picker.Click(Qt::LeftButton, QPoint(100, 60));
    QCOMPARE(picker.owner->changes, 1);
    picker.selector->SetValue(QVariant(QColor(10, 200, 30)), ValueSetOpts(false));
    QCOMPARE(picker.owner->changes, 1);
    const QColor set = picker.Read();
    QCOMPARE(set.alpha(), 255);
    QVERIFY(std::abs(set.green() - 200) <= 1);
    picker.selector->SetValue(QVariant(set), ValueSetOpts(true));
    picker.selector->SetValue(QVariant(set), ValueSetOpts(true));
    QCOMPARE(picker.owner->changes, 3);
  }

  // What the player sees: the marker's bar is filled with the colour, the
  // field shows the hues across, and a disabled selector lies under a
  // pale veil while the bar stays as it was.
  void pixels() {
    Picker picker(QColor(0, 0, 255));
    QImage shot = picker.Shot();
    const Rect marker = picker.selector->StripMarkerRect();
    const QPoint inBar(marker.x + 5, marker.y + marker.height / 2);
    QVERIFY(Close(shot.pixel(inBar), QColor(0, 0, 255)));
    const QColor leftEdge = shot.pixel(8, 70);
    QVERIFY(leftEdge.red() > 200 && leftEdge.blue() < 60);
    const QColor fieldMiddle = shot.pixel(200, 100);
    picker.selector->setEnabled(false);
    shot = picker.Shot();
    const QColor veiled = shot.pixel(200, 100);
    QVERIFY(veiled.lightness() > fieldMiddle.lightness());
    QVERIFY(veiled.lightness() > 180);
    QVERIFY(Close(shot.pixel(inBar), QColor(0, 0, 255)));
  }
};

ZE4_TEST(TestColorSelector)
#include "test_ColorSelector.moc"
