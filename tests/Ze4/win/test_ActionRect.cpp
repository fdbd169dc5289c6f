/*
 * Tests ActionRect, a clickable area inside a window that is no widget itself, and the functions
 * that draw it. MenuWindow hands its mouse events to the rectangle's Process; the rectangle
 * reports back to its owner with EvnInRect, which the window turns into one text per notice. Mouse
 * tests play a short script and compare the joined texts, while gesture tests call Process
 * directly. The drawing tests paint on small canvases and compare pictures or single pixels. The
 * active rectangle is one value shared by all rectangles, so cleanup resets it after each test.
 */
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/ActionRect.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Palette.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "Ze4/win/controls/cUi.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// The words come in the fixed order of these checks, not in the order things happened. A notice
// with no flag set gives "-", or "changed only" if it asks for a repaint. Flags that arrive
// without changed get "(not changed)" added, so a row expecting plain "down" also checks that
// changed was set.
QString Flags(const EvnInRect& told) {
  QStringList names;
  if (told.down) names << "down";
  if (told.up) names << "up";
  if (told.clicked) names << "clicked";
  if (told.toggled) names << QString("toggled=%1").arg(told.checkedValue);
  if (told.entered) names << "entered";
  if (told.releasedOver) names << "releasedOver";
  if (told.left) names << "left";
  if (told.dragStarted) names << "dragStarted";
  if (told.dragged) names << "dragged";
  if (told.dragEnded) names << "dragEnded";
  if (names.isEmpty()) return told.changed ? "changed only" : "-";
  if (!told.changed) names << "(not changed)";
  return names.join(' ');
}

// Feeds its mouse events to its action rectangle, as a graphic menu does,
// and writes down what the rectangle tells.
class MenuWindow : public Window {
 public:
  MenuWindow() : Window(IdNum(32), nullptr, WPrms()), rect(IdNum(5), this, RectF(10, 10, 40, 20)) {
    // The tests keep this window on the stack, so Qt must not delete it when it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(200, 100);
  }

  // Called in a nested way: Process, in the mouse branch, makes the rectangle report, and that
  // notice comes back here as an EvnInRect before Process returns.
  long Event(Evn& event) override {
    if (event.kind == EvnInRect::evnKind) {
      auto& told = static_cast<EvnInRect&>(event);
      if (told.rect == &rect) log << Flags(told);
      // Overwritten by each notice, so it holds the movement of the latest one.
      movement = told.movement;
    } else if (event.kind == EvnMou::evnKind) {
      rect.Process(this, event);
      // Read after Process, to tell whether the rectangle took the event or left it to the menu.
      leftOpen = event.IsNotHandled();
    }
    return 0;
  }

  // Local coordinates on the screen, as a gesture reports them.
  PointGlobal Global(const QPoint& local) const {
    const QPoint g = mapToGlobal(local);
    return PointGlobal(float(g.x()), float(g.y()));
  }

  ActionRect rect;
  QStringList log;
  PointF movement;
  bool leftOpen = false;
};

void Mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButtons held) {
  // A move is not caused by a button, so Qt expects NoButton here; the buttons that are down
  // travel in held.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// Steps separated by spaces: p (press), r (release), m (move), d (double
// click), each followed by x,y.
void Play(MenuWindow& window, const QString& script) {
  // Remembers the button between steps so that a move carries it. It starts as up in each call, so
  // a press and the drag that belongs to it must be in the same script.
  bool down = false;
  for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
    // The step "p20,20" splits into the letter p and the point (20, 20).
    const QStringList xy = step.mid(1).split(',');
    const QPoint pos(xy[0].toInt(), xy[1].toInt());
    switch (step[0].toLatin1()) {
      case 'p':
        QTest::mousePress(&window, Qt::LeftButton, {}, pos);
        down = true;
        break;
      case 'r':
        QTest::mouseRelease(&window, Qt::LeftButton, {}, pos);
        down = false;
        break;
      // Sent as a single event and without touching down; the scripts let an r follow it.
      case 'd': Mouse(&window, QEvent::MouseButtonDblClick, pos, Qt::LeftButton); break;
      default: Mouse(&window, QEvent::MouseMove, pos, down ? Qt::LeftButton : Qt::NoButton); break;
    }
  }
}

