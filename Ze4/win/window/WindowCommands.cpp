// The window's child-control accessors: dialog code reads and writes its
// controls by id instead of holding pointers to them.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "Ze4/win/window/Window.h"

// Reaches the window's child controls by id: FindChild looks the control up, and an id without a
// control gives a fallback, an empty result or no action. Event is the command route to the same
// accessors: a command's param carries the control id or the result, and its cases call on to
// SetChild, Activate, Hide, Show or ShowHelp. Rectangles of children go through FrameOfChild,
// first in parent coordinates and then, for ChildRect, mapped to the screen. ShowHelp works only
// after SetHelpOpener has stored an opener, which the windows share.
void AWindow::SetChild(IdNum id, const Value& value, const ValueSetOpts& opts) {
  AWidget* child = FindChild(id);
  // A control that ChangingControls lists for this window is skipped as silently as an unknown id,
  // so the caller can't tell that nothing was written.
  if (!child || ChangingControls::Contains(this, id)) return;
  child->SetValue(value.variant, opts);
}

// The fallback stands in for a missing control only; a control that exists answers with its own
// GetDouble, whatever it holds.
double AWindow::GetChildDouble(IdNum id, double fallback) {
  AWidget* child = FindChild(id);
  return child ? child->GetDouble() : fallback;
}

String AWindow::GetChildText(IdNum id, const String& fallback) {
  AWidget* child = FindChild(id);
  return child ? child->GetText() : fallback;
}

Value AWindow::ChildValue(IdNum id) {
  AWidget* child = FindChild(id);
  return child ? child->GetValue() : Value();
}

// Qt counts a widget as visible only when its ancestors are shown too, so a control in a window
// not yet shown gives false even after ShowChild(id, true).
bool AWindow::IsChildVisible(IdNum id) {
  QWidget* child = ToQWidget(FindChild(id));
  return child && child->isVisible();
}

void AWindow::EnableChild(IdNum id, bool on) {
  if (AWidget* child = FindChild(id)) child->EnableWithCaption(on);
}

void AWindow::ShowChild(IdNum id, bool on) {
  AWidget* child = FindChild(id);
  if (!child) return;
  if (QWidget* w = ToQWidget(child)) w->setVisible(on);
  if (QWidget* label = ToQWidget(child->Prms()->captionLabel)) label->setVisible(on);
}

// The list ends at the first 0, so {5, 7, 0} switches 5 and 7. Without that terminator the loop
// would read past the array.
void AWindow::ShowChildren(const int* ids, bool on) {
  if (!ids) return;
  for (; *ids != 0; ++ids) ShowChild(IdNum(*ids), on);
}

void AWindow::UpdateChild(IdNum id) {
  if (AWidget* child = FindChild(id)) child->UpdateRect(RectF());
}

namespace {

// A child widget's frame is its geometry in the parent. Measuring the frame
// of a child never shown would show and hide it off-screen, which leaves it
// hidden for good when its window appears.
Rect FrameOfChild(AWidget* child) {
  QWidget* w = AWidget::ToQWidget(child);
  if (w && !w->isWindow()) return Rect(w->frameGeometry());
  return child->GetFrameRect();
}

// The framework part of the widget or of the nearest widget above it, up
// to (not including) the window.
AWidget* FrameworkWidgetOf(QWidget* widget, const QWidget* window) {
  // Plain Qt widgets inside a composite control are climbed over. Reaching the window ends the
  // search with null, so a window is not reported as its own child.
  for (; widget && widget != window; widget = widget->parentWidget())
    if (AWidget* framework = dynamic_cast<AWidget*>(widget)) return framework;
  return nullptr;
}

AWindow::HelpOpener helpOpener = nullptr;

}  // namespace

Rect AWindow::ChildRect(IdNum id) {
  AWidget* child = FindChild(id);
  return child ? ParentRectToGlobal(child, FrameOfChild(child)) : Rect();
}

Rect AWindow::ChildFrameRect(IdNum id) {
  AWidget* child = FindChild(id);
  return child ? FrameOfChild(child) : Rect();
}

AWidget* AWindow::ChildAt(const Point& pos) {
  QWidget* window = ToQWidget(this);
  if (!window) return nullptr;
  return FrameworkWidgetOf(window->childAt(pos.ToQPoint()), window);
}

AWidget* AWindow::FocusedChild() {
  QWidget* window = ToQWidget(this);
  QWidget* focused = window ? window->focusWidget() : nullptr;
  // focusWidget() also answers while the window is inactive. Unlike ChildAt there is no climb to a
  // parent, so focus on a plain Qt widget gives null.
  return focused && focused != window ? dynamic_cast<AWidget*>(focused) : nullptr;
}

IdNum AWindow::FocusedChildId() {
  AWidget* focused = FocusedChild();
  return focused ? focused->Id() : IdNum(0);
}

void AWindow::Activate(IdNum id) {
  QWidget* window = ToQWidget(this);
  if (!window) return;
  window->activateWindow();
  // Id 0 stands for the window itself. An unknown id still activates the window but moves no
  // focus.
  if (id.Get() == 0) {
    SetFocus();
    return;
  }
  if (QWidget* child = ToQWidget(FindChild(id))) child->setFocus(Qt::OtherFocusReason);
}

void AWindow::SetHelpOpener(HelpOpener opener) { helpOpener = opener; }

bool AWindow::HasHelpOpener() { return helpOpener != nullptr; }

