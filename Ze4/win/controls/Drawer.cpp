/*
 * Turns the collected name, size and scale into an Icon and paints it into the rectangle.
 */
#include "Ze4/win/controls/Drawer.h"

#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Painter.h"

Drawer::Drawer(Painter* painter) : painter(painter) {}

Drawer::~Drawer() {
  if (!IsDrawn()) Draw();
}

void Drawer::Reset() {
  scale = 1.0f;
  color = Color(QColor());
  color2 = Color(QColor());
  extra = 0;
}

String Drawer::ResolvedName() const {
  if (name.isEmpty() || name.contains('/')) return name;
  return String(":/icons/" + name);
}

void Drawer::Draw() {
  // Set before the checks, so a call that finds nothing to draw also keeps the destructor from
  // trying again.
  SetDrawn();
  if (!painter || name.isEmpty() || rect.width <= 0 || rect.height <= 0) return;
  const Icon icon(ResolvedName(), size, scale);
  painter->DrawIcon(RectF(rect), icon, false);
}
