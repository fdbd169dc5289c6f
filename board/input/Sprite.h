#pragma once
// The carried group drawn as one picture. A Sprite is a moving picture with
// a position, a shadow and the point where the pointer holds it; a KwSprite
// is the game's sprite of a group of pieces: it composes its picture from
// the pieces once, carries their set and puts them down where it stands.
// The board windows draw the puzzle's sprite over their pieces. Main thread
// only.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"

class Image;
class Piece;
class Painter;
class Pieces;
class Puzzle;
class WPuz;
struct WinFitRequest;

// The animation parameters of board moves: five values, the duration and the
// grab point. The sprite keeps one and hands it on when its pieces go down.
struct KwAniParms {
  qint32 values[5] = {0, 0, 0, 0, 0};
  qint32 durationMs = 0;
  Point grabPoint;
};

// The turn applied when a sprite's pieces go down: the pivot (screen
// coordinates) and the full angle asked for, in degrees.
struct SpriteTurn {
  PosInWin pivot;
  double angle = 0;
};

class Sprite {
 public:
  // Bits of the flags word.
  enum : quint16 {
    kOwnsImage = 0x0001,
    // Follows no pointer: no shadow, a turn the pointer does not cut, and
    // clipped to its tray.
    kDetached = 0x0002,
    kHidden = 0x0010,
    // Putting the pieces down leaves the tray windows as they are. The
    // desk's editing mode reads the same bit as "turn held".
    kNoTrayRefit = 0x0020,
    kTurnHeld = kNoTrayRefit,
    // Following the pointer hands no mouse over between windows, and the
    // put-down refits no tray. The desk's editing mode reads the same bit
    // as "no turn now".
    kNoHandover = 0x0040,
    kNoTurnNow = kNoHandover,
  };

  // The picture is not owned until kOwnsImage is set.
  Sprite(WPuz* window, Image* picture, const PosInWin& pos, const Point& grabOffset);
  virtual ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  // Follows the pointer to the new position (the picture's top-left).
  virtual void Track(const PosInWin& position, bool noFit, bool keepWindow);
  // Ends the sprite: hidden, its area repainted.
  virtual void End(const SpriteTurn* turn);
  // Draws the sprite into a board window being painted.
  virtual void Draw(WPuz& window, Painter& painter, const Point& offset);

  // The picture's rectangle on the screen; without the shadow, the shadow
  // size is taken off its width and height.
  Rect ScreenRect(bool withShadow) const;
  // pos with the picture's size, in the coordinates of the sprite's window.
  Rect RectInWindow() const;
  void Hide();
  bool IsHidden() const { return (flags & kHidden) != 0; }
  bool IsDetached() const { return (flags & kDetached) != 0; }

  // --- Dragging across windows ---
  // Tracks the system pointer (no fit, no warp) while the sprite's window
  // exists.
  void TrackCursor();
  // --- end of dragging across windows ---

  // How far the sprite has carried the piece at the index of its set, and
  // that piece's rectangle (shape: its shape rectangle at its rotation)
  // where it is carried now. Plain sprites carry none: (0,0) and null.
  Point PieceShift(int index) const;
  Rect PieceRect(int index, bool shape) const;
  // The carried set; none for a plain picture sprite.
  virtual Pieces* GetPieces() const { return nullptr; }

  // The shadow-size override of the screen capture (0: none).
  static qint32 shadowSizeOverride;
  // The system pointer on the screen; by default the desk's pointer
  // (KwAppDesk::pointerPos). Tests replace either: not every platform lets
  // a program move the pointer.
  static Point (*systemPointer)();

  // --- Fields ---
  WPuz* window;
  PosInWin pos;
  Image* image;
  // Kept apart only for a sprite made for a turn.
  Image* shadow = nullptr;
  qint32 shadowSize = 0;
  PointF shadowOffset;
  Point grabOffset;
  quint16 flags = 0;
  // The turning canvas's top-left, on the screen; drawn instead of the
  // picture while it exists.
  Point canvasPos;
  Point drawOffset;
  Image* canvas = nullptr;
  KwAniParms aniParms;

  // The windows' repaint of the rectangle (screen coordinates), later or at
  // once.
  static void RepaintOnBoards(const Rect& screenRect, bool atOnce);
  // The rectangle united with the loupe's when the two meet.
  static Rect WithLoupe(const Rect& screenRect);
};

class KwSprite : public Sprite {
 public:
  // Bits of the group flags.
  enum : quint16 { kKeepImages = 0x0020, kPickedAsSet = 0x0040 };
  // The turn animation's length.
  enum : int { kTurnMs = 200 };

  // Takes the set. A non-zero angle makes the sprite for a turn.
  KwSprite(WPuz* window, Pieces* pieces, const Angle& angle, bool detached, bool keepImages);
  ~KwSprite() override;

  void Track(const PosInWin& position, bool noFit, bool keepWindow) override;
  // Puts the pieces down where the sprite stands, then ends.
  void End(const SpriteTurn* turn) override;
  void Draw(WPuz& window, Painter& painter, const Point& offset) override;

  // Places the pieces (at pos, turned by the turn when given); refits the
  // trays they left and reached unless a flag says not to.
  void PutDown(bool atPos, const SpriteTurn* turn, bool keepImages);
  // Shows the turn about the pointer and puts the pieces down turned.
  // The sprite must be the current puzzle's.
  void Turn(const Angle& angle);
  // The area around the pivot that a picture of the rectangle covers while
  // it turns by a (-180..180) degrees, in the rectangle's coordinates.
  static Rect TurnArea(const Rect& rect, const Point& pivot, double a);

  Pieces* GetPieces() const override { return pieces; }
  bool KeepsImages() const { return (groupFlags & kKeepImages) != 0; }

  // The shadow size, blur radius and offset for the puzzle's piece size.
  struct ShadowParms {
    qint32 size = 0;
    float blur = 0;
    PointF offset;
  };
  static ShadowParms ShadowMetrics(const Puzzle& puzzle);

  // --- Dragging across windows ---
  // The part the pointer holds, relative to pos: the first piece's
  // rectangle, or the whole picture for a set.
  Rect HeldPart() const;
  // The window whose board the fitting runs against (-999: none).
  WinId ChooseWindow() const;
  // The clash sound's mark: the sound plays at most once in kClashQuietMs.
  // One for the whole run; tests restart it.
  static TimeMark& ClashMark();
  enum : int { kClashSound = 5, kClashQuietMs = 250 };
  // Null when the piece may stay where it is; otherwise its rectangle where
  // it has to go (in that window's coordinates), and with move it goes.
  static Rect FitIntoWindows(Piece& piece, bool move);
  // Brings the piece, or its group, back into the board windows: a group
  // moves only when none of its pieces lies inside them.
  static void EnsureVisible(Piece& piece);
  // --- end of dragging across windows ---

  // --- Fields ---
  Pieces* pieces;
  Image* beforeImage = nullptr;
  quint16 groupFlags = 0;
  qint32 turns = 0;
  float blurRadius = 0;

 private:
  void MakeShadow(float blur);
  void Compose(const Angle& angle);
  // Pictures the sprite made of its own for a kept-images turn, one per piece.
  ArrayP<Image>* ownImages = nullptr;
};
