// The colour-model operations of Image.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "image/Blend.h"
#include "image/ColorModel.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/Spline.h"

namespace {
// Converts, adjusts, compares and counts the colours of 3- and 4-channel images. The operations
// that return an Error pass CheckColour before they touch a pixel, so the loops can rely on three
// colour bytes and on pixels being there. Several of them then hand a per-pixel lambda to
// EachPixel, which walks the rows in place; the others loop themselves because they need a second
// image, a sampling step or a shifted start. Where a loop stops on the cancel flag, the rows
// already done keep their new values, so a cancelled image is partly converted.
bool IsColour(const Image& image) { return image.Format() == 3 || image.Format() == 4; }

// The colour operations step through three bytes of every pixel.
Error CheckColour(const Image& image, const char* name) {
  if (!IsColour(image)) return ImageArgError(name, "needs a 3- or 4-channel image");
  if (!ImageHasPixels(image)) return ImageArgError(name, "the image has no pixels");
  return Error();
}

// Runs f on bytes 0, 1, 2 of every pixel, testing the cancel flag before
// each row.
template <typename F>
Error EachPixel(Image& image, F f) {
  // The step is the channel count, so with 4 channels p moves past the fourth byte and f sees only
  // the first three as its own.
  const int step = image.Format();
  for (int y = 0; y < image.Height(); ++y) {
    if (image.IsCancelled()) return Image::CancelledError();
    uchar* p = image.PixelAt(0, y);
    for (int x = 0; x < image.Width(); ++x, p += step) f(p);
  }
  return Error();
}
}  // namespace

Error Image::ToHsl() {
  Error result = CheckColour(*this, "ToHsl");
  if (!result.IsOk()) return result;
  return EachPixel(*this, [](uchar* p) {
    int h, s, l;
    RgbToHslInt(p[0], p[1], p[2], h, s, l);
    p[0] = uchar(h);
    p[1] = uchar(s);
    p[2] = uchar(l);
  });
}

// The reverse direction of ToHsl: the three bytes are read as hue, saturation and lightness, and
// red, green and blue are written over them in that order.
Error Image::ToHSL() {
  Error result = CheckColour(*this, "ToHSL");
  if (!result.IsOk()) return result;
  return EachPixel(*this, [](uchar* p) {
    int r, g, b;
    HslToRgbInt(p[0], p[1], p[2], r, g, b);
    p[0] = uchar(r);
    p[1] = uchar(g);
    p[2] = uchar(b);
  });
}

// Scales the byte at the green offset by 1 + satFactor. With a curve and a factor above 1, the
// byte at the red offset picks a weight that scales only the part above 1: satFactor 0.5 and
// weight 0.5 give 1 + 0.5 * 0.5 = 1.25, so a byte of 100 becomes 125. When the factor is 1 or less
// the curve is not consulted.
Error Image::SaturateSimple(const ImgParms& parms) {
  Error result = CheckColour(*this, "SaturateSimple");
  if (!result.IsOk()) return result;
  const float f = 1 + parms.satFactor;
  if (f == 1) return result;
  std::unique_ptr<float[]> weights;
  if (parms.satCurve.Count() > 0 && f > 1) {
    // No limits: the curve's weights are taken as they come.
    weights.reset(CurveTable(parms.satCurve, false, 0, -1));
    if (!weights) return NoMemoryError();
  }
  const int s = ChannelOffset(Channel::Green);
  const int w = ChannelOffset(Channel::Red);
  // The lambda holds only this raw pointer; weights keeps ownership and must outlive the EachPixel
  // call. Null means that the plain factor applies.
  const float* t = weights.get();
  return EachPixel(*this, [f, s, w, t](uchar* p) {
    const float factor = t ? 1 + (f - 1) * t[p[w]] : f;
    const float v = p[s] * factor;
    // Also keeps a NaN or huge factor from reaching the conversion.
    p[s] = uchar(v > 0 ? (v < 255 ? int(v) : 255) : 0);
  });
}

