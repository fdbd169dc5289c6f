#pragma once
// The base of every page of the options window and the event handler all
// pages share. A page puts itself under its id's tab of the window. A
// control bound to an option carries the option's caption id as its own id
// and names the Options object in its parameters (WPrms::SetOptions); each
// change the user makes is stored into the option at once, then the page's
// reaction for the id runs, then the application's. Escape closes the
// window, Return is its OK, and a key bound to a page of the window
// switches to it.

#include <functional>

#include "windows/options/WKwInfo.h"

class CmdDrawItem;
class EvnCommand;
class EvnCtl;
class EvnCtlChanged;
class EvnKey;
class WOptions;

class WOptsPage : public WKwInfo {
 public:
  // Borrows the owner's fonts and becomes the owner's last tab.
  WOptsPage(IdNum pageId, WOptions* owner);
  ~WOptsPage() override;

  const void* ClassTag() const override;
  // The shared handler; pages with a handler of their own hand it what they
  // leave.
  long Event(Evn& event) override;
  // Reads the page's values from their options again; the window calls it
  // on every page when it opens and after changes that touch other pages.
  virtual void Refresh() {}

  IdNum PageId() const { return pageId; }
  WOptions* Owner() const { return owner; }

  // The page's reaction to a button or link; false when the page has none
  // for the id (the command is then left unhandled).
  virtual bool OnCommand(EvnCommand& command) { return false; }
  // The page's reaction to a control change. The handler asks it twice:
  // first for 12510, 12511, 12519 and 13032 before the change is mirrored
  // to the Game page, then for every other id after it. True ends the
  // handler there (as 13032's reaction does).
  virtual bool OnControlChanged(EvnCtlChanged& changed) { return false; }
  // Paints an owner-drawn control of the page's own; false leaves it to the
  // shared text block.
  virtual bool OnDrawItem(CmdDrawItem& draw) { return false; }
  // The page's reaction to an input inside one of its controls (a focus
  // leaving an edit box); true when it took the input.
  virtual bool OnControlInput(EvnCtl& input) { return false; }

  // Runs a reaction that waits for a web request on this thread, with the
  // window ignoring its commands meanwhile; true when the window went while
  // it waited, which ends the handling there.
  bool WaitingReaction(const std::function<void()>& reaction);

  // Shows every bound control's option value, without reporting changes;
  // the window runs it once the page is built.
  void ShowBoundValues();

  // The change stored into the option the control's parameters name; false
  // when they name none or it has no option of that id.
  static bool StoreIntoOption(EvnCtlChanged& changed);

 protected:
  // The change stored, the reactions run around its copy to the Game page,
  // the application's reaction last.
  void OnChanged(EvnCtlChanged& changed);
  // The Program page's change goes to the same control of the Game page
  // while the page's box for it is checked.
  void CarryToGame(EvnCtlChanged& changed);
  // Escape, Return and the keys that switch pages; true when taken.
  bool OnKey(const EvnKey& key);
  void DrawItem(CmdDrawItem& draw);

  IdNum pageId;
  WOptions* owner;
};
