#include "puzzle/cut/PieceImages.h"

#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Painter.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "image/Image.h"
#include "image/ImgMaskedMix.h"
#include "image/Spline.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Concurrentor.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"

namespace {

void FillStrip(Painter& painter, int left, int top, int right, int bottom) {
  if (right < left || bottom < top) return;
  painter.FillRect(RectF(float(left), float(top), float(right - left + 1), float(bottom - top + 1)),
                   Color(255, 255, 255, 255));
}

}  // namespace

namespace {

// The relief follows the typical piece size between a low and a high size.
struct BevelTable {
  int sizeLow;
  int sizeHigh;
  float softLow;
  float softHigh;
  float strengthLow;
  float strengthHigh;
};

constexpr BevelTable kGridCellTable{40, 90, 1.0f, 3.0f, 0.8f, 1.5f};
constexpr BevelTable kOtherTable{30, 70, 1.0f, 3.0f, 0.6f, 1.0f};

// The faint dark line along the outline: its alpha grows with the piece size.
constexpr int kOutlineSizeLow = 20;
constexpr int kOutlineSizeHigh = 55;
constexpr float kOutlineAlphaLow = 0.1f;
constexpr float kOutlineAlphaHigh = 0.35f;
constexpr int kOutlineGrey = 64;

// Workers bevel at once; the slope is made by whichever comes first and
// read by all (a function-local static is initialised exactly once).
float OutlineSlope() {
  static const float slope =
      (kOutlineAlphaHigh - kOutlineAlphaLow) / float(kOutlineSizeHigh - kOutlineSizeLow);
  return slope;
}

// The display picture's rectangle in the piece's window.
Rect DisplayRect(const Piece& piece) {
  const Image* image = piece.dispImage;
  return Rect(piece.rect.x - piece.dispOffset.x, piece.rect.y - piece.dispOffset.y, image ? image->Width() : 0,
              image ? image->Height() : 0);
}

// A new four-channel picture of the cut picture turned by the angle; null
// when it could not be made, with the reason in *error when asked for. The
// turn writes every pixel of the new picture, which is made without a clear.
Image* TurnedCut(const Image& cut, const Angle& angle, Error* error = nullptr) {
  auto turned = std::make_unique<Texture>(ImgGeometry(RotatedSize(cut.Size(), angle), 4));
  Error result = turned->IsValid() ? Error() : Error(Piece::ErrBuild, "Pc:build");
  if (result.IsOk()) {
    turned->SetBgr(cut.IsBgr());
    result = cut.CopyToRotatingQuadrant(cut.GetRect(), *turned, angle);
  }
  if (result.IsOk()) return turned.release();
  if (error)
    *error = result;
  else
    result.MarkSeen();
  return nullptr;
}

// The cut picture turned by a whole quarter turn into the old picture's own
// pixels when they hold the turned size's bytes, as a single piece's picture
// of an earlier turn does: a set-up of a thousand pieces then takes no new
// memory. False, with the old picture as it was, when it cannot be used.
bool TurnInPlace(const Image& cut, int degrees, Image* old) {
  if (!old || old == &cut || degrees % 90 != 0 || old->Format() != 4 || cut.Format() != 4) return false;
  const Size size = RotatedSize(cut.Size(), Degree(double(degrees)));
  if (!old->Reshape(size.x, size.y)) return false;
  old->SetBgr(cut.IsBgr());
  // A quarter turn into a picture of its turned size of the same format
  // cannot fail.
  cut.CopyToRotatingQuadrant(cut.GetRect(), *old, Degree(double(degrees))).Check();
  return true;
}

// Zeroes the picture outside the rectangle.
void ClearAround(Image& picture, const Rect& kept) {
  const int right = kept.x + kept.width;
  const int bottom = kept.y + kept.height;
  const Rect parts[] = {Rect(0, 0, picture.Width(), kept.y),
                        Rect(0, bottom, picture.Width(), picture.Height() - bottom),
                        Rect(0, kept.y, kept.x, kept.height),
                        Rect(right, kept.y, picture.Width() - right, kept.height)};
  for (const Rect& part : parts)
    if (part.width > 0 && part.height > 0) picture.Clear(&part);
}

// A group's picture shown over part of a larger block of pixels: the rest of
// the block is room into which the group grows without a new picture, so a
// drop beside a group of thousands copies the dropped piece alone instead
// of the whole group's picture. The image's rows keep the block's stride.
// An operation that gives the image pixels of its own (a resize) leaves the
// block unused; the picture is then an ordinary one.
class GroupPicture : public Image {
 public:
  // A block of the room's size with the part shown; invalid without memory.
  // The block holds what the heap hands out: the caller writes every byte
  // (ClearRowsAround).
  GroupPicture(const ::Size& room, const Rect& shown, int channels)
      : Image(ImgGeometry(0, 0, channels)),
        // One row more than the room: an operation that copies a whole image
        // (height x stride bytes from its first pixel) reads past the shown
        // part's last row by its left offset.
        blockGeometry(room.x, room.y + 1, channels) {
    block = gImageMemProvider->AllocateUncleared(blockGeometry);
    if (!block || block->IsFailed() || !block->Data() || blockGeometry.stride < 0) {
      status = NoMemoryError();
      return;
    }
    window.room = Rect(0, 0, room.x, room.y);
    mem = &window;
    flags |= FlagBorrowed;
    geom = blockGeometry;
    Show(shown);
  }
  ~GroupPicture() override {
    if (block) gImageMemProvider->Free(block, blockGeometry);
  }
  GroupPicture(const GroupPicture&) = delete;
  GroupPicture& operator=(const GroupPicture&) = delete;

