#include "Ze4/sys/ByteArray.h"

const ByteArray& ByteArray::Omitted() {
  static const ByteArray marker;
  return marker;
}

ByteArray::ByteArray(const ByteArray& other) : QByteArray() {
  if (!other.IsOmitted()) QByteArray::operator=(other);
}

ByteArray::ByteArray(const QByteArray& other) : QByteArray(other) {}

ByteArray& ByteArray::operator=(const ByteArray& other) {
  if (other.IsOmitted()) clear();
  else QByteArray::operator=(other);
  return *this;
}

ByteArray& ByteArray::operator=(const QByteArray& other) {
  QByteArray::operator=(other);
  return *this;
}
