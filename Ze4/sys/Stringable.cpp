#include "Ze4/sys/Stringable.h"

#include <cmath>
#include <limits>

namespace {

// The tokenizer's default rules, as the readers of numbers rely on them.
class NumberTokens {
 public:
  NumberTokens(const QString& text, const QString& separators) : text(text), seps(separators) {}

  QString Next() {
    const int length = text.size();
    const int start = pos;
    QChar quote;
    while (pos < length) {
      const QChar c = text.at(pos);
      if (c == QLatin1Char('\'') || c == QLatin1Char('"')) quote = (quote == c) ? QChar() : c;
      if (!quote.isNull()) {
        ++pos;
        continue;
      }
      if (seps.contains(c) || c == QLatin1Char('\r') || c == QLatin1Char('\n')) break;
      ++pos;
    }
    const int end = pos;
    ++pos;
    while (pos < length && seps.contains(text.at(pos))) ++pos;
    return end > start ? text.mid(start, end - start) : QString();
  }

 private:
  const QString& text;
  const QString seps;
  int pos = 0;
};

}  // namespace

void ReadFloats(const String& text, const char* separators, float* out, int count) {
  NumberTokens tokens(text, QString::fromUtf8(separators ? separators : ""));
  for (int i = 0; i < count; ++i) out[i] = float(tokens.Next().toDouble());
}

int FloatToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(value);
}
