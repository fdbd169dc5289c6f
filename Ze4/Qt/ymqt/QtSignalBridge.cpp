/*
 * Turns the Qt signals that SignalDealer hands over into framework events, most of them for the
 * dealer's owner, others for the watcher's or dialog's owner, the application or a broadcast. A
 * handler runs inside the send and may delete the sending control, so code that needs the control
 * afterwards takes its Object part and a DeleteGuard before sending. Value and row changes share
 * ReportChange and are silenced by CtlNotifySuppress; commands and the other signals are not. The
 * row reported last is one record for all lists, cleared through ForgetReportedRow when a list
 * gets a new selection model.
 */
#include "Ze4/Qt/ymqt/QtSignalBridge.h"

#include <QtCore/QPersistentModelIndex>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAction>
#include <QtWidgets/QWidget>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/Qt/ymqt/SelectionModel.h"
#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/FsWatcher.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/window/Modal.h"
#include "Ze4/win/window/Window.h"

namespace {
// Answers null for a null sender and for a Qt object without a framework part, so callers test the
// result.
AWidget* FrameworkWidget(QObject* sender) { return dynamic_cast<AWidget*>(sender); }

// The last (list control, current index) a row change reported; the control
// is only compared, never used.
struct ReportedRow {
  const void* control = nullptr;
  // A persistent index moves with its row: when a row is inserted above row 3, the record follows
  // to row 4 and still means the same item. It becomes invalid once that row is removed.
  QPersistentModelIndex index;
};

// A report from another list replaces the record. Row 2 of list A, row 0 of list B and row 2 of A
// again are therefore three reports.
ReportedRow& LastReportedRow() {
  static ReportedRow row;
  return row;
}

// Sends the change of control c to the owner with the control's pair on the
// changing list, then lets a property bound to the control follow. A handler
// may delete the control: the property step then has nothing to read.
void ReportChange(Object* owner, AWidget* control) {
  // The Object part is taken while the control lives: once it has gone the
  // cast to the virtual base can no longer be made.
  Object* self = control;
  EvnCtlChanged event(self);
  DeleteGuard guard(self);
  {
    // The pair stays on the list through both the handler and the property step.
    ChangingControls::Scope changing(QtSignalBridge::WindowOfControl(control), control->GetId());
    // Without an owner nothing is sent, but a bound property still follows.
    if (owner) SendEvn(event, owner);
    Application* app = Application::Get();
    if (app && guard.IsAlive(self)) app->BindControlProperty(event);
  }
}

// After a control's command: a property bound to it follows, unless the
// command's handler deleted the control.
void AfterControlCommand(EvnCommand& command, Object* control, const DeleteGuard& guard) {
  // The guard must have been made before the command was sent; one made here could not tell that
  // the control has gone.
  Application* app = Application::Get();
  if (app && guard.IsAlive(control)) app->CommandFromControl(command, control);
}
}  // namespace

// A null at any step is carried to the end, so a control without an owner, an owner that is no
// window and an id that is not found all answer null. The lookup goes by id, so the widget found
// need not be the control passed in.
AWindow* QtSignalBridge::WindowOfControl(AWidget* control) {
  Object* parent = control ? control->Owner() : nullptr;
  AWidget* parentWidget = parent ? parent->AsWidget() : nullptr;
  AWindow* window = parentWidget ? parentWidget->AsWindow() : nullptr;
  AWidget* found = window ? window->FindChild(control->GetId()) : nullptr;
  QWidget* widget = AWidget::ToQWidget(found);
  AWidget* holder = widget ? FrameworkWidget(widget->parentWidget()) : nullptr;
  return holder ? holder->AsWindow() : nullptr;
}

void QtSignalBridge::ValueChanged(SignalDealer& dealer, QObject* sender, bool activated) {
  // Changes made while the counter is above 0 are dropped, not kept for later.
  if (CtlNotifySuppress > 0) return;
  AWidget* control = FrameworkWidget(sender);
  // A change from a Qt object that is no framework control names nothing.
  if (!control) return;
  // A list box reports its rows through CurrentRowChanged, so its activation is not reported as a
  // second change.
  if (activated && control->Kind() == AWidget::KindListBox) return;
  ReportChange(dealer.Owner(), control);
}

