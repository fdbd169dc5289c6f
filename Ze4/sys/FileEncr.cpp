#include "Ze4/sys/FileEncr.h"

#include <algorithm>
#include <cstring>

#include "Ze4/sys/TextScrambler.h"

FileEncr::FileEncr(const QString& path, const QByteArray& key, qint32 plainPrefix)
    : File(path), plainPrefix(plainPrefix), key(key) {}

FileEncr::FileEncr(const QFileInfo& info, const QByteArray& key, qint32 plainPrefix)
    : File(info), plainPrefix(plainPrefix), key(key) {}

FileEncr::FileEncr(const QString& path, const StoredLiteral& key, qint32 plainPrefix)
    : FileEncr(path, UnscrambleLiteralBytes(key), plainPrefix) {}

FileEncr::~FileEncr() = default;

void FileEncr::SetKey(const QByteArray& newKey, qint32 newPlainPrefix) {
  key = newKey;
  plainPrefix = newPlainPrefix;
}

void FileEncr::SetKey(const StoredLiteral& newKey, qint32 newPlainPrefix) {
  SetKey(UnscrambleLiteralBytes(newKey), newPlainPrefix);
}

namespace {

// XORs a run of bytes with one byte, eight at a time; a picture of megabytes
// is deciphered at memory speed instead of one byte per step.
void XorRun(quint8* bytes, qint64 length, quint8 mask) {
  const quint64 wide = quint64(mask) * 0x0101010101010101ull;
  qint64 i = 0;
  for (; i + 8 <= length; i += 8) {
    quint64 word;
    std::memcpy(&word, bytes + i, sizeof word);
    word ^= wide;
    std::memcpy(bytes + i, &word, sizeof word);
  }
  for (; i < length; ++i) bytes[i] = quint8(bytes[i] ^ mask);
}

}  // namespace

void FileEncr::Crypt(qint64 position, void* buffer, qint64 length) const {
  const int keyLength = key.size();
  if (keyLength == 0 || length <= 0) return;
  auto* bytes = static_cast<quint8*>(buffer);
  const auto* keyBytes = reinterpret_cast<const quint8*>(key.constData());
  qint64 i = position < plainPrefix ? std::min(length, qint64(plainPrefix) - position) : 0;
  while (i < length) {
    const qint64 p = position + i;
    // The key advances every 16 bytes in the first kilobyte, every kilobyte
    // after; each step's bytes share one key byte.
    const int shift = p < 1024 ? 4 : 10;
    const qint64 stepEnd = ((p >> shift) + 1) << shift;
    const qint64 n = std::min(length - i, stepEnd - p);
    const qint32 k = qint32(p >> shift);
    int index = k % keyLength;
    if (index < 0) index += keyLength;
    XorRun(bytes + i, n, quint8(keyBytes[index] ^ 0x80));
    i += n;
  }
}

Error FileEncr::Write(const void* data, qint64 length) {
  if (length <= 0) return Error();
  // Enciphered through a bounce buffer: the caller's bytes are never changed,
  // not even for the duration of the call.
  constexpr qint64 kChunk = 4096;
  quint8 chunk[kChunk];
  const auto* source = static_cast<const quint8*>(data);
  qint64 done = 0;
  while (done < length) {
    const qint64 n = std::min(kChunk, length - done);
    std::copy(source + done, source + done + n, chunk);
    Crypt(Pos(), chunk, n);
    Error e = File::Write(chunk, n);
    if (!e.IsOk()) return e;
    done += n;
  }
  return Error();
}

Error FileEncr::Read(void* data, qint64 length, qint64* countRead) {
  // A long read is deciphered a chunk at a time, right after the chunk is
  // read and while it is still in the cache, instead of in a second pass
  // over megabytes.
  constexpr qint64 kChunk = 256 * 1024;
  auto* bytes = static_cast<quint8*>(data);
  qint64 done = 0;
  Error e;
  do {
    const qint64 start = Pos();
    const qint64 n = std::min(kChunk, length - done);
    qint64 got = 0;
    e = File::Read(bytes + done, n, &got);
    Crypt(start, bytes + done, n);
    done += std::max<qint64>(got, 0);
    if (!e.IsOk() || got < n) break;
  } while (done < length);
  if (countRead) *countRead = done;
  return e;
}
