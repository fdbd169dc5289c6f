#pragma once
// The options window: a frameless modal dialog with a title, one tab per
// page and the OK and help buttons. It decides which pages there are and
// which opens first, applies the two puzzle texts and the sound choices on
// OK, and opens anew on the same page after a global change. Its
// constructor runs it: creating one shows it, and it deletes itself when it
// closes, so the creator keeps no pointer.

#include "Ze4/sys/String.h"
#include "windows/options/WKwInfo.h"

class EvnKey;
class Painter;
class TabBar;
class WOptsPage;

class WOptions : public WKwInfo {
 public:
  // The page ids, which are also the tabs' caption ids.
  enum PageId : int {
    kPageGame = 12565,
    kPageProgram = 12566,
    kPageSounds = 12567,
    kPageAdvanced = 12568,
    kPageGallery = 12570,
    kPageAccount = 12571,
    kPageAbout = 12572,
  };
  enum { kWindowId = 12564, kTabsId = 13588 };
  // How the constructor ends: running the window modally until it closes,
  // or with the window built and shown, for a caller that drives it (the
  // window still deletes itself when it closes).
  enum class Run { Modal, Shown };

  // The page class of an id; the window builds only the pages it has a
  // maker for, so a page not yet built in is an absent tab.
  using PageMaker = WOptsPage* (*)(WOptions* owner);
  static PageMaker MakerFor(IdNum pageId);

  // The desk opens the window on a page through its hook.
  static void Install();

  explicit WOptions(IdNum pageToOpen, Run run = Run::Modal);
  ~WOptions() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  void RefreshPages();
  WOptsPage* FindPage(IdNum id);
  int PageCount();
  // The current tab's page id, 0 without tabs.
  IdNum CurrentPageId();
  void SetCurrentPage(IdNum id);
  // The Advanced and Sounds pages put their dialogs between a call with
  // true and one with false.
  void HideForDialog(bool hide);
  // A key bound to command 13009 for the Game or Program page switches to
  // that page; true when the key was taken.
  bool SwitchPageByKey(const EvnKey& key);
  // The help topic of a page id; empty for an id without one.
  static String HelpTopic(IdNum pageId);
  // True while a page waits for a request on the main thread: the window
  // and its pages then ignore their commands and changes, and a close waits.
  bool IsWaiting() const { return waiting > 0; }
  void BeginWait() { ++waiting; }
  void EndWait() { --waiting; }

  TabBar* tabs = nullptr;
  // The current puzzle's two editable header texts as the Game page edits
  // them; OK writes them to the puzzle when they changed.
  String puzzleText1;
  String puzzleText2;

 private:
  void Build(IdNum& pageToOpen);
  void AddPages(IdNum& pageToOpen);
  // OK applies the puzzle texts and the sound choices first; then the
  // window fades out or goes at once.
  void End(IdNum command);
  void ApplyOk();
  void ReopenAfterGlobalChange();
  void Paint(Painter& painter);

  int waiting = 0;
  bool closing = false;
};
