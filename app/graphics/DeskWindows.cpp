/*
 * Holds the published desk as a plain pointer that it neither owns nor deletes, and looks up board
 * windows by id.
 */
#include "app/graphics/DeskWindows.h"

namespace {
DeskWindows* currentDesk = nullptr;
}  // namespace

DeskWindows* DeskWindows::Current() { return currentDesk; }

void DeskWindows::SetCurrent(DeskWindows* desk) { currentDesk = desk; }

QWidget* DeskWindows::BoardWindow(WinId id) const {
  if (!id.IsBoard() || size_t(~id.Value()) >= puzzleWindows.size()) return nullptr;
  // A destroyed widget leaves its entry behind with a null QPointer.
  for (const Entry& entry : puzzleWindows)
    if (entry.id == id) return entry.window.data();
  return nullptr;
}

Rect ScreenRectOf(const QWidget* widget) {
  if (!widget) return Rect();
  return Rect(Point(widget->mapToGlobal(QPoint(0, 0))), Size(widget->width(), widget->height()));
}

