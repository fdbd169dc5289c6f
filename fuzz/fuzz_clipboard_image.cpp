// A picture on the clipboard as another program may leave it there, read into
// 1, 3 and 4 channel images as the desk reads a new clipboard picture, with
// the key the desk keeps of it. What reaches the desk is the image the
// desktop's clipboard decoded, in whatever format, size, colour table and
// pixels the other program gave; the decoders themselves are Qt's and the
// system's, and are not fuzzed here. The first input byte picks the channels,
// the next the image format, two more the size, one the colour table's
// length; the rest are the colour table and the pixels. A picture read has
// pixels and a key.

#include <cstring>

#include <QtCore/QCryptographicHash>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include "fuzz/FuzzSupport.h"
#include "image/Image.h"

namespace {

// The formats a decoder or another program may hand over.
const QImage::Format kFormats[] = {
    QImage::Format_Mono,          QImage::Format_MonoLSB,   QImage::Format_Indexed8,
    QImage::Format_RGB32,         QImage::Format_ARGB32,    QImage::Format_ARGB32_Premultiplied,
    QImage::Format_RGB16,         QImage::Format_RGB888,    QImage::Format_RGBA8888,
    QImage::Format_RGBX8888,      QImage::Format_Grayscale8, QImage::Format_Alpha8,
    QImage::Format_RGB444,        QImage::Format_BGR30,     QImage::Format_A2RGB30_Premultiplied,
    QImage::Format_RGBA64,        QImage::Format_Grayscale16, QImage::Format_BGR888,
};
// Small sizes find the same faults as large ones, in a fraction of the time.
constexpr int kMaxSide = 64;

QImage OfferedImage(ze4fuzz::Input& in) {
  const QImage::Format format = kFormats[in.Byte() % (sizeof(kFormats) / sizeof(kFormats[0]))];
  const int width = 1 + in.Byte() % kMaxSide;
  const int height = 1 + in.Byte() % kMaxSide;
  QImage picture(width, height, format);
  if (picture.isNull()) return picture;
  const int colours = in.Byte();
  if (format == QImage::Format_Mono || format == QImage::Format_MonoLSB || format == QImage::Format_Indexed8) {
    // A colour table may be shorter than the indexes the pixels use.
    QVector<QRgb> table;
    for (int i = 0; i < colours && in.Size() >= 4; ++i) {
      QRgb colour;
      std::memcpy(&colour, in.Data(), 4);
      for (int b = 0; b < 4; ++b) in.Byte();
      table.append(colour);
    }
    picture.setColorTable(table);
  }
  const qsizetype bytes = picture.sizeInBytes();
  std::memset(picture.bits(), 0, size_t(bytes));
  std::memcpy(picture.bits(), in.Data(), size_t(qMin<qsizetype>(bytes, qsizetype(in.Size()))));
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  static const int channelChoices[] = {1, 3, 4};
  const int channels = channelChoices[in.Byte() % 3];
  auto* offered = new QMimeData;
  const QImage picture = OfferedImage(in);
  if (!picture.isNull()) offered->setImageData(picture);
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setMimeData(offered, QClipboard::Clipboard);

  Image pasted(ImgGeometry(0, 0, channels));
  if (pasted.FromClipboard()) {
    ZE4_FUZZ_CHECK(pasted.Width() >= 1 && pasted.Height() >= 1 && pasted.Bits(), "a pasted picture has pixels");
    ZE4_FUZZ_CHECK(pasted.Format() == channels, "the picture keeps the image's channels");
    // The desk's key of the picture: a digest of its rows.
    const qint64 rowBytes = qint64(pasted.BytesPerLine()) * pasted.Height();
    const QByteArray key = QCryptographicHash::hash(
        QByteArray::fromRawData(reinterpret_cast<const char*>(pasted.Bits()), int(rowBytes)), QCryptographicHash::Md5);
    ZE4_FUZZ_CHECK(key.size() == 16, "the picture has a key");
  }
  clipboard->clear(QClipboard::Clipboard);
  return 0;
}
