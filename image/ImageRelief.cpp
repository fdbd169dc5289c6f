// The relief of the pieces: light and shadow masks made from a shape, and the
// operation that lights and shades a picture through them.
//
// Both run on the piece builder's worker threads, many pieces at once: every
// buffer is made per call, and nothing here is shared between calls.

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/Blend.h"
#include "image/Image.h"

namespace {

// The integer part of 100 x, held to -255..255: beyond that the lighting
// saturates, and the products below must stay inside int.
int Step(float x) {
  const float v = 100 * x;
  if (!(v > -255)) return v != v ? 0 : -255;
  return v < 255 ? int(v) : 255;
}

// A new 1-channel image of the size, all 0; null without memory.
std::unique_ptr<Image> NewMask(int width, int height) {
  std::unique_ptr<Image> mask(new Image(ImgGeometry(width, height, 1)));
  if (!mask->IsValid()) mask.reset();
  return mask;
}

// The edge strength from the moved shape: 255 - moved where the shape is and
// the moved shape does not cover it fully, else 0.
// The two are distinct images, so the compiler may take a row many bytes
// at a time.
void KeepUncovered(Image& moved, const Image& shape) {
  const int width = moved.Width();
  for (int y = 0; y < moved.Height(); ++y) {
    uchar* __restrict l = moved.PixelAt(0, y);
    const uchar* __restrict m = shape.PixelAt(0, y);
    for (int x = 0; x < width; ++x) l[x] = uchar(BlendByte::DiffIfBNoZero(l[x], m[x]));
  }
}

// One edge mask: the shape's area from (sx, sy), moved to (tx, ty), blurred,
// then kept where it leaves the shape uncovered.
Error EdgeMask(const Image& shape, int sx, int sy, int tx, int ty, int dx, int dy, float radius,
               std::unique_ptr<Image>& edge) {
  edge = NewMask(shape.Width(), shape.Height());
  if (!edge) return Image::NoMemoryError();
  const Rect area(sx, sy, shape.Width() - dx, shape.Height() - dy);
  Error result = shape.Copy(Point(tx, ty), *edge, &area);
  if (!result.IsOk()) return result;
  result = edge->Blur(-1, 2, nullptr, radius);
  if (!result.IsOk()) return result;
  KeepUncovered(*edge, shape);
  return result;
}

#if defined(__SSE2__)
// Operate's bytes of four pixels at once in sixteen-bit lanes, for steps of
// at least zero: every sum below then stays under 255 x 255, so unsigned
// sixteen-bit arithmetic gives the same integers as the scalar loop.
// Returns the pixels done, a multiple of four.
int OperateFourAtATime(uchar* row, const uchar* c, const uchar* w, const uchar* t, int width, int alphaByte,
                       int lightStep, int darkStep) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  const __m128i light = _mm_set1_epi16(short(lightStep));
  const __m128i dark = _mm_set1_epi16(short(darkStep));
  // The alpha byte of each pixel is kept.
  const __m128i keep = _mm_set1_epi32(int(0xffu << (8 * alphaByte)));
  // One mask byte per pixel spread over the pixel's four bytes, in two
  // halves of sixteen-bit lanes.
  const auto spread = [&](const uchar* m, __m128i& low, __m128i& high) {
    int four;
    std::memcpy(&four, m, 4);
    const __m128i bytes = _mm_cvtsi32_si128(four);
    const __m128i pairs = _mm_unpacklo_epi8(bytes, bytes);
    const __m128i quads = _mm_unpacklo_epi16(pairs, pairs);
    low = _mm_unpacklo_epi8(quads, zero);
    high = _mm_unpackhi_epi8(quads, zero);
  };
  const auto mix = [&](__m128i e, __m128i cw, __m128i ct, __m128i cc) {
    const __m128i g = _mm_min_epi16(_mm_add_epi16(e, light), full);
    const __m128i p = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, cw), _mm_mullo_epi16(e, _mm_sub_epi16(full, cw))), 8);
    const __m128i q = _mm_subs_epu16(p, dark);
    const __m128i u = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(q, ct), _mm_mullo_epi16(p, _mm_sub_epi16(full, ct))), 8);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(e, _mm_sub_epi16(full, cc)), _mm_mullo_epi16(u, cc)), 8);
  };
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    uchar* at = row + 4 * x;
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    __m128i cwLow, cwHigh, ctLow, ctHigh, ccLow, ccHigh;
    spread(w + x, cwLow, cwHigh);
    spread(t + x, ctLow, ctHigh);
    spread(c + x, ccLow, ccHigh);
    const __m128i low = mix(_mm_unpacklo_epi8(pixels, zero), cwLow, ctLow, ccLow);
    const __m128i high = mix(_mm_unpackhi_epi8(pixels, zero), cwHigh, ctHigh, ccHigh);
    const __m128i mixed = _mm_packus_epi16(low, high);
    const __m128i out = _mm_or_si128(_mm_and_si128(keep, pixels), _mm_andnot_si128(keep, mixed));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), out);
  }
  return x;
}
#endif

}  // namespace

