#pragma once
// A tray beside the board: its number, by which the game's positions name
// it, its display state and its window. The tray list owns its trays; the
// board's tray code builds on these and gives each tray its window.

#include <QtCore/QPointer>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/tRect.h"

class Tray {
 public:
  enum : quint32 {
    kMinimized = 0x1,
    kSecondState = 0x2,
  };

  explicit Tray(int number) : number(number) {}
  virtual ~Tray() = default;
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;

  bool IsMinimized() const { return (flags & kMinimized) != 0; }
  // Adds delta to the piece count and lets the tray's window show it.
  void AddCount(int delta);
  // Told of every change of a tray's count; the board rewrites the tray's
  // title with it. None: nothing is told.
  static void (*countChanged)(Tray& tray);
  // None while the tray has no window, and once its window is gone.
  QWidget* GetWindow() const { return window.data(); }

  int number;
  quint32 flags = 0;
  // The pieces whose window is this tray.
  qint32 count = 0;
  QPointer<QWidget> window;
  // Where the tray sits on the screen while it is minimised.
  Rect minimizedRect;
};

// Owns its trays and deletes them with itself.
class TrayList : public gArrayP<QVector<Tray*>, Tray> {
 public:
  TrayList() { SetOwnsItems(true); }
};

// The first tray of the list, from the front, with that number; null when
// none has it.
Tray* FindTrayById(const TrayList& list, int number);
