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
  ByteArray& operator=(const ByteArray& other);
  ByteArray& operator=(ByteArray&& other) noexcept = default;
  ByteArray& operator=(const QByteArray& other);

  // The marker that optional byte-array parameters default to.
  static const ByteArray& Omitted();
  bool IsOmitted() const { return this == &Omitted(); }

  int Count() const { return size(); }
  bool IsEmpty() const { return size() == 0; }
};
