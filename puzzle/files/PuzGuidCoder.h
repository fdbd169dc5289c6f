#pragma once
// The puzzle's id text, scattered bit by bit over the second 32-byte block
// of a puzzle file so that the block looks like random bytes. The writer
// fills the block with random bytes, then scatters a three-byte preamble
// (the message seed's two bytes and the message length) from a fixed seed,
// then the message from the message seed. Each bit goes, inverted, to a
// position computed from the seed, a running bit counter and a table of
// multipliers; a taken position moves on to the next free one. The reader
// repeats the walk. The fixed numbers are shared by every writer and reader
// of puzzle files: changing one makes every stored id text unreadable.
//
// Each call keeps its own work state, so calls may run on any thread.

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include "Ze4/sys/String.h"

class RandomGen;

class PuzGuidCoder {
 public:
  enum Direction : int { Embed = 0, Extract = 1 };
  // A block of 32 bytes holds 256 bits: 24 for the preamble leave room for
  // a message of 29 bytes.
  enum : int { kBlockLength = 32, kMaxTextLength = 29, kMessageBuffer = 256 };

  static const quint16 kPreambleSeed;
  static const quint16 kMultipliers[7];

  // One run in either direction over a block of len bytes. Embedding: the
  // block is overwritten with random bytes (from rng, or Qt's generator
  // when none is given), then the seed and the message's length
  // bytes of message are scattered over it. Extracting: seed and length
  // are ignored; the preamble gives them and the message buffer (at least
  // 256 bytes) receives the bits. False when the run ended early: the
  // preamble's length is too large for the block, or the probe for a free
  // position gave up. On return *extracted (when given) holds the length
  // the preamble named, or -1 when it was refused.
  static bool Scatter(quint16 seed, quint8* block, int len, quint8* message, int length, Direction direction,
                      RandomGen* rng = nullptr, int* extracted = nullptr);

  // The id text of a block: the extracted message up to its first zero
  // byte; empty when the extraction ended early.
  static String ReadText(const quint8* block, int len);
  // Scatters the text's bytes (UTF-8) over the block. The message fits
  // when it has at most kMaxTextLength bytes for a 32-byte block; a longer
  // one ends where the probe gave up, and false is returned.
  static bool WriteText(const String& text, quint16 seed, quint8* block, int len, RandomGen* rng = nullptr);
};
