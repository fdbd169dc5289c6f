#include "Ze4/sys/TextScrambler.h"

#include <cstring>

namespace {
// The sums offset + addend are 5, 8, 11 and 7, so the only bytes that would
// scramble to 0 are 0xFB, 0xF8, 0xF5 and 0xF9, which never occur in UTF-8:
// every UTF-8 text survives the round trip.
constexpr uchar kOffset = 3;
constexpr uchar kAddends[4] = {2, 5, 8, 4};
}  // namespace

ByteArray TextScrambler(const char* text, ScrambleDirection direction) {
  if (!text) return ByteArray();
  const size_t length = std::strlen(text);
  QByteArray out;
  out.reserve(int(length));
  for (size_t i = 0; i < length; ++i) {
    const uchar step = uchar(kOffset + kAddends[i % 4]);
    const uchar byte = uchar(text[i]);
    const uchar result =
        direction == ScrambleDirection::Scramble ? uchar(byte + step) : uchar(byte - step);
    if (result == 0) break;
    out.append(char(result));
  }
  return out;
}

ByteArray UnscrambleLiteralBytes(const StoredLiteral& literal) {
  return TextScrambler(literal.Scrambled().constData(), ScrambleDirection::Unscramble);
}

String UnscrambleLiteral(const StoredLiteral& literal) {
  return String(UnscrambleLiteralBytes(literal));
}
