#pragma once
// The desk's board windows in their least form: the main board, the tray
// windows and the mirror boards on further monitors (each a WPuz with its
// WinId), the mini image and the loupe. Each board window enters the desk's
// list while it exists, so that every change reaches every board.

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "app/graphics/WinId.h"

class TrackRect;
class Tray;
using IdxPiece = qint32;

// A window that repeats the board's changes: it gathers the rectangles of
// deferred updates and repaints or invalidates them when they are flushed.
class BoardView : public Window {
 public:
  BoardView(IdNum id, Object* owner, const WPrms& prms);

  // Invalidates the rectangle (window coordinates; null: the whole window),
  // or gathers it while a mirror-board update lock is held.
  void InvalidateRect(const Rect& rect);
  // A Qt repaint of the rectangle at once, then the pending Qt events.
  virtual void RepaintAt(const Rect& rect);
  // A Qt update of the rectangle.
  virtual void InvalidateArea(const Rect& rect);

  // The rectangle gathered while updates were deferred; null when none.
  Rect pending;
};

class WPuz : public BoardView {
 public:
  // Enters the desk's list of board windows (and the desk's window record)
  // and leaves them when destroyed.
  WPuz(WinId winId, Object* owner, const WPrms& prms);
  ~WPuz() override;

  WinId GetWinId() const { return winId; }
  // The window on the screen.
  virtual Rect ScreenRect() const;
  // Before a mirror board closes, the pieces lying on it go back to the
  // main board; the least board has none.
  virtual void BringPiecesBack() {}

  // What a binding found for the command it runs: the piece (-1: none) and
  // the pointer in this window's coordinates.
  void RecordPiece(IdxPiece piece) { recordedPiece = piece; }
  void RecordPointer(const PosInWin& pos) { recordedPointer = pos; }
  void ClearRecordedPiece() { recordedPiece = -1; }
  IdxPiece recordedPiece = -1;
  PosInWin recordedPointer;
  // The pick rectangle of the keyboard; none while not set.
  TrackRect* trackRect = nullptr;

  // --- drag images ---
  // Where the mini image is drawn in this window; null when it shows none.
  virtual Rect GetMiniImageRect(int flag = 0) const { return (void)flag, miniImageRect; }
  Rect miniImageRect;

 private:
  WinId winId;
};

// The board repeated on a further monitor: screen n has WinId -1 - n.
class WSecoMon : public WPuz {
 public:
  WSecoMon(Window* parent, const Rect& screenRect, int screen);
  ~WSecoMon() override;
  int Screen() const { return screen; }

 private:
  int screen;
};

// A tray's window: the tray's number is its WinId.
class WTray : public WPuz {
 public:
  WTray(Tray& tray, Object* owner, const WPrms& prms);
  ~WTray() override;
  Tray& GetTray() const { return tray; }

 private:
  Tray& tray;
};

// The mini image of the solution.
class WImage : public BoardView {
 public:
  WImage(Object* owner, const WPrms& prms);
  ~WImage() override;
};

// The magnifier over the board.
class Loupe {
 public:
  bool IsShown() const { return shown; }
  // Its area on the mirror boards is repainted: the rectangle, grown by 2
  // pixels, while it is shown.
  void RefreshOnSecoMons();

  bool shown = false;
  // On the screen.
  Rect rect;
};
