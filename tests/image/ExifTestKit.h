#pragma once
// Builds the Exif blocks of JPEG files byte by byte, so that tests can say
// exactly which directory holds which orientation.

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QtEndian>
#include <QtGui/QImage>

namespace ze4test {

// A TIFF block in either byte order. Offsets are from the block's start.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian) : big(bigEndian) {
    bytes = big ? QByteArray("MM", 2) : QByteArray("II", 2);
    U16(42);
    U32(8);  // the first directory follows the header
  }

  // The next bytes of the block.
  TiffBuilder& U16(quint32 v) {
    char b[2];
    if (big) qToBigEndian(quint16(v), b);
    else qToLittleEndian(quint16(v), b);
    bytes.append(b, 2);
    return *this;
  }
  TiffBuilder& U32(quint32 v) {
    char b[4];
    if (big) qToBigEndian(v, b);
    else qToLittleEndian(v, b);
    bytes.append(b, 4);
    return *this;
  }
  // An entry whose value sits in its last four bytes: a 16-bit value (type 3
  // or 8) comes first in them, the rest is 0.
  TiffBuilder& Entry(int tag, int type, quint32 count, quint32 value) {
    U16(quint32(tag)).U16(quint32(type)).U32(count);
    const int size = type == 3 || type == 8 ? 2 : type == 1 || type == 6 ? 1 : 4;
    if (size == 2) U16(value).U16(0);
    else if (size == 1) bytes.append(char(value)).append(3, '\0');
    else U32(value);
    return *this;
  }
  // Overwrites a 32-bit value at a position already written.
  void PatchU32(int pos, quint32 v) {
    char b[4];
    if (big) qToBigEndian(v, b);
    else qToLittleEndian(v, b);
    bytes.replace(pos, 4, b, 4);
  }
  int Pos() const { return bytes.size(); }

  QByteArray bytes;

 private:
  bool big;
};

// A first directory with one orientation entry (type 3), no next directory.
inline QByteArray OrientationTiff(int orientation, bool bigEndian = false) {
  TiffBuilder t(bigEndian);
  t.U16(1).Entry(274, 3, 1, quint32(orientation)).U32(0);
  return t.bytes;
}

// A segment: marker, big-endian length (the payload plus 2), payload.
inline QByteArray Segment(uchar marker, const QByteArray& payload) {
  QByteArray out;
  out.append(char(0xFF)).append(char(marker));
  const int length = payload.size() + 2;
  out.append(char(length >> 8)).append(char(length & 0xFF));
  return out + payload;
}

inline QByteArray ExifSegment(const QByteArray& tiff) { return Segment(0xE1, QByteArray("Exif\0\0", 6) + tiff); }

// The JPEG file of the picture with the segments inserted right after its
// start-of-image marker.
inline QByteArray JpegWith(const QImage& picture, const QByteArray& segments, int quality = 95) {
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG", quality);
  return jpeg.left(2) + segments + jpeg.mid(2);
}

// A minimal marker stream without a picture: start of image, the segments,
// a start of scan and an end of image.
inline QByteArray MarkersWith(const QByteArray& segments) {
  return QByteArray("\xFF\xD8", 2) + segments + Segment(0xDA, QByteArray(10, '\0')) + QByteArray("\xFF\xD9", 2);
}

}  // namespace ze4test
