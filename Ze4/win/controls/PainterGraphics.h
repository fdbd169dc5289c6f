#pragma once
// The seam through which an image renders an icon description (items
// joined by "+", each a graphic's name with its colours, rectangle and
// options). Parsing and drawing one item belong to the icon code, which
// installs both functions at start; until then no item is drawn.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"

class Painter;
class QBrush;

// What the image needs to know of one parsed item.
struct GraphicItem {
  String name;
  // The item's rectangle as fractions of the image, when it gives one.
  bool hasRect = false;
  RectF fractions;
  // The first colour, when the item gives one, and the second.
  bool hasColor = false;
  Color first;
  Color second;
  // Filled with a vertical gradient from the second colour to the first.
  bool gradient = false;
};

struct GraphicItemHooks {
  // Fills out from the item's text; false skips the item.
  bool (*parse)(const String& item, GraphicItem& out) = nullptr;
  // Draws the item into rect: with the gradient brush when the item asked
  // for one (colour is then the first colour), else in the colour.
  void (*draw)(Painter& painter, const String& item, const GraphicItem& parsed, const RectF& rect,
               const QBrush* gradient, const Color& colour) = nullptr;
  // The colour of items that give none.
  Color defaultColor = Color(0, 0, 0, 255);
};

// Set once on the main thread before icons are drawn.
extern GraphicItemHooks gGraphicItemHooks;

// Clears the painter's whole device to transparent, then draws the items of
// the description (joined by "+", later ones on top) through the hooks. With
// a hook missing only the clearing is done.
void DrawGraphicItems(Painter& painter, const String& spec, const GraphicItemHooks& hooks);
