#pragma once
// The piece filter's dialog: which pieces the boards show (the border, a
// number of knobs or the marked pieces, without the fixed or the connected
// ones), applied to the current puzzle at every change so that the boards
// show the result while it is open. OK keeps the filter, Cancel restores
// the one the puzzle had; a tray button moves the pieces shown into that
// tray and shows all again.

#include "Ze4/win/window/Window.h"
#include "puzzle/model/Puzzle.h"

class WFilterPieces : public Window {
 public:
  enum : int {
    kHeading = 100,
    kSeparator = 239,
    kBorder = 13032,
    kHeadingText = 13033,
    kKnobs = 13034,  // 13034 to 13038: 0 to 4 knobs
    kMarked = 13044,
    kNoFixed = 13045,
    kNoLinked = 13046,
    kTraysHeading = 13047,
    kFirstTray = 13048,  // 13048 + k: tray k
    kShowAll = 13060,
    kFaintHidden = 13061,
    kOk = 130,
    kCancel = 131,
    kCloseBox = 151,
    kHelp = 169,
  };
  static constexpr int kKnobChoices = 5;
  static constexpr int kTrayButtons = 9;

  // Builds the dialog over the board for the current puzzle and runs it
  // until it closes; the puzzle keeps the last filter applied.
  static void Open(Puzzle& puzzle);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  const PieceFilter& InitialFilter() const { return initial; }
  const PieceFilter& WorkingFilter() const { return working; }

 private:
  WFilterPieces(Object* parent, Puzzle& puzzle);
  // The trays a game has, by number from 0.
  static int TrayCount();
  void Apply(const PieceFilter& filter);
  // The tray buttons and show-all follow whether a filter is on.
  void UpdateButtons();
  // False for a control whose change the dialog leaves to the framework.
  bool OnChange(int id);
  void MoveShownToTray(int tray);

  Puzzle& puzzle;
  PieceFilter initial;
  PieceFilter working;
};