// Compares pixels at equal coordinates and clears the alpha of those that differ; matching pixels
// keep the alpha they had. With a tolerance of 0.1, a hue difference above 0.1 or a saturation
// difference above 0.2 is enough. Lightness plays no part. Unsuitable images make it return
// without a change or an error, and other may be larger than this image but not smaller.
void Image::DiffHuePutAlpha0(const Image& other, float tolerance) {
  if (Format() != 4 || other.Format() != 4 || !ImageHasPixels(*this) || !ImageHasPixels(other)) return;
  if (other.Width() < Width() || other.Height() < Height()) return;
  for (int y = 0; y < Height(); ++y) {
    if (IsCancelled()) return;
    uchar* p = PixelAt(0, y);
    const uchar* q = other.PixelAt(0, y);
    for (int x = 0; x < Width(); ++x, p += 4, q += 4) {
      const Hsl mine(Color(p[2], p[1], p[0]));
      const Hsl theirs(Color(q[2], q[1], q[0]));
      if (std::fabs(mine.hue - theirs.hue) > tolerance ||
          std::fabs(mine.saturation - theirs.saturation) > 2 * tolerance)
        p[3] = 0;
    }
  }
}

// Sorts sampled pixels into nA * nB * nC cells and returns how many were counted. The caller's
// hist must hold that many ints. It is zeroed before the image is checked, so an unsuitable image
// yields an empty histogram and 0, while a cancelled run returns the count so far.
int Image::HistoQuantizeHsl(int* hist, int nA, int nB, int nC, int stepX, int stepY, bool lab) {
  if (!hist || nA < 1 || nB < 1 || nC < 1) return 0;
  const qint64 cells = qint64(nA) * nB * nC;
  if (cells > std::numeric_limits<int>::max()) return 0;
  std::fill(hist, hist + cells, 0);
  if (!IsColour(*this) || !ImageHasPixels(*this)) return 0;
  // A step of 0 would keep the loops below from advancing.
  stepX = qMax(stepX, 1);
  stepY = qMax(stepY, 1);
  const bool four = Format() == 4;
  const int last = int(cells) - 1;
  int count = 0;
  for (int y = 0; y < Height(); y += stepY) {
    if (IsCancelled()) return count;
    for (int x = 0; x < Width(); x += stepX) {
      const uchar* p = PixelAt(x, y);
      // Fully transparent pixels are left out of both the histogram and the returned count.
      if (four && p[3] == 0) continue;
      const int r = four ? p[2] : p[0];
      const int g = p[1];
      const int b = four ? p[0] : p[2];
      float c1, c2, c3;
      if (lab) {
        float l, a, bb;
        RgbToLabUnit(r, g, b, l, a, bb);
        c1 = l;
        // Moves a component from the range -1 to 1 into 0 to 1, which the rounding to cells below
        // expects.
        c2 = (1 + a) / 2;
        c3 = (1 + bb) / 2;
      } else {
        const Hsl hsl(Color(r, g, b));
        c1 = hsl.hue;
        c2 = hsl.lightness >= 0.9999f ? 0 : hsl.saturation;
        c3 = hsl.lightness;
      }
      // Rounds to the nearest of nA levels: 0.5 with nA = 12 gives int(0.5 * 11 + 0.5) = 6.
      int i1 = int(c1 * (nA - 1) + 0.5);
      int i2 = int(c2 * (nB - 1) + 0.5);
      const int i3 = int(c3 * (nC - 1) + 0.5);
      // Greys, black and white fall into one cell each.
      if (i2 == 0) i1 = 0;
      if (i3 == 0 || i3 >= nC - 1) i1 = i2 = 0;
      // The first index runs fastest. With counts 12, 4 and 5, the indices 6, 3 and 2 give 6 + 12
      // * (3 + 4 * 2) = 138 of 240 cells.
      const qint64 cell = i1 + qint64(nA) * (i2 + qint64(nB) * i3);
      // An index outside the table is counted in the nearest end cell instead of being written
      // past hist.
      ++hist[qBound(qint64(0), cell, qint64(last))];
      ++count;
    }
  }
  return count;
}