void AWindow::ShowHelp(const String& topic, AWindow* window, bool nested) {
  if (!helpOpener) return;
  const Application* app = Application::Get();
  // A topic held by the application wins over the argument. CmdHelp relies on this, as it passes
  // an empty topic.
  const String pushed = app ? app->HelpTopic() : String();
  helpOpener(pushed.IsEmpty() ? topic : pushed, window, nested);
}

void AWidget::Repaint(const Rect& rect) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  w->repaint(rect.IsNull() ? QRect(0, 0, w->width(), w->height()) : QRect(rect));
}

namespace {

// Senders put these numbers into EvnCommand, so they can't be changed on one side alone;
// PreprocessKey sends 169 from its own constant.
enum : int {
  CmdRepaint = 26,
  CmdRepaintChild = 27,
  CmdSetChild = 28,
  CmdFocusChild = 124,
  CmdHide = 147,
  CmdShow = 158,
  CmdCloseWithResult = 167,
  CmdCloseWithResult2 = 168,
  CmdHelp = 169,
};

// A new button's icon as its window's format answer gives it: a size given
// becomes a square fitted to the button's height at scale 1; without a size
// only a named icon at another scale is set, since the button set the
// answer's plain icon itself when it was made.
void ApplyFormatIcon(AWindow& window, AWidget& control) {
  QryFmtCtl fmt(&window, control.Id());
  // The event doubles as the reply: handlers fill in icon, iconSize and scale, which are read back
  // below.
  SendEvn(fmt, &window);
  auto* button = qobject_cast<QAbstractButton*>(AWidget::ToQWidget(&control));
  if (!button) return;
  if (fmt.iconSize.x != 0 || fmt.iconSize.y != 0) {
    // The given size only selects this branch and its numbers are not used: a button 30 high gets
    // 0.65 * 30 = 19.5, cut to 19 by 19.
    const int side = int(0.65 * button->frameGeometry().height());
    SetButtonIcon(button, fmt.icon, Size(side, side), 1.0f);
  } else if (fmt.icon.NotEmpty() && fmt.scale != 1.0f) {
    SetButtonIcon(button, fmt.icon, fmt.iconSize, fmt.scale);
  }
}

bool IsSecretEntry(AWidget* child) {
  const auto* line = qobject_cast<QLineEdit*>(AWidget::ToQWidget(child));
  // Each echo mode other than Normal counts as secret, including the one that shows nothing at
  // all.
  return line && line->echoMode() != QLineEdit::Normal;
}

}  // namespace

long AWindow::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // Set ahead of the switch so that the cases needn't do it; the default case clears it again,
    // which sends an unknown command on to Object::Event.
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) {
      // Left unhandled, so that the sender sees the refusal.
      event.ClearHandled();
      // This return also bypasses the Object::Event call at the end, so a refused command doesn't
      // reach the base class from here.
      return 0;
    }
    switch (command.cmd.Get()) {
      case CmdRepaint:
        UpdateRect(RectF());
        if (command.param != 0) RepaintNow();
        break;
      case CmdRepaintChild:
        if (AWidget* child = FindChild(IdNum(int(command.param)))) {
          child->UpdateRect(RectF());
          if (command.param2 != 0) child->Repaint();
        }
        break;
      case CmdSetChild:
        // Text takes precedence over param2. An empty text selects the numeric branch, so empty
        // text with param2 0 writes the number 0 and not an empty string.
        if (command.text.NotEmpty()) {
          const IdNum id(int(command.param));
          SetChild(id, Value::FromString(command.text));
          // A password never goes into the log.
          if (!IsSecretEntry(FindChild(id))) LogLine(String("SetChild: ") + command.text);
        } else {
          SetChild(IdNum(int(command.param)), Value(QVariant(quint32(command.param2))));
        }
        break;
      case CmdFocusChild:
        Activate(IdNum(int(command.param)));
        break;
      case CmdHide:
        Hide();
        break;
      case CmdShow:
        Show(WPrms());
        break;
      case CmdCloseWithResult:
      case CmdCloseWithResult2:
        CloseWithResult(IdNum(int(command.param)));
        break;
      case CmdHelp:
        ShowHelp(String(), this, false);
        break;
      default:
        event.ClearHandled();
        break;
    }
  } else if (event.kind == CmdApplyGenericWPrms::evnKind) {
    auto& apply = static_cast<CmdApplyGenericWPrms&>(event);
    event.SetHandled();
    AWidget* control = apply.object ? ::FindChild(apply.object->AsWidget(), apply.id) : nullptr;
    // A missing control still ends the event as handled, without a call to the base class.
    if (!control) return 1;
    if (apply.prms.IsFlag5())
      if (QWidget* w = ToQWidget(control)) w->setFocus(Qt::OtherFocusReason);
    if (control->IsListBox()) control->ApplyInitialValue(apply.prms);
    if ((control->IsButton() || control->IsToolButton()) && !control->Prms()->IsOwnerDraw())
      ApplyFormatIcon(*this, *control);
  } else if (event.kind == CmdSetCtlFocus::evnKind) {
    event.SetHandled();
    if (QWidget* child = ToQWidget(FindChild(static_cast<CmdSetCtlFocus&>(event).id)))
      child->setFocus(Qt::OtherFocusReason);
  } else {
    EvnSetVar::Answer(event);
  }
  // An event can be handled here and yet go on to the base class when it carries the pass-to-base
  // flag.
  if (event.IsNotHandled() || event.IsPassToBase()) return Object::Event(event);
  return 1;
}
