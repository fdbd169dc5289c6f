#pragma once
// The parameters of drawing one icon with a painter, as the graphic menus
// draw theirs: built on the stack, changed through chained setters, and
// drawn at the latest when the record goes out of scope.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class Painter;

class Drawer : public Parameters {
 public:
  enum : quint8 { kOption = 0x1 };
  enum : quint8 { kDrawn = 0x1, kColorGiven = 0x2 };

  explicit Drawer(Painter* painter);
  // Draws the icon unless it was drawn already.
  ~Drawer();
  Drawer(const Drawer&) = delete;
  Drawer& operator=(const Drawer&) = delete;

  // Scale 1, both colours none (invalid), the last int cleared.
  void Reset();

  bool Option() const { return (options & kOption) != 0; }
  Drawer& SetOption(bool on = true) {
    options = on ? quint8(options | kOption) : quint8(options & ~kOption);
    return *this;
  }
  bool IsDrawn() const { return (state & kDrawn) != 0; }
  void SetDrawn() { state |= kDrawn; }
  bool HasColor() const { return (state & kColorGiven) != 0; }
  // The icon's colour; marks the colour as given.
  Drawer& SetColor(const Color& value) {
    color = value;
    state |= kColorGiven;
    return *this;
  }
  Drawer& SetName(const String& icon) {
    name = icon;
    return *this;
  }
  Drawer& SetRect(const Rect& area) {
    rect = area;
    return *this;
  }

  // The icon's resource: a name without "/" lies under ":/icons/".
  String ResolvedName() const;
  // Draws the icon into the rectangle (once); nothing without a painter,
  // a name or an area.
  void Draw();

  quint8 options = 0;
  quint8 state = 0;
  Painter* painter = nullptr;
  Rect rect;
  Color color{0, 0, 0};
  Color color2{0, 0, 0};
  String name;
  Size size;
  Point point;
  float scale = 1.0f;
  int extra = 0;
};