void QtSignalBridge::CursorMoved(SignalDealer& dealer, QObject* sender) {
  AWidget* control = FrameworkWidget(sender);
  if (!control || !dealer.Owner()) return;
  EvnCtl event(static_cast<Object*>(control), EvnCtl::TextCursorMoved);
  SendEvn(event, dealer.Owner());
}

void QtSignalBridge::CurrentRowChanged(SignalDealer& dealer, QObject* sender) {
  if (CtlNotifySuppress > 0) return;
  // The sender is the selection model and no widget, so the control comes from the model.
  auto* model = qobject_cast<SelectionModel*>(sender);
  AWidget* control = model ? model->Control() : nullptr;
  if (!control) return;
  ReportedRow& last = LastReportedRow();
  const QModelIndex current = model->currentIndex();
  // One click can raise both currentChanged and selectionChanged. The second arrives with the same
  // control and current index and ends here.
  if (last.control == control && QModelIndex(last.index) == current) return;
  // The record is set before the report, so a signal for the same row raised from within the
  // handler is taken as a repeat.
  last.control = control;
  last.index = current;
  if (control->Kind() == AWidget::KindListBox) {
    if (auto* view = qobject_cast<QAbstractItemView*>(AWidget::ToQWidget(control)))
      view->scrollTo(current, QAbstractItemView::EnsureVisible);
  }
  ReportChange(dealer.Owner(), control);
}

void QtSignalBridge::AnchorClicked(SignalDealer& dealer, const QUrl& url) {
  if (!dealer.Owner()) return;
  EvnAnchorClicked event(url);
  SendEvn(event, dealer.Owner());
}

// A control gives its id with origin 1, an action the number in its data with origin 2; any other
// sender leaves the id as constructed and origin 0. The parameter starts as the checked state, 1
// or 0, and may be replaced below.
void QtSignalBridge::Command(SignalDealer& dealer, QObject* sender, bool checked) {
  Object* owner = dealer.Owner();
  if (!owner) return;
  auto* action = qobject_cast<QAction*>(sender);
  AWidget* control = action ? nullptr : FrameworkWidget(sender);
  IdNum id;
  qint64 param = checked ? 1 : 0;
  int origin = 0;
  bool post = false;
  if (control) {
    id = control->GetId();
    origin = 1;
    const WPrms* prms = control->Prms();
    // Going through quint32 stops sign extension: an action code of -1 arrives as 4294967295.
    if (prms && (prms->given & WPrms::kStyleGiven) != 0) param = qint64(quint32(prms->actionCode));
  } else if (action) {
    // Data that holds no number gives id 0, since toInt answers 0.
    id = IdNum(action->data().toInt());
    origin = 2;
    if (auto* framework = dynamic_cast<Action*>(action)) {
      if (framework->MatchesParam()) param = framework->param;
      post = framework->Posts();
    }
  }
  // Only a framework action can ask for posting, so no control is involved here and the step after
  // a control's command is not needed.
  if (post) {
    // The queue owns the command from here on.
    PostEvn(new EvnCommand(id, param, origin), owner);
    return;
  }
  EvnCommand command(id, param, origin);
  // The command may close the control's window: nothing of the control is
  // touched afterwards unless it still lives.
  Object* self = control;
  DeleteGuard guard(self);
  SendEvn(command, owner);
  // For an action self is null and the property step is left out.
  if (self) AfterControlCommand(command, self, guard);
}

void QtSignalBridge::LinkActivated(SignalDealer& dealer, QObject* sender, const QString& link) {
  AWidget* control = FrameworkWidget(sender);
  if (!control || !dealer.Owner()) return;
  // A link counts as a command of its control, with parameter 1 and origin 1, and carries its
  // target as text.
  EvnCommand command(control->GetId(), 1, 1);
  command.text = String(link);
  Object* self = control;
  DeleteGuard guard(self);
  SendEvn(command, dealer.Owner());
  AfterControlCommand(command, self, guard);
}

