// The sprite's picture, drawing, repaints and end.

#include "board/input/Sprite.h"

#include <QtCore/QVector>
#include <algorithm>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "app/graphics/Tray.h"
#include "app/options/SecoMonUpdate.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

// Keeps a moving picture at a position given in one window's coordinates and shows it in the
// windows it touches. Repaints are asked for by screen rectangle, while Draw serves one target
// window at a time and converts the position for it. While a turning canvas exists Draw paints
// that in place of the picture, and a hidden sprite is not painted. The piece queries go through
// GetPieces and give empty values for a sprite without a set.
qint32 Sprite::shadowSizeOverride = 0;

namespace {
Point DeskPointer() { return KwAppDesk::pointerPos(); }
}  // namespace

Point (*Sprite::systemPointer)() = DeskPointer;

// --- Sprite ---

Sprite::Sprite(WPuz* window, Image* picture, const PosInWin& pos, const Point& grabOffset)
    : window(window), pos(pos), image(picture), grabOffset(grabOffset) {}

Sprite::~Sprite() {
  // The picture may belong to someone else, so the flag decides; shadow and canvas are deleted
  // regardless.
  if (flags & kOwnsImage) delete image;
  delete shadow;
  delete canvas;
}

void Sprite::End(const SpriteTurn* turn) {
  (void)turn;
  // Hidden first, so that the windows repaint without the sprite.
  Hide();
  const Rect area = ScreenRect(true);
  RepaintOnBoards(area, false);
  RepaintOnBoards(WithLoupe(area), false);
}

Rect Sprite::ScreenRect(bool withShadow) const {
  if (!image) return Rect();
  const Point at = pos.ToScreen();
  // Only shadowSize comes off, not the blur margin: a 130 x 110 picture with size 20 gives 110 x
  // 90.
  const int cut = withShadow ? 0 : shadowSize;
  return Rect(at.x, at.y, image->Width() - cut, image->Height() - cut);
}

Rect Sprite::RectInWindow() const {
  if (!image) return Rect();
  return Rect(pos.point.x, pos.point.y, image->Width(), image->Height());
}

void Sprite::Hide() {
  delete canvas;
  canvas = nullptr;
  flags |= kHidden;
}

void Sprite::Draw(WPuz& target, Painter& painter, const Point& offset) {
  if (!image || IsHidden()) return;
  const WinId here = target.GetWinId();
  PosInWin p = pos;
  if (p.id != here) {
    // Only the board windows share a straddling sprite; a tray shows only
    // what stands in it.
    if (!(p.id.IsBoard() && here.IsBoard())) return;
    p.ConvertTo(here);
  }
  const Point topLeft = p.point + offset + drawOffset;
  const Rect local(0, 0, target.width(), target.height());
  Rect picture(topLeft.x, topLeft.y, image->Width(), image->Height());
  if (canvas) {
    PosInWin at(canvasPos, WinId::kScreen);
    at.ConvertTo(here);
    const Point c = at.point + offset + drawOffset;
    picture = Rect(c.x, c.y, canvas->Width(), canvas->Height());
  }
  // The offset shifts the window's rectangle just as it does the picture, so it changes where the
  // sprite is drawn but not whether it is seen.
  const Rect shown(local.x + offset.x, local.y + offset.y, local.width, local.height);
  if (!picture.Intersects(shown)) return;
  QPainter* qp = painter.Qp();
  qp->save();
  if (IsDetached() && pos.id.IsTray())
    painter.SetClipRect(RectF(shown));
  if (canvas)
    painter.DrawImage(Point(picture.x, picture.y), *canvas);
  else
    painter.DrawImage(topLeft, *image);
  qp->restore();
}

Point Sprite::PieceShift(int index) const {
  Pieces* set = GetPieces();
  Piece* piece = set ? set->GetPiece(index) : nullptr;
  if (!piece) return Point();
  // The position is converted first because the sprite may stand in another window than the piece.
  // With it at (300,200) there, dragOffset (10,5) and the piece at (110,55), the shift is
  // (200,150).
  return pos.ToWin(piece->GetWindow()) + piece->dragOffset - piece->GetPos();
}

Rect Sprite::PieceRect(int index, bool shape) const {
  Pieces* set = GetPieces();
  Piece* piece = set ? set->GetPiece(index) : nullptr;
  if (!piece) return Rect();
  Rect r = shape ? piece->GetRotatedCellRect() : piece->GetRect();
  const Point shift = PieceShift(index);
  r.x += shift.x;
  r.y += shift.y;
  return r;
}

void Sprite::RepaintOnBoards(const Rect& screenRect, bool atOnce) {
  if (screenRect.IsNull()) return;
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(screenRect, atOnce ? 1 : 0));
}

Rect Sprite::WithLoupe(const Rect& screenRect) {
  KwAppDesk* desk = KwAppDesk::Get();
  Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  if (!loupe || !loupe->IsShown() || !loupe->RepaintRect().Intersects(screenRect)) return screenRect;
  Rect united = screenRect;
  // The loupe's rectangle is added whole, even when only a corner of it is touched.
  united.Unite(loupe->RepaintRect());
  return united;
}

// --- KwSprite ---
