// The carried group following the pointer over the board windows: which
// window it stands in, what is repainted, and where the held piece may go.
// A piece stays inside one monitor's board or straddles two neighbouring
// ones; beyond the edge it stops, the pointer is pulled back onto it and a
// clash sounds. The same fitting brings pieces back into view.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <limits>

#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/SoundsAndNotices.h"

namespace {

void SystemWarp(const Point& screenPoint) { QCursor::setPos(screenPoint.x, screenPoint.y); }

WPuz* BoardOf(WinId id) { return dynamic_cast<WPuz*>(id.GetWindow()); }

void InvalidateIn(WinId id, const Rect& rect) {
  if (WPuz* window = BoardOf(id)) window->InvalidateRect(rect);
}

// The window under the point that sits at offset from the position, with
// minimised trays passed over.
WinId WindowUnder(const PosInWin& position, const Point& offset) {
  return WindowAt(PosInWin(position.point + offset, position.id).ToScreen());
}

bool SamePos(const PosInWin& a, const PosInWin& b) { return a.id == b.id && a.point == b.point; }

qint64 AreaOf(const Rect& r) { return r.width > 0 && r.height > 0 ? qint64(r.width) * r.height : 0; }

// Each side pushed out by half the width or height.
Rect Doubled(const Rect& r) { return Rect(r.x - r.width / 2, r.y - r.height / 2, r.width * 2, r.height * 2); }

}  // namespace

void (*WPuz::warpPointer)(const Point& screenPoint) = SystemWarp;

// ---- Sprite

void Sprite::Track(const PosInWin& position, bool noFit, bool keepWindow) {
  (void)noFit, (void)keepWindow;
  InvalidateIn(pos.id, RectInWindow());
  PosInWin p = position;
  const WinId under = WindowUnder(p, grabOffset);
  if (p.id != pos.id || under != pos.id)
    p.ConvertTo(under);
  else if (SamePos(p, pos))
    return;
  pos = p;
  InvalidateIn(pos.id, RectInWindow());
}

void Sprite::TrackCursor() {
  if (!pos.id.GetWindow()) return;
  Track(PosInWin(systemPointer() - grabOffset, WinId::kScreen), true, false);
}

// ---- KwSprite

TimeMark& KwSprite::ClashMark() {
  static TimeMark mark;
  return mark;
}

Rect KwSprite::HeldPart() const {
  const Piece* first = pieces && pieces->Count() > 0 ? pieces->GetPiece(0) : nullptr;
  if ((groupFlags & kPickedAsSet) || !first) {
    const Rect whole = ScreenRect(false);
    return Rect(0, 0, whole.width, whole.height);
  }
  return Rect(first->dragOffset.x, first->dragOffset.y, first->rect.width, first->rect.height);
}

WinId KwSprite::ChooseWindow() const {
  if (!pos.id.IsTray()) return pos.id;
  // A sprite over a tray is fitted against the board beneath it: the board
  // window its picture overlaps most.
  const KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return WinId(WinId::kNone);
  const Rect picture = ScreenRect(true);
  WinId best(WinId::kNone);
  qint64 most = 0;
  for (int i = 0; i < desk->SecoMonList.Count(); ++i) {
    const WPuz* window = desk->SecoMonList.At(i);
    if (!window || window->GetWinId().IsTray()) continue;
    const qint64 overlap = AreaOf(window->ScreenRect().Intersection(picture));
    if (overlap > most) {
      most = overlap;
      best = window->GetWinId();
    }
  }
  return best;
}