// Recolours by lightness alone: the source pixel's own hue and saturation are dropped. An output
// image that the caller supplies has to fit this one, which is tested before ResolveOutput picks
// the target.
Error Image::RemapHSL(const float* hue, const float* saturation, const float* lightness, Image** out) {
  Error result = CheckColour(*this, "RemapHSL");
  if (!result.IsOk()) return result;
  if (!hue || !saturation || !lightness) return ImageArgError("RemapHSL", "a table is missing");
  if (out && *out) {
    result = CheckFitsImage(*this, **out, "RemapHSL", "the output");
    if (!result.IsOk()) return result;
  }
  Image* target = nullptr;
  result = ResolveOutput(out, target);
  if (!result.IsOk()) return result;
  int red[256], green[256], blue[256];
  // Joins the three tables into one RGB entry per lightness, so the pixel loop needs no colour
  // conversion beyond finding k.
  HslTablesToRgb(hue, saturation, lightness, red, green, blue);
  const int step = Format();
  for (int y = 0; y < Height(); ++y) {
    if (IsCancelled()) return CancelledError();
    const uchar* p = PixelAt(0, y);
    uchar* o = target->PixelAt(0, y);
    for (int x = 0; x < Width(); ++x, p += step, o += step) {
      // k is worked out before o is written, so source and target may be the same pixels. It
      // indexes 256-entry arrays and has to stay within 0 to 255.
      const int k = HslLightness(p[0], p[1], p[2]);
      o[0] = uchar(red[k]);
      o[1] = uchar(green[k]);
      o[2] = uchar(blue[k]);
    }
  }
  return result;
}

Error Image::RemapHSL(const ImgParms& parms, Image** out) {
  float hue[256], saturation[256], lightness[256];
  RemapHslTables(hue, saturation, lightness, parms);
  return RemapHSL(hue, saturation, lightness, out);
}

Error Image::MonoByColor() {
  Error result = CheckColour(*this, "MonoByColor");
  if (!result.IsOk()) return result;
  return EachPixel(*this, [](uchar* p) {
    const double b0 = p[0], b1 = p[1], b2 = p[2];
    // The weights go by byte position and add up to 1, so the root cannot exceed the byte range.
    // The fraction is cut: bytes 100, 0, 0 give the root of 2410, about 49.09, stored as 49.
    const uchar grey = uchar(int(std::sqrt(0.241 * b0 * b0 + 0.691 * b1 * b1 + 0.068 * b2 * b2)));
    p[0] = p[1] = p[2] = grey;
  });
}

Error Image::SwapRGB(int mode) {
  Error result = CheckColour(*this, "SwapRGB");
  if (!result.IsOk()) return result;
  // An unknown mode is no error; the image simply stays as it is.
  if (mode < 1 || mode > 10) return result;
  // Where alpha is the first byte, the start moves by one so that only the colour bytes are mixed.
  const int s = Format() == 4 && ChannelOffset(Channel::Alpha) == 0 ? 1 : 0;
  const int step = Format();
  for (int y = 0; y < Height(); ++y) {
    uchar* p = PixelAt(0, y) + s;
    for (int x = 0; x < Width(); ++x, p += step) {
      // All three originals are read first, since the new bytes overwrite them. Mode 1 turns 10,
      // 20, 30 into 30, 10, 20.
      const int a = p[0], b = p[1], c = p[2];
      int n0, n1, n2;
      switch (mode) {
        case 1: n0 = c, n1 = a, n2 = b; break;
        case 2: n0 = b, n1 = c, n2 = a; break;
        case 3: n0 = c, n1 = b, n2 = a; break;
        case 4: n0 = b, n1 = a, n2 = c; break;
        case 5: n0 = a, n1 = c, n2 = b; break;
        // In modes 6 to 8 the halves are taken before adding, so two odd bytes lose one: 255 and
        // 255 give 254.
        case 6: n0 = a / 2 + b / 2, n1 = b / 2 + c / 2, n2 = c / 2 + a / 2; break;
        case 7: n0 = a / 2 + c / 2, n1 = b / 2 + a / 2, n2 = c / 2 + b / 2; break;
        case 8: n0 = b / 2 + c / 2, n1 = a / 2 + c / 2, n2 = a / 2 + b / 2; break;
        case 9:
          n0 = int(.66 * b + .34 * c), n1 = int(.34 * a + .66 * c), n2 = int(.66 * a + .34 * b);
          break;
        // Only mode 10 gets here, because the range was tested above.
        default:
          n0 = int(.34 * b + .66 * c), n1 = int(.66 * a + .34 * c), n2 = int(.34 * a + .66 * b);
          break;
      }
      p[0] = uchar(n0);
      p[1] = uchar(n1);
      p[2] = uchar(n2);
    }
  }
  return result;
}

Hsl Image::HistoCellColor(int cell, int nH, int nS, int nL, bool signedSpace) {
  return HistoCellHsl(cell, nH, nS, nL, signedSpace);
}
