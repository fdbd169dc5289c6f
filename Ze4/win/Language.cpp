/*
 * Decides the program's language and the order in which languages are offered. ChooseLanguageFrom
 * fills an empty list with the defaults, drops entries that have no Dix file and moves the system
 * language to the front. An offered setting wins over the system language, which wins over the
 * first entry.
 */
#include "Ze4/win/Language.h"

#include "Ze4/sys/Array.h"
#include "Ze4/win/DebugLog.h"
#include "Ze4/win/Dix.h"

const char* const DefaultLanguages = "en,English,es,Español";

TranslatorParms& SetLanguages(TranslatorParms& parms, const String& text) {
  ArrayP<String> items;
  String::Split(text, ",", items);
  parms.offered.RemoveAll();
  // Takes code and name in pairs; a lone last item is ignored, so "en,English,es" offers only
  // English.
  for (int i = 0; i + 1 < items.Count(); i += 2) parms.AddOffered(*items[i], *items[i + 1]);
  return parms;
}

String NormalizeLanguageCode(const String& code) {
  if (code.Equals("eng")) return "en";
  if (code.Equals("cas")) return "es";
  if (code.Equals("cat")) return "ca";
  return code;
}

String LanguageCodeOf(const QByteArray& text) { return String(text).toLower(); }

bool SameLanguage(const String& a, const String& b) {
  return NormalizeLanguageCode(a) == NormalizeLanguageCode(b);
}

int FindOfferedLanguage(const TranslatorParms& parms, const String& code) {
  for (int i = 0; i < parms.offered.Count(); ++i)
    if (parms.offered.At(i).code.Equals(code)) return i;
  return -1;
}

void ChooseLanguageFrom(TranslatorParms& parms, const String& editionCode,
                        const String& localeName, const String& setting) {
  // The first two letters are the language: "es_ES" gives "es".
  const String system = localeName.left(2);
  if (parms.offered.Count() == 0) SetLanguages(parms, DefaultLanguages);
  // Set before the filter below, so a language is chosen even if every entry is removed.
  if (parms.offered.Count() > 0) parms.language = parms.offered.At(0).code;

  // The index moves on only past a kept entry, since Remove shifts the next one into its place.
  for (int i = 0; i < parms.offered.Count();) {
    if (DixFileInfo(parms, editionCode, parms.offered.At(i).code).Exists())
      ++i;
    else
      parms.offered.Remove(i);
  }

  const int systemAt = FindOfferedLanguage(parms, system);
  // Index 0 is already in front and -1 means not offered.
  if (systemAt > 0) {
    const LanguageEntry entry = parms.offered.At(systemAt);
    MutexLocker lock(parms.offered.Mutex());
    parms.offered.remove(systemAt);
    parms.offered.insert(0, entry);
  }

  LogLine("SettLang:" + setting);
  if (!setting.isEmpty() && FindOfferedLanguage(parms, setting) >= 0)
    parms.language = setting.toLower();
  else if (FindOfferedLanguage(parms, system) >= 0)
    parms.language = system.toLower();
  LogLine("SettLang:" + parms.language);
}
