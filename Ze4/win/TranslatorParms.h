#pragma once

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

// One language the program offers: its code (lower case), the name shown to
// the player, and a mark the language menu uses.
struct LanguageEntry {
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
