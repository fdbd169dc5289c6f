#pragma once
// The colour picker of the background chooser: a field of every hue
// (across) and lightness (down) at the current saturation, and beside it a
// strip of the saturations at the current hue and lightness. A press or a
// drag in either picks; each change goes at once to the owner as a control
// change, and the owner reads the colour as the selector's value. Main
// thread only.

#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "image/Image.h"

class EvnMou;
class Painter;

class ColorSelector : public Window {
 public:
  // The hue of a selector that has no colour yet.
  static constexpr float kNoHue = -9999.0f;

  // The record's value, when it holds a colour, is the starting colour; it
  // is taken silently, without building a picture.
  ColorSelector(IdNum id, Object* owner, const WPrms& prms);
  ~ColorSelector() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // The colour in the value; without the notify option nothing is reported.
  // The same colour again still repaints, and with notify still reports.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  // The colour as RGB, alpha 255; black for a selector without a colour.
  Value GetValue() override;

  // Stores the colour, rebuilds the field when asked and its saturation
  // changed, repaints both areas at once and reports the change.
  void SetColor(const Hsl& colour, bool rebuild);
  const Hsl& Colour() const { return colour; }

  const Rect& FieldRect() const { return fieldRect; }
  const Rect& StripRect() const { return stripRect; }
  // The bar that marks the saturation on the strip and sticks out beside it.
  Rect StripMarkerRect() const;
  const Image* FieldImage() const { return field.get(); }
  const Image* StripImage() const { return strip.get(); }
  int GrabZone() const { return grabZone; }

  // The pointer on the screen and the mouse buttons held (0 left, 1 right):
  // the system's, or a test's.
  static Point (*pointerPos)();
  static bool (*buttonHeld)(int button);

 private:
  void BuildField();
  void BuildStrip();
  void Paint(Painter& painter);
  void OnMouse(EvnMou& mou);

  Hsl colour{kNoHue, 0, 0};
  Point margin{6, 6};
  Rect fieldRect;
  Rect stripRect;
  std::unique_ptr<Image> field;
  std::unique_ptr<Image> strip;
  float fieldSaturation = 0;
  int grabZone = 0;
  float factor = 1;
};
