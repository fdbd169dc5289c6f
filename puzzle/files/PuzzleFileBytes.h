#pragma once
// The bytes of a puzzle file as the reader (PuzHeader::ReadPuzzleFile)
// expects them: a plain head (layout number, oldest program, title, level
// count, kind byte), then from the "PUZZ" tag on, enciphered by the kind
// byte's key, the header text, the gift text, the two id blocks, the
// picture's offset and length and the picture itself.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "puzzle/files/PuzHeader.h"

struct PuzzleFileFields {
  qint16 version = 301;
  // major x 100 + minor x 10 of the oldest program that may open the file.
  qint16 minProgram = 500;
  QString title;
  qint16 levelCount = 1;
  // 0x9 key A, 0x14 key B, 0x4 key C; without those bits plain.
  quint8 kind = 0x9;
  QString headerText;
  QString giftText;
  PuzHeader::IdBlock idBlock{};
  PuzHeader::IdBlock secondBlock{};
  qint32 unused = 0;
  QByteArray picture;
  // 2: the picture starts a fixed gap after the stored offset.
  quint8 pictureKind = 0;

  // An id block with no id (the reader computes one), the shape type and
  // the scale in millionths.
  static PuzHeader::IdBlock EmptyIdBlock(qint8 shape = 0, quint32 scaleMillionths = 1000000);
};

// Where the bytes put things.
struct PuzzleFileLayout {
  qint64 cipherStart = -1;  // -1: plain
  qint64 idBlockPos = -1;
  qint64 blocksPos = -1;
  qint64 offsetPos = -1;      // the stored picture offset, then its length
  qint64 pictureOffset = -1;  // where the picture's bytes begin
};

// The file's bytes; unciphered when encipher is false (the layout's cipher
// start still says where the cipher would begin).
QByteArray PuzzleFileBytes(const PuzzleFileFields& fields, PuzzleFileLayout* layout = nullptr,
                           bool encipher = true);
// Enciphers bytes laid out for the kind byte from the cipher start on.
void EncipherPuzzleFile(QByteArray& bytes, quint8 kind, qint64 cipherStart);

// The framework's file forms the layout is made of: big-endian integers, a
// text as a count and Latin-1 bytes or, for other texts, a count of what
// follows, a 0 byte and 16-bit units up to a 0 unit, and an id block.
namespace puzzlebytes {
void Int16(QByteArray& out, qint16 v);
void Int32(QByteArray& out, qint32 v);
void Text(QByteArray& out, const QString& text);
void Block(QByteArray& out, const PuzHeader::IdBlock& block);
}  // namespace puzzlebytes
