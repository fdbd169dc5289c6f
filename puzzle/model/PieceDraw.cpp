// Drawing one piece, and the geometry the board needs around it: the nail's
// place and a point on the opaque body.

#include <QtGui/QPen>
#include <cmath>

#include "Ze4/win/controls/Painter.h"
#include "app/graphics/NailPicture.h"
#include "image/Image.h"
#include "puzzle/model/Nails.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Alpha of the picture at a point; a point outside reads as transparent.
// The alpha byte's place is asked once per search, not once per sample.
int AlphaAt(const Image& picture, int alphaOffset, const Point& p) {
  if (p.x < 0 || p.y < 0 || p.x >= picture.Width() || p.y >= picture.Height()) return 0;
  if (alphaOffset < 0) return 255;
  return picture.PixelAt(p.x, p.y)[alphaOffset];
}

// The walker's offset of a direction at a radius, clockwise from the left.
Point DirectionOffset(int direction, int r) {
  static const int dx[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static const int dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  return Point(dx[direction] * r, dy[direction] * r);
}

int NextDirection(int n) { return n < 7 ? n + 1 : 0; }

PointF CellCentreF(const Rect& cell) {
  return PointF(float(double(cell.x) + double(cell.width) / 2.0),
                float(double(cell.y) + double(cell.height) / 2.0));
}

}  // namespace

void Piece::Draw(Painter& painter, const Point& position, const Point& offset) {
  if (dispImage) {
    const bool selected = HasFlag(kSelected);
    if (selected) painter.SetOpacity(0.5f);
    const Point at = position - dispOffset + offset;
    // The board draws every piece each frame: from the premultiplied copy
    // Qt blends each row at once, where the picture itself would be
    // converted row by row at every draw. The pixels come out the same.
    const QImage& premultiplied = dispImage->PremultipliedCopy();
    if (!premultiplied.isNull())
      painter.Qp()->drawImage(QPoint(at.x, at.y), premultiplied, premultiplied.rect(), Qt::AutoColor);
    else
      painter.DrawImage(at, *dispImage);
    if (selected) painter.SetOpacity(1.0f);
  }
  if (!HasFlag(kNailHolder)) return;
  const Point p = NailPoint() + offset;
  const Image& nail = NailPicture();
  painter.DrawImage(p - Nail::HotSpot(nail), nail);
  // The small shadow of the nail's tip; the caller's pen is left alone.
  PainterSave keep(painter);
  painter.SetPen(MakePen(Color(0, 0, 0, 64), Qt::SquareCap, Qt::BevelJoin, 3.0f));
  painter.DrawPoint(p + Point(-1, 1));
  painter.DrawPoint(p + Point(1, 2));
  painter.DrawPoint(p + Point(2, 1));
}

Point Piece::NailPoint() const {
  const Rect cell = GetRotatedCellRect();
  const Point c(int(double(cell.x) + double(cell.width) / 2.0),
                int(double(cell.y) + double(cell.height) / 2.0));
  if (!cutImage) return c;

  const int alpha = cutImage->Format() == 4 ? cutImage->ChannelOffset(Channel::Alpha) : -1;
  const Point centre = ToCutPicture(c - GetPos());
  const int step = qMax(1, int(0.05 * double(qMin(cellRect.width, cellRect.height))));

  float scores[8] = {};
  int direction = 0;
  int radius = step;
  for (int ring = 0; ring < 4;) {
    scores[direction] +=
        AlphaAt(*cutImage, alpha, centre + DirectionOffset(direction, radius)) != 0 ? 1.0f : -1.0f;
    direction = NextDirection(direction);
    if (direction == 0) {
      radius += step;
      ++ring;
    }
  }

  float smooth[8];
  for (int k = 0; k < 8; ++k)
    smooth[k] =
        (scores[(k + 6) % 8] + scores[(k + 7) % 8] + scores[k] + scores[(k + 1) % 8]) / 4.0f;

  float best = -1000.0f;
  int choice = 0;
  int changes = 0;
  for (int k = 0; k < 8; ++k) {
    const float s = smooth[k];
    if (s > best) {
      best = s;
      choice = k;
    } else if (s == best && smooth[(k + 7) % 8] == s && smooth[(k + 1) % 8] == s) {
      choice = k;
    }
    if (k > 0 && s != smooth[k - 1]) ++changes;
  }
  if (changes == 0) return c;

  const Point pull = DirectionOffset(choice, radius - step);
  const double hx = pull.x / 2;
  const double hy = pull.y / 2;
  // Turned with the piece, clockwise on the screen.
  const double a = double(rotation) * M_PI / 180.0;
  const double tx = hx * std::cos(a) - hy * std::sin(a);
  const double ty = hx * std::sin(a) + hy * std::cos(a);
  return c + Point(int(std::lround(tx)), int(std::lround(ty)));
}

