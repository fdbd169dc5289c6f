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

#include "Ze4/sys/Color.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "board/desk/DeskWindow.h"
#include "windows/creator/TxtImage.h"
#include "windows/creator/WEditDlg.h"

class Bkg;
class EvnMou;
class EvnTrackRect;
class Image;
class KwImage;
class KwTrackRect;
class Painter;
class WEditTxtImage;
class WPuz;

class WEdit : public WKwDesk, public EditDesk {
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
  bool IsMystery() const override { return (flags & Mystery) != 0; }

  // --- What the dialog asks of the desk ---
  AWindow* DeskWindow() override { return this; }
  bool HasCropFrame() const override { return cropFrame != nullptr; }
  Rect CropFrame() const override;
  void SetCropFrame(const Rect& frame, const Rect& limits) override;
  // The picture on the desk from (0, 0): the dialog's picture size times
  // the display scale, truncated; empty without a dialog or picture.
  Rect PictureRect() const override;
  void SetDisplayScale(float scale) override { displayScale = scale; }
  void RepaintDesk() override { update(); }
  // The desk's own board stands in for the current board while the dialog
  // previews the puzzle on it; it takes no input.
  void ShowBoard() override;
  void HideBoard() override;
  Bkg& DeskBackground() override { return *background; }
  void ClearFromCreator() override { SetFromCreator(false); }
  void RecordNewPuzzle(const String& path) override { puzzlePath = path; }
  void CloseDesk(IdNum result) override;
  void DialogGone() override { dialog = nullptr; }
  int TextLayerCount() const override { return textLayers.Count(); }
  void AddText(bool atPointer) override;
  void EditText() override;
  void RemoveCurrentText() override;
  void ScaleTextLayers(float factor) override { textLayers.Rescale(factor); }
  void DrawTextLayers(Image& picture, const PointF& offset, float scale) override;

  // The texts on the picture and their editor, while one is open.
  arrTxtImage& TextLayers() { return textLayers; }
  WEditTxtImage* TextEditor() const { return textEditor; }
  // Set and cleared by the editor itself.
  WEditTxtImage* textEditor = nullptr;
  // Where the player last moved an editor; (0, 0) until then.
  Point editorPos;

  // The part of the picture that becomes the puzzle, in desk pixels: the
  // crop frame less 2 pixels on each side, else the picture rectangle
  // limited to the screen.
  Rect CutRect() const;
  WEditDlg* Dialog() const { return dialog; }
  // Null while there is none.
  KwTrackRect* CropTracker() const { return cropFrame; }
  WPuz* OwnBoard() const { return ownBoard; }
  float DisplayScale() const { return displayScale; }
  // The puzzle file the dialog wrote; the gallery opens on it.
  const String& PuzzlePath() const { return puzzlePath; }

  // The rows and columns of the grid the text's count gives on the cut;
  // false for no grid: an empty text, a cut of 100 pixels or less.
  static bool GridFor(const Rect& cut, const String& piecesText, int& rows, int& cols);

 private:
  void Paint(Painter& painter, const Rect& update);
  void PaintPicture(Painter& painter, const Rect& picture);
  void PaintGrid(Painter& painter);
  void Mouse(EvnMou& mou);
  void ContextMenu();
  void TrackChanged(EvnTrackRect& track);
  void TextFrameChanged(EvnTrackRect& track);
  // The layer under the point, its index in the list, or -1.
  int TextAt(const Point& point);
  void CutChanged();

  quint16 flags = 0;
  std::unique_ptr<Bkg> background;
  arrTxtImage textLayers{this};
  // Where the right press that opened the menu was.
  Point menuPoint;
  String puzzlePath;
  Incrementer activity;
  WEditDlg* dialog = nullptr;
  KwTrackRect* cropFrame = nullptr;
  WPuz* ownBoard = nullptr;
  QPointer<QWidget> replacedBoard;
  bool boardShown = false;
  float displayScale = 1.0f;
  // A mystery desk shows the picture's mystery face in its main colours,
  // drawn on a face of the picture's size on the desk.
  Color mysteryColor1;
  Color mysteryColor2;
  std::unique_ptr<KwImage> mysteryFace;
  // The picture at display size, so that a repaint while the frame is
  // dragged copies pixels instead of scaling the whole picture again; made
  // anew when the dialog's picture or the display size changes.
  std::unique_ptr<Image> shownCopy;
  const Image* shownSource = nullptr;
  Size shownSourceSize;
};
