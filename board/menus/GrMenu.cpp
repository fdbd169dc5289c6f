// The graphic menus: opening as a column, closing back into the anchor, and
// the pointer and gesture events their items take from the window.

#include "board/menus/GrMenu.h"

#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "image/Image.h"

namespace {

// The address of this function, not its result, is what ClassTag returns to identify the class.
int MenuMarker() { return 0; }

// The result is null for a null widget and for a widget that is not an AWidget, so callers test it
// before use.
Object* AsObject(QWidget* widget) { return dynamic_cast<AWidget*>(widget); }

// The side of one item slot in a column. It falls back to 60 when there is no application, no cUi
// or no positive scale, so OpenColumn can divide by it.
float UiSize() {
  Application* app = Application::Get();
  cUi* ui = app ? app->Ui() : nullptr;
  const float s = ui ? ui->Scaled(1) : 0.0f;
  return s > 0 ? s : 60.0f;
}

// Starts one animation of a menu or an item that takes over from a running
// one of the same property.
void Animate(Animable* target, int property, const AniValue& from, const AniValue& to, qint64 ms,
             qint64 start = -1, const AAniCurve* curve = nullptr) {
  AniParms parms(target, IdNum(property));
  parms.From(from).To(to).Duration(ms);
  parms.flags[AniParms::JoinRetarget] = true;
  if (start >= 0) parms.start = start;
  if (curve) parms.curve = curve;
  StartAnimation(parms, true);
}

AniValue PointValue(const PointF& p) {
  AniValue value;
  value.SetPoint(p);
  return value;
}

}  // namespace

// ---- Menus

int UiMenu::openCounter = 0;

UiMenu::UiMenu(IdNum id) : id(id) {}

// attachedTo is a QPointer and reads null once the window is destroyed, so the handler is removed
// from a living window or not at all.
UiMenu::~UiMenu() {
  if (attachedTo)
    if (Object* window = AsObject(attachedTo.data())) window->RemoveHandler(this);
}

const void* UiMenu::ClassTag() const { return reinterpret_cast<const void*>(&MenuMarker); }

RectF UiMenu::GlobalRect() const {
  if (coordinateParent) return coordinateParent->GetRectGlobal();
  QWidget* window = GetWindow();
  if (!window) return RectF();
  const QPoint corner = window->mapToGlobal(QPoint(0, 0));
  return RectF(float(corner.x()), float(corner.y()), float(window->width()), float(window->height()));
}

RectGlobal UiMenu::GetRectGlobal() const {
  const RectF r = GlobalRect();
  return RectGlobal(r.x, r.y, r.width, r.height);
}

// Null when no owner is set and the window is missing or is no AWidget; Event then drops the
// item's command.
Object* UiMenu::Owner() const { return owner ? owner : AsObject(GetWindow()); }

void UiMenu::Repaint() {
  if (QWidget* window = GetWindow())
    window->update(Rect::FromRectF(RectF(currentPosition.x, currentPosition.y, size.x, size.y), true));
}

bool UiMenu::SetAniValue(IdNum property, const AniValue& value, Animation*) {
  if (property.Get() == PropPosition) {
    // Updates the old place before the move and the new one after it; without the first call the
    // menu's old picture could stay on the window.
    Repaint();
    currentPosition = value.AsPoint();
    Repaint();
    return true;
  }
  if (property.Get() == PropOpacity) {
    opacity = value.AsFloat();
    Repaint();
    return true;
  }
  return false;
}

// Prepares any opening. An unfinished close must end before the window and handler are set,
// because CmdCloseEnded clears both and would undo the new opening.
void UiMenu::BeginOpen(QWidget* window) {
  openNumber = openCounter++;
  if (closing) {
    // The menu's own close animation ends now (its end command releases the
    // window); the items' animations go on and are turned back below.
    if (AnimationDriver* driver = AnimationDriver::Get(false)) driver->FinishAll(this);
    closing = false;
  }
  if (window != GetWindow()) SetWindow(window);
  currentPosition = homePosition;
  opacity = 1.0f;
  GrMenu* self = AsGrMenu();
  for (int i = 0; i < Count(); ++i) {
    UiMenuItem* item = At(i);
    item->SetMenu(self);
    item->level = 0;
    item->SetOpacity(1.0f);
  }
  // Attaches at most once per window: reopening on the same window adds no second handler, and a
  // change of window leaves the old one first. A window that is no AWidget gets no handler.
  Object* target = AsObject(window);
  if (target && attachedTo.data() != window) {
    if (Object* before = AsObject(attachedTo.data())) before->RemoveHandler(this);
    target->AddHandler(this);
    attachedTo = window;
  }
  open = true;
}

