#pragma once
// The small tool window in which the player writes and styles one text of
// the creator's picture. Every change goes into the layer at once and the
// desk repaints, so the text shows on the picture while it is typed. OK
// keeps the text where it stands and remembers its look for the next new
// text, as does the window's close button; an empty text is taken off the
// picture however the window closes. The window is modeless,
// the creator dialog is disabled while it is open, and it deletes itself
// when it closes.

#include "Ze4/sys/Color.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class ColorDialog;
class CmdDrawItem;
class TxtImage;
class WEdit;

class WEditTxtImage : public Window {
 public:
  enum : int {
    kTitle = 13610,
    kDelete = 13612,
    kFontGroup = 13615,
    kSizeLabel = 13617,
    kSeeThroughLabel = 13623,
    kShadowGroup = 13625,
    kHue = 13631,
    kSaturation = 13632,
    kLightness = 13633,
    kOk = 130,
    kCancel = 131,
    // The window's own close button.
    kCloseRequest = 151,
    kClose = 166,
    kHelp = 169,
  };
  enum : quint8 { FlagBuilt = 0x1 };
  // Inside the picture less this margin a click asks for a text there.
  static constexpr int kClickMargin = 30;

  // A layer index of -1 asks for a new text at the point.
  WEditTxtImage(WEdit* desk, const Point& click, int layerIndex);
  ~WEditTxtImage() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  TxtImage* CurrentLayer() const;
  bool IsBuilt() const { return (flags & FlagBuilt) != 0; }

  // Where the window of the size goes beside the picture: to the right of
  // it, kept clear of the dialog, or below it, whichever covers less.
  static Point Placement(const Rect& picture, const Rect& dialog, const Rect& desk, const Size& own);

  // The colour chooser: runs the dialog from the colour and answers the
  // colour chosen, invalid when cancelled. Tests answer here.
  using ColorChooser = Color (*)(ColorDialog& dialog, const Color& start);
  static ColorChooser& Chooser();

 private:
  void Build(TxtImage& layer, bool isNew);
  void Place();
  void Command(Evn& event);
  void Changed(int id);
  void DrawItem(CmdDrawItem& draw);
  void DrawHueSlider(CmdDrawItem& draw);
  void ChooseColor();
  void EnableShadowSliders(bool on);

  WEdit* desk;
  quint8 flags = 0;
};
