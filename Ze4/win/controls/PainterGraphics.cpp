#include "Ze4/win/controls/PainterGraphics.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include "Ze4/win/controls/Painter.h"

// Empty until the icon code installs its parser and drawer.
GraphicItemHooks gGraphicItemHooks;

void DrawGraphicItems(Painter& painter, const String& spec, const GraphicItemHooks& hooks) {
  painter.SetAntialias(true);
  // The transparent base replaces what the device held: blended over it, a
  // colour of alpha 0 would change nothing and the old picture would show.
  painter.Qp()->setCompositionMode(QPainter::CompositionMode_Source);
  painter.Fill(Color(0, 0, 120, 0));
  painter.Qp()->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!hooks.parse || !hooks.draw) return;
  const RectF whole(painter.DeviceRect());
  for (const QString& piece : spec.split('+')) {
    const String item(piece);
    GraphicItem parsed;
    if (!hooks.parse(item, parsed)) continue;
    RectF rect = whole;
    if (parsed.hasRect)
      rect = RectF(whole.x + whole.width * parsed.fractions.x, whole.y + whole.height * parsed.fractions.y,
                   whole.width * parsed.fractions.width, whole.height * parsed.fractions.height);
    const Color first = parsed.hasColor ? parsed.first : hooks.defaultColor;
    if (parsed.gradient) {
      QLinearGradient gradient(QPointF(rect.x, rect.y), QPointF(rect.x, rect.Bottom()));
      gradient.setColorAt(0, QColor(parsed.second));
      gradient.setColorAt(1, QColor(first));
      const Brush brush(gradient);
      hooks.draw(painter, item, parsed, rect, &brush, first);
    } else {
      hooks.draw(painter, item, parsed, rect, nullptr, first);
    }
  }
}
