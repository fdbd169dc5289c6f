#pragma once
// The program's agreement: the language text that holds the licence
// agreement, the notices of the software it ships and, in its gift
// section, the terms a receiver of a gift puzzle agrees to. Kinds: 2 the
// agreement as the program shows it, 3 the notices alone, 4 the agreement
// in its web form, 100 the gift terms.

#include "Ze4/sys/String.h"

namespace AgreementKinds {
enum : int { Shown = 2, Notices = 3, Web = 4, Gift = 100 };
}

// The text id of the agreement in the language files; its "@@@vers: n" line
// gives the agreement's number.
constexpr int kAgreementTextId = 19141;

// Resolves the gift section and the conditional span for the kind, then
// (except for the gift terms) puts in the notices of other software.
void ApplyGiftMarkup(String& text, int kind);

// The agreement of the current language for the kind (gift: the gift terms
// whatever the kind); version receives its number.
String AgreementText(int& version, bool gift, int kind);
// The number of the current agreement alone.
int AgreementNumber();
