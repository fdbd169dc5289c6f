// The carried group's sprite: its shadow, the pictures of its pieces laid
// together with their shadows, and the turn's before picture.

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
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Builds the picture of a carried group and puts the group down again. The constructor places the
// sprite at the group's bounds and sizes the picture; MakeShadow then gathers and blurs the
// pieces' alpha, and Compose lays their pictures over one another. Without a turn the shadow is
// folded into the picture; for a turn it stays apart, beside a picture of the group as it looked
// before. PutDown gives the set its new place and turn and then refits the trays concerned; End
// calls it before the base class hides the sprite.
bool LowShadow() {
  KwApp* app = KwApp::Get();
  return app && app->User().lowShadow.GetBool();
}

// The source laid over the destination at the point: colour mixed by the
// source's alpha, alpha composed "over". Only 4-channel pictures carry
// alpha; a 3-channel source covers wholly. Clipped to both pictures.
void LayOver(Image& dst, const Image& src, const Point& at) {
  if (dst.Format() != 4 || !dst.Bits() || !src.Bits()) return;
  const int x0 = std::max(0, at.x), y0 = std::max(0, at.y);
  const int x1 = std::min(dst.Width(), at.x + src.Width());
  const int y1 = std::min(dst.Height(), at.y + src.Height());
  if (x0 >= x1 || y0 >= y1) return;
  const int da = dst.ChannelOffset(Channel::Alpha);
  const int sa = src.Format() == 4 ? src.ChannelOffset(Channel::Alpha) : -1;
  const int sbpp = src.BytesPerPixel();
  for (int y = y0; y < y1; ++y) {
    uchar* d = dst.PixelAt(x0, y);
    const uchar* s = src.PixelAt(x0 - at.x, y - at.y);
    for (int x = x0; x < x1; ++x, d += 4, s += sbpp) {
      const int a = sa >= 0 ? s[sa] : 255;
      if (a == 0) continue;
      for (int c = 0; c < 4; ++c) {
        if (c == da) continue;
        // The source's colour bytes in the destination's order: both hold
        // the same byte order (the pieces' pictures and ours come alike).
        const int sc = c < sbpp ? s[c] : 0;
        // Adding 127 rounds to the nearest value: 200 at alpha 128 over 100 gives 38427 / 255, so
        // 150.
        d[c] = uchar((sc * a + d[c] * (255 - a) + 127) / 255);
      }
      // An opaque destination stays opaque without overflowing the byte: alpha 128 over 255 gives
      // 128 + 127.
      d[da] = uchar(a + (d[da] * (255 - a) + 127) / 255);
    }
  }
}

// The source's alpha added into the shadow's at the point, capped.
void AddAlpha(Image& shadow, const Image& src, const Point& at, int cap) {
  if (shadow.Format() != 4 || src.Format() != 4 || !shadow.Bits() || !src.Bits()) return;
  const int x0 = std::max(0, at.x), y0 = std::max(0, at.y);
  const int x1 = std::min(shadow.Width(), at.x + src.Width());
  const int y1 = std::min(shadow.Height(), at.y + src.Height());
  const int da = shadow.ChannelOffset(Channel::Alpha);
  const int sa = src.ChannelOffset(Channel::Alpha);
  for (int y = y0; y < y1; ++y) {
    uchar* d = shadow.PixelAt(x0, y);
    const uchar* s = src.PixelAt(x0 - at.x, y - at.y);
    // Where pieces overlap the sum stops at the cap, so the overlap is no darker than the rest:
    // 100 + 60 with a cap of 128 stays 128.
    for (int x = x0; x < x1; ++x, d += 4, s += 4) d[da] = uchar(std::min(cap, d[da] + s[sa]));
  }
}

Image* NewPicture(int width, int height) {
  return new Image(ImgGeometry(std::max(0, width), std::max(0, height), 4));
}

}  // namespace

