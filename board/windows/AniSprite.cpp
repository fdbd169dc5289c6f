/*
 * Carries a sprite in a straight line between two places on the screen, turning it on the way if
 * asked, and settles its pieces when the time is up. A constructor builds the sprite and starts
 * the clock. Step then derives the position from the elapsed time, moves the sprite and notes its
 * arrival, while Draw paints it on a board window. After the flight a hold time may follow, in
 * which the picture fades out. When the whole duration has passed, Step deletes the object, and
 * the destructor drops, connects or moves the pieces as the flags say, so the flags must be set
 * before then.
 */
#include "board/windows/AniSprite.h"

#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Painter.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/PieceAnimators.h"
#include "image/Image.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int { kArriveDelayMs = 20 };
// The mark the automatic arrangement sets on pieces (second flag word).
enum : quint16 { kArrangeMark = 0x8000 };
// The hide bit of a group that flies into another window.
enum : quint16 { kHiddenWhileSent = 0x8000 };

int Distance(const Point& a, const Point& b) { return int(std::hypot(double(a.x - b.x), double(a.y - b.y))); }

// Degrees taken into (-180, 180].
double Signed(double degrees) {
  // fmod keeps the sign of its input: -450 gives -90, which becomes 270 and then -90 again, while
  // -180 ends as 180.
  double a = std::fmod(degrees, 360.0);
  if (a < 0) a += 360;
  return a > 180 ? a - 360 : a;
}

// The rectangle united with the loupe's view when the loupe shows it.
Rect WithLoupe(const Rect& screenRect) {
  KwAppDesk* desk = KwAppDesk::Get();
  const Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  if (!loupe || !loupe->IsShown() || !loupe->RepaintRect().Intersects(screenRect)) return screenRect;
  return screenRect.Union(loupe->RepaintRect());
}

void RepaintOnMirrors(const Rect& screenRect) {
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, screenRect, SecoMonUpdate::kBoardsOnly));
  if (BoardRoles::Controls().IsLoupeShown()) BoardRoles::Controls().RefreshLoupe();
}

// Marks or unmarks the whole group of the piece and leaves its other flag bits alone; a piece
// without an owner is skipped.
void MarkGroup(Piece& piece, bool on) {
  if (!piece.GetOwner()) return;
  Pieces group(piece.GetOwner(), &piece);
  for (int i = 0; i < group.Count(); ++i)
    if (Piece* member = group.GetPiece(i))
      member->flags2 = on ? quint16(member->flags2 | kArrangeMark) : quint16(member->flags2 & ~kArrangeMark);
}

}  // namespace

AniSprite::AniSprite(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle, const KwAniParms& parms)
    : KwAnimator(kSprite), From(from), To(to), Turn(angle.Degrees()) {
  const bool group = parms.values[kParmGroup] != 0;
  // Dropped pieces are real again at once, so these flights have no hold time to fade in.
  if (group || parms.values[kParmDrop] != 0) {
    Flags |= kDropAtEnd;
    HoldMs = 0;
  }
  Puzzle* puzzle = piece.GetOwner();
  auto* pieces = new Pieces(puzzle, &piece);
  // Without either group switch a piece flies alone: the set of its group is replaced by one that
  // holds just this piece.
  if (!group && pieces->Count() > 1 && parms.values[kParmKeepGroup] == 0) {
    delete pieces;
    pieces = new Pieces(puzzle);
    pieces->Add(&piece);
  }
  // The start point measured from the piece's corner, so that the sprite hangs from the spot where
  // From lies on it.
  const Point grab = From.ToWin(piece.GetWindow()) - piece.GetPos();
  auto* window = dynamic_cast<WPuz*>(piece.GetWindow().GetWindow());
  auto* sprite = new KwSprite(window, pieces, angle, true, !group);
  sprite->grabOffset = grab + piece.dragOffset;
  // A default point counts as not given; any other replaces the computed offset.
  if (parms.grabPoint != Point()) sprite->grabOffset = parms.grabPoint;
  sprite->flags |= Sprite::kNoHandover;
  sprite->aniParms = parms;
  FlySprite = sprite;

  if (Turn.Degrees() != 0) {
    PrepareTurn();
  } else {
    Area = WithLoupe(sprite->ScreenRect(true));
    KwAppDesk::UpdateSecoMons(SecoMonUpdate(SecoMonUpdate::kInvalidate, Area, SecoMonUpdate::kBoardsOnly));
  }
  // One millisecond per pixel within limits: 300 pixels take 500 ms, 800 take 800 ms and 3000 take
  // 1000 ms.
  const int d = std::clamp(Distance(From.ToScreen(), To.ToScreen()), 500, 1000);
  // A given duration includes the hold: 1000 ms with a hold of 600 leaves 400 ms of flight.
  Duration = parms.durationMs != 0 ? parms.durationMs : HoldMs + d;
  Start(Duration, 0);
}