void QtSignalBridge::PressChanged(SignalDealer& dealer, QObject* sender, bool pressed) {
  AWidget* control = FrameworkWidget(sender);
  if (!control) return;
  // The state is set before the owner is told, so a handler already sees the new one.
  control->SetControlState(AWidget::kPressed, pressed);
  // A release gives up the mouse grab even when there is no owner to tell.
  if (!pressed) {
    if (auto* widget = qobject_cast<QWidget*>(sender)) widget->releaseMouse();
  }
  if (!dealer.Owner()) return;
  EvnCtl event(static_cast<Object*>(control), pressed ? EvnCtl::ButtonPressed : EvnCtl::ButtonReleased);
  Object* self = control;
  DeleteGuard guard(self);
  const long answer = SendEvn(event, dealer.Owner());
  // The control is touched only if the answer is 0, nobody handled the event and the guard still
  // finds it alive. The guard has to be asked before the call on the control.
  if (answer == 0 && !event.IsHandled() && guard.IsAlive(self))
    control->UpdateRect(RectF());
}

void QtSignalBridge::Hovered(SignalDealer& dealer, QAction* action) {
  Q_UNUSED(dealer);
  auto* framework = dynamic_cast<Action*>(action);
  Application* app = Application::Get();
  // A plain QAction has no framework id and leaves the hover as it is.
  if (framework && app) app->SetHover(nullptr, framework->id, PointF(0, 0));
}

void QtSignalBridge::DirectoryChanged(SignalDealer& dealer, QObject* sender, const QString& path) {
  Q_UNUSED(dealer);
  auto* watcher = dynamic_cast<FsWatcher*>(sender);
  // The watcher's own owner gets the event, not the dealer's, and a watcher whose silence is not 0
  // reports nothing.
  if (!watcher || watcher->Silence() != 0 || !watcher->Owner()) return;
  EvnDirectoryChanged event{String(path)};
  SendEvn(event, watcher->Owner());
}

void QtSignalBridge::Timeout(SignalDealer& dealer) {
  if (!dealer.Owner()) return;
  EvnTimer event(nullptr);
  SendEvn(event, dealer.Owner());
}

void QtSignalBridge::ClipboardChanged(SignalDealer& dealer) {
  Q_UNUSED(dealer);
  if (Application* app = Application::Get()) app->OnClipboardChanged();
}

void QtSignalBridge::ColorChanged(SignalDealer& dealer, QObject* sender, const QColor& colour) {
  Q_UNUSED(dealer);
  auto* dialog = dynamic_cast<ColorDialog*>(sender);
  // The receiver is the owner of the dialog, not of the dealer.
  Object* receiver = dialog ? dialog->Owner() : nullptr;
  if (!receiver) return;
  EvnColorChanged event{Color(colour)};
  SendEvn(event, receiver);
}

void QtSignalBridge::OrientationChanged(SignalDealer& dealer, Qt::ScreenOrientation orientation) {
  Q_UNUSED(dealer);
  SpatialParms parms;
  switch (orientation) {
    case Qt::PortraitOrientation:
      parms.Set(SpatialParms::Portrait);
      break;
    case Qt::LandscapeOrientation:
      parms.Set(SpatialParms::Landscape);
      break;
    case Qt::InvertedPortraitOrientation:
      // Inverted is added to the base direction: inverted portrait sets words 1 and 2 and leaves
      // word 0 clear.
      parms.Set(SpatialParms::Portrait);
      parms.Set(SpatialParms::Inverted);
      break;
    case Qt::InvertedLandscapeOrientation:
      parms.Set(SpatialParms::Landscape);
      parms.Set(SpatialParms::Inverted);
      break;
    // Any other value, such as Qt::PrimaryOrientation, is broadcast with all words 0.
    default:
      break;
  }
  EvnOrientation event(parms);
  BroadcastEvn(event);
}

void QtSignalBridge::ForgetReportedRow(const AWidget* control) {
  ReportedRow& last = LastReportedRow();
  // Only this control's own record is cleared; another list's stays and goes on catching its
  // repeats.
  if (control && last.control == control) last = ReportedRow();
}

void InstallSignalBridge() {
  // The static object lives until the program ends, so the pointer given to SignalDealer stays
  // valid, and a second call installs the same bridge.
  static QtSignalBridge bridge;
  SignalDealer::SetBridge(&bridge);
  AMultiItemControl::SetSelectionModelMaker(&SelectionModel::Make);
}