  // Shows another part of the block; false when the part does not lie
  // inside it or the image no longer shows the block. What was outside the
  // shown part before holds whatever was left there: callers clear it.
  bool Show(const Rect& part) {
    if (mem != &window || part.width < 1 || part.height < 1 || part.x < 0 || part.y < 0 ||
        part.x + part.width > window.room.width || part.y + part.height > window.room.height)
      return false;
    window.start = block->Data() + qint64(part.y) * blockGeometry.stride + qint64(part.x) * blockGeometry.BytesPerPixel();
    window.shown = part;
    geom.width = part.width;
    geom.height = part.height;
    MarkChanged();
    return true;
  }
  // The block's rows, the extra one included.
  int BlockRows() const { return blockGeometry.height; }
  // Where the shown part lies in the block.
  Rect ShownInBlock() const { return window.shown; }
  // Zeroes the block's rows from top to bottom (rows of the block), every
  // byte of each row but those of the kept rectangle (pixels of the block).
  void ClearRowsAround(int top, int bottom, const Rect& kept) {
    const size_t stride = size_t(blockGeometry.stride);
    const size_t pixel = size_t(blockGeometry.BytesPerPixel());
    const int keptRight = kept.x + kept.width;
    for (int y = std::max(top, 0); y < std::min(bottom, blockGeometry.height); ++y) {
      uchar* row = block->Data() + qint64(y) * blockGeometry.stride;
      if (y < kept.y || y >= kept.y + kept.height || kept.width < 1) {
        std::memset(row, 0, stride);
        continue;
      }
      std::memset(row, 0, size_t(kept.x) * pixel);
      std::memset(row + size_t(keptRight) * pixel, 0, stride - size_t(keptRight) * pixel);
    }
  }
  // The block's rectangle with the shown part's top-left as origin; empty
  // once the image has pixels of its own.
  Rect Room() const {
    if (mem != &window) return Rect();
    return Rect(-window.shown.x, -window.shown.y, window.room.width, window.room.height);
  }

 private:
  // The shown part's pixels, a window into the block.
  class Window : public BaseMem {
   public:
    Window() { dataRef = &start; }
    bool Alloc(qint64) override { return false; }
    bool Free() override { return true; }
    uchar* Lock() override { return start; }
    bool Unlock() override { return true; }
    uchar* start = nullptr;
    Rect room;
    Rect shown;
  };

