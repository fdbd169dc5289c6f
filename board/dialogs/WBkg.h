#pragma once
// The background chooser: the dialog in which the player changes the
// background of the board, of a tray or of the creator's desk, or the
// colour and width of the frame round a completed puzzle (frame mode).
// Every change is applied at once to the background it is given, so the
// owner's window shows it while the player works; Cancel puts back the
// background as it was at the opening. Besides colours and textures it
// keeps the colour history, twelve background slots, the owner's
// remembered default and the clipboard exchange. Main thread only; the
// chooser runs application-modal.

#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <functional>

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"
#include "app/graphics/Bkg.h"

class Animator;
class ColorSelector;
class CmdDrawItem;
class EvnCommand;
class EvnCtlChanged;
class EvnMou;
class EvnSysDrag;
class Image;
class QFont;

// What the chooser asks of the system: the file dialogs, the opening of a
// folder in the file browser and the popup menus at the pointer. Tests put
// in their answers; empty members take the system's own.
struct BkgChooserSeams {
  // The chosen file's path; empty when the player cancels.
  std::function<String(QWidget* parent, const String& caption, const String& start, const String& filter)> openFile;
  std::function<String(QWidget* parent, const String& caption, const String& start, const String& filter)> saveFile;
  std::function<void(const String& folder)> showFolder;
  // The command of the item chosen from a menu of the items; 0 for none.
  std::function<int(QWidget* parent, const QVector<int>& items)> popupMenu;
};
BkgChooserSeams& ChooserSeams();

class WBkg : public Window {
 public:
  enum : int {
    kTitle = 12470,
    kSwatch1 = 13157,
    kSwatch2 = 13158,
    kFromPicture = 13162,
    kSelector1 = 13163,
    kSelector2 = 13164,
    kRemember = 13167,
    kForget = 13168,
    kSaveTexture = 13169,
    kShowFolder = 13170,
    kFrameWidth = 13171,
    kToMakeTask = 13176,
    kTextureCaption = 13177,
    kImageCaption = 13178,
    kFirstTexture = 13179,
    kFirstFile = 13186,
    kFirstSlot = 13223,
    kSlotCount = 12,
    kSlotMenu = 13236,
    kSlotLoad = 13237,
    kSlotStore = 13238,
    kSlotRestore = 13239,
    kPuzzlePicture = 13240,
    kImageButton = 13241,
    kChooseImage = 13242,
    kContrast = 13243,
    kColorize = 13244,
    kZoom = 13245,
    kMirror = 13246,
    kFrameTitle = 13251,
    kOtherImage = 13252,
    kRemoveImage = 13253,
    kOk = 130,
    kCancel = 131,
    kCopy = 144,
    kPaste = 145,
    kCloseRequest = 151,
    kBack = 162,
    kForward = 163,
    kHelp = 169,
    kErrNoImage = 382,
  };
  // OK, Cancel and the close request act this long after they arrive.
  static constexpr int kCloseDelayMs = 100;
  static constexpr int kFadeInMs = 300;
  static constexpr int kFadeOutMs = 100;

  // Builds the chooser over the parent for the background (which must
  // outlive it) and shows it; picture, when given, offers its colours.
  WBkg(Object* parent, Bkg& background, Image* picture, bool frameMode);
  ~WBkg() override;
  // Builds the chooser and runs it application-modal; returns once it has
  // closed, with the open board dialogs counted meanwhile.
  static void Run(Object* parent, Bkg& background, Image* picture, bool frameMode);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The colour the first selector edits: the frame colour in frame mode,
  // else the base colour.
  Color& EditedColor();
  void Apply(bool fromHistory);
  void SyncControls();
  void UpdateControls();
  void ColorsFromPicture();
  void Close();
  // The position in the texture buttons of the one that shows the texture;
  // two image-file textures count as the same here whatever their paths.
  int ButtonOfTexture(const TexId& tex) const;
  TexId TextureOfButton(int id) const;

  // --- The exchange with the world outside ---
  void InitImagePath();
  static String ReadSlot(int n);
  static void WriteSlot(int n, const String& text);
  String TakeSlotUndo(int n, bool remove);
  bool ChooseImage(bool remove);
  void UseImage(const String& path, bool remove);
  void Copy();
  // Reads the clipboard's text as a background through the readers of the
  // text forms, whose check of a named file stands.
  void Paste();
  void Paste(const String& text);
  String RememberedDefault() const;
  void SetRemembered(const String& text);

  Bkg& Background() const { return *background; }
  bool FrameMode() const { return frameMode; }
  const QVector<int>& TextureButtons() const { return textureButtons; }
  const String& ImagePath() const { return imagePath; }
  const String& InitialText() const { return initialText; }
  const QStringList& SlotUndo() const { return slotUndo; }
  ColorSelector* FirstSelector() const { return selector1; }
  ColorSelector* SecondSelector() const { return selector2; }
  const TexturePreviews& Samples() const { return samples; }
  // The grid shape for a number of texture buttons: button size, columns
  // and spacing.
  struct GridShape {
    int width, height, columns, spacing;
  };
  static GridShape ShapeFor(int buttons, float factor);

 private:
  void Build();
  void BuildNormalRows();
  void OnCommand(EvnCommand& command);
  void OnChange(EvnCtlChanged& change);
  void OnDraw(CmdDrawItem& draw);
  void OnMouse(EvnMou& mou);
  void OnDrop(EvnSysDrag& drag);
  void OnControlMouse(Evn& event);
  void PaintBackground(Painter& painter);
  void DrawTitle(Painter& painter, const Rect& rect);
  void SlotCommand(int command, int n);
  void ImageButtonPress(EvnMou& mou);
  void SaveTexture();
  void RepaintChild(int id);
  bool RememberedNow() const;
  void SetChecked(int id, bool on);
  bool IsChecked(int id);
  // The rectangle of every texture button together, window coordinates.
  Rect TextureGridRect();

  Bkg* background;
  Image* picture;
  ColorSelector* selector1 = nullptr;
  ColorSelector* selector2 = nullptr;
  String initialText;
  TexturePreviews samples;
  QVector<int> textureButtons;
  bool frameMode;
  bool rememberTouched = false;
  String imagePath;
  QStringList slotUndo;
  bool closing = false;
  // Set by OK while a batch task is open: the task makes its puzzle again
  // once the chooser, which holds the puzzle's picture, has gone.
  bool* remakeTask = nullptr;
};
