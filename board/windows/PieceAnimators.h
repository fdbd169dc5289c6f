#pragma once
// The animators that work on pieces of the current puzzle: a move of a set
// of pieces, each on its own straight path with its own delay and length,
// and the short effect drawn on one piece (a glow, a pop, sparkles). Both
// name pieces by their index in the puzzle, never by pointer.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "app/graphics/WinId.h"
#include "board/animation/Animator.h"
#include "puzzle/model/MoveAnimation.h"

class Image;
class KwParms;
class Piece;
class Puzzle;

using IdxPiece = qint32;

// Moves pieces from their present places to new ones in one window. A new
// move deletes the one that runs, leaving its pieces where they are.
class AniMovePieces : public Animator, public MoveAnimation {
 public:
  AniMovePieces();
  ~AniMovePieces() override;

  // One piece's start and end place (top-left corners, window coordinates).
  void Add(IdxPiece piece, const Point& from, const Point& to);
  int Count() const { return PieceIdx.Count(); }
  // Empties the four lists.
  void Clear();
  // Works out every piece's delay and length and starts; with FlyIn set the
  // pieces first jump to places outside the window (or its centre).
  void Run(WinId target, qint64 ms);

  // The model's view of the move (the undo playback).
  void AddMove(IdxPiece piece, const Point& from, const Point& to) override { Add(piece, from, to); }
  int CountMoves() const override { return Count(); }
  IdxPiece FirstMove() const override { return Count() > 0 ? PieceIdx.At(0) : IdxPiece(-1); }
  void RunMoves(WinId window, qint64 ms) override { Run(window, ms); }

  // Waits while the puzzle is not playing.
  bool IsAlive() override;
  bool Step(bool finish) override;

  // The window the pieces move in.
  WinId TargetWin;
  ArrayR<IdxPiece> PieceIdx;
  ArrayR<Point> FromPos;
  ArrayR<Point> ToPos;
  ArrayR<qint32> Delays;
  // Set to 0 once the piece has arrived.
  ArrayR<qint32> Durations;
  float MaxDist = 0;

  // Where the fly-in throws the pieces from: above, the top right, the
  // centre of the end places, a random side.
  enum : int { kFromAbove = 0, kFromTopRight = 1, kFromCentre = 2, kFromSide = 3 };
  // Tests fix the choice; -1 draws it.
  static int flyInChoice;
};

// A small star of the sparkle effect.
struct Sparkle {
  TimeMark Start;
  qint32 Life = 0;
  // Board coordinates.
  Point Pos;
  float Radius = 0;
  Color Colour;
};

// An effect on one piece: a glow that fades along key frames, a pop in which
// the piece grows back to its size, and sparkles. It is drawn only into the
// board window that holds the piece.
class AniHilitePiece : public KwAnimator {
 public:
  enum : int { kGlow = 1, kPop = 2, kSparkles = 4 };
  enum : quint16 { kEnded = 0x1 };

  AniHilitePiece(int mode, IdxPiece piece);
  ~AniHilitePiece() override;

  // The key frames (time, percent) after the first time, the list ended by
  // a negative time; starts the animator for the last key time and makes
  // the pictures.
  void Init(const QVector<qint32>& keys);
  // The glow's opacity at t along the key frames.
  float OpacityAt(qint64 t) const;

  bool Step(bool finish) override;
  void Draw(Painter& painter, WinKw* window, const Rect& area, const Point& offset) override;

  IdxPiece PieceIdx;
  Point Pos;
  // How far the piece's top-left lies inside the glow picture.
  Point GlowOffset;
  Image* Glow = nullptr;
  quint16 Flags = 0;
  ArrayR<qint32> KeyTimes;
  ArrayR<float> KeyValues;
  ArrayR<Sparkle> Sparkles;
  qint32 SparklesMade = 0;
  // Drawn since the last step, to be repainted.
  Rect Dirty;
  // Drawn over the whole highlight: its end repaints all of it, so that the
  // edge of a frame that reached further than the last one stays behind
  // nowhere.
  Rect EverDrawn;
  qint32 Mode;

 private:
  Piece* GetPiece() const;
  // The rectangle the effect covers now, in the piece's window.
  Rect PresentArea(const Piece& piece) const;
  void SetEffectBit(Piece& piece, bool on);
  void DrawSparkles(Painter& painter, const Piece& piece, const Point& at, const Point& offset, qint64 t);
};

// The request's highlight flags (KwParms options), checked in this order:
// joined pieces, a piece snapped home, a flown piece arriving, the finished
// puzzle; its delay is in slot32.
enum : int { kHiliteConnect = 25, kHiliteAnchor = 24, kHiliteArrive = 27, kHiliteFinish = 26 };

// The effect the request asks for on the piece, started.
AniHilitePiece* StartHilite(Piece& piece, const KwParms& request);
