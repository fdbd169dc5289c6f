#pragma once
// The help window: a tool window that stays on top, with the contents and
// the keyword index in tabs at its left, Back, Forward and Close above the
// page view. The help object builds one for every request; the window keeps
// its placement under "posHelp" from one to the next.

#include <memory>

#include <QtGui/QFont>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/WinPos.h"
#include "Ze4/win/window/Window.h"

class Help;
class HelpBrowser;
class ListBox;
class TabBar;
struct HelpEntry;

class WHelp : public Window {
 public:
  enum : int {
    kWindowId = 190,  // also the text after the program's name in the title
    kChooserListId = 191,
    kBackId = 192,
    kForwardId = 193,
    kFocusPageId = 195,
    kTabsId = 259,
    kContentsId = 260,
    kIndexId = 261,
    kCloseId = 131,
    kHelpId = 169,
  };

  // Built for the owner, not shown. A modal owner, or a nested request,
  // makes the window modal: the owner stops being modal until the help
  // object gives its modality back.
  WHelp(AWindow* owner, Help* help);
  // Saves the placement under "posHelp".
  ~WHelp() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The topic's page (".htm" added when missing; empty: the home topic);
  // false, with the page left as it was, when the container has none.
  bool ShowTopic(const String& topic);
  // Shows the entry's page and records it.
  bool ShowEntry(const HelpEntry& entry);
  void Back();
  void Forward();

  // The help object stops being reachable from this window.
  void ForgetHelp();
  void SavePlacement();

  bool IsModalHelp() const { return modal; }
  // The owner was modal itself when the window was built.
  bool OwnerWasModal() const { return ownerWasModal; }
  ListBox* Contents() const { return contents; }
  ListBox* Index() const { return index; }
  HelpBrowser* Browser() const { return browser; }
  TabBar* Tabs() const { return tabs; }
  const String& LastKeyword() const { return lastKeyword; }

  // Where a window opens that has no saved placement: at the right edge of
  // the screen, half its width, 0.9 of its height up to 1000 pixels,
  // centred from top to bottom with its frame.
  static Rect DefaultPlacement(const Rect& screen, const Size& frame);

  // How web links of the pages are opened; MakeWebUrl unless replaced.
  // Returns the previous opener; null restores the default.
  using WebLinkOpener = void (*)(const String& address, const WwwParms& parms);
  static WebLinkOpener SetWebLinkOpener(WebLinkOpener opener);

 protected:
  // Escape with a modifier is no request to close.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build();
  void PlaceFromSettings();
  void FitTabsToLists();
  void OnIndexKeyword(int row, bool& toBase);
  void OnAnchor(const QUrl& url);
  void KeepPage();

  Help* help;
  ListBox* contents = nullptr;
  ListBox* index = nullptr;
  HelpBrowser* browser = nullptr;
  TabBar* tabs = nullptr;
  WinPos placement;
  std::unique_ptr<QFont> font;
  bool modal = false;
  bool ownerWasModal = false;
  String lastKeyword;
  // The window's own copies: a language change reloads the help object
  // while the lists of an open window stay as they were built.
  ArrayP<String> contentsShown;
  ArrayP<String> indexShown;
};

// Asks which of the topics of an index keyword to open: a list of their
// titles, Open and Close. Runs modally inside its constructor; picking a
// title opens its topic in the help window.
class WChooseTopic : public Window {
 public:
  enum : int { kListId = 191, kOpenId = 146, kCloseId = 131 };

  WChooseTopic(WHelp* helpWindow, const ArrayP<String>& titles, const ArrayP<String>& names);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  ListBox* List() const { return list; }

 private:
  WHelp* helpWindow;
  const ArrayP<String>& titles;
  const ArrayP<String>& names;
  ListBox* list = nullptr;
  ArrayP<String> shown;
};