void KwSprite::Track(const PosInWin& position, bool noFit, bool keepWindow) {
  KwAppDesk* desk = KwAppDesk::Get();
  PosInWin p = position;
  const Rect before = ScreenRect(false);
  Rect after = before;
  after.MoveTo(p.ToScreen());

  if (!noFit && !KeepsImages() && desk) {
    const WinId fitWindow = ChooseWindow();
    if (fitWindow != WinId(WinId::kNone)) {
      const Rect held = HeldPart();
      Rect heldBefore = held;
      heldBefore.MoveTo(before.TopLeft() + held.TopLeft());
      Rect heldAfter = held;
      heldAfter.MoveTo(after.TopLeft() + held.TopLeft());
      WinFitRequest request(fitWindow, heldAfter, heldBefore);
      desk->FitToWindows(request);
      if (request.adjusted) {
        p = PosInWin(request.fitted.point - held.TopLeft(), request.fitted.id);
        if (WPuz* window = BoardOf(p.id)) window->WarpCursor(p.point + grabOffset);
        const qint64 visible = AreaOf(request.visible);
        // A rectangle that shows nothing of itself overshoots without bound.
        const double overshoot = visible > 0 ? double(AreaOf(heldAfter)) / double(visible)
                                             : std::numeric_limits<double>::infinity();
        TimeMark& clash = ClashMark();
        if (overshoot > 1.15 && !(request.flags & WinFitRequest::kMoved) && clash.Elapsed() > kClashQuietMs) {
          BoardRoles::Sounds().PlaySound(kClashSound);
          clash = TimeMark();
        }
      }
    }
  }

  const Rect left = ScreenRect(true);
  const WinId under = WindowUnder(p, grabOffset);
  if (!keepWindow && (p.id != pos.id || under != pos.id)) {
    if (!KeepsImages() && !(flags & kNoHandover)) {
      WPuz* from = BoardOf(pos.id);
      WPuz* to = BoardOf(under);
      if (from && to) from->HandOverMouse(*to);
    }
    p.ConvertTo(under);
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
      if (WPuz* window = BoardOf(p.id)) window->setFocus(Qt::MouseFocusReason);
  } else if (SamePos(p, pos)) {
    return;
  }
  pos = p;

  // One repaint at once of all the sprite left and entered, generous enough
  // that a fast move leaves no trail behind.
  Rect area = left;
  area.Unite(ScreenRect(true));
  RepaintOnBoards(Doubled(WithLoupe(area)), true);
}

// ---- Bringing pieces into view

namespace {

// The piece's fitting: the request answered, the piece moved with move.
// False without a desk.
bool FitPiece(Piece& piece, bool move, WinFitRequest& request) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return false;
  const WinId id = piece.GetWindow();
  const Rect shape = piece.GetRotatedCellRect();
  Rect onScreen = piece.CellRectIn(WinId::kScreen);
  if (const Tray* tray = id.GetTray(); tray && tray->IsMinimized()) onScreen = id.ScreenRect(true);
  request = WinFitRequest(id, onScreen);
  request.margin = Point(onScreen.width / 2, onScreen.height / 2);
  request.flags |= WinFitRequest::kStayInTray;
  desk->FitToWindows(request);
  if (request.adjusted && move) {
    const Point shapeOffset = shape.TopLeft() - piece.GetPos();
    piece.MoveTo(PosInWin(request.fitted.point - shapeOffset, request.fitted.id));
    piece.ArrangePosConnecteds();
  }
  return true;
}

Point CentreOf(const Rect& r) { return Point(r.x + r.width / 2, r.y + r.height / 2); }

}  // namespace

Rect KwSprite::FitIntoWindows(Piece& piece, bool move) {
  WinFitRequest request;
  if (!FitPiece(piece, move, request) || !request.adjusted) return Rect();
  return Rect(request.fitted.point.x, request.fitted.point.y, request.rect.width, request.rect.height);
}

void KwSprite::EnsureVisible(Piece& piece) {
  if (piece.linkMask == 0) {
    if (piece.GetWindow().Value() < WinId::kMainBoard && !piece.GetWindow().GetWindow())
      piece.window = WinId(WinId::kMainBoard);
    FitIntoWindows(piece, true);
    piece.SetFlag(Piece::kToShow, false);
    return;
  }
  Pieces group(piece.GetOwner(), &piece);
  Piece* winner = nullptr;
  double nearest = 99999;
  for (int i = 0; i < group.Count(); ++i) {
    Piece* member = group.GetPiece(i);
    if (!member) continue;
    member->SetFlag(Piece::kToShow, false);
    WinFitRequest request;
    double distance = 0;
    // Both centres on the screen: the place found may be on another board.
    if (FitPiece(*member, false, request) && request.adjusted) {
      Rect target = request.rect;
      target.MoveTo(request.fitted.ToScreen());
      distance = CentreOf(target).Distance(CentreOf(request.rect));
    }
    if (distance < nearest) {
      nearest = distance;
      winner = member;
    }
  }
  // One piece inside the windows keeps the whole group where it is.
  if (winner && nearest > 0) FitIntoWindows(*winner, true);
}
