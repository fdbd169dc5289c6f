#pragma once
// Images for tests: made with a known byte pattern, compared byte for byte,
// and read out without their row padding for golden comparisons.

#include <QtTest/QtTest>
#include <memory>

#include "image/Image.h"

namespace ze4test {

// The pattern byte of channel c of pixel (x, y) for a seed.
inline uchar PatternByte(int x, int y, int c, int seed) { return uchar(x * 7 + y * 13 + c * 29 + seed); }

// A new width x height image with the channel count, every byte of every
// pixel from PatternByte (padding stays 0). 4-channel images are B,G,R,A
// unless bgr is false.
inline std::unique_ptr<Image> MakeImage(int width, int height, int channels, int seed = 0, bool bgr = true) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, height, channels)));
  if (channels == 4) image->SetBgr(bgr);
  if (!image->IsValid()) return image;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c) image->PixelAt(x, y)[c] = PatternByte(x, y, c, seed);
  return image;
}

// A new image filled with one colour (SetPixel), or with grey for 1 channel.
inline std::unique_ptr<Image> MakeFilled(int width, int height, int channels, const Color& color) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, height, channels)));
  for (int y = 0; y < height && image->IsValid(); ++y)
    for (int x = 0; x < width; ++x)
      if (channels == 1) image->PixelAt(x, y)[0] = uchar(color.red());
      else image->SetPixel(x, y, color);
  return image;
}

// Hands out blocks that failed, as a machine out of memory would.
class FailingProvider : public cImageMemProvider {
 public:
  BaseMem* Allocate(const ImgGeometry&) override { return new HeapMem(-1); }
  BaseMem* Reallocate(BaseMem* old, const ImgGeometry& wanted, const ImgGeometry&) override {
    delete old;
    return Allocate(wanted);
  }
  void Free(BaseMem* block, const ImgGeometry&) override { delete block; }
};

// Points the program's memory provider at a failing one while it lives.
class OutOfMemory {
 public:
  OutOfMemory() : saved(gImageMemProvider) { gImageMemProvider = &failing; }
  ~OutOfMemory() { gImageMemProvider = saved; }
  OutOfMemory(const OutOfMemory&) = delete;
  OutOfMemory& operator=(const OutOfMemory&) = delete;

 private:
  FailingProvider failing;
  cImageMemProvider* saved;
};

// Caps what the image blocks may hold together while it lives, and starts
// counting their peak afresh: a reader that runs away fails fast at the cap
// instead of filling the machine, in every build (an address-space limit
// would not do under AddressSanitizer, which reserves terabytes).
class HeapBudget {
 public:
  explicit HeapBudget(qint64 bytes) : saved(HeapMem::Budget()) {
    HeapMem::SetBudget(HeapMem::LiveBytes() + bytes);
    HeapMem::ResetPeak();
    start = HeapMem::LiveBytes();
  }
  ~HeapBudget() { HeapMem::SetBudget(saved); }
  HeapBudget(const HeapBudget&) = delete;
  HeapBudget& operator=(const HeapBudget&) = delete;
  // The most the blocks held beyond what they held at the start.
  qint64 PeakUse() const { return HeapMem::PeakBytes() - start; }

 private:
  qint64 saved;
  qint64 start = 0;
};

// The bytes of a PNG of the size whose pixels are all 0, as small as zlib
// packs them: a few hundred bytes a megapixel, a decompression bomb for a
// reader that trusts the size. bitDepth 1 with colourType 0 is black and
// white, 16 with 6 is RGBA of 16 bits a channel.
inline QByteArray ZeroPng(int width, int height, int bitDepth = 1, int colourType = 0) {
  const auto crc = [](const QByteArray& bytes) {
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
      c ^= quint8(ch);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  const auto be32 = [](quint32 v) {
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = char((v >> (8 * (3 - i))) & 0xFF);
    return out;
  };
  const auto chunk = [&](const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return be32(quint32(data.size())) + body + be32(crc(body));
  };
  const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1;
  const qint64 rowBytes = 1 + (qint64(width) * channels * bitDepth + 7) / 8;
  QByteArray header = be32(quint32(width)) + be32(quint32(height));
  header += char(bitDepth);
  header += char(colourType);
  header += QByteArray(3, '\0');
  // qCompress puts the length in front of the zlib stream.
  const QByteArray rows(int(rowBytes * height), '\0');
  const QByteArray packed = qCompress(rows, 9).mid(4);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", QByteArray());
}

// True when the result failed with the code; the failure counts as seen, so
// that it is not reported when the test drops it.
inline bool FailedWith(Error error, int code) {
  error.MarkSeen();
  return error.IsCode(code);
}

// The pixel bytes row after row, without the padding.
inline QByteArray PixelBytes(const Image& image) {
  QByteArray out;
  if (!image.Bits()) return out;
  const int rowBytes = image.Width() * image.BytesPerPixel();
  for (int y = 0; y < image.Height(); ++y)
    out.append(reinterpret_cast<const char*>(image.PixelAt(0, y)), rowBytes);
  return out;
}

// Empty when the two images have the same size, channels, byte order and
// pixel bytes (each within the tolerance); otherwise what differs first.
inline QString ImageDiff(const Image& a, const Image& b, int tolerance = 0) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return QString("size %1x%2 vs %3x%4").arg(a.Width()).arg(a.Height()).arg(b.Width()).arg(b.Height());
  if (a.Format() != b.Format()) return QString("channels %1 vs %2").arg(a.Format()).arg(b.Format());
  if (a.Format() > 1 && a.IsBgr() != b.IsBgr()) return QString("byte order differs");
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int c = 0; c < a.Format(); ++c) {
        const int va = a.PixelAt(x, y)[c];
        const int vb = b.PixelAt(x, y)[c];
        if (qAbs(va - vb) > tolerance)
          return QString("pixel (%1, %2) byte %3: %4 vs %5").arg(x).arg(y).arg(c).arg(va).arg(vb);
      }
  return QString();
}

}  // namespace ze4test

// QVERIFY that two images are alike (ImageDiff), saying what differs.
#define ZE4_COMPARE_IMAGES(a, b, tolerance)                        \
  do {                                                             \
    const QString ze4diff = ze4test::ImageDiff((a), (b), (tolerance)); \
    QVERIFY2(ze4diff.isEmpty(), qPrintable(ze4diff));              \
  } while (0)

namespace ze4test {

// The bytes as a QByteArray, for comparing with PixelBytes.
inline QByteArray Bytes(const QVector<int>& values) {
  QByteArray out;
  for (int v : values) out.append(char(uchar(v)));
  return out;
}

// A new image whose pixel bytes, row after row without padding, are the
// values (missing ones stay 0). 4-channel images are B,G,R,A unless bgr is
// false.
inline std::unique_ptr<Image> ImageFromBytes(int width, int height, int channels, const QVector<int>& values,
                                             bool bgr = true) {
  std::unique_ptr<Image> image(new Image(ImgGeometry(width, height, channels)));
  if (channels == 4) image->SetBgr(bgr);
  if (!image->IsValid()) return image;
  int i = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width * channels && i < values.size(); ++x) image->PixelAt(0, y)[x] = uchar(values[i++]);
  return image;
}

}  // namespace ze4test
