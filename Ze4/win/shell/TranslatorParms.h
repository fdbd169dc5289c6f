#pragma once

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

// One language the program offers: its code (lower case), the name shown to
// the player, and a mark the language menu uses.
struct LanguageEntry {
  LanguageEntry() = default;
  // The code is kept in lower case; a leading "*" is dropped and sets the mark.
  LanguageEntry(const String& languageCode, const String& name)
      : code(languageCode.toLower()), displayName(name) {
    if (code.startsWith(QLatin1Char('*'))) {
      code.remove(0, 1);
      mark = true;
    }
  }

  String code;
  String displayName;
  bool mark = false;
};

// The language settings of the product. The language selection fills them;
// the translator reads the preferred language and falls back to the offered
// ones in their order.
class TranslatorParmsBase : public Parameters {
 public:
  TranslatorParmsBase() { offered.reserve(16); }

  // Appends an entry made of the code and the name; answers its index.
  int AddOffered(const String& code, const String& displayName) {
    return offered.Add(LanguageEntry(code, displayName));
  }

  bool option1 = false;
  bool option2 = false;
  String language;  // empty: the application's default language
  ArrayR<LanguageEntry> offered;
  int spare = 0;
};

class TranslatorParms : public TranslatorParmsBase {
 public:
  String note;
  // Replaces the executable's path when the language files are looked for;
  // empty means the executable's own path.
  String exePath;
};
