/*
 * Turns bytes into Base64 text, SHA-1 digests, RC4 output and CRC-32 values. The safe Base64 form
 * is the common text layer: DigestText and Rc4Encrypt write it, and Rc4Decrypt can read it.
 * Decryption runs the encryption routine again, because XOR with the same keystream undoes itself.
 */
#include "Ze4/sys/Codec.h"

#include <zlib.h>
#include <QtCore/QCryptographicHash>
#include <climits>

String ToBase64(const ByteArray& bytes, bool stripPadding) {
  return String(QString::fromLatin1(
      bytes.toBase64(stripPadding ? QByteArray::OmitTrailingEquals : QByteArray::Base64Encoding)));
}

ByteArray ToBase64Safe(const ByteArray& bytes, bool substitute, bool stripPadding) {
  QByteArray text =
      bytes.toBase64(stripPadding ? QByteArray::OmitTrailingEquals : QByteArray::Base64Encoding);
  if (substitute) text.replace('+', '_').replace('/', '~').replace('=', '.');
  return text;
}

ByteArray FromBase64Safe(const ByteArray& bytes) {
  QByteArray text = bytes;
  text.replace('_', '+').replace('~', '/').replace('.', '=');
  return QByteArray::fromBase64(text);
}

ByteArray Sha1Digest(const ByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

String DigestText(const String& text, int from, int count) {
  QByteArray d = Sha1Digest(text.toUtf8());
  // The sum wraps modulo 256 (0xF0 + 0x20 gives 0x10). It is taken before the loop, which
  // overwrites the two bytes it comes from.
  const uchar x = uchar(uchar(d[0]) + uchar(d[1]));
  for (int k = 0; k < d.size(); ++k) d[k] = char(uchar(d[k]) ^ x);
  // Here from and count select bytes: 6 bytes become 8 characters. With a negative count all 20
  // bytes become 27 characters, and from and -count select among those.
  if (count >= 0) d = d.mid(from, count);
  const String full(QString::fromLatin1(ToBase64Safe(d, true, true)));
  if (count >= 0) return full;
  // -INT_MIN does not exist; any count that large means "the rest".
  return String(full.mid(from, count == INT_MIN ? INT_MAX : -count));
}

void Rc4Setup(Rc4State* state, const ByteArray& key) {
  qint32* s = state->s;
  for (int k = 0; k < 256; ++k) s[k] = k;
  const int keyLength = key.size();
  if (keyLength > 0) {
    const uchar* keyBytes = reinterpret_cast<const uchar*>(key.constData());
    int j = 0;
    for (int k = 0; k < 256; ++k) {
      // A key shorter than 256 bytes is repeated; bytes past the 256th have no effect.
      j = (j + s[k] + keyBytes[k % keyLength]) & 0xFF;
      qSwap(s[k], s[j]);
    }
  }
  state->i = 0;
  state->j = 0;
}

ByteArray Rc4Encrypt(Rc4State* state, const ByteArray& data, const ByteArray& key, bool asText) {
  if (key.isEmpty()) return ByteArray();
  // The schedule restarts on each call, so data split over several calls does not continue one
  // keystream.
  Rc4Setup(state, key);
  qint32* s = state->s;
  QByteArray out(data.size(), Qt::Uninitialized);
  const uchar* in = reinterpret_cast<const uchar*>(data.constData());
  int i = state->i, j = state->j;
  for (int n = 0; n < data.size(); ++n) {
    i = (i + 1) & 0xFF;
    j = (j + s[i]) & 0xFF;
    qSwap(s[i], s[j]);
    out[n] = char(in[n] ^ uchar(s[(s[i] + s[j]) & 0xFF]));
  }
  state->i = i;
  state->j = j;
  return asText ? ToBase64Safe(out, true, true) : ByteArray(out);
}

ByteArray Rc4Decrypt(Rc4State* state, const ByteArray& data, const ByteArray& key, bool fromText) {
  return Rc4Encrypt(state, fromText ? FromBase64Safe(data) : data, key, false);
}

quint32 crc32(quint32 crc, const void* data, qint64 length) {
  if (!data) return 0;
  uLong value = crc;
  const Bytef* bytes = static_cast<const Bytef*>(data);
  // zlib counts in uInt; longer inputs go through in slices.
  while (length > 0) {
    const uInt slice = uInt(qMin<qint64>(length, 1 << 30));
    // Both crc32 functions are global, and the argument types pick zlib's. Passing this function's
    // own types would make it call itself.
    value = ::crc32(value, bytes, slice);
    bytes += slice;
    length -= slice;
  }
  return quint32(value);
}
