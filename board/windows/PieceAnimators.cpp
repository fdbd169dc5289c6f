/*
 * Moves sets of pieces along straight paths and draws short effects on single pieces, both driven
 * by the time elapsed since their start. A move is filled with Add, timed by Run and carried out
 * by Step, which places the pieces itself. An effect splits the work: Step asks for repaints, Draw
 * paints and notes in Dirty what it covered, and the next Step repaints that. Draw only marks the
 * end with kEnded; the deletion is left to Step. Both animators delete themselves in Step and then
 * return false, so a pointer to one must not be used after that.
 */
#include "board/windows/PieceAnimators.h"

#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/controls/Painter.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Tray.h"
#include "app/options/UserOptions.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

qint64 Now() { return qint64(System::ElapsedMs()); }

// Looked up anew at each use, so callers must expect null, be it for a missing puzzle or a missing
// piece.
Piece* PieceOfCurrent(IdxPiece index) {
  Puzzle* puzzle = Puzzle::Current();
  return puzzle ? puzzle->GetPiece(index) : nullptr;
}

bool Playing() { return Puzzle::IsPlaying(Puzzle::Current()); }

int IntDistance(const Point& a, const Point& b) {
  const double dx = double(b.x - a.x), dy = double(b.y - a.y);
  return int(std::sqrt(dx * dx + dy * dy));
}

// x reference pixels on this screen: x / 3.9241915 millimetres, at least 1.
float RefPixels(float x) {
  float mmPerPixel = RelDim::MmPerPixel();
  if (mmPerPixel <= 0) {
    RelDim::ComputeStaticValues();
    mmPerPixel = RelDim::MmPerPixel();
  }
  // Stands in when the screen gives no usable measure, and keeps the division below away from 0.
  // RefPixels(5) is then 5 / 3.9241915 / 0.333, about 3.8 pixels.
  if (mmPerPixel <= 0) mmPerPixel = 0.333f;
  return std::max(1.0f, x / 3.9241915f / mmPerPixel);
}

}  // namespace

// --- AniMovePieces ---

int AniMovePieces::flyInChoice = -1;

AniMovePieces::AniMovePieces() : Animator(kMovePieces) {}

AniMovePieces::~AniMovePieces() { Clear(); }

// The three lists share one index. Delays and Durations get their entries only in Run, so a piece
// added after Run does not move until Run is called again.
void AniMovePieces::Add(IdxPiece piece, const Point& from, const Point& to) {
  PieceIdx.append(piece);
  FromPos.append(from);
  ToPos.append(to);
}

void AniMovePieces::Clear() {
  PieceIdx.clear();
  FromPos.clear();
  ToPos.clear();
  Delays.clear();
  Durations.clear();
}

