#pragma once
// The game's colour scheme: the framework's palette with two more items and
// the named colours of the gallery, the mini score window, the icons and the
// game's drawing. One palette lives from the start of play to its end and is
// reached through Palette::Get. Only the skin colour changes, with the
// gallery's view; everything else is fixed when the palette is made.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Singleton.h"
#include "Ze4/win/controls/Palette.h"

class Palette : public BasePalette {
 public:
  // Takes the process-wide slot unless another palette holds it.
  Palette();
  ~Palette() override;

  // The palette in the slot; null before the start of play made it and
  // after it went.
  static Palette* Get();

  // The colour that goes with the gallery's current view ("viewInGallery");
  // view 1 while the item store does not exist.
  Color SkinColor() const;

  // Whether the gallery's item store exists; the gallery plugs its answer in
  // when it is built. Null (the default) answers no.
  using ItemStoreCheck = bool (*)();
  static void SetItemStoreCheck(ItemStoreCheck check);

  Singleton<Palette> single;
  // Third and fourth items beside the framework's button and check items.
  PalItem itemThree;
  PalItem itemFour;
  // The frame of the glass panel.
  Color panelFrameColour;
  // The gallery's second item frame.
  Color highlightColour;
  // The gallery's frames and the settings icon of the options.
  Color accentColour;
  // Skin colours of gallery views 1, 6 and 5, of every other view, and of
  // view 10.
  Color viewColour1;
  Color viewColour6;
  Color viewColour5;
  Color otherViewColour;
  Color viewColour10;
  // Two lines of the mini score window.
  Color scoreColour1;
  Color scoreColour2;
};
