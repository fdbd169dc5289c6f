#pragma once
// The named arguments of drawing one image into another and of writing an
// image to a file, plus the profile values read by sharpening and recolouring.
// Callers chain the setters: ImgParms().SetDst(r).SetSmooth(true).

#include <utility>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/tRect.h"

class Image;

// The framework's float array, as the curves and profiles hold their values.
class arrFloat : public ArrayR<float> {
 public:
  arrFloat() = default;
  // The value at i; 0 for an index outside the array.
  float operator[](int i) const { return i >= 0 && i < Count() ? at(i) : 0.0f; }
  // Appends the value count times; a count of 0 or less appends nothing.
  void AddRepeated(float value, int count) {
    if (count <= 0) return;
    MutexLocker lock(Mutex());
    insert(size(), count, value);
  }
};

class ImgParms : public Parameters {
 public:
  ImgParms() = default;
  ImgParms(const ImgParms& other) = default;
  ImgParms& operator=(const ImgParms& other) = default;
  virtual ~ImgParms() = default;

  ImgParms& SetDst(const Rect& r) {
    dst = r;
    return *this;
  }
  ImgParms& SetSrc(const Rect& r) {
    src = r;
    return *this;
  }
  ImgParms& SetSmooth(bool on) {
    smooth = on;
    return *this;
  }
  ImgParms& SetQuality(int q) {
    quality = q;
    return *this;
  }
  // Sets this record's format and hands back a copy of it.
  ImgParms WithFormat(const char* fmt);

  // The destination (source) rectangle, or the whole destination (source)
  // image when the rectangle is null.
  Rect DstRect(const Image& destination) const;
  Rect SrcRect(const Image& sourceImage) const;

  // Where to draw in the destination; null = all of it.
  Rect dst;
  // Which part of the source to take; null = all of it.
  Rect src;
  // Scale with smoothing when the rectangles differ in size.
  bool smooth = false;
  // The colour-stop table moves the hue between stops.
  bool hueWalk = false;
  bool flag3 = false;
  // The colour-stop table interpolates lightness between stops.
  bool lightBetweenStops = false;
  // The colour-stop table stretches its lightness to the full range.
  bool stretchLight = false;
  bool afterSave = false;
  // The image writer's quality.
  int quality = 75;
  // The writer's format name ("jpg", "png" ...); empty = from the file name.
  ByteArray format;
  // Unsharp masking: box size, amount, a weight per level as x, y pairs, and
  // the channel (-1 = the three colour bytes).
  int sharpBox = 0;
  float sharpAmount = 1.0f;
  arrFloat sharpCurve;
  int sharpChannel = -1;
  // Saturation: a factor and a gain by lightness as x, y pairs.
  float satFactor = 1.0f;
  arrFloat satCurve;
  // Groups of four: position 0..255, hue, saturation, lightness.
  arrFloat colorStops;
  // (low, high) lightness of the colour-stop table.
  std::pair<float, float> lightRange{0.0f, 0.0f};
};