AniSprite::AniSprite(const PosInWin& from, Image* picture, const Point& grab, const PosInWin& to, qint64 ms)
    : KwAnimator(kSprite), From(from), To(to) {
  auto* sprite = new Sprite(dynamic_cast<WPuz*>(from.id.GetWindow()), picture, PosInWin(from.point - grab, from.id), grab);
  // The flag hands the picture to the sprite. This is no KwSprite, so the casts in the destructor
  // yield null and no piece is touched.
  sprite->flags |= Sprite::kOwnsImage | Sprite::kNoHandover | Sprite::kDetached;
  FlySprite = sprite;
  HoldMs = 0;
  ExtraMs = 0;
  Duration = ms;
  Start(ms, 0);
}

AniSprite::~AniSprite() {
  auto* kwSprite = dynamic_cast<KwSprite*>(FlySprite);
  // Taken now: connecting deletes the sprite with its set.
  QVector<Piece*> carried;
  if (kwSprite && kwSprite->pieces)
    for (int i = 0; i < kwSprite->pieces->Count(); ++i)
      if (Piece* member = kwSprite->pieces->GetPiece(i)) carried << member;
  // This may already delete the sprite and clear FlySprite, which makes the delete further down
  // harmless.
  if ((Flags & kDropAtEnd) && kwSprite) DropAtEnd();
  // Also a held flight that was asked to move its piece moves it.
  if ((Flags & kMoveAtEnd) && !carried.isEmpty()) MoveAtEnd(*carried.first());
  if (Flags & kClearMarkAtEnd)
    for (Piece* member : carried) {
      member->flags2 = quint16(member->flags2 & ~kArrangeMark);
      // A group sent to a window is hidden while its picture flies there.
      if (member->hideFlags & kHiddenWhileSent) {
        member->hideFlags = quint16(member->hideFlags & ~kHiddenWhileSent);
        member->InvalidateRect();
      }
    }
  delete FlySprite;
  FlySprite = nullptr;
  // The QPointer is null if the widget was destroyed during the flight.
  if (ShowAtEnd) ShowAtEnd->show();
}

// The lower bound also protects the divisions by the flight time in Step, DrawTurnStep and Draw.
qint64 AniSprite::FlightMs() const { return std::max<qint64>(1, Duration - ExtraMs - HoldMs); }

Rect AniSprite::TurnArea(const Rect& s, const Point& pivot, double angle) {
  return KwSprite::TurnArea(s, pivot, Signed(angle));
}

void AniSprite::PrepareTurn() {
  Sprite* s = FlySprite;
  const Point place = s->pos.ToScreen();
  const Point pivot = place + s->grabOffset;
  Area = TurnArea(s->ScreenRect(true), pivot, Turn.Degrees());
  // Converts from screen to canvas coordinates: a sprite at (500, 300) in an area starting at
  // (460, 270) lies at (40, 30) on the canvas.
  CanvasPos = place - Area.TopLeft();
  s->canvasPos = Area.TopLeft();
  CanvasPivot = CanvasPos + s->grabOffset;
  delete s->canvas;
  // Without an image there is no canvas, and DrawTurnStep then does nothing.
  s->canvas = s->image ? s->image->NewLike(Area.width, Area.height) : nullptr;
  AreaToSprite = Area.TopLeft() - place;
}

// A minimised tray in another window is met at its window's corner. Step asks anew each time, so a
// tray minimised during the flight redirects it; To itself stays unchanged for the landing.
Point AniSprite::EndPoint() const {
  if (To.id != From.id && To.id.IsTray())
    if (Tray* tray = To.id.GetTray(); tray && tray->IsMinimized())
      if (QWidget* window = tray->GetWindow()) return Point(window->frameGeometry().x(), window->frameGeometry().y());
  return To.ToScreen();
}

