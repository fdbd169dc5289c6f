// The geometry services of every framework widget: the frame rectangle
// (measured off-screen for a window never shown), placement, showing and
// hiding, setting the frame rectangle, animated geometry, immediate repaints,
// the screen of a widget and the pointer cursor.

#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "Ze4/win/window/Window.h"

namespace {
// Raised while a frame rectangle is being found: the off-screen show of a
// measurement delivers events whose handlers may ask again, and these then
// take the frame geometry as it stands instead of measuring once more.
int frameNesting = 0;

Rect FrameGeometryOf(const QWidget* w) { return Rect(w->frameGeometry()); }
}  // namespace

// --- Anchors and placement ---

Point AnchorPoint(const Rect& r, int code) {
  // Right and bottom are the last pixels inside the rectangle, not the first ones outside: x 10
  // with width 100 gives 109.
  const int right = r.x + r.width - 1;
  const int bottom = r.y + r.height - 1;
  switch (code) {
    // The centre is cut toward zero after the sum, the edge midpoints before it: x -5 with width 3
    // gives -3 here but -4 for code 11.
    case 1: return Point(int(r.x + r.width / 2.0), int(r.y + r.height / 2.0));
    case 2: return Point(r.x, r.y);
    case 3: return Point(right, r.y);
    case 4: return Point(right, bottom);
    case 5: return Point(r.x, bottom);
    case 10: return Point(r.x, r.y + r.height / 2);
    case 11: return Point(r.x + r.width / 2, r.y);
    case 12: return Point(right, r.y + r.height / 2);
    case 13: return Point(r.x + r.width / 2, bottom);
    default: return Point(0, 0);
  }
}

// Shifts rect, without resizing it, until its anchor a lies on anchor b of bounds plus the offset.
// With a and b both 4, a 50 by 20 rect at (0, 0) and bounds of 200 by 100 at (100, 100), the
// corner (49, 19) goes to (299, 199) and rect starts at (250, 180).
void AlignAnchor(Rect& rect, int a, const Rect& bounds, int b, const Point& offset) {
  const Point to = AnchorPoint(bounds, b);
  const Point from = AnchorPoint(rect, a);
  rect.x += to.x - from.x + offset.x;
  rect.y += to.y - from.y + offset.y;
}

void Place(AWidget* widget, const WPrms& prms) {
  if (!widget || prms.placement == 0) return;
  // Positions are compared in screen coordinates. For a window never shown this call can trigger
  // the off-screen measurement in FrameMargins.
  Rect rect = widget->MappedFrameRect();
  Rect area;
  AWindow* parent = prms.IsInParent() ? widget->ParentWindow() : nullptr;
  // The available area of screen 0 is used both when no parent was asked for and when the widget
  // has none.
  if (parent)
    area = parent->MappedFrameRect();
  else if (System* system = System::Get())
    area = system->AvailScreenRect(0);
  switch (prms.placement) {
    case 1:
      // An area 1920 wide starting at 0 and a window 600 wide give x 660; a window wider than the
      // area sticks out on both sides.
      rect.x = area.x + (area.width - rect.width) / 2;
      rect.y = area.y + (area.height - rect.height) / 2;
      break;
    case 2: AlignAnchor(rect, 2, area, 2); break;
    case 4: AlignAnchor(rect, 4, area, 4); break;
    case 11: AlignAnchor(rect, 11, area, 11); break;
    default: break;
  }
  widget->MoveFrameTo(rect.TopLeft());
}

// --- Frame rectangle ---

void AWidget::FrameRect(Rect& out) {
  QWidget* w = ToQWidget(this);
  if (!w) {
    out = Rect();
    return;
  }
  // Once the frame is known, a hidden widget is read directly too and is not shown off-screen
  // again.
  if (w->isVisible() || IsFrameKnown()) {
    out = FrameGeometryOf(w);
    return;
  }
  const bool first = frameNesting == 0;
  ++frameNesting;
  if (first) {
    Rect geometry;
    Size topLeft, bottomRight;
    FrameMargins(geometry, topLeft, bottomRight);
    // Rebuilds the outer rectangle from the inner one: 400 by 300 at (108, 130) with margins (8,
    // 30) and (8, 8) becomes 416 by 338 at (100, 100).
    out = Rect(geometry.x - topLeft.x, geometry.y - topLeft.y, geometry.width + topLeft.x + bottomRight.x,
               geometry.height + topLeft.y + bottomRight.y);
  } else {
    out = FrameGeometryOf(w);
  }
  --frameNesting;
}

