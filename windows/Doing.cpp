/*
 * Shows each running operation or notice in a progress window and ends it when it is due. An
 * entry's first text starts it: it joins the shared list, which is made at that moment, and opens
 * its window, while later texts only refresh that window. The list's Step deletes entries whose
 * time has passed or whose window was clicked, and the destructor takes an entry off the list.
 */
#include "windows/Doing.h"

#include <QtWidgets/QLabel>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/ProgressWindow.h"
#include "app/KwApp.h"

namespace {

arrDoing* theList = nullptr;

// A notice's window: a click asks its entry to end at the next step, since
// the window cannot go away inside its own event.
class DoingWindow : public WProgress {
 public:
  // The flag belongs to the entry, which also owns this window and declares it after the flag, so
  // the window goes first.
  explicit DoingWindow(bool& clicked) : WProgress(nullptr, 0, 0), clicked(clicked) {}

  long Event(Evn& event) override {
    auto* input = dynamic_cast<EvnUsr*>(&event);
    if (EvnMou* mou = input ? input->AsMou() : nullptr; mou && mou->action == UsrMouPress) clicked = true;
    return WProgress::Event(event);
  }

 private:
  bool& clicked;
};

void ShowPlain(AWidget* widget) {
  if (auto* label = dynamic_cast<QLabel*>(widget)) label->setTextFormat(Qt::PlainText);
}

bool NoticeRunning(const String& text) { return arrDoing::FindText(text) != nullptr; }

void ShowNotice(IdNum title, const String& text, int autoCloseMs, bool closeOnClick) {
  // The list owns the entry from its start.
  Doing* doing = new Doing(title, DoingParms().SetAutoClose(autoCloseMs));
  doing->SetCloseOnClick(closeOnClick);
  doing->SetTextAndStart(text);
}

}  // namespace

Doing::Doing(IdNum titleId, const DoingParms& parms) : title(Tr(titleId)), parms(parms) {}

Doing::~Doing() {
  // An entry that was never started is not in the list, and Remove then does nothing.
  if (theList) theList->Remove(this);
}

void Doing::SetTextAndStart(const String& main) {
  text = main;
  Start();
}

void Doing::SetDetailAndStart(const String& second) {
  detail = second;
  Start();
}

String Doing::Shown() const { return detail.isEmpty() ? text : text + String("\n") + detail; }

void Doing::Start() {
  if (!running) {
    running = true;
    started = TimeMark();
    if (!theList) theList = new arrDoing;
    theList->Add(this);
    window.reset(new DoingWindow(clicked));
    window->SetMessage(title);
    window->SetStatusLine(true);
    window->BuildLayout();
    ShowPlain(FindChild(window.get(), IdNum(WProgress::kMessageId)));
    ShowPlain(FindChild(window.get(), IdNum(WProgress::kStatusId)));
    window->ShowCentred();
  }
  window->SetText(Shown());
}

// With 3000 ms the entry is due from 3000 ms on; with 0 only a click can make it due.
bool Doing::IsDue() const {
  if (closeOnClick && clicked) return true;
  return running && parms.autoCloseMs > 0 && started.Elapsed() >= parms.autoCloseMs;
}

void Doing::Finish(Doing* doing) { delete doing; }

arrDoing* arrDoing::Get() { return theList; }

Doing* arrDoing::FindText(const String& text) {
  if (!theList) return nullptr;
  for (int i = 0; i < theList->entries.Count(); ++i) {
    Doing* doing = theList->entries.At(i);
    if (doing->IsRunning() && doing->Text().contains(text)) return doing;
  }
  return nullptr;
}

// Each delete shrinks the list through the entry's destructor, which is what ends the loop.
void arrDoing::RemoveAll() {
  if (!theList) return;
  while (theList->entries.Count() > 0) delete theList->entries.At(theList->entries.Count() - 1);
}

// Entries are removed from inside their own destructor, so a list that owned them would delete
// them twice.
arrDoing::arrDoing() { entries.SetOwnsItems(false); }

void arrDoing::Add(Doing* doing) {
  if (entries.IndexOfItem(doing) < 0) entries.Add(doing);
}

void arrDoing::Remove(Doing* doing) {
  const int index = entries.IndexOfItem(doing);
  if (index >= 0) entries.Remove(index);
}

void arrDoing::Step() {
  // Going backwards keeps the lower positions valid after a delete. The index is checked again in
  // case a delete took further entries along.
  for (int i = entries.Count() - 1; i >= 0; --i)
    if (i < entries.Count() && entries.At(i)->IsDue()) delete entries.At(i);
}

void InstallDoingNotices() {
  KwAppServices services = KwApp::Services();
  // Only these two services change in the copy, so the others are set back as they were.
  services.noticeRunning = &NoticeRunning;
  services.showNotice = &ShowNotice;
  KwApp::SetServices(services);
}
