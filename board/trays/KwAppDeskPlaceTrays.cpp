#include <QtWidgets/QWidget>

#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"

void KwAppDesk::PlaceTrays() {
  const bool hideEmpty = User().hideEmptyTrays.GetBool();
  for (int i = 0; i < windows.trays.Count(); ++i) {
    Tray* tray = windows.trays.At(i);
    if (!tray) continue;
    const Point button = MinimizedTrayPos(i);
    tray->minimizedRect.MoveTo(button);
    QWidget* window = tray->GetWindow();
    if (!tray->IsMinimized() || !window) continue;
    const bool show = !(hideEmpty && tray->count <= 0);
    window->setVisible(show);
    // The square is a child of the board: its place goes into the board's
    // coordinates.
    QPoint at(button.x, button.y);
    if (!window->isWindow() && window->parentWidget()) at = window->parentWidget()->mapFromGlobal(at);
    if (show) window->move(at);
  }
}
