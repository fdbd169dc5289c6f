/*
 * Manages a picture's pixel block together with the geometry needed to step through it, plus row
 * cursors and an owning list of images. The geometry derives the row stride, and the memory
 * provider allocates, reallocates and frees by it, so geom has to describe the block currently
 * held. A borrowed block is used but not freed. The byte order flag decides how channel offsets,
 * pixel access and cursors read the same bytes. Changes to the block or its layout mark the image,
 * which makes the cached premultiplied copy refresh on its next use.
 */
#include "image/Image.h"

#include <climits>
#include <cstring>

#include "Ze4/sys/Numeric.h"
#include "image/ImgEngine.h"

ImgGeometry::ImgGeometry(int width, int height, int channels)
    : width(width), height(height), channels(channels), bytesPerChannel(1) {
  // Must be set before the stride, which is rounded with it.
  alignment = gImgEngine->RowAlignment(width, height, channels);
  ComputeStride();
}

ImgGeometry::ImgGeometry(const ::Size& size, int channels) : ImgGeometry(size.x, size.y, channels) {}

void ImgGeometry::ComputeStride() {
  // Worked out in 64 bits: 600 million pixels of 4 bytes would overflow an int. A stride of -1
  // marks a row that cannot be represented, and BlockSize passes this on as -1.
  const qint64 packed = qint64(width) * BytesPerPixel();
  if (width < 0 || packed > INT_MAX) {
    stride = -1;
    return;
  }
  const qint64 rounded = alignment > 0 ? qint64(RoundUpTo(double(packed), float(alignment))) : packed;
  // Tested again because the rounding can carry a row past INT_MAX.
  stride = rounded > INT_MAX ? -1 : int(rounded);
}

qint64 ImgGeometry::BlockSize() const {
  if (height < 0 || stride < 0) return -1;
  return qint64(height) * stride;
}

void ImgGeometry::SetSize(int newWidth, int newHeight) {
  width = newWidth;
  height = newHeight;
  ComputeStride();
}

void ImgGeometry::SetAlignment(int newAlignment) {
  alignment = newAlignment;
  ComputeStride();
}

QImage::Format ImgGeometry::QImageFormat() const {
  if (channels == 1) return QImage::Format_Indexed8;
  if (channels == 3) return QImage::Format_RGB888;
  return QImage::Format_ARGB32;
}

Image::Image() : Image(ImgGeometry(0, 0, 4)) {}

Image::Image(const ImgGeometry& geometry, BaseMem* block, cImageMemProvider* provider) {
  gImgEngine->AfterAlloc(this, geometry);
  geom = geometry;
  // An image of 0 by 0 gets no block, and this is not recorded as an error.
  if (geometry.width == 0 && geometry.height == 0) return;
  if (block) {
    mem = block;
    // Makes ReleasePixels and Resize leave the block to its owner.
    flags |= FlagBorrowed;
    return;
  }
  mem = (provider ? provider : gImageMemProvider)->Allocate(geom);
  // A failed allocation only shows in the status, so whoever constructs an image has to check
  // IsValid() before using pixels.
  if (!mem || mem->IsFailed()) status = NoMemoryError();
}

Image::Image(const ImgGeometry& geometry, Uncleared) {
  gImgEngine->AfterAlloc(this, geometry);
  geom = geometry;
  if (geometry.width == 0 && geometry.height == 0) return;
  mem = gImageMemProvider->AllocateUncleared(geom);
  if (!mem || mem->IsFailed()) status = NoMemoryError();
}

Image::~Image() { ReleasePixels(); }

void Image::ReleasePixels() {
  MarkChanged();
  // Returns with mem still set; Assign therefore clears the pointer itself.
  if (IsBorrowed()) return;
  if (mem) gImageMemProvider->Free(mem, geom);
  mem = nullptr;
}

// Moves no bytes: it only changes which byte is taken for red and which for blue, so the cached
// copy is stale afterwards.
void Image::SetBgr(bool on) {
  MarkChanged();
  flags = on ? quint16(flags | FlagBgr) : quint16(flags & ~FlagBgr);
}

