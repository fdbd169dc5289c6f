#pragma once
// The About page of the options window: the program's icon, name and
// version, the release notice, links to the web site, to the check for a
// newer version, to the notices of other makers' software and to the
// diagnostics report. Its labels' links send commands with the label's id,
// which the page carries out.

#include <QtGui/QFont>

#include "windows/options/WOptsPage.h"

class WOptsAbout : public WOptsPage {
 public:
  enum : int {
    kIcon = 12989,
    kName = 12990,
    kVersion = 12991,
    kNotice = 12993,
    kHostLink = 12994,
    kNotices = 12996,
    kGiftNote = 13063,
    kCheckUpdates = 13368,
    kDiagnostics = 213,
  };
  enum : int { kDiagnosticsDelayMs = 100, kGiftMinHeight = 450 };

  // Opens the notices of other makers' software over the parent; the
  // program plugs in its window. Until then the page has none to open.
  using NoticesOpener = void (*)(Object* parent);
  static void SetNoticesOpener(NoticesOpener opener);

  explicit WOptsAbout(WOptions* owner);

  bool OnCommand(EvnCommand& command) override;
  bool OnDrawItem(CmdDrawItem& draw) override;

  // "Version: 5.8.5(007)" for the running program.
  static String VersionLine();

 private:
  static NoticesOpener noticesOpener;
  QFont titleFont;
  QFont giftFont;
};