Rect AWidget::GetFrameRect() {
  Rect out;
  FrameRect(out);
  return out;
}

Rect AWidget::MappedFrameRect() {
  const Rect frame = GetFrameRect();
  return ParentRectToGlobal(this, frame);
}

void AWidget::FrameMargins(Rect& geometry, Size& topLeft, Size& bottomRight) {
  QWidget* w = ToQWidget(this);
  if (!w) {
    geometry = Rect();
    topLeft = bottomRight = Size();
    return;
  }
  const bool measure = !w->isVisible() && !IsFrameKnown();
  if (measure) {
    // Raised before the show, because show() and the event processing run handlers that may ask
    // for the frame; they then find it marked as known and don't start a second measurement.
    widgetState |= kFrameKnown;
    w->setAttribute(Qt::WA_DontShowOnScreen);
    w->show();
    ProcessQtEvents(Application::Get());
  }
  // Qt reports no frame for a widget while it is not shown on the screen,
  // so the margins are read once the off-screen show is over: the window
  // system's frame stays known to Qt after the hide.
  if (measure) {
    w->hide();
    // Must be cleared again, or the later real show would stay off the screen as well.
    w->setAttribute(Qt::WA_DontShowOnScreen, false);
  }
  const QRect inner = w->geometry();
  const QRect frame = w->frameGeometry();
  geometry = Rect(inner);
  topLeft = Size(inner.left() - frame.left(), inner.top() - frame.top());
  bottomRight = Size(frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

Size AWidget::FrameExtra() {
  Rect geometry;
  Size topLeft, bottomRight;
  FrameMargins(geometry, topLeft, bottomRight);
  return Size(topLeft.x + bottomRight.x, topLeft.y + bottomRight.y);
}

void AWidget::MoveFrameTo(const Point& pos) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  // The result is dropped on purpose: the call has a never shown window measured before it is
  // moved.
  FrameExtra();
  w->move(pos);
}

// --- Showing and hiding ---

void AWidget::Show(const WPrms& given) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  if (given.IsHidden()) {
    Hide();
    return;
  }
  // Placed before the show so that the window doesn't appear elsewhere and jump, and again after
  // it, when its frame and size are those of the shown window.
  Place(this, given);
  if (given.IsShowInactive()) w->setAttribute(Qt::WA_ShowWithoutActivating);
  w->show();
  widgetState |= kFrameKnown;
  Place(this, given);
}

void AWidget::Hide() {
  Application* app = Application::Get();
  // Done before hiding, so that the application doesn't go on treating a hidden window as the one
  // being moved.
  if (app && app->MovingWindow() && app->MovingWindow() == AsWindow()) app->SetMovingWindow(nullptr);
  if (QWidget* w = ToQWidget(this)) w->hide();
}

// --- Setting the frame ---

void AWidget::SetFrameRect(const RectF& rect) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  // For a window, move() takes the frame's corner but resize() the inner size, so the frame is
  // subtracted: 416 by 338 with an extra of 16 by 38 resizes to 400 by 300.
  const Size extra = FrameExtra();
  w->move(int(rect.x), int(rect.y));
  const Size size = Rect::FromRectF(rect, true).GetSize();
  w->resize(size.x - extra.x, size.y - extra.y);
}

void AWidget::SetGlobalFrameRect(const Rect& rect) {
  SetFrameRect(RectF(GlobalRectToParent(this, rect)));
}

void AWidget::SetOpacity(float opacity) {
  if (QWidget* w = ToQWidget(this)) w->setWindowOpacity(opacity);
}

// --- Animated values ---