void AniMovePieces::Run(WinId target, qint64 ms) {
  Start(ms, 0);
  TargetWin = target;
  const qint64 d = Duration;
  const int n = PieceIdx.Count();

  if (FlyIn && n > 0) {
    const Rect area = target.LocalRect();
    const int w = area.width, h = area.height;
    const int tenth = int(w * 0.1);
    // One choice holds for the whole set; only the random side is drawn again for each piece.
    const int m = flyInChoice >= 0 ? flyInChoice : Random(4);
    qint64 sumX = 0, sumY = 0;
    for (int i = 0; i < n; ++i) sumX += ToPos.At(i).x, sumY += ToPos.At(i).y;
    const Point centre(int(sumX / n), int(sumY / n));
    for (int i = 0; i < n; ++i) {
      Piece* piece = PieceOfCurrent(PieceIdx.At(i));
      if (!piece) continue;
      const Point end = ToPos.At(i);
      const int pw = piece->GetRect().width, ph = piece->GetRect().height;
      Point start;
      switch (m) {
        case kFromAbove:
          start = Point(end.x, -ph);
          break;
        case kFromTopRight:
          start = Point(w - (tenth > 0 ? Random(tenth) : 0), tenth);
          break;
        case kFromCentre:
          start = centre;
          break;
        default: {
          // The draw runs along the window's outline, so longer sides get more pieces. In a window
          // of 800 x 600 the range is 2800: below 800 comes from above, below 1400 from the right,
          // below 2200 from below, the rest from the left.
          const int p = 2 * w + 2 * h > 0 ? Random(2 * w + 2 * h) : 0;
          if (p < w)
            start = Point(end.x, -ph);
          else if (p < w + h)
            start = Point(w + pw, end.y);
          else if (p < 2 * w + h)
            start = Point(end.x, h + ph);
          else
            start = Point(-pw, end.y);
          break;
        }
      }
      FromPos.At(i) = start;
      // The piece jumps at once, because Step leaves it alone until its delay is over and it would
      // show at its old place until then.
      piece->MoveTo(PosInWin(start, piece->GetWindow()));
    }
    FlyIn = false;
  }

  // Measured only after the fly-in has replaced the start places, since the lengths below depend
  // on the real paths.
  int maxDist = 0;
  for (int i = 0; i < n; ++i) maxDist = std::max(maxDist, IntDistance(FromPos.At(i), ToPos.At(i)));
  MaxDist = float(maxDist);

  Delays.clear();
  Durations.clear();
  for (int i = 0; i < n; ++i) {
    const int dist = IntDistance(FromPos.At(i), ToPos.At(i));
    // The length grows with the distance, within a quarter either way. With d = 1000 and a longest
    // path of 800, a path of 400 gets 375 to 625; anything below 500 is then drawn again from 300
    // to 700, and anything above 800 from 800 to 1200.
    qint64 di = maxDist > 0 ? qint64(RandomReal(0.75, 1.25) * double(d) * dist / maxDist) : 0;
    if (di < d / 2) di = qint64(double(d / 2) + double(d) * RandomReal(-0.2, 0.2));
    if (double(di) > double(d) * 0.8) di = qint64(double(d) + double(d) * RandomReal(-0.2, 0.2));
    const int delay = di / 4 > 0 ? Random(int(di / 4)) : 0;
    Delays.append(delay);
    // The delay is taken out of the length, so delay and length together never exceed d and the
    // piece is there when the move ends.
    Durations.append(qint32(std::min(d - delay, di - delay)));
  }
}

bool AniMovePieces::IsAlive() { return Playing(); }

bool AniMovePieces::Step(bool finish) {
  SecoMonsUpdateLock lock(0);
  // Reports the move as still running without touching the pieces, so it goes on once the puzzle
  // plays again.
  if (!Playing()) return true;
  ++Steps;
  const qint64 elapsed = Elapsed();
  const qint64 d = Duration;
  for (int i = 0; i < PieceIdx.Count() && i < Delays.Count(); ++i) {
    qint64 e = elapsed - Delays.At(i);
    if (e < 0) continue;
    if (e > d || finish) e = d;
    Piece* piece = PieceOfCurrent(PieceIdx.At(i));
    if (!piece) continue;
    const Point from = FromPos.At(i), to = ToPos.At(i);
    // A length worked out as 0 (a very short move) means the piece is there.
    const float f = Durations.At(i) > 0 ? float(e) / float(Durations.At(i)) : 1.0f;
    Point at(from.x + int(float(to.x - from.x) * f), from.y + int(float(to.y - from.y) * f));
    // The end place is set outright, because the float steps above may fall a pixel short. The
    // length of 0 makes f equal 1 in later steps, which holds the piece there.
    if (f >= 1.0f || elapsed >= d) {
      at = to;
      Durations.At(i) = 0;
    }
    piece->MoveTo(PosInWin(at, piece->GetWindow()));
    if (BoardRoles::Controls().IsLoupeShown()) BoardRoles::Controls().RefreshLoupe();
  }
  // Arrived pieces wait for the rest: the repaints below and the deletion come once, when the full
  // time is over.
  if (elapsed < d) return true;

  BoardRoles::Repaint().UpdateMiniImageCover(WinId(WinId::kCurrentBoard));
  if (TargetWin.IsTray()) {
    Tray* tray = TargetWin.GetTray();
    if (tray && !tray->IsMinimized())
      if (auto* view = dynamic_cast<WTray*>(TargetWin.GetWindow())) view->UpdateTrayView();
  } else {
    BoardRoles::Repaint().InvalidateBoard();
  }
  BoardRoles::Controls().RefreshLoupe();
  // Must stay the last use of the object; the false tells the caller that it is gone.
  delete this;
  return false;
}

