// Copies of rectangles and whole images, crops, trimming, clearing, drawing by
// parameters, saving, and turning by quarter turns.

#include <cstring>
#include <memory>

#include "Ze4/sys/Angle.h"
#include "image/Image.h"
#include "image/ImageCopyClip.h"
#include "image/ImageSeams.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"

Error Image::Copy(const Point& atIn, Image& dst, const Rect* rectIn) const {
  if (Format() != dst.Format()) return UnfitError("Copy");
  Point at(atIn);
  Rect rect = rectIn ? *rectIn : GetRect();
  if (!ClipCopy(at, rect, PixelExtent(dst), PixelExtent(*this))) return Error();
  const size_t rowBytes = size_t(rect.width) * size_t(BytesPerPixel());
  for (int i = 0; i < rect.height; ++i) {
    if (IsCancelled()) return CancelledError();
    // memmove: a copy inside one image may overlap within a row.
    std::memmove(dst.PixelAt(at.x, at.y + i), PixelAt(rect.x, rect.y + i), rowBytes);
  }
  return Error();
}

Error Image::CopyTo(Image& dst) const {
  if (Width() != dst.Width() || Height() != dst.Height() || Format() != dst.Format())
    return Draw(dst, ImgParms());
  if (&dst == this) return Error();
  if (Width() > 0 && Height() > 0 && (!Bits() || !dst.Bits())) return NoMemoryError();
  const size_t rowBytes = size_t(Width()) * size_t(BytesPerPixel());
  for (int y = 0; y < Height(); ++y) std::memcpy(dst.PixelAt(0, y), PixelAt(0, y), rowBytes);
  return Error();
}

// The byte-order flag tells how the copied bytes read; a copy without it would
// read a B,G,R picture as R,G,B.
Image* Image::Clone() const {
  // The same geometry, so the whole block is copied, row padding included,
  // and the new pixels need no clearing first.
  Image* copy = new Image(geom, Uncleared());
  if (copy->IsValid()) {
    copy->SetBgr(IsBgr());
    const qint64 bytes = geom.BlockSize();
    if (bytes > 0 && Bits())
      std::memcpy(copy->Bits(), Bits(), size_t(bytes));
    else if (bytes > 0)
      std::memset(copy->Bits(), 0, size_t(bytes));
  }
  return copy;
}

Image* Image::Crop(const Rect& rect) const {
  // NewLike reads a side of 0 as "keep this image's", which is not what an
  // empty rectangle asks for.
  if (rect.width < 1 || rect.height < 1) return nullptr;
  Image* part = NewLike(rect.width, rect.height);
  if (part && part->IsValid()) {
    part->SetBgr(IsBgr());
    Copy(Point(0, 0), *part, &rect).Check();
  }
  return part;
}

void (*gImgScaledDraw)(Image* destination, const Image& source, ImgParms& parms) = nullptr;

Error Image::Draw(Image& dst, const ImgParms& parms) const {
  const Rect dstRect = parms.DstRect(dst);
  const Rect srcRect = parms.SrcRect(*this);
  if (dstRect.width == srcRect.width && dstRect.height == srcRect.height && Format() == dst.Format())
    return Copy(dstRect.TopLeft(), dst, &srcRect);
  // Scaling and channel conversion are the painter's; Qt cannot paint on a
  // grey (Indexed8) picture, so such a destination would silently stay as it was.
  if (!gImgScaledDraw || dst.Format() == 1) return UnfitError("Draw");
  if (!Bits() || !dst.Bits()) return NoMemoryError();
  ImgParms scaled(parms);
  scaled.dst = dstRect;
  scaled.src = srcRect;
  if (&dst == this) {
    // Reading the pixels that the same drawing overwrites would smear them.
    std::unique_ptr<Image> copy(Clone());
    if (!copy || !copy->IsValid()) return NoMemoryError();
    gImgScaledDraw(&dst, *copy, scaled);
  } else {
    gImgScaledDraw(&dst, *this, scaled);
  }
  return Error();
}

Image* Image::Trim(Channel channel, int background, bool deleteThis) {
  const int offset = ChannelByte(*this, channel);
  Image* result = nullptr;
  if (offset >= 0) {
    const ::Size extent = PixelExtent(*this);
    int minX = extent.x, minY = extent.y, maxX = -1, maxY = -1;
    const int step = BytesPerPixel();
    for (int y = 0; y < extent.y; ++y) {
      const uchar* p = PixelAt(0, y) + offset;
      for (int x = 0; x < extent.x; ++x, p += step) {
        if (*p == background) continue;
        minX = qMin(minX, x);
        maxX = qMax(maxX, x);
        minY = qMin(minY, y);
        maxY = qMax(maxY, y);
      }
    }
    const Rect box = maxX < 0 ? Rect(0, 0, 1, 1) : Rect(minX, minY, maxX - minX + 1, maxY - minY + 1);
    result = Crop(box);
  }
  if (deleteThis) delete this;
  return result;
}

// The rectangle is cut to the image rather than shrunk or moved into it, so
// exactly the pixels it covers inside the image become 0.
void Image::Clear(const Rect* rectIn) {
  const Rect rect = ClipToExtent(rectIn ? *rectIn : GetRect(), PixelExtent(*this));
  if (rect.width <= 0 || rect.height <= 0) return;
  const size_t rowBytes = size_t(rect.width) * size_t(BytesPerPixel());
  for (int y = rect.y; y < rect.y + rect.height; ++y) std::memset(PixelAt(rect.x, y), 0, rowBytes);
}

Error Image::Save(const String& path, const ImgParms& parms) {
  // The after-save flag asks for a step that has nothing to do here.
  return gImgEngine->SaveFile(path, this, parms);
}

namespace {
// The whole degrees as a quarter turn 0 to 3, or -1 for any other angle.
int QuarterTurns(int degrees) {
  const int d = ((degrees % 360) + 360) % 360;
  return d % 90 == 0 ? d / 90 : -1;
}
}  // namespace

// Turns the pixels itself: the engine's own rotation leaves the new image
// blank.
Image* Image::Rotated(int degrees, int flags) const {
  Q_UNUSED(flags);
  const int turns = QuarterTurns(degrees);
  if (turns < 0) return nullptr;
  const bool swap = turns % 2 == 1;
  Image* turned = NewLike(swap ? Height() : Width(), swap ? Width() : Height());
  if (!turned) return nullptr;
  turned->SetBgr(IsBgr());
  if (turned->IsValid()) CopyToRotatingQuadrant(GetRect(), *turned, Degree(turns * 90)).Check();
  const ::Size native = NativeSize();
  turned->SetNativeSize(swap ? ::Size(native.Height(), native.Width()) : native);
  return turned;
}

Error Image::Rotate(Image** image, int degrees, int flags) {
  if (!image || !*image) return NoMemoryError();
  if (QuarterTurns(degrees) < 0) return UnfitError("Rotate");
  Image* turned = (*image)->Rotated(degrees, flags);
  if (!turned) return NoMemoryError();
  delete *image;
  *image = turned;
  return Error();
}
