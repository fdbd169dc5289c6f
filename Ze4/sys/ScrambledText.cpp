#include "Ze4/sys/ScrambledText.h"

#include "Ze4/sys/Codec.h"

namespace {
// The XOR windows; the scrambled texts of each use are made with the same pair.
constexpr qint32 kNoticesStart = 23;
constexpr qint32 kNoticesRange = 61;
constexpr qint32 kWebAnswerStart = 9;
constexpr qint32 kWebAnswerRange = 87;

bool IsDigit(uchar c) { return c >= '0' && c <= '9'; }

// The byte an escape pair stands for. In the second byte "+" stands for "\"
// and "-" for "?", which may not travel raw.
uchar EscapedByte(uchar d1, uchar d2) {
  if (d2 == '+')
    d2 = '\\';
  else if (d2 == '-')
    d2 = '?';
  const int code = (d1 - '0') * 80 + (d2 - '0');
  if (code < 32) return uchar(code);        // control characters (and nonsense pairs)
  if (code <= 41) return uchar(code + 16);  // the digits
  if (code <= 45) return uchar("\\\"'?"[code - 42]);
  return uchar(code + 82);  // bytes from 128 up
}
}  // namespace

ScrambledText::ScrambledText(const String& scrambled, qint32 start, qint32 range)
    : start(start),
      range(range),
      data(scrambled.toUtf8()),
      mismatch(false),
      crc(0),
      expectedCrc(0) {}

ScrambledText::ScrambledText(const String& scrambled)
    : ScrambledText(scrambled, kNoticesStart, kNoticesRange) {}

ScrambledText::ScrambledText(const String& scrambled, WebAnswer)
    : ScrambledText(scrambled, kWebAnswerStart, kWebAnswerRange) {}

int ScrambledText::Decode(int mode) {
  const bool escapes = mode == 1;
  crc = 0;
  mismatch = false;
  // 64-bit so that no start or range near the limits of 32 bits can overflow.
  const qint64 last = qint64(start) + range;
  qint64 x = start;
  const uchar* in = reinterpret_cast<const uchar*>(data.constData());
  const int size = data.size();
  QByteArray out;
  out.reserve(size);
  for (int n = 0; n < size && in[n] != 0; ++n) {
    uchar byte = in[n];
    if (escapes && IsDigit(byte)) {
      // An escape cut off by the end of the text (or by a 0 byte) ends it:
      // its second byte is not there to be read.
      if (n + 1 >= size || in[n + 1] == 0) break;
      byte = EscapedByte(byte, in[n + 1]);
      ++n;
    }
    const char plain = char((byte ^ x) & 0xFF);
    out.append(plain);
    if (escapes) crc = crc32(crc, &plain, 1);
    if (++x > last) x = start;
  }
  if (escapes && crc != expectedCrc) mismatch = true;
  text = String(out);  // up to the first byte that decoded to 0
  return 0;
}
