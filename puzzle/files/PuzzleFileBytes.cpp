/*
 * Builds a puzzle file in memory by appending each field in turn to one growing array, so a
 * position is simply the array's size at that moment. PuzzleFileBytes notes these positions in a
 * local layout as it goes and enciphers last, because the cipher runs in place over the finished
 * bytes. The puzzlebytes helpers write the primitive forms, and EncipherPuzzleFile can also be
 * called alone on bytes built with encipher false.
 */
#include "puzzle/files/PuzzleFileBytes.h"

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"

namespace {

// The gap of picture kind 2, as the reader skips it.
const qint32 kPictureGap = 942;

}  // namespace

namespace puzzlebytes {

void Int16(QByteArray& out, qint16 v) {
  out.append(char(quint16(v) >> 8));
  out.append(char(quint16(v) & 0xFF));
}

void Int32(QByteArray& out, qint32 v) {
  for (int i = 3; i >= 0; --i) out.append(char((quint32(v) >> (8 * i)) & 0xFF));
}

void Text(QByteArray& out, const QString& text) {
  bool latin1 = true;
  for (QChar c : text) latin1 = latin1 && c.unicode() < 256;
  if (latin1) {
    Int16(out, qint16(text.size()));
    out.append(text.toLatin1());
    return;
  }
  // The count covers the 0 byte, the units and the closing 0 unit: two characters give 1 + 2 * 3 =
  // 7.
  Int16(out, qint16(1 + 2 * (text.size() + 1)));
  out.append('\0');
  for (QChar c : text) Int16(out, qint16(c.unicode()));
  Int16(out, 0);
}

void Block(QByteArray& out, const PuzHeader::IdBlock& block) {
  out.append(reinterpret_cast<const char*>(block.data()), int(block.size()));
}

}  // namespace puzzlebytes

using namespace puzzlebytes;

PuzHeader::IdBlock PuzzleFileFields::EmptyIdBlock(qint8 shape, quint32 scaleMillionths) {
  PuzHeader::IdBlock block{};
  block[0] = quint8(shape);
  // The scale goes high byte first into bytes 5 to 8: 1000000 is 0x000F4240, stored as 00 0F 42
  // 40.
  for (int i = 0; i < 4; ++i) block[size_t(5 + i)] = quint8(scaleMillionths >> (8 * (3 - i)));
  return block;
}

QByteArray PuzzleFileBytes(const PuzzleFileFields& fields, PuzzleFileLayout* layout, bool encipher) {
  PuzzleFileLayout at;
  QByteArray out;
  Int16(out, fields.version);
  Int16(out, fields.minProgram);
  if (fields.version >= 199) Text(out, fields.title);
  Int16(out, fields.levelCount);
  out.append(char(fields.kind));
  const qint32 cipherStart = qint32(out.size());
  out.append("PUZZ");
  Text(out, fields.headerText);
  if (fields.version >= 260) Text(out, fields.giftText);
  at.idBlockPos = out.size();
  Block(out, fields.idBlock);
  Block(out, fields.secondBlock);
  at.blocksPos = out.size();
  Int32(out, fields.unused);
  at.offsetPos = out.size();
  // Offset, length and kind byte take 9 bytes. With offsetPos 300 the stored offset is 309, and
  // for kind 2 the picture itself begins at 309 + 942 = 1251.
  const qint64 fieldsEnd = out.size() + 4 + 4 + 1;
  const qint32 gap = fields.pictureKind == 2 ? kPictureGap : 0;
  at.pictureOffset = fieldsEnd + gap;
  Int32(out, qint32(fieldsEnd));
  Int32(out, qint32(fields.picture.size()));
  out.append(char(fields.pictureKind));
  out.append(QByteArray(gap, '\x5A'));
  out.append(fields.picture);
  if (PuzHeader::KeyForKind(fields.kind)) {
    at.cipherStart = cipherStart;
    if (encipher) EncipherPuzzleFile(out, fields.kind, cipherStart);
  }
  if (layout) *layout = at;
  return out;
}

void EncipherPuzzleFile(QByteArray& bytes, quint8 kind, qint64 cipherStart) {
  const StoredLiteral* key = PuzHeader::KeyForKind(kind);
  if (!key || cipherStart < 0 || cipherStart >= bytes.size()) return;
  FileEncr cipher(QString(), *key, qint32(cipherStart));
  cipher.Crypt(cipherStart, bytes.data() + cipherStart, bytes.size() - cipherStart);
}
