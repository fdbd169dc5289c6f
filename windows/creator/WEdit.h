#pragma once
// The creator's editing desk: a full-screen desk window showing one picture
// at the creator dialog's display scale, the crop frame the player draws
// on it, the part outside the frame darkened, and the grid of the pieces
// that the active piece count gives. It creates and owns the creator
// dialog, which holds the picture, and while it lives the application's
// editor pointer names it. Closing it brings back the creator window when
// it came from there, else the gallery on the puzzle written.

#include <QtCore/QPointer>
#include <memory>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "board/desk/DeskWindow.h"

class Bkg;
class EvnMou;
class EvnTrackRect;
class Image;
class KwImage;
class KwTrackRect;
class Painter;
class WEditDlg;
class WPuz;

class WEdit : public WKwDesk {
 public:
  enum : quint16 { FromCreator = 0x1, Mystery = 0x2 };
  enum : int {
    // The desk's coordinate space and its background slot.
    kWinId = 100,
    kBkgSlot = 13249,
    // Posted to every object by a new desk; the creator window closes on it.
    CmdNewDesk = 13585,
    // Posted to itself once the desk is up: the dialog's title edit gets
    // the focus.
    CmdFocusDialog = 118,
    // The picture turned a quarter turn one way and the other; the menu
    // hands them to the dialog.
    CmdTurnRight = 13078,
    CmdTurnLeft = 13077,
    // The dialog's controls the desk reads.
    IdPiecesFirst = 12399,
    IdGiftPieces = 12409,
    IdPuzzlePage = 13589,
    IdGiftPage = 13590,
    IdTitle = 13596,
    // A grid is drawn only on a cut wider and higher than this.
    kMinGridSide = 100,
  };
  static constexpr const char* kActivity = "CreaPuz";

  // The dialog takes the picture; the path is its file (empty for a
  // clipboard picture). A mystery desk shows the picture's mystery face.
  WEdit(KwImage* image, const String& path, bool mystery);
  ~WEdit() override;

  // The desk that exists, or null.
  static WEdit* Current();

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  void SetFromCreator(bool on);
  bool IsFromCreator() const { return (flags & FromCreator) != 0; }
  bool IsMystery() const { return (flags & Mystery) != 0; }

  // The picture on the desk from (0, 0): the dialog's picture size times
  // the display scale, truncated; empty without a dialog or picture.
  Rect PictureRect() const;
  // The part of the picture that becomes the puzzle, in desk pixels: the
  // crop frame less 2 pixels on each side, else the picture rectangle
  // limited to the screen.
  Rect CutRect() const;
  // The desk's own board stands in for the current board while the dialog
  // previews the puzzle on it; it takes no input.
  void ShowBoard();
  void HideBoard();

  WEditDlg* Dialog() const { return dialog; }
  // Null while there is none.
  KwTrackRect* CropFrame() const { return cropFrame; }
  WPuz* OwnBoard() const { return ownBoard; }
  Bkg& Background() { return *background; }
  float DisplayScale() const { return displayScale; }
  void SetDisplayScale(float scale) { displayScale = scale; }
  // The puzzle file the dialog wrote; the gallery opens on it.
  const String& PuzzlePath() const { return puzzlePath; }
  void SetPuzzlePath(const String& path) { puzzlePath = path; }

  // The rows and columns of the grid the text's count gives on the cut
  // (0 and 0 for no grid: an empty text, a cut of 100 pixels or less).
  static bool GridFor(const Rect& cut, const String& piecesText, int& rows, int& cols);
  // The text of the piece count the grid follows: the active field of the
  // dialog, the gift field on the gift page; empty when none is active.
  String ActivePiecesText() const;

 private:
  void Paint(Painter& painter, const Rect& update);
  void PaintGrid(Painter& painter);
  void Mouse(EvnMou& mou);
  void ContextMenu();
  void TrackChanged(EvnTrackRect& track);
  void Changed();

  quint16 flags = 0;
  std::unique_ptr<Bkg> background;
  String puzzlePath;
  Incrementer activity;
  WEditDlg* dialog = nullptr;
  KwTrackRect* cropFrame = nullptr;
  WPuz* ownBoard = nullptr;
  QPointer<QWidget> replacedBoard;
  bool boardShown = false;
  float displayScale = 1.0f;
};
