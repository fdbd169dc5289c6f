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
};
