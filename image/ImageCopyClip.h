#pragma once
// Clipping of pixel runs that are read from and written to several images at
// once. A run of `length` steps starts at origin k inside an image whose extent
// along that axis is extent k; the part that lies inside every image is kept.
// The arithmetic is 64-bit so that no origin plus length overflows.

#include <QtCore/QtGlobal>
#include <initializer_list>

#include "Ze4/sys/tRect.h"
#include "image/Image.h"

struct ClipSpan {
  // Steps to skip at the start, and steps that remain (0 when none do).
  int first = 0;
  int count = 0;
};

struct ClipAxis {
  int origin;
  int extent;
};

inline ClipSpan ClipRun(int length, std::initializer_list<ClipAxis> axes) {
  qint64 lo = 0;
  qint64 hi = length;
  for (const ClipAxis& a : axes) {
    lo = qMax(lo, -qint64(a.origin));
    hi = qMin(hi, qint64(a.extent) - qint64(a.origin));
  }
  ClipSpan span;
  if (hi > lo) {
    span.first = int(lo);
    span.count = int(hi - lo);
  }
  return span;
}

// The clipping of a copy: the source rectangle and the destination point move
// together so that each source pixel keeps its destination pixel, and the
// rectangle is cut to what lies inside both images. False when nothing is
// left; at and rect are then unspecified.
inline bool ClipCopy(Point& at, Rect& rect, const Size& dstSize, const Size& srcSize) {
  ClipSpan sx = ClipRun(rect.width, {{at.x, dstSize.x}, {rect.x, srcSize.x}});
  ClipSpan sy = ClipRun(rect.height, {{at.y, dstSize.y}, {rect.y, srcSize.y}});
  if (sx.count <= 0 || sy.count <= 0) return false;
  at.x += sx.first;
  at.y += sy.first;
  rect.Set(rect.x + sx.first, rect.y + sy.first, sx.count, sy.count);
  return true;
}

// The part of the rectangle inside an image of the extent; (0, 0, 0, 0) when
// none is, or when the rectangle's width or height is not positive.
inline Rect ClipToExtent(const Rect& rect, const Size& extent) {
  const ClipSpan sx = ClipRun(rect.width, {{rect.x, extent.x}});
  const ClipSpan sy = ClipRun(rect.height, {{rect.y, extent.y}});
  if (sx.count <= 0 || sy.count <= 0) return Rect();
  return Rect(rect.x + sx.first, rect.y + sy.first, sx.count, sy.count);
}

// The size an operation may touch: 0 x 0 for an image without pixels, so that
// every run over it is clipped away.
inline Size PixelExtent(const Image& image) { return image.Bits() ? image.Size() : Size(0, 0); }

// The channel's byte inside a pixel, or -1 when the image has no such byte
// (also for ids that would point past the pixel).
inline int ChannelByte(const Image& image, Channel channel) {
  const int offset = image.ChannelOffset(channel);
  return offset >= 0 && offset < image.BytesPerPixel() ? offset : -1;
}
