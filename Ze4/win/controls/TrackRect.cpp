#include "Ze4/win/controls/TrackRect.h"

#include <QtGui/QBrush>
#include <QtGui/QPen>
#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/controls/Painter.h"

EvnKind EvnTrackRect::evnKind;

int TrackRectClassMarker() { return 1; }

namespace {

// A window turns the Escape key into this command before any key event is
// made, so the rectangle answers both.
constexpr int kCmdCancel = 131;

Rect Grown(const Rect& rect, int by) { return Rect(rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by); }

}  // namespace

TrackRect::TrackRect(AWidget* owner, const TrackParms& parms, const Point& topLeft, const Point* start)
    : Rect(), Object(), owner(owner), ownerObject(owner), parms(parms) {
  if (owner) {
    // First in the list, so that the rectangle sees the owner's input before
    // any other handler and before the owner itself.
    ObjectList& list = owner->handlers;
    owner->AddHandler(this);
    MutexLocker lock(list.Mutex(), "TrackRect");
    const int at = list.IndexOfItem(this);
    if (at > 0) list.move(at, 0);
  }
  MakePenBrush();
  MoveTo(topLeft);
  handle = 3;
  if (parms.trackAtCreation) {
    SetState(StateNew | StateResizing, true);
    if (start) ResizeTo(3, *start);
    if (Area() > NewAreaLimit) SetState(StateNew, false);
  }
  Repaint(*this);
}

TrackRect::~TrackRect() {
  delete pen;
  delete brush;
  if (owner) owner->RemoveHandler(this);
}

const void* TrackRect::ClassTag() const { return reinterpret_cast<const void*>(&TrackRectClassMarker); }

bool TrackRect::Tell(int code) {
  if (!owner) return true;
  EvnTrackRect told(this, code);
  SendEvn(told, owner);
  return !told.IsStopped();
}

void TrackRect::Repaint(const Rect& area) {
  if (owner) owner->UpdateRect(RectF(area));
}

void TrackRect::SetOwnerCursor(Qt::CursorShape shape) {
  if (QWidget* widget = AWidget::ToQWidget(owner)) widget->setCursor(shape);
}

Qt::CursorShape TrackRect::HandleCursor(int handle) {
  switch (handle) {
    case 2:
    case 4: return Qt::SizeFDiagCursor;
    case 3:
    case 5: return Qt::SizeBDiagCursor;
    case 6:
    case 8: return Qt::SizeHorCursor;
    case 7:
    case 9: return Qt::SizeVerCursor;
    default: return Qt::ArrowCursor;
  }
}

void TrackRect::Draw(Painter& painter, const Point& offset) const {
  if (Has(StateHidden) || parms.noFrame || width < 2 || height < 2) return;
  // A window paints antialiased; a 1-pixel frame on whole pixels would then
  // spread over two half-lit pixels, one of them outside the areas that
  // the rectangle has repainted while it changes.
  PainterSave save(painter);
  painter.NoAntialias();
  painter.DrawRect(RectF(Translated(offset.x, offset.y)), pen, brush);
}

void TrackRect::MakePenBrush() {
  delete pen;
  delete brush;
  brush = nullptr;
  pen = new QPen(MakePen(parms.colour, Qt::SquareCap, Qt::BevelJoin, 1.0f));
  if (parms.fill) {
    Color half(parms.colour);
    half.setAlphaF(0.5);
    brush = new QBrush(QColor(half), Qt::SolidPattern);
  }
}

void TrackRect::SetColor(const Color& colour) {
  parms.colour = Rgb(colour.red(), colour.green(), colour.blue(), colour.alpha());
  MakePenBrush();
  Repaint(*this);
}

void TrackRect::SetHidden(bool on) {
  SetState(StateHidden, on);
  Repaint(*this);
}

int TrackRect::PickHandle(const Point& point, int tolerance) const {
  const Point corners[4] = {TopLeft(), TopRight(), BottomRight(), BottomLeft()};
  float best = 9999;
  int corner = -1;
  for (int i = 0; i < 4; ++i) {
    const float dx = float(point.x - corners[i].x), dy = float(point.y - corners[i].y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < best) {
      best = distance;
      corner = 2 + i;
    }
  }
  if (best <= float(tolerance)) return corner;
  const int left = x, top = y, right = Right(), bottom = Bottom();
  if (std::abs(point.x - left) < tolerance && top <= point.y && point.y <= bottom) return 6;
  if (std::abs(point.y - top) < tolerance && left <= point.x && point.x <= right) return 7;
  if (std::abs(point.x - right) < tolerance && top <= point.y && point.y <= bottom) return 8;
  if (std::abs(point.y - bottom) < tolerance && left <= point.x && point.x <= right) return 9;
  return -1;
}

void TrackRect::ResizeTo(int toHandle, const Point& point) {
  Repaint(Grown(*this, 1));
  switch (toHandle) {
    case 2:
      SetLeft(point.x);
      SetTop(point.y);
      break;
    case 3:
      SetRight(point.x);
      SetTop(point.y);
      break;
    case 4:
      SetRight(point.x);
      SetBottom(point.y);
      break;
    case 5:
      SetLeft(point.x);
      SetBottom(point.y);
      break;
    case 6: SetLeft(point.x); break;
    case 7: SetTop(point.y); break;
    case 8: SetRight(point.x); break;
    case 9: SetBottom(point.y); break;
    default: break;
  }
  static_cast<Rect&>(*this) = Rect(Normalized());
  if (!limit.IsNull()) FitInto(limit, true, false);
  const int picked = PickHandle(point, HoverTolerance);
  if (picked > 0) handle = picked;
  Repaint(*this);
  if (!Has(StateNew)) Tell(EvnTrackRect::Resized);
}

