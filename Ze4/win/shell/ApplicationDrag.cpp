// The application's side of the framework's pointer drags: carrying a
// Dragable across windows, and windows dragged by their body.

#include "Ze4/win/window/Drag.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "Ze4/win/window/Window.h"

namespace {

void DeleteDragable(Dragable* dragable) { delete dragable; }

// The framework widget's Qt side, watched for its death.
QPointer<QWidget> Watch(AWidget* widget) { return QPointer<QWidget>(AWidget::ToQWidget(widget)); }

}  // namespace

// --- The application's drag of a Dragable ---

void Application::StartDragableDrag(Dragable* dragable) {
  if (!dragable || drag.current == dragable) return;
  EndDragableDrag();
  DragState::discard = &DeleteDragable;
  drag.current = dragable;
  if (QWidget* on = AWidget::ToQWidget(dragable->Window())) on->grabMouse();
}

void Application::EndDragableDrag() {
  Dragable* dragged = drag.current;
  if (!dragged) return;
  // Cleared first: the cursor update below is one without a drag.
  drag.current = nullptr;
  QWidget* grabber = QWidget::mouseGrabber();
  if (grabber && dynamic_cast<AWidget*>(grabber)) grabber->releaseMouse();
  AWidget* on = dragged->Window();
  delete dragged;
  if (!on) return;
  on->UpdateCursor(0, false);
  on->UpdateRect(RectF());
}

bool Application::TrackDrag(AWindow* window, EvnMou& mou) {
  Dragable* dragged = drag.current;
  if (!dragged || !window) return false;
  // Only moves and releases belong to the drag; anything else goes its way
  // untouched, and is not sent twice.
  if (mou.action != UsrMouMove && mou.action != UsrMouRelease) return false;
  QPointer<QWidget> alive = Watch(window);
  EvnDrag moved(0, dragged, mou.source, mou.pos);

  const Point global = MapToGlobal(window, mou.pos);
  Window* under = WindowAt(global);
  if (under && static_cast<AWindow*>(under) != window) {
    SendEvn(mou, window);
    if (drag.current != dragged) return true;
    QPointer<QWidget> underAlive(under);
    under->setFocus();
    if (alive) under->setCursor(alive->cursor());
    under->grabMouse();
    mou.pos = MapFromGlobal(under, global);
    SendEvn(mou, under);
    if (drag.current != dragged || !underAlive) return true;
    // From here on the event is the new window's, in its coordinates: the
    // Dragable moves into it and the EvnDrag goes to it, as all the events
    // after this one will through the grab.
    window = under;
    alive = underAlive;
    moved.pos = mou.pos;
  } else if (mou.action == UsrMouMove) {
    SendEvn(mou, window);
    if (drag.current != dragged || !alive) return true;
  }

  if (mou.action == UsrMouMove) {
    dragged->Repaint();
    AWidget* formerWindow = dragged->Window();
    const Point formerPos = dragged->Pos();
    dragged->MoveTo(mou.pos, window);
    SendEvn(moved, window);
    if (drag.current != dragged) return true;
    if (moved.IsStopped()) {
      // Refused here: it goes back where it was and is dropped there.
      dragged->MoveTo(formerPos, formerWindow);
      if (formerWindow) {
        EvnDrag back(1, dragged, mou.source, formerPos);
        SendEvn(back, formerWindow);
      }
      if (drag.current == dragged) EndDragableDrag();
    }
    return true;
  }
  // A release: only the left button drops.
  if (mou.code == 0) {
    moved.dropped = 1;
    SendEvn(moved, window);
    if (drag.current == dragged) EndDragableDrag();
  }
  return true;
}

bool Application::FilterControlMouse(AWidget* control, EvnMou& mou) {
  Dragable* dragged = drag.current;
  if (!dragged || !control) return false;
  if (mou.action != UsrMouMove && mou.action != UsrMouRelease) return false;
  Object* ownerObject = control->Owner();
  AWidget* owner = ownerObject ? ownerObject->AsWidget() : nullptr;
  if (!owner) owner = control->ParentWindow();
  // Without a widget to carry the Dragable the control keeps its input.
  if (!owner) return false;
  QPointer<QWidget> alive = Watch(owner);
  const Point pos = MapFromGlobal(owner, MapToGlobal(control, mou.pos));
  if (mou.action == UsrMouMove) {
    SendEvn(mou, owner);
    if (drag.current != dragged || !alive) return true;
    dragged->Repaint();
    dragged->MoveTo(pos, owner);
    // The owner cannot refuse: the stop flag is not read.
    EvnDrag moved(0, dragged, mou.source, pos);
    SendEvn(moved, owner);
    return true;
  }
  if (mou.code == 0) {
    EvnDrag dropped(1, dragged, mou.source, pos);
    SendEvn(dropped, owner);
    if (drag.current == dragged) EndDragableDrag();
  }
  return true;
}

// --- The drag of a window by its body ---

bool Application::FilterDragMouse(AWindow* window, EvnMou& mou) {
  if (TrackDrag(window, mou)) return true;
  if (!movingWindow) return false;
  if (mou.action == UsrMouMove) {
    QWidget* moving = AWidget::ToQWidget(movingWindow);
    if (!moving) return true;
    const Point pointer = mou.globalPos;
    const Rect frame = movingWindow->MappedFrameRect();
    const Point corner = frame.TopLeft() + (pointer - lastPointerPos);
    const Rect placed = GlobalRectToParent(movingWindow, Rect(corner, frame.GetSize()));
    moving->move(placed.x, placed.y);
    lastPointerPos = pointer;
    return true;
  }
  if (mou.action == UsrMouRelease && mou.code == 0) EndWindowDrag(movingWindow);
  return false;
}

void Application::OfferWindowDrag(AWindow* window, const EvnMou& mou) {
  if (!window || !window->MovesWithBody()) return;
  if (mou.action != UsrMouPress || mou.code != 0 || mou.IsStopped()) return;
  StartWindowDrag(window, mou.pos);
}

void Application::StartWindowDrag(AWindow* window, const Point& pos) {
  QWidget* qt = AWidget::ToQWidget(window);
  if (!qt) return;
  if (QWidget* child = qt->childAt(pos)) {
    const AWidget* framework = dynamic_cast<AWidget*>(child);
    // A label is part of the background; any other child keeps its press.
    if (!framework || framework->Kind() != AWidget::KindLabel) return;
  }
  movingWindow = window;
  lastPointerPos = MapToGlobal(window, pos);
}

void Application::EndWindowDrag(AWindow* window) {
  if (window && movingWindow == window) movingWindow = nullptr;
}
