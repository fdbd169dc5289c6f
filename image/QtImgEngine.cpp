#include "image/QtImgEngine.h"

#include <QtCore/QBuffer>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <cmath>
#include <cstring>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileInfo.h"
#include "image/Exif.h"
#include "image/Image.h"
#include "image/ImgParms.h"

namespace {
// Constant-initialised, so it exists before any code runs, the constructors
// of other globals included.
QtImgEngine theEngine;

enum : int { kReadFailed = 361, kWriteFailed = 379, kBadPicture = 382 };

void Log(const String& line) {
  if (const ImgLogLineFn hook = gImgLogLine.load()) hook(line);
}

// Built on first use; a function-local static, so two threads that need it
// at once do not race.
const QVector<QRgb>& GreyTable() {
  static const QVector<QRgb> table = [] {
    QVector<QRgb> t;
    t.reserve(256);
    for (int i = 0; i < 256; ++i) t.append(qRgb(i, i, i));
    return t;
  }();
  return table;
}

// Whether the picture's bytes mean the same pixels in the view's format, so
// that a byte copy is the picture. RGB32 keeps 0xFF in its alpha byte.
bool SameLayout(const QImage& picture, const QImage& view) {
  switch (view.format()) {
    case QImage::Format_ARGB32:
      return picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32;
    case QImage::Format_RGB888:
      return picture.format() == QImage::Format_RGB888;
    case QImage::Format_Indexed8:
      return picture.format() == QImage::Format_Grayscale8 ||
             (picture.format() == QImage::Format_Indexed8 && picture.colorTable() == GreyTable());
    default:
      return false;
  }
}

void CopyRows(const QImage& picture, QImage& view) {
  const qsizetype rowBytes = qMin(picture.bytesPerLine(), view.bytesPerLine());
  for (int y = 0; y < view.height(); ++y) std::memcpy(view.scanLine(y), picture.constScanLine(y), size_t(rowBytes));
}

// An opaque RGB32 picture into an RGB888 view of its size, row by row: the
// bytes a conversion to RGB888 and a copy give, without the conversion's
// picture of its own (a decoded photo's worth of memory, and its page faults).
void CopyRgb32RowsToRgb888(const QImage& picture, QImage& view) {
  const int width = view.width();
  for (int y = 0; y < view.height(); ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    uchar* d = view.scanLine(y);
    for (int x = 0; x < width; ++x, d += 3) {
      const QRgb p = s[x];
      d[0] = uchar(qRed(p));
      d[1] = uchar(qGreen(p));
      d[2] = uchar(qBlue(p));
    }
  }
}

// The picture in a format without alpha, its transparent parts composed over
// black as a draw onto the zeroed pixels of a new image composes them. A plain
// conversion would drop the alpha and keep the colours under it, so a
// half-transparent green would come out full green. Premultiplied colours are
// the colours over black; read as RGB32, the same bytes ignore their alpha.
QImage OpaqueInFormat(const QImage& picture, QImage::Format format) {
  if (!picture.hasAlphaChannel()) return picture.convertToFormat(format);
  const QImage premultiplied = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage overBlack(premultiplied.constBits(), premultiplied.width(), premultiplied.height(),
                         premultiplied.bytesPerLine(), QImage::Format_RGB32);
  // A conversion to the same format would share the borrowed bytes.
  return format == QImage::Format_RGB32 ? overBlack.copy() : overBlack.convertToFormat(format);
}

// Draws the part of the picture scaled into the whole view. A part of the
// view's size needs no scaling: a conversion to the view's format gives the
// same pixels as a draw without its rounding. Qt cannot paint on Indexed8, so
// a grey view gets the grey of the picture.
void DrawInto(QImage& view, const QImage& picture, const QRect& part) {
  const bool grey = view.format() == QImage::Format_Indexed8;
  if (grey || part.size() == view.size()) {
    QImage same = part == picture.rect() ? picture : picture.copy(part);
    if (same.size() != view.size()) same = same.scaled(view.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage::Format format = grey ? QImage::Format_Grayscale8 : view.format();
    same = view.hasAlphaChannel() ? same.convertToFormat(format) : OpaqueInFormat(same, format);
    CopyRows(same, view);
    return;
  }
  QPainter painter(&view);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), view.size()), picture, part);
}

// Halves away from zero.
int RoundHalfAway(double v) { return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }
}  // namespace

ImgEngine* gImgEngine = &theEngine;
std::atomic<ImgLogLineFn> gImgLogLine{nullptr};

int QtImgEngine::RowAlignment(int, int, int) { return 4; }

