// How large the picture, and so every piece, shows on the board: the
// picture factor fits the source picture to the board, the resize factor
// is the player's choice on top of it, and the display factor shrinks a
// saved game for a desk window smaller than the one it was played in.

#include <QtCore/QtMath>
#include <cmath>

#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The share of the board's area the picture takes.
constexpr double kAreaShare = 0.26;

Size SourceSizeOf(const Puzzle& puzzle) {
  const Image* source = puzzle.Picture();
  if (!source) return Size();
  const Size native = source->NativeSize();
  return native.x > 0 && native.y > 0 ? native : Size(source->Width(), source->Height());
}

// A side in whole pixels; factors from a file may make it any float, which
// only the caller's check of the size can refuse.
int Side(float v) { return v > 0.0f ? (v < 1e9f ? qRound(v) : 1000000000) : 0; }

}  // namespace

float Puzzle::FitPictureFactor(const Size& picture, const Size& limit) const {
  const Size board = limit.x != 0 || limit.y != 0 ? limit : BoardRoles::LayoutRecord().BoardWindowSize();
  // Without a board, or for a picture without pixels, nothing limits it.
  if (board.x <= 0 || board.y <= 0 || picture.x <= 0 || picture.y <= 0) return 1.0f;
  const double pw = picture.x;
  const double ph = picture.y;
  double s = std::sqrt(std::fabs(double(board.x) * double(board.y)) * kAreaShare / (pw * ph));
  if (board.x < pw * s) s = board.x / pw;
  if (board.y < ph * s) s = board.y / ph;
  return float(s);
}

Size Puzzle::PlaySize(float requested, bool sizeOnly) { return PlaySize(requested, sizeOnly, SourceSizeOf(*this)); }

Size Puzzle::PlaySize(float requested, bool sizeOnly, const Size& source) {
  const bool saved = IsSavedGame();
  if (!saved || sizeOnly) {
    savedPictureFactor = FitPictureFactor(source, Size());
    if (sizeOnly)
      return Size(Side(std::floor(float(source.x) * savedPictureFactor)),
                  Side(std::floor(float(source.y) * savedPictureFactor)));
  }
  const Size desk = BoardRoles::LayoutRecord().DeskWindowSize();
  // Without a desk window nothing limits the size; a tiny one counts as
  // 100 x 100.
  const bool limited = desk.x > 0 || desk.y > 0;
  const float dw = float(qMax(100, desk.x));
  const float dh = float(qMax(100, desk.y));
  const float sw = float(source.x) * savedPictureFactor;
  const float sh = float(source.y) * savedPictureFactor;
  if (!saved) {
    resizeFactor = requested;
    if (limited && sw > 0 && dw < resizeFactor * sw) resizeFactor = dw / sw;
    if (limited && sh > 0 && dh < resizeFactor * sh) resizeFactor = dh / sh;
    return Size(Side(sw * resizeFactor), Side(sh * resizeFactor));
  }
  float k = 1.0f;
  if (limited && sw > 0 && resizeFactor > 0 && dw < resizeFactor * sw) k = (dw / sw) / resizeFactor;
  if (limited && sh > 0 && resizeFactor > 0 && dh < resizeFactor * sh) k = qMin(k, (dh / sh) / resizeFactor);
  if ((state & StPiecesKept) == 0) displayFactor *= k;
  return Size(Side(sw * resizeFactor), Side(sh * resizeFactor));
}

void Puzzle::ResizeLimits(float width, float height, float& smallest, float& fitting) const {
  const float f = displayFactor > 0 ? displayFactor : 1.0f;
  const Image* play = workingPicture ? workingPicture.get() : Picture();
  const float w = width != 0 ? width * f : float(play ? play->Width() : 0);
  const float h = height != 0 ? height * f : float(play ? play->Height() : 0);
  smallest = 1.0f;
  fitting = 1.0f;
  if (w <= 0 || h <= 0) return;
  const Size desk = BoardRoles::LayoutRecord().DeskWindowSize();
  fitting = qMin(float(desk.x) * f / w, float(desk.y) * f / h);
  smallest = SmallestFactor(w / f, h / f);
}

void Puzzle::ZoomLimits(const Size& atFactorOne, float& smallest, float& largest) const {
  smallest = 1.0f;
  largest = 1.0f;
  if (atFactorOne.x <= 0 || atFactorOne.y <= 0) return;
  const float w = float(atFactorOne.x);
  const float h = float(atFactorOne.y);
  smallest = SmallestFactor(w, h);
  const Size desk = BoardRoles::LayoutRecord().DeskWindowSize();
  largest = qMin(float(desk.x) / w, float(desk.y) / h);
}

float Puzzle::SmallestFactor(float width, float height) const {
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect();
  const float a = qMax(qMin(float(screen.width) / 2.0f, 240.0f), float(GetCols(-1) * 10));
  const float b = qMax(qMin(float(screen.height) / 2.0f, 240.0f), float(GetRows(-1) * 10));
  return qMin(1.0f, qMax(b / height, a / width));
}
