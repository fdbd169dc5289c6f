#include "Ze4/sys/String.h"

const String& String::Omitted() {
  static const String marker;
  return marker;
}

String::String(const QByteArray& bytes) {
  const int nul = bytes.indexOf('\0');
  QString::operator=(QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)));
}

String& String::operator=(const String& other) {
  if (other.IsOmitted()) clear();
  else QString::operator=(other);
  return *this;
}

String& String::operator=(const QString& other) {
  QString::operator=(other);
  return *this;
}

String& String::operator=(const QByteArray& bytes) { return *this = String(bytes); }

String& String::operator=(const char* text) { return Assign(text); }

String& String::Assign(const char* text) {
  QString::operator=(text ? QString::fromUtf8(text) : QString());
  return *this;
}

PathName::PathName(const String& folder, const String& name) {
  String::operator=(String(folder + QLatin1Char('/') + name));
}

FileName::FileName(const String& base, const String& extension) {
  if (base.isEmpty()) String::operator=(extension);
  else if (extension.isEmpty()) String::operator=(base);
  else String::operator=(String(base + QLatin1Char('.') + extension));
}
