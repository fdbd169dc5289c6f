#pragma once
// Repaints a piece, or a rectangle of its window, once, when it goes out of
// scope: an operation that changes what is drawn makes one on the stack and
// sets what it touched.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"

class Object;
class Piece;

class Invalidater : public Parameters {
 public:
  enum : quint8 { Done = 0x1 };

  Invalidater() = default;
  ~Invalidater();
  Invalidater(const Invalidater&) = delete;
  Invalidater& operator=(const Invalidater&) = delete;

  Invalidater& SetPiece(Piece* p) {
    piece = p;
    return *this;
  }
  // The rectangle in the coordinates of the piece's window; without one the
  // whole piece is repainted.
  Invalidater& SetRect(const Rect& r) {
    rect = RectF(r);
    return *this;
  }

  // Whether the caller runs on the thread that owns the windows.
  static bool OnMainThread();
  // Hands a repaint of the window's rectangle to the main thread through
  // the target's posted events; dropped with the target if it goes first.
  static void PostRepaint(Object* target, WinId window, const Rect& area);

  // While one lives on a worker thread, the repaints that thread posts are
  // gathered and handed to the main thread together, one posted event for
  // the lot when it ends, instead of one each: workers that set up a
  // thousand pieces then do not queue behind each other on the posting.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  quint8 flags = 0;
  Piece* piece = nullptr;
  RectF rect;
};
