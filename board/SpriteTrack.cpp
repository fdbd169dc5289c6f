// Following the pointer. This is the least form the sprite needs: the base
// move with its repaints; the fitting over the board windows replaces it.

#include "Ze4/win/shell/Application.h"
#include "board/BoardWindows.h"
#include "board/Sprite.h"
#include "image/Image.h"

void Sprite::Track(const PosInWin& position, bool noFit, bool keepWindow) {
  (void)noFit, (void)keepWindow;
  // Runs before pos changes, so it invalidates the place being left; the last line does the same
  // for the new place.
  if (WPuz* own = dynamic_cast<WPuz*>(pos.id.GetWindow())) own->InvalidateRect(RectInWindow());
  PosInWin p = position;
  if (p.id == pos.id && p.point == pos.point) return;
  if (p.id != pos.id) p.ConvertTo(pos.id);
  pos = p;
  if (WPuz* own = dynamic_cast<WPuz*>(pos.id.GetWindow())) own->InvalidateRect(RectInWindow());
}

void KwSprite::Track(const PosInWin& position, bool noFit, bool keepWindow) {
  (void)noFit;
  // Taken before pos changes: united with the rectangle afterwards, it lets one repaint cover both
  // places.
  const Rect before = ScreenRect(true);
  PosInWin p = position;
  if (!keepWindow && p.id != pos.id) p.ConvertTo(pos.id);
  if (p.id == pos.id && p.point == pos.point) return;
  pos = p;
  Rect area = before;
  area.Unite(ScreenRect(true));
  RepaintOnBoards(WithLoupe(area), true);
}

// The pointer is read in screen coordinates, so keepWindow is false and KwSprite::Track converts
// the position to the sprite's own window.
void Sprite::TrackCursor() {
  if (!pos.id.GetWindow()) return;
  Track(PosInWin(systemPointer() - grabOffset, WinId::kScreen), true, false);
}

// The result is relative to the sprite's position: a piece rectangle at x 250 with the sprite at
// 200 gives 50. A set's image loses its shadow margin.
Rect KwSprite::HeldPart() const {
  if ((groupFlags & kPickedAsSet) && image) return Rect(0, 0, image->Width() - shadowSize, image->Height() - shadowSize);
  const Rect r = PieceRect(0, false);
  return Rect(r.x - pos.point.x, r.y - pos.point.y, r.width, r.height);
}

WinId KwSprite::ChooseWindow() const { return pos.id.IsTray() ? WinId(WinId::kNone) : pos.id; }
