#pragma once
// The nail that pins a group of pieces to the board while the player drags
// it, the loupe's mapping of board points, and the piece filter's caption.
// The board window drives the nail's gestures and owns the loupe; what the
// model needs of them is here.

#include <QtCore/QtGlobal>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Drag.h"
#include "app/graphics/WinId.h"

class AWidget;
class Image;
class Painter;
struct PieceFilter;

// What the model reads of the board's magnifier. The board's loupe is one
// and makes itself current while it exists.
class LoupeMap {
 public:
  enum : quint16 { Shown = 0x0001, Detached = 0x0100 };

  static LoupeMap* Current();
  static void SetCurrent(LoupeMap* loupe);

  // Where the magnifier shows the point: centre + (point - centre) x zoom
  // on the screen, truncated, back in the point's window. Unchanged while
  // the loupe is not shown (or there is none).
  static PosInWin MapPoint(const LoupeMap* loupe, const PosInWin& point);
  // Both corners mapped in the window's coordinates while the loupe is
  // shown and attached and a window is given; else the rectangle as given.
  static Rect MapRect(const LoupeMap* loupe, const Rect& rect, WinId window);

  bool IsShown() const { return (flags & Shown) != 0; }

  quint16 flags = 0;
  PosInWin centre;
  float zoom = 1.0f;
};

class Nail : public Dragable {
 public:
  // The command the owner window receives when the drag ends.
  enum : int { CmdDropNail = 12352 };

  // At the tip point in the window's coordinates.
  Nail(AWidget* window, WinId id, const Point& tip);
  // At the tip, on the board window of its window id.
  explicit Nail(const PosInWin& tip);

  // The picture's rectangle with the hot spot on the tip, through the loupe.
  Rect DrawRect() const override;
  void Draw(Painter* painter, const Point& offset) override;

  WinId GetWinId() const { return id; }
  const Point& GetHotSpot() const { return hotSpot; }

  // The tip of the nail picture: its bottom-centre pixel.
  static Point HotSpot(const Image& picture);
  // The flight's time in ms: a third of the screen distance, 100 to 600.
  static int FlightMs(const PosInWin& from, const PosInWin& to);
  // Flies the nail picture from one place to the other; the animation owns
  // itself. Nothing flies until the animations plug in their flyer.
  static void Fly(const PosInWin& from, const PosInWin& to);

  IdNum commandId = CmdDropNail;

 private:
  WinId id;
  Point hotSpot;
};

// The caption of the piece filter the board shows; empty when it shows all.
String FilterCaption(const PieceFilter& filter);
