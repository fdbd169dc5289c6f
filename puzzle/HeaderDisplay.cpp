/*
 * Answers the display queries of a puzzle header: the shown title is the stored one unchanged, the
 * other texts are empty, and both yes/no queries answer false.
 */
#include "puzzle/PuzHeader.h"

String PuzHeader::GetTitleShown() const { return title; }
String PuzHeader::GetDescription(bool) { return String(); }
String PuzHeader::GetCreditsText() { return String(); }
bool PuzHeader::IsColourOrPattern() const { return false; }
bool PuzHeader::IsByMaker() const { return false; }
String PuzHeader::GetRotationNote() const { return String(); }
String PuzHeader::DateText(const DateTime&) { return String(); }
String ShelfKindText(int) { return String(); }
