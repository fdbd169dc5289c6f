#include "Ze4/sys/FileEncr.h"

#include <algorithm>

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

void FileEncr::Crypt(qint64 position, void* buffer, qint64 length) const {
  const int keyLength = key.size();
  if (keyLength == 0) return;
  auto* bytes = static_cast<quint8*>(buffer);
  const auto* keyBytes = reinterpret_cast<const quint8*>(key.constData());
  for (qint64 i = 0; i < length; ++i) {
    const qint64 p = position + i;
    if (p < plainPrefix) continue;
    // The key advances every 16 bytes in the first kilobyte, every kilobyte after.
    const qint32 k = qint32(p < 1024 ? (p >> 4) : (p >> 10));
    int index = k % keyLength;
    if (index < 0) index += keyLength;
    bytes[i] = quint8(bytes[i] ^ keyBytes[index] ^ 0x80);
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
  const qint64 start = Pos();
  Error e = File::Read(data, length, countRead);
  Crypt(start, data, length);
  return e;
}