// --- AniHilitePiece ---

AniHilitePiece::AniHilitePiece(int mode, IdxPiece piece) : KwAnimator(kHilitePiece), PieceIdx(piece), Mode(mode) {}

AniHilitePiece::~AniHilitePiece() {
  delete Glow;
  Glow = nullptr;
}

Piece* AniHilitePiece::GetPiece() const { return PieceOfCurrent(PieceIdx); }

// A first key of time 0 and opacity 0 is put in front of the caller's keys. A list that stops
// without a negative time ends there too, and a time without a value gets 0.
void AniHilitePiece::Init(const QVector<qint32>& keys) {
  KeyTimes.clear();
  KeyValues.clear();
  KeyTimes.append(0);
  KeyValues.append(0.0f);
  int at = 0;
  qint32 t = at < keys.count() ? keys.at(at++) : -1;
  while (t >= 0) {
    const qint32 v = at < keys.count() ? keys.at(at++) : 0;
    KeyTimes.append(t);
    KeyValues.append(float(v) / 100.0f);
    t = at < keys.count() ? keys.at(at++) : -1;
  }
  // The last key is the end of the effect, so the times must be given in rising order. With the
  // piece missing the effect still runs for that time, but has no picture.
  Start(KeyTimes.At(KeyTimes.Count() - 1), 0);

  Piece* piece = GetPiece();
  if (!piece) return;
  Pos = piece->GetSavePos();
  if (Mode & kGlow) {
    KwParms parms;
    delete Glow;
    Glow = piece->MakeHighlightImage(parms);
    GlowOffset = Point(int(parms.offset.x), int(parms.offset.y));
  }
}

// Interpolates linearly between the two keys around t. Between (250, 1.0) and (800, 0.4), t = 525
// lies halfway and gives 0.7.
float AniHilitePiece::OpacityAt(qint64 t) const {
  const int n = KeyTimes.Count();
  if (n == 0) return 0;
  if (t <= KeyTimes.At(0)) return KeyValues.At(0);
  if (t > KeyTimes.At(n - 1)) return 0;
  int k = 1;
  while (k < n && KeyTimes.At(k) < t) ++k;
  // The key at k - 1 lies before t and the one at k does not, so t1 - t0 is above 0 even when two
  // keys share a time.
  const qint64 t0 = KeyTimes.At(k - 1), t1 = KeyTimes.At(k);
  const float v0 = KeyValues.At(k - 1), v1 = KeyValues.At(k);
  return v0 + (v1 - v0) * float(t - t0) / float(t1 - t0);
}

Rect AniHilitePiece::PresentArea(const Piece& piece) const {
  const Point shown = piece.GetSavePos();
  if (Glow) return Rect(shown.x - GlowOffset.x, shown.y - GlowOffset.y, Glow->Width(), Glow->Height());
  Rect area(shown.x, shown.y, piece.GetRect().width, piece.GetRect().height);
  area.Inflate(10, 10, Rect::kInflateCentre);
  // The place where the piece is shown can differ from its present rectangle, so both are covered.
  return area.Union(piece.GetRect());
}

void AniHilitePiece::SetEffectBit(Piece& piece, bool on) {
  piece.SetFlag(Piece::kHighlighted, on);
  // A piece in a group may take its picture from another piece, which then needs the same mark.
  if (Piece* holder = piece.GetGroupImageSource(); holder && holder != &piece) holder->SetFlag(Piece::kHighlighted, on);
}

bool AniHilitePiece::Step(bool finish) {
  const bool playing = Playing();
  Piece* piece = playing ? GetPiece() : nullptr;
  const bool ending = (Flags & kEnded) || FinishRequested || finish;
  if (piece) {
    const Rect area = Dirty.Union(PresentArea(*piece));
    EverDrawn = EverDrawn.IsNull() ? area : EverDrawn.Union(area);
    // An ordinary step repaints the last drawing and the present area; the final one clears all
    // that was ever drawn.
    piece->InvalidateInWindow(ending ? EverDrawn : area);
  }
  Dirty = Rect();
  ++Steps;
  if (ending) {
    // The mark has to be taken off here as well, since an effect can be ended before Draw reaches
    // its last frame.
    if (piece) SetEffectBit(*piece, false);
    delete this;
    return false;
  }
  return true;
}

