#pragma once
// The Program page of the options window: the program's general behaviour,
// the defaults of the per-game options, the web-service opt-out, the
// ranking opt-outs and the language. Nearly every control is bound to a user
// option; the reactions that act on the desk, the board or the web service
// run as the change is reported.

#include "windows/options/WOptsPage.h"

class WOptsProgram : public WOptsPage {
 public:
  explicit WOptsProgram(WOptions* owner);

  // Enables the ranking opt-out boxes while a score is shown.
  void Refresh() override;
  bool OnControlChanged(EvnCtlChanged& changed) override;

  // The web-service opt-out box of either page that has one changed: the
  // client follows, every object hears of it and the pages refresh. True
  // when the window went while the request waited.
  static bool OnWebOptOut(WOptsPage& page, bool out);

 private:
  static bool DeskIsFullScreen();
  // Out of the web service: the opt-out request and the session's end; back
  // in: the client asks for a session with the opt-in pending.
  static void SetWebOptOut(bool out);
  static void RankingOptOut(EvnCtlChanged& changed);
  // The desk window in or out of full screen, the page and the desk's
  // overlay hidden while it changes.
  void SwitchFullScreen(bool on);
};
