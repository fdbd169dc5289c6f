// Byte-level copies and channel operations: compositing through alpha, the
// channel sum, visible-point counts, channel fills and copies, colourising,
// piece cutting by key colour, quarter-turn and flipped copies.
//
// Pixel arithmetic is integer with shifts by 8 in place of division by 255,
// except FillWithAlpha, which blends in single precision.

#include <cstring>
#include <vector>

#include "Ze4/sys/Angle.h"
#include "image/Image.h"
#include "image/ImageCopyClip.h"
#include "image/ImgParms.h"

namespace {

struct ColourBytes {
  int red, green, blue;
  explicit ColourBytes(const Image& image)
      : red(ChannelByte(image, Channel::Red)), green(ChannelByte(image, Channel::Green)), blue(ChannelByte(image, Channel::Blue)) {}
  bool Complete() const { return red >= 0 && green >= 0 && blue >= 0; }
};

uchar ToByte(int v) { return uchar(qBound(0, v, 255)); }

}  // namespace

Error Image::Copy(const Point& atIn, Image& dst, const Rect* rectIn, bool opaque) const {
  if (Format() != 4 || dst.Format() != 4 || IsBgr() != dst.IsBgr())
    return UnfitError("Copy");
  Point at(atIn);
  Rect rect = rectIn ? *rectIn : GetRect();
  if (!ClipCopy(at, rect, PixelExtent(dst), PixelExtent(*this))) return Error();
  const int o = dst.ChannelOffset(Channel::Alpha);
  for (int i = 0; i < rect.height; ++i) {
    const uchar* s = PixelAt(rect.x, rect.y + i);
    uchar* d = dst.PixelAt(at.x, at.y + i);
    for (int j = 0; j < rect.width; ++j, s += 4, d += 4) {
      const int sa = s[o];
      const int da = d[o];
      if (sa == 255 || da == 0) {
        std::memcpy(d, s, 4);
      } else if (sa != 0) {
        const int n = 255 - sa;
        const int c = sa + ((da * n) >> 8);
        for (int k = 0; k < 4; ++k) {
          // The rounded-down weights can sum past 255 when both alphas are
          // small; the byte is held at 255 rather than wrapped.
          if (k != o) d[k] = ToByte((s[k] * sa + ((d[k] * da * n) >> 8)) / c);
        }
        d[o] = uchar(opaque ? 255 : c);
      }
    }
  }
  return Error();
}

Error Image::Copy(const Image& src, const Point& atIn, int limit, bool any, Channel channel) {
  const int so = ChannelByte(src, Channel::Alpha);
  const int dOff = ChannelByte(*this, channel);
  if (so < 0) return UnfitError("Copy");
  if (dOff < 0) return UnfitError("Copy");
  Point at(atIn);
  Rect rect = src.GetRect();
  if (!ClipCopy(at, rect, PixelExtent(*this), PixelExtent(src))) return Error();
  const int sStep = src.BytesPerPixel();
  const int dStep = BytesPerPixel();
  for (int i = 0; i < rect.height; ++i) {
    const uchar* s = src.PixelAt(rect.x, rect.y + i) + so;
    uchar* d = PixelAt(at.x, at.y + i) + dOff;
    for (int j = 0; j < rect.width; ++j, s += sStep, d += dStep) {
      int v = *s + *d;
      if (any && v > 0 && v < 510) v = limit;
      if (v > limit) v = limit;
      *d = ToByte(v);
    }
  }
  return Error();
}

