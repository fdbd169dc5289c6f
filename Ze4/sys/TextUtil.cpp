#include "Ze4/sys/TextUtil.h"

#include <QtCore/QRegExp>

void EscapeHtml(String& text) {
  // "&" must go first: the later entities contain it.
  static const char* const kPairs[][2] = {
      {"&", "&amp;"},    {"á", "&aacute;"}, {"é", "&eacute;"}, {"í", "&iacute;"},
      {"ó", "&oacute;"}, {"ú", "&uacute;"}, {"Á", "&Aacute;"}, {"É", "&Eacute;"},
      {"Í", "&Iacute;"}, {"Ó", "&Oacute;"}, {"Ú", "&Uacute;"}, {"ñ", "&ntilde;"},
      {"Ñ", "&Ntilde;"}, {"©", "&copy;"},   {"“", "&#8220;"},  {"”", "&#8221;"},
  };
  for (const auto& pair : kPairs) text.Replace(pair[0], pair[1]);
}

bool IsEmailAddress(const String& text) {
  // A QRegExp keeps match state, so each call uses its own.
  QRegExp pattern(QStringLiteral("\\b[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,4}\\b"),
                  Qt::CaseInsensitive, QRegExp::RegExp);
  return pattern.exactMatch(text);
}

QStringList CapturedTexts(const QRegExp& pattern, const String& text) {
  QStringList out;
  QRegExp rx(pattern);
  int pos = 0;
  while (pos <= text.size() && (pos = rx.indexIn(text, pos)) >= 0) {
    out << rx.capturedTexts();
    // An empty match would be found again at the same place forever.
    pos += rx.matchedLength() > 0 ? rx.matchedLength() : 1;
  }
  return out;
}
