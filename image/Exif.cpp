#include "image/Exif.h"

#include <QtCore/QIODevice>
#include <cmath>
#include <cstring>

namespace {
enum : int {
  kTagOrientation = 274,
  kTagExifDir = 34665,
  kTagInteropDir = 40965,
  kMaxDepth = 4,
  kMaxCount = 65536,
  // More entries than any camera writes. Directories may link to each other
  // (or to themselves) many times over; without a bound on the entries seen
  // such a block would keep the reader busy for ages.
  kMaxEntriesSeen = 65536,
};

// The TIFF block of an Exif segment. Every read is checked against its
// length with 64-bit arithmetic, so no offset or count in the file can
// reach past the segment.
class TiffBlock {
 public:
  TiffBlock(const uchar* data, qint64 length, bool bigEndian) : data(data), length(length), bigEndian(bigEndian) {}

  qint64 Length() const { return length; }
  bool Has(qint64 pos, qint64 n) const { return pos >= 0 && n >= 0 && pos + n <= length; }
  quint32 U16(qint64 pos) const {
    const uchar* p = data + pos;
    return bigEndian ? quint32(p[0]) << 8 | p[1] : quint32(p[1]) << 8 | p[0];
  }
  quint32 U32(qint64 pos) const {
    const uchar* p = data + pos;
    return bigEndian ? quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3]
                     : quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
  }

  // The value of the given type at pos; 100 for an unknown type, 0 when the
  // value's bytes are not all inside the block.
  double Value(int type, qint64 pos) const {
    static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    if (type < 1 || type > 12) return 100;
    if (!Has(pos, sizes[type])) return 0;
    switch (type) {
      case 1: return data[pos];
      case 3: return U16(pos);
      case 4: return U32(pos);
      case 5:
      case 10: {
        const qint32 num = qint32(U32(pos));
        const qint32 den = qint32(U32(pos + 4));
        return den == 0 ? 0 : double(num) / den;
      }
      case 6: return qint8(data[pos]);
      case 8: return qint16(U16(pos));
      case 9: return qint32(U32(pos));
      case 11: {
        float f;
        std::memcpy(&f, data + pos, 4);
        return f;
      }
      case 12: {
        double d;
        std::memcpy(&d, data + pos, 8);
        return d;
      }
      default: return 100;
    }
  }

  static qint64 TypeSize(int type) {
    static const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
    return type >= 0 && type <= 12 ? sizes[type] : 0;
  }

 private:
  const uchar* data;
  qint64 length;
  bool bigEndian;
};

int ToOrientation(double v) {
  if (!std::isfinite(v) || v < -1.0 || v >= 9.0) return 0;
  const int o = int(v);
  return o < 0 || o > 8 ? 0 : o;
}

struct Walk {
  int orientation = 0;
  // Orientation tags met so far.
  int found = 0;
  int entriesSeen = 0;
};

void WalkDirectory(const TiffBlock& tiff, qint64 offset, int depth, Walk* walk) {
  if (depth > kMaxDepth || !tiff.Has(offset, 2)) return;
  const int count = int(tiff.U16(offset));
  for (int i = 0; i < count; ++i) {
    if (++walk->entriesSeen > kMaxEntriesSeen) return;
    const qint64 entry = offset + 2 + qint64(i) * 12;
    if (!tiff.Has(entry, 12)) return;
    const int tag = int(tiff.U16(entry));
    const int type = int(tiff.U16(entry + 2));
    const qint64 n = tiff.U32(entry + 4);
    const quint32 valueOffset = tiff.U32(entry + 8);
    if (type > 12 || n > kMaxCount) continue;
    const qint64 size = n * TiffBlock::TypeSize(type);
    qint64 valuePos = entry + 8;
    if (size > 4) {
      if (qint64(valueOffset) + size > tiff.Length()) continue;
      valuePos = valueOffset;
    }
    if (tag == kTagOrientation) {
      if (walk->found >= 2) continue;
      if (walk->found == 0) walk->orientation = ToOrientation(tiff.Value(type, valuePos));
      ++walk->found;
    } else if (tag == kTagExifDir || tag == kTagInteropDir) {
      if (qint64(valueOffset) < tiff.Length()) WalkDirectory(tiff, valueOffset, depth + 1, walk);
    }
  }
}

// The segment data of an APP1 block that begins with "Exif".
bool ParseExif(const QByteArray& segment, int* orientation) {
  const qint64 n = segment.size();
  if (n < 14) return false;
  const uchar* d = reinterpret_cast<const uchar*>(segment.constData());
  bool bigEndian;
  if (d[6] == 'I' && d[7] == 'I') bigEndian = false;
  else if (d[6] == 'M' && d[7] == 'M') bigEndian = true;
  else return false;
  // The segment length L is n + 2; the TIFF block starts 6 bytes in.
  const qint64 segmentLength = n + 2;
  const TiffBlock tiff(d + 6, n - 6, bigEndian);
  const qint64 first = tiff.U32(4);
  if (first >= 8 && (first <= 16 || first <= segmentLength - 16)) {
    Walk walk;
    WalkDirectory(tiff, first, 0, &walk);
    if (walk.found > 0) *orientation = walk.orientation;
  }
  return true;
}

bool ReadByte(QIODevice* device, uchar* c) { return device->getChar(reinterpret_cast<char*>(c)); }
}  // namespace

bool ReadExifOrientation(QIODevice* device, int* orientation) {
  if (!device || !device->seek(0)) return false;
  uchar a, b;
  if (!ReadByte(device, &a) || !ReadByte(device, &b) || a != 0xFF || b != 0xD8) return false;
  for (;;) {
    uchar prev = 0, marker = 0;
    for (;;) {
      uchar c;
      if (!ReadByte(device, &c)) return false;
      if (prev == 0xFF && c != 0xFF) {
        marker = c;
        break;
      }
      prev = c;
    }
    uchar hi, lo;
    if (!ReadByte(device, &hi) || !ReadByte(device, &lo)) return false;
    const int length = hi << 8 | lo;
    if (length < 2) return false;
    const QByteArray data = device->read(length - 2);
    if (data.isEmpty() || data.size() < length - 2) return false;
    if (marker < 0xC0) continue;
    if (marker == 0xD9 || marker == 0xDA) return false;
    if (marker == 0xE1 && data.startsWith("Exif")) return ParseExif(data, orientation);
  }
}