void QtImgEngine::AfterAlloc(Image* image, const ImgGeometry& geometry) {
  if (geometry.channels > 3) image->SetBgr(true);
}

void QtImgEngine::Extensions(ArrayP<String>& list) {
  for (const char* ext : {"jpg", "jpeg", "tif", "bmp", "png"}) list.Add(new String(ext));
}

Error QtImgEngine::LoadFile(const String& path, Image* image, const Size* wanted) {
  if (!QFileInfo::exists(path)) return Error(357, path);
  File file(path);
  Error e = file.Open(File::ModeRead);
  if (!e.IsOk()) return e;
  int orientation = 0;
  // Only "jpg", in any case: other suffixes never carry the orientation.
  if (QFileInfo(path).suffix().compare("jpg", Qt::CaseInsensitive) == 0) {
    ReadExifOrientation(&file, &orientation);
    file.seek(0);
  }
  return Decode(&file, image, wanted, orientation, path);
}

Error QtImgEngine::LoadDevice(QIODevice* device, Image* image, const Size* wanted) {
  return Decode(device, image, wanted, 0, String());
}

Error QtImgEngine::LoadBuffer(const ByteArray& bytes, Image* image, const Size* wanted) {
  QByteArray data(bytes);
  QBuffer buffer(&data);
  // Read-only: a decoder seeking past the end of a writable buffer would pad it
  // with zeros, so a small damaged file could cost gigabytes.
  buffer.open(QIODevice::ReadOnly);
  Error e = Decode(&buffer, image, wanted, 0, String());
  buffer.close();
  return e;
}

