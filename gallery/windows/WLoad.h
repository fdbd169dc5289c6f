#pragma once
// The dialog in which the player sets up a new game before it starts: the
// level or a custom piece count, the piece shape (each shape button shows a
// piece cut from the puzzle's picture), no rotation, scatter by colour,
// black and white and the picture size, with the picture shown in the mini
// image. It runs modally; its closing id tells the caller what happened:
// 130 the game started, 131 cancelled (or the header could not be read),
// 163 open it again on the same file (its shapes or the add-ons changed).

#include <QtCore/QPointer>

#include "gallery/BaseWLoad.h"

class WImage;

class WLoad : public BaseWLoad {
 public:
  enum : int {
    CmdStart = 130,
    CmdCancel = 131,
    CmdCloseRequest = 151,
    CmdReopen = 163,
    CmdCloseWithResult = 168,
    CmdHelp = 169,
    CmdComplements = 13498,
    CmdHiddenShape = 13500,
    IdShowHidden = 13501,
    IdScaleLabel = 13513,
    EvnAddOnInstalled = 13540,
    // Texts.
    TextTitle = 13468,
    TextCountWithLevels = 13475,
    TextCountAlone = 13476,
    TextHideShape = 13499,
    TextShapeWord = 13502,
    // The parameter with which the link's command comes round again.
    kShowHiddenAgain = -11,
  };

  // Builds the dialog on the file and has the desk's hooks open it.
  static void Install();
  // Opens the dialog on the file and runs it until it has closed; its
  // closing id, or 0 when it closed some other way.
  static int Open(const String& puzzleFile);

  // Reads the file into the current puzzle and builds the dialog without
  // showing it; for a file whose header cannot be read, 131 is written at
  // once and the window closes itself without being shown.
  WLoad(const String& puzzleFile, int* result, bool reopened);
  ~WLoad() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Shows the dialog application-modal until it closes; the window is gone
  // when this returns. Nothing for an unreadable header.
  void Run();

  // The offered shapes: the installation's list less the hidden ones; when
  // every one is hidden, none is.
  static ArrayR<int> OfferedShapes();
  // Where the offered shapes come from when set (tests put in theirs).
  static inline ArrayR<int> (*shapeSource)() = nullptr;
  // The slider's range for the current picture: (minimum, maximum) percent.
  static Point ScaleRange();
  // Hides the shape of the button and has the dialog opened again.
  void HideShape(int controlId);

  bool IsUnreadable() const { return unreadable; }
  WImage* MiniImage() const { return miniImage.data(); }

 protected:
  void SetMiniImageGrid(const Point& columnsRows) override;
  void ShowMiniImage(bool show) override;
  void FadeOutAndWait() override;

 private:
  void BuildLayout(bool withCustom, int levels);
  void AddShapeButtons();
  void SetUpSlider();
  long OnCommand(Evn& event);
  long OnChange(Evn& event);
  long OnControlInput(Evn& event);
  long OnToolTip(Evn& event);
  void ToggleBlackWhite();

  QPointer<WImage> miniImage;
  bool unreadable = false;
  bool reopened = false;
};
