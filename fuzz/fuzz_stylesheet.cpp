// Style-sheet rules built from texts: the selector parts, the colour texts,
// the font family and the extra lines come from the input, split at line
// feeds; sizes and sides from the first bytes. The colours the rule writes
// must read back to the colours it was given.

#include <vector>

#include "fuzz/FuzzSupport.h"
#include "Ze4/win/controls/StyleSheet.h"

namespace {
// The value of the first line "name value;" of the rule, empty when none.
String LineValue(const String& rule, const QString& name) {
  for (const QString& line : rule.split(QLatin1Char('\n'))) {
    if (!line.startsWith(name)) continue;
    QString value = line.mid(name.size());
    if (value.endsWith(QLatin1Char(';'))) value.chop(1);
    return String(value);
  }
  return String();
}

// A written colour is "#rrggbb" for an opaque one, else "rgba(r, g, b, a)".
void CheckColour(const String& rule, const QString& name, const Color& given) {
  if (given.IsNull()) return;
  const String value = LineValue(rule, name);
  Color read(0, 0, 0, 255);
  if (value.startsWith(QLatin1String("rgba(")) && value.endsWith(QLatin1Char(')')))
    read.FromString(String(value.mid(5, value.size() - 6)), ", ");
  else
    read.FromString(value, "");
  if (read.rgba() != given.rgba()) {
    std::fprintf(stderr, "%s wrote [%s]\n", name.toUtf8().constData(), value.toUtf8().constData());
    ZE4_FUZZ_CHECK(false, "a rule's colour reads back");
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  int numbers[8];
  for (int& n : numbers) n = int(int8_t(in.Byte()));
  const QStringList fields = in.RestText().split(QLatin1Char('\n'));
  auto field = [&fields](int i) { return i < fields.size() ? String(fields.at(i)) : String(); };

  std::vector<Styler> rules;
  Styler rule(field(0), field(1), field(2));
  rule.SetColor(field(3)).SetBackground(field(4));
  rule.fontFamily = field(5);
  rule.extra = field(6);
  rule.fontSize = numbers[0];
  rule.height = numbers[1];
  rule.width = numbers[2];
  rule.borderWidth = numbers[3] < 0 ? -1 : numbers[3];
  if (fields.size() > 7) rule.borderColour = Rgb(field(7));
  rule.SetPadding(numbers[4], numbers[5], numbers[6], numbers[7]);
  for (int i = 0; i < 4; ++i) rule.margin[i] = numbers[(i + 1) & 7];
  const String text = rule.ToText();
  // The selector decides whether the lines sit in braces.
  const String selector = field(0) + field(1) + field(2);
  ZE4_FUZZ_CHECK(selector.isEmpty() || text.startsWith(selector + "{\n"), "a rule starts with its selector");
  CheckColour(text, QStringLiteral("color: "), rule.textColour);
  CheckColour(text, QStringLiteral("background-color: "), rule.background);
  rules.push_back(rule);
  rules.push_back(Styler(field(8)).SetColor(field(9)));
  rules.push_back(Styler());
  const String list = Styler::ListToText(rules);
  ZE4_FUZZ_CHECK(list.startsWith(text), "the list starts with its first rule");
  return 0;
}
