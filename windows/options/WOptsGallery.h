#pragma once
// The Gallery page of the options window: which view the gallery shows, how
// the packs the player has are sorted, how thumbnails are drawn and scaled,
// and a few gallery switches. Most of its controls write nothing themselves:
// each change becomes the gallery window's own command, handed to that
// window, which applies and stores the choice. The start-on-shelves box and
// the thumbnail scale are bound to their options like any page's controls.

#include "windows/options/WOptsPage.h"

class WOptsGallery : public WOptsPage {
 public:
  enum : int {
    kViewGroup = 12591,
    kViewFolders = 12592,
    kViewLabels = 12593,
    kViewPacks2 = 12594,
    kViewPacks = 12595,
    kViewSpecial = 12597,
    kStartOnShelves = 12603,
    kPacksMystery = 12604,
    kSortGroup = 12605,
    kSortTitle = 12606,
    kSortUpdated = 12607,
    kSortCreated = 12608,
    kConfirmLabels = 12610,
    kThumbsGroup = 12612,
    kThumbsPlain = 12613,
    kThumbsFramed = 12614,
    kThumbsNames = 12615,
    kThumbScale = 12616,
    kPuzzleFolders = 12730,
  };
  // The gallery window's list of puzzle thumbnails.
  enum : int { kGalleryThumbnails = 13322 };

  explicit WOptsGallery(WOptions* owner);

  long Event(Evn& event) override;
  // The two pack views are offered only while the web service is used.
  void Refresh() override;

 private:
  // The command goes to the gallery window, when there is one.
  static void ToGallery(EvnCommand& command);
  static void RepaintThumbnails();
};
