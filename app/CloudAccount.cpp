/*
 * Turns accounts and their flags into settings text and back, and rewrites the stored group from
 * the list in memory. A flag passes through FlagsText on its way out and ParseFlags on its way in,
 * so both must spell its word alike.
 */
#include "app/CloudAccount.h"

#include <QtCore/QSettings>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "app/options/UserOptions.h"

namespace {
const char* const AccountGroup = "Account";
}  // namespace

// --- CloudAccount ---

CloudAccount::CloudAccount(const String& name, const String& flagsText) : name(name) {
  ParseFlags(flagsText);
}

void CloudAccount::ParseFlags(const String& flagsText) {
  String wrapped = flagsText;
  // The added dashes let one search pattern find a word at either end: "curr-ok" becomes
  // "-curr-ok-", where both words match although they share the middle dash. An empty text becomes
  // a single "-" and leaves both flags off.
  if (!wrapped.startsWith(QLatin1Char('-'))) wrapped.prepend(QLatin1Char('-'));
  if (!wrapped.endsWith(QLatin1Char('-'))) wrapped.append(QLatin1Char('-'));
  current = wrapped.contains(QLatin1String("-curr-"), Qt::CaseSensitive);
  ok = wrapped.contains(QLatin1String("-ok-"), Qt::CaseSensitive);
}

String CloudAccount::FlagsText() const {
  String text;
  if (current) text += QLatin1String("-curr");
  if (ok) text += QLatin1String("-ok");
  if (!text.isEmpty()) text += QLatin1Char('-');
  return text;
}

// --- CloudAccountList ---

void CloudAccountList::Clear() { accounts.RemoveAll(); }

int CloudAccountList::Find(const String& name) const {
  for (int i = 0; i < accounts.Count(); ++i)
    if (accounts.At(i).Name().Equals(name)) return i;
  return -1;
}

int CloudAccountList::Add(const CloudAccount& account) { return accounts.Add(account); }

String CloudAccountList::CurrentName() const {
  for (int i = 0; i < accounts.Count(); ++i)
    if (accounts.At(i).IsCurrent()) return accounts.At(i).Name();
  return String();
}

void CloudAccountList::Save() const {
  Application* app = Application::Get();
  QSettings* settings = app ? app->UserSettings() : nullptr;
  if (!settings) return;
  const String group(AccountGroup);
  // The group goes first, so with no account marked current the key "current" is absent afterwards
  // instead of keeping its old name.
  settings->remove(group);
  for (int i = 0; i < accounts.Count(); ++i) {
    const CloudAccount& account = accounts.At(i);
    WriteSetting(*settings, group, String::FromInt(i),
                 Value(QVariant(QString(account.Name() + "/" + account.FlagsText()))));
    if (account.IsCurrent())
      WriteSetting(*settings, group, String("current"), Value(QVariant(QString(account.Name()))));
  }
  WriteSetting(*settings, group, String("alias"), Value(QVariant(QString(alias))));
  settings->sync();
}
