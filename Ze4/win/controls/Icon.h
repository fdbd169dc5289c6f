#pragma once
// Icons named by short icon texts: a resource name, then any number of
// parts each led by "#" (a colour; a second one makes a gradient), "@" (the
// rectangle x,y,width,height) or "/" (option letters; "A" switches
// antialiasing off). Names without a folder live under ":/icons/".

#include <QtGui/QIcon>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class Painter;
struct GraphicItem;

class Icon : public QIcon {
 public:
  explicit Icon(const String& name);
  // Glyph icons (names holding ".svg") are drawn at (int)(scale x 32) pixels
  // square whatever the size; bitmaps are scaled to the size, or by the scale
  // when the size is (0, 0).
  Icon(const String& name, const Size& size, float scale);

  // The resource path of the icon text; out gets its drawing options.
  static String ParseSpec(const String& spec, GraphicsParms& out);
  static String FilePath(const String& spec);

  String name;
};

QIcon IconFromName(const String& name);

// One item of an icon description as the image's graphic drawer needs it:
// the resource path, the rectangle (fractions of the picture), the colours
// and the gradient flag. False for an item without a name.
bool ParseGraphicItem(const String& item, GraphicItem& out);
// Draws the item into the rectangle with the gradient brush when given, else
// in the colour: glyphs (".svg") as filled outlines, other pictures scaled.
// "/A" draws the item without antialiasing.
void DrawGraphicItem(Painter& painter, const String& item, const GraphicItem& parsed, const RectF& rect,
                     const QBrush* gradient, const Color& colour);
// Hands both to the images' icon drawing. The program calls it once at start,
// before any icon is drawn; a glyph icon made earlier installs them itself.
void InstallIconHooks();
// Draws the description (items joined by "+", later ones on top) over the
// painter's whole device, which is cleared to transparent first.
void ComposeIcon(Painter& painter, const String& spec);