Error Image::Operate(const Point& at, const Image& mask, const Image& light, const Image& shadow,
                     const PointF& strength) {
  const int width = mask.Width();
  const int height = mask.Height();
  if ((Format() != 3 && Format() != 4) || mask.Format() != 1 || light.Format() != 1 ||
      shadow.Format() != 1 || light.Width() != width || light.Height() != height ||
      shadow.Width() != width || shadow.Height() != height || at.x < 0 || at.y < 0 ||
      qint64(at.x) + width > Width() || qint64(at.y) + height > Height())
    return UnfitError("Operate");
  if (width <= 0 || height <= 0) return Error();
  if (!Bits() || !mask.Bits() || !light.Bits() || !shadow.Bits()) return NoMemoryError();

  const int lightStep = Step(strength.x);
  const int darkStep = Step(strength.y > 0 ? strength.y : strength.x);
  const int step = Format();
  const int first = Format() == 4 && ChannelOffset(Channel::Alpha) == 0 ? 1 : 0;
  for (int i = 0; i < height; ++i) {
    if (IsCancelled()) return CancelledError();
    uchar* a = PixelAt(at.x, at.y + i) + first;
    const uchar* c = mask.PixelAt(0, i);
    const uchar* w = light.PixelAt(0, i);
    const uchar* t = shadow.PixelAt(0, i);
    int x = 0;
#if defined(__SSE2__)
    // The byte outside the colour bytes is the one the loop below leaves.
    if (step == 4 && lightStep >= 0 && darkStep >= 0) {
      x = OperateFourAtATime(a - first, c, w, t, width, first == 1 ? 0 : 3, lightStep, darkStep);
      a += qint64(x) * step;
    }
#endif
    for (; x < width; ++x, a += step) {
      const int cw = w[x], ct = t[x], cc = c[x];
      if ((cw | ct) == 0) {
        // Away from the edges neither mask reaches: the steps below are
        // multiplied by zero and each byte goes through the same three
        // scalings whatever the strengths, which is most of a piece.
        for (int b = 0; b < 3; ++b) {
          const int e = a[b];
          const int u = (((e * 255) >> 8) * 255) >> 8;
          a[b] = uchar((e * (255 - cc) + u * cc) >> 8);
        }
        continue;
      }
      for (int b = 0; b < 3; ++b) {
        const int e = a[b];
        const int g = std::min(e + lightStep, 255);
        const int p = (g * cw + e * (255 - cw)) >> 8;
        const int q = std::max(p - darkStep, 0);
        const int u = (q * ct + p * (255 - ct)) >> 8;
        // Inside 0..255 for the non-negative strengths callers pass; a
        // negative one could leave it.
        const int out = (e * (255 - cc) + u * cc) >> 8;
        a[b] = uchar(std::min(std::max(out, 0), 255));
      }
    }
  }
  return Error();
}

Error Image::Bevel(const Image* mask, const Rect& rect, const Point& offset, const PointF& strength,
                   float radius) {
  if (Format() != 3 && Format() != 4) return UnfitError("Bevel");
  const int width = rect.width;
  const int height = rect.height;
  if (width <= 0 || height <= 0) return Error();

  std::unique_ptr<Image> alphaShape;
  const Image* shape = mask;
  if (!shape) {
    alphaShape = NewMask(width, height);
    if (!alphaShape) return NoMemoryError();
    Error copied = alphaShape->CopyChannel(Point(0, 0), *this, Channel::Alpha, Channel::Grey, false);
    if (!copied.IsOk()) return copied;
    shape = alphaShape.get();
  }
  if (shape->Format() != 1 || shape->Width() != width || shape->Height() != height)
    return UnfitError("Bevel");
  if (!shape->Bits()) return NoMemoryError();

  const int dx = offset.x;
  const int dy = offset.y;
  std::unique_ptr<Image> lit;
  std::unique_ptr<Image> shaded;
  // The light mask is the shape moved right and down, the shadow mask the
  // shape moved left and up.
  Error result = EdgeMask(*shape, 0, 0, dx, dy, dx, dy, radius, lit);
  if (result.IsOk()) result = EdgeMask(*shape, dx, dy, 0, 0, dx, dy, radius, shaded);
  if (result.IsOk()) result = Operate(rect.TopLeft(), *shape, *lit, *shaded, strength);
  return result;
}