int Image::CountVisiblePoints(const Image& other, Point& at, int& total, bool clamp) {
  total = 0;
  const int ao = ChannelByte(*this, Channel::Alpha);
  const int bo = ChannelByte(other, Channel::Alpha);
  Rect rect = GetRect();
  if (ao < 0 || bo < 0 || !ClipCopy(at, rect, PixelExtent(other), PixelExtent(*this))) return 0;
  const int aStep = BytesPerPixel();
  const int bStep = other.BytesPerPixel();
  int count = 0;
  // Only a clamp writes: a count alone leaves the picture unchanged, and so
  // its premultiplied copy valid.
  const Image& read = *this;
  for (int i = 0; i < rect.height; ++i) {
    const uchar* a = read.PixelAt(rect.x, rect.y + i) + ao;
    uchar* written = clamp ? PixelAt(rect.x, rect.y + i) + ao : nullptr;
    const uchar* b = other.PixelAt(at.x, at.y + i) + bo;
    for (int j = 0; j < rect.width; ++j, a += aStep, b += bStep) {
      if (*a == 0) continue;
      ++total;
      if (*b != 0) ++count;
      if (written) written[j * aStep] = qMin(*a, *b);
    }
  }
  return count;
}

int Image::CountVisiblePoints(const Rect& rectIn, int& total) const {
  const Rect rect = ClipToExtent(rectIn, PixelExtent(*this));
  total = 0;
  if (rect.width <= 0 || rect.height <= 0) return 0;
  total = int(qMin<qint64>(rect.Area(), INT_MAX));
  const int ao = ChannelByte(*this, Channel::Alpha);
  if (ao < 0) return 0;
  const int step = BytesPerPixel();
  int count = 0;
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    const uchar* a = PixelAt(rect.x, y) + ao;
    for (int x = 0; x < rect.width; ++x, a += step)
      if (*a != 0) ++count;
  }
  return count;
}

Error Image::MixSrcAndAlpha(const Point& at, const Image& src, const Point& srcAt, const Image& alpha,
                            const Point& alphaAt) {
  const int o = ChannelByte(alpha, Channel::Alpha);
  const int ao = ChannelByte(*this, Channel::Alpha);
  if (o < 0 || ao < 0) return UnfitError("MixSrcAndAlpha");
  const ColourBytes dc(*this), sc(src);
  if (!dc.Complete() || !sc.Complete()) return UnfitError("MixSrcAndAlpha");
  const ::Size me = PixelExtent(*this), se = PixelExtent(src), ae = PixelExtent(alpha);
  const ClipSpan xs = ClipRun(ae.x, {{at.x, me.x}, {srcAt.x, se.x}, {alphaAt.x, ae.x}});
  const ClipSpan ys = ClipRun(ae.y, {{at.y, me.y}, {srcAt.y, se.y}, {alphaAt.y, ae.y}});
  if (xs.count == 0 || ys.count == 0) return Error();
  const int dStep = BytesPerPixel(), sStep = src.BytesPerPixel(), aStep = alpha.BytesPerPixel();
  for (int i = ys.first; i < ys.first + ys.count; ++i) {
    uchar* d = PixelAt(at.x + xs.first, at.y + i);
    const uchar* s = src.PixelAt(srcAt.x + xs.first, srcAt.y + i);
    const uchar* a = alpha.PixelAt(alphaAt.x + xs.first, alphaAt.y + i) + o;
    for (int j = 0; j < xs.count; ++j, d += dStep, s += sStep, a += aStep) {
      if (*a == 0) continue;
      d[ao] = d[ao] != 0 ? 255 : *a;
      d[dc.red] = s[sc.red];
      d[dc.green] = s[sc.green];
      d[dc.blue] = s[sc.blue];
    }
  }
  return Error();
}