// The one flag a table row names.
void SetKind(ActionRect& rect, const QString& kind) {
  // All four flags are assigned, so an empty kind or an unknown one switches every flag off.
  rect.doubleClickFlag = kind == "doubleClick";
  rect.checkable = kind == "checkable";
  rect.tracksHover = kind == "hover";
  rect.draggable = kind == "drag";
}

// Texts for the ids 5, 7 and 169 while it lives; the application owns them.
struct Texts {
  testapp::FreshApp fresh;
  Texts() {
    auto* table = new Translator;
    table->Add("Help", 5);
    // The doubled ampersand stands for a literal one: checkBoxSize measures the text as "Sound &
    // music".
    table->Add("Sound && music", 7);
    // The same text as id 5, so that symbolInsteadOfText compares two rectangles that differ only
    // in their id.
    table->Add("Help", 169);
    fresh.App().SetTranslator(table);
  }
  ~Texts() { fresh.App().SetTranslator(nullptr); }
};

}  // namespace

class TestActionRect : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    // Delivers what the windows of the test posted, so that it does not turn up in the next one.
    DispatchPosted(Application::Get(), true);
    ActionRect::SetActive(nullptr);
  }

  // The rectangle is (10, 10, 40, 20): inside runs to 50 and 30, edges
  // included.
  void mouse_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("expected");
    QTest::newRow("click") << "" << "p20,20 r20,20" << "down | up clicked";
    // Traced: the press gives down, leaving gives up, moving on outside gives nothing, coming back
    // with the button held gives down again, and the release inside is a click.
    QTest::newRow("out and back while pressed")
        << "" << "p20,20 m70,20 m75,20 m20,20 r20,20" << "down | up | - | down | up clicked";
    QTest::newRow("released outside") << "" << "p20,20 r70,20" << "down | up";
    // A release inside without a press inside tells up but is no click.
    QTest::newRow("pressed outside") << "" << "p70,20 r20,20" << "- | up";
    QTest::newRow("right and bottom edges inside") << "" << "p50,30 r50,30" << "down | up clicked";
    QTest::newRow("past the edges") << "" << "p51,30 p50,31" << "- | -";
    QTest::newRow("double click is a second press") << "" << "p20,20 r20,20 d20,20 r20,20"
                                                    << "down | up clicked | down | up clicked";
    // The ignored double click tells nothing, and the release after it gives up without a click
    // because no press was taken.
    QTest::newRow("double click ignored") << "doubleClick" << "p20,20 r20,20 d20,20 r20,20"
                                          << "down | up clicked | - | up";
    // A checkable rectangle tells toggled with the new value where others tell clicked: 1 after
    // the first click, 0 after the second.
    QTest::newRow("checkable toggles") << "checkable" << "p20,20 r20,20 p20,20 r20,20"
                                       << "down | up toggled=1 | down | up toggled=0";
    QTest::newRow("hover in and out") << "hover" << "m20,20 m25,20 m70,20 m80,20"
                                      << "entered | - | left | -";
    // While dragging, leaving the rectangle does not tell up as it does in the row "out and back
    // while pressed"; the drag goes on until the release. Ending outside gives no click.
    QTest::newRow("mouse drag ends on release")
        << "drag" << "p20,20 m25,20 m80,20 r80,20" << "down | dragStarted dragged | dragged | up dragEnded";
    QTest::newRow("drag released inside also clicks")
        << "drag" << "p20,20 m25,20 r25,20" << "down | dragStarted dragged | up clicked dragEnded";
    QTest::newRow("no drag without the button") << "drag" << "m20,20 m25,20" << "- | -";
  }
  void mouse() {
    QFETCH(QString, kind);
    QFETCH(QString, script);
    QFETCH(QString, expected);
    testapp::FreshApp fresh;
    MenuWindow window;
    ActionRect& rect = window.rect;
    SetKind(rect, kind);
    Play(window, script);
    QCOMPARE(window.log.join(" | "), expected);
    // Whatever the script did, the final release must leave no pressed or dragging state behind,
    // wherever it happened.
    QVERIFY(!rect.pressed && !rect.dragging && !rect.leftWhilePressed);
    // Holds for the mouse drags too: only gestures report a movement.
    QCOMPARE(window.movement, PointF());
  }

  // Hovering leaves the mouse event to the menu; a press takes it.
  void hoverLeavesEventOpen() {
    testapp::FreshApp fresh;
    MenuWindow window;
    window.rect.tracksHover = true;
    Play(window, "m20,20");
    QVERIFY(window.leftOpen);
    // Hovering alone makes the rectangle the active one, and moving off it clears that again.
    QCOMPARE(ActionRect::Active(), &window.rect);
    Play(window, "m80,20");
    QVERIFY(!ActionRect::Active());
    Play(window, "p20,20");
    QVERIFY(!window.leftOpen);
  }

  void activeRectangle() {
    testapp::FreshApp fresh;
    {
      MenuWindow window;
      Play(window, "p20,20");
      QCOMPARE(ActionRect::Active(), &window.rect);
      Play(window, "r20,20");
      QVERIFY(!ActionRect::Active());
      // No release follows, so the rectangle is destroyed while it is active. The shared pointer
      // must be cleared then, or it would point to a destroyed object.
      Play(window, "p20,20");
    }
    // The pressed rectangle went with its window.
    QVERIFY(!ActionRect::Active());
  }

  // Touch: a tap is press and release at once; a pan drags with its
  // movement; a second finger refuses the whole gesture.
  void gestures_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("expected");
    // Each step: b begins, t tap, e ended, m moving (by 3,4), 2 two fingers.
    QTest::newRow("tap") << "" << "te" << "down up clicked";
    QTest::newRow("tap ignored") << "doubleClick" << "te" << "-";
    QTest::newRow("touch and lift") << "" << "b e" << "down | up clicked";
    // The last step moves and ends at once. It carries the final movement and the end of the drag,
    // and also a click, because the finger is still at (20, 20), inside the rectangle.
    QTest::newRow("pan drags") << "drag" << "b m me" << "down | dragStarted dragged | up clicked dragged dragEnded";
    QTest::newRow("pan without drag leaves and returns") << "" << "b m" << "down | -";
    // An empty expectation means that no notice came at all, which differs from "-", a notice with
    // no flags.
    QTest::newRow("two fingers refused") << "" << "b2 m e" << "";
    QTest::newRow("hover released over") << "hover" << "m me" << "entered | up entered releasedOver";
  }
  void gestures() {
    QFETCH(QString, kind);
    QFETCH(QString, steps);
    QFETCH(QString, expected);
    testapp::FreshApp fresh;
    MenuWindow window;
    ActionRect& rect = window.rect;
    SetKind(rect, kind);
    // Each row uses a new id, so a rectangle cannot take its gesture for one seen in an earlier
    // row. The steps within a row share the id and so form one gesture.
    static quint32 nextId = 1000;
    const quint32 id = ++nextId;
    for (const QString& step : steps.split(' ')) {
      EvnGGesture gesture;
      gesture.gestureId = id;
      gesture.begins = step.contains('b');
      gesture.tap = step.contains('t');
      gesture.ended = step.contains('e');
      gesture.moving = step.contains('m');
      gesture.fingers = step.contains('2') ? 2 : 1;
      gesture.steps << PointF(3, 4);
      // The position stays inside the rectangle in every step; the movement is given only by
      // steps.
      gesture.globalPos = window.Global(QPoint(20, 20));
      rect.Process(&window, gesture);
      // A refused gesture must stay unhandled in each of its steps, including the later ones that
      // report a single finger.
      if (expected.isEmpty()) QVERIFY(!gesture.IsHandled());
      if (gesture.moving && rect.draggable) QCOMPARE(window.movement, PointF(3, 4));
    }
    QCOMPARE(window.log.join(" | "), expected);
  }

  // The distance is in units that cUi scales to pixels, so the rows do not depend on the scale.
  // The limit lies at half a unit, and only downward movement counts: 0.55 stops the gesture, 0.45
  // and -0.5 do not.
  void swipeCheck_data() {
    QTest::addColumn<float>("down");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("past half a unit down") << 0.55f << true;
    QTest::newRow("less") << 0.45f << false;
    QTest::newRow("up") << -0.5f << false;
  }
  void swipeCheck() {
    QFETCH(float, down);
    QFETCH(bool, stopped);
    testapp::FreshApp fresh;
    cUi ui;
    MenuWindow window;
    window.rect.swipeCheck = true;
    EvnGGesture gesture;
    gesture.gestureId = 77;
    gesture.moving = true;
    gesture.fingers = 1;
    gesture.startPoints << PointF(20, 20);
    gesture.points << PointF(20, 20 + ui.Scaled(down));
    // Stays at the starting point, so the distance can only be taken from startPoints and points.
    gesture.globalPos = window.Global(QPoint(20, 20));
    window.rect.Process(&window, gesture);
    QCOMPARE(gesture.IsStopped(), stopped);
  }

  void symbols_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("OK") << 130 << "V";
    QTest::newRow("Cancel") << 131 << "<";
    QTest::newRow("Help") << 169 << "?";
    QTest::newRow("other") << 5 << "";
  }
  void symbols() {
    QFETCH(int, id);
    QFETCH(QString, symbol);
    ActionRect rect(IdNum(id), nullptr, RectF(0, 0, 10, 10));
    QCOMPARE(QString(rect.Symbol()), symbol);
  }

  // A button with a symbol shows the symbol, not its text.
  void symbolInsteadOfText() {
    Texts texts;
    cUi ui;
    BasePalette palette;
    ActionRect help(IdNum(169), nullptr, RectF(0, 0, 40, 40));
    auto drawn = ze4test::Canvas(40, 40);
    {
      // Each painter gets a block of its own, so that it is finished before its canvas is read.
      Painter painter(*drawn);
      DrawItem(palette, painter, help, help);
    }
    // The same text under an id without a symbol is drawn.
    ActionRect text(IdNum(5), nullptr, RectF(0, 0, 40, 40));
    auto withText = ze4test::Canvas(40, 40);
    {
      Painter painter(*withText);
      DrawItem(palette, painter, text, text);
    }
    auto expected = ze4test::Canvas(40, 40);
    {
      Painter painter(*expected);
      // Id 0 has neither a text nor a symbol here, so the button is drawn bare and the symbol is
      // added by hand to build the expected picture.
      ActionRect plain(IdNum(0), nullptr, RectF(0, 0, 40, 40));
      DrawButton(palette, painter, plain, plain);
      ui.DrawSymbol(painter, plain, "?", palette.TextColourOf(nullptr, PalItem::Normal));
    }
    QCOMPARE(QtImgEngine::View(*drawn), QtImgEngine::View(*expected));
    ActionRect plain(IdNum(0), nullptr, RectF(0, 0, 40, 40));
    auto empty = ze4test::Canvas(40, 40);
    {
      Painter painter(*empty);
      DrawButton(palette, painter, plain, plain);
    }
    // Makes sure the text of id 5 really is drawn. Otherwise a lookup that found no text would go
    // unnoticed, and the missing text on the help button would prove nothing.
    QVERIFY(QtImgEngine::View(*withText) != QtImgEngine::View(*empty));
  }

  // Only the "x", with a pale translucent disc behind it while pressed.
  void closeBox_data() {
    QTest::addColumn<bool>("pressed");
    QTest::newRow("pressed") << true;
    QTest::newRow("released") << false;
  }
  void closeBox() {
    QFETCH(bool, pressed);
    testapp::FreshApp fresh;
    cUi ui;
    BasePalette palette;
    ActionRect close(IdNum(5), nullptr, RectF(0, 0, 40, 40));
    close.closeBox = true;
    close.pressed = pressed;
    auto canvas = ze4test::Canvas(40, 40);
    {
      Painter painter(*canvas);
      QCOMPARE(DrawButton(palette, painter, close, close), RectF(0, 0, 40, 40));
    }
    // On the disc, off the cross; and the corner, outside the disc.
    const QColor disc = ze4test::PixelOf(*canvas, 20, 4);
    // The point (20, 4) lies 16 pixels above the centre: still on the disc, but clear of the
    // cross. Released, there is no disc and the pixel stays fully transparent.
    QCOMPARE(disc.alpha(), pressed ? 160 : 0);
    // A little tolerance is allowed because a translucent colour can lose precision when it is
    // blended and read back.
    if (pressed) QVERIFY2(qAbs(disc.red() - 64) <= 2 && disc.green() >= 253 && disc.blue() >= 253,
                          qPrintable(disc.name()));
    // The corner is about 27 pixels from the centre, beyond a disc that fits into 40 by 40.
    QCOMPARE(ze4test::PixelOf(*canvas, 1, 1).alpha(), 0);
    QVERIFY(ze4test::PixelOf(*canvas, 20, 20).alpha() > 0);
  }

  // A zero width becomes 1.5 heights plus the text; the box starts 0.15 of
  // its side before the rectangle.
  void checkBoxSize_data() {
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::newRow("width from height and text") << 0.f << 20.f;
    QTest::newRow("width given") << 100.f << 20.f;
    QTest::newRow("height from text") << 100.f << 0.f;
  }
  void checkBoxSize() {
    QFETCH(float, width);
    QFETCH(float, height);
    Texts texts;
    cUi ui;
    BasePalette palette;
    ActionRect box(IdNum(7), nullptr, RectF(10, 10, width, height));
    auto canvas = ze4test::Canvas(200, 60);
    Painter painter(*canvas);
    // Measured with one ampersand, since the doubled one in the table is drawn as one.
    const Size textSize = painter.TextSize("Sound & music");
    QVERIFY(textSize.x > 0);
    const float h = height != 0 ? height : float(textSize.y);
    // With height 20 and a text 80 wide the width becomes 1.5 * 20 + 80 = 110, cut to a whole
    // number. A given width is taken as it is, whatever the text needs.
    const float w = width != 0 ? width : float(int(h * 1.5f + float(textSize.x)));
    const RectF drawn = DrawCheckBox(palette, painter, box, box);
    // For height 20 the drawn area starts at 10 - 3 = 7 and, two lines down, at 10 - 2 = 8
    // vertically. The right edge stays where the rectangle ends, so the area is wider than the
    // rectangle by those 3.
    QCOMPARE(drawn.x, 10 - 0.15f * h);
    QCOMPARE(drawn.x + drawn.width, 10 + w);
    QCOMPARE(drawn.y, 10 - 0.1f * h);
  }

  // The tick inside the box: green, or the disabled grey; none unchecked.
  void checkBoxTick_data() {
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("disabled");
    QTest::newRow("checked") << true << false;
    QTest::newRow("checked disabled") << true << true;
    QTest::newRow("unchecked") << false << false;
    QTest::newRow("unchecked disabled") << false << true;
  }
  void checkBoxTick() {
    QFETCH(bool, checked);
    QFETCH(bool, disabled);
    testapp::FreshApp fresh;
    cUi ui;
    BasePalette palette;
    // A grey unlike the other colours, so that its pixels can be counted as the disabled tick.
    palette.disabledGrey = Rgb(120, 121, 122);
    ActionRect box(IdNum(0), nullptr, RectF(10, 10, 40, 40));
    box.checkBox = true;
    box.checked = checked;
    box.disabled = disabled;
    auto canvas = ze4test::Canvas(60, 60);
    {
      Painter painter(*canvas);
      DrawItem(palette, painter, box, box);
    }
    // The box has side 40 and starts 0.15 * 40 = 6 before the rectangle, at x 4. Scaled by 0.65
    // about its middle (24, 30) it is 26 wide, from 11 to 37 across and 17 to 43 down. The loops
    // stay 2 pixels inside that, so the outline is not counted.
    int green = 0, grey = 0;
    // Inside the outline of the box (4, 10, 40, 40) scaled by 0.65.
    for (int y = 19; y < 41; ++y)
      for (int x = 13; x < 35; ++x) {
        const QColor c = ze4test::PixelOf(*canvas, x, y);
        // Blended pixels at the edge of the tick are skipped; only full colour is compared.
        if (c.alpha() != 255) continue;
        if (c.rgb() == QColor(0x2f, 0xa3, 0x57).rgb()) ++green;
        if (c.rgb() == QColor(120, 121, 122).rgb()) ++grey;
      }
    // Both counts are checked in every row, so a tick in the wrong colour fails as surely as a
    // missing one, and an unchecked box must show neither.
    QCOMPARE(green > 0, checked && !disabled);
    QCOMPARE(grey > 0, checked && disabled);
  }
};

ZE4_TEST(TestActionRect)
#include "test_ActionRect.moc"