bool TrackRect::StartMove(const Point& point) {
  if (!Tell(EvnTrackRect::MoveStarting)) return false;
  grabOffset = point - TopLeft();
  SetState(StateMoving, true);
  return true;
}

void TrackRect::EndResize() {
  Tell(EvnTrackRect::ResizeEnded);
  SetState(StateResizing, false);
}

void TrackRect::EndMove() {
  Tell(EvnTrackRect::MoveEnded);
  SetState(StateMoving, false);
}

bool TrackRect::Close(bool byUser) {
  // A second Close while the first waits for the deletion asks nobody.
  if (closed) return true;
  DeleteGuard alive(static_cast<Object*>(this));
  const bool allowed = Tell(byUser ? EvnTrackRect::Closing : EvnTrackRect::ClosingByOwner);
  // The owner may have deleted the rectangle while it was told; then it is
  // gone whatever the answer.
  if (!alive.IsAlive(static_cast<Object*>(this))) return true;
  if (!allowed) return false;
  Repaint(Grown(*this, 2));
  closed = true;
  // Deleting at once would pull the object from under the handler that may
  // be running on it; leaving the owner's handlers now means it sees no
  // further event before it goes.
  if (owner) owner->RemoveHandler(this);
  // Out of the owner's handlers the rectangle would not hear of the owner's
  // end, so it lets go of it now.
  owner = nullptr;
  PendingDeletions().Add(this);
  return true;
}

void TrackRect::Mouse(EvnMou& mou) {
  mou.SetHandled();
  Point point = mou.Pos();
  if (mou.action == UsrMouRelease && mou.code == 0) {
    if (Has(StateNew)) {
      Close(true);
      return;
    }
    if (Has(StateResizing))
      EndResize();
    else if (Has(StateMoving))
      EndMove();
  } else if (mou.IsMove()) {
    if (Has(StateResizing)) {
      if (!limit.IsNull()) {
        point.x = qBound(limit.x, point.x, limit.Right());
        point.y = qBound(limit.y, point.y, limit.Bottom());
      }
      ResizeTo(handle, point);
      if (Has(StateNew) && Area() > NewAreaLimit) SetState(StateNew, false);
    } else if (Has(StateMoving)) {
      Rect placed(point - grabOffset, GetSize());
      if (!limit.IsNull()) {
        Rect fitted(placed);
        fitted.FitInto(limit, false, false);
        // The grab point stays under the pointer's corrected position.
        point = point + (fitted.TopLeft() - placed.TopLeft());
      }
      const Point topLeft = point - grabOffset;
      if (topLeft != TopLeft()) {
        const Rect before(*this);
        MoveTo(topLeft);
        Repaint(before.Union(*this).Inflate(20, 20, Rect::kInflateCentre));
      }
      if (!Has(StateNew)) Tell(EvnTrackRect::Moved);
    } else {
      const int over = PickHandle(point, HoverTolerance);
      if (over > 0) {
        SetOwnerCursor(HandleCursor(over));
        mou.ClearPassOn();
        return;
      }
      SetOwnerCursor(Qt::ArrowCursor);
    }
  } else if (mou.action == UsrMouPress && mou.code == 0) {
    handle = 0;
    const int picked = PickHandle(point, PressTolerance);
    if (picked > 0) handle = picked;
    if (picked <= 0) {
      if (Contains(point)) {
        if (!StartMove(point)) {
          mou.ClearHandled();
          return;
        }
      } else if (parms.closeOnOutsidePress) {
        // The owner still gets the press, so that it can start anew.
        Close(true);
        mou.SetPassOn();
        return;
      }
    } else if (!parms.noResize) {
      if (!Tell(EvnTrackRect::ResizeStarting)) {
        mou.ClearHandled();
        return;
      }
      SetState(StateResizing, true);
      mou.ClearPassOn();
      return;
    }
  }
  mou.SetPassOn();
}

long TrackRect::Event(Evn& event) {
  if (event.kind == EvnDestroyed::evnKind && owner && static_cast<EvnDestroyed&>(event).object == ownerObject) {
    // The owner dies first: it takes its handler list along.
    owner = nullptr;
    return Object::Event(event);
  }
  if (closed) return Object::Event(event);
  if (event.kind == EvnMou::evnKind) {
    Mouse(static_cast<EvnMou&>(event));
    // The event is the caller's; the rectangle may be gone by now.
    return event.IsHandled() ? 1 : 0;
  }
  if (event.kind == EvnKey::evnKind) {
    auto& key = static_cast<EvnKey&>(event);
    key.SetHandled();
    if (key.Code() == EvnKey::MakeCode(UsrKeyPress, 0, Qt::Key_Escape)) {
      Close(true);
      key.ClearPassOn();
      return 1;
    }
    key.ClearHandled();
  } else if (event.kind == EvnCommand::evnKind && static_cast<EvnCommand&>(event).cmd.Get() == kCmdCancel) {
    event.SetHandled();
    Close(true);
    return 1;
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}
