#include "Ze4/obj/Value.h"

#include <QtCore/QMetaType>
#include <cctype>
#include <cmath>
#include <limits>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Object.h"

namespace {
// Empty tags: the variant only carries their type, the address lies beside it.
struct ValueObjectTag {};
struct ValueEvnTag {};
struct ValueMacroTag {};
struct ValueRecordTag {};
struct ValueErrorTag {};
}  // namespace

Q_DECLARE_METATYPE(ValueObjectTag)
Q_DECLARE_METATYPE(ValueEvnTag)
Q_DECLARE_METATYPE(ValueMacroTag)
Q_DECLARE_METATYPE(ValueRecordTag)
Q_DECLARE_METATYPE(ValueErrorTag)

namespace {
// Qt hands out user type ids in the order of registration, and other code
// may register first; so the ids we compare with are fixed here and Qt's
// are translated to them.
struct TagTypes {
  int ids[5];
  TagTypes() {
    ids[0] = qRegisterMetaType<ValueObjectTag>("ValueObjectTag");
    ids[1] = qRegisterMetaType<ValueEvnTag>("ValueEvnTag");
    ids[2] = qRegisterMetaType<ValueMacroTag>("ValueMacroTag");
    ids[3] = qRegisterMetaType<ValueRecordTag>("ValueRecordTag");
    ids[4] = qRegisterMetaType<ValueErrorTag>("ValueErrorTag");
  }
  int QtId(int fixed) const { return ids[fixed - Value::TypeObject]; }
};

const TagTypes& Tags() {
  static const TagTypes tags;
  return tags;
}

QVariant TagVariant(int fixed) { return QVariant(Tags().QtId(fixed), nullptr); }
}  // namespace

int VariantType(const QVariant& variant) {
  const int type = variant.type();
  if (type != QVariant::UserType) return type;
  const int user = variant.userType();
  const TagTypes& tags = Tags();
  for (int i = 0; i < 5; ++i)
    if (tags.ids[i] == user) return Value::TypeObject + i;
  // A foreign type that Qt happened to number like one of ours must not pass
  // for it.
  if (user >= Value::TypeObject && user <= Value::TypeError) return QVariant::UserType;
  return user;
}

int VariantToInt(const QVariant& variant) {
  if (variant.type() != QVariant::String) return variant.toInt();
  const double number = variant.toString().toDouble();
  // Truncating a number outside int (or NaN) is undefined; clamp instead.
  if (std::isnan(number)) return 0;
  if (number >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (number <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return int(number);
}

int CompareVariants(const QVariant& a, const QVariant& b) {
  if (a.canConvert<double>()) {
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x == y ? 0 : 1);
  }
  if (a.canConvert<int>()) {
    const int x = VariantToInt(a);
    const int y = VariantToInt(b);
    return x < y ? -1 : (x == y ? 0 : 1);
  }
  return 0;
}

int ToUpper(int code) {
  // toupper is undefined outside unsigned char and EOF.
  if (code < 0 || code > 255) return code;
  return std::toupper(code);
}

Value::Value() = default;
Value::Value(int number) : variant(number) {}
Value::Value(double number) : variant(number) {}
Value::Value(const char* utf8) : variant(QString::fromUtf8(utf8)) {}
Value::Value(const QVariant& variant) : variant(variant) {}
Value::Value(Object* object) : variant(TagVariant(TypeObject)), held(quint64(quintptr(object))) {}
Value::Value(Evn* event) : variant(TagVariant(TypeEvn)), held(quint64(quintptr(event))) {}
Value::Value(Macro* macro) : variant(TagVariant(TypeMacro)), held(quint64(quintptr(macro))) {}
Value::Value(const Error& failure) : variant(TagVariant(TypeError)) { error = failure; }
Value::Value(void* record, RecordDeleter deleter)
    : variant(TagVariant(TypeRecord)), held(quint64(quintptr(record))), recordDeleter(deleter) {}

Value::Value(const Value& other) { *this = other; }

Value::~Value() {
  if (OwnsObject()) DeleteObject();
}

Value Value::FromString(const String& text) { return Value(QVariant(static_cast<const QString&>(text))); }

Value& Value::operator=(const Value& other) {
  if (this == &other) return *this;
  // An owner that took another value's pointer would delete an object that is
  // not its own; it lets go of (deletes) its own first.
  if (OwnsObject() && other.held != held) {
    DeleteObject();
    SetOwns(false);
  }
  variant = other.variant;
  held = other.held;
  recordDeleter = other.recordDeleter;
  if (other.IsError()) error = other.error;
  return *this;
}

void Value::SetInt(int number) {
  // Once the variant is an int nothing would know how to delete the object.
  if (OwnsObject()) {
    DeleteObject();
    SetOwns(false);
  }
  variant = QVariant(number);
}

int Value::Type() const { return VariantType(variant); }

Object* Value::AsObject() const {
  return Type() == TypeObject ? reinterpret_cast<Object*>(quintptr(held)) : nullptr;
}
Evn* Value::AsEvn() const { return Type() == TypeEvn ? reinterpret_cast<Evn*>(quintptr(held)) : nullptr; }
void* Value::AsRecord() const {
  return Type() == TypeRecord ? reinterpret_cast<void*>(quintptr(held)) : nullptr;
}
Macro* Value::AsMacro() const {
  return Type() == TypeMacro ? reinterpret_cast<Macro*>(quintptr(held)) : nullptr;
}

void Value::DeleteObject() {
  switch (Type()) {
    case TypeObject:
      delete AsObject();
      break;
    case TypeEvn:
      delete AsEvn();
      break;
    case TypeMacro:
      delete AsMacro();
      break;
    case TypeRecord:
      if (recordDeleter) recordDeleter(AsRecord());
      break;
    default:
      break;
  }
  held = 0;
}

void Value::FreePayload() {
  if (Type() == TypeMacro) {
    held = 0;
    return;
  }
  DeleteObject();
}
