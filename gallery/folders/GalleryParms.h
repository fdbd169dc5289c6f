#pragma once
// The parameters of the gallery's shelf listings: the gift folder the
// collection of shelves met, and whether the gift shelf is left out.

#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class GalleryParms : public Parameters {
 public:
  GalleryParms& SetNoGiftShelf(bool on = true) {
    noGiftShelf = on;
    return *this;
  }
  bool NoGiftShelf() const { return noGiftShelf; }

  // The name of the gift folder that holds at least one puzzle; empty when
  // none was met.
  String giftFolder;

 private:
  bool noGiftShelf = false;
};
