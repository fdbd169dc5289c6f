#pragma once
// Which languages the program offers and which one it uses: the offered list
// of the product (or the built-in one) without the languages whose file is
// missing, the system's language first; the user's setting "Lang" wins, then
// the system's language, then the first offered one.

#include <QtCore/QByteArray>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/TranslatorParms.h"

// Offered when the product offers nothing: code, name, code, name ...
extern const char* const DefaultLanguages;

// Empties the offered list and fills it from "code,name,code,name...".
TranslatorParms& SetLanguages(TranslatorParms& parms, const String& text);

// The two-letter form of the program's older three-letter codes ("eng",
// "cas", "cat"), in any letter case; other codes unchanged.
String NormalizeLanguageCode(const String& code);
// The UTF-8 text in lower case.
String LanguageCodeOf(const QByteArray& text);
// The normalised codes are equal.
bool SameLanguage(const String& a, const String& b);
// Index of the offered entry with the code (letter case ignored), -1 when none.
int FindOfferedLanguage(const TranslatorParms& parms, const String& code);

// The start-up choice on the given facts: the edition code names the files,
// the locale name ("es_ES") gives the system's language, setting is the
// user's "Lang" value. Fills the offered list and the current language.
void ChooseLanguageFrom(TranslatorParms& parms, const String& editionCode,
                        const String& localeName, const String& setting);

class Application;

// The start-up choice for the application: its product's offered list and
// edition code, the system locale and the user setting "Lang".
void ChooseLanguage(Application& application);

// Switches the language at run time: the translator is loaded anew for the
// code; unless only loading, the help follows, the setting "Lang" keeps the
// code and every object hears of the change (EvnChangeGlobal 86), also when
// the load failed. Answers the load's (or the help's) Error.
Error SetLanguage(Application& application, const String& code, bool loadOnly);
// The id of the language-changed notice.
constexpr int ChangeGlobalLanguage = 86;

// The help system plugs in here to follow a language switch; null while it
// has not.
extern Error (*ReloadHelpForLanguage)(const String& language);

// Plugs the language choice, the translator's loading, the translated error
// messages and the version word into the application shell. The program
// calls it once before it builds its application.
void InstallLanguageSupport();
