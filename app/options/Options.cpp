/*
 * Walks the registered options in array order to find, copy, load, save or convert them to and
 * from text. The work on a single option is left to PropsOfId; this class adds the order, the
 * lookup by id and the report to the owner.
 */
#include "app/options/Options.h"

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/StrParser.h"

Options::Options(Object* owner) : owner(owner) {
  // The options are members of the container object, which destroys them.
  SetOwnsItems(false);
}

void Options::OnOptionChanged(PropsOfId* option) {
  // A container without an owner stays silent; the options still take their values.
  if (!owner || !option) return;
  EvnCtlChanged changed(option->id);
  SendEvn(changed, owner);
}

PropsOfId* Options::FindById(IdNum id) const {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->id == id) return At(i);
  return nullptr;
}

::Value Options::GetById(IdNum id) const {
  PropsOfId* option = FindById(id);
  return option ? ::Value(option->Value()) : ::Value();
}

bool Options::SetById(IdNum id, const ::Value& v) {
  PropsOfId* option = FindById(id);
  if (!option) return false;
  option->SetValue(v.variant);
  return true;
}

void Options::CopyFrom(const Options& other) {
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* option = At(i);
    if (PropsOfId* partner = other.FindById(option->id)) option->SetValue(partner->Value());
  }
}

void Options::ReadAll() {
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* option = At(i);
    option->Load();
    // Tested after Load, so a value found in the settings is not replaced by a computed default.
    if (option->IsAtDefault()) option->ApplyDefaultExpression();
  }
}

void Options::SaveDirty() {
  for (int i = 0; i < Count(); ++i)
    if (At(i)->Has(PropsOfId::StateDirty)) At(i)->Save(false);
}

void Options::WriteAll() {
  for (int i = 0; i < Count(); ++i) At(i)->Save(false);
}

String Options::ToText() const {
  String text;
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* option = At(i);
    const QVariant v = option->Value();
    if (option->IsBoolean() && v.toInt() == 0) continue;
    text += String("/%1:%2").arg(QString::fromUtf8(option->settingsName), OptionValueToString(v));
  }
  return text;
}

void Options::FromText(const String& text) {
  StrParser parser(text);
  for (int i = 0; i < Count(); ++i) {
    PropsOfId* option = At(i);
    // Zero goes in first because ToText leaves out switches at 0. For game options with only
    // competition and showScore at 1, the text is "/competition:1/showScore:1", and the two
    // missing switches read back as 0.
    option->SetValue(QVariant(0));
    String item;
    if (parser.GetParm(String("/%1:").arg(QString::fromUtf8(option->settingsName)), item))
      option->SetValue(QVariant(QString(item)));
  }
}
