#pragma once
// The framework's value record: a QVariant, or an object that the variant
// only tags by type while the address sits beside it, or an error. Controls,
// settings and macros pass values in this one form.
//
// A Value owns the object it holds only while state bit Owns is set; nothing
// sets it implicitly, and copies never own.

#include <QtCore/QVariant>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class Evn;
class Macro;
class Object;

class Value {
 public:
  // The type ids every reader compares VariantType with.
  enum : int {
    TypeObject = 1025,
    TypeEvn = 1026,
    TypeMacro = 1027,
    TypeRecord = 1028,
    TypeError = 1029,
  };
  enum : quint16 { Owns = 0x1 };

  Value();
  Value(int number);
  Value(double number);
  Value(const char* utf8);
  Value(const QVariant& variant);
  Value(Object* object);
  Value(Evn* event);
  Value(Macro* macro);
  // The error marker: the failure travels in the error field.
  Value(const Error& failure);
  Value(const Value& other);
  ~Value();
  static Value FromString(const String& text);
  // A plain record; the Value remembers how to delete it as a T.
  template <class T>
  static Value FromRecord(T* record) {
    return Value(static_cast<void*>(record), [](void* p) { delete static_cast<T*>(p); });
  }

  Value& operator=(const Value& other);
  void SetInt(int number);

  int Type() const;
  bool IsEmpty() const { return !variant.isValid(); }
  bool IsError() const { return Type() == TypeError; }
  // The held pointer of that kind, else null.
  Object* AsObject() const;
  Evn* AsEvn() const;
  void* AsRecord() const;
  Macro* AsMacro() const;
  // The same readers under the type codes that callers compare with.
  Object* PayloadOf1025() const { return AsObject(); }
  Evn* PayloadOf1026() const { return AsEvn(); }
  void* PayloadOf1028() const { return AsRecord(); }
  // Deletes the held object by its type and clears the held pointer.
  void DeleteObject();
  // As DeleteObject, except that a macro is only let go, never deleted.
  void FreePayload();
  bool IsTrue() const { return variant.toInt() != 0; }

  bool OwnsObject() const { return (state & Owns) != 0; }
  void SetOwns(bool on) { state = on ? quint16(state | Owns) : quint16(state & ~Owns); }

  QVariant variant;
  quint64 held = 0;
  Error error;
  quint16 state = 0;

 private:
  using RecordDeleter = void (*)(void*);
  Value(void* record, RecordDeleter deleter);
  RecordDeleter recordDeleter = nullptr;
};

// The variant's type, with the object types and the error marker reported
// as TypeObject .. TypeError.
int VariantType(const QVariant& variant);
// A text is read as a number and truncated toward zero; anything else by toInt.
int VariantToInt(const QVariant& variant);
// -1, 0 or 1; the first operand decides whether doubles or ints are compared.
int CompareVariants(const QVariant& a, const QVariant& b);
// The C library's toupper for character codes; other numbers come back as they are.
int ToUpper(int code);
