#pragma once
// An editable rectangle laid over a window: drawn out as a rubber band,
// moved by dragging inside it, resized by its corners and edges, removed by
// Escape. It is no widget: it stands first in its owner's handler list, so it
// sees the owner's mouse and key events before the owner does, and the
// owner's paint code draws it with Draw. The owner hears of every step
// through EvnTrackRect and may refuse the start of a move or resize, or the
// removal.

#include <QtCore/Qt>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"

class AWidget;
class Painter;
class QBrush;
class QPen;
class TrackRect;

// How a tracking rectangle looks and behaves; copied by the rectangle.
struct TrackParms {
  Rgb colour{70, 210, 150, 255};
  // Draw shows nothing.
  bool noFrame = false;
  // The rectangle starts as a rubber band being drawn out.
  bool trackAtCreation = false;
  // A press on a handle starts no resize.
  bool noResize = false;
  // The rectangle is filled with the colour at half alpha.
  bool fill = false;
  // A press outside the rectangle and its handles removes it.
  bool closeOnOutsidePress = false;
};

// Told to the owner after each step of a tracking rectangle. The owner may
// stop the codes MoveStarting, ResizeStarting, Closing and ClosingByOwner.
class EvnTrackRect : public Evn {
 public:
  enum Code : int {
    MoveStarting = 0,
    ResizeStarting = 1,
    Resized = 2,
    Moved = 3,
    ResizeEnded = 4,
    MoveEnded = 5,
    // Close(true): Escape, an outside press, a rubber band left tiny.
    Closing = 6,
    // Close(false).
    ClosingByOwner = 7,
  };

  static EvnKind evnKind;
  EvnTrackRect(TrackRect* rect, int code) : Evn(evnKind), rect(rect), code(code) {}

  TrackRect* rect;
  int code;
};

class TrackRect : public Rect, public Object {
 public:
  enum : quint16 {
    StateResizing = 0x100,
    StateMoving = 0x200,
    StateHidden = 0x1000,
    // The rubber band has not yet covered more than NewAreaLimit square
    // pixels; the owner hears nothing while it is set.
    StateNew = 0x2000,
  };
  enum : int { NewAreaLimit = 256, HoverTolerance = 4, PressTolerance = 5 };

  // The rectangle starts at the top-left with no size. With a start point
  // and trackAtCreation it is drawn out to that point at once.
  TrackRect(AWidget* owner, const TrackParms& parms, const Point& topLeft, const Point* start = nullptr);
  ~TrackRect() override;

  const void* ClassTag() const override;
  // The owner's mouse events (in the owner's coordinates) and keys.
  long Event(Evn& event) override;

  // Draws the frame moved by the offset, unless hidden, without frame or
  // narrower or lower than 2 pixels.
  void Draw(Painter& painter, const Point& offset) const;
  // A hidden rectangle still takes the mouse; it is only not drawn.
  void SetHidden(bool on);
  // Draws in the colour from now on (and fills in it, when it fills).
  void SetColor(const Color& colour);
  // The handle (2 to 9) at the point within the tolerance, or -1: corners
  // 2 top-left, 3 top-right, 4 bottom-right, 5 bottom-left win over edges 6
  // left, 7 top, 8 right, 9 bottom.
  int PickHandle(const Point& point, int tolerance) const;
  // Moves the sides of the handle to the point. A drag past the opposite
  // side flips the rectangle and goes on with the mirrored handle.
  void ResizeTo(int handle, const Point& point);
  // False when the owner refuses the move.
  bool StartMove(const Point& point);
  void EndResize();
  void EndMove();
  // Asks the owner, then removes the rectangle: false when the owner stopped
  // it. The rectangle leaves the owner's handlers at once and is deleted
  // after the event being handled, so neither the owner nor the rectangle's
  // own handler may use it after a true answer.
  bool Close(bool byUser);

  // The rectangle may not leave the limit; an all-zero limit is none.
  void SetLimit(const Rect& bounds) { limit = bounds; }
  quint16 State() const { return state; }
  bool Has(quint16 bits) const { return (state & bits) != 0; }
  int Handle() const { return handle; }
  // Null once the rectangle closed or its owner went.
  AWidget* Owner() const { return owner; }

  static Qt::CursorShape HandleCursor(int handle);

 private:
  void SetState(quint16 bits, bool on) { state = on ? quint16(state | bits) : quint16(state & ~bits); }
  // False when the owner stopped the notification.
  bool Tell(int code);
  void Repaint(const Rect& area);
  void SetOwnerCursor(Qt::CursorShape shape);
  void MakePenBrush();
  // The mouse part of Event. After a Close the rectangle may be gone, so
  // nothing of it is touched once Close was called.
  void Mouse(class EvnMou& mou);

  AWidget* owner;
  // The owner's Object part, kept for telling the owner's end, when the
  // owner can no longer be converted.
  Object* ownerObject;
  TrackParms parms;
  quint16 state = 0;
  QPen* pen = nullptr;
  QBrush* brush = nullptr;
  int handle = 0;
  Point grabOffset;
  Rect limit;
  // Set once Close went through: the rectangle waits for its deletion.
  bool closed = false;
};

// The marker function behind TrackRect's ClassTag.
int TrackRectClassMarker();
