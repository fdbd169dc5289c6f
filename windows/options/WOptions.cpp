#include "windows/options/WOptions.h"

#include "Ze4/win/controls/TabBar.h"
#include "windows/options/WOptsPage.h"

WOptions::Hooks& WOptions::TheHooks() {
  static Hooks hooks;
  return hooks;
}

WOptions::WOptions(IdNum pageToOpen, Run run)
    : WKwInfo(IdNum(kWindowId), nullptr, WPrms().SetDialog().SetFrameless(), nullptr) {
  Build(pageToOpen);
}

WOptions::~WOptions() = default;

const void* WOptions::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

long WOptions::Event(Evn& event) { return Window::Event(event); }

void WOptions::RefreshPages() {
  for (int i = 0; tabs && i < tabs->Count(); ++i)
    if (WOptsPage* page = dynamic_cast<WOptsPage*>(tabs->Page(i))) page->Refresh();
}

WOptsPage* WOptions::FindPage(IdNum id) {
  for (int i = 0; tabs && i < tabs->Count(); ++i)
    if (tabs->TabId(i) == id) return dynamic_cast<WOptsPage*>(tabs->Page(i));
  return nullptr;
}

int WOptions::PageCount() { return tabs ? tabs->Count() : 0; }

IdNum WOptions::CurrentPageId() { return tabs ? tabs->CurrentId() : IdNum(0); }

void WOptions::SetCurrentPage(IdNum id) {}

void WOptions::HideForDialog(bool hide) {}

bool WOptions::SwitchPageByKey(const EvnKey& key) { return false; }

String WOptions::HelpTopic(IdNum pageId) { return String(); }


void WOptions::Build(IdNum& pageToOpen) {}

void WOptions::AddPages(IdNum& pageToOpen) {}

void WOptions::End(IdNum command) {}

void WOptions::ApplyOk() {}

void WOptions::ReopenAfterGlobalChange() {}