Error QtImgEngine::Decode(QIODevice* device, Image* image, const Size* wanted, int orientation,
                          const String& name) {
  QImageReader reader(device, QByteArray());
  // The orientation is ours to apply, from the Exif reader.
  reader.setAutoTransform(false);
  const QSize size = reader.size();
  if (size.width() < 1 || size.height() < 1) return Error(kBadPicture, name);
  const bool quarterTurn = orientation == 6 || orientation == 8;
  image->SetNativeSize(::Size(size.width(), size.height()));

  const bool hasWanted = wanted && !(wanted->x == 0 && wanted->y == 0);
  const bool cover = hasWanted && wanted->x < 0;
  ::Size fitInto;
  if (hasWanted) {
    fitInto = *wanted;
    if (quarterTurn) std::swap(fitInto.x, fitInto.y);
    if (fitInto.x < 0) fitInto = ::Size(-fitInto.x, -fitInto.y);
  }
  const int divisor = hasWanted ? ReductionDivisor(size, fitInto) : 1;
  const QSize decodedSize = divisor > 1 ? QSize(size.width() / divisor, size.height() / divisor) : size;
  // Judged before a pixel is decoded. Only libjpeg decodes reduced; every
  // other decoder fills the whole picture before Qt scales it. A picture of
  // more than 8 bits a channel is decoded at that depth first.
  const QSize filled = reader.format() == "jpeg" ? decodedSize : size;
  const QImage::Format announced = reader.imageFormat();
  const qint64 depthWeight =
      announced != QImage::Format_Invalid && QImage::toPixelFormat(announced).bitsPerPixel() > 32 ? 2 : 1;
  const QSizeF placed = hasWanted ? TargetSize(decodedSize, fitInto, cover) : QSizeF(decodedSize);
  const qint64 limit = image->DecodeLimit();
  if (limit > 0 && (qint64(filled.width()) * filled.height() * depthWeight > limit ||
                    placed.width() * placed.height() > double(limit))) {
    const String pixels = String::number(size.width()) + " x " + String::number(size.height());
    return Error(Image::ErrPictureTooLarge, name.isEmpty() ? pixels : name + " (" + pixels + ")");
  }
  // Only libjpeg decodes reduced; any other reader would decode the whole
  // picture and then smooth-scale it, which for a picture of thousands of
  // rows a pixel wide takes minutes. The sizing below scales it instead.
  if (divisor > 1 && reader.format() == "jpeg") reader.setScaledSize(decodedSize);
  reader.setQuality(49);
  QImage picture;
  // A JPEG that becomes a 4-channel image as it is decoded is decoded into
  // the image's own pixels: the decoder fills a picture of its size and
  // format where it is given one, which saves a photo's worth of memory and
  // its copy. RGB32 keeps 0xFF in its alpha byte, the bytes ARGB32 reads.
  const QSize inPlaceSize = placed.toSize();
  const bool inPlace = orientation == 0 && reader.format() == "jpeg" &&
                       image->Geometry().QImageFormat() == QImage::Format_ARGB32 && inPlaceSize == decodedSize;
  const ::Size before(image->Width(), image->Height());
  if (inPlace) {
    if (!image->Resize(decodedSize.width(), decodedSize.height())) return image->Status();
    picture = QImage(image->Bits(), image->Width(), image->Height(), image->BytesPerLine(), QImage::Format_RGB32);
  }
  if (!reader.read(&picture)) {
    // A failed decode leaves no half-decoded picture behind: the image is
    // back at its former size, its pixels cleared.
    if (inPlace) image->Resize(before.x, before.y);
    if (reader.error() == QImageReader::UnsupportedFormatError) {
      Log("ErrBadFmt");
      return Error(kBadPicture, name);
    }
    Log("ErrReadFile:" + String::number(int(reader.error())));
    return Error(kReadFailed, name);
  }
  if (inPlace && picture.constBits() == image->Bits() && picture.size() == decodedSize &&
      picture.format() == QImage::Format_RGB32) {
    QImage view = View(*image);
    image->SetBgr(IsBgrLayout(view));
    return Error();
  }
  // The sizing below replaces the image's pixels, which a decoder that
  // stopped short of a full picture may still be borrowing.
  if (inPlace && picture.constBits() == image->Bits()) picture = picture.copy();

  QSizeF target = picture.size();
  if (hasWanted) target = TargetSize(picture.size(), fitInto, cover);
  double tw = target.width();
  double th = target.height();
  if (orientation != 0) {
    if (quarterTurn) std::swap(tw, th);
    const int degrees = orientation == 3 ? 180 : orientation == 6 ? 90 : orientation == 8 ? 270 : 0;
    if (degrees != 0) picture = picture.transformed(QTransform().rotate(degrees), Qt::FastTransformation);
  }
  // A wanted size of no area on one side still gives a picture of a pixel.
  const int width = qMax(int(tw), 1);
  const int height = qMax(int(th), 1);
  // The image's own record of the failure, so that it is reported once.
  if (!image->Resize(width, height)) return image->Status();
  QImage view = View(*image);
  if (view.isNull()) return Image::NoMemoryError();
  if (view.size() == picture.size() && view.sizeInBytes() == picture.sizeInBytes() && SameLayout(picture, view))
    CopyRows(picture, view);
  else if (view.size() == picture.size() && view.format() == QImage::Format_RGB888 &&
           picture.format() == QImage::Format_RGB32)
    CopyRgb32RowsToRgb888(picture, view);
  else if (view.size() == picture.size() && view.format() == QImage::Format_RGB888 &&
           (picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_ARGB32_Premultiplied)) {
    // Premultiplied colours are the colours over black, as OpaqueInFormat
    // gives them; converted in the decoded picture's own bytes, a large
    // transparent picture costs no second copy of itself.
    picture = std::move(picture).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    CopyRgb32RowsToRgb888(picture, view);
  } else
    DrawInto(view, picture, picture.rect());
  image->SetBgr(IsBgrLayout(view));
  return Error();
}

int QtImgEngine::ReductionDivisor(const QSize& picture, const ::Size& wanted) {
  // The largest power of two that keeps the decoded picture at least as
  // large as the wanted size (and at least one pixel) on both sides.
  const int ww = qMax(wanted.x, 1);
  const int wh = qMax(wanted.y, 1);
  int d = 2;
  while (d < (1 << 29) && picture.width() / d >= ww && picture.height() / d >= wh) d *= 2;
  return d / 2;
}

QSizeF QtImgEngine::TargetSize(const QSize& decoded, const ::Size& wanted, bool cover) {
  double tw = decoded.width();
  double th = decoded.height();
  const int ww = wanted.x;
  const int wh = wanted.y;
  if (!cover) {
    const double factor = qMin(ww / tw, wh / th);
    if (factor < 1) {
      tw *= factor;
      th *= factor;
    }
    tw = qMin(RoundHalfAway(tw), ww);
    th = qMin(RoundHalfAway(th), wh);
  } else if (decoded.width() > ww || decoded.height() > wh) {
    // A picture of one pixel's width and thousands of rows covers a frame
    // at a size beyond any int; the size stays a double for the limit
    // check to refuse.
    const double s = qMax(double(ww) / decoded.width(), double(wh) / decoded.height());
    tw = std::floor(decoded.width() * s);
    th = std::floor(decoded.height() * s);
  }
  return QSizeF(tw, th);
}

