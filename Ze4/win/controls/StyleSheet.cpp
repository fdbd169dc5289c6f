#include "Ze4/win/controls/StyleSheet.h"

namespace {
bool IsSet(const Color& colour) { return !colour.IsNull(); }

// Qt reads eight hex digits as alpha first, so a translucent colour in the
// framework's "#rrggbbaa" would come out with its components shifted.
String SheetColour(const Color& colour) {
  if (colour.alpha() == 255) return colour.ToString("");
  return "rgba(" + colour.ToString(", ") + ")";
}

String Px(int value) { return String::FromInt(value) + "px"; }

String Line(const char* name, const String& value) { return String(name) + value + ";\n"; }

// One line for four equal given values, else one line for each given value.
String Sides(const char* all, const char* const names[4], const int values[4]) {
  const bool same = values[0] == values[1] && values[1] == values[2] && values[2] == values[3];
  if (same && values[0] != -1) return Line(all, Px(values[0]));
  String out;
  for (int i = 0; i < 4; ++i)
    if (values[i] != -1) out += Line(names[i], Px(values[i]));
  return out;
}

// Qt reads the font shorthand as weight and style, then size, then family:
// a size after the family is taken for part of the family name, and a
// shorthand without a size is dropped, so a family alone has its own line.
String FontLines(const String& family, int size) {
  if (family.isEmpty()) return size > 0 ? Line("font-size: ", Px(size)) : String();
  if (size <= 0) return Line("font-family: ", family);
  return Line("font: ", Px(size) + " " + family);
}
}  // namespace

Styler::Styler(const String& part1, const String& part2, const String& part3) {
  selector[0] = part1;
  selector[1] = part2;
  selector[2] = part3;
}

Styler& Styler::SetPadding(int left, int top, int right, int bottom) {
  padding[0] = left;
  padding[1] = top;
  padding[2] = right;
  padding[3] = bottom;
  return *this;
}

Styler& Styler::SetColor(const String& text) {
  if (!text.isEmpty()) textColour = Rgb(text);
  return *this;
}

Styler& Styler::SetBackground(const String& text) {
  if (!text.isEmpty()) background = Rgb(text);
  return *this;
}

String Styler::ToText() const {
  static const char* const paddings[4] = {"padding-left: ", "padding-top: ", "padding-right: ", "padding-bottom: "};
  static const char* const margins[4] = {"margin-left: ", "margin-top: ", "margin-right: ", "margin-bottom: "};
  String out = selector[0];
  if (!selector[1].isEmpty()) out += selector[1];
  if (!selector[2].isEmpty()) out += selector[2];
  const bool braces = !out.isEmpty();
  if (braces) out += "{\n";
  if (IsSet(textColour)) out += Line("color: ", SheetColour(textColour));
  if (IsSet(background)) out += Line("background-color: ", SheetColour(background));
  out += FontLines(fontFamily, fontSize);
  if (height != 0) out += Line("height:", Px(height));
  if (width != 0) out += Line("width:", Px(width));
  if (borderWidth != -1)
    out += Line("border: ", Px(borderWidth) + " " + borderStyle + " " + SheetColour(borderColour));
  out += Sides("padding: ", paddings, padding);
  out += Sides("margin: ", margins, margin);
  out += extra;
  if (braces) out += "}\n";
  return out;
}

String Styler::ListToText(const std::vector<Styler>& list) {
  String out;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += "\n";
    out += list[i].ToText();
  }
  return out;
}
