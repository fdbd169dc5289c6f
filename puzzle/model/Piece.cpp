#include "puzzle/model/Piece.h"

#include <QtCore/QtEndian>
#include <algorithm>
#include <cstring>

#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Puzzle.h"

Piece::Piece(Puzzle* owner, IdxPiece index) : index(index), orderSlot(index), owner(owner) {
  if (owner) owner->order.Add(index);
}

Piece::~Piece() {
  delete dispImage;
  dispImage = nullptr;
  delete cutImage;
  cutImage = nullptr;
  delete anchoredImage;
  anchoredImage = nullptr;
}

void Piece::SetRotation(int degrees) {
  // A full turn looks upright but would never equal a neighbour's 0, so the
  // piece could neither link nor snap.
  rotation = (degrees == 360 || degrees == -360) ? 0 : degrees;
}

int Piece::GetRow() const {
  const int cols = owner ? owner->GetCols(-1) : 0;
  return cols > 0 ? index / cols : 0;
}

int Piece::GetCol() const {
  const int cols = owner ? owner->GetCols(-1) : 0;
  return cols > 0 ? index % cols : index;
}

int Piece::CountKnobs() const {
  const int shape = owner ? owner->level.shape : -1;
  const float f = (shape == 0 || shape == 6) ? 0.085f : shape == 11 ? 0.112f : 0.15f;
  const float mx = f * float(cellRect.width);
  const float my = f * float(cellRect.height);
  int n = 0;
  if (float(cellRect.x) - mx > float(homeRect.x)) ++n;
  if (float(cellRect.y) - my > float(homeRect.y)) ++n;
  if (float(homeRect.Right()) > float(cellRect.Right()) + mx) ++n;
  if (float(homeRect.Bottom()) > float(cellRect.Bottom()) + my) ++n;
  return n;
}

Piece* Piece::GetGroupImageSource() const {
  if (dispImage) return const_cast<Piece*>(this);
  return owner ? owner->GetPiece(dispHolder) : nullptr;
}

void Piece::ReleaseAnchoredImage() {
  delete anchoredImage;
  anchoredImage = nullptr;
}

Point Piece::CellOffset() const {
  const Rect& h = homeRect;
  const Rect& c = cellRect;
  Point offset;
  switch (rotation) {
    case 0:
      offset = Point(c.x - h.x, c.y - h.y);
      break;
    case 90:
      offset = Point(h.Bottom() - c.Bottom(), c.x - h.x);
      break;
    case 180:
      offset = Point(h.Right() - c.Right(), h.Bottom() - c.Bottom());
      break;
    default:
      offset = Point(c.y - h.y, h.Right() - c.Right());
      break;
  }
  return Point(qMax(0, offset.x), qMax(0, offset.y));
}

Rect Piece::GetRotatedCellRect() const {
  const bool quarter = rotation == 90 || rotation == 270;
  const Point at = GetPos() + CellOffset();
  return Rect(at.x, at.y, quarter ? cellRect.height : cellRect.width, quarter ? cellRect.width : cellRect.height);
}

int Piece::CountLinks() const {
  const int n = qMin(int(neighbours.Count()), int(kMaxNeighbours));
  const quint32 mask = quint32(quint16(linkMask)) & ((1u << n) - 1u);
  int count = 0;
  for (quint32 m = mask; m; m &= m - 1) ++count;
  return count;
}

bool Piece::AreAllLinked() const {
  // Compared unsigned: as a signed word a piece with 16 neighbours could
  // never be complete.
  const int n = qMin(int(neighbours.Count()), int(kMaxNeighbours));
  return quint32(quint16(linkMask)) == (1u << n) - 1u;
}

void Piece::InvalidateInWindow(const Rect& area) const {
  // Workers re-render pieces too; the windows belong to the main thread.
  if (!Invalidater::OnMainThread()) {
    Invalidater::PostRepaint(owner, window, area);
    return;
  }
  BoardRoles::Repaint().Invalidate(window, area);
}

void Piece::InvalidateRect() const { InvalidateInWindow(rect); }

Point Piece::GetSavePos() const {
  if ((flags & kDragged) && owner && owner->sprite)
    return BoardRoles::Sprite().SpritePos(*owner->sprite).ToWin(window) + dragOffset;
  return GetPos();
}

// ---- The piece state record
//
// Little-endian inside the saved game. Current form (204 on), 11 bytes:
// x s16, y s16, rotation / 45 s8, order slot s16, link mask u8, help-link
// mask u8, window s8, low byte of the flags. 201 to 203: no order slot, both
// masks s16. 200 and below: no order slot, the link mask s8, no help links.

namespace {

class RecordReader {
 public:
  RecordReader(const ByteArray& bytes, int at) : data(bytes.constData() + at) {}
  qint8 S8() { return qint8(data[pos++]); }
  quint8 U8() { return quint8(data[pos++]); }
  qint16 S16() {
    const qint16 v = qFromLittleEndian<qint16>(data + pos);
    pos += 2;
    return v;
  }

