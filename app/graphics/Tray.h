#pragma once
// A tray beside the board: its number, by which the game's positions name
// it, its display state and its window. The tray list owns its trays; the
// board's tray code builds on these and gives each tray its window.

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/Bkg.h"

class Tray {
 public:
  // Bits of the state word.
  enum : quint32 {
    kMinimized = 0x1,
    kSecondState = 0x2,
    kMaximized = kSecondState,
    kRaisedByKey = 0x4,
    // The window is being replaced: its hide is no system minimise.
    kRebuilding = 0x1000,
  };
  // Bit of the box flags: the tray shows the mini image in this game.
  enum : quint16 { kBoxMiniImage = 0x1 };

  explicit Tray(int number) : number(number), background(WinId(number), Bkg::KeyTray) {}
  virtual ~Tray() = default;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  // The minimised bit wins over every other wherever states are decided.
  bool IsMinimized() const { return (flags & kMinimized) != 0; }
  bool IsMaximized() const { return (flags & kMaximized) != 0; }
  bool IsOpen() const { return (flags & (kMinimized | kMaximized)) == 0; }
  // Open or maximised; a minimised tray still carrying the maximised bit counts.
  bool IsExpanded() const { return IsOpen() || IsMaximized(); }
  bool IsEmpty() const { return count == 0; }
  // Adds delta to the piece count and lets the tray's window show it.
  void AddCount(int delta);
  // None while the tray has no window, and once its window is gone.
  QWidget* GetWindow() const { return window.data(); }

  // --- Tray states and record ---
  // The three state changes. Here they only set the state bits; the board's
  // trays rebuild their windows as well.
  virtual void Minimize(bool quiet);
  virtual void Open();
  virtual void Maximize();

  // The tray record: "x,y,w,h;x,y;state;boxflags[;name]", the rectangle of
  // an open tray's window where it stands now. A ";" in the name is doubled
  // so that reading does not cut the name there.
  String ToText() const;
  // Reads the open rectangle, the box flags and the name; the minimised
  // place and the state are the tray's own (a loaded tray starts minimised).
  // An empty text changes nothing; reading never fails.
  void FromText(const String& text);
  // The open rectangle of tray n while it has never been opened: a quarter
  // of the desk window's client area by number; (0, 0, W/2, H/2) beyond 5.
  static Rect DefaultRect(int number);

  int number;
  quint32 flags = 0;
  quint16 boxFlags = 0;
  String name;
  // The pieces whose window is this tray.
  qint32 count = 0;
  QPointer<QWidget> window;
  // Where the tray sits on the screen while it is minimised.
  Rect minimizedRect;
  // The window's screen geometry while the tray is open; null until known.
  Rect openRect;
  // The tray's own background. Its drawing offset (texOrigin) follows the
  // window's content while a dragged left or top edge scrolls it, and goes
  // back to (0, 0) with every new window.
  Bkg background;
};

// Owns its trays and deletes them with itself.
class TrayList : public gArrayP<QVector<Tray*>, Tray> {
 public:
  TrayList() { SetOwnsItems(true); }
};

// The first tray of the list, from the front, with that number; null when
// none has it.
Tray* FindTrayById(const TrayList& list, int number);
