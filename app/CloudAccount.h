#pragma once
// The player's accounts of the maker's web service and the alias under
// which scores appear in the rankings, kept in the user settings group
// "Account": one key per account ("0", "1", ...) holding the name, "/" and
// the flags text, then "current" and "alias".

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class CloudAccount {
 public:
  CloudAccount() = default;
  // Both flags off, then those the flags text names.
  CloudAccount(const String& name, const String& flagsText);

  // The text is wrapped in "-" where it does not already start or end with
  // one; a flag is on when "-word-" occurs in it, letter case counting.
  void ParseFlags(const String& flagsText);
  // "-curr", "-ok" for the flags that are on, closed by "-" when any was
  // written: "-curr-ok-", "-ok-" or "".
  String FlagsText() const;

  const String& Name() const { return name; }
  bool IsCurrent() const { return current; }
  void SetCurrent(bool on) { current = on; }
  bool IsOk() const { return ok; }
  void SetOk(bool on) { ok = on; }
  void ClearOk() { ok = false; }

 private:
  String name;
  bool current = false;
  bool ok = false;
};

class CloudAccountList {
 public:
  CloudAccountList() = default;
  CloudAccountList(const CloudAccountList&) = delete;
  CloudAccountList& operator=(const CloudAccountList&) = delete;

  // Removes every account; the alias stays.
  void Clear();
  // The first account of that name, letter case ignored; -1 when none.
  int Find(const String& name) const;
  // Appends under the array's lock; the index of the new account.
  int Add(const CloudAccount& account);
  CloudAccount& At(int index) { return accounts.At(index); }
  const CloudAccount& At(int index) const { return accounts.At(index); }
  int Count() const { return accounts.Count(); }
  bool IsLoaded() const { return loaded; }
  void SetLoaded(bool on) { loaded = on; }
  const String& Alias() const { return alias; }
  void SetAlias(const String& text) { alias = text; }
  // The name of the first account marked current; "" when none is.
  String CurrentName() const;

  // Rewrites the whole group "Account" of the user settings and syncs, so
  // that no key of a longer former list is left behind.
  void Save() const;

 private:
  ArrayR<CloudAccount> accounts;
  bool loaded = false;
  String alias;
};
