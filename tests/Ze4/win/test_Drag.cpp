#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

const QColor kDragColour(255, 0, 0);

// Writes down the mouse and drag events it gets; refuses the Dragable on
// moves when asked, stops the Escape command when asked and keeps the dragged
// item from being drawn over it when asked.
class DragWindow : public Window {
 public:
  explicit DragWindow(const QRect& geometry, const WPrms& prms = WPrms()) : Window(IdNum(0), nullptr, prms) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setGeometry(geometry);
  }

  long Event(Evn& event) override {
    if (event.kind == EvnMou::evnKind) {
      auto& mou = static_cast<EvnMou&>(event);
      log << QString("mou %1 %2,%3").arg(mou.action).arg(mou.Pos().x).arg(mou.Pos().y);
    } else if (event.kind == EvnDrag::evnKind) {
      auto& drag = static_cast<EvnDrag&>(event);
      log << QString("drag %1 %2,%3").arg(drag.dropped).arg(drag.pos.x).arg(drag.pos.y);
      if (refuse && drag.dropped == 0) event.SetStopped();
    } else if (event.kind == EvnCommand::evnKind) {
      if (stopEscape && static_cast<EvnCommand&>(event).cmd.Get() == 131) event.SetStopped();
    } else if (event.kind == CmdSetCursor::evnKind) {
      log << "cursor";
    } else if (event.kind == CmdPaint::evnKind) {
      auto& paint = static_cast<CmdPaint&>(event);
      paint.painter->FillRect(RectF(rect()), Color(QColor(Qt::white)));
      if (hideDragged) paint.paintFlags |= 1;
    }
    return 0;
  }

  QStringList log;
  bool refuse = false;
  bool stopEscape = false;
  bool hideDragged = false;
};

// A red square that tells when it is deleted.
class Square : public Dragable {
 public:
  Square(AWidget* window, const Point& pos, bool* deleted = nullptr)
      : Dragable(window, pos, Size(10, 10)), deleted(deleted) {}
  ~Square() override {
    if (deleted) *deleted = true;
  }
  void Draw(Painter* painter, const Point& offset) override {
    painter->FillRect(RectF(DrawRect().Translated(offset.x, offset.y)), Color(kDragColour));
  }

 private:
  bool* deleted;
};

// A framework control of the label kind, or of the button kind.
class KindWidget : public QWidget, public AWidget {
 public:
  KindWidget(QWidget* parent, int kind, const QRect& geometry)
      : QWidget(parent), AWidget(IdNum(0), dynamic_cast<AWidget*>(parent), WPrms(), kind) {
    setGeometry(geometry);
  }
};

void Mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button = Qt::NoButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
  QMouseEvent event(type, QPointF(pos), QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

void Show(QWidget& window) {
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Two windows side by side, shown, with a drag record left empty afterwards.
struct TwoWindows {
  testapp::FreshApp fresh;
  DragWindow a{QRect(50, 50, 300, 200)};
  DragWindow b{QRect(400, 50, 300, 200)};
  TwoWindows() {
    Show(a);
    Show(b);
  }
  ~TwoWindows() {
    fresh.App().EndDragableDrag();
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    DispatchPosted(&fresh.App(), true);
  }
  Application& App() { return fresh.App(); }
  // The point in A's coordinates that lies over B's point.
  QPoint OverB(const QPoint& inB) const { return a.mapFromGlobal(b.mapToGlobal(inB)); }
};

}  // namespace

class TestDrag : public QObject {
  Q_OBJECT

 private slots:
  // The windows' creation notices go before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // A move over another window hands the grab on: A sees the move, B gets
  // the focus, A's cursor, the grab, the move in its coordinates and the
  // Dragable; the next moves come to B; a left release there drops it.
  void dragMovesOnToTheWindowUnderThePointer() {
    bool deleted = false;
    TwoWindows two;
    two.a.setCursor(Qt::CrossCursor);
    two.App().StartDragableDrag(new Square(&two.a, Point(10, 10), &deleted));
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(&two.a));

    Mouse(&two.a, QEvent::MouseMove, two.OverB(QPoint(20, 30)));
    QCOMPARE(two.a.log, QStringList{QString("mou 20 %1,30").arg(two.OverB(QPoint(20, 30)).x())});
    QCOMPARE(two.b.log, (QStringList{"mou 20 20,30", "drag 0 20,30"}));
    Dragable* dragged = two.App().Drag().current;
    QCOMPARE(dragged->Window(), static_cast<AWidget*>(&two.b));
    QCOMPARE(QPoint(dragged->Pos()), QPoint(20, 30));
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(&two.b));
    QCOMPARE(two.b.focusWidget(), static_cast<QWidget*>(&two.b));
    QCOMPARE(two.b.cursor().shape(), Qt::CrossCursor);

    // The pointer goes back over A: the grab brings the move to B first, in
    // B's coordinates, and B hands the Dragable back to A.
    two.a.log.clear();
    two.b.log.clear();
    const QPoint overA(100, 100);
    QCursor::setPos(two.a.mapToGlobal(overA));
    QCoreApplication::processEvents();
    const QPoint inB = two.b.mapFromGlobal(two.a.mapToGlobal(overA));
    QCOMPARE(two.b.log, QStringList{QString("mou 20 %1,%2").arg(inB.x()).arg(inB.y())});
    QCOMPARE(two.a.log, (QStringList{"mou 20 100,100", "drag 0 100,100"}));
    QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(&two.a));

    two.a.log.clear();
    Mouse(&two.a, QEvent::MouseButtonRelease, QPoint(40, 50), Qt::LeftButton);
    QCOMPARE(two.a.log, (QStringList{"drag 1 40,50", "cursor"}));
    QVERIFY(deleted);
    QVERIFY(!two.App().Drag().current);
    QVERIFY(!QWidget::mouseGrabber());
  }

  // A window that stops the EvnDrag of a move refuses the Dragable there: it
  // goes back to where it was and is dropped there, and the drag is over.
  void refusedMoveDropsWhereItCameFrom_data() {
    QTest::addColumn<bool>("intoOther");
    QTest::newRow("refused by the window under the pointer") << true;
    QTest::newRow("refused by its own window") << false;
  }
  void refusedMoveDropsWhereItCameFrom() {
    QFETCH(bool, intoOther);
    bool deleted = false;
    TwoWindows two;
    (intoOther ? two.b : two.a).refuse = true;
    two.App().StartDragableDrag(new Square(&two.a, Point(10, 10), &deleted));
    const QPoint to = intoOther ? two.OverB(QPoint(20, 30)) : QPoint(70, 80);
    Mouse(&two.a, QEvent::MouseMove, to);
    QVERIFY(deleted);
    QVERIFY(!two.App().Drag().current);
    QVERIFY(!QWidget::mouseGrabber());
    const QString move = QString("mou 20 %1,%2").arg(to.x()).arg(to.y());
    if (intoOther) {
      QCOMPARE(two.a.log, (QStringList{move, "drag 1 10,10", "cursor"}));
      QCOMPARE(two.b.log, (QStringList{"mou 20 20,30", "drag 0 20,30"}));
    } else {
      QCOMPARE(two.a.log, (QStringList{move, "drag 0 70,80", "drag 1 10,10", "cursor"}));
      QVERIFY(two.b.log.isEmpty());
    }
  }

  // Only the left release drops; the other releases are taken without a
  // drop; presses go to the window as ever, once.
  void buttonsDuringADrag_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("dragGoesOn");
    const int release = QEvent::MouseButtonRelease;
    QTest::newRow("left release drops") << release << int(Qt::LeftButton)
                                        << QStringList{"drag 1 30,40", "cursor"} << false;
    QTest::newRow("right release is taken") << release << int(Qt::RightButton) << QStringList() << true;
    QTest::newRow("middle release is taken") << release << int(Qt::MiddleButton) << QStringList() << true;
    QTest::newRow("press goes to the window") << int(QEvent::MouseButtonPress) << int(Qt::LeftButton)
                                              << QStringList{"mou 21 30,40"} << true;
  }
  void buttonsDuringADrag() {
    QFETCH(int, type);
    QFETCH(int, button);
    QFETCH(QStringList, expected);
    QFETCH(bool, dragGoesOn);
    TwoWindows two;
    two.App().StartDragableDrag(new Square(&two.a, Point(10, 10)));
    Mouse(&two.a, QEvent::Type(type), QPoint(30, 40), Qt::MouseButton(button));
    QCOMPARE(two.a.log, expected);
    QCOMPARE(two.App().Drag().current != nullptr, dragGoesOn);
  }

  // Escape ends the drag unless the window stops the Escape command.
  void escapeEndsTheDrag_data() {
    QTest::addColumn<bool>("stopEscape");
    QTest::newRow("escape ends") << false;
    QTest::newRow("stopped escape keeps the drag") << true;
  }
  void escapeEndsTheDrag() {
    QFETCH(bool, stopEscape);
    // Before the windows: a drag still running at their end deletes its item.
    bool deleted = false;
    TwoWindows two;
    two.a.stopEscape = stopEscape;
    two.App().StartDragableDrag(new Square(&two.a, Point(10, 10), &deleted));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&two.a, &escape);
    QCOMPARE(deleted, !stopEscape);
    QCOMPARE(two.App().Drag().current != nullptr, stopEscape);
  }

  // The window the Dragable is on draws it after its own paint, unless its
  // paint handler sets bit 0; other windows do not draw it.
  void draggedItemIsDrawnOverItsWindow_data() {
    QTest::addColumn<bool>("onThisWindow");
    QTest::addColumn<bool>("hideDragged");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("drawn over its window") << true << false << true;
    QTest::newRow("kept out by the paint handler") << true << true << false;
    QTest::newRow("not on this window") << false << false << false;
  }
  void draggedItemIsDrawnOverItsWindow() {
    QFETCH(bool, onThisWindow);
    QFETCH(bool, hideDragged);
    QFETCH(bool, drawn);
    TwoWindows two;
    two.a.hideDragged = hideDragged;
    two.App().StartDragableDrag(new Square(onThisWindow ? &two.a : &two.b, Point(10, 10)));
    const QImage picture = two.a.grab().toImage();
    QCOMPARE(picture.pixelColor(15, 15) == kDragColour, drawn);
    QCOMPARE(picture.pixelColor(25, 25), QColor(Qt::white));
  }

  // While a drag runs the cursor is the drag's own, given to the mouse
  // grabber when there is one; without one of its own the pointer is hidden.
  void cursorDuringADrag_data() {
    QTest::addColumn<bool>("ownCursor");
    QTest::addColumn<bool>("grabbed");
    QTest::newRow("own cursor on the widget") << true << false;
    QTest::newRow("own cursor with the grab") << true << true;
    QTest::newRow("hidden pointer") << false << false;
  }
  void cursorDuringADrag() {
    QFETCH(bool, ownCursor);
    QFETCH(bool, grabbed);
    TwoWindows two;
    auto* square = new Square(&two.a, Point(10, 10));
    if (ownCursor) square->SetCursor(QCursor(Qt::PointingHandCursor));
    two.App().StartDragableDrag(square);
    if (!grabbed) two.a.releaseMouse();
    two.a.UpdateCursor(0, false);
    QVERIFY(!two.a.log.contains("cursor"));
    if (grabbed) {
      QCOMPARE(QWidget::mouseGrabber(), static_cast<QWidget*>(&two.a));
      QVERIFY(QGuiApplication::overrideCursor());
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
      two.a.releaseMouse();
      QVERIFY(!QGuiApplication::overrideCursor());
    } else {
      QCOMPARE(two.a.cursor().shape(), ownCursor ? Qt::PointingHandCursor : Qt::BlankCursor);
    }
  }

  // The moves and releases of a control go to its owner, which gets the
  // Dragable at the point in its own coordinates and cannot refuse it.
  void controlMouseGoesToTheOwner() {
    TwoWindows two;
    KindWidget control(&two.a, AWidget::KindButton, QRect(100, 50, 80, 30));
    EvnMou idle;
    idle.action = UsrMouMove;
    QVERIFY(!two.App().FilterControlMouse(&control, idle));

    bool deleted = false;
    two.a.refuse = true;
    two.App().StartDragableDrag(new Square(&two.a, Point(10, 10), &deleted));
    EvnMou move;
    move.action = UsrMouMove;
    move.pos = Point(5, 6);
    QVERIFY(two.App().FilterControlMouse(&control, move));
    QCOMPARE(two.a.log, (QStringList{"mou 20 5,6", "drag 0 105,56"}));
    QCOMPARE(QPoint(two.App().Drag().current->Pos()), QPoint(105, 56));

    EvnMou release;
    release.action = UsrMouRelease;
    release.pos = Point(7, 8);
    release.code = 1;
    QVERIFY(two.App().FilterControlMouse(&control, release));
    QVERIFY(!deleted);
    release.code = 0;
    QVERIFY(two.App().FilterControlMouse(&control, release));
    QVERIFY(deleted);
    QCOMPARE(two.a.log.mid(2), (QStringList{"drag 1 107,58", "cursor"}));
  }

  // A window that dies during a drag is not touched afterwards; a drag
  // started while one runs ends the first; a drag record that goes deletes
  // its Dragable.
  void dragsOutliveTheirWindows() {
    testapp::FreshApp fresh;
    bool first = false, second = false;
    {
      DragWindow gone(QRect(50, 50, 100, 100));
      fresh.App().StartDragableDrag(new Square(&gone, Point(1, 1), &first));
    }
    QVERIFY(!fresh.App().Drag().current->Window());
    fresh.App().StartDragableDrag(new Square(nullptr, Point(1, 1), &second));
    QVERIFY(first);
    fresh.App().EndDragableDrag();
    QVERIFY(second);

    bool kept = false;
    {
      DragState record;
      record.current = new Square(nullptr, Point(), &kept);
    }
    QVERIFY(kept);
  }

  // A left press on the background of a window that moves with its body, or
  // on a label in it, makes the window follow the pointer; a press on any
  // other child does not. The left release ends it and still reaches the
  // window.
  void windowFollowsThePointerFromItsBackground_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("follows");
    QTest::newRow("background") << QPoint(150, 150) << int(Qt::LeftButton) << true;
    QTest::newRow("label") << QPoint(20, 15) << int(Qt::LeftButton) << true;
    QTest::newRow("button") << QPoint(20, 55) << int(Qt::LeftButton) << false;
    QTest::newRow("framework button") << QPoint(20, 95) << int(Qt::LeftButton) << false;
    QTest::newRow("right press") << QPoint(150, 150) << int(Qt::RightButton) << false;
  }
  void windowFollowsThePointerFromItsBackground() {
    QFETCH(QPoint, press);
    QFETCH(int, button);
    QFETCH(bool, follows);
    testapp::FreshApp fresh;
    DragWindow window(QRect(100, 100, 200, 200), WPrms().SetDragByBackground());
    KindWidget label(&window, AWidget::KindLabel, QRect(10, 10, 80, 20));
    QPushButton push(&window);
    push.setGeometry(10, 50, 80, 20);
    KindWidget frameworkButton(&window, AWidget::KindButton, QRect(10, 90, 80, 20));
    Show(window);
    const QPoint start = window.pos();

    Mouse(&window, QEvent::MouseButtonPress, press, Qt::MouseButton(button));
    QCOMPARE(fresh.App().MovingWindow() == &window, follows);
    window.log.clear();
    Mouse(&window, QEvent::MouseMove, press + QPoint(30, 20), Qt::MouseButton(button));
    QCOMPARE(window.pos(), follows ? start + QPoint(30, 20) : start);
    QCOMPARE(window.log.isEmpty(), follows);

    window.log.clear();
    Mouse(&window, QEvent::MouseButtonRelease, press, Qt::LeftButton);
    QVERIFY(!fresh.App().MovingWindow());
    QCOMPARE(window.log, QStringList{QString("mou 22 %1,%2").arg(press.x()).arg(press.y())});
  }

  // Hiding the moving window, or ending the drag of another window, stops
  // or keeps the move.
  void hidingEndsTheWindowDrag() {
    testapp::FreshApp fresh;
    DragWindow window(QRect(100, 100, 200, 200), WPrms().SetDragByBackground());
    DragWindow other(QRect(400, 100, 200, 200));
    Show(window);
    fresh.App().StartWindowDrag(&window, Point(5, 5));
    fresh.App().EndWindowDrag(&other);
    QCOMPARE(fresh.App().MovingWindow(), static_cast<AWindow*>(&window));
    window.Hide();
    QVERIFY(!fresh.App().MovingWindow());
  }
};

ZE4_TEST(TestDrag)
#include "test_Drag.moc"
