/*
 * Byte array members that treat the omitted-argument marker as empty and convert to and from C
 * text, hexadecimal and big-endian integers. The marker is known by its address, not by its
 * content, so copying and assigning first ask whether the source is that one object. Hexadecimal
 * output of integers goes through AppendInt32BE and then HexOf, which fixes the digit order
 * whatever the machine's byte order.
 */
#include "Ze4/sys/ByteArray.h"

#include <cstring>

#include "Ze4/sys/Array.h"

// Built on first use, so a default argument evaluated during static initialisation still finds it,
// at the same address each time.
const ByteArray& ByteArray::Omitted() {
  static const ByteArray marker;
  return marker;
}

// A copy of the marker is an ordinary empty array at another address, so IsOmitted is false for
// it.
ByteArray::ByteArray(const ByteArray& other) : QByteArray() {
  if (!other.IsOmitted()) QByteArray::operator=(other);
}

ByteArray::ByteArray(const QByteArray& other) : QByteArray(other) {}

ByteArray::ByteArray(const String& text, bool byteOrderMark) : QByteArray(text.toUtf8()) {
  if (byteOrderMark) prepend("\xEF\xBB\xBF");
}

ByteArray& ByteArray::operator=(const ByteArray& other) {
  if (other.IsOmitted())
    clear();
  else
    QByteArray::operator=(other);
  return *this;
}

ByteArray& ByteArray::operator=(const QByteArray& other) {
  QByteArray::operator=(other);
  return *this;
}

ByteArray ByteArray::FromCText(const char* text) { return text ? QByteArray(text) : QByteArray(); }

ByteArray ByteArray::FromCText(const char* text, int n) {
  const int length = text ? int(std::strlen(text)) : 0;
  // "abc" with n = -1 gives 4 bytes, the letters and a NUL; with n = 2 it gives "a" and a NUL.
  // With n = 0 the result is empty and nothing is copied.
  if (n < 0) n = length + 1;
  ByteArray out(QByteArray(n, '\0'));
  if (n > 0 && length > 0) std::memcpy(out.data(), text, size_t(qMin(length, n - 1)));
  return out;
}

void ByteArray::CopyTo(char* buffer, int n) const {
  if (!buffer || n == 0) return;  // no room even for the NUL
  // The buffer must hold n bytes, or size() + 1 when n is negative. Ten bytes with n = 4 copy
  // three and put the NUL at index 3.
  const int count = n < 0 ? size() : qMin(size(), n - 1);
  std::memcpy(buffer, constData(), size_t(count));
  buffer[count] = '\0';
}

ByteArray& ByteArray::PadLeft(char c, int width) {
  if (size() < width) prepend(QByteArray(width - size(), c));
  return *this;
}

bool ByteArray::IsAllZero() const {
  for (char b : *this)
    if (b != 0) return false;
  return true;
}

bool ByteArray::HasNoControlBytes() const {
  // Where char is signed, bytes from 128 up would compare as negative and count as control bytes
  // without the cast.
  for (char b : *this)
    if (uchar(b) < 32) return false;
  return true;
}

bool ByteArray::StartsWithNoCase(const QByteArray& other) const {
  return toLower().startsWith(other.toLower());
}

ByteArray ByteArray::FromHex(const QByteArray& hex) {
  if (hex.startsWith("0x") || hex.startsWith("0X")) return QByteArray::fromHex(hex.mid(2));
  return QByteArray::fromHex(hex);
}

String ByteArray::HexOf(const QByteArray& data, const String& prefix) {
  return prefix + String(data.toHex());
}

String ByteArray::HexOfInt(int value, int width) {
  ByteArray bytes;
  bytes.AppendInt32BE(value);
  String out = HexOf(bytes);
  // 255 gives "000000ff", and with width 10 "00000000ff"; a width below 8 cuts nothing.
  return out.PadLeft(QLatin1Char('0'), width);
}

ByteArray ByteArray::CutAfterNul() {
  const int nul = indexOf('\0');
  // This array itself is cut: "ab", NUL, "cd" shrinks to 3 bytes. A NUL in last place leaves
  // nothing to cut.
  if (nul >= 0 && nul < size() - 1) truncate(nul + 1);
  return *this;
}

ByteArray& ByteArray::AppendInt32BE(qint32 value) {
  const quint32 v = quint32(value);
  const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  append(bytes, 4);
  return *this;
}

qint32 ByteArray::Int32BE() const {
  if (size() < 4) return 0;
  const uchar* b = reinterpret_cast<const uchar*>(constData());
  return qint32(quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]));
}

int ByteArray::AppendRaw(const void* data, int n) {
  const int offset = size();
  if (data && n > 0) append(static_cast<const char*>(data), n);
  return offset;
}

ByteArray& ByteArray::Join(const ArrayP<ByteArray>& list, const QByteArray& sep) {
  // Emptied before anything is read, so neither sep nor an element of the list may be this array.
  clear();
  for (int i = 0; i < list.Count(); ++i) {
    if (i > 0) append(sep);
    append(*list.At(i));
  }
  return *this;
}

int ByteArray::CTextLength() const {
  const int nul = indexOf('\0');
  return nul < 0 ? size() : nul;
}
