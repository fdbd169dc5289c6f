/*
 * Tracks which item the pointer is over and tells the application about enters and leaves.
 * UpdateHover compares the new description with the stored one, leaves the old item, copies the
 * new one in and then announces it. The Entered bit follows these notices.
 */
#include "Ze4/win/HoverState.h"

#include <QtWidgets/QToolTip>
#include <atomic>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/AWidget.h"
#include "Ze4/sys/System.h"

namespace {
std::atomic<HoverState::RefusesTracking> refusesTracking{nullptr};

void SendToApplication(bool entering, IdNum id) {
  if (Object* application = AppLink::application.load()) {
    EvnEntersTip event(entering, id);
    SendEvn(event, application);
  }
}

bool Differ(const Rect& a, const Rect& b) {
  return a.x != b.x || a.y != b.y || a.width != b.width || a.height != b.height;
}

void Leave(HoverState& state) {
  // Reads the id from the state, so UpdateHover must call this before it overwrites parms.
  SendToApplication(false, state.parms.id);
  state.state &= ~HoverState::Entered;
}
}  // namespace

void HoverState::SetRefusesTracking(RefusesTracking test) { refusesTracking = test; }

void HoverState::HideTip() {
  // An empty text makes QToolTip hide the tip.
  QToolTip::showText(CursorPos(), QString());
  tipShown = false;
  Leave(*this);
}

void UpdateHover(HoverState& state, const HoverParms& now) {
  if (state.suspended) return;
  // A refusing widget ends the update here: lastPos and the item entered earlier stay as they
  // were.
  if (now.widget)
    if (HoverState::RefusesTracking refuses = refusesTracking.load(); refuses && refuses(now.widget)) return;
  state.lastPos = CursorPos();

  HoverParms& old = state.parms;
  // A new widget, pos or options alone is no change, so the stored ones remain those of the last
  // entry.
  const bool differs = old.drawer != now.drawer || Differ(old.area, now.area) || old.id != now.id || old.item != now.item;
  if (old.drawer && differs) {
    if (state.state & HoverState::RedrawPrevious) old.drawer->UpdateRect(RectF());
    if (state.tipShown) state.HideTip();
    Leave(state);
  }
  if (!differs) return;

  old.widget = now.widget;
  old.drawer = now.drawer;
  old.id = now.id;
  old.item = now.item;
  old.pos = now.pos;
  old.area = now.area;
  old.options = now.options;
  if ((old.options & HoverParms::kRedraw) && old.drawer) old.drawer->UpdateRect(RectF());

  state.changedAt = System::ElapsedMs();
  state.tipShown = false;
  state.second = false;
  // Sent once parms describes the new item, so a receiver that reads the state finds the same id
  // as in the event.
  SendToApplication(true, old.id);
  state.state |= HoverState::Entered;
}
