#pragma once
// The parameters of every link to a page of the maker's web site that the
// game opens: the version part carries the application's number masked
// with 15, and the address opens with the main window minimised when the
// gallery was on screen as the link was made, so the gallery is not left
// in front of the browser.

#include "Ze4/win/shell/WebUrl.h"

struct KwWwwParms : public WwwParms {
  enum : qint32 { kSeedMask = 15 };

  // The argument is not used by the game's links.
  explicit KwWwwParms(int unused = 0);

  KwWwwParms& SetMinimise(bool on);
  // The kind of page the link leads to: "d", or "g" while the program runs
  // as the gift player.
  KwWwwParms& SetPageKindD();

  // Whether the gallery window exists and is shown.
  static bool GalleryShown();
};
