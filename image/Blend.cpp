/*
 * Blends an image byte by byte with a second image or with a constant colour. The macro at the end
 * writes three Image methods for a mode, and these hand the mode's BlendByte function as a
 * template argument to BlendTwo or BlendConst, which hold the checks and the pixel loops.
 * BlendByMode looks a mode id up in blendModes and calls its colour or mono method. Unfit
 * arguments are reported as an Error before a pixel is written, but a cancel is noticed between
 * rows and leaves the rows already done changed.
 */
#include "image/Blend.h"

#include <cmath>

#include "Ze4/sys/System.h"
#include "image/Image.h"

const int* BlendByte::InterpolationTable() {
  // A function-local static is built once, and other threads that reach it
  // meanwhile wait for it; nothing else of the blends is shared.
  struct Table {
    int t[256];
    Table() {
      const double pi = 3.14159265358979323846;
      // Half a cosine wave, rising from 0 at i = 0 through 64 at i = 128 to 128 at i = 255.
      for (int i = 0; i < 256; ++i) t[i] = int(std::lround(64 - 64 * std::cos(pi * i / 255)));
    }
  };
  static const Table table;
  return table.t;
}

// Pushes A away from B by a factor k from 1 to 2, the smaller of two that grow as their byte lies
// further from 128. For a = 200 and b = 100, kB is 1.21875 and kA 1.5625, so r = 100 + 100 *
// 1.21875, cut to 221.
int BlendByte::Test(int a, int b) {
  const float kB = float(1 + std::abs(128 - b) / 128.0);
  const float kA = float(1 + std::abs(128 - a) / 128.0);
  const float k = kA > kB ? kB : kA;
  int r = int(float(b) + float(a - b) * k);
  if (r > 224) {
    if (r > 255) r = 255;
    // Above 224 the result is drawn back towards A, the more the higher it is. For a = 240 and b =
    // 100, r is 270, held at 255; w is 31/32 and the mix gives 240.
    const float w = float(r - 224) / 32;
    r = int(float(a) * w + float(r) * (1 - w));
  }
  if (r < 32) {
    if (r < 0) r = 0;
    // The same at the dark end: for a = 10 and b = 100, r is -9, held at 0; w is 1 and the result
    // is A itself, 10.
    const float w = float(32 - r) / 32;
    r = int(float(a) * w + float(r) * (1 - w));
  }
  return r;
}

Error ImageArgError(const char* operation, const String& why) {
  return Error(Image::ErrUnfit, String(operation) + ": " + why);
}

// An image without width or height passes even with null bits, since the loops then touch no
// pixel.
bool ImageHasPixels(const Image& image) {
  return image.Bits() != nullptr || image.Width() <= 0 || image.Height() <= 0;
}

// A larger partner fits: only its top left part, the size of the image, is used. The channel
// counts must match because both are walked with one step.
Error CheckFitsImage(const Image& image, const Image& other, const char* operation, const char* role) {
  if (other.Format() != image.Format())
    return ImageArgError(operation, String(role) + " has another channel count");
  if (other.Width() < image.Width() || other.Height() < image.Height())
    return ImageArgError(operation, String(role) + " is smaller than the image");
  if (!ImageHasPixels(other)) return ImageArgError(operation, String(role) + " has no pixels");
  return Error();
}

