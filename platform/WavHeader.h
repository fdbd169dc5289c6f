#pragma once
// The header of a WAV file: the RIFF container's "fmt " chunk, which must
// describe plain PCM samples, and where the "data" chunk's samples lie.
// Sound files come from anywhere the player picked them, so the reader
// trusts no size it finds and never reads past the file.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class QIODevice;

struct WavFormat {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  qint64 dataOffset = 0;
  qint64 dataSize = 0;
};

class WavHeader {
 public:
  // The error of a file that is no WAV of a kind the game plays.
  enum : int { ErrNotPlayable = 384, ErrOpen = 359 };

  // Reads the header from the device's start; the error names the source.
  static Error Read(QIODevice& device, WavFormat& format, const String& source);
  static Error Read(const QByteArray& bytes, WavFormat& format);
  static Error ReadFile(const String& path, WavFormat& format);
};
