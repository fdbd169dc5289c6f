#pragma once
// Tab widgets whose tabs are named by text ids: a tab's caption is the id's
// translation, its icon what the application answers for the id, and the
// widget's value is the id of the current tab. A change of the current tab
// is reported to the owner through its signal bridge; adding tabs never is.

#include <QtWidgets/QTabWidget>

#include "Ze4/win/controls/Control.h"

class AWindow;

extern template class TQControl<QTabWidget>;

class TQTabBar : public TQControl<QTabWidget> {
 public:
  TQTabBar(IdNum id, Object* parent, WPrms& prms);

  // Makes the first tab with the value's id current; an unknown id leaves
  // the current tab. Not held back: the change reaches the owner as the
  // user's click would.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // The id of the current tab; 0 without tabs.
  Value GetValue() override;

  // Appends the page under the id's tab; the index of the new tab (-1 when
  // Qt refused the page).
  int AddTab(IdNum id, QWidget* page);
  int Count() const { return count(); }
  // 0 for an index without a tab.
  IdNum TabId(int index) const;
  // The page when it is a framework window, else null.
  AWindow* Page(int index) const;
  AWindow* CurrentPage() const { return Page(currentIndex()); }
  IdNum CurrentId() const { return TabId(currentIndex()); }
};

class TabBar : public TQTabBar {
 public:
  TabBar(IdNum id, Object* parent, WPrms& prms) : TQTabBar(id, parent, prms) {}
};
