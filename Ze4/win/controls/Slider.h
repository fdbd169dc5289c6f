#pragma once
// The horizontal slider: an integer value in a range, reported to the owner
// on every move of the handle and every change of the value. A window that
// paints the slider itself (kOwnerDraw) places its pictures with the track
// span and the value-to-pixel conversions, and keeps them in the slider's
// two picture slots so it need not draw them again.

#include <QtWidgets/QSlider>

#include "Ze4/sys/tRect.h"
#include "Ze4/win/controls/Control.h"

class Image;

extern template class TQControl<QSlider>;

class Slider : public TQControl<QSlider> {
 public:
  // Range 0..100 unless the record's range pair is not (0, 0), then its
  // values, truncated; tick marks below with kWrap. Both signals of a move,
  // sliderMoved and valueChanged, go to the parent's signal bridge.
  Slider(IdNum id, Object* parent, WPrms& prms);
  // Deletes both pictures.
  ~Slider() override;

  // The value read as a number (a text too) and truncated; QSlider clamps it.
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override;
  Value GetValue() override;

  // Never reported, even when the new range moves the value.
  void SetRange(int minimum, int maximum);

  // The pixels the handle's centre travels over, in the slider's
  // coordinates; handle, when given, receives the handle's rectangle.
  Rect SpanRect(Rect* handle = nullptr);
  // An offset into the span for a value and back, both without the
  // minimum: a painting window adds the span's x. An empty range or span
  // gives 0 instead of dividing by zero.
  int ValueToPixel(int value);
  int PixelToValue(int pixel);

  // Each deletes the picture held before and keeps the new one.
  void SetTrackImage(Image* image);
  void SetHandleImage(Image* image);
  Image* TrackImage() const { return track; }
  Image* HandleImage() const { return handle; }

 private:
  Image* track = nullptr;
  Image* handle = nullptr;
};
