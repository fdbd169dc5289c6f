#pragma once
// A writer of puzzle files for the tests: every field of the layout with a
// sensible default, plain or enciphered by the kind byte with the program's
// own keys, and ways to spoil a file (a wrong picture offset or length, a
// file cut short) to see that the reader refuses it cleanly.

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <array>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "puzzle/PuzHeader.h"

namespace puzzlefile {

// PNG bytes of a gradient picture of the given size.
inline QByteArray GradientPng(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb(255 * x / qMax(1, width - 1), 255 * y / qMax(1, height - 1), 96));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// An id block with no id: the reader computes one.
inline PuzHeader::IdBlock EmptyIdBlock(qint8 shape = 0, quint32 scaleMillionths = 1000000) {
  PuzHeader::IdBlock block{};
  block[0] = quint8(shape);
  for (int i = 0; i < 4; ++i) block[size_t(5 + i)] = quint8(scaleMillionths >> (8 * (3 - i)));
  return block;
}

struct Spec {
  qint16 version = 301;
  // major x 100 + minor x 10 of the oldest program that may open the file.
  qint16 minProgram = 500;
  QString title = "Meadow";
  qint16 levelCount = 1;
  // 0x9 key A, 0x14 key B, 0x4 key C, 0x40 gift and plain.
  quint8 kind = 0x9;
  QString headerText = "/Tit:Meadow/rows:3/cols:4";
  QString giftText;
  PuzHeader::IdBlock idBlock = EmptyIdBlock();
  PuzHeader::IdBlock secondBlock{};
  qint32 unused = 0;
  QByteArray picture = GradientPng(16, 12);
  // 2: the picture starts 942 bytes after the stored offset.
  quint8 pictureKind = 0;
  // Stored instead of the true values when set.
  bool wrongOffset = false;
  qint32 storedOffset = 0;
  bool wrongLength = false;
  qint32 storedLength = 0;
  // The file ends after this many bytes when not negative.
  qint64 cutAt = -1;
};

// Where the writer put things.
struct Layout {
  qint64 cipherStart = -1;  // -1: plain
  qint64 idBlockPos = -1;
  qint64 blocksPos = -1;
  qint64 pictureOffset = -1;  // where the picture's bytes begin
};

namespace detail {

inline void Int16(QByteArray& out, qint16 v) {
  out.append(char(quint16(v) >> 8));
  out.append(char(quint16(v) & 0xFF));
}

inline void Int32(QByteArray& out, qint32 v) {
  for (int i = 3; i >= 0; --i) out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

// The framework's file form: a count and Latin-1 bytes, or for other texts
// a count of what follows, a 0 byte and 16-bit units up to a 0 unit.
inline void Text(QByteArray& out, const QString& text) {
  bool latin1 = true;
  for (QChar c : text) latin1 = latin1 && c.unicode() < 256;
  if (latin1) {
    Int16(out, qint16(text.size()));
    out.append(text.toLatin1());
    return;
  }
  Int16(out, qint16(1 + 2 * (text.size() + 1)));
  out.append('\0');
  for (QChar c : text) Int16(out, qint16(c.unicode()));
  Int16(out, 0);
}

inline void Block(QByteArray& out, const PuzHeader::IdBlock& block) {
  out.append(reinterpret_cast<const char*>(block.data()), int(block.size()));
}

}  // namespace detail

// The bytes of the puzzle file that the fields describe.
inline QByteArray Bytes(const Spec& spec, Layout* layout = nullptr) {
  Layout at;
  QByteArray out;
  detail::Int16(out, spec.version);
  detail::Int16(out, spec.minProgram);
  if (spec.version >= 199) detail::Text(out, spec.title);
  detail::Int16(out, spec.levelCount);
  out.append(char(spec.kind));
  const qint32 cipherStart = qint32(out.size());
  out.append("PUZZ");
  detail::Text(out, spec.headerText);
  if (spec.version >= 260) detail::Text(out, spec.giftText);
  at.idBlockPos = out.size();
  detail::Block(out, spec.idBlock);
  detail::Block(out, spec.secondBlock);
  at.blocksPos = out.size();
  detail::Int32(out, spec.unused);
  const qint64 fieldsEnd = out.size() + 4 + 4 + 1;
  const qint32 gap = spec.pictureKind == 2 ? 942 : 0;
  const qint32 offset = qint32(fieldsEnd);
  at.pictureOffset = fieldsEnd + gap;
  detail::Int32(out, spec.wrongOffset ? spec.storedOffset : offset);
  detail::Int32(out, spec.wrongLength ? spec.storedLength : qint32(spec.picture.size()));
  out.append(char(spec.pictureKind));
  out.append(QByteArray(gap, '\x5A'));
  out.append(spec.picture);
  if (const StoredLiteral* key = PuzHeader::KeyForKind(spec.kind)) {
    at.cipherStart = cipherStart;
    FileEncr cipher(QString(), *key, cipherStart);
    cipher.Crypt(cipherStart, out.data() + cipherStart, out.size() - cipherStart);
  }
  if (spec.cutAt >= 0 && spec.cutAt < out.size()) out.truncate(int(spec.cutAt));
  if (layout) *layout = at;
  return out;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Writes the file and returns its bytes.
inline QByteArray Write(const Spec& spec, const QString& path, Layout* layout = nullptr) {
  const QByteArray bytes = Bytes(spec, layout);
  WriteBytes(path, bytes);
  return bytes;
}

}  // namespace puzzlefile