// Returns a reference to the cached member, which a later call may overwrite. The result is a null
// image unless there are pixels with 4 channels of one byte.
const QImage& Image::PremultipliedCopy() const {
  const uchar* bits = Bits();
  if (!bits || geom.channels != 4 || geom.bytesPerChannel != 1 || geom.width < 1 || geom.height < 1) {
    premultiplied = QImage();
    premultipliedFrom = nullptr;
    return premultiplied;
  }
  // Taken before the pixels are read: a change made while they are read
  // marks the copy stale again.
  const bool changedSince = changed.exchange(false, std::memory_order_relaxed);
  // Asked of this image's own fields only: a board of thousands of pieces
  // checks each copy every frame.
  if (!changedSince && premultipliedFrom == bits && premultipliedStride == geom.stride &&
      premultipliedSize == geom.width + (qint64(geom.height) << 32))
    return premultiplied;
  // Wraps the pixel block without copying it.
  const QImage view(bits, geom.width, geom.height, geom.stride, geom.QImageFormat());
  if (premultiplied.width() == geom.width && premultiplied.height() == geom.height &&
      premultiplied.format() == QImage::Format_ARGB32_Premultiplied &&
      premultiplied.reinterpretAsFormat(view.format())) {
    // The same size as before: its memory takes the pixels again and is
    // converted where it lies, with the conversion a copy would make.
    const size_t row = size_t(geom.width) * 4;
    // Copied row by row because the two images may pad their rows differently. The preceding
    // condition has already relabelled the copy as plain ARGB, which is why that call stands last
    // in it; the conversion then makes it premultiplied again.
    for (int y = 0; y < geom.height; ++y) std::memcpy(premultiplied.scanLine(y), view.constScanLine(y), row);
    premultiplied.convertTo(QImage::Format_ARGB32_Premultiplied);
  } else {
    premultiplied = view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // A failed conversion leaves no source recorded, so the next call tries again instead of
  // returning the null image.
  premultipliedFrom = premultiplied.isNull() ? nullptr : bits;
  premultipliedStride = geom.stride;
  // Width and height share one number, height in the upper 32 bits, so 640 x 480 and 480 x 640
  // differ.
  premultipliedSize = geom.width + (qint64(geom.height) << 32);
  return premultiplied;
}

bool Image::IsValid() const { return mem && !mem->IsFailed() && status.IsOk(); }

// Gives the byte's place within a pixel, or -1 where the layout has no such byte. Red, for
// example, is at 2 in both BGR layouts, at 0 in RGB and at 1 in A,R,G,B.
int Image::ChannelOffset(Channel channel) const {
  const int id = channel.Get();
  switch (geom.channels) {
    case 1:
      // A grey image answers every channel, alpha included, with its only byte.
      return 0;
    case 3:
      switch (id) {
        case Channel::Alpha: return -1;
        case Channel::Red: return IsBgr() ? 2 : 0;
        case Channel::Green: return 1;
        case Channel::Blue: return IsBgr() ? 0 : 2;
        default: return 0;
      }
    case 4:
      if (IsBgr()) {
        switch (id) {
          case Channel::Alpha: return 3;
          case Channel::Red: return 2;
          case Channel::Green: return 1;
          case Channel::Blue: return 0;
          default: return 0;
        }
      }
      // A,R,G,B: the id is the offset. Ids past the pixel's four bytes (grey
      // included) name no byte of it.
      return id >= 0 && id <= 3 ? id : -1;
    default:
      return -1;
  }
}

// The stored alpha is not read: every colour comes back with alpha 255.
Color Image::GetPixel(int x, int y) const {
  const uchar* p = PixelAt(x, y);
  if (geom.channels < 3) return Color(p[0], p[0], p[0], 255);
  if (IsBgr()) return Color(p[2], p[1], p[0], 255);
  if (geom.channels == 4) ++p;
  return Color(p[0], p[1], p[2], 255);
}

void Image::SetPixel(int x, int y, const Color& color) {
  uchar* p = PixelAt(x, y);
  if (geom.channels < 3) {
    // qGray weighs the components 11, 16 and 5 out of 32, so pure red is stored as 87 and reads
    // back as that grey.
    p[0] = uchar(qGray(color.red(), color.green(), color.blue()));
    return;
  }
  if (IsBgr()) {
    p[0] = uchar(color.blue());
    p[1] = uchar(color.green());
    p[2] = uchar(color.red());
    // Unlike GetPixel, writing does carry the alpha; with 3 channels it is dropped.
    if (geom.channels == 4) p[3] = uchar(color.alpha());
    return;
  }
  if (geom.channels == 4) *p++ = uchar(color.alpha());
  p[0] = uchar(color.red());
  p[1] = uchar(color.green());
  p[2] = uchar(color.blue());
}

void Image::SetGrey(int x, int y, int value) {
  uchar* p = PixelAt(x, y);
  // Keeps the low 8 bits only, so 256 would become 0; the value is not limited.
  const uchar v = uchar(value);
  if (geom.channels == 4 && !IsBgr()) {
    // A,R,G,B: the alpha byte comes first.
    p[0] = 255;
    p[1] = p[2] = p[3] = v;
    return;
  }
  p[0] = v;
  if (geom.channels >= 3) p[1] = p[2] = v;
  if (geom.channels == 4) p[3] = 255;
}

// A width or height of 0 means this image's own. The byte order flag is not passed on, and the
// caller owns the result and has to check IsValid().
Image* Image::NewLike(int width, int height) const {
  ImgGeometry g = geom;
  g.SetSize(width != 0 ? width : geom.width, height != 0 ? height : geom.height);
  return new Image(g);
}

// Copies size, layout, byte order and native size but not the pixels. The caller owns the result.
Image* Image::NewSameAs() const {
  Image* image = NewLike(0, 0);
  if (!image->IsValid()) {
    // The caller learns of the failure from the null result.
    image->status.MarkSeen();
    delete image;
    return nullptr;
  }
  image->SetBgr(IsBgr());
  image->nativeSize = nativeSize;
  return image;
}

bool Image::Resize(int width, int height) {
  MarkChanged();
  ImgGeometry wanted = geom;
  wanted.SetSize(width, height);
  // A borrowed block is not ours to delete: the image gets a block of its own.
  BaseMem* old = IsBorrowed() ? nullptr : mem;
  // The block that follows belongs to this image, so ReleasePixels must be able to free it.
  flags = quint16(flags & ~FlagBorrowed);
  // Needs both geometries, so geom keeps describing the old block until this has succeeded.
  mem = gImageMemProvider->Reallocate(old, wanted, geom);
  if (!mem || mem->IsFailed()) {
    // Without pixels the image keeps no size, so that no loop over its rows
    // writes through a missing block.
    geom.SetSize(0, 0);
    status = NoMemoryError();
    return false;
  }
  geom = wanted;
  // The status is the result of the last allocation.
  status = Error();
  return true;
}

bool Image::Reshape(int width, int height) {
  if (!IsValid() || IsBorrowed() || width < 1 || height < 1) return false;
  ImgGeometry wanted = geom;
  wanted.SetSize(width, height);
  // The same bytes are only read in other rows, so the block sizes must match exactly: 100 x 50
  // and 50 x 100 do with packed rows, but row padding can make them differ.
  if (wanted.BlockSize() != geom.BlockSize()) return false;
  MarkChanged();
  geom = wanted;
  return true;
}

Error Image::Assign(const Image& other) {
  // Without this test the pixels to be copied would be released first.
  if (&other == this) return Error();
  ReleasePixels();
  mem = nullptr;  // a borrowed block stays its owner's
  // Only this image's own byte order survives. With the borrowed mark gone and no block, Resize
  // starts from nothing.
  flags = quint16(flags & FlagBgr);
  // Brings over the channel count and alignment, which Resize leaves as they are.
  geom = other.geom;
  if (!Resize(other.Width(), other.Height())) return status;
  return other.CopyTo(*this);
}

// A null out means working in place, a null *out asks for a new image that the caller then owns,
// and otherwise the given image is used, without a check that it fits.
Error Image::ResolveOutput(Image** out, Image*& target) {
  target = this;
  if (!out) return Error();
  if (!*out) {
    *out = NewSameAs();
    target = *out;
    if (!target) return NoMemoryError();
  } else {
    target = *out;
  }
  return Error();
}

ImgCursor::ImgCursor(Image* image, const Point& start, const ::Size& size, Channel channel) {
  if (!image) return;
  this->image = image;
  this->start = start;
  width = size.x;
  height = size.y;
  step = image->Format();
  // -1 tells ToRow to set separate pointers for red, green and blue.
  offset = channel.Get() == ColourChannels ? -1 : image->ChannelOffset(channel);
}

ImgCursor::ImgCursor(Image* image, const Rect& rect, Channel channel)
    : ImgCursor(image, rect.TopLeft(), rect.GetSize(), channel) {}

void ImgCursor::ToRow(int r) {
  if (!image) return;
  uchar* pixel = image->PixelAt(start.x, start.y + r);
  if (offset >= 0) {
    // With a single channel all three pointers meet on the same byte.
    p = green = blue = pixel + offset;
    return;
  }
  // On a grey image the three offsets are all 0, so the pointers meet here too.
  p = pixel + image->ChannelOffset(Channel::Red);
  green = pixel + image->ChannelOffset(Channel::Green);
  blue = pixel + image->ChannelOffset(Channel::Blue);
}

ImageList::ImageList(int count) {
  MutexLocker lock(Mutex());
  for (int i = 0; i < count; ++i) append(nullptr);
}

// The list takes ownership and deletes the slot's former image, unless the same image is put
// again. An index out of range changes nothing and leaves the image with the caller.
void ImageList::Put(int index, Image* image) {
  if (index < 0 || index >= Count()) return;
  MutexLocker lock(Mutex());
  Image*& slot = QVector<Image*>::operator[](index);
  if (slot != image) delete slot;
  slot = image;
}

// Empties the slot but keeps it, so the indexes of the other images do not move.
void ImageList::DeleteAt(int index) { Put(index, nullptr); }
