/*
 * Builds an option from its declaration and converts its stored QVariant to a bool, an int or a
 * text. Both constructors end in Declare, which sets the flags, puts in the default and registers
 * the option with its container.
 */
#include "app/options/Option.h"

#include "app/options/Options.h"

Option::Option(const char* key, IdNum id, int declaration, const char* defaultText,
               Options& container)
    : PropsOfId(POIdParms(id, QByteArray(key))) {
  Declare(declaration, QVariant(QString::fromUtf8(defaultText)), container);
}

Option::Option(const char* key, IdNum id, int declaration, int defaultNumber, Options& container)
    : PropsOfId(POIdParms(id, QByteArray(key))) {
  Declare(declaration, QVariant(defaultNumber), container);
}

void Option::Declare(int declaration, const QVariant& defaultValue, Options& container) {
  SetFlag(FlagBoolean, (declaration & Switch) != 0);
  SetFlag(FlagList, (declaration & List) != 0);
  SetFlag(FlagSaveAtOnce, (declaration & WriteThrough) != 0);
  // The definition's own default stays the empty text: it is what every
  // option compares with when it asks whether it is at default.
  value = defaultValue;
  container.Add(this);
  state |= StateDefault;
}

// QVariant's own conversion knows no hexadecimal prefix: the text "0x10" is false here, while
// GetInt reads it as 16.
bool Option::GetBool() { return Value().toInt() != 0; }

namespace {
int IntOf(const QVariant& v) {
  if (v.type() == QVariant::String) return String(v.toString()).ToInt(10);
  return v.toInt();
}
}  // namespace

int Option::GetInt() { return IntOf(Value()); }

String Option::GetString() { return OptionValueToString(Value()); }

::Value Option::AsValue() { return ::Value(Value()); }

::Value Option::ListEntry(const String& name) {
  const QVariant own = Value();
  // Both lengths are checked because a key may stand without a value at its index.
  for (int i = 0; i < subKeys.Count() && i < subValues.size(); ++i)
    if (*subKeys.At(i) == name) return ::Value(subValues.at(i));
  return ::Value(own);
}

void Option::SetValue(const ::Value& v) { PropsOfId::SetValue(v.variant); }

void Option::SetListEntry(const String& name, const ::Value& v) {
  int i = subKeys.Find(name);
  // Keys and values pair up by index, so missing values are padded with empty ones: for the third
  // key (i = 2) with one value stored, subValues grows from 1 to 3 before the write.
  if (i < 0 || i >= subValues.size()) {
    if (i < 0) i = subKeys.Add(new String(name));
    while (subValues.size() <= i) subValues.append(QVariant());
  }
  subValues[i] = v.variant;
  Changed();
}

bool Option::SharedBool() const { return SharedValue().toInt() != 0; }

int Option::SharedInt() const { return IntOf(SharedValue()); }