  ImgGeometry blockGeometry;
  BaseMem* block = nullptr;
  Window window;
};

// The room a group's picture gets when it grows: a quarter of its size more
// on each side, but never beyond where the rest of the puzzle can join it
// (every piece at its fit place beside the holder, and a margin), so that a
// group that spans the puzzle grows into its block from then on. Rectangles
// are in the holder's window.
Rect RoomFor(const Piece& holder, const Rect& covered) {
  Rect room(covered.x - covered.width / 4, covered.y - covered.height / 4, covered.width + 2 * (covered.width / 4),
            covered.height + 2 * (covered.height / 4));
  const Puzzle* puzzle = holder.owner;
  Rect homes;
  for (int i = 0; i < puzzle->CountPieces(); ++i)
    if (const Piece* piece = puzzle->GetPiece(i)) homes.Unite(piece->GetRectInImage());
  if (homes.IsNull()) return covered;
  // The pieces' home places turned with the holder about its centre.
  const double a = double(holder.rotation) * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const PointF from = holder.GetRectInImage().CenterF();
  const PointF to = holder.GetRect().CenterF();
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  const Point corners[] = {homes.TopLeft(), homes.TopRight(), homes.BottomLeft(), homes.BottomRight()};
  for (const Point& corner : corners) {
    const double dx = double(corner.x) - from.x, dy = double(corner.y) - from.y;
    const double x = to.x + dx * c - dy * s, y = to.y + dx * s + dy * c;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
  // A piece's picture may stand out of its home place by its relief and
  // the rounding of its turn.
  const int margin = 8;
  const Rect reach(Point(int(std::floor(left)) - margin, int(std::floor(top)) - margin),
                   Point(int(std::ceil(right)) + margin, int(std::ceil(bottom)) + margin));
  const Rect kept = room.Intersection(reach);
  return kept.IsNull() ? covered : kept.Union(covered);
}

// A picture that joins the holder's, and where in the holder's it goes.
struct Joining {
  Piece* piece;
  Point at;
};

// The rows a worker lays the joining pictures over at once; with fewer
// pixels than a band's worth in all the calling thread does it alone.
constexpr int kBandRows = 32;
constexpr qint64 kPixelsForWorkers = 1 << 18;

// Runs the job's DoBand over the rows, a band of kBandRows rows per item, on
// the workers when the pixels are enough to pay for them.
template <class Job>
void RunInBands(Job& job, int rows, qint64 pixels) {
  const int bands = (rows + kBandRows - 1) / kBandRows;
  if (pixels < kPixelsForWorkers || bands < 2) {
    job.DoBand(0, rows);
    return;
  }
  Error done;
  Concurrentor::Run(done, job, bands, -1, QThread::HighestPriority);
  done.MarkSeen();
}

// Lays each joining picture over the holder's picture in the pieces' order,
// one band of rows per item. A pixel meets the pictures in the same order
// whichever band it is in and whichever worker does it, so the result is
// the same as one pass picture by picture.
class LayOverJob : public ConcurrentJob<LayOverJob> {
 public:
  LayOverJob(const std::vector<Joining>& joining, Image& target) : joining(&joining), target(&target) {}
  void DoItem(qint32 band) override { DoBand(band * kBandRows, std::min(target->Height(), (band + 1) * kBandRows)); }
  void DoBand(int top, int bottom) const {
    for (const Joining& j : *joining) {
      const Image& picture = *j.piece->dispImage;
      const int from = std::max(top, j.at.y);
      const int to = std::min(bottom, j.at.y + picture.Height());
      if (from >= to) continue;
      const Rect rows(0, from - j.at.y, picture.Width(), to - from);
      // A picture of another form is not laid, as a single copy would not be.
      picture.Copy(Point(j.at.x, from), *target, &rows, true).MarkSeen();
    }
  }

 private:
  const std::vector<Joining>* joining;
  Image* target;
};

// A group's new block filled: the old picture copied in where it lies in
// the shown part, every other byte zeroed, each byte written once, in bands
// of the block's rows, on the workers for a large block.
class GrowJob : public ConcurrentJob<GrowJob> {
 public:
  GrowJob(const Image& old, const Point& at, GroupPicture& grown)
      : old(&old),
        at(at),
        grown(&grown),
        kept(grown.ShownInBlock().x + at.x, grown.ShownInBlock().y + at.y, old.Width(), old.Height()) {}
  void DoItem(qint32 band) override { DoBand(band * kBandRows, std::min(grown->BlockRows(), (band + 1) * kBandRows)); }
  void DoBand(int top, int bottom) const {
    grown->ClearRowsAround(top, bottom, kept);
    const int from = std::max(top, kept.y);
    const int to = std::min(bottom, kept.y + kept.height);
    if (from >= to) return;
    const Rect rows(0, from - kept.y, old->Width(), to - from);
    old->Copy(Point(at.x, at.y + (from - kept.y)), *grown, &rows).MarkSeen();
  }

 private:
  const Image* old;
  Point at;
  GroupPicture* grown;
  Rect kept;
};

void FillGrown(const Image& old, const Point& at, GroupPicture& grown) {
  GrowJob job(old, at, grown);
  RunInBands(job, grown.BlockRows(), qint64(grown.ShownInBlock().width) * grown.BlockRows());
}

void LayOver(const std::vector<Joining>& joining, Image& target) {
  qint64 pixels = 0;
  for (const Joining& j : joining) pixels += qint64(j.piece->dispImage->Width()) * j.piece->dispImage->Height();
  LayOverJob job(joining, target);
  RunInBands(job, target.Height(), pixels);
}

}  // namespace

bool IsGridCellShape(int shapeType) { return shapeType >= 0 && shapeType <= 9; }

Size RotatedSize(const Size& size, const Angle& angle) {
  const int degrees = int(std::lround(Degree(angle.Degrees()).Degrees())) % 360;
  if (degrees == 90 || degrees == 270) return Size(size.Height(), size.Width());
  return size;
}

BevelSettings BevelSettings::Of(const Puzzle& puzzle) {
  BevelSettings settings;
  const int rows = puzzle.GetRows(-1);
  const int cols = puzzle.GetCols(-1);
  // A puzzle without a grid or picture has no typical size; the relief then
  // takes its small-piece values instead of dividing by zero.
  if (puzzle.workingPicture && rows > 0 && cols > 0)
    settings.pieceSize = (puzzle.workingPicture->Width() / cols + puzzle.workingPicture->Height() / rows) / 2;
  settings.shapeType = puzzle.level.shape;
  settings.flatPieces = (puzzle.state & PuzHeader::StFlatPieces) != 0;
  if (KwApp* app = KwApp::Get()) settings.giftPlayer = app->IsGiftPlayer();
  if (UserOptions* user = UserOptions::Current()) {
    settings.thinBorders = user->thinBorders.GetBool();
    settings.boldBorders = user->boldBorders.GetBool();
    settings.sharpBorders = user->sharpBorders.GetInt();
  }
  return settings;
}

BevelRecipe BevelRecipe::Make(const BevelSettings& settings, bool linked, bool secondBevel, int lightRotation) {
  const BevelTable& table = IsGridCellShape(settings.shapeType) ? kGridCellTable : kOtherTable;
  const int size = settings.pieceSize;
  const int range = table.sizeHigh - table.sizeLow;

  float w = 1.0f;
  if (size > table.sizeLow) w = 1.0f + float(size - table.sizeLow) / 135.0f;
  w = std::min(w, 3.0f);

  float r;
  float lit;
  float shaded;
  if (size <= table.sizeLow) {
    r = table.softLow;
    lit = shaded = table.strengthLow;
  } else if (size > table.sizeHigh) {
    r = table.softHigh;
    lit = table.strengthHigh;
    shaded = 0.75f * lit;
  } else {
    const float t = float(size - table.sizeLow) / float(range);
    r = table.softLow + t * (table.softHigh - table.softLow);
    const float k = table.strengthLow + t * (table.strengthHigh - table.strengthLow);
    lit = k;
    shaded = k * (1.0f - 0.25f * t);
  }

  if (settings.giftPlayer || settings.thinBorders) {
    r = std::min(r, 1.0f);
    w = std::min(w, 1.0f);
  }
  if (!settings.giftPlayer && settings.boldBorders) {
    lit *= 1.2f;
    r *= 1.5f;
    w *= 1.5f;
    const float t = float(size - table.sizeLow) / float(range);
    r *= 1.5f;
    const double u = std::max(0.25, (0.25 - double(t)) / 8.0);
    const double v = 0.25 + u;
    lit = float(double(lit) * v);
    shaded = float(double(shaded) * v);
    w *= 2.0f;
  }

  BevelRecipe recipe;
  if (settings.sharpBorders != 0) {
    lit = shaded = 1.5f;
    r = 0.5f;
    w = 0.5f;
    recipe.outline = false;
  }

  const int n = int(w + 0.5f);
  if (n <= 1 && r >= 2.0f) {
    lit += 0.1f * r;
    shaded += 0.1f * r;
  }
  if (!linked) shaded = 2.0f * lit;

  switch (lightRotation) {
    case 90:
      recipe.diagonal = Point(-1, 1);
      recipe.side = Point(0, 1);
      break;
    case 180:
      recipe.diagonal = Point(-1, -1);
      recipe.side = Point(-1, 0);
      break;
    case 270:
      recipe.diagonal = Point(1, -1);
      recipe.side = Point(0, -1);
      break;
    default:
      break;
  }
  if (secondBevel) {
    lit *= 0.5f;
    shaded *= 0.5f;
  }

  recipe.distance = n;
  recipe.softness = r;
  recipe.lit = lit;
  recipe.shaded = shaded;
  recipe.secondPass = secondBevel;

  float a;
  if (size < kOutlineSizeLow)
    a = kOutlineAlphaLow;
  else if (size > kOutlineSizeHigh)
    a = kOutlineAlphaHigh;
  else
    a = kOutlineAlphaLow + float(size - kOutlineSizeLow) * OutlineSlope();
  recipe.outlineAlpha = int(a * 255.0f);
  return recipe;
}

// ---- Piece ----

void Piece::BevelImage(Image& picture, const Point& origin, int lightRotation) {
  BevelImage(picture, origin, lightRotation, BevelSettings::Of(*owner)).MarkSeen();
}

Error Piece::BevelImage(Image& picture, const Point& origin, int lightRotation, const BevelSettings& settings) {
  if (settings.flatPieces) return Error();
  if (&picture == dispImage) cutCopy = nullptr;
  const BevelRecipe recipe = BevelRecipe::Make(settings, linkMask != 0, HasFlag(kSecondBevel), lightRotation);
  const Rect area(origin.x, origin.y, picture.Width(), picture.Height());
  const PointF strength(recipe.lit, recipe.shaded);
  const int n = recipe.distance;
  // A picture that cannot take the relief is shown as it is.
  Error result =
      picture.Bevel(nullptr, area, Point(n * recipe.diagonal.x, n * recipe.diagonal.y), strength, recipe.softness);
  if (recipe.secondPass) {
    Error second =
        picture.Bevel(nullptr, area, Point(n * recipe.side.x, n * recipe.side.y), strength, recipe.softness);
    if (result.IsOk()) result = second;
    second.MarkSeen();
  }
  // A picture the relief could not process gets no line either.
  if (!recipe.outline || !result.IsOk()) return result;

  RotateOutline(Degree(double(rotation)));
  Painter painter(picture);
  GraphicsParms line;
  line.SetColour(Color(kOutlineGrey, kOutlineGrey, kOutlineGrey, recipe.outlineAlpha));
  line.weight = 1.0f;
  DrawMask(painter, line);
  return result;
}

bool Piece::ShowsCutCopy() const {
  return cutCopy && cutCopy == dispImage && dispHolder < 0 && cutImage && dispImage->Size() == cutImage->Size();
}

Error Piece::SetImageForRotation(const KwParms& parms) {
  if (!cutImage) return Error();
  Image* picture = nullptr;
  // A new piece's display picture is still a copy of its cut. Turned in its
  // own block, each of its bytes moves once, and none for a piece that stays
  // upright; a turn of the cut into it would read the cut and fetch the old
  // bytes as well. The set-up of a thousand pieces is mostly that memory
  // traffic, which its worker threads share.
  if (ShowsCutCopy() && dispImage->TurnOwnPixels(Degree(double(rotation))).IsOk()) {
    picture = dispImage;
  } else if (dispHolder < 0 && TurnInPlace(*cutImage, rotation, dispImage)) {
    // A picture another piece holds too (a group's) is never written over.
    picture = dispImage;
  } else {
    Error error;
    picture = TurnedCut(*cutImage, Degree(double(rotation)), &error);
    if (!picture) return error;
    delete dispImage;
    dispImage = picture;
  }
  cutCopy = rotation % 360 == 0 ? picture : nullptr;
  if (!parms.Has(KwParms::kNoBevel)) BevelImage(*picture, Point(0, 0), BevelRecipe::kNoLight);
  rect.width = picture->Width();
  rect.height = picture->Height();
  dispOffset = Point(0, 0);
  dispHolder = -1;
  return Error();
}

Image* Piece::MakeRotatedImage(const KwParms& parms, float lightAngle) {
  if (!cutImage) return nullptr;
  Image* copy = TurnedCut(*cutImage, parms.angle);
  if (!copy) return nullptr;
  const float degrees = lightAngle < -998.0f ? parms.angle.Degrees() : lightAngle;
  int light = int(degrees) % 360;
  if (light < 0) light += 360;
  BevelImage(*copy, Point(0, 0), light);
  return copy;
}

Image* Piece::MakeHighlightImage(KwParms& parms) {
  if (!cutImage) return nullptr;
  std::unique_ptr<Image> turned(TurnedCut(*cutImage, Degree(double(rotation))));
  if (!turned) return nullptr;

  arrFloat points;
  const ArrayP<String> numbers(String("0,0 , 20,80, 33,120, 82,200, 183,228, 255,255"), String(","));
  for (int k = 0; k < numbers.Count(); ++k) points.Add(String(String::Trimmed(*numbers.At(k))).ToFloat());
  if (float* table = CurveTable(points, false, 0.0f, -1.0f)) {
    turned->Curve(table, -1).MarkSeen();
    delete[] table;
  }

  int g = (2 * std::min(turned->Width(), turned->Height())) / 3;
  if (g % 2 == 0) g -= 1;
  // A piece of one pixel or less across still gets a glow of one pixel
  // rather than a picture of negative size.
  g = std::max(g, 1);

  auto glow = std::make_unique<Image>(ImgGeometry(turned->Width() + 2 * g, turned->Height() + 2 * g, 4));
  if (!glow->IsValid()) return nullptr;
  glow->SetBgr(turned->IsBgr());
  const int cx = int(std::lround(double(rect.x) + double(rect.width) / 2.0));
  const int cy = int(std::lround(double(rect.y) + double(rect.height) / 2.0));
  const Point glowPos(cx - glow->Width() / 2, cy - glow->Height() / 2);
  const Point o(rect.x - glowPos.x, rect.y - glowPos.y);
  {
    Painter painter(*glow);
    painter.Fill(RgbF(1.0f, 1.0f, 1.0f, 1.0f));
  }
  glow->FillChannel(Channel::Alpha, 0).MarkSeen();
  glow->CopyChannel(o, *turned, Channel::Alpha, Channel::Alpha, false).MarkSeen();
  glow->Blur(Channel::Alpha, 2, nullptr, float(g)).MarkSeen();
  {
    Painter painter(*glow);
    painter.DrawImage(o, *turned);
  }
  parms.offset = PointF(float(o.x), float(o.y));
  return glow.release();
}

void Piece::MakeBackdrop() {
  if (!dispImage) return;
  const Rect shown = DisplayRect(*this);
  const Rect r(shown.x - 7, shown.y - 7, shown.width + 14, shown.height + 14);

  Image m0(ImgGeometry(dispImage->Width(), dispImage->Height(), 1));
  m0.CopyChannel(*dispImage, Channel::Alpha, Channel::Grey, false).MarkSeen();
  Image m(ImgGeometry(r.width, r.height, 1));
  m.Clear();
  m0.Copy(Point(7, 7), m).MarkSeen();
  m.Blur(-1, 2, nullptr, 7.0f).MarkSeen();

  auto* backdrop = new Texture(ImgGeometry(m.Width(), m.Height(), 4));
  backdrop->SetBgr(dispImage->IsBgr());
  delete anchoredImage;
  anchoredImage = backdrop;
  if (!backdrop->IsValid()) return;
  backdrop->Clear();
  {
    Painter painter(*backdrop);
    BoardRoles::Repaint().PaintBoardUnder(window, painter, r, Point(-r.x, -r.y));
  }
  backdrop->Bevel(&m, backdrop->GetRect(), Point(-2, -2), PointF(2.0f, 2.0f), 7.0f).MarkSeen();
}

Error Piece::MergeImageInto(Piece& other, Pieces* set) {
  if (&other == this || !dispImage || !other.dispImage || other.dispImage == dispImage) return Error();
  Piece* const others[] = {&other};
  return MergePictures(*this, others, 1, set);
}

Error MergePictures(Piece& holder, Piece* const* others, int count, Pieces* set) {
  if (!holder.dispImage) return Error();
  holder.cutCopy = nullptr;
  // The pictures go in as they come, each once; the picture is grown once,
  // to the rectangle that covers all that join.
  std::vector<Joining> joining;
  joining.reserve(size_t(std::max(count, 0)));
  std::vector<bool> taken(size_t(holder.owner->CountPieces()), false);
  const Rect own = DisplayRect(holder);
  Rect covered = own;
  Error result;
  // Joined pieces lie side by side, so that their picture, turned any way,
  // stays within twice the working picture's width and height together.
  // Pieces a damaged saved game links from far apart would make one of
  // gigabytes: they keep their own pictures.
  const Image* working = holder.owner->workingPicture.get();
  const qint64 reach = working ? 2 * (qint64(working->Width()) + working->Height()) : -1;
  for (int k = 0; k < count; ++k) {
    Piece* other = others[k];
    if (!other || other == &holder || !other->dispImage || other->dispImage == holder.dispImage) continue;
    const size_t mark = size_t(other->index);
    if (mark < taken.size()) {
      if (taken[mark]) continue;
      taken[mark] = true;
    }
    other->cutCopy = nullptr;
    const Rect r = DisplayRect(*other);
    const Rect u = covered.Union(r);
    if (reach >= 0 && (u.width > reach || u.height > reach)) {
      if (result.IsOk())
        result = Error(Piece::ErrBadRecords,
                       String("pieces %1 and %2 are joined but lie apart").arg(holder.index).arg(other->index));
      continue;
    }
    covered = u;
    joining.push_back({other, r.TopLeft()});
  }
  if (joining.empty()) return result;

  Image*& picture = holder.dispImage;
  if (covered.x != own.x || covered.y != own.y || covered.width != own.width || covered.height != own.height) {
    const Point at(own.x - covered.x, own.y - covered.y);
    // Where the old picture lies in the grown one; only the rest is cleared.
    const Rect old(at.x, at.y, own.width, own.height);
    auto* roomy = dynamic_cast<GroupPicture*>(picture);
    const Rect room = roomy ? roomy->Room() : Rect();
    const Rect wanted(covered.x - own.x, covered.y - own.y, covered.width, covered.height);
    if (!room.IsNull() && !room.Intersection(wanted).NotEquals(wanted) &&
        roomy->Show(Rect(wanted.x - room.x, wanted.y - room.y, wanted.width, wanted.height))) {
      ClearAround(*roomy, old);
    } else {
      const Rect block = RoomFor(holder, covered);
      auto grown = std::make_unique<GroupPicture>(
          block.GetSize(), Rect(covered.x - block.x, covered.y - block.y, covered.width, covered.height),
          picture->Format());
      if (!grown->IsValid()) {
        // Without the memory every piece keeps its own picture.
        result.MarkSeen();
        return Image::NoMemoryError();
      }
      // The old picture copied in and the rest of the block zeroed, as a
      // cleared block with the old picture copied over it would be, without
      // writing the old picture's place twice.
      grown->SetBgr(picture->IsBgr());
      FillGrown(*picture, at, *grown);
      delete picture;
      picture = grown.release();
    }
    holder.dispOffset = Point(holder.dispOffset.x + at.x, holder.dispOffset.y + at.y);
  }
  for (Joining& j : joining) j.at = Point(j.at.x - covered.x, j.at.y - covered.y);

  const bool flat = (holder.owner->state & PuzHeader::StFlatPieces) != 0;
  if (!flat || holder.rotation != 0) {
    LayOver(joining, *picture);
  } else if (working) {
    Painter painter(*picture);
    for (const Joining& j : joining) painter.DrawImage(j.at, *working, j.piece->homeRect);
  }

  for (const Joining& j : joining) {
    Piece& other = *j.piece;
    delete other.dispImage;
    other.dispImage = nullptr;
    other.ReleaseAnchoredImage();
    other.dispHolder = holder.index;
  }
  holder.ReleaseAnchoredImage();
  holder.dispHolder = holder.index;
  if (set)
    for (int k = 0; k < set->Count(); ++k)
      if (Piece* member = set->GetPiece(k)) member->dispHolder = holder.index;
  return result;
}

// ---- Pieces ----

void Piece::ColourIn() {
  if (linkMask == 0 || !cutImage) return;
  cutCopy = nullptr;
  Image* working = owner->workingPicture.get();
  Image* colours = owner->colourCopy.get();
  // Only a grey puzzle keeps the colours to bring back.
  if (!working || !colours) return;

  const Rect& c = cellRect;
  const int n = c.width / 2;
  const int tx = c.width / 10;
  const int ty = c.height / 10;
  const int qx = int(float(c.width) * 0.25f);
  const int qy = int(float(c.height) * 0.25f);

  Image mask(ImgGeometry(homeRect.width + 2 * n, homeRect.height + 2 * n, 3));
  if (!mask.IsValid()) return;
  mask.Clear();
  const Rect o(n, n, homeRect.width, homeRect.height);
  const Rect cell(c.x - homeRect.x + n, c.y - homeRect.y + n, c.width, c.height);
  const int cRight = cell.x + cell.width - 1;
  const int cBottom = cell.y + cell.height - 1;
  const int oRight = o.x + o.width - 1;
  const int oBottom = o.y + o.height - 1;

  if (AreAllLinked()) {
    Painter painter(mask);
    painter.Fill(Color(255, 255, 255, 255));
  } else {
    int bySide[4];
    GetNeighbourBySide(bySide);
    // Whether the side at position s of the sides 0 to 3 has a closed link.
    auto sideLinked = [this, &bySide](int side) {
      const int position = bySide[side];
      return position >= 0 && IsLinked(position);
    };
    for (int side = 0; side < 4; ++side) {
      const int position = bySide[side];
      Piece* neighbour = nullptr;
      bool coloured;
      if (position < 0) {
        coloured = (side == 0 || side == 2) ? (sideLinked(1) || sideLinked(3)) : (sideLinked(0) || sideLinked(2));
      } else {
        coloured = IsLinked(position);
        if (coloured) neighbour = owner->GetPiece(GetNeighbour(position));
      }
      if (!coloured) continue;
      {
        Painter painter(mask);
        switch (side) {
          case 0:
            FillStrip(painter, cell.x + tx, 0, cRight - tx, cell.y + qy);
            break;
          case 1:
            FillStrip(painter, cRight - qx, cell.y + ty, oRight, cBottom - ty);
            break;
          case 2:
            FillStrip(painter, cell.x + tx, cBottom - qy, cRight - tx, oBottom);
            break;
          default:
            FillStrip(painter, 0, cell.y + ty, cell.x + qx, cBottom - ty);
            break;
        }
      }
      if (neighbour && neighbour->cutImage) {
        const Point at(o.x + neighbour->homeRect.x - homeRect.x, o.y + neighbour->homeRect.y - homeRect.y);
        mask.Copy(*neighbour->cutImage, at, 255, false, Channel::Red).MarkSeen();
      }
    }
    mask.Blur(-1, 2, nullptr, float(n)).MarkSeen();
  }

  // The piece's pixels are mixed from its grey and its colours each time,
  // so colouring again with the same links gives the same picture.
  std::unique_ptr<Image> colourPart(colours->Crop(homeRect));
  if (!colourPart) return;
  std::unique_ptr<Image> part(colourPart->Clone());
  if (!part || !part->IsValid()) return;
  part->MonoByColor().MarkSeen();
  ImgMaskedMix mix;
  mix.dst = part.get();
  mix.src = colourPart.get();
  mix.srcRect = part->GetRect();
  mix.mask = &mask;
  mix.maskRect = o;
  mix.maskChannel = Channel::Red;
  mix.Run();
  // The cut image is written below, which the colour grouping may be
  // reading on its thread.
  const bool paused = owner->PauseColourGrouping();
  // Only the piece's own pixels change: those inside its outline.
  working->MixSrcAndAlpha(homeRect.TopLeft(), *part, Point(0, 0), *cutImage, Point(0, 0)).MarkSeen();

  ImgMaskedMix recut;
  recut.dst = cutImage;
  recut.src = working;
  recut.srcRect = homeRect;
  recut.mask = cutImage;
  recut.maskRect = cutImage->GetRect();
  recut.Run();
  owner->ResumeColourGrouping(paused);

  if (window.IsTray()) BoardRoles::Repaint().InvalidateMiniImage(window);
  BoardRoles::Repaint().InvalidateMiniImage(WinId(WinId::kMainBoard));
}
