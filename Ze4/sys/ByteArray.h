#pragma once
// The framework's byte array: a QByteArray that reads the omitted-argument
// marker as empty. Hexadecimal forms are lower-case and fixed width.

#include <QtCore/QByteArray>

#include "Ze4/sys/String.h"

class ByteArray : public QByteArray {
 public:
  ByteArray() = default;
  ByteArray(const ByteArray& other);
  ByteArray(const QByteArray& other);
  ByteArray(ByteArray&& other) noexcept = default;
  // The bytes of the C text, as QByteArray's; settles ByteArray("...") between
  // the QByteArray and the String constructor.
  explicit ByteArray(const char* text) : QByteArray(text) {}
  // The UTF-8 bytes of the text, with the UTF-8 byte-order mark in front when asked.
  explicit ByteArray(const String& text, bool byteOrderMark = false);
  ByteArray& operator=(const ByteArray& other);
  ByteArray& operator=(ByteArray&& other) noexcept = default;
  ByteArray& operator=(const QByteArray& other);

  // The marker that optional byte-array parameters default to.
  static const ByteArray& Omitted();
  bool IsOmitted() const { return this == &Omitted(); }

  int Count() const { return size(); }
  bool IsEmpty() const { return size() == 0; }
  ByteArray Mid(int pos, int n = -1) const { return mid(pos, n); }
  char* Data() { return data(); }
  char* DataAt(int i) { return data() + i; }
  const char* DataAt(int i) const { return constData() + i; }

  // The bytes of the C text without its NUL (empty for a null pointer).
  static ByteArray FromCText(const char* text);
  // Exactly n bytes (the text's length + 1 when n < 0): the text cut to n - 1
  // bytes, then zeros; the last byte is always 0.
  static ByteArray FromCText(const char* text, int n);
  // Copies at most n - 1 bytes (all when n < 0) and a NUL after them.
  void CopyTo(char* buffer, int n) const;
  ByteArray& PadLeft(char c, int width);
  bool IsAllZero() const;
  bool HasNoControlBytes() const;
  bool StartsWithNoCase(const QByteArray& other) const;
  // A leading "0x" (either case) is skipped; bad digits as QByteArray::fromHex.
  static ByteArray FromHex(const QByteArray& hex);
  static String HexOf(const QByteArray& data, const String& prefix = String::Omitted());
  // Eight digits, most significant byte first; '0's in front up to width.
  static String HexOfInt(int value, int width = 0);
  // Cuts right after the first NUL when one lies before the end (the NUL
  // stays); returns a copy of the result.
  ByteArray CutAfterNul();
  ByteArray& AppendInt32BE(qint32 value);
  // The first four bytes, most significant first; 0 when fewer are there.
  qint32 Int32BE() const;
  // Returns the offset of the appended bytes.
  int AppendRaw(const void* data, int n);
  ByteArray& Join(const ArrayP<ByteArray>& list, const QByteArray& sep);
  int CTextLength() const;
};

inline ByteArray operator+(const ByteArray& a, const ByteArray& b) {
  ByteArray out(a);
  out.append(b);
  return out;
}
