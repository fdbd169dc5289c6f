#pragma once
// Small text utilities that are not members of String: HTML entity escaping,
// an e-mail address test and a regular-expression capture collector.

#include <QtCore/QStringList>

#include "Ze4/sys/String.h"

class QRegExp;

// Replaces "&" first, so entities written here are not escaped again, then
// the accented letters, the copyright sign and curly double quotes by their
// entities. '<' and '>' are left alone.
void EscapeHtml(String& text);

// True when the whole text is one e-mail address.
bool IsEmailAddress(const String& text);

// For each match from the start of the text on: the whole match, then each
// group. An empty match moves the search on by one character.
QStringList CapturedTexts(const QRegExp& pattern, const String& text);