KwSprite::ShadowParms KwSprite::ShadowMetrics(const Puzzle& puzzle) {
  ShadowParms out;
  int side = 0;
  const Image* play = puzzle.workingPicture.get();
  const int cols = puzzle.GetCols(-1), rows = puzzle.GetRows(-1);
  if (play && cols > 0 && rows > 0) side = (play->Width() / cols + play->Height() / rows) / 2;
  const bool low = LowShadow();
  const float f = low ? 0.33f : 1.0f;
  // t runs from 0 at a cell side of 30 to 1 at 80, both scaled by f. With normal shadows a side of
  // 55 gives t = 0.5, size 20, blur 10 and offset 10; with low shadows the same side gives t = 1,
  // size 7, blur 4.9 and offset 3.
  const float t = std::min(1.0f, std::max(0.0f, (float(side) - 30 * f) / (80 * f - 30 * f)));
  out.size = int(18 * f + t * (22 * f - 18 * f));
  if (shadowSizeOverride != 0) out.size = shadowSizeOverride;
  out.blur = low ? float(out.size) * 0.7f : float(out.size / 2);
  out.offset = PointF(float(out.size / 2), float(out.size / 2));
  return out;
}

KwSprite::KwSprite(WPuz* window, Pieces* pieces, const Angle& angle, bool detached, bool keepImages)
    : Sprite(window, nullptr, PosInWin(), Point()), pieces(pieces) {
  Piece* first = pieces ? pieces->GetPiece(0) : nullptr;
  // An empty set ends here with a 0 x 0 picture and no shadow or repaint; the set itself is still
  // deleted with the sprite.
  if (!pieces || !first) {
    image = NewPicture(0, 0);
    flags |= kOwnsImage;
    return;
  }
  pieces->UpdateBounds();
  const Rect bounds = pieces->Bounds();
  pos = PosInWin(Point(bounds.x, bounds.y), first->GetWindow());
  if (detached) flags |= kDetached;
  if (keepImages) groupFlags |= kKeepImages;
  float blur = 0;
  // A detached sprite keeps size, blur and offset at 0, so its picture is just the bounds and no
  // shadow is made.
  if (!detached && pieces->Owner()) {
    const ShadowParms metrics = ShadowMetrics(*pieces->Owner());
    shadowSize = metrics.size;
    blur = metrics.blur;
    shadowOffset = metrics.offset;
  }
  blurRadius = blur;
  // Leaves room for the shadow to the right and below: bounds of 100 x 80 with size 20 and blur 10
  // give 130 x 110.
  image = NewPicture(int(float(bounds.width + shadowSize) + blur), int(float(bounds.height + shadowSize) + blur));
  if (shadowOffset.x != 0 || shadowOffset.y != 0) MakeShadow(blur);
  Compose(angle);
  flags |= kOwnsImage;

  RepaintOnBoards(ScreenRect(true), false);
  BoardRoles::Controls().RefreshLoupe();
}

void KwSprite::MakeShadow(float blur) {
  const Rect bounds = pieces->Bounds();
  shadow = NewPicture(int(float(bounds.width + shadowSize) + blur), int(float(bounds.height + shadowSize) + blur));
  const int cap = LowShadow() ? 102 : 128;
  for (int i = 0; i < pieces->Count(); ++i) {
    Piece* piece = pieces->GetPiece(i);
    if (!piece || !piece->dispImage) continue;
    const Point rel = piece->GetPos() - Point(bounds.x, bounds.y) - piece->dispOffset;
    const Point at(int(std::lround(float(rel.x) + shadowOffset.x)), int(std::lround(float(rel.y) + shadowOffset.y)));
    AddAlpha(*shadow, *piece->dispImage, at, cap);
  }
  // Blurred once, after all the pieces are gathered, so that edges between joined pieces leave no
  // soft lines inside the shadow.
  shadow->Blur(-1, 2, nullptr, blur);
}

