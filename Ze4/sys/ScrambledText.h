#pragma once
// Turns texts that reach the program scrambled (the shell's notices and the
// web service's answer to the user-state request) back into plain text: a
// rolling XOR whose value runs through a fixed window, with an escape form that
// keeps the scrambled text printable and an optional CRC-32 of the result.

#include <QtCore/QtGlobal>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/String.h"

class ScrambledText {
 public:
  // Picks the window of the web service's answers instead of the notices'.
  struct WebAnswer {};

  // A text scrambled with the notices' window.
  explicit ScrambledText(const String& scrambled);
  // A text scrambled with the web service's window.
  ScrambledText(const String& scrambled, WebAnswer);

  // Mode 0: plain XOR. Mode 1: XOR with the escape form and the CRC check,
  // which sets mismatch when crc differs from expectedCrc. Always returns 0:
  // a wrong key or a damaged text gives wrong characters, not a failure.
  int Decode(int mode);

  qint32 start;  // the first XOR value
  qint32 range;  // the XOR value runs from start to start + range, then again
  ByteArray data;
  String text;
  bool mismatch;
  String pattern;
  quint32 crc;
  quint32 expectedCrc;

 private:
  ScrambledText(const String& scrambled, qint32 start, qint32 range);
};