// Lays the shown items in one column to the right of the anchor, centred on its height. With s =
// 60, three items, an anchor at (100, 100) of 100 x 40 and bounds of 800 x 600 from (0, 0), h is
// 180, x is 200 and y is 120 - 90 = 30, so the centres are (230, 60), (230, 120) and (230, 180).
RectF UiMenu::OpenColumn(QWidget* window, const UiMenuParms& givenParms) {
  UiMenuParms parms = givenParms;
  BeginOpen(window);
  column = true;
  const float s = UiSize();
  const float gap = 0;
  const RectF& anchorRect = parms.rect1;
  const RectF& bounds = parms.rect2;
  int n = 0;
  for (int i = 0; i < Count(); ++i)
    if (!At(i)->hidden) ++n;
  // Items with a fixed place take no slot. Each entry of positions is counted off, so it must
  // belong to a shown item for the height to come out right.
  n -= parms.positions.Count();
  const float h = n * s + (n - 1) * gap;
  float x = anchorRect.x + anchorRect.width;
  float y = anchorRect.y + anchorRect.height / 2 - h / 2;
  // The bottom limit is applied after the top one and wins: a column taller than the bounds ends
  // at their lower edge and sticks out above.
  if (y < bounds.y) y = bounds.y;
  if (y + h > bounds.y + bounds.height) y = bounds.y + bounds.height - h;
  // Without room on the right the column goes to the left of the anchor. In the example above,
  // bounds 250 wide give 200 + 60 > 250, so x becomes 100 - 60 = 40.
  if (x + gap + s > bounds.x + bounds.width) x = anchorRect.x - (s + gap);
  const PointF from(anchorRect.x + anchorRect.width / 2, anchorRect.y + anchorRect.height / 2);
  for (int i = 0; i < Count(); ++i) {
    UiMenuItem* item = At(i);
    if (item->hidden) continue;
    const PointF* fixed = parms.positions.Find(item->description.command);
    const PointF target = fixed ? *fixed : PointF(x + s / 2, y + s / 2);
    if (parms.Flag(OpenInPlace)) {
      // The item is made transparent before it is placed, so it does not show at full opacity
      // before the fade starts.
      item->SetOpacity(0);
      item->SetPosition(target);
      Animate(item, UiMenuItem::PropOpacity, AniValue(0.0), AniValue(1.0), 175);
    } else {
      const float d = std::hypot(target.x - from.x, target.y - from.y);
      // The time grows with the distance: 100 ms for each item size plus 100. At d = 120 and s =
      // 60 that is 300 ms, before a random addition that keeps the items from moving in step. The
      // opacity takes half the total.
      qint64 t = qint64(d * 100 / s) + 100;
      if (System* system = System::Get()) t += system->Rng().Int(100);
      Animate(item, UiMenuItem::PropPosition, PointValue(from), PointValue(target), t, -1, AniCurveAt(2));
      Animate(item, UiMenuItem::PropOpacity, AniValue(0.0), AniValue(1.0), t / 2);
    }
    if (!fixed) y += s + gap;
  }
  // Close folds the items into the centre of this rectangle.
  anchor = anchorRect;
  extent = RectF();
  return extent;
}

void UiMenu::Close() { Close(AniParms()); }

