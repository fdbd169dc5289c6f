#pragma once
// The colour scheme: items with their text, fill and frame colours in the
// normal, pressed and disabled states, and line widths that look alike on
// small and large screens. The game derives its own palette from this one
// and adds items of its own.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/tPoint.h"

class QFont;

// One colour, or a link to the slot it takes its colour from.
class PalColour {
 public:
  PalColour() = default;
  explicit PalColour(const Color& colour) : colour(colour) {}

  // Invalid until set.
  Color colour = Color(QColor());
  const PalColour* link = nullptr;  // not owned
};

// The colours of one kind of item: three groups of three states.
class PalItem : public Parameters {
 public:
  enum Group { Text = 0, Fill = 1, Frame = 2 };
  enum State { Normal = 0, Pressed = 1, Disabled = 2 };

  PalItem() = default;

  PalColour& Slot(Group group, State state) { return colours[group * 3 + state]; }
  const PalColour& Slot(Group group, State state) const { return colours[group * 3 + state]; }

  // Text normal, pressed, disabled; then fill; then frame.
  PalColour colours[9];
  // Null: the painter's current font. Not owned.
  QFont* font = nullptr;
  // A flat button is a filled ellipse without a frame.
  bool flat = false;
};

class BasePalette {
 public:
  // Becomes the current palette.
  BasePalette();
  virtual ~BasePalette();
  BasePalette(const BasePalette&) = delete;
  BasePalette& operator=(const BasePalette&) = delete;

  // The palette made last; null when none lives.
  static BasePalette* Current();

  virtual Size GetSize();
  // The pixels of 0.2 mm times factor, rounded, at least 1.
  virtual float LineWidth(float factor);

  // The slot's colour, following its links; invalid when the links run in a
  // circle.
  static Color Resolve(const PalColour& slot);
  // An unset disabled colour is derived from the normal one: grey turns into
  // the disabled grey, any other colour into the grey of its lightness. An
  // unset pressed colour stays unset.
  Color ItemColour(const PalItem& item, PalItem::Group group, PalItem::State state) const;
  // The state of an item drawn disabled or pressed (disabled wins).
  static PalItem::State StateOf(bool disabled, bool pressed);
  // An item's colours; a null item is the current palette's button item.
  Color TextColourOf(const PalItem* item, PalItem::State state) const;
  Color FillColourOf(const PalItem* item, PalItem::State state) const;
  // The fill colour stands in for an unset frame colour.
  Color FrameColourOf(const PalItem* item, PalItem::State state) const;

  // The scale of a screen whose shorter side is mm millimetres: 0.4 at
  // 68 mm, 1.0 at 305 mm, on a straight line beyond both.
  static float ScaleOf(int shortSideMm);
  // The pixels of mm millimetres on the screen.
  static float MmPixels(float mm);

  PalItem buttonItem;
  PalItem checkItem;
  // For a disabled colour whose normal colour is grey.
  Color disabledGrey;
  float scale = 1;
  float thinWidth = 1;
  float mediumWidth = 2;
  float thickWidth = 3;

 private:
  const PalItem& ItemOrButton(const PalItem* item) const;
};
