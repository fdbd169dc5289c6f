/*
 * Turns fractions of a rectangle and millimetre lengths into pixels. Two file-wide values,
 * millimetres per pixel and the screen diagonal, are computed together on first need or set from
 * outside. A ScreenMetric gathers a relative length and a minimum, then Pixels works out the
 * result once and keeps it, so the setters have to run before it; Init clears the kept result.
 */
#include "Ze4/obj/ScreenMetric.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <algorithm>
#include <cmath>

#include "Ze4/sys/Screens.h"
#include "Ze4/sys/System.h"

namespace {
// Only the main thread sizes things on the screen.
float mmPerPixel = 0;
float diagonalPixels = 0;

Rect PrimaryScreen() {
  if (System* system = System::Get()) return system->ScreenRect(0);
  Screens screens;
  return screens.ScreenRect(0);
}
}  // namespace

void RelDim::SetStaticValues(float mm, float diagonal) {
  mmPerPixel = mm;
  diagonalPixels = diagonal;
}

float RelDim::MmPerPixelOf(float physicalWidthMm, int widthPixels) {
  if (physicalWidthMm <= 0 || widthPixels <= 0) return 0.333f;
  return physicalWidthMm / float(widthPixels);
}

void RelDim::ComputeStaticValues() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  mmPerPixel = screen ? MmPerPixelOf(float(screen->physicalSize().width()), screen->geometry().width())
                      : MmPerPixelOf(0, 0);
  const Rect r = PrimaryScreen();
  diagonalPixels = std::sqrt(float(r.width) * float(r.width) + float(r.height) * float(r.height));
}

void RelDim::EnsureComputed() {
  if (mmPerPixel == 0) ComputeStaticValues();
}

float RelDim::MmPerPixel() { return mmPerPixel; }

float RelDim::DiagonalPixels() { return diagonalPixels; }

void ScreenMetric::Init(const Rect& ref, float fraction) {
  reference = ref;
  pixels = 0;
  relative = 0;
  minMm = 0;
  if (fraction > 0)
    OfLargerSide(fraction);
  else if (fraction < 0)
    OfSmallerSide(-fraction);
}

Rect ScreenMetric::ReferenceOrScreen() const { return reference.IsNull() ? PrimaryScreen() : reference; }

void ScreenMetric::SetRelative(float r) { relative = relative != 0 ? std::min(relative, r) : r; }

// The relative length is kept as a fraction of the height, so the larger
// side is f x w / h of it when the rectangle is wider than high.
ScreenMetric& ScreenMetric::OfLargerSide(float f) {
  const Rect r = ReferenceOrScreen();
  // With 1600 x 900 and f = 0.01 this stores 0.0178, which times the height gives 16 pixels.
  SetRelative(r.height > 0 && r.width > r.height ? f * float(r.width) / float(r.height) : f);
  return *this;
}

ScreenMetric& ScreenMetric::OfSmallerSide(float f) {
  const Rect r = ReferenceOrScreen();
  // The height test also keeps a zero height out of the division.
  SetRelative(r.width > r.height || r.height == 0 ? f : f * float(r.width) / float(r.height));
  return *this;
}

ScreenMetric& ScreenMetric::SetMinMm(float mm) {
  minMm = mm;
  return *this;
}

float ScreenMetric::Pixels() {
  if (pixels == 0) {
    RelDim::EnsureComputed();
    float p = relative * float(ReferenceOrScreen().height);
    // Large references get relatively thinner lines: full size up to 60 mm,
    // half from 300 mm on.
    const float side = reference.IsNull() ? 0.0f : PixelsToMm(float(std::min(reference.width, reference.height)));
    // A side of 180 mm gives the factor 1 - 0.5 x 120 / 240 = 0.75; a null reference counts as 60
    // mm.
    const float m = std::clamp(side, 60.0f, 300.0f);
    p *= 1.0f - 0.5f * (m - 60.0f) / 240.0f;
    // Applied after the thinning, so the minimum itself is not thinned.
    if (minMm > 0) p = std::max(p, minMm / mmPerPixel);
    pixels = p;
  }
  return std::max(pixels, 1.0f);
}

float PixelsToMm(float pixels) {
  RelDim::EnsureComputed();
  return pixels * mmPerPixel;
}

float MmToDiagonal(float mm) {
  RelDim::EnsureComputed();
  return diagonalPixels > 0 ? mm / mmPerPixel / diagonalPixels : 0.0f;
}

float TouchSlop::pixels = 0;

void TouchSlop::Init() {
  ScreenMetric slop;
  slop.SetMinMm(5.1f);
  // No relative length is set, so the minimum decides: at 0.25 mm per pixel, 20.4 pixels.
  pixels = slop.Pixels();
}