void AniHilitePiece::Draw(Painter& painter, WinKw* window, const Rect& area, const Point& offset) {
  (void)area;
  if (Flags & kEnded) return;
  if (!Playing()) {
    Flags |= kEnded;
    return;
  }
  const qint64 d = Duration;
  const qint64 t = std::min(Elapsed(), d);
  Piece* piece = GetPiece();
  WPuz* board = window ? window->AsWPuz() : nullptr;
  // Draw can be called for several windows; those that don't hold the piece leave Dirty and the
  // flags untouched.
  if (!piece || !board || piece->GetWindow() != board->GetWinId()) return;
  const Point shown = piece->GetSavePos();
  QPainter* qp = painter.Qp();
  if (!qp) return;

  if ((Mode & kGlow) && Glow) {
    // Lighten keeps the brighter of picture and background in each colour channel, so the glow
    // never darkens the board.
    qp->setCompositionMode(QPainter::CompositionMode_Lighten);
    painter.SetOpacity(OpacityAt(t));
    const Point at(shown.x - GlowOffset.x + offset.x, shown.y - GlowOffset.y + offset.y);
    painter.DrawImage(at, *Glow);
    Dirty.Unite(Rect(at.x, at.y, Glow->Width(), Glow->Height()));
    painter.SetOpacity(1.0f);
  }

  if (Mode & kPop) {
    Piece* holder = piece->GetGroupImageSource();
    if (holder && holder->dispImage) {
      const Image& picture = *holder->dispImage;
      Rect rect(holder->GetPos().x - holder->dispOffset.x + offset.x, holder->GetPos().y - holder->dispOffset.y + offset.y,
                picture.Width(), picture.Height());
      SetEffectBit(*piece, t < d);
      // A copy is grown for the repaint, because Inflate changes the rectangle and rect is still
      // needed for the picture.
      Rect grown = rect;
      Dirty.Unite(grown.Inflate(16, 16, Rect::kInflateCentre));
      int n = 5;
      // The pop starts n pixels smaller on each side. A piece 100 wide gets 5 + 4 = 9, and from
      // 140 on the limit of 13 holds. Of those 9, a third of the way through, k is 6; at the end
      // it is 0.
      if (piece->GetRect().width > 60) n += int(float(piece->GetRect().width - 60) * 0.1f);
      n = std::min(n, 13);
      // A pop of no length shows the piece at its size at once.
      const int k = d > 0 ? int(qint64(n) * (d - t) / d) : 0;
      rect.Inflate(-k, -k, Rect::kInflateCentre);
      painter.SetSmooth(true);
      painter.DrawImage(rect, picture);
    }
  }

  if (Mode & kSparkles) DrawSparkles(painter, *piece, shown, offset, Elapsed());

  qp->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.SetOpacity(1.0f);
  // Waits for the last sparkle to be removed, so none is left standing on the board.
  if (t >= d && Sparkles.Count() == 0) Flags |= kEnded;
}

