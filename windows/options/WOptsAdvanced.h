#pragma once
// The Advanced page of the options window: the data folder, a second folder
// of shelves, the window and font scale for high-resolution screens and the
// behaviour switches most players never touch. The switches are bound to
// their options; a new scale closes the window and opens it again, so that
// it shows at the new size.

#include "windows/options/WOptsPage.h"

class WOptsAdvanced : public WOptsPage {
 public:
  enum : int {
    kDataFolder = 12562,
    kChooseData = 12999,
    kDefaultData = 13000,
    kSecondShelves = 13003,
    kChooseShelves = 13004,
    kTabletOff = 13173,
    kTablet = 13172,
    kScale = 13174,
    kFontScale = 13175,
  };
  // The options window reopens on this page this long after a scale change.
  enum : int { kReopenMs = 500 };

  explicit WOptsAdvanced(WOptions* owner);

  bool OnCommand(EvnCommand& command) override;
  bool OnControlChanged(EvnCtlChanged& changed) override;
  bool OnControlInput(EvnCtl& input) override;

 private:
  // Asks for a folder with the window hidden meanwhile; empty when cancelled.
  String ChooseFolder(int captionId, const String& start);
  // Black for a name that exists, red for one that does not.
  void ColourSecondShelves();
  // The catalogue is read again, so that it takes the second folder in; the
  // data folder stays the one chosen.
  static void ReloadCatalogue();
  // The edited scale stored, at most the largest the screen allows, and the
  // window reopened at it.
  void ChangeScale(int id);
};
