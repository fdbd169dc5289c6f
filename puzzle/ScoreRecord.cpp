/*
 * A new record starts through Reset, the same path that clears one.
 */
#include "puzzle/ScoreRecord.h"

ScoreRecord::ScoreRecord() { Reset(); }

void ScoreRecord::Reset() {}

String ScoreRecord::ToText(const ScoreParms&) { return String(); }

void ScoreRecord::FromHeaderItem(const String&, const String&) {}
