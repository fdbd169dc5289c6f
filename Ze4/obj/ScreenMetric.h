#pragma once
// Lengths on the screen: a fraction of a reference rectangle, or millimetres,
// turned into pixels, so that line widths, margins and touch tolerances look
// and behave alike on small and large, low- and high-density displays.

#include "Ze4/sys/tRect.h"

// The two screen values every length conversion uses, computed together on
// first need: millimetres per pixel of the desktop and the primary screen's
// diagonal in pixels.
class RelDim {
 public:
  // Sets both values, as the gesture recogniser's metric refresh does.
  static void SetStaticValues(float mmPerPixel, float diagonalPixels);
  // Computes both values from the screens now.
  static void ComputeStaticValues();
  // 0 until computed or set.
  static float MmPerPixel();
  static float DiagonalPixels();
  // Millimetres per pixel of a screen; 0.333 when its physical width is not
  // known (0 or less).
  static float MmPerPixelOf(float physicalWidthMm, int widthPixels);

 private:
  static void EnsureComputed();
  friend class ScreenMetric;
  friend float PixelsToMm(float pixels);
  friend float MmToDiagonal(float mm);
};

class ScreenMetric {
 public:
  ScreenMetric() = default;

  // Takes the reference (empty: the primary screen), clears the rest and
  // applies the fraction: positive of the larger side, negative (by its
  // magnitude) of the smaller side, 0 none.
  void Init(const Rect& reference, float fraction);
  // f times the larger or smaller side of the reference; when a relative
  // length is already set, the smaller one is kept.
  ScreenMetric& OfLargerSide(float f);
  ScreenMetric& OfSmallerSide(float f);
  ScreenMetric& SetMinMm(float mm);

  // Computed on first use; never below 1.
  float Pixels();
  // The pixel size in millimetres.
  float Mm() { return Pixels() * RelDim::MmPerPixel(); }

  float pixels = 0;
  Rect reference;
  // A fraction of the reference's height; 0 for none.
  float relative = 0;
  float minMm = 0;

 private:
  Rect ReferenceOrScreen() const;
  void SetRelative(float r);
};

float PixelsToMm(float pixels);

// The distance a finger may move and still tap: 5.1 mm in pixels, stored
// whenever a gesture recogniser is made so that it follows the screen.
class TouchSlop {
 public:
  static void Init();
  // 0 until the first Init.
  static float Pixels() { return pixels; }

 private:
  static float pixels;
};
// A length in millimetres as a fraction of the screen diagonal.
float MmToDiagonal(float mm);
