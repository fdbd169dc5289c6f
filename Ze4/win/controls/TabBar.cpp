/*
 * Keeps each tab's id in the tab bar's own tab data: AddTab stores it, and setting or reading the
 * value goes through TabId, so a page inserted by other means has id 0. Tab switches reach the
 * parent through the connection made in the constructor.
 */
#include "Ze4/win/controls/TabBar.h"

#include <QtWidgets/QTabBar>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Value.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"

TQTabBar::TQTabBar(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QTabWidget>(id, parent, prms, KindTabWidget) {
  if (parent)
    connect(this, &QTabWidget::currentChanged, &parent->dealer,
            qOverload<int>(&SignalDealer::ctlChanged));
  ApplyInitialValue(prms);
}

void TQTabBar::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const int wanted = VariantToInt(value);
  for (int index = 0; index < count(); ++index) {
    if (TabId(index).Get() == wanted) {
      // Qt emits currentChanged only when the index differs, so choosing the tab already current
      // reports nothing.
      setCurrentIndex(index);
      return;
    }
  }
}

Value TQTabBar::GetValue() { return Value(CurrentId().Get()); }

int TQTabBar::AddTab(IdNum id, QWidget* page) {
  // The first tab becomes the current one; that is no change to report.
  const Incrementer quiet(&CtlNotifySuppress, true);
  const String caption = Tr(id);
  QryFmtCtl query(Owner(), id);
  if (Application* app = Application::Get()) SendEvn(query, static_cast<Object*>(app));
  const int index = query.icon.isEmpty() ? addTab(page, caption)
                                         : addTab(page, IconFromName(query.icon), caption);
  // Stored only after addTab has made the first tab current, so a report sent from inside that
  // call would still read id 0.
  if (index >= 0) tabBar()->setTabData(index, id.Get());
  return index;
}

// Index -1 or one past the end yields an invalid QVariant, which toInt turns into 0.
IdNum TQTabBar::TabId(int index) const { return IdNum(tabBar()->tabData(index).toInt()); }

AWindow* TQTabBar::Page(int index) const {
  auto* page = dynamic_cast<AWidget*>(widget(index));
  return page ? page->AsWindow() : nullptr;
}
