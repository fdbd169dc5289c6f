/*
 * Picks the language at start-up from the user's setting, the system locale and the language files
 * present, and switches it at run time. InstallLanguageSupport() hands the shell pointers to the
 * chooser, the loader and the translation helpers, so it has to run before the application that
 * uses them is built. The choice ends up in the application's translatorParms, from which
 * LoadTranslator() later takes the language.
 */
#include "Ze4/win/shell/Language.h"

#include <QtCore/QLocale>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"

const char* const DefaultLanguages = "en,English,es,Español";

TranslatorParms& SetLanguages(TranslatorParms& parms, const String& text) {
  ArrayP<String> items;
  String::Split(text, ",", items);
  parms.offered.RemoveAll();
  // Steps by pairs; a last code without a name is dropped, so "en,English,es" offers only en.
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
  const String system = localeName.left(2);
  if (parms.offered.Count() == 0) SetLanguages(parms, DefaultLanguages);
  // Set before the list is pruned, so the language may be one whose file is missing when neither
  // the setting nor the system's language is offered.
  if (parms.offered.Count() > 0) parms.language = parms.offered.At(0).code;

  // The index moves on only past a kept entry, because a removal brings the next one to the same
  // place.
  for (int i = 0; i < parms.offered.Count();) {
    if (DixFileInfo(parms, editionCode, parms.offered.At(i).code).Exists())
      ++i;
    else
      parms.offered.Remove(i);
  }

  const int systemAt = FindOfferedLanguage(parms, system);
  // Index 0 is already in front and -1 means not offered, so neither needs a move.
  if (systemAt > 0) {
    const LanguageEntry entry = parms.offered.At(systemAt);
    MutexLocker lock(parms.offered.Mutex());
    parms.offered.remove(systemAt);
    parms.offered.insert(0, entry);
  }

  LogLine("SettLang:" + setting);
  // A setting outside the pruned list is passed over: with "es" set but its file missing, the
  // locale "en_US" yields en if that is offered.
  if (!setting.isEmpty() && FindOfferedLanguage(parms, setting) >= 0)
    parms.language = setting.toLower();
  else if (FindOfferedLanguage(parms, system) >= 0)
    parms.language = system.toLower();
  LogLine("SettLang:" + parms.language);
}

Error (*ReloadHelpForLanguage)(const String& language) = nullptr;

namespace {

// An error's message template from the language file. A code the file has
// no text for keeps the untranslated form, so the details still read well.
bool TranslatedErrorTemplate(IdNum code, String& templ) {
  if (!HasTexts()) return false;
  templ = Tr(code);
  return !templ.isEmpty();
}

String TranslatedVersionWord() { return Tr(313); }

bool HasTranslator() {
  Application* application = Application::Get();
  return application && application->GetTranslator();
}

String TranslateId(IdNum id) { return Tr(id); }

}  // namespace

void ChooseLanguage(Application& application) {
  Settings* user = application.UserSettings();
  const String setting = user ? ReadSettingText(*user, "Lang") : String();
  ChooseLanguageFrom(application.translatorParms, application.editionCode, QLocale().name(),
                     setting);
}

Error SetLanguage(Application& application, const String& code, bool loadOnly) {
  application.SetTranslator(nullptr);
  // Has to be set before the load, which reads the file of this language.
  application.translatorParms.language = code;
  Error result = LoadTranslator(application);
  if (loadOnly) return result;
  if (result.IsOk() && application.HelpObject() && ReloadHelpForLanguage)
    result = ReloadHelpForLanguage(code);
  if (Settings* user = application.UserSettings()) SetSettingValue(*user, "Lang", QString(code));
  PostEvnToAll(new EvnChangeGlobal(ChangeGlobalLanguage), Ticks(0), 0);
  return result;
}

void InstallLanguageSupport() {
  Application::SetLanguageChooser(&ChooseLanguage);
  SetTranslatorLoader(&LoadTranslator);
  SetErrorTemplateSource(&TranslatedErrorTemplate);
  VersionNumber::versionWord = &TranslatedVersionWord;
  // SetServices() returns the services it replaces, so installing an empty set fetches the current
  // ones; they go back with only these two changed.
  DirLocations::Services folders = DirLocations::SetServices(DirLocations::Services());
  folders.hasTranslator = &HasTranslator;
  folders.translate = &TranslateId;
  DirLocations::SetServices(folders);
}
