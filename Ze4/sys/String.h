#pragma once
// The framework's text type: a QString with the framework's conventions
// (8-bit text is UTF-8, an omitted argument reads as empty) and named operations.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

template <class T> class ArrayP;
template <class T> class ArrayR;

class String : public QString {
 public:
  String() = default;
  String(const char* text) : QString(text ? QString::fromUtf8(text) : QString()) {}
  String(const QString& other) : QString(other) {}
  String(const String& other) = default;
  String(String&& other) noexcept = default;
  explicit String(const QByteArray& bytes);
  explicit String(qint64 value) : QString(QString::number(value, 10)) {}
  String(int n, QChar c) : QString(n, c) {}

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept = default;
  String& operator=(const QString& other);
  String& operator=(const QByteArray& bytes);
  String& operator=(const char* text);
  String& Assign(const char* text);

  // The marker that optional String parameters default to. It is an empty
  // String no text ever occupies; callers compare its address to tell an
  // omitted argument from a given empty one.
  static const String& Omitted();
  bool IsOmitted() const { return this == &Omitted(); }

  int Length() const { return size(); }
  bool IsEmpty() const { return isEmpty(); }
  bool NotEmpty() const { return !IsEmpty(); }
};

// Marks a parameter or field that holds a file-system path.
class PathName : public String {
 public:
  PathName() = default;
  PathName(const String& s) { String::operator=(s); }
  PathName(const char* s) : PathName(String(s)) {}
  PathName(const String& folder, const String& name);
};

// A folder path (the folder argument of the file finder).
class DirName : public String {
 public:
  DirName() = default;
  DirName(const String& s) { String::operator=(s); }
  DirName(const char* s) : DirName(String(s)) {}
};

// A file name without a folder.
class FileName : public String {
 public:
  FileName() = default;
  FileName(const String& s) { String::operator=(s); }
  FileName(const char* s) : FileName(String(s)) {}
  FileName(const String& base, const String& extension);
};
