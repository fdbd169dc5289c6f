#pragma once
// Shared pieces of the signal-bridge tests: a framework control made of any
// Qt widget, and a window that writes down the events its controls' signals
// become.

#include <QtTest/QtTest>
#include <QtWidgets/QWidget>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"

namespace bridgetest {

// Delivers what a test left posted, then checks that no control is still
// marked as reporting and that no notification is still held back.
inline void SettleAndCheck() {
  DispatchPosted(Application::Get(), true);
  QCOMPARE(ChangingControls::Count(), 0);
  QCOMPARE(CtlNotifySuppress, 0);
}

// A Qt widget with the framework part that every control carries; its
// parent object, the window, is also its Qt parent. It counts the repaints
// the bridge asks for.
template <class T>
class Control : public T, public AWidget {
 public:
  Control(IdNum id, AWindow* parent, int kind, const WPrms& prms = WPrms())
      : T(AWidget::ToQWidget(parent)), AWidget(id, parent, prms, kind) {}

  void UpdateRect(const RectF& rect) override {
    ++repaints;
    AWidget::UpdateRect(rect);
  }

  int repaints = 0;
};

// One event as the window saw it.
struct Seen {
  quint32 kind = 0;
  Object* control = nullptr;
  IdNum id;
  int origin = 0;
  qint64 param = 0;
  String text;
  // Whether the control's pair was on the changing list during the send.
  bool changing = false;
};

// A window that keeps what reaches it; onEvent may answer or act.
class RecordingWindow : public Window {
 public:
  explicit RecordingWindow(IdNum id = IdNum(40)) : Window(id, nullptr, WPrms()) {}

  long Event(Evn& event) override {
    Seen seen;
    seen.kind = event.kind;
    if (event.kind == EvnCtlChanged::evnKind) {
      auto& changed = static_cast<EvnCtlChanged&>(event);
      seen.control = changed.control;
      seen.id = changed.id;
      seen.changing = ChangingControls::Contains(this, changed.id);
    } else if (event.kind == EvnCtl::evnKind) {
      auto& ctl = static_cast<EvnCtl&>(event);
      seen.control = ctl.control;
      seen.id = ctl.id;
      seen.origin = ctl.origin;
    } else if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      seen.id = command.cmd;
      seen.origin = command.origin;
      seen.param = command.param;
      seen.text = command.text;
    }
    log.append(seen);
    return onEvent ? onEvent(event) : 0;
  }

  // The events of one kind, in arrival order.
  QVector<Seen> Of(quint32 kind) const {
    QVector<Seen> found;
    for (const Seen& seen : log)
      if (seen.kind == kind) found.append(seen);
    return found;
  }

  QVector<Seen> log;
  std::function<long(Evn&)> onEvent;
};

}  // namespace bridgetest