namespace {
using ByteFn = int (*)(int, int);

template <ByteFn F>
Error BlendTwo(Image& a, Image* b, Image** out, bool mono, const char* name) {
  if (mono ? a.Format() != 1 : a.Format() != 3 && a.Format() != 4)
    return ImageArgError(name, mono ? "needs a 1-channel image" : "needs a 3- or 4-channel image");
  if (!ImageHasPixels(a)) return ImageArgError(name, "the image has no pixels");
  if (!b) return ImageArgError(name, "no blend layer");
  Error result = CheckFitsImage(a, *b, name, "the blend layer");
  if (!result.IsOk()) return result;
  // An output supplied by the caller is checked before ResolveOutput; a null out or *out is left
  // for that call to settle.
  if (out && *out) {
    result = CheckFitsImage(a, **out, name, "the output");
    if (!result.IsOk()) return result;
  }
  Image* target = nullptr;
  result = a.ResolveOutput(out, target);
  if (!result.IsOk()) return result;

  const int width = a.Width();
  const int step = a.Format();
  for (int y = 0; y < a.Height(); ++y) {
    if (a.IsCancelled()) return Image::CancelledError();
    const uchar* pa = a.PixelAt(0, y);
    const uchar* pb = b->PixelAt(0, y);
    uchar* po = target->PixelAt(0, y);
    if (mono) {
      for (int x = 0; x < width; ++x) po[x] = uchar(F(pa[x], pb[x]));
      continue;
    }
    // Byte k of the output depends only on byte k of A and B, so the output
    // may be A or B itself.
    for (int x = 0; x < width; ++x, pa += step, pb += step, po += step) {
      // In a 4-channel pixel the fourth byte is neither read nor written here.
      po[0] = uchar(F(pa[0], pb[0]));
      po[1] = uchar(F(pa[1], pb[1]));
      po[2] = uchar(F(pa[2], pb[2]));
    }
  }
  return result;
}

template <ByteFn F>
Error BlendConst(Image& a, uchar c0, uchar c1, uchar c2, float opacity, const char* name) {
  if (a.Format() != 3 && a.Format() != 4) return ImageArgError(name, "needs a 3- or 4-channel image");
  if (!ImageHasPixels(a)) return ImageArgError(name, "the image has no pixels");
  // Held to 0..1 (NaN as 0), so the weighted sum stays a byte.
  if (!(opacity >= 0)) opacity = 0;
  if (opacity > 1) opacity = 1;
  const int t = int(opacity * 255.0f);
  // The two weights add up to 255. Opacity 0.5 gives t = 127 and keep = 128; a byte of 200 with F
  // = 100 becomes (25600 + 12700) >> 8 = 149.
  const int keep = 255 - t;
  const int width = a.Width();
  const int step = a.Format();
  for (int y = 0; y < a.Height(); ++y) {
    if (a.IsCancelled()) return Image::CancelledError();
    uchar* p = a.PixelAt(0, y);
    for (int x = 0; x < width; ++x, p += step) {
      p[0] = uchar((p[0] * keep + F(p[0], c0) * t) >> 8);
      p[1] = uchar((p[1] * keep + F(p[1], c1) * t) >> 8);
      p[2] = uchar((p[2] * keep + F(p[2], c2) * t) >> 8);
    }
  }
  return Error();
}

using BlendOp = Error (Image::*)(ImgParms*, Image*, Image**);

struct BlendModeRow {
  int id;
  BlendOp colour;
  BlendOp mono;
};

// The dispatcher searches the rows in this order.
const BlendModeRow blendModes[20] = {
    {BlendModeMultiply, &Image::BlendMultiply, &Image::BlendMonoMultiply},
    {BlendModeMultiply2, &Image::BlendMultiply2, &Image::BlendMonoMultiply2},
    {BlendModeOverlay, &Image::BlendOverlay, &Image::BlendMonoOverlay},
    {BlendModeScreen, &Image::BlendScreen, &Image::BlendMonoScreen},
    {BlendModeSoftLight, &Image::BlendSoftLight, &Image::BlendMonoSoftLight},
    {BlendModeHardLight, &Image::BlendHardLight, &Image::BlendMonoHardLight},
    {BlendModeDifference, &Image::BlendDifference, &Image::BlendMonoDifference},
    {BlendModeDiffIfBNoZero, &Image::BlendDiffIfBNoZero, &Image::BlendMonoDiffIfBNoZero},
    {BlendModeDarken, &Image::BlendDarken, &Image::BlendMonoDarken},
    {BlendModeLighten, &Image::BlendLighten, &Image::BlendMonoLighten},
    {BlendModeColorDodge, &Image::BlendColorDodge, &Image::BlendMonoColorDodge},
    {BlendModeColorDodge2, &Image::BlendColorDodge2, &Image::BlendMonoColorDodge2},
    {BlendModeSoftDodge, &Image::BlendSoftDodge, &Image::BlendMonoSoftDodge},
    {BlendModeReflect, &Image::BlendReflect, &Image::BlendMonoReflect},
    {BlendModeInterpolate, &Image::BlendInterpolate, &Image::BlendMonoInterpolate},
    {BlendModeColorBurn, &Image::BlendColorBurn, &Image::BlendMonoColorBurn},
    {BlendModeHardMix, &Image::BlendHardMix, &Image::BlendMonoHardMix},
    {BlendModeHardMixSoft, &Image::BlendHardMixSoft, &Image::BlendMonoHardMixSoft},
    {BlendModeHardMix64, &Image::BlendHardMix64, &Image::BlendMonoHardMix64},
    {BlendModeTest, &Image::BlendTest, &Image::BlendMonoTest},
};
}  // namespace

Error Image::BlendByMode(int mode, ImgParms* parms, Image* b, Image** out) {
  // The 20 is the row count of blendModes, so the two must change together. The random choice is
  // turned into a real id first, and the search below then serves both cases.
  if (mode == BlendModeRandom) mode = blendModes[Random(20)].id;
  for (const BlendModeRow& row : blendModes) {
    if (row.id != mode) continue;
    return (this->*(Format() == 1 ? row.mono : row.colour))(parms, b, out);
  }
  // An id without a row ends here with the output untouched.
  return Error(ErrNoBlendMode, String());
}

#define ZE4_BLEND_MODE(Mode)                                                          \
  Error Image::Blend##Mode(ImgParms*, Image* b, Image** out) {                        \
    return BlendTwo<BlendByte::Mode>(*this, b, out, false, "Blend" #Mode);            \
  }                                                                                   \
  Error Image::BlendMono##Mode(ImgParms*, Image* b, Image** out) {                    \
    return BlendTwo<BlendByte::Mode>(*this, b, out, true, "BlendMono" #Mode);         \
  }                                                                                   \
  Error Image::BlendConst##Mode(uchar c0, uchar c1, uchar c2, float opacity) {        \
    return BlendConst<BlendByte::Mode>(*this, c0, c1, c2, opacity, "BlendConst" #Mode); \
  }

// A mode needs its line here for the methods to exist and its row in blendModes to be reached by
// id; the order of these lines has no effect on the search.
ZE4_BLEND_MODE(Multiply)
ZE4_BLEND_MODE(Multiply2)
ZE4_BLEND_MODE(Screen)
ZE4_BLEND_MODE(Overlay)
ZE4_BLEND_MODE(HardLight)
ZE4_BLEND_MODE(SoftLight)
ZE4_BLEND_MODE(ColorDodge)
ZE4_BLEND_MODE(ColorDodge2)
ZE4_BLEND_MODE(SoftDodge)
ZE4_BLEND_MODE(Interpolate)
ZE4_BLEND_MODE(ColorBurn)
ZE4_BLEND_MODE(Reflect)
ZE4_BLEND_MODE(Difference)
ZE4_BLEND_MODE(DiffIfBNoZero)
ZE4_BLEND_MODE(Darken)
ZE4_BLEND_MODE(Lighten)
ZE4_BLEND_MODE(HardMix)
ZE4_BLEND_MODE(HardMixSoft)
ZE4_BLEND_MODE(HardMix64)
ZE4_BLEND_MODE(Test)

#undef ZE4_BLEND_MODE
