#pragma once
// The options window as its tests open it: over the desk application, with
// animations off so that a close is at once, the game's English texts, and
// the window built and shown without its modal loop.

#include <QtCore/QPointer>
#include <QtTest/QtTest>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "app/KwApp.h"
#include "tests/board/DeskTestApp.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsPage.h"

namespace optionstest {

// Delivers what is posted and what waits to be deleted.
inline void Settle() {
  for (int i = 0; i < 4; ++i) {
    DispatchPosted(Application::Get(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

class Opened {
 public:
  explicit Opened(IdNum page = IdNum(WOptions::kPageProgram)) {
    // The controls' Qt signals become the page's events, as in the program.
    InstallSignalBridge();
    desktest::Shared()->Refresh();
    KwApp::Get()->User().noAnimations.SetValue(QVariant(1));
    window = new WOptions(page, WOptions::Run::Shown);
    window->SetResultPointer(&result);
  }
  ~Opened() {
    if (window) window->SetResultPointer(nullptr);
    delete window.data();
    Settle();
    desktest::Shared()->Refresh();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  WOptsPage* Page(int id) { return window ? window->FindPage(IdNum(id)) : nullptr; }

  QPointer<WOptions> window;
  int result = 0;
};

}  // namespace optionstest
