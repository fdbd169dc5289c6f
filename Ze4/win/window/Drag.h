#pragma once
// The framework's own pointer drags, which run without Qt's drag and drop: a
// Dragable carried with the pointer across the framework's windows and
// controls, held by the application's drag record while the drag runs. The
// application's drag operations (TrackDrag, FilterControlMouse, the window
// drag by body) are in Drag.cpp.

#include <QtCore/QPointer>
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class AWindow;
class CmdPaint;
class Painter;

// A thing the user carries with the pointer. It is drawn on one window at a
// time, at a position in that window's coordinates; the window draws it over
// its own paint. Made by whoever starts the drag and owned by the
// application's drag record from Application::StartDragableDrag on.
class Dragable {
 public:
  Dragable(AWidget* window, const Point& pos, const Size& size);
  virtual ~Dragable() = default;
  Dragable(const Dragable&) = delete;
  Dragable& operator=(const Dragable&) = delete;

  // The area it is drawn in, in its window's coordinates.
  virtual Rect DrawRect() const { return Rect(pos, size); }
  // Draws it with the painter of its window, shifted by the offset.
  virtual void Draw(Painter* painter, const Point& offset) {}

  // Repaints the old area, takes the window when one is given, then the
  // position, and repaints the new area.
  void MoveTo(const Point& pos, AWidget* window = nullptr);
  // Repaints the area in its window.
  void Repaint();

  // The window it is on; null once that window is gone.
  AWidget* Window() const;
  const Point& Pos() const { return pos; }
  const Size& GetSize() const { return size; }

  // A cursor of its own shows while it is dragged; without one the pointer
  // is hidden and the drawn item stands for it.
  void SetCursor(const QCursor& shape);
  bool HasCursor() const { return hasCursor; }
  const QCursor& Cursor() const { return cursor; }

 private:
  AWidget* window = nullptr;
  // Watches the window's Qt side, so that a window closed during the drag
  // is never touched.
  QPointer<QWidget> windowAlive;
  Point pos;
  Size size;
  QCursor cursor;
  bool hasCursor = false;
};

// After the window's CmdPaint was sent: draws the dragged item over the
// window when it is on this window and the handler did not set bit 0 of the
// paint flags.
void DrawDraggedOver(AWindow* window, const CmdPaint& paint);

// The cursor of a widget while a Dragable is dragged: the drag's own cursor
// (given again to the mouse grabber when there is one), or a hidden pointer
// with the drawn area repainted. False when no drag runs.
bool SetDragCursor(AWidget* widget);
