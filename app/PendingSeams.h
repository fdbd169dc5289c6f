#pragma once
// The operations and hooks that the running program still leaves empty
// because the part that fills them is not built yet: which part owns each,
// and what the player meets meanwhile. A part that fills one removes its
// row; a check of the desk holds the table to what the program really
// leaves empty, both ways.

#include "Ze4/sys/IdNum.h"

struct PendingSeam {
  // As the code names it: "ColourGrouping::ApplyColourChoice",
  // "KwAppServices::openCapture", "BoardSeams::openDebugInfo",
  // "KwAppDesk::Hooks().openOptions".
  const char* seam;
  // The part that will fill it, by name.
  const char* owner;
  // What the player meets meanwhile.
  const char* meanwhile;
  // The short notice a menu entry or key reaching it shows; 0 where the
  // player asks for nothing that could show one.
  int notice;
};

class PendingSeams {
 public:
  // The notices, one per owning part.
  enum : int {
    NoticeGallery = 19300,
    NoticeOptions = 19301,
    NoticeHelp = 19302,
    NoticeDialog = 19303,
    NoticeCreator = 19305,
    NoticeInstall = 19306,
    NoticeUtility = 19307,
    // The notices' title.
    NoticeTitle = 19178,
  };

  // Every row, and their count.
  static const PendingSeam* Rows();
  static int Count();
  // The row of the seam; null when it is not pending.
  static const PendingSeam* Find(const char* seam);
  static bool IsPending(const char* seam) { return Find(seam) != nullptr; }

  // Tells the player that what the seam would open is not there yet: the
  // row's notice, shown for a few seconds by the application's notices.
  // False, with nothing shown, when the seam is not pending or its row has
  // no notice.
  static bool ShowNotThereYet(const char* seam);
};
