#pragma once
// The creator's dialog: the tool window that floats over the editing desk
// with two pages (a created puzzle, a gift). The player sets the title, the
// piece counts, the display scale, the marks and the shelf there, and the
// dialog makes the puzzle from the picture it holds. The desk creates and
// owns it and is reached through EditDesk, so that the dialog does not
// depend on how the desk draws the picture and the crop frame.

#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class Bkg;
class Image;
class QIcon;
class KwFSParms;
class Puzzle;
class TabBar;
class WEdPage;

// What the dialog needs of its editing desk. The desk implements it and
// hands itself to the dialog's constructor; every rectangle is in desk
// (display) pixels, the picture shown top-left at the display scale.
class EditDesk {
 public:
  virtual ~EditDesk() = default;
  // The window the dialog floats over and the choosers open on.
  virtual AWindow* DeskWindow() = 0;
  // The crop frame the player drew; none gives an empty rectangle.
  virtual bool HasCropFrame() const = 0;
  virtual Rect CropFrame() const = 0;
  // The frame takes the rectangle and stays within the limits.
  virtual void SetCropFrame(const Rect& frame, const Rect& limits) = 0;
  // The picture's rectangle on the desk at the display scale.
  virtual Rect PictureRect() const = 0;
  // The desk makes a mystery puzzle from a random picture.
  virtual bool IsMystery() const = 0;
  // The dialog's current scale; the desk shows the picture at it.
  virtual void SetDisplayScale(float scale) = 0;
  virtual void RepaintDesk() = 0;
  // The desk's own board, shown while a preview puzzle lies on it.
  virtual void ShowBoard() = 0;
  virtual void HideBoard() = 0;
  // The background the new puzzle gets.
  virtual Bkg& DeskBackground() = 0;
  // The text layers laid on the picture.
  virtual int TextLayerCount() const { return 0; }
  // The text editor on a new text (at the pointer, else at the top-left),
  // on the current text; the current text taken off.
  virtual void AddText(bool atPointer) { (void)atPointer; }
  virtual void EditText() {}
  virtual void RemoveCurrentText() {}
  // The texts follow a new display scale (new / old).
  virtual void ScaleTextLayers(float factor) { (void)factor; }
  // The texts drawn into the puzzle's picture: desk pixels times the scale,
  // moved by the offset.
  virtual void DrawTextLayers(Image& picture, const PointF& offset, float scale) {
    (void)picture;
    (void)offset;
    (void)scale;
  }
  // After a make the desk no longer brings the creator window back.
  virtual void ClearFromCreator() = 0;
  // The file of the puzzle just made (the gallery opens on it later).
  virtual void RecordNewPuzzle(const String& path) = 0;
  // Closes the desk with the result; the desk deletes the dialog.
  virtual void CloseDesk(IdNum result) = 0;
  // The dialog is going: the desk forgets it.
  virtual void DialogGone() = 0;
};

class WEditDlg : public Window {
 public:
  enum : int {
    kCaption = 13587,
    kTabs = 13588,
    kPuzzlePage = 13589,
    kGiftPage = 13590,
    kFirstPieceField = 12399,
    kLastPieceField = 12403,
    kFirstCountLabel = 12404,
    kGiftPieceField = 12409,
    kGiftCountLabel = 12410,
    kBackground = 12470,
    kCustomAllowed = 13591,
    kMystery = 13592,
    kNoHelp = 13593,
    kNoRotation = 13594,
    kBlackWhite = 13595,
    kTitle = 13596,
    kScaleText = 13597,
    kScaleSlider = 13598,
    kSizeText = 13599,
    kPreview = 13601,
    kChooseShelf = 13602,
    kShelfTitle = 13603,
    kShape = 13604,
    kToGift = 13605,
    kMakePuzzle = 13606,
    kSaveGift = 13607,
    kSendGift = 13608,
    kGiftMessages = 13609,
    kAddText = 13610,
    kEditText = 13611,
    kRemoveText = 13612,
    // The parameter of an "add text" that puts the text at the pointer.
    kAtPointer = 999,
    kLabels = 13614,
    kGiftTerms = 13638,
    kGiftTermsLink = 13639,
    kClose = 131,
    kHelp = 169,
  };
  // Messages and error codes.
  enum : int {
    ErrEmptyTitle = 256,
    ErrGiftShelf = 13332,
    ErrTooSmall = 13600,
    ErrGiftPieces = 13646,
    ErrGiftTooLarge = 13647,
    AskReplace = 13664,
    ErrCatalogued = 13686,
  };
  // Flag bits.
  enum : quint16 { FlagPreview = 0x2, FlagWideWarned = 0x100, FlagScreenWarned = 0x200 };
  // The limits the checks apply.
  static constexpr int kGiftMaxPieces = 100;
  static constexpr int kGiftMaxSide = 1001;
  static constexpr int kMinCutSide = 150;

