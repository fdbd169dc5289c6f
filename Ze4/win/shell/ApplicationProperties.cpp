// The application's side of properties by id and of the common defaults:
// default switches read from the common settings, and controls bound to
// properties.

#include "Ze4/win/shell/PropertyStore.h"
#include <QtCore/QSettings>
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Window.h"

// --- The application's side ---

int Application::DefaultSwitch(int bit, const String& key) {
  // Before the settings are open nothing can be kept, and an answer that
  // could change once they are would be worse than none.
  if (!commonSettings) return 0;
  return ::DefaultSwitch(*commonSettings, defaultsSeed, bit, key);
}

int Application::ReadDefaultSwitch(const String& key) {
  if (!commonSettings) return 0;
  return ::ReadDefaultSwitch(*commonSettings, key);
}

bool Application::DefaultFlag(int n, const String& name) { return DefaultSwitch(n, name) != 0; }

int Application::DefaultNumber(int n, const String& name) {
  Q_UNUSED(n);
  return ReadDefaultSwitch(name);
}

void Application::BindControlProperty(EvnCtlChanged& changed) {
  // A property's own change notice names no control: nothing to bind.
  AWidget* control = changed.control ? changed.control->AsWidget() : nullptr;
  if (!properties || !control) return;
  PropsOfId* property = properties->Find(control->Id());
  if (!property) return;
  Object* owner = control->Owner();
  AWidget* ownerWidget = owner ? owner->AsWidget() : nullptr;
  // Through the window's child accessor, so that a companion whose own
  // change is being reported is not written back into.
  if (AWindow* window = ownerWidget ? ownerWidget->AsWindow() : nullptr) {
    const IdNum head = properties->HeadId(property);
    // The head control moves by the step and reports its own change.
    if (head.Get() != 0)
      window->SetChild(head, Value(window->GetChildDouble(head) + property->step), ValueSetOpts(true));
    const IdNum display = properties->DisplayId(property);
    if (display.Get() != 0)
      window->SetChild(display, Value::FromString(control->GetText()), ValueSetOpts(false).SetSecondFlag());
  }
  property->SetValue(control->GetValue().variant);
}

void Application::CommandFromControl(EvnCommand& command, Object* control) {
  Q_UNUSED(command);
  if (!control) return;
  EvnCtlChanged changed(control);
  BindControlProperty(changed);
}
