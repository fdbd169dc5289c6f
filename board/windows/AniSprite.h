#pragma once
// A flight of a piece, a group or a loose picture across the screen as a
// sprite: on a straight line from one place to another (the two may lie in
// different windows), optionally turning on the way; at its end it may drop
// the pieces there, connect them, move them into another window or only
// fade out.

#include <QtCore/QPointer>
#include <QtCore/QtGlobal>

#include "Ze4/sys/Angle.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"
#include "board/animation/Animator.h"

class Image;
class Piece;
class QWidget;
class Sprite;
struct KwAniParms;

class AniSprite : public KwAnimator {
 public:
  // Bits of the flags word.
  enum : quint16 {
    kFadeIn = 0x1,
    kDropAtEnd = 0x2,
    kConnectAtEnd = 0x4,
    kMoveAtEnd = 0x8,
    kHilited = 0x10,
    kTrackHint = 0x20,
    kClearMarkAtEnd = 0x80,
  };
  // Which of the animation parameters' five values are the switches: the
  // whole group flies (as one picture), the pieces are dropped at the end,
  // a piece of a group flies with its group.
  enum : int { kParmGroup = 0, kParmDrop = 1, kParmKeepGroup = 2 };
  enum : qint64 { kHoldMs = 600 };
  // The command that plays the link sound, posted to the puzzle.
  enum : int { CmdLinkSound = 12454 };

  // Flies the piece (with its group as the parameters say) from one place
  // to the other, turning it by the angle.
  AniSprite(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle, const KwAniParms& parms);
  // Flies a picture held at the grab point; takes the picture.
  AniSprite(const PosInWin& from, Image* picture, const Point& grab, const PosInWin& to, qint64 ms);
  // Performs the drop, connect or move the flags ask for.
  ~AniSprite() override;

  bool Step(bool finish) override;
  void Draw(Painter& painter, WinKw* window, const Rect& area, const Point& offset) override;

  // The flight time: the duration less the extra and the hold time, never
  // below 1 ms.
  qint64 FlightMs() const;

  Sprite* FlySprite = nullptr;
  PosInWin From;
  PosInWin To;
  Degree Turn;
  Point CurPos;
  Degree CurTurn;
  qint64 HoldMs = kHoldMs;
  qint64 ExtraMs = 0;
  // The screen area the turning sprite may cover.
  Rect Area;
  Point CanvasPos;
  Point CanvasPivot;
  Point AreaToSprite;
  qint32 Arrived = 0;
  QPointer<QWidget> ShowAtEnd;
  Piece* HilitePiece = nullptr;
  Piece* MarkPiece = nullptr;
  quint16 Flags = 0;
  // The number a group move of the model knows this flight by; 0 for none.
  int MoveId = 0;

  // The turn's area relative to the turning point for the sprite's screen
  // rectangle and the angle (degrees in (-180, 180]).
  static Rect TurnArea(const Rect& spriteRect, const Point& pivot, double angle);

 private:
  void PrepareTurn();
  void DrawTurnStep(qint64 t, qint64 f);
  void EndTurn();
  void RepaintFlightArea();
  Point EndPoint() const;
  void DropAtEnd();
  void MoveAtEnd(Piece& first);
};

// The flight of a piece the board and the puzzle model start: it connects
// the piece where it lands.
AniSprite* NewPieceFlight(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle,
                          const KwAniParms& parms);
