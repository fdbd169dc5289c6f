/*
 * Turns the Qt events of a control into EvnCtl messages for its owner and reports back whether
 * Qt's own handler should still run. Most handlers build the EvnCtl on the stack and finish in
 * Send, which settles acceptance and the answer. Before that, a handler may take the input itself:
 * the default button, value stepping, an application drag or a swallowed release. Painting goes
 * another way, through a CmdDrawItem or a built-in decoration, and answers true just when Qt is to
 * draw the control.
 */
#include "Ze4/win/window/ControlInput.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QWheelEvent>
#include <algorithm>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "Ze4/win/window/Window.h"

namespace {

constexpr int KeyUp = 0x01000013;
constexpr int KeyDown = 0x01000015;

// Fixed colours of the decorations; no palette setting changes them.
const Color kGrey(128, 128, 128, 255);
const Color kWhite(255, 255, 255, 255);
const Color kBlack(0, 0, 0, 255);

// Null when the control has no owner, or when the owner is not a widget or not a window; callers
// must test for it.
AWindow* OwnerWindow(AWidget* control) {
  Object* owner = control->Owner();
  AWidget* widget = owner ? owner->AsWidget() : nullptr;
  return widget ? widget->AsWindow() : nullptr;
}

// The owner's answer is in the query once the send returns.
void AskFormat(AWidget* control, QryFmtCtl& query) { SendEvn(query, control->Owner()); }

// The value as a user's change would set it, so the owner hears of it.
void SetReported(AWidget* control, double value) { control->SetValue(QVariant(value), ValueSetOpts(true)); }

// The in-application drag of a Dragable takes the move or release.
bool DragTakesControlMouse(AWidget* control, EvnCtl& ctl) {
  // True means the event is used up: the callers return at once, so neither the owner nor Qt's
  // handler sees it.
  Application* app = Application::Get();
  return app && app->FilterControlMouse(control, ctl.mou);
}

// 0 left, 1 right, 2 any other: the bit of the swallowed-release mask.
int ReleaseIndex(Qt::MouseButton button) {
  // Buttons beyond left and right share index 2, so their swallowed releases share mask bit 4.
  if (button == Qt::LeftButton) return 0;
  if (button == Qt::RightButton) return 1;
  return 2;
}

// The label's own text colour, else the fallback.
Color LabelColour(const AWidget* control, const Color& fallback) {
  const WPrms* prms = control->Prms();
  return prms && prms->textColor.isValid() ? prms->textColor : fallback;
}

int LabelTextFlags(const AWidget* control) {
  const WPrms* prms = control->Prms();
  if (!prms) return 0;
  // Alignment and word wrap are joined in one Qt flag word, as text drawing expects; a control
  // without a record gets 0.
  return int(prms->alignment) | ((prms->ctlFlags & WPrms::kWrap) ? int(Qt::TextWordWrap) : 0);
}

// The decorations of the reserved label ids.
void DrawDecoration(AWidget* control, QWidget* widget, Painter& painter, int drawId, const Rect& r) {
  switch (drawId) {
    case ControlInput::IdHLine: {
      const bool antialias = painter.IsAntialias();
      // The earlier antialias setting is put back after the line, so the painter leaves this case
      // as it came.
      painter.SetAntialias(true);
      painter.SetPen(MakePen(LabelColour(control, kGrey), 16, 64, 1));
      painter.DrawLine(PointF(AnchorPoint(r, 10)), PointF(AnchorPoint(r, 12)));
      painter.SetAntialias(antialias);
      break;
    }
    case ControlInput::IdVLine:
      painter.SetPen(MakePen(kGrey, 16, 64, 1));
      painter.DrawLine(PointF(AnchorPoint(r, 11)), PointF(AnchorPoint(r, 13)));
      break;
    case ControlInput::IdBevel: {
      // Both colours derive from the widget's palette, so the bevel follows the style, unlike the
      // fixed greys of the lines.
      const Color fill(widget->palette().color(QPalette::Button));
      const Color edge = fill.ScaledValue(1.3f);
      painter.DrawBevel(r, r.height / 2, 0, &edge, &fill);
      break;
    }
    case ControlInput::IdHaloText: {
      const QFont font = widget->font();
      XtraText xt;
      xt.font = &font;
      xt.textColor = LabelColour(control, kBlack);
      xt.shadowOffset = 0;
      // The halo grows with the font but never falls below 3: a font height of 20 gives 8, a
      // height of 5 would give 2 and is raised to 3.
      xt.haloSize = std::max(0.4f * float(FontHeight(font)), 3.0f);
      xt.SetHaloOffset(20);
      DrawText(painter, control->GetText(), RectF(r), LabelTextFlags(control), xt);
      break;
    }
    case ControlInput::IdEngravedText: {
      const String text = control->GetText();
      const int flags = LabelTextFlags(control);
      // The white copy, one pixel right and down, must be drawn first; the text proper then covers
      // all but its edge.
      painter.SetPen(MakePen(kWhite, 16, 64, 1));
      painter.DrawTextIn(text, RectF(r.Translated(1, 1)), flags);
      painter.SetPen(MakePen(LabelColour(control, kBlack), 16, 64, 1));
      painter.DrawTextIn(text, RectF(r), flags);
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool ControlInput::Send(AWidget* control, EvnCtl& ctl, QEvent* event) {
  Object* target = control->Owner();
  // The guard has to exist before the send, since the owner may be destroyed while it handles the
  // event. Afterwards the target is only compared through the guard, not used. With no owner, the
  // stop flag alone decides the answer.
  DeleteGuard guard(target);
  SendEvn(ctl, target);
  event->accept();
  return !ctl.IsStopped() && (!target || guard.IsAlive(target));
}

bool ControlInput::KeyPress(AWidget* control, QKeyEvent* event) {
  const int key = event->key();
  // This comes before the owner gets the key: if the window's PreprocessKey takes it, no EvnCtl is
  // sent.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(control->ControlState() & AWidget::kKeepsReturn)) {
    AWindow* window = OwnerWindow(control);
    if (window && window->PreprocessKey(event)) {
      event->accept();
      return false;
    }
  }
  if (key == KeyUp || key == KeyDown) {
    QryFmtCtl format(control->Owner(), control->GetId());
    AskFormat(control, format);
    // A stepped key ends here, so the owner hears of the new value but not of the key. From 5, Up
    // sets 6 and Down sets 4.
    if (format.fmtFlags & StepsValue) {
      SetReported(control, control->GetDouble() + (key == KeyUp ? 1 : -1));
      event->accept();
      return false;
    }
  }
  EvnCtl ctl(control, event);
  return Send(control, ctl, event);
}

bool ControlInput::KeyRelease(AWidget* control, QKeyEvent* event) {
  EvnCtl ctl(control, event);
  return Send(control, ctl, event);
}

bool ControlInput::MouseMove(AWidget* control, QMouseEvent* event) {
  Application* app = Application::Get();
  // During a press and drag a button is down, so the hover state is left alone. The owner may be
  // missing, in which case the hover target is null.
  if (app && event->buttons() == Qt::NoButton) {
    HoverParms hover;
    Object* owner = control->Owner();
    hover.target = owner ? owner->AsWidget() : nullptr;
    hover.control = control;
    hover.id = control->GetId();
    hover.pos = PointF(event->localPos());
    hover.area = LocalRectOf(control);
    hover.options = control->IsOwnerDrawn() ? HoverParms::kOwnerDrawn : 0;
    app->UpdateHover(hover);
  }
  EvnCtl ctl(control, event);
  if (DragTakesControlMouse(control, ctl)) return false;
  return Send(control, ctl, event);
}

bool ControlInput::MousePress(AWidget* control, QMouseEvent* event) {
  EvnCtl ctl(control, event);
  if (Application* app = Application::Get()) {
    // Button code 0 is the left one. It is recorded ahead of Send, so an owner that handles the
    // press can already read it.
    if (ctl.mou.action == UsrMouPress && ctl.mou.code == 0) app->SetLastLeftPress(ctl.mou.pos, AWidget::ToQWidget(control));
    app->Tips().HideOnPress();
  }
  return Send(control, ctl, event);
}

bool ControlInput::MouseRelease(AWidget* control, QMouseEvent* event) {
  EvnCtl ctl(control, event);
  // The drag is asked first; a release it takes does not reach the swallowed-release test.
  if (DragTakesControlMouse(control, ctl)) return false;
  const int index = ReleaseIndex(event->button());
  Application* app = Application::Get();
  if (app && (app->SwallowedReleases() & (1u << index))) {
    event->ignore();
    // Clearing the bit limits the effect to one release; the next one of this button goes to the
    // owner again.
    app->ClearSwallowedRelease(index);
    return false;
  }
  return Send(control, ctl, event);
}

bool ControlInput::DoubleClick(AWidget* control, QMouseEvent* event) {
  QryFmtCtl format(control->Owner(), control->GetId());
  AskFormat(control, format);
  if (format.fmtFlags & ResetsOnDoubleClick) {
    SetReported(control, format.defaultValue);
    event->accept();
    return false;
  }
  EvnCtl ctl(control, event);
  return Send(control, ctl, event);
}

bool ControlInput::Wheel(AWidget* control, QWheelEvent* event) {
  QryFmtCtl format(control->Owner(), control->GetId());
  AskFormat(control, format);
  if (format.fmtFlags & StepsValue) {
    // The same delta the wheel event reads: vertical, else a sideways wheel's.
    const QPoint angle = event->angleDelta();
    const int delta = angle.y() != 0 ? angle.y() : angle.x();
    // Just the sign counts: deltas of 120 and 240 both add 1, and -120 takes 1 away. Unlike the
    // arrow keys, the wheel is still sent to the owner afterwards.
    SetReported(control, control->GetDouble() + (delta >= 0 ? 1 : -1));
  }
  EvnCtl ctl(control, event);
  return Send(control, ctl, event);
}

bool ControlInput::Focus(AWidget* control, QFocusEvent* event) {
  EvnCtl ctl(control, event);
  return Send(control, ctl, event);
}

bool ControlInput::Paint(AWidget* control, QPaintEvent* event) {
  if (!control->IsOwnerDrawn()) return true;
  QWidget* widget = AWidget::ToQWidget(control);
  if (!widget) return true;
  Painter painter(widget);
  painter.SetAntialias(true);
  CmdDrawItem draw(control, &painter, event);
  int drawId = control->GetId().Get();
  const WPrms* prms = control->Prms();
  // For labels these flags override the id, and kIconOnly wins when both are set.
  if (control->IsLabel() && prms) {
    if (prms->ctlFlags & WPrms::kIconOnly)
      drawId = IdEngravedText;
    else if (prms->ctlFlags & WPrms::kInParent)
      drawId = IdHaloText;
  }
  // The range test relies on the five reserved ids being consecutive, 237 to 241. It looks at the
  // id alone, so an owner-drawn control that is no label is decorated too.
  if (drawId >= IdHLine && drawId <= IdEngravedText) {
    DrawDecoration(control, widget, painter, drawId, draw.rect);
    return false;
  }
  if (prms && (prms->ctlFlags & WPrms::kOwnerIcon)) {
    Application* app = Application::Get();
    // The application, not the owner, is asked for the icon. It is painted before the CmdDrawItem
    // goes out, so whatever the owner draws lies on top.
    QryFmtCtl query(control->Owner(), IdNum(drawId));
    SendEvn(query, app);
    painter.DrawIcon(RectF(draw.rect), IconFromName(query.icon), false);
  }
  draw.id = IdNum(drawId);
  SendEvn(draw, control->Owner());
  return false;
}