bool AWidget::ApplyAniValue(IdNum property, const PointF& point, const RectF& rect, double number) {
  // Callers pass the value in three forms, and the property decides which one is read. False means
  // that the property isn't handled here and nothing was changed.
  switch (property.Get()) {
    case 59:
    case 60: {
      // Properties 59 and 60 animate the position alone, so the current size is kept; 59 is in
      // parent coordinates, 60 in screen coordinates.
      const Rect frame(Point::FromPointF(point, true), GetFrameRect().GetSize());
      if (property.Get() == 59)
        SetFrameRect(RectF(frame));
      else
        SetGlobalFrameRect(frame);
      return true;
    }
    case 61: SetFrameRect(RectF(Rect::FromRectF(rect, true))); return true;
    case 62: SetGlobalFrameRect(Rect::FromRectF(rect, true)); return true;
    case 71: SetOpacity(float(number)); return true;
    case 85: QCursor::setPos(Point::FromPointF(point, true)); return true;
    default: return false;
  }
}

bool AWidget::SetAniValue(IdNum property, const AniValue& value, Animation*) {
  return ApplyAniValue(property, value.AsPoint(), value.AsRect(), value.AsDouble());
}

// A variant that can't be converted yields a zero point, an empty rectangle or 0, so a value of
// the wrong type is applied as zero and not refused.
bool AWidget::SetAniValue(IdNum property, const QVariant& value) {
  return ApplyAniValue(property, PointF(value.toPointF()), RectF(value.toRectF()), value.toDouble());
}

// --- Repaints ---

void AWidget::RepaintNow() {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  w->repaint();
  // Handlers can run in here before the call returns, so a caller must expect its window's state
  // to have changed.
  ProcessQtEvents(Application::Get());
}

void AWidget::RepaintRect(const Rect& rect) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  w->repaint(rect.IsNull() ? QRect(0, 0, w->width(), w->height()) : QRect(rect));
  ProcessQtEvents(Application::Get());
}

// --- Screens, widgets and the pointer ---

int AWidget::ScreenOfWidget(const Rect& instead) {
  System* system = System::Get();
  if (!system) return 0;
  const Rect rect = instead.IsNull() ? MappedFrameRect() : instead;
  Screens& screens = system->ScreenList();
  // Asking for screen 0 first fills an empty list.
  screens.ScreenRect(0);
  int best = 0;
  qint64 bestArea = 0;
  for (int i = 0; i < screens.Count(); ++i) {
    // Only a larger overlap replaces the best one, so a tie goes to the lower index and a widget
    // outside the screens gives 0. A 100 by 100 widget with 70 columns on screen 0 scores 7000
    // against 3000 for screen 1.
    const qint64 area = screens.ScreenRect(i).Intersection(rect).Area();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
  }
  return best;
}

AWidget* AWidget::WidgetAt(const Point& pos, Point& out) {
  const Point global = MapToGlobal(this, pos);
  QWidget* found = QApplication::widgetAt(global);
  if (!found) return nullptr;
  AWidget* widget = dynamic_cast<AWidget*>(found);
  // Looks one level up only, which covers a plain Qt part directly inside a framework control.
  // When null is returned, out keeps its old content.
  if (!widget) widget = dynamic_cast<AWidget*>(found->parentWidget());
  if (widget) out = MapFromGlobal(widget, global);
  return widget;
}

void AWidget::CursorPos(Point& out) { out = MapFromGlobal(this, Point(QCursor::pos())); }

void AWidget::UpdateCursor(int unused, bool post) {
  // A drag shows its own cursor or image.
  if (SetDragCursor(this)) return;
  // A posted command outlives this call and so is made on the heap; one sent at once is done when
  // SendEvn returns and can sit on the stack.
  if (post)
    PostEvn(new CmdSetCursor(this), this);
  else {
    CmdSetCursor command(this);
    SendEvn(command, this);
  }
}

void AWidget::SetArrowCursor() {
  if (QWidget* w = ToQWidget(this)) w->setCursor(Qt::ArrowCursor);
}