void AniSprite::RepaintFlightArea() {
  if (!FlySprite) return;
  Rect area = FlySprite->ScreenRect(true);
  if (Turn.Degrees() != 0) {
    // Works on a copy, so that Area does not grow with each step.
    area = Area;
    area.Inflate(10, 10, Rect::kInflateCentre);
  }
  RepaintOnMirrors(area);
}

void AniSprite::DrawTurnStep(qint64 t, qint64 f) {
  Sprite* s = FlySprite;
  if (!s || !s->canvas) return;
  const double a = Signed(Turn.Degrees());
  const double step = a >= 0 ? 10 : -10;
  // The turn starts at 10 degrees and runs evenly to its end: for 90 degrees, half the flight time
  // gives 10 + 80 * 0.5 = 50. Within 5 degrees of the end it snaps to the exact angle, so 86 is
  // drawn as 90.
  double x = step + (a - step) * double(std::min(t, f)) / double(f);
  if (std::fabs(x - a) < 5) x = a;
  s->canvas->Clear();
  {
    Painter painter(*s->canvas);
    painter.SetAntialias(true);
    painter.SetSmooth(true);
    if (s->shadow) {
      // The shift is zero at 0 degrees; at 90 degrees a shadow offset of (6, 6) gives (0, -12).
      const double r = (45 + x) * M_PI / 180;
      const double scale = 1 / std::cos(M_PI / 4);
      const Point shift(int(std::lround(std::sin(r) * s->shadowOffset.x * scale - s->shadowOffset.x)),
                        int(std::lround(std::cos(r) * s->shadowOffset.y * scale - s->shadowOffset.y)));
      s->shadow->DrawRotated(Degree(x, true), CanvasPos + shift, painter, CanvasPivot, 1.0f);
      // Reset before the picture is drawn, so that no transform left from the shadow adds to its
      // own.
      painter.Qp()->resetTransform();
    }
    if (s->image) s->image->DrawRotated(Degree(x, true), CanvasPos, painter, CanvasPivot, 1.0f);
    painter.Qp()->resetTransform();
  }
  CurTurn = Degree(x, true);
  RepaintOnMirrors(Area);
}

void AniSprite::EndTurn() {
  // A dropping flight hands its turn to the pieces in DropAtEnd instead.
  if (Flags & kDropAtEnd) return;
  auto* kwSprite = dynamic_cast<KwSprite*>(FlySprite);
  if (kwSprite && kwSprite->KeepsImages()) return;
  Sprite* s = FlySprite;
  delete s->canvas;
  s->canvas = nullptr;
  if (kwSprite) {
    SpriteTurn record;
    // The pivot is the grab point on the screen, the spot the sprite turned around.
    record.pivot = PosInWin(s->pos.ToScreen() + s->grabOffset, WinId::kScreen);
    record.angle = Turn.Degrees();
    kwSprite->PutDown(true, &record, false);
    if (kwSprite->pieces) kwSprite->pieces->MergeImages();
  }
  RepaintOnMirrors(Area);
  s->Hide();
}

// Returns true while the flight or its hold lasts. After false the object is gone and the caller
// must not use it.
bool AniSprite::Step(bool finish) {
  ++Steps;
  auto hilite = [this] {
    // The flag lets the highlight start just once, although this is tried on every step.
    if (HoldMs > 0 && HilitePiece && !(Flags & kHilited)) {
      KwParms request;
      request.Set(kHiliteArrive);
      request.slot32 = kArriveDelayMs;
      StartHilite(*HilitePiece, request);
      Flags |= kHilited;
    }
  };
  hilite();
  const qint64 f = FlightMs();
  const qint64 e = Elapsed();
  // With finish the sprite jumps to its end place, but the object still lives until its duration
  // has elapsed.
  const qint64 t = (e > f || finish) ? f : e;
  const Point start = From.ToScreen();
  const Point end = EndPoint();
  // Multiplies before dividing, in 64 bits: from 100 to 900 at 200 of 800 ms gives 300, and at t =
  // f the end is met exactly.
  CurPos = Point(start.x + int(qint64(end.x - start.x) * t / f), start.y + int(qint64(end.y - start.y) * t / f));
  CurTurn = Degree(Turn.Degrees() * double(t) / double(f), true);
  // Repaints the old place here and the new one after the move, so that no trail remains.
  RepaintFlightArea();
  if (Arrived == 0 && FlySprite) {
    FlySprite->Track(PosInWin(CurPos - FlySprite->grabOffset, WinId::kScreen), true, (Flags & kTrackHint) != 0);
    if (Turn.Degrees() != 0) DrawTurnStep(t, f);
    RepaintFlightArea();
  }
  // Runs once per flight, since Arrived also stops the tracking during the hold.
  if (t >= f && Arrived == 0) {
    if (Turn.Degrees() != 0 && FlySprite) EndTurn();
    ++Arrived;
    if (MarkPiece) MarkGroup(*MarkPiece, true);
    hilite();
  }
  if (e < Duration) return true;
  delete this;
  return false;
}

