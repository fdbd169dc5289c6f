#include "windows/options/WOptsPage.h"

#include "Ze4/win/controls/TabBar.h"
#include "windows/options/WOptions.h"

WOptsPage::WOptsPage(IdNum pageId, WOptions* owner)
    : WKwInfo(IdNum(0), nullptr, WPrms(), owner), pageId(pageId), owner(owner) {
  if (owner && owner->tabs) owner->tabs->AddTab(pageId, this);
}

WOptsPage::~WOptsPage() = default;

const void* WOptsPage::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

long WOptsPage::Event(Evn& event) { return Window::Event(event); }

bool WOptsPage::StoreIntoOption(EvnCtlChanged& changed) { return false; }
