// Pictures from any bytes into 1, 3 and 4 channel images, from a buffer, from
// a ".jpg" file (which also reads the Exif orientation) and from a part of a
// larger file read a chunk at a time, as a puzzle file's picture is, with or
// without a wanted size. The first two input bytes pick channels, wanted
// size and source; the rest is the picture. A part decodes as its bytes do. A picture that loads has the size it
// reports, and a grey or colour image written as PNG reads back the same.

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>

#include "Ze4/sys/File.h"
#include "image/Image.h"
#include "image/ImagePart.h"
#include "image/ImgParms.h"
#include "fuzz/FuzzSupport.h"

namespace {

// A few header bytes may announce millions of pixels: the decoder's limit
// refuses what is above it before decoding, and what is below it is decoded,
// decompression bombs included. The checks that read every pixel back, and
// the second decode of a part, are left to pictures of a size they take
// moments for; a large one is only decoded, once.
constexpr qint64 kMaxCheckedPixels = qint64(1) << 20;
// The decoder's limit as the game sets it, at a size the sanitizers decode
// in a second: at the full 128 megapixels their checks of every copied byte
// take a unit past the fuzzer's timeout, which would hide the findings.
constexpr qint64 kDecodeLimit = qint64(1) << 24;

bool SamePixels(const Image& a, const Image& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.Format() != b.Format()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const uint8_t side = in.Byte();
  QByteArray bytes = in.RestBytes();
  static const int channelChoices[] = {1, 3, 4, 0};
  const int channels = channelChoices[mode & 3];
  const bool fromFile = mode & 4;
  // Wanted: none, fit inside side x side, or cover it (negative).
  const int wantedMode = (mode >> 3) % 3;
  const int wantedSide = 1 + side % 64;
  const ::Size wanted = wantedMode == 1 ? ::Size(wantedSide, wantedSide / 2 + 1)
                                        : ::Size(-wantedSide, -(wantedSide / 3 + 1));
  const ::Size* wantedPtr = wantedMode == 0 ? nullptr : &wanted;

  bool large = false;
  {
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    QImageReader reader(&probe);
    const QSize announced = reader.size();
    large = qint64(announced.width()) * announced.height() > kMaxCheckedPixels;
  }

  Image image(ImgGeometry(0, 0, channels));
  image.SetDecodeLimit(kDecodeLimit);
  Error e;
  if (side & 0x80) {
    // The picture between bytes of other things, as in a puzzle file.
    const int before = side & 0x3F;
    const QString path = ze4fuzz::TempPath("part.bin");
    if (!ze4fuzz::WriteInput(path, QByteArray(before, 'x') + bytes + QByteArray("tail"))) return 0;
    File file(path);
    if (!file.Open(File::ModeRead).Check()) return 0;
    ImagePartDevice part(file, before, bytes.size());
    ZE4_FUZZ_CHECK(part.Status().IsOk(), "a part inside its file opens");
    e = image.LoadFromDevice(part, wantedPtr);
    if (large) {
      if (e.Check())
        ZE4_FUZZ_CHECK(qint64(image.Width()) * image.Height() <= kDecodeLimit,
                       "a loaded picture keeps to the limit");
      return 0;
    }
    Image fromBytes(ImgGeometry(0, 0, channels));
    fromBytes.SetDecodeLimit(kDecodeLimit);
    Error direct = fromBytes.LoadFromBuffer(ByteArray(bytes), wantedPtr);
    ZE4_FUZZ_CHECK(e.IsOk() == direct.IsOk(), "a part loads as its bytes do");
    if (e.IsOk() && direct.IsOk()) ZE4_FUZZ_CHECK(SamePixels(image, fromBytes), "a part decodes as its bytes do");
    direct.MarkSeen();
  } else if (fromFile) {
    const QString path = ze4fuzz::TempPath("in.jpg");
    if (!ze4fuzz::WriteInput(path, bytes)) return 0;
        e = image.Load(String(path), wantedPtr);
  } else {
    e = image.LoadFromBuffer(ByteArray(bytes), wantedPtr);
  }
  if (!e.Check()) return 0;
  ZE4_FUZZ_CHECK(qint64(image.Width()) * image.Height() <= kDecodeLimit,
                 "a loaded picture keeps to the limit");
  if (large || qint64(image.Width()) * image.Height() > kMaxCheckedPixels) return 0;

  const int expectChannels = channels == 0 ? 3 : channels;
  ZE4_FUZZ_CHECK(image.Format() == expectChannels, "the image keeps its channels");
  ZE4_FUZZ_CHECK(image.Width() >= 1 && image.Height() >= 1 && image.Bits(), "a loaded image has pixels");
  if (wantedPtr && wanted.x > 0)
    ZE4_FUZZ_CHECK((image.Width() <= wanted.x && image.Height() <= wanted.y) ||
                       (image.Width() <= wanted.y && image.Height() <= wanted.x),
                   "a fitted picture fits the wanted size");
  // Every pixel is readable.
  quint32 sum = 0;
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x) sum += image.GetPixel(x, y).red();
  (void)sum;

  // PNG is lossless: what was loaded reads back pixel for pixel.
  ImgParms parms;
  parms.format = "png";
  ByteArray png;
  ZE4_FUZZ_CHECK(image.WriteBuffer(png, parms).Check(), "a loaded image encodes");
  Image again(ImgGeometry(0, 0, expectChannels));
  ZE4_FUZZ_CHECK(again.LoadFromBuffer(png).Check(), "its PNG decodes");
  if (expectChannels != 4)
    ZE4_FUZZ_CHECK(SamePixels(image, again), "the PNG holds the same pixels");
  return 0;
}