void AniSprite::Draw(Painter& painter, WinKw* window, const Rect& area, const Point& offset) {
  (void)area;
  if (!FlySprite) return;
  WPuz* board = window ? window->AsWPuz() : nullptr;
  if (!board) return;
  const qint64 e = Elapsed();
  const qint64 f = FlightMs();
  const qint64 after = e - f - ExtraMs, late = e - ExtraMs;
  float opacity = 1;
  if (after > 0 || late > 0) {
    // With a hold of 600 ms, 150 ms after arrival gives 450 / 600 = 0.75.
    if (after > 0 && HoldMs > 0) opacity = float(HoldMs - after) / float(HoldMs);
  } else if (Flags & kFadeIn) {
    opacity = 0.2f + 0.8f * float(std::min(e, f)) / float(f);
  }
  painter.SetOpacity(std::clamp(opacity, 0.0f, 1.0f));
  FlySprite->Draw(*board, painter, offset);
  // Restored for whatever this painter draws next.
  painter.SetOpacity(1.0f);
}

void AniSprite::DropAtEnd() {
  // The destructor calls this only after its dynamic cast succeeded.
  auto* sprite = static_cast<KwSprite*>(FlySprite);
  Pieces* pieces = sprite->pieces;
  Piece* first = pieces ? pieces->GetPiece(0) : nullptr;
  Puzzle* puzzle = first ? first->GetOwner() : nullptr;
  // The grab point lands on the end place, as the flight left it there.
  PosInWin place(To.point - sprite->grabOffset, To.id);
  sprite->pos = place;
  SpriteTurn record;
  record.pivot = PosInWin(To.ToScreen(), WinId::kScreen);
  record.angle = Turn.Degrees();
  // A record goes along only if the flight turned.
  sprite->End(Turn.Degrees() != 0 ? &record : nullptr);

  if ((Flags & kConnectAtEnd) && first && puzzle) {
    delete FlySprite;
    // Deleted here: the rest of the deletion must not delete it again.
    FlySprite = nullptr;
    Pieces group(puzzle, first);
    KwParms parms;
    Pieces partners(puzzle);
    parms.SetPartners(&partners);
    group.TryConnectAll(parms);
    // The first partner found stands for the joined group; null means that nothing connected.
    Piece* q = partners.Count() > 0 ? partners.GetPiece(0) : nullptr;
    if (q) {
      q->MoveInOrder(first->GetOrderSlot() + 1);
      Pieces joined(puzzle, q);
      for (int i = 0; i < joined.Count(); ++i)
        if (Piece* member = joined.GetPiece(i)) member->SetFlag(Piece::kLinkedInDrop, false);
      q->ArrangePosConnecteds(nullptr, 0, nullptr);
    }
    puzzle->score.AddConnections(parms.connectionTotal);
    if (q) PostCommand(puzzle, IdNum(CmdLinkSound), 201 + Random(351), 0);
    Pieces(puzzle, first).SnapToHome(KwParms());
    // Comes after the snap home, so that the check sees the final places.
    puzzle->CheckCompleted(false);
    if (!first->IsAnchored()) first->MoveInOrder(0);
  }
}

void AniSprite::MoveAtEnd(Piece& first) {
  first.MoveTo(PosInWin(To.point, To.id));
  first.ArrangePosConnecteds(nullptr, 0, nullptr);
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->PlaceTrays();
  // Comes last, because the tray's window is fitted to where its pieces now lie.
  WTray::RefitOpenTray(To.id);
}

AniSprite* NewPieceFlight(Piece& piece, const PosInWin& from, const PosInWin& to, const Angle& angle,
                          const KwAniParms& parms) {
  auto* flight = new AniSprite(piece, from, to, angle, parms);
  // The flag is read in DropAtEnd alone, so it takes effect only if the parameters ask for a group
  // flight or a drop. The flight deletes itself, so the returned pointer must not be kept beyond
  // its duration.
  flight->Flags |= AniSprite::kConnectAtEnd;
  return flight;
}