  // The dialog takes the picture; the title is the path's base name.
  WEditDlg(EditDesk* desk, std::unique_ptr<Image> picture, const String& picturePath);
  ~WEditDlg() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  EditDesk* Desk() const { return desk; }
  // The picture as loaded (rotated when the player turned it) and its grey
  // copy while black and white is on (null otherwise); the desk shows the
  // grey copy when there is one.
  const Image* Picture() const { return picture.get(); }
  const Image* GreyPicture() const { return greyPicture.get(); }
  const String& PicturePath() const { return picturePath; }

  WEdPage* CurrentPage() const;
  WEdPage* PuzzlePage() const { return puzzlePage; }
  WEdPage* GiftPage() const { return giftPage; }
  bool IsGiftPage() const;
  float DisplayScale() const;
  // The part of the picture that becomes the puzzle, in picture pixels;
  // without a crop frame limited to the screen unless whole is set.
  Rect SourceRect(bool whole = false) const;
  // The same part in desk pixels.
  Rect CutRect() const;
  // Rows x columns the grid rule gives for the count on the cut.
  int PiecesFor(const String& piecesText) const;
  // The size of the picture the puzzle gets, at (0, 0).
  Rect PuzzleImageRect() const;
  // The piece-count text of the field the player is in, for the desk's
  // grid; empty when no field is active.
  String ActivePiecesText() const;
  bool IsPreviewBuilt() const { return (flags & FlagPreview) != 0; }
  const ArrayP<String>& Labels() const { return labels; }
  // The picture the last build cut, scaled and wrote the texts on; null
  // when the puzzle takes the dialog's picture as it is.
  const Image* MadePicture() const { return made.get(); }
  const String& TargetPath() const { return targetPath; }
  // The gift's messages to its receiver: shown when the gift starts and
  // after it is completed.
  String& OpeningMessage() { return openingMessage; }
  String& ClosingMessage() { return closingMessage; }

  // Writes the count labels: of one level (index 0-4, -1 all) of the puzzle
  // page, or the gift page's.
  void UpdatePieceCounts(int index, bool gift);
  void SetTextOnPages(IdNum id, const String& text);
  void SetNumberOnPages(IdNum id, double number);
  void RefreshPages();
  // Checks what a make needs; 353 for a cancelled make. Quiet shows
  // nothing and looks at no file.
  Error Validate(bool quiet);
  void MarkControl(IdNum id, bool bad);
  void MarkCurrent() { MarkControl(IdNum(), true); }
  // The icon of a shape for the gift page's list.
  QIcon ShapeIcon(int shapeType) const;

  // The making (one current puzzle at a time).
  Error BuildPuzzle(const KwFSParms& parms);
  Error MakePuzzle(const KwFSParms& parms);
  Error BuildPreview();
  void DropPreview();

  // The page under construction while the constructor builds the pages.
  WEdPage* explicitPage = nullptr;
  // The field the player is in (0-4, the gift field counts as 0), -1 none;
  // the id of the field used last.
  int activePieceField = -1;
  int lastPieceField = kFirstPieceField;

 private:
  friend class WEdPage;
  void Close(Evn& event);
  void Rotate(bool clockwise);
  void ChooseShelf();
  void ChooseBackground();
  void EditLabels();
  void OpenGiftTerms();
  void Make(IdNum command);
  void TabChanged();
  void BlackWhiteChanged();
  // The preview (CreatorPreview.cpp): rebuilt at the display scale, the
  // box ticked or cleared, black and white turned on or off.
  void Rebuild();
  void PreviewChanged();
  // Builds the preview; a failure is told to the player.
  void ShowPreview();
  void PreviewBlackWhite(bool on);
  void ControlChanged(Evn& event);
  Error ValidateSteps(bool quiet, bool& reported);
  // The making's steps of a gift and of a large picture.
  Error GiftTarget(const KwFSParms& parms);
  Error WarnLargePicture(bool gift);
  void AfterGift(bool mailed);

  EditDesk* desk;
  std::unique_ptr<Image> picture;
  std::unique_ptr<Image> greyPicture;
  String picturePath;
  String title;
  String targetPath;
  String openingMessage;
  String closingMessage;
  quint16 flags = 0;
  TabBar* tabs = nullptr;
  WEdPage* puzzlePage = nullptr;
  WEdPage* giftPage = nullptr;
  ArrayP<String> labels;
  IdNum markedControl;
  // The picture is still the file's own (not turned): a make at scale 1
  // without a frame may store the file's bytes.
  bool sourceIntact = true;
  // The puzzle the making works on when the program has no current one.
  std::unique_ptr<Puzzle> ownPuzzle;
  // The picture cut and scaled for the puzzle, while a make writes it.
  std::unique_ptr<Image> made;
  Puzzle& WorkPuzzle();
};
