/*
 * FromText passes its text on to ExchangeText, which returns an empty string for any input.
 */
#include "puzzle/PuzHeader.h"

String PuzHeader::ExchangeText(bool, bool, const String&) { return String(); }

String PuzHeader::FromText(const String& text, bool full) { return ExchangeText(full, false, text); }
