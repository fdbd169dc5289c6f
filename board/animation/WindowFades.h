#pragma once
// Window fades and dimming overlays. AniOpacity fades a window's opacity
// from one value to another (a later fade of the same window takes over
// from where the earlier one stands); AniOverlay lays a coloured frameless
// WinOverlay over a window, fades it in and, when asked, out again.

#include <memory>

#include <QtCore/QPointer>

#include "Ze4/sys/Color.h"
#include "Ze4/win/window/Window.h"
#include "board/animation/Animator.h"
#include "board/animation/ValueProfile.h"

class AniOpacity : public Animator {
 public:
  // Takes over from an earlier fade of the same target: starts where that
  // one stands now, in the share of the time its shorter way needs, and
  // takes the earlier fade out of the running list and frees it without
  // its end actions (it neither hides nor closes the window).
  explicit AniOpacity(const AnimationParms& parms);
  ~AniOpacity() override;

  // The opacity now, to the nearest 0.001; exactly the end value once the
  // duration is over.
  float CurrentValue() override;
  bool Step(bool finish) override;

  std::unique_ptr<ValueProfile> Profile;

 private:
  void BuildProfile();
  // The end was told to NotifyTo; a fade kept at its end tells it once.
  bool notified = false;
};

// The parameters of a window's fade from its opacity now to nothing,
// hidden and closed at the end; a fade-in of the window still running
// (opacity, property 71) is cancelled first.
AnimationParms FadeOutAndCloseParms(QWidget* window, qint64 ms);

class WinOverlay;

class AniOverlay : public KwAnimator {
 public:
  // Covers the widget with an overlay of the colour, shown at opacity from,
  // and fades it to opacity to in ms: half the way in the first quarter,
  // the rest evenly.
  AniOverlay(AWidget* covered, qint64 ms, const Color& color, float from, float to);
  ~AniOverlay() override;

  // Fades from where the overlay stands to 0 in ms, then ends.
  void FadeOut(qint64 ms);
  // The overlay holds its end opacity until FadeOut or a finishing step.
  bool Step(bool finish) override;

  // The overlay while it lives; the covered window takes it along when it
  // goes first.
  WinOverlay* LiveOverlay() const;

  WinOverlay* Overlay = nullptr;
  std::unique_ptr<ValueProfile> Profile;
  qint32 EndWhenDone = 0;

 private:
  QPointer<QWidget> overlayAlive;
};

// A frameless window over another one, filled with a colour or, with the
// null colour, a picture of the covered window frozen at its first paint.
// It never takes the focus or the mouse.
class WinOverlay : public Window {
 public:
  WinOverlay(AWidget* covered, bool global, bool stayOnTop);

  long Event(Evn& event) override;

  Color FillColor;
  bool Rendered = false;
  bool Global = false;

  // What a mouse move over an overlay ends on the board; set by the board.
  using MoveSeam = void (*)();
  static void SetMouseMoveSeam(MoveSeam seam);
};