// Starts the closing and returns; the menu stays attached to its window until CmdCloseEnded
// reaches Event. A close at once takes the same path with a duration of 1 ms.
void UiMenu::Close(const AniParms& parms) {
  closing = true;
  open = false;
  const qint64 d = parms.flags[CloseAtOnce] ? 1 : 300;
  const bool fade = parms.flags[CloseFadeOnly];
  const PointF centre(anchor.x + anchor.width / 2, anchor.y + anchor.height / 2);
  for (int i = 0; i < Count(); ++i) {
    UiMenuItem* item = At(i);
    if (fade) {
      Animate(item, UiMenuItem::PropOpacity, AniValue(double(opacity)), AniValue(0.0), d);
    } else if (column) {
      Animate(item, UiMenuItem::PropPosition, PointValue(item->Center()), PointValue(centre), d);
      // In the ordinary 300 ms close the fade gets start 150 and lasts 150 ms, so the items stay
      // opaque for the first half of the fold.
      Animate(item, UiMenuItem::PropOpacity, AniValue(1.0), AniValue(0.0), 150, d / 2);
    }
  }
  // This animation carries the end command, and Event releases the window on it. It is needed even
  // when the menu is already at its home position and nothing moves.
  AniParms own(this, IdNum(fade ? PropOpacity : PropPosition));
  if (fade)
    own.From(AniValue(double(opacity))).To(AniValue(0.0));
  else
    own.From(PointValue(currentPosition)).To(PointValue(homePosition));
  own.Duration(d).EndCommand(IdNum(CmdCloseEnded), 0);
  own.flags[AniParms::JoinRetarget] = true;
  own.flags[AniParms::SendEndNow] = true;
  StartAnimation(own, true);
  // Cleared last, since the centre used above is computed from it.
  anchor = RectF();
}

void UiMenu::ToggleItem(IdNum itemId, bool notify) {
  UiMenuItem* item = FindById(itemId);
  if (!item) return;
  // The flip comes before the command, so the value sent is the new state. The command goes to the
  // window even when the menu has another owner.
  item->AnimateToggle();
  if (notify)
    if (Object* window = AsObject(GetWindow())) SendCommand(window, itemId, item->isChecked ? 1 : 0);
}

long UiMenu::Event(Evn& event) {
  const quint32 kind = event.kind;
  Application* app = Application::Get();
  if (kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (app && !app->IsCommandAllowed(command.cmd, 0)) {
      event.ClearHandled();
      return 0;
    }
    if (command.cmd.Get() == CmdCloseEnded) {
      // The window is updated while the menu still knows it; ClearWindow below drops the pointer.
      // Clearing attachedTo keeps the destructor from removing the handler again.
      if (QWidget* window = GetWindow()) window->update();
      if (Object* window = AsObject(attachedTo.data())) window->RemoveHandler(this);
      attachedTo = nullptr;
      ClearWindow();
      closing = false;
      event.SetHandled();
      return 1;
    }
  } else if (kind == EvnInRect::evnKind) {
    auto& told = static_cast<EvnInRect&>(event);
    UiMenuItem* item = nullptr;
    // A rectangle that is not an item of this menu leaves item null, and the event goes on to
    // Object::Event.
    for (int i = 0; i < Count() && !item; ++i)
      if (static_cast<ActionRect*>(At(i)) == told.rect) item = At(i);
    if (item) {
      // Items with flag 10 and the same command repaint together when one changes; command 0
      // repaints every item with the flag.
      if (told.changed && item->Flag(10)) {
        const IdNum itemId = item->description.command;
        for (int i = 0; i < Count(); ++i) {
          UiMenuItem* other = At(i);
          if (other->Flag(10) && (itemId.Get() == 0 || other->description.command == itemId)) other->Repaint();
        }
      }
      // Checkable items do not light on a press; their light follows AnimateToggle.
      if (told.down && !item->checkable) item->AnimatePress(true);
      if (told.down) item->pointerNumber = told.gestureId;
      if (told.up && !item->checkable) item->AnimatePress(false);
      // One of three ways is taken: a click sends the command to the owner with value 0, a toggle
      // goes through ToggleItem to the window, and anything else is passed to the owner as the
      // event itself.
      if (told.clicked) {
        if (Object* to = Owner()) SendCommand(to, item->description.command, 0);
      } else if (told.toggled) {
        ToggleItem(item->description.command, true);
      } else if (Object* to = Owner()) {
        SendEvn(event, to);
      }
    }
  } else if (kind == EvnMou::evnKind || kind == EvnGGesture::evnKind) {
    UiMenuItem* item = nullptr;
    ActionRect* active = ActionRect::Active();
    for (int i = 0; i < Count() && active && !item; ++i)
      if (static_cast<ActionRect*>(At(i)) == active) item = At(i);
    // An active rectangle keeps the pointer: if it is an item here, that item gets the event
    // wherever the pointer is, and if it belongs elsewhere, this menu leaves the event unhandled.
    // The place under the pointer counts only while nothing is active.
    if (!item && !active) {
      PointF at;
      if (kind == EvnMou::evnKind) {
        at = PointF(static_cast<EvnMou&>(event).pos);
      } else {
        auto& gesture = static_cast<EvnGGesture&>(event);
        if (gesture.points.Count() > 0) at = gesture.points.At(0);
      }
      item = ItemAt(at);
    }
    if (!item) {
      event.ClearHandled();
      return 0;
    }
    item->Process(this, event);
    // An item with flag 8 lets the event travel on even after handling it; the handled mark is
    // then cleared below.
    if (event.IsHandled() && !item->Flag(8)) return 1;
  } else {
    EvnSetVar::Answer(event);
  }
  event.ClearHandled();
  return Object::Event(event);
}

