#pragma once
// The Sounds page of the options window: the loudness, mute, the built-in
// sound set (normal or soft) and, for each sound of the game, a file of the
// player's own, a button that plays it and a box that silences it. The
// choices change the application's sound slots at once; the window's OK
// writes them to the settings. While its box is ticked the page plays a
// test sound every second.

#include <QtGui/QFont>

#include "Ze4/sys/Array.h"
#include "windows/options/WOptsPage.h"

class QPushButton;

class WOptsSounds : public WOptsPage {
 public:
  enum : int {
    kMute = 12555,
    kVolume = 12556,
    kSetCaption = 12557,
    kNormalSet = 12558,
    kSoftSet = 12559,
    kTableCaption = 12560,
    kTestSounds = 12561,
  };
  // The slot table's ids: column c of row r is kGridBase + c + kGridStride r,
  // and row r shows slot r + 2.
  enum : int { kGridBase = 12783, kGridStride = 10, kGridRows = 7, kGridColumns = 4 };
  enum : int { kColumnName = 0, kColumnFile = 1, kColumnPlay = 2, kColumnOff = 3 };
  enum : int { kFirstSlot = 2, kLastSlot = 8 };
  enum : int { kTickMs = 1000 };

  explicit WOptsSounds(WOptions* owner);

  long Event(Evn& event) override;

  // The text of the slot's sound button: its own file's name and folder
  // (below the "Sounds" folder beside the program when it lies there), or
  // the slot's name and the built-in set.
  void RefreshSlot(int slot);
  // The two set boxes follow "softSounds" while no slot has a file of its own.
  void RefreshSoundSet();
  // The text id of the slot's name.
  static int SlotTextId(int slot) { return slot + 12774; }
  // The grid's column and row of an id; negative below the grid.
  static int ColumnOf(int id) { return (id - kGridBase) % kGridStride; }
  static int RowOf(int id) { return (id - kGridBase) / kGridStride; }
  static int GridId(int column, int row) { return kGridBase + column + kGridStride * row; }
  // The folder of sounds beside the program.
  static String SoundsFolder();
  // One tick of the test sounds: pick and drop by turns while the box is
  // ticked and the Program or the Sounds page is shown.
  void Tick();

 private:
  void OnGridCommand(EvnCommand& command);
  void OnChange(EvnCtlChanged& changed);
  void ChooseFile(int slot);

  ArrayR<QPushButton*> buttons;
  QFont buttonFont;
  int timerId = 0;
};