 private:
  const char* data;
  int pos = 0;
};

void AppendS16(ByteArray& bytes, int value) {
  char le[2];
  qToLittleEndian<qint16>(qint16(value), le);
  bytes.append(le, 2);
}

// A window that the record may name: the board, a tray that exists, or a
// mirror board of a screen that is there now. Anything else puts the piece
// on the board.
WinId CheckedWindow(int stored) {
  const WinId id(stored);
  if (stored == WinId::kMainBoard) return id;
  if (stored < WinId::kMainBoard) {
    const int screens = System::Get() ? System::Get()->ScreenList().Count() : 0;
    return -stored > screens ? WinId(WinId::kMainBoard) : id;
  }
  if (id.IsTray() && id.GetTray()) return id;
  return WinId(WinId::kMainBoard);
}

}  // namespace

int Piece::RecordSize(int version) { return version <= 200 ? kRecordSize200 : kRecordSize; }

void Piece::WriteState(ByteArray& bytes, int version) const {
  Q_UNUSED(version);  // the writer always writes the current form
  const Point pos = GetSavePos();
  AppendS16(bytes, qBound(-32768, pos.x, 32767));
  AppendS16(bytes, qBound(-32768, pos.y, 32767));
  bytes.append(char(qint8(rotation / 45)));
  AppendS16(bytes, orderSlot);
  bytes.append(char(quint8(linkMask)));
  bytes.append(char(quint8(helpLinkMask)));
  bytes.append(char(qint8(window.Value())));
  bytes.append(char(quint8(flags)));
}

Error Piece::ReadState(const ByteArray& bytes, int position, int version) {
  const int size = RecordSize(version);
  const qint64 at = qint64(position) + qint64(index) * size;
  if (position < 0 || at + size > bytes.Count())
    return Error(ErrBadRecords, String("piece %1: record cut short").arg(index));

  RecordReader in(bytes, int(at));
  const int x = in.S16();
  const int y = in.S16();
  // An eighth of a turn a step; a byte beyond a full turn is damage, kept
  // to a turn the game can show.
  SetRotation((in.S8() % 8) * 45);
  if (version >= kVersionOrderSlot) {
    const int slot = in.S16();
    // A slot outside the order is not used; ReadStates rebuilds the order.
    if (owner && slot >= 0 && slot < owner->CountPieces() && slot < owner->order.Count())
      owner->SetOrderSlot(index, slot);
    linkMask = qint16(in.U8());
    helpLinkMask = qint16(in.U8());
  } else if (version >= kVersionHelpLinks) {
    linkMask = in.S16();
    helpLinkMask = in.S16();
  } else {
    linkMask = qint16(in.S8());
  }
  // Bits for neighbours the piece does not have would keep it from ever
  // counting as fully linked.
  const int n = qMin(int(neighbours.Count()), int(kMaxNeighbours));
  const quint16 known = quint16((1u << n) - 1u);
  linkMask = qint16(quint16(linkMask) & known);
  helpLinkMask = qint16(quint16(helpLinkMask) & known);
  const WinId win = CheckedWindow(in.S8());
  flags = quint16(flags | in.U8());
  MoveTo(PosInWin(Point(x, y), win));
  return Error();
}

bool Piece::RepairOrder(Puzzle& puzzle) {
  const int n = puzzle.CountPieces();
  bool sound = puzzle.order.Count() == n;
  for (int k = 0; sound && k < n; ++k) {
    const Piece* piece = puzzle.GetPiece(puzzle.order.At(k));
    sound = piece && piece->orderSlot == k;
  }
  if (sound) return false;

  QVector<IdxPiece> byOrder(n);
  for (int i = 0; i < n; ++i) byOrder[i] = i;
  std::stable_sort(byOrder.begin(), byOrder.end(), [&puzzle](IdxPiece a, IdxPiece b) {
    return puzzle.GetPiece(a)->orderSlot < puzzle.GetPiece(b)->orderSlot;
  });
  MutexLocker lock(puzzle.order.Mutex());
  puzzle.order.resize(n);
  for (int k = 0; k < n; ++k) {
    Piece* piece = puzzle.GetPiece(byOrder[k]);
    piece->orderSlot = k;
    piece->ClearCoverCache();
    puzzle.order[k] = byOrder[k];
  }
  return true;
}

Error Piece::ReadStates(Puzzle& puzzle, const ByteArray& bytes, int position, int version) {
  const int n = puzzle.CountPieces();
  if (position < 0 || qint64(position) + qint64(n) * RecordSize(version) > bytes.Count())
    return Error(ErrBadRecords, String("%1 piece records expected, %2 bytes found")
                                    .arg(n)
                                    .arg(qMax(0, bytes.Count() - qMax(0, position))));
  for (int i = 0; i < n; ++i) {
    Error error = puzzle.GetPiece(i)->ReadState(bytes, position, version);
    if (!error.IsOk()) return error;
  }
  if (version >= kVersionOrderSlot) RepairOrder(puzzle);
  return Error();
}

Error Piece::KeepCutPicture(Image* picture, Error error) {
  Image* cut = error.IsOk() ? picture->Clone() : nullptr;
  if (!cut || !cut->IsValid()) {
    delete cut;
    delete picture;
    if (!error.IsOk()) return error;
    return Error(ErrBuild, "Pc:build");
  }
  delete dispImage;
  dispImage = picture;
  delete cutImage;
  cutImage = cut;
  cutCopy = dispImage;
  rect.width = homeRect.width;
  rect.height = homeRect.height;
  dispOffset = Point(0, 0);
  return Error();
}
