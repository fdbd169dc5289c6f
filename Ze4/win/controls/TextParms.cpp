#include "Ze4/win/controls/TextParms.h"

const char* const FontSizeMark = "$FONTSZ(";

String ScaleFontSizeMarks(const String& text, float factor) {
  const QString mark = QLatin1String(FontSizeMark);
  String out = text;
  // Each replacement removes its mark and writes only a number, so searching
  // from the start again always ends.
  for (int at = out.indexOf(mark); at >= 0; at = out.indexOf(mark)) {
    const int from = at + mark.size();
    const int close = out.indexOf(QLatin1Char(')'), from);
    const int end = close < 0 ? out.size() : close + 1;
    const String number = out.mid(from, (close < 0 ? out.size() : close) - from);
    const double value = number.isEmpty() ? 1.0 : number.ToDouble();
    out.replace(at, end - at, String::FromDouble(-1, value * double(factor)));
  }
  return out;
}
