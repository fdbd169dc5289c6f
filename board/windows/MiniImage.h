#pragma once
// The mini-image window: the solution picture in a small frameless window
// of its own, a child of the desk window, that the player drags about,
// closes with a double click or a key, and from whose menu puts the
// board's solution frame where it lies. The application keeps one at most.

#include <memory>

#include "Ze4/sys/tRect.h"
#include "app/options/AnimationParms.h"
#include "board/windows/BoardWindows.h"

class Image;
class KwImage;
class TrackRect;

class WImage : public WinKw {
 public:
  // A frameless child of the parent (the desk window), on top of it when
  // asked; sized to the picture and put at the main board's corner. The
  // application's mini-image window becomes this one.
  WImage(Window* parent, bool stayOnTop);
  // With window parameters of the caller's own (test windows).
  WImage(Object* owner, const WPrms& prms);
  ~WImage() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  void Draw(Painter& painter, const Rect& area, const Point& offset) override;

  // Sizes the window to the current puzzle's picture at the scale, plus the
  // border; a round puzzle's window becomes an ellipse. Nothing without a
  // picture.
  void Layout();
  void SetScale(float newScale);
  // Hides the window when visible; otherwise shows it with a short fade,
  // unless a group is being carried.
  void Toggle();
  // Hides the window when visible (telling its parent); the desk always
  // hears that the window is not shown.
  void Hide();

  // Command ids the window takes or sends.
  enum : int {
    CmdRepaint = 26,
    CmdCancel = 131,
    CmdAnimate = 12444,
    CmdToggle = 13023,
    CmdShown = 13024,
    CmdHide = 13025,
    CmdFrameHere = 13155,
  };
  static constexpr int kToggleFadeMs = 50;
  static constexpr int kBorder = 2;

  float scale = 1.0f;
  // Columns (x) and rows (y) of the cut drawn over the picture; 0 columns
  // draws none.
  Point grid;
  int border = kBorder;
  // Command 12444 starts an opacity animation from these while bit 0 of
  // their first flag word is set.
  AnimationParms animation;
  // Shown while a puzzle is being made from the picture; owned.
  TrackRect* trackRect = nullptr;
  // The mystery placeholder's copy of the picture, which keeps the colours
  // worked out from it; Layout drops it, so that they are worked out again.
  std::unique_ptr<KwImage> cover;

 private:
  void Init();
  void DrawPlaceholder(Painter& painter, const Rect& box, const Image& picture);
  long OnCommand(Evn& event);
  long OnMouse(Evn& event);
  void PaintTrackRect(Painter& painter);
  void PutFrameHere();
};
