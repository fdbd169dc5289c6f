#pragma once
// Drawing operations the game's windows share: bar backgrounds, gloss and
// soft shadows, a lit bar, and a picture's two main colours.

#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"
#include "image/Image.h"

class Painter;

// The effect record of the gloss and the shadow.
class ShadeParms {
 public:
  ShadeParms& SetGloss(bool on) {
    gloss = on;
    return *this;
  }
  ShadeParms& SetShadow(bool on) {
    shadow = on;
    return *this;
  }
  ShadeParms& SetPanel(bool on) {
    panel = on;
    return *this;
  }
  ShadeParms& SetSquareShadow(bool on) {
    squareShadow = on;
    return *this;
  }

  bool gloss = false;
  bool shadow = false;
  // Marks a glass panel; the drawing does not read it.
  bool panel = false;
  // A plain rectangle instead of a rounded one.
  bool squareShadow = false;
  Color color = Color(0, 0, 0);
  float opacity = 96.0f / 255;
  // Pixels.
  float cornerRadius = 0.5f;
};

// A picture with its two main colours.
class KwImage : public Image {
 public:
  explicit KwImage(const ImgGeometry& geometry);

  // Colour one (the darker) and colour two from the picture's most frequent
  // coloured cells.
  void PictureColors();
  // A 3-channel copy of the image; null when it cannot be made.
  static std::unique_ptr<KwImage> CopyOf(const Image& image);

  // Invalid until PictureColors has run.
  Color color1;
  Color color2;
};

// Grey 240 with a gradient to 190 from 30 % of the height down; dark: 60
// to 100 from half the height.
void DrawBarBackground(Painter& painter, const Rect& rect, bool dark);
// The gloss over the area, or else the shadow of shape inside it. A null
// area is the painter's whole device.
void DrawShade(const ShadeParms& parms, Painter& painter, const Rect* area, const Rect& shape);
void DrawGlossOnImage(const ShadeParms& parms, Image& image);
// A bar shaded like a lit cylinder of the colour; inverse lights it from
// below. spread widens the light across the height.
void DrawShadedBar(Painter& painter, const Rect& rect, bool inverse, const Color& color, float spread);
// (255 - red, 255 - green, 255 - blue), opaque.
Color InverseColor(const Color& color);
// How far two colours stand apart; hue counts only between coloured ones.
float ColorDistance(const Hsl& a, const Hsl& b);
