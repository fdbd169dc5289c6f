// A picture on the clipboard as another program may leave it there: any
// bytes offered as a picture type, decoded as the desktop's clipboard does,
// read into 1, 3 and 4 channel images as the desk reads a new clipboard
// picture, with the key the desk keeps of it. The first input byte picks
// the channels and the type; the rest is what the clipboard holds. A picture
// read has pixels and a key.

#include <QtCore/QBuffer>
#include <QtCore/QCryptographicHash>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QImageReader>

#include "fuzz/FuzzSupport.h"
#include "image/Image.h"

namespace {

// The clipboard's picture is decoded whole, at the size its header
// announces: a few bytes may announce millions of pixels, which only fill
// memory here. Such pictures are left out.
constexpr qint64 kMaxPixels = qint64(1) << 20;
// The picture types a clipboard offers, by the format Qt decodes them as;
// null lets Qt tell by the bytes.
const char* const kTypes[] = {nullptr, "png", "bmp", "jpeg", "gif", "ppm", "xpm", "ico", "tiff"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  static const int channelChoices[] = {1, 3, 4};
  const uint8_t control = in.Byte();
  const int channels = channelChoices[control % 3];
  const int type = control / 3;
  QByteArray bytes = in.RestBytes();
  {
    QBuffer probe(&bytes);
    probe.open(QIODevice::ReadOnly);
    const QSize announced = QImageReader(&probe).size();
    if (qint64(announced.width()) * announced.height() > kMaxPixels) return 0;
  }

  // What the desktop's clipboard does with a picture another program
  // offers: the bytes decoded by their type, handed on as an image.
  auto* offered = new QMimeData;
  const QImage picture = QImage::fromData(bytes, kTypes[type % (sizeof(kTypes) / sizeof(kTypes[0]))]);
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
