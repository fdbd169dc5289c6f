#pragma once
// The base of the window in which the player sets a puzzle up before
// playing it: the level buttons (13469 + level index), the custom piece
// count (13474), the shape buttons (13481 + position in the offered
// shapes), no rotation, scatter by colour and black and white. It opens the
// file into the current puzzle, reads the choice back from those controls,
// keeps the defaults per shape in the options and starts the game; it also
// draws the window's own face (BaseWLoadDrawing.cpp). The window that
// derives from it makes the controls and, where the desk's windows are
// needed (the mini image, the fades), fills the hooks below.

#include <QtGui/QFont>
#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/window/Window.h"

class CmdDrawItem;
class Image;
class Label;
class Painter;
class PuzLevel;
class Puzzle;
class UserOptions;

class BaseWLoad : public Window {
 public:
  enum : int {
    IdSeparator = 237,
    IdLevelFirst = 13469,
    IdLevelLast = 13473,
    IdCustomPieces = 13474,
    IdRememberCustom = 13477,
    IdCountNote = 13479,
    IdShapeFirst = 13481,
    // The scan of the shape buttons stops before this id.
    IdShapeEnd = 13497,
    IdNoRotation = 13503,
    IdRotationIcon = 13507,
    IdScatterIcon = 13508,
    IdScatterByColour = 13509,
    IdBlackWhite = 13510,
    IdDiscsIcon = 13511,
    IdScale = 13512,
    kLevels = 5,
    kCustomLevel = 5,
    kMaxShapes = IdShapeEnd - IdShapeFirst,
    // Text ids of the custom count's checks.
    TextCountMissing = 13514,
    TextCountOrLevel = 13515,
    TextAllowed = 13505,
    TextNotAllowed = 13506,
    TextPiecesWord = 13696,
  };
  // The least age of the window before a game starts from it.
  static constexpr int kLeastOpenMs = 2000;
  static constexpr int kFadeMs = 300;
  static constexpr int kCloseDelayMs = 1000;

  // The window is frameless; the id it closes with goes where result
  // points (nothing is written for null). The current game is closed and
  // the file's header and picture are read into the current puzzle.
  BaseWLoad(Object* parent, const String& puzzleFile, int* result, const WPrms& prms);
  ~BaseWLoad() override;
  BaseWLoad(const BaseWLoad&) = delete;
  BaseWLoad& operator=(const BaseWLoad&) = delete;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Checks the shape type's button, without a change event; nothing when
  // the type is not offered.
  virtual void CheckShape(int shapeType);
  // Checks the level's button the same way; nothing for a negative index.
  virtual void CheckLevel(int levelIndex);
  // The custom count as a number, 0 without its control.
  virtual int GetCustomPieces();
  // No load window stays open after it started a puzzle.
  virtual bool StaysOpen() { return false; }
  // The first level button that is on, -1 when none is.
  virtual int GetCheckedLevel();
  // The shape type of the first shape button that is on, -1 when none is.
  virtual int GetCheckedShape();

  // 13481 + the type's position among the offered shapes, -1 when absent.
  int ShapeControlId(int shapeType) const;
  // The offered shape of the button; -1 for an id outside them.
  int ShapeOfButton(int controlId) const;

  // Shape, level, scatter by colour and no rotation from the options; a
  // remembered shape that is not offered any more gives the first offered.
  void ApplyDefaults();
  // Check box 13503 for the shape (-1: the checked one): this window's own
  // choice for it, else the saved one, else the shape's default.
  void UpdateNoRotation(int shapeType);
  // Reads the controls into the record; returns the picture scale.
  float GetChoice(PuzLevel& record);
  // Checks the choice, saves the defaults and starts the game; false when
  // the window stays open.
  bool Accept();
  void SaveDefaults(int shapeType);
  // Waits until the window is old enough, fades it out and starts the game
  // with the record; on failure the window comes back.
  void StartPuzzle(PuzLevel& record);
  // Shows the level's grid on the mini image (-1: none).
  void ShowLevelGrid(int levelIndex);
  // The custom count's grid (level 5) for the edit's text; its note.
  void CustomCountChanged();

  // --- Drawing ---
  void MakeBackground();
  void MakeShapeSample(const Image& picture);
  void PlaceShapeCaption();
  void PaintWindow(Painter& painter);
  void DrawItem(CmdDrawItem& draw);
  void DrawShapeSample(Painter& painter, int shapeType, const Rect& rect, const Point& offset);
  static void DrawButtonFace(Painter& painter, const Rect& rect, bool pressed);
  // One of the icons 13507, 13508, 13511; without a window as the icon
  // queries ask for it. With out, it is drawn into a new 48 x 48 image that
  // the caller owns.
  static void DrawOptionIcon(AWindow* window, int id, Painter* painter, const Rect& rect, Image** out);

  // The current puzzle's picture as the board shows it, or null.
  static const Image* CurrentPicture();
  // The options the window reads and keeps its choices in, or null.
  static UserOptions* LoadOptions();

  String puzzleFile;
  std::unique_ptr<Image> background;
  std::unique_ptr<Image> shapeSample;
  // A child of the window, made at the first paint.
  Label* shapeCaption = nullptr;
  QFont font;
  QFont labelFont;
  Color textColor{32, 32, 80};
  Color secondColor{0, 0, 0};
  // The shape types offered, in button order; filled by the window.
  ArrayR<int> shapes;
  int lastShape = -1;
  TimeMark openedAt;
  // This window's no-rotation choice per shape: "-" + letter + "0" or "1".
  String noRotationOverrides;

 protected:
  // What only the window above knows: the mini image, the fades and the
  // start of the game. Without a window above there is no mini image and
  // nothing fades.
  virtual void SetMiniImageGrid(const Point& columnsRows) { (void)columnsRows; }
  virtual void ShowMiniImage(bool show) { (void)show; }
  virtual void FadeOutAndWait() {}
  virtual Error LoadGame(PuzLevel& record);

 private:
  // Sets the button on, silently.
  void CheckButton(int controlId);
  // Back to the custom edit after a refused count.
  void RefocusCustomCount();
};
