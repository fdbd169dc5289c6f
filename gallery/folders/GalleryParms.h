#pragma once
// What the gallery is to show: the shelf, the item to select and the flags
// of the listing; also the record a gallery window is created with, and the
// record the shelf listings and the moves of puzzles report through (the
// gift folder met, the files moved). A value record: a copy copies the
// shelf and the string lists; the references are copied as they are and
// none is owned.

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"

class ComboBox;

class GalleryParms : public Parameters {
 public:
  enum Option : int {
    // Select the shelf in the shelves list without notifying the window.
    kSilent = 0,
    // The listing of all shelves leaves the gift shelf out (a shelf chooser).
    kNoGiftShelf = 1,
    // The catalogue's shelf listing of the pack display.
    kPackListing = 3,
    // The shelf is not a pack: its items come from its folder.
    kFromFolder = 4,
    // The shelf is shown unsorted, without time keys.
    kKeepOrder = 5,
    // A rebuilt shelf list equal to the old one changes nothing further.
    kSkipIfSame = 6,
    // A shelf file operation without questions and without its window.
    kQuiet = 7,
  };
  enum : int { kFlagCount = 8 };

  GalleryParms() = default;
  GalleryParms(const GalleryParms&) = default;
  GalleryParms& operator=(const GalleryParms&) = default;

  bool Has(int option) const { return option >= 0 && option < kFlagCount && flags[option].IsSet(); }
  GalleryParms& Set(int option, bool on = true) {
    if (option >= 0 && option < kFlagCount) flags[option].Set(on);
    return *this;
  }

  GalleryParms& SetSilent(bool on = true) { return Set(kSilent, on); }
  bool Silent() const { return Has(kSilent); }
  GalleryParms& SetNoGiftShelf(bool on = true) { return Set(kNoGiftShelf, on); }
  bool NoGiftShelf() const { return Has(kNoGiftShelf); }
  GalleryParms& SetPackListing(bool on = true) { return Set(kPackListing, on); }
  bool PackListing() const { return Has(kPackListing); }
  GalleryParms& SetFromFolder(bool on = true) { return Set(kFromFolder, on); }
  bool FromFolder() const { return Has(kFromFolder); }
  GalleryParms& SetKeepOrder(bool on = true) { return Set(kKeepOrder, on); }
  bool KeepOrder() const { return Has(kKeepOrder); }
  GalleryParms& SetSkipIfSame(bool on = true) { return Set(kSkipIfSame, on); }
  bool SkipIfSame() const { return Has(kSkipIfSame); }
  GalleryParms& SetQuiet(bool on = true) { return Set(kQuiet, on); }
  bool Quiet() const { return Has(kQuiet); }

  GalleryParms& SetShelf(const Shelf& value) {
    shelf = value;
    return *this;
  }
  GalleryParms& SetIndex(int row) {
    index = row;
    return *this;
  }
  GalleryParms& SetPickedShelf(Shelf* target) {
    pickedShelf = target;
    return *this;
  }
  GalleryParms& SetSelect(const String& path) {
    select = path;
    return *this;
  }
  GalleryParms& SetPlayerBox(ComboBox* box) {
    playerBox = box;
    return *this;
  }
  GalleryParms& SetProgress(ProgressReceiver* receiver) {
    progress = receiver;
    return *this;
  }

  Flag32 flags[kFlagCount];
  Shelf shelf;
  // The row of the shelves list to select; -1 finds the shelf's row.
  int index = -1;
  // When set, the gallery runs as a shelf chooser and the chosen shelf is
  // written here.
  Shelf* pickedShelf = nullptr;
  // The name of the gift folder that holds at least one puzzle; empty when
  // none was met.
  String giftFolder;
  // The path of the item to select after listing.
  String select;
  // The player filter that the listing refills.
  ComboBox* playerBox = nullptr;
  ProgressReceiver* progress = nullptr;
  // The files a move moved and where they went, in the same order.
  ArrayP<String> movedFrom;
  ArrayP<String> movedTo;
};
