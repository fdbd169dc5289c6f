/*
 * Keeps the item of a running drag visible on the window it is over. MoveTo shifts the item and
 * repaints both places, the window's own paint is then followed by DrawDraggedOver, and
 * SetDragCursor chooses between a cursor and the drawn item. The two free functions reach the item
 * through the application's drag record and do nothing without one.
 */
#include "Ze4/win/window/Drag.h"

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "Ze4/win/window/Window.h"

namespace {

// The framework widget's Qt side, watched for its death.
QPointer<QWidget> Watch(AWidget* widget) { return QPointer<QWidget>(AWidget::ToQWidget(widget)); }

}  // namespace

// --- Dragable ---

Dragable::Dragable(AWidget* window, const Point& pos, const Size& size)
    : window(window), windowAlive(Watch(window)), pos(pos), size(size) {}

AWidget* Dragable::Window() const { return windowAlive ? window : nullptr; }

void Dragable::Repaint() {
  if (AWidget* on = Window()) on->UpdateRect(RectF(DrawRect()));
}

void Dragable::MoveTo(const Point& newPos, AWidget* newWindow) {
  // Has to run before window and pos change, because Repaint works out the area from them;
  // otherwise the item's old picture would stay on the screen.
  Repaint();
  if (newWindow) {
    window = newWindow;
    windowAlive = Watch(newWindow);
  }
  pos = newPos;
  Repaint();
}

void Dragable::SetCursor(const QCursor& shape) {
  cursor = shape;
  hasCursor = true;
}

void DrawDraggedOver(AWindow* window, const CmdPaint& paint) {
  Application* app = Application::Get();
  Dragable* dragged = app ? app->Drag().current : nullptr;
  if (!dragged || !paint.painter || (paint.paintFlags & 1) != 0) return;
  if (!window || dragged->Window() != static_cast<AWidget*>(window)) return;
  dragged->Draw(paint.painter, Point(0, 0));
}

bool SetDragCursor(AWidget* widget) {
  Application* app = Application::Get();
  Dragable* dragged = app ? app->Drag().current : nullptr;
  if (!dragged) return false;
  QWidget* qt = AWidget::ToQWidget(widget);
  if (dragged->HasCursor()) {
    // While a widget holds the mouse grab, the grabber's cursor is the one that shows.
    if (QWidget* grabber = QWidget::mouseGrabber())
      grabber->grabMouse(dragged->Cursor());
    else if (qt)
      qt->setCursor(dragged->Cursor());
    return true;
  }
  if (qt) qt->setCursor(Qt::BlankCursor);
  const Rect area = dragged->DrawRect();
  if (widget && !area.IsNull()) widget->UpdateRect(RectF(area));
  return true;
}