PointF Piece::PointOnBody(const PointF& line, int direction) const {
  const PointF miss(-999999.0f, -999999.0f);
  if (!cutImage) return miss;
  const bool horizontal = line.x == -1.0f;
  const int fixed = int(horizontal ? line.y : line.x);
  const int lo = horizontal ? rect.x : rect.y;
  const int hi = horizontal ? rect.x + rect.width - 1 : rect.y + rect.height - 1;
  if (horizontal ? (fixed < rect.y || fixed >= rect.y + rect.height)
                 : (fixed < rect.x || fixed >= rect.x + rect.width))
    return miss;

  const int alpha = cutImage->Format() == 4 ? cutImage->ChannelOffset(Channel::Alpha) : -1;
  const PointF target = CellCentreF(GetRotatedCellRect());
  float best = 1e13f;
  PointF found = miss;
  int runStart = 0;
  int runCount = 0;
  auto closeRun = [&](int runStep) {
    if (runCount == 0) return;
    const int along = runStart + runStep * (runCount / 2);
    const PointF mid =
        horizontal ? PointF(float(along), float(fixed)) : PointF(float(fixed), float(along));
    const float d = std::hypot(mid.x - target.x, mid.y - target.y);
    if (d < best) {
      best = d;
      found = mid;
    }
    runCount = 0;
  };

  const int stepDir = direction < 0 ? -1 : 1;
  const int from = stepDir > 0 ? lo : hi;
  const int to = stepDir > 0 ? hi : lo;
  for (int v = from; v != to; v += stepDir) {
    const Point p = horizontal ? Point(v, fixed) : Point(fixed, v);
    const Point cut = ToCutPicture(p - GetPos());
    if (AlphaAt(*cutImage, alpha, cut) != 0) {
      if (runCount == 0) runStart = v;
      ++runCount;
    } else {
      closeRun(stepDir);
    }
  }
  closeRun(stepDir);
  return found;
}

RectF Piece::RectGlobal(WinId in) const {
  const WinId target = in.IsUnset() ? window : in;
  Rect r = rect;
  if (target != window) {
    const Point at = GetPosInWin().ToWin(target);
    r = Rect(at.x, at.y, rect.width, rect.height);
  }
  const Point origin = target.ScreenRect(true).TopLeft();
  return RectF(float(r.x + origin.x), float(r.y + origin.y), float(r.width), float(r.height));
}

void Piece::MoveInOrder(int slot, Pieces* set) {
  Puzzle* puzzle = owner;
  const int n = puzzle->order.Count();
  if (n == 0 || slot == orderSlot) return;
  if (slot >= n) slot = n - 1;
  if (slot < 0) slot = 0;

  if (set) {
    for (int i = 0; i < set->Count(); ++i) {
      Piece* member = set->GetPiece(i);
      if (member && member != this && member->orderSlot == slot) {
        const int mine = orderSlot;
        puzzle->SetOrderSlot(member->index, mine);
        puzzle->SetOrderSlot(index, slot);
        return;
      }
    }
  }

  if (set) {
    MoveSetInOrder(slot, *set);
    return;
  }
  Pieces own(puzzle, this);
  MoveSetInOrder(slot, own);
}

void Piece::MoveWalkedGroupInOrder(int slot, Pieces& group) {
  const int n = owner->order.Count();
  if (n == 0 || slot == orderSlot) return;
  MoveSetInOrder(qBound(0, slot, n - 1), group);
}

void Piece::MoveSetInOrder(int slot, Pieces& moved) {
  Puzzle* puzzle = owner;
  Pieces* set = &moved;
  const int n = puzzle->order.Count();
  const Rect before = set->Bounds();
  Rect dirty;

  // A slot is free once its piece has a place in the new list. Members whose
  // slot was already taken (a set that names a piece twice) are placed once.
  QVector<bool> freed(n, false);
  QVector<Piece*> members;
  members.reserve(set->Count());
  for (int i = 0; i < set->Count(); ++i) {
    Piece* member = set->GetPiece(i);
    if (!member || member->orderSlot < 0 || member->orderSlot >= n || freed[member->orderSlot])
      continue;
    freed[member->orderSlot] = true;
    members.append(member);
  }

  QVector<IdxPiece> fresh;
  fresh.reserve(n);
  const int limit = (members.size() + slot - 1 >= n - 1) ? n : slot;
  for (int old = 0; old < limit && fresh.size() < slot; ++old) {
    if (freed[old]) continue;
    Piece* piece = puzzle->GetPiece(puzzle->order.At(old));
    piece->orderSlot = fresh.size();
    piece->ClearCoverCache();
    dirty.Unite(piece->GetRect());
    freed[old] = true;
    fresh.append(piece->index);
  }
  for (Piece* member : members) {
    member->orderSlot = fresh.size();
    member->ClearCoverCache();
    if (slot == n - 1) dirty.Unite(member->GetRect());
    fresh.append(member->index);
  }
  for (int old = 0; old < n; ++old) {
    if (freed[old]) continue;
    Piece* piece = puzzle->GetPiece(puzzle->order.At(old));
    const int now = fresh.size();
    // A piece that went further back may now lie under the moved block.
    if (piece->GetRect().Intersects(before) && piece->orderSlot < now)
      dirty.Unite(piece->GetRect());
    piece->orderSlot = now;
    piece->ClearCoverCache();
    fresh.append(piece->index);
  }
  for (int k = 0; k < n; ++k) puzzle->order.At(k) = fresh.at(k);

  if (!dirty.IsNull()) Invalidater().SetPiece(this).SetRect(dirty);
}
