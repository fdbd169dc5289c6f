#pragma once
// Puzzle files for the tests: every field of the layout with a sensible
// default, plain or enciphered by the kind byte with the program's own keys
// through the game's writer, and ways to spoil a file (a wrong picture
// offset or length, a file cut short) to see that the reader refuses it
// cleanly.

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <array>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/PuzzleFileBytes.h"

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
  return PuzzleFileFields::EmptyIdBlock(shape, scaleMillionths);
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

namespace detail = puzzlebytes;

// Where the writer put things.
using Layout = PuzzleFileLayout;

// The bytes of the puzzle file that the fields describe: the game's own
// writer, then the spoiling asked for.
inline QByteArray Bytes(const Spec& spec, Layout* layout = nullptr) {
  PuzzleFileFields fields;
  fields.version = spec.version;
  fields.minProgram = spec.minProgram;
  fields.title = spec.title;
  fields.levelCount = spec.levelCount;
  fields.kind = spec.kind;
  fields.headerText = spec.headerText;
  fields.giftText = spec.giftText;
  fields.idBlock = spec.idBlock;
  fields.secondBlock = spec.secondBlock;
  fields.unused = spec.unused;
  fields.picture = spec.picture;
  fields.pictureKind = spec.pictureKind;
  Layout at;
  QByteArray out = PuzzleFileBytes(fields, &at, false);
  const auto store = [&out](qint64 pos, qint32 v) {
    for (int i = 0; i < 4; ++i) out[int(pos + i)] = char((quint32(v) >> (8 * (3 - i))) & 0xFF);
  };
  if (spec.wrongOffset) store(at.offsetPos, spec.storedOffset);
  if (spec.wrongLength) store(at.offsetPos + 4, spec.storedLength);
  EncipherPuzzleFile(out, spec.kind, at.cipherStart);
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