void KwSprite::Compose(const Angle& angle) {
  const bool keep = KeepsImages();
  const Point origin = pos.point;
  const int count = pieces->Count();
  // n only decides whether new pictures are needed: for a turn, for a single piece that has no
  // display picture yet, or for a single piece whose own picture must be left alone.
  int n = int(angle.Degrees());
  Piece* only = count == 1 ? pieces->GetPiece(0) : nullptr;
  if (only && !only->dispImage) ++n;
  if (only && keep) ++n;
  // The pictures before the turn (without kept images) or the sprite's own
  // pictures for it (with them), by set position; and where each old
  // picture stood.
  QVector<Image*> list;
  QVector<Point> oldOffsets;
  if (n != 0) {
    list.fill(nullptr, count);
    oldOffsets.fill(Point(), count);
    const float light = -float(angle.Degrees());
    for (int i = 0; i < count; ++i) {
      Piece* piece = pieces->GetPiece(i);
      if (!piece) continue;
      KwParms parms;
      parms.angle = Degree(piece->GetRotation(), true);
      Image* lit = piece->MakeRotatedImage(parms, light);
      if (keep) {
        list[i] = lit;
      } else {
        // The old picture and its offset are saved before the piece gets the new one, because the
        // before picture is composed from them below.
        list[i] = piece->dispImage;
        oldOffsets[i] = piece->dispOffset;
        if (lit) {
          piece->dispImage = lit;
          piece->cutCopy = nullptr;
          piece->dispOffset = Point();
        }
      }
    }
  }
  const bool turning = angle.Degrees() != 0;
  if (turning) beforeImage = NewPicture(image->Width(), image->Height());

  // Runs from last to first, so that piece 0 ends up on top.
  for (int i = count - 1; i >= 0; --i) {
    Piece* piece = pieces->GetPiece(i);
    if (!piece) continue;
    // PieceShift and HeldPart rely on dragOffset, so it is set even when the pieces keep their
    // images.
    piece->dragOffset = piece->GetPos() - origin;
    const Image* source = nullptr;
    Point sourceOffset;
    if (keep && i < list.size() && list[i]) {
      source = list[i];
    } else {
      source = piece->dispImage;
      sourceOffset = piece->dispOffset;
    }
    if (source) LayOver(*image, *source, piece->dragOffset - sourceOffset);
    if (!keep && turning && i < list.size() && list[i])
      LayOver(*beforeImage, *list[i], piece->dragOffset - oldOffsets[i]);
    if (!keep) piece->SetFlag(Piece::kDragged, true);
  }
  if (!list.isEmpty()) {
    ownImages = new ArrayP<Image>();
    for (Image* picture : list) ownImages->append(picture);
  }

  // With no turn the pieces are laid onto the shadow, which then replaces the picture, so Draw has
  // one image to paint. The shadow pointer is cleared because the destructor would otherwise
  // delete the same image twice. A turn needs the shadow apart, as Turn shifts it against the
  // rotation.
  if (shadow && !turning) {
    LayOver(*shadow, *image, Point());
    delete image;
    image = shadow;
    shadow = nullptr;
  }
}

KwSprite::~KwSprite() {
  Puzzle* puzzle = Puzzle::Current();
  if (puzzle && puzzle->sprite == this) puzzle->sprite = nullptr;
  delete beforeImage;
  delete ownImages;
  delete pieces;
}

void KwSprite::Draw(WPuz& target, Painter& painter, const Point& offset) { Sprite::Draw(target, painter, offset); }

void KwSprite::End(const SpriteTurn* turn) {
  PutDown(true, turn, false);
  Sprite::End(turn);
}

void KwSprite::PutDown(bool atPos, const SpriteTurn* turn, bool keepImages) {
  if (!pieces) return;
  QVector<WinId> trays;
  if (pos.id.IsTray()) trays.append(pos.id);
  KwParms turnParms;
  if (turn) {
    turnParms.angle = Degree(turn->angle, true);
    turnParms.window = turn->pivot.id;
    turnParms.point = PointF(turn->pivot.point);
  }
  // With atPos false the set is given no new position, only the turn about its pivot.
  pieces->MoveAndTurn(atPos ? &pos : nullptr, turn ? &turnParms : nullptr, keepImages, 0);
  for (int i = 0; i < pieces->Count(); ++i) {
    Piece* piece = pieces->GetPiece(i);
    if (!piece) continue;
    // Read after the move, so this finds the trays reached; the contains test keeps a tray from
    // being refitted twice.
    if (!keepImages && piece->GetWindow().IsTray() && !trays.contains(piece->GetWindow()))
      trays.append(piece->GetWindow());
    if (!KeepsImages()) piece->SetFlag(Piece::kPutDown, true);
  }
  if (flags & (kNoTrayRefit | kNoHandover)) return;
  for (const WinId& id : trays) WTray::RefitOpenTray(id);
}
