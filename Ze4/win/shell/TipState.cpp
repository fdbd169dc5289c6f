/*
 * Turns offered pointer hovers into delayed Qt tooltips and tells the application as tip areas are
 * entered and left. Offer stores a changed hover and restarts its clock; Tick, which has to be
 * called repeatedly, compares that clock with the delay and calls ShowTip. The shown and finished
 * flags both hold Tick back until Offer accepts a different hover and clears them.
 */
#include "Ze4/win/shell/TipState.h"

#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"

namespace {
void TellApplication(bool entering, IdNum id) {
  if (Object* application = AppLink::application.load()) {
    EvnEntersTip event(entering, id);
    SendEvn(event, application);
  }
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Qt hides its tip when asked to show an empty text.
void HideQtTip() { QToolTip::showText(QPoint(0, 0), QString(), nullptr); }
}  // namespace

void TipState::Offer(const HoverParms& now) {
  if (off.IsSet()) return;
  lastCursor = CursorPos();
  // The target, column, position and options are not compared, so moving within one area neither
  // restarts the delay nor refreshes those stored values.
  const bool changed = now.control != hover.control || !SameRect(now.area, hover.area) ||
                       now.id != hover.id || now.item != hover.item;
  if (hover.control && changed) {
    if (shown.IsSet()) HideTip();
    TellApplication(false, hover.id);
    state &= ~Entered;
  }
  if (!changed) return;

  hover.target = now.target;
  hover.control = now.control;
  hover.id = now.id;
  hover.item = now.item;
  hover.column = now.column;
  hover.pos = now.pos;
  hover.area = now.area;
  hover.options = now.options;
  if ((hover.options & HoverParms::kOwnerDrawn) && hover.control) hover.control->UpdateRect(RectF());
  hoverStart = TimeMark();
  shown.Set(false);
  finished.Set(false);
  state |= Entered;
  TellApplication(true, hover.id);
}

void TipState::Tick() {
  if (shown.IsSet() || finished.IsSet() || off.IsSet()) return;
  // The comparison is strict: with a delay of 1000 ms, a tick at 1000 does nothing and one at 1001
  // shows the tip.
  if (hoverStart.Elapsed() > hover.delayMs) ShowTip();
}

void TipState::ShowTip() {
  if (QWidget* widget = AWidget::ToQWidget(hover.control)) {
    HoverParms asked(hover);
    const QPoint cursor = CursorPos();
    asked.pos = PointF(widget->mapFromGlobal(cursor));
    Application* application = Application::Get();
    const String text = application ? application->TipText(asked) : String();
    QRect area = hover.area;
    area.moveTopLeft(widget->mapToGlobal(area.topLeft()));
    if (!text.isEmpty()) QToolTip::showText(cursor, text, widget, area);
  }
  shown.Set(true);
}

void TipState::HideTip() {
  HideQtTip();
  shown.Set(false);
  TellApplication(false, hover.id);
  state &= ~Entered;
}

void TipState::HideOnPress() {
  // The shown flag stays set here, which keeps Tick from bringing the tip back while the pointer
  // rests on the same hover.
  if (shown.IsSet())
    HideQtTip();
  else
    Offer(HoverParms());
}

void TipState::Reset() {
  if (shown.IsSet() || (state & Entered)) {
    TellApplication(false, hover.id);
    // Must precede Clear, because the leave notice takes its id from the hover.
    HideTip();
    Clear();
  }
  finished.Set(true);
}

void TipState::Clear() {
  hover.target = nullptr;
  hover.control = nullptr;
  hover.id = IdNum(0);
  hover.item = -1;
  hover.column = -1;
  hover.pos = PointF(0, 0);
  const System* system = System::Get();
  // Offer never copies a delay, so the value set here stays in force for later hovers.
  hover.delayMs = system ? system->HoverDelayMs() : 1000;
}

void TipState::ForgetWidget(const AWidget* widget) {
  if (!widget) return;
  // A dying target would be asked for its text later, so it is forgotten too.
  if (widget != hover.control && widget != hover.target) return;
  // Emptied before HideTip sends its notice, so a receiver looking at the hover no longer finds
  // the dying widget; that notice carries id 0.
  Clear();
  if (shown.IsSet()) HideTip();
}

void ForgetTipWidget(const AWidget* widget) {
  if (Application* application = Application::Get()) application->Tips().ForgetWidget(widget);
}
