#pragma once
// The size of the puzzle being played and three adjustments of its picture
// (brightness, contrast, saturation), previewed in the mini image, which
// shows the cutting grid while the dialog is open. A drag of a slider shows
// at once in the mini image; the puzzle is made again 20 ms after the last
// change once no mouse button is down. Cancel takes the size back, not the
// adjustments already made.
//
// The desk opens it on command 13026 while a game is played; Open returns
// once the dialog has closed and is gone.

#include <QtGui/QFont>

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class KwImgParms;
class LayoutBuilder;

class WResize : public Window {
 public:
  enum : int {
    kTitle = 13026,
    kPercent = 13120,
    kZoom = 13121,
    kApplyZoom = 13122,
    kNote = 13124,
    kFirstAdjustment = 13125,
    kSaturation = 13127,
    kBrightness = 13128,
    kContrast = 13129,
    kReset = 13130,
    kPictureGroup = 13131,
    kApplyAdjustments = 13132,
    kSizeText = 13723,
    kSetControl = 28,
    kOk = 130,
    kCancel = 131,
    kWindowClose = 151,
    kHelp = 169,
  };
  static constexpr int kRetimeMs = 20;
  static constexpr int kDoubleClickResetMs = 100;

  static void Open();

  ~WResize() override;
  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The zoom slider's range in percent for the smallest and the largest
  // factor: the smallest down to a multiple of 10 and at least 10, the
  // largest cut to a whole percent.
  static void SliderRange(float smallest, float largest, int& minimum, int& maximum);
  // The zoom slider's factor made the puzzle's, when it differs.
  void ApplyZoom();
  // The pressed mouse buttons as the framework reads them; tests put in
  // theirs.
  static int (*buttonsDown)();
  // One step of a drag with a button down: the current puzzle's picture
  // made again from its source at the size it has, with the parameters'
  // adjustments, and the mini image repainted at their factor.
  static void Preview(const KwImgParms& parms);

 private:
  WResize();
  void AddAdjustRow(int id, LayoutBuilder& builder, float value);
  // The picture parameters of the sliders at the factor.
  KwImgParms SliderParms(float factor);
  // The desk's mini image made again: on top of the desk, or below the
  // dialog while it previews.
  static void RemakeMiniImage(bool stayOnTop);
  void SetPercent(int value);
  float ZoomFactor();
  bool OnCommand(int id, Evn& event);

  float initialFactor = 1.0f;
  QFont dialogFont;
};