// ---- The graphic menu with its items

GrMenu::GrMenu(IdNum id) : t_Menu<GrMenuItem>(id) {}

// The items go while the GrMenu members still exist, since each item holds a pointer to its menu.
GrMenu::~GrMenu() { ArrayP<GrMenuItem>::Clear(); }

long GrMenu::Event(Evn& event) {
  if (EvnSetVar::Answer(event)) return 1;
  return UiMenu::Event(event);
}

GrMenuItem* GrMenu::MakeItem(const UiMenuParms& description) { return new GrMenuItem(description, this); }

// MakeItem is virtual, so a derived menu gets its own item class through this same call.
void GrMenu::AddItem(const UiMenuParms& description) { ArrayP<GrMenuItem>::Add(MakeItem(description)); }

void GrMenu::AddItem(GrMenuItem* item) { ArrayP<GrMenuItem>::Add(item); }

void GrMenu::RemoveAllItems() {
  // The shared glow goes with the items; the next lit paint makes a new one.
  ArrayP<GrMenuItem>::Clear();
  glowImage.reset();
}

void GrMenu::PaintItems(Painter& painter, QWidget* onWindow) {
  // Painting also binds the menu to the window painted on, which ItemAt and Repaint then use.
  SetWindow(onWindow);
  for (int i = 0; i < Count(); ++i)
    if (!At(i)->hidden) At(i)->Paint(painter, onWindow);
}

// Global rectangles are brought into window coordinates by taking off the window's corner. With
// the corner at x = 100, an item at 130.4 and 40 wide covers 30 to 71, and a point at 71 still
// hits.
GrMenuItem* GrMenu::ItemAt(const PointF& point) const {
  QWidget* onWindow = GetWindow();
  const QPoint corner = onWindow ? onWindow->mapToGlobal(QPoint(0, 0)) : QPoint();
  for (int i = 0; i < Count(); ++i) {
    GrMenuItem* item = At(i);
    const RectF global = item->GlobalRect();
    // Rounded outward to whole pixels; both edges count as inside.
    const float left = std::floor(global.x - corner.x()), top = std::floor(global.y - corner.y());
    const float right = std::ceil(global.x + global.width - corner.x());
    const float bottom = std::ceil(global.y + global.height - corner.y());
    if (point.x >= left && point.x <= right && point.y >= top && point.y <= bottom) return item;
  }
  return nullptr;
}

GrMenuItem* GrMenu::FindById(IdNum itemId) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->description.command == itemId) return At(i);
  return nullptr;
}

void GrMenu::SwitchAll(bool on) {
  for (int i = 0; i < Count(); ++i) At(i)->hidden = !on;
}

// Sets every item with the id, while IsOn reads the first. Neither switch repaints or moves items,
// so an open column keeps its layout until the next opening.
void GrMenu::Switch(IdNum itemId, bool on) {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->description.command == itemId) At(i)->hidden = !on;
}

bool GrMenu::IsOn(IdNum itemId) const {
  const GrMenuItem* item = FindById(itemId);
  return item && !item->hidden;
}

GrMenuItem* KwUiMenu::MakeItem(const UiMenuParms& description) { return new KwUiMenuItem(description, this); }
