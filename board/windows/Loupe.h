#pragma once
// The magnifier over the board: not a window but an object that renders its
// lens into images and paints them onto the board windows as the last layer
// of their painting. What the lens shows is drawn by the windows under it
// (board, trays, animators, the dragged object), never grabbed from the
// screen. One per application, kept by the desk application object.

#include <QtCore/QPointer>
#include <memory>

#include "Ze4/obj/Object.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"
#include "puzzle/model/Nails.h"

class CmdPaint;
class Evn;
class Image;
class Painter;
class QWidget;
class WinKw;
class WPuz;

// The size, zoom and form kept in the user setting "loupe": "350,2.0" and
// ",s" appended when docked.
struct LoupeSetting {
  enum : int { kDefaultSize = 350 };
  static constexpr float kDefaultZoom = 2.0f;

  int size = kDefaultSize;
  float zoom = kDefaultZoom;
  bool docked = false;

  // The default size: 350, or half the height of screen 0 when smaller.
  static int DefaultSize(int screenHeight);
  // An empty text keeps the defaults given. A size or zoom that is not a
  // number, or not above 0, keeps its default: either would divide by zero
  // or give a lens of no pixels. Any other value is used as read.
  static LoupeSetting Read(const String& text, int defaultSize);
  String Text() const;
};

// LoupeMap's flags are the loupe's own: shown and docked (detached) there,
// the rest beside them.
class Loupe : public Object, public LoupeMap {
 public:
  enum : quint16 { kShown = Shown, kCircular = 0x0010, kBuilt = 0x0020, kDocked = Detached, kSteppedAside = 0x1000 };
  // The command (and option id) that shows and hides the loupe.
  enum : int { CmdToggle = 13027 };
  // The "loupe" setting is read from the application's user settings.
  Loupe();
  ~Loupe() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  bool IsShown() const { return (flags & kShown) != 0; }
  bool IsDocked() const { return (flags & kDocked) != 0; }
  bool IsBuilt() const { return (flags & kBuilt) != 0; }
  bool IsSteppedAside() const { return (flags & kSteppedAside) != 0; }
  int GetSize() const { return size; }
  float Zoom() const { return zoom; }
  // Both as given, unchecked and unsaved.
  void SetSizeAndZoom(int newSize, float newZoom);

  // --- Derived sizes ---
  // L: the side of the captured square in board pixels.
  int CaptureSide() const;
  ::Size CaptureSize() const { return ::Size(CaptureSide(), CaptureSide()); }
  // S: the lens on the screen, L x zoom truncated; never above the size.
  int LensSide() const;
  static int RimWidth(float x);
  ::Size OuterSize() const;
  // Where the lens square lies in the rim image.
  static constexpr int kRimInset = 39;

  // --- Showing ---
  // Hides a shown loupe, or shows a hidden one while a game is played;
  // tells the desk of the new state either way.
  virtual void Toggle(WinKw& over);
  void Toggle(WPuz* over);
  // Switches between floating and docked; quiet (at construction) neither
  // shows nor saves.
  virtual void ToggleDocked(bool quiet);
  virtual void Show();
  void Hide();
  // The mini image's drag hides a shown loupe until the next left release
  // (mode 0).
  virtual void HideForDrag(WinKw* window, int mode);

  // --- Steps (keys) ---
  virtual void StepZoom(int step);
  virtual void ScaleSize(double factor);
  void Save();

  // --- Following the pointer ---
  virtual void Follow(WinKw* over = nullptr);
  void SetPosition(WPuz* window, const PosInWin& newCentre, bool forceDock);
  // The docked square on the screen; anchor 0 is the bottom-left one.
  Rect Dock(int anchor, bool keepCentre);
  void KeepDockClear();
  bool IsPointerOver() const;

  // --- Painting ---
  virtual void Paint(WinKw& into, CmdPaint& paint);
  // Fills the lens image with what the windows draw under the capture
  // square; public for the tests, which compare it with the windows' own
  // drawing.
  void Capture(WinKw& window, CmdPaint* paint);
  const Image* LensImage() const { return lens.get(); }
  const Image* MaskImage() const { return mask.get(); }
  const Image* RimImage() const { return rim.get(); }
  // Repaints the loupe's area, with the extra rectangle, on every board.
  void Repaint(const Rect* extra = nullptr);
  // The same, kept for the callers that refresh the mirror boards.
  void RefreshOnSecoMons() { Repaint(); }

  // --- Geometry (global coordinates) ---
  Rect RepaintRect() const;
  Rect LensRect() const;
  Rect LensRectIn(const QWidget& widget) const;
  Rect CaptureRect() const;
  // The board position that a position seen through the lens shows, in
  // the given position's window; any other position unchanged.
  PosInWin MapThrough(const PosInWin& position) const;

  // While above 0 nothing is painted (raised around window rebuilds).
  int suspend = 0;
  // The board window it is on; cleared when that window goes.
  QPointer<WPuz> window;
  Rect windowGeometry;
  int dockAnchor = 5;

  // The zoom written on the handle: "x2." for 2, "x2.5", "x1.25".
  static String ZoomLabel(float zoom);

 private:
  void Build();
  void BuildRim();
  void DrawTrays(Painter& painter, const Rect& capture);

  std::unique_ptr<Image> lens;
  std::unique_ptr<Image> mask;
  std::unique_ptr<Image> rim;
  int size = LoupeSetting::kDefaultSize;
  float rimFactor = 1.1f;
  int rimMinimum = 24;
  int shadowOffset = 7;
  int rimBase = 70;
  int ringWidth = 8;
  QPointer<QWidget> dragHidden;
  bool dragHiding = false;
  int dragHiddenMode = 0;
};