Error QtImgEngine::SaveFile(const String& path, Image* image, const ImgParms& parms) {
  ImgParms own(parms);
  if (own.format.isEmpty()) own.format = ByteArray(QFileInfo(path).suffix().toLower().toLatin1());
  // Encoded in memory first: a picture that cannot be encoded leaves the
  // file as it was, and a short write leaves the old file whole.
  ByteArray bytes;
  Error e = SaveBuffer(bytes, image, own);
  if (!e.IsOk()) return e;
  File file(path);
  e = file.Open(File::ModeReadWrite | File::ModeReplace);
  if (!e.IsOk()) return e;
  e = file.Write(bytes.constData(), bytes.size());
  Error closed = file.Close();
  return e.IsOk() ? closed : e;
}

Error QtImgEngine::SaveBuffer(ByteArray& bytes, Image* image, const ImgParms& parms) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadWrite);
  Error e = Encode(&buffer, image, parms);
  buffer.close();
  bytes = ByteArray(data);
  return e;
}

Error QtImgEngine::Encode(QIODevice* device, Image* image, const ImgParms& parms) {
  QByteArray format = parms.format;
  if (format.isEmpty() && parms.quality != 0) format = "jpg";
  QImageWriter writer(device, format);
  writer.setQuality(parms.quality);
  if (!writer.write(View(*image))) return Error(kWriteFailed, "Qt:" + String(writer.errorString()));
  return Error();
}

String QtImgEngine::FormatList(bool reading, const String& separator, const String& prefix) {
  QList<QByteArray> formats = reading ? QImageReader::supportedImageFormats() : QImageWriter::supportedImageFormats();
  int place = 0;
  for (const char* first : {"jpg", "png", "tif"}) {
    const int at = formats.indexOf(QByteArray(first));
    if (at >= 0) formats.move(at, place++);
  }
  String out;
  for (int i = 0; i < formats.size(); ++i) {
    if (i > 0) out += separator;
    out += prefix + String(QString::fromLatin1(formats.at(i)));
  }
  return out;
}

bool QtImgEngine::GetClipboard(Image* image) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard->mimeData();
  if (!data || !data->hasImage()) return false;
  QImage picture = clipboard->image();
  if (picture.isNull()) {
    const QPixmap pixmap = clipboard->pixmap();
    if (pixmap.isNull()) return false;
    picture = pixmap.toImage();
  }
  FromQImage(picture, image, Rect());
  return true;
}

void QtImgEngine::SetClipboard(Image* image) {
  // A copy: the clipboard keeps its picture after the image's pixels are gone.
  QGuiApplication::clipboard()->setImage(View(*image).copy(), QClipboard::Clipboard);
}

Error QtImgEngine::Rotate(Image*, Image*, const Angle&, int) { return Error(); }

void QtImgEngine::FromQImage(const QImage& picture, Image* image, const Rect& rect) {
  const QRect part = rect.IsNull() ? picture.rect() : QRect(rect);
  if (!image->Resize(part.width(), part.height())) return;  // the status tells
  QImage view = View(*image);
  if (view.isNull()) return;
  DrawInto(view, picture, part);
  image->SetBgr(IsBgrLayout(view));
}

QImage QtImgEngine::View(Image& image) {
  uchar* bits = image.Bits();
  if (!bits || image.Width() < 1 || image.Height() < 1) return QImage();
  QImage view(bits, image.Width(), image.Height(), image.BytesPerLine(), image.Geometry().QImageFormat());
  if (image.Format() == 1) SetGrayColorTable(view);
  return view;
}

QImage QtImgEngine::ConstView(const Image& image) {
  const uchar* bits = image.Bits();
  if (!bits || image.Width() < 1 || image.Height() < 1) return QImage();
  QImage view(bits, image.Width(), image.Height(), image.BytesPerLine(), image.Geometry().QImageFormat());
  if (image.Format() == 1) SetGrayColorTable(view);
  return view;
}

void QtImgEngine::SetGrayColorTable(QImage& picture) { picture.setColorTable(GreyTable()); }

bool QtImgEngine::IsBgrLayout(QImage& picture) {
  if (picture.isNull()) return false;
  const int depth = picture.depth();
  if (depth != 24 && depth != 32) return false;
  const QRgb saved = picture.pixel(0, 0);
  picture.setPixel(0, 0, depth == 24 ? qRgb(1, 2, 3) : qRgba(1, 2, 3, 4));
  const uchar first = picture.constBits()[0];
  picture.setPixel(0, 0, saved);
  return depth == 24 ? first == 3 : (first == 3 || first == 4);
}
