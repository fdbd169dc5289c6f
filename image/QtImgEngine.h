#pragma once
// The image engine over Qt's image classes. A QImage serves as a view over an
// image's own bytes (no copy): RGB888 for 3 channels, ARGB32 (B,G,R,A in
// memory on a little-endian machine) for 4, Indexed8 with a grey table for 1.

#include <QtCore/QSizeF>
#include <QtGui/QImage>

#include "Ze4/sys/tRect.h"
#include "image/ImgEngine.h"

class QIODevice;

class QtImgEngine : public ImgEngine {
 public:
  constexpr QtImgEngine() = default;

  int RowAlignment(int width, int height, int channels) override;
  void AfterAlloc(Image* image, const ImgGeometry& geometry) override;
  void Extensions(ArrayP<String>& list) override;
  Error LoadFile(const String& path, Image* image, const Size* wanted) override;
  Error LoadBuffer(const ByteArray& bytes, Image* image, const Size* wanted) override;
  Error LoadDevice(QIODevice* device, Image* image, const Size* wanted) override;
  Error SaveFile(const String& path, Image* image, const ImgParms& parms) override;
  Error SaveBuffer(ByteArray& bytes, Image* image, const ImgParms& parms) override;
  String FormatList(bool reading, const String& separator, const String& prefix) override;
  bool GetClipboard(Image* image) override;
  void SetClipboard(Image* image) override;
  Error Rotate(Image* destination, Image* source, const Angle& angle, int flags) override;

  // Decodes the picture on the device into the image, scaled for the wanted
  // size and turned upright by the Exif orientation; name is the text of
  // its errors.
  static Error Decode(QIODevice* device, Image* image, const Size* wanted, int orientation, const String& name);
  // The power of two by which the reader shrinks the picture while decoding:
  // the largest that keeps it at least as large as the wanted size (width
  // and height positive, after the swap for a quarter turn).
  static int ReductionDivisor(const QSize& picture, const Size& wanted);
  // The image's size for a decoded picture: fitted inside the wanted size
  // (aspect kept, rounded, never larger), or with cover scaled so that it
  // covers the wanted size when it is larger on some side.
  static QSizeF TargetSize(const QSize& decoded, const Size& wanted, bool cover);
  static Error Encode(QIODevice* device, Image* image, const ImgParms& parms);
  // Resizes the image to the rectangle of the picture (null = all of it)
  // and draws that part into it.
  static void FromQImage(const QImage& picture, Image* image, const Rect& rect);
  // A QImage over the image's own bytes; writing to it writes the image.
  // Null for an image without pixels. The view must not outlive the pixels.
  static QImage View(Image& image);
  // The same to read only: Qt copies the bytes before any write to it.
  static QImage ConstView(const Image& image);
  // Gives an Indexed8 picture the table of 256 opaque greys.
  static void SetGrayColorTable(QImage& picture);
  // Whether the picture's 24- or 32-bit pixels start with the blue byte.
  static bool IsBgrLayout(QImage& picture);
};
