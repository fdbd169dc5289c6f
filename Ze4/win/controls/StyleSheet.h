#pragma once
// One rule of a Qt style sheet, built from fields and turned into the text
// the application installs (the game styles its menus this way).

#include <vector>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"

class Styler : public Parameters {
 public:
  // The selector is the three parts run together, e.g. "QMenu", "::item",
  // "::selected".
  explicit Styler(const String& part1 = String(), const String& part2 = String(), const String& part3 = String());

  Styler& SetPadding(int left, int top, int right, int bottom);
  // From a colour text; an empty text leaves the colour unset.
  Styler& SetColor(const String& text);
  Styler& SetBackground(const String& text);

  // The rule in braces after its selector; without a selector only its
  // property lines.
  String ToText() const;
  // The rules' texts in list order, joined by "\n".
  static String ListToText(const std::vector<Styler>& list);

  String selector[3];
  // Unset while invalid or all four components 0.
  Color textColour = Color(QColor());
  Color background = Color(QColor());
  String fontFamily;
  int fontSize = 0;  // pixels
  int height = 0;
  int width = 0;
  int borderWidth = -1;  // -1: no border
  String borderStyle = "solid";
  Color borderColour = Color(QColor());
  // Left, top, right, bottom; -1 not given.
  int padding[4] = {-1, -1, -1, -1};
  int margin[4] = {-1, -1, -1, -1};
  // Goes into the rule as it stands.
  String extra;
};