// Writes through the channel offsets, so that B,G,R, R,G,B and A,R,G,B images
// all get their colour in the right bytes and alpha stays.
Error Image::ColorizePerValue(const Color& high, const Color& low, const Image* srcIn) {
  const Image& src = srcIn ? *srcIn : *this;
  const ColourBytes dc(*this);
  if (Format() < 3 || !dc.Complete()) return UnfitError("ColorizePerValue");
  const int k = src.BytesPerPixel();
  const ColourBytes sc(src);
  if (k >= 2 && !sc.Complete()) return UnfitError("ColorizePerValue");
  const ::Size me = PixelExtent(*this), se = PixelExtent(src);
  const int width = qMin(me.x, se.x), height = qMin(me.y, se.y);
  const int rh = high.red(), gh = high.green(), bh = high.blue();
  const int rl = low.red(), gl = low.green(), bl = low.blue();
  const int step = BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    if (IsCancelled()) return CancelledError();
    const uchar* s = src.PixelAt(0, y);
    uchar* d = PixelAt(0, y);
    for (int x = 0; x < width; ++x, s += k, d += step) {
      const int v = k < 2 ? s[0] : (s[sc.red] + s[sc.green] + s[sc.blue]) / 3;
      const int w = 255 - v;
      d[dc.red] = uchar((rh * v + rl * w) >> 8);
      d[dc.green] = uchar((gh * v + gl * w) >> 8);
      d[dc.blue] = uchar((bh * v + bl * w) >> 8);
    }
  }
  return Error();
}

Error Image::FillChannel(Channel channel, uchar value) {
  const int offset = ChannelByte(*this, channel);
  if (offset < 0) return UnfitError("FillChannel");
  const ::Size me = PixelExtent(*this);
  const int step = BytesPerPixel();
  for (int y = 0; y < me.y; ++y) {
    if (IsCancelled()) return CancelledError();
    uchar* p = PixelAt(0, y) + offset;
    for (int x = 0; x < me.x; ++x, p += step) *p = value;
  }
  return Error();
}

Error Image::CopyChannel(const Point& atIn, const Image& src, Channel srcChannel, Channel dstChannel,
                         bool invert) {
  const int so = ChannelByte(src, srcChannel);
  const int dOff = ChannelByte(*this, dstChannel);
  if (so < 0 || dOff < 0) return UnfitError("CopyChannel");
  Point at(atIn);
  Rect rect = src.GetRect();
  if (!ClipCopy(at, rect, PixelExtent(*this), PixelExtent(src))) return Error();
  const int sStep = src.BytesPerPixel(), dStep = BytesPerPixel();
  for (int i = 0; i < rect.height; ++i) {
    if (IsCancelled()) return CancelledError();
    const uchar* s = src.PixelAt(rect.x, rect.y + i) + so;
    uchar* d = PixelAt(at.x, at.y + i) + dOff;
    for (int j = 0; j < rect.width; ++j, s += sStep, d += dStep) *d = invert ? uchar(255 - *s) : *s;
  }
  return Error();
}

Error Image::FillWithAlpha(const Color& color, const Image& alpha, Channel alphaChannel, bool setAlpha) {
  const int ao = ChannelByte(alpha, alphaChannel);
  if (ao < 0) return UnfitError("FillWithAlpha");
  const ColourBytes dc(*this);
  if (!dc.Complete()) return UnfitError("FillWithAlpha");
  const int ownAlpha = setAlpha && Format() == 4 ? ChannelByte(*this, Channel::Alpha) : -1;
  const ::Size me = PixelExtent(*this), ae = PixelExtent(alpha);
  const int width = qMin(me.x, ae.x), height = qMin(me.y, ae.y);
  const float cr = float(color.red()), cg = float(color.green()), cb = float(color.blue());
  const int step = BytesPerPixel(), aStep = alpha.BytesPerPixel();
  for (int y = 0; y < height; ++y) {
    if (IsCancelled()) return CancelledError();
    uchar* d = PixelAt(0, y);
    const uchar* a = alpha.PixelAt(0, y) + ao;
    for (int x = 0; x < width; ++x, d += step, a += aStep) {
      const float f = float(double(*a) / 255.0);
      const float g = 1.0f - f;
      d[dc.red] = uchar(int(cr * f + float(d[dc.red]) * g));
      d[dc.green] = uchar(int(cg * f + float(d[dc.green]) * g));
      d[dc.blue] = uchar(int(cb * f + float(d[dc.blue]) * g));
      if (ownAlpha >= 0) d[ownAlpha] = uchar(int(f * 255.0f));
    }
  }
  return Error();
}

