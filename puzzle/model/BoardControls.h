#pragma once
// The desk's controls round the board: the graphic menus, the loupe, the
// mini image's window, the action bar, the menu bar, the board's menu and
// the keyboard focus.
//
// NullBoardControls answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.



class BoardControls {
 public:
  virtual ~BoardControls() = default;
  // Closes the desk's two graphic menus with default animation parameters.
  virtual void CloseGraphicMenus() = 0;
  // Brings the board's graphic menus up to date now that nothing is held.
  virtual void UpdateGraphicMenus() = 0;
  // Attaches a shown loupe to the board again and refreshes it.
  virtual void ReattachLoupe() = 0;
  // Closes the mini image or the zoom dialog and clears the desk's slot.
  virtual void CloseAuxWindow() = 0;
  virtual void UpdateDeskControls() = 0;
  virtual void RefreshActionBar() = 0;
  virtual void UpdateMenuBar() = 0;
  // Rebuilds the rotate and related entries of the board's graphic menu.
  virtual void RebuildBoardMenu() = 0;
  // The desk's piece menu is open.
  virtual bool IsPieceMenuOpen() = 0;
  virtual bool IsLoupeShown() = 0;
  virtual void RefreshLoupe() = 0;
  virtual void FocusBoard() = 0;
};

class NullBoardControls : public BoardControls {
 public:
  void CloseGraphicMenus() override {}
  void UpdateGraphicMenus() override {}
  void ReattachLoupe() override {}
  void CloseAuxWindow() override {}
  void UpdateDeskControls() override {}
  void RefreshActionBar() override {}
  void UpdateMenuBar() override {}
  void RebuildBoardMenu() override {}
  bool IsPieceMenuOpen() override { return false; }
  bool IsLoupeShown() override { return false; }
  void RefreshLoupe() override {}
  void FocusBoard() override {}
};
