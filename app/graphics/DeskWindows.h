#pragma once
// What the game's position and window code reads of the desk: the desk
// window, the puzzle windows with the ids they were made with (main board,
// trays, mirror boards), the mirror boards in screen order, the trays, the
// gallery and the mini-image window. The desk application owns one and
// publishes it while its windows exist; each window enters itself when it
// is made. Until then nothing is published and every id has no window.
// Main thread only.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>
#include <vector>

#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"

class DeskWindows {
 public:
  struct Entry {
    QPointer<QWidget> window;
    WinId id;
  };

  DeskWindows() = default;
  DeskWindows(const DeskWindows&) = delete;
  DeskWindows& operator=(const DeskWindows&) = delete;

  // The published record, or null.
  static DeskWindows* Current();
  static void SetCurrent(DeskWindows* desk);

  // The puzzle window whose stored id is the board id; null when the id's
  // complement is not below the list's size or no entry carries the id.
  QWidget* BoardWindow(WinId id) const;

  QPointer<QWidget> desk;
  // Every board, tray and mirror window, in the order they were made.
  std::vector<Entry> puzzleWindows;
  // The mirror boards on further monitors, in the order of their screens.
  std::vector<Entry> mirrorBoards;
  TrayList trays;
  QPointer<QWidget> gallery;
  QPointer<QWidget> miniImage;
};

// The widget's rectangle in screen coordinates; empty for none.
Rect ScreenRectOf(const QWidget* widget);