Error Image::CopyRgbAndAlphaFrom(const Image& rgb, const Rect& rgbRect, const Image& alpha, const Rect& alphaRect,
                                 const Color& key) {
  const ColourBytes dc(*this), sc(rgb);
  const int ownAlpha = ChannelByte(*this, Channel::Alpha);
  if (Format() != 4 || ownAlpha < 0) return UnfitError("CopyRgbAndAlphaFrom");
  if (rgb.Format() < 3 || !sc.Complete()) return UnfitError("CopyRgbAndAlphaFrom");
  // The key's channels at 255 tell which mask channels mark the piece.
  Channel first, second, third;
  bool pair;
  if (key.red() == 255) {
    if (key.green() == 255) {
      first = Channel::Red, second = Channel::Green, third = Channel::Blue, pair = true;
    } else if (key.blue() == 255) {
      first = Channel::Red, second = Channel::Blue, third = Channel::Green, pair = true;
    } else {
      first = Channel::Red, second = Channel::Green, third = Channel::Blue, pair = false;
    }
  } else if (key.green() == 255) {
    if (key.blue() == 255) {
      first = Channel::Green, second = Channel::Blue, third = Channel::Red, pair = true;
    } else {
      first = Channel::Green, second = Channel::Red, third = Channel::Blue, pair = false;
    }
  } else {
    first = Channel::Blue, second = Channel::Red, third = Channel::Green, pair = false;
  }
  const int l = ChannelByte(alpha, first), m = ChannelByte(alpha, second), n = ChannelByte(alpha, third);
  if (l < 0 || m < 0 || n < 0) return UnfitError("CopyRgbAndAlphaFrom");

  const ::Size me = PixelExtent(*this), re = PixelExtent(rgb), ae = PixelExtent(alpha);
  const ClipSpan xs = ClipRun(rgbRect.width, {{0, me.x}, {rgbRect.x, re.x}, {alphaRect.x, ae.x}});
  const ClipSpan ys = ClipRun(rgbRect.height, {{0, me.y}, {rgbRect.y, re.y}, {alphaRect.y, ae.y}});
  const int sStep = rgb.BytesPerPixel(), aStep = alpha.BytesPerPixel();
  for (int i = ys.first; i < ys.first + ys.count && xs.count > 0; ++i) {
    if (IsCancelled()) return CancelledError();
    uchar* d = PixelAt(xs.first, i);
    const uchar* s = rgb.PixelAt(rgbRect.x + xs.first, rgbRect.y + i);
    const uchar* a = alpha.PixelAt(alphaRect.x + xs.first, alphaRect.y + i);
    for (int j = 0; j < xs.count; ++j, d += 4, s += sStep, a += aStep) {
      d[dc.red] = s[sc.red];
      d[dc.green] = s[sc.green];
      d[dc.blue] = s[sc.blue];
      const uchar lv = a[l], mv = a[m], nv = a[n];
      if (pair)
        d[ownAlpha] = lv == 0 || mv == 0 ? 0 : qMin(lv, mv);
      else
        d[ownAlpha] = lv == 0 || mv == lv || nv == lv ? 0 : lv;
    }
  }
  return Error();
}

// Source pixel (j, i) of the rectangle lands at the destination's (x0 + j dx,
// y0 + j dy); positions are kept as 64-bit offsets and turned into pointers
// only inside the destination.
namespace {
// The quarter turn of an angle, 0, 90, 180 or 270 degrees; -1 for any other
// angle (also NaN).
int QuadrantOf(const Angle& angle) {
  const float degrees = angle.Degrees();
  if (!(qAbs(degrees) < 1e9f)) return -1;
  int d = (int(degrees) + 360) % 360;
  if (d < 0) d += 360;
  return d % 90 == 0 ? d : -1;
}
}  // namespace

