/*
 * Answers which colour an item has in a given group and state, and how wide lines are on the
 * screen at hand. Constructing a palette sets default colours, derives the scale and line widths
 * from the first screen, and makes it the current one. Colour lookups pick a slot, follow its
 * links and then apply fallbacks, some of which come from the current palette rather than the one
 * asked.
 */
#include "Ze4/win/controls/Palette.h"

#include <algorithm>
#include <cmath>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/sys/Screens.h"
#include "Ze4/sys/System.h"

namespace {
// Only the main thread builds and reads the palette.
BasePalette* currentPalette = nullptr;

// A palette can be built without a System; a temporary Screens then supplies the rectangle.
Rect FirstScreen() {
  if (System* system = System::Get()) return system->ScreenRect(0);
  Screens screens;
  return screens.ScreenRect(0);
}
}  // namespace

BasePalette::BasePalette() : disabledGrey(Gray(192)) {
  buttonItem.Slot(PalItem::Text, PalItem::Normal).colour = Rgb("ffffff");
  buttonItem.Slot(PalItem::Text, PalItem::Pressed).colour = Rgb("f0f0ff");
  buttonItem.Slot(PalItem::Fill, PalItem::Normal).colour = Rgb("1eb6e8");
  buttonItem.Slot(PalItem::Fill, PalItem::Pressed).colour = Rgb("FFB03D");
  buttonItem.flat = true;
  checkItem.Slot(PalItem::Text, PalItem::Normal).colour = Rgb(0, 0, 0);
  checkItem.Slot(PalItem::Fill, PalItem::Normal).colour = Gray(255);

  const Rect screen = FirstScreen();
  const int widthMm = int(PixelsToMm(float(screen.width)));
  const int heightMm = int(PixelsToMm(float(screen.height)));
  scale = ScaleOf(std::min(widthMm, heightMm));
  // The different floors keep the three widths apart even where a small scale would shrink them
  // all below one pixel.
  thinWidth = std::max(1.0f, MmPixels(0.2f) * scale);
  mediumWidth = std::max(2.0f, MmPixels(0.5f) * scale);
  thickWidth = std::max(3.0f, MmPixels(1.2f) * scale);
  currentPalette = this;
}

// Drawing code must not reach a palette that is gone.
BasePalette::~BasePalette() {
  // A newer palette may have taken the place, and destroying an older one must leave it there.
  if (currentPalette == this) currentPalette = nullptr;
}

BasePalette* BasePalette::Current() { return currentPalette; }

Size BasePalette::GetSize() { return Size(0, 0); }

float BasePalette::LineWidth(float factor) { return std::max(1.0f, std::round(MmPixels(0.2f) * factor)); }

// Even a side of 0 mm gives about 0.23, so the scale stays positive.
float BasePalette::ScaleOf(int shortSideMm) { return 0.4f + float(shortSideMm - 68) * 0.6f / 237.0f; }

float BasePalette::MmPixels(float mm) {
  ScreenMetric metric;
  metric.Init(Rect(), 0);
  metric.SetMinMm(mm);
  return metric.Pixels();
}

// The fast pointer walks two links for each of the slow one's, so a circle
// of links is found instead of followed for ever.
Color BasePalette::Resolve(const PalColour& slot) {
  const PalColour* slow = &slot;
  const PalColour* fast = &slot;
  while (fast->link) {
    fast = fast->link;
    // A chain with an odd number of links ends here, between the two steps; an even one ends at
    // the loop condition.
    if (!fast->link) break;
    fast = fast->link;
    slow = slow->link;
    if (slow == fast) return Color(QColor());
  }
  return fast->colour;
}

Color BasePalette::ItemColour(const PalItem& item, PalItem::Group group, PalItem::State state) const {
  const Color colour = Resolve(item.Slot(group, state));
  if (colour.isValid() || state != PalItem::Disabled) return colour;
  // Without a normal colour there is nothing to derive the disabled one from.
  const Color normal = Resolve(item.Slot(group, PalItem::Normal));
  if (!normal.isValid()) return colour;
  // Equal channels mean grey: the button's normal text ffffff becomes the disabled grey, while its
  // fill 1eb6e8 is desaturated.
  if (normal.red() == normal.green() && normal.green() == normal.blue()) {
    const BasePalette* current = Current();
    return current ? current->disabledGrey : disabledGrey;
  }
  return normal.Desaturated();
}

PalItem::State BasePalette::StateOf(bool disabled, bool pressed) {
  if (disabled) return PalItem::Disabled;
  return pressed ? PalItem::Pressed : PalItem::Normal;
}

const PalItem& BasePalette::ItemOrButton(const PalItem* item) const {
  if (item) return *item;
  const BasePalette* current = Current();
  return current ? current->buttonItem : buttonItem;
}

Color BasePalette::TextColourOf(const PalItem* item, PalItem::State state) const {
  return ItemColour(ItemOrButton(item), PalItem::Text, state);
}

Color BasePalette::FillColourOf(const PalItem* item, PalItem::State state) const {
  return ItemColour(ItemOrButton(item), PalItem::Fill, state);
}

// The fallback keeps the state: the default button sets no frame, so its pressed frame takes the
// pressed fill, FFB03D.
Color BasePalette::FrameColourOf(const PalItem* item, PalItem::State state) const {
  const Color frame = ItemColour(ItemOrButton(item), PalItem::Frame, state);
  return frame.isValid() ? frame : FillColourOf(item, state);
}