void AniHilitePiece::DrawSparkles(Painter& painter, const Piece& piece, const Point& at, const Point& offset, qint64 e) {
  const qint64 d = Duration;
  // The count falls from 10 to none 300 ms before the end; an effect of 300
  // ms or less makes none.
  const qint64 wanted = d > 300 ? (d - e - 300) * 10 / (d - 300) : 0;
  // At most one sparkle is added per drawing, so the number builds up over several frames. With d
  // = 5000 and e = 2350 up to 5 are wanted.
  if (Sparkles.Count() < wanted) {
    Sparkle s;
    s.Colour.SetHsv(float(RandomReal(0, 1)), float(RandomReal(0, 0.5)), float(RandomReal(0.95, 1)), 1.0f);
    s.Life = 200 + Random(500);
    const Rect r = piece.GetRect();
    s.Pos = Point(at.x + (r.width > 0 ? Random(r.width) : 0), at.y + (r.height > 0 ? Random(r.height) : 0));
    const int u4 = int(RefPixels(4));
    s.Radius = RefPixels(5) + float(u4 > 0 ? Random(u4) : 0);
    // The start is spread over the next third of the time left: with 3000 ms to go, somewhere
    // within 1000 ms. The checks for a positive range keep Random from being asked for an empty
    // one.
    const qint64 spread = (d - e) / 3;
    s.Start = TimeMark(Now() + (spread > 0 ? Random(int(spread)) : 0));
    Sparkles.append(s);
    ++SparklesMade;
  }
  const float u1 = RefPixels(1), u2 = RefPixels(2), u3 = RefPixels(3), u5 = RefPixels(5);
  QPainter* qp = painter.Qp();
  for (int i = 0; i < Sparkles.Count(); ++i) {
    const Sparkle& s = Sparkles.At(i);
    const qint64 since = Now() - s.Start.Ms();
    if (since < 0) continue;
    if (since > s.Life || e >= d) {
      // Stepping i back makes the loop visit the entry that moves up into this slot. The reference
      // s must not be used after the removal.
      Sparkles.removeAt(i--);
      continue;
    }
    const float r = s.Radius;
    const QPointF c(s.Pos.x + offset.x, s.Pos.y + offset.y);
    qp->setPen(QPen(QBrush(QColor(s.Colour)), qreal(u1), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.SetOpacity(float(s.Life - since) / float(s.Life));
    qp->drawLine(c - QPointF(0.75 * r, 0), c + QPointF(0.75 * r, 0));
    qp->drawLine(c - QPointF(0, r), c + QPointF(0, r));
    qp->fillRect(QRectF(c.x() - int(u2), c.y() - int(u2), u5, u5), QColor(s.Colour));
    qp->fillRect(QRectF(c.x() - int(u1), c.y() - int(u1), u3, u3), Qt::white);
    // Rounded outwards, so that partly covered pixels at the tips are repainted too.
    const int left = int(std::floor(c.x() - 0.75 * r)), top = int(std::floor(c.y() - r));
    Dirty.Unite(Rect(left, top, int(std::ceil(c.x() + 0.75 * r)) - left, int(std::ceil(c.y() + r)) - top));
  }
}

// --- Piece highlights ---

AniHilitePiece* StartHilite(Piece& piece, const KwParms& request) {
  const int d = request.slot32;
  UserOptions* options = UserOptions::Current();
  // With both options off the mode stays 0: the effect runs its time but paints nothing.
  int mode = 0;
  QVector<qint32> keys;
  bool delayStart = false;
  if (request.Has(kHiliteConnect)) {
    if (options && options->flashConnecting.GetBool()) mode |= AniHilitePiece::kGlow;
    if (options && options->sparkleConnecting.GetBool()) mode |= AniHilitePiece::kSparkles;
    // With d = 200 the glow is full from 300 to 450 ms, down to 40 percent at 1000 and gone at
    // 2000.
    keys = {d, 0, d + 100, 100, d + 250, 100, d + 800, 40, d + 1800, 0};
  } else if (request.Has(kHiliteAnchor)) {
    mode = AniHilitePiece::kPop;
    keys = {300, 0};
    delayStart = true;
  } else if (request.Has(kHiliteArrive) || !request.Has(kHiliteFinish)) {
    mode = request.Has(kHiliteArrive) ? AniHilitePiece::kGlow : 0;
    keys = {d, 0, d + 100, 100, d + 700, 100, d + 2300, 0};
  } else {
    // 12 contains kSparkles (4) but neither kGlow (1) nor kPop (2), so Draw paints sparkles alone.
    mode = 12;
    keys = {5000, 0};
    delayStart = true;
  }
  keys.append(-1);
  auto* hilite = new AniHilitePiece(mode, piece.GetIndex());
  hilite->Init(keys);
  // These keys don't contain the delay, so it is taken off the elapsed time instead and the effect
  // ends d ms later.
  if (delayStart) hilite->SetElapsed(hilite->Elapsed() - d);
  return hilite;
}