Error Image::CopyToRotatingQuadrant(const Rect& rectIn, Image& dst, const Angle& angle) const {
  const int d = QuadrantOf(angle);
  if (d < 0) return UnfitError("CopyToRotatingQuadrant");
  if (d == 0) return CopyTo(dst);
  if (dst.Format() != Format()) return UnfitError("CopyToRotatingQuadrant");
  const ::Size me = PixelExtent(*this), de = PixelExtent(dst);
  const Rect rect = ClipToExtent(rectIn, me);
  if (rect.width <= 0 || rect.height <= 0 || de.x <= 0 || de.y <= 0) return Error();
  const int bpp = BytesPerPixel();
  const qint64 stride = dst.BytesPerLine();
  uchar* base = dst.Bits();
  // Source row i goes to the destination from `off`, one `step` per pixel,
  // for its pixels j0 .. j1-1 whose destination lies inside (none when the
  // row is false).
  struct Span {
    qint64 j0, j1, off, step;
  };
  const auto spanOf = [&](int i, Span& span) {
    int x0, y0, dx, dy;
    if (d == 90) {
      x0 = rect.height - 1 - i, y0 = 0, dx = 0, dy = 1;
    } else if (d == 180) {
      x0 = rect.width - 1, y0 = rect.height - 1 - i, dx = -1, dy = 0;
    } else {
      x0 = i, y0 = rect.width - 1, dx = 0, dy = -1;
    }
    qint64 j0 = 0, j1 = rect.width;
    const int start[2] = {x0, y0}, dir[2] = {dx, dy}, ext[2] = {de.x, de.y};
    for (int axis = 0; axis < 2; ++axis) {
      const qint64 c = start[axis], e = ext[axis];
      if (dir[axis] == 0) {
        if (c < 0 || c >= e) j1 = 0;
      } else if (dir[axis] > 0) {
        j0 = qMax(j0, -c);
        j1 = qMin(j1, e - c);
      } else {
        j0 = qMax(j0, c - e + 1);
        j1 = qMin(j1, c + 1);
      }
    }
    span = Span{j0, j1, (y0 + j0 * dy) * stride + (x0 + j0 * dx) * bpp, dy * stride + dx * bpp};
    return j1 > j0;
  };
  // A quarter turn writes each source row down a destination column, so it
  // touches a new cache line in every destination row each time the column
  // crosses a line. Those lines are asked for a few rows ahead, while the
  // current ones are still being filled; otherwise each such row begins
  // with a stall on every line it needs, which makes the turn wait on
  // memory rather than move pixels.
  const bool column = d != 180;
  const int ahead = 16;
  for (int i = 0; i < rect.height; ++i) {
    Span span;
    if (column && i % 8 == 0 && i + ahead < rect.height && spanOf(i + ahead, span))
      for (qint64 j = span.j0; j < span.j1; ++j) __builtin_prefetch(base + span.off + (j - span.j0) * span.step, 1);
    if (!spanOf(i, span)) continue;
    const uchar* s = PixelAt(rect.x + int(span.j0), rect.y + i);
    qint64 off = span.off;
    const qint64 step = span.step;
    if (bpp == 4) {
      // A piece's picture: whole 32-bit pixels, which the compiler moves in
      // one instruction each rather than through a call per pixel.
      for (qint64 j = span.j0; j < span.j1; ++j, s += 4, off += step) {
        quint32 pixel;
        std::memcpy(&pixel, s, 4);
        std::memcpy(base + off, &pixel, 4);
      }
      continue;
    }
    for (qint64 j = span.j0; j < span.j1; ++j, s += bpp, off += step) std::memcpy(base + off, s, size_t(bpp));
  }
  return Error();
}

Error Image::TurnOwnPixels(const Angle& angle) {
  const int d = QuadrantOf(angle);
  if (d < 0 || !IsValid() || IsBorrowed() || BytesPerPixel() != 4 || !Bits()) return UnfitError("TurnOwnPixels");
  const int w = Width(), h = Height();
  uchar* bits = Bits();
  const auto at = [](uchar* row, qint64 x) { return row + 4 * x; };
  const auto swap = [](uchar* a, uchar* b) {
    quint32 p, q;
    std::memcpy(&p, a, 4);
    std::memcpy(&q, b, 4);
    std::memcpy(a, &q, 4);
    std::memcpy(b, &p, 4);
  };
  if (d == 0) return Error();
  if (d == 180) {
    const qint64 stride = BytesPerLine();
    for (qint64 top = 0, bottom = h - 1; top <= bottom; ++top, --bottom) {
      uchar* upper = bits + top * stride;
      uchar* lower = bits + bottom * stride;
      if (top < bottom) {
        for (qint64 x = 0; x < w; ++x) swap(at(upper, x), at(lower, w - 1 - x));
      } else {
        for (qint64 x = 0, y = w - 1; x < y; ++x, --y) swap(at(upper, x), at(upper, y));
      }
    }
    return Error();
  }

  // Reshape leaves the bytes as they are, so the rows are copied out with
  // the old row length after it.
  const qint64 stride = BytesPerLine();
  if (!Reshape(h, w)) return UnfitError("TurnOwnPixels");
  // The copy stays with the thread: a set-up turns a thousand pictures of
  // about one size one after the other, and each would otherwise take and
  // give back memory of its own.
  thread_local std::vector<quint32> copy;
  copy.resize(size_t(w) * size_t(h));
  for (qint64 y = 0; y < h; ++y) std::memcpy(copy.data() + y * w, bits + y * stride, size_t(w) * 4);
  // The turned picture is written row by row, so its block is filled in
  // order; the copy it reads down the columns of lies in the cache.
  const qint64 out = BytesPerLine();
  for (qint64 y = 0; y < w; ++y) {
    uchar* row = bits + y * out;
    if (d == 90) {
      // Turned pixel (x, y) is the source's (y, h - 1 - x).
      for (qint64 x = 0; x < h; ++x) std::memcpy(at(row, x), copy.data() + (h - 1 - x) * w + y, 4);
    } else {
      // Turned pixel (x, y) is the source's (w - 1 - y, x).
      for (qint64 x = 0; x < h; ++x) std::memcpy(at(row, x), copy.data() + x * w + (w - 1 - y), 4);
    }
  }
  nativeSize = ::Size(nativeSize.Height(), nativeSize.Width());
  return Error();
}

namespace {
// One row into another, red and blue of 4-channel pixels exchanged.
void FlipRow(uchar* d, const uchar* s, int pixels, int bpp) {
  if (bpp != 4) {
    std::memcpy(d, s, size_t(pixels) * size_t(bpp));
    return;
  }
  for (int x = 0; x < pixels; ++x, d += 4, s += 4) {
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = s[3];
  }
}
}  // namespace

Error Image::CopyFlipped(Image& dst) const {
  if (dst.Format() != Format()) return UnfitError("CopyFlipped");
  const ::Size me = PixelExtent(*this), de = PixelExtent(dst);
  const int width = qMin(me.x, de.x), rows = qMin(me.y, de.y);
  for (int i = 0; i < rows; ++i) FlipRow(dst.PixelAt(0, i), PixelAt(0, me.y - 1 - i), width, BytesPerPixel());
  return Error();
}

Error Image::CopyFlippedRows(Image& dst, const ImgParms& parms) const {
  if (dst.Format() != Format()) return UnfitError("CopyFlippedRows");
  const Rect rect = parms.SrcRect(*this);
  const ::Size me = PixelExtent(*this), de = PixelExtent(dst);
  const int width = qMin(me.x, de.x);
  // Row i goes from rect.y + i to me.y - 1 - i; both must lie inside.
  const ClipSpan rows = ClipRun(rect.height, {{rect.y, me.y}, {de.y - me.y, de.y}});
  for (int i = rows.first; i < rows.first + rows.count; ++i)
    FlipRow(dst.PixelAt(0, me.y - 1 - i), PixelAt(0, rect.y + i), width, BytesPerPixel());
  return Error();
}
