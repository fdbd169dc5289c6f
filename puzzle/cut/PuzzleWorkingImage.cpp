// The working image the pieces are cut from, and the picture of the board
// that saved games and the desk keep.

#include <QtGui/QRegion>
#include <QtWidgets/QWidget>
#include <QtGui/QPainter>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "Ze4/win/controls/Painter.h"
#include "app/KwImgParms.h"
#include "image/Image.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The bands a working picture is scaled in: at most this many, none lower
// than this many rows.
constexpr int kScaleBands = 8;
constexpr int kScaleBandRows = 96;

Error MadeOrFailed(const Image& image) {
  if (image.IsValid()) return Error();
  return image.Status().IsOk() ? Image::NoMemoryError() : image.Status();
}

// The largest whole scale at which the size fits into the bounds, keeping
// its aspect; empty when either is empty.
Size FitSize(const Size& size, const Size& bounds) {
  if (size.x <= 0 || size.y <= 0 || bounds.x <= 0 || bounds.y <= 0) return Size(0, 0);
  const double f = qMin(double(bounds.x) / size.x, double(bounds.y) / size.y);
  return Size(qMax(1, int(size.x * f)), qMax(1, int(size.y * f)));
}

}  // namespace

Error Puzzle::ScalePicture(const Image& picture, const Size& size, std::unique_ptr<Image>& out, int* sourceWidth) {
  out.reset();
  if (!picture.IsValid()) return Error(ErrCannotLoad, "Pz:no picture");
  // A size of 0 would divide by zero below and make no picture anyway.
  if (size.x <= 0 || size.y <= 0) return Error(ErrCannotLoad, "Pz:working size");

  // Reducing by a power of two first keeps the smooth scaling's input small.
  std::unique_ptr<Image> reduced;
  const double f = double(picture.Width()) / double(size.x);
  const int k = int(std::log(f) / std::log(2.0));
  const int e = k > 0 ? int(std::pow(2.0, k)) : 1;
  if (e > 1) {
    const int rw = picture.Width() / e;
    const int rh = picture.Height() / e;
    reduced = std::make_unique<Image>(ImgGeometry(rw, rh, 3));
    if (const Error made = MadeOrFailed(*reduced); !made.IsOk()) return made;
    picture.Draw(*reduced, ImgParms().SetSrc(Rect(0, 0, rw * e, rh * e))).MarkSeen();
  }
  const Image& source = reduced ? *reduced : picture;
  if (sourceWidth) *sourceWidth = source.Width();

  out = std::make_unique<Image>(ImgGeometry(size, 3));
  if (const Error made = MadeOrFailed(*out); !made.IsOk()) {
    out.reset();
    return made;
  }
  const ImgParms smooth = ImgParms().SetSmooth(true).SetDst(out->GetRect()).SetSrc(source.GetRect());
  const int bands = qBound(1, size.y / kScaleBandRows, kScaleBands);
  // Not scaled, or a picture a painter cannot take: the plain draw copies
  // it or says why not.
  if (bands == 1 || (source.Width() == size.x && source.Height() == size.y) || source.Format() == 1 || !source.Bits())
    return source.Draw(*out, smooth);
  // The smooth scaling of a photo takes as long as a good part of its
  // decode; it is done in bands of rows, on threads of their own, each by a
  // painter clipped to its rows. A pixel is sampled from its own place in
  // the transform whatever clip cuts its row, so the bands give the bytes
  // of one painter over the whole image.
  Image& target = *out;
  const auto band = [&](int b) {
    const int y0 = int(qint64(size.y) * b / bands);
    const int y1 = int(qint64(size.y) * (b + 1) / bands);
    Painter painter(target);
    painter.Qp()->setClipRect(QRect(0, y0, size.x, y1 - y0));
    painter.DrawImage(source, smooth);
  };
  std::vector<std::thread> others;
  others.reserve(size_t(bands - 1));
  for (int b = 1; b < bands; ++b) others.emplace_back(band, b);
  band(0);
  for (std::thread& other : others) other.join();
  return Error();
}

Error Puzzle::FinishWorkingImage(int sourceWidth, const KwImgParms* parms, Error scaled) {
  Error result = scaled;
  const float g = float(workingPicture->Width()) / float(sourceWidth);
  std::unique_ptr<KwImgParms> fromText;
  const KwImgParms* use = parms;
  if ((!parms || !parms->adjusted) && g != 1.0f) {
    fromText = std::make_unique<KwImgParms>(g);
    fromText->FromText(pictureProcessing);
    use = fromText.get();
  }
  if (use) {
    Error adjusted = use->ApplyAdjustments(*workingPicture);
    if (result.IsOk()) result = adjusted;
  }

  if (level.IsBlackWhite()) SetBlackWhite(true, true);
  return result;
}

Error Puzzle::MakeWorkingImage(const Size& size, const KwImgParms* parms) {
  const Image* picture = Picture();
  if (!picture || !picture->IsValid()) return Error(ErrCannotLoad, "Pz:no picture");
  int sourceWidth = 0;
  std::unique_ptr<Image> made;
  Error result = ScalePicture(*picture, size, made, &sourceWidth);
  if (!made) {
    // A working image that could not be made leaves none behind.
    if (sourceWidth > 0) workingPicture.reset();
    return result;
  }
  workingPicture = std::move(made);
  return FinishWorkingImage(sourceWidth, parms, result);
}

Image* Puzzle::CaptureBoard(const Size& size) const {
  QWidget* board = WinId(WinId::kMainBoard).GetWindow();
  if (!board) {
    auto* none = new Image();
    none->SetStatus(Error(ErrCannotLoad, "Pz:no board"));
    return none;
  }
  const Size boardSize(board->width(), board->height());
  Image shot(ImgGeometry(boardSize, 3));
  if (shot.IsValid()) {
    Painter painter(shot);
    BoardRoles::Repaint().SetCapturing(true);
    board->render(painter.Qp(), QPoint(0, 0), QRegion(),
                  QWidget::DrawWindowBackground | QWidget::DrawChildren);
    BoardRoles::Repaint().SetCapturing(false);
  }

  const QWidget* desk = WinId(WinId::kDesk).GetWidget();
  const Size shape = desk ? Size(desk->width(), desk->height()) : boardSize;
  // An empty board or request has no shape to keep; nothing is divided by 0.
  const Size fitted = FitSize(shape, size);
  auto* out = new Image(ImgGeometry(fitted, 3));
  if (!shot.IsValid()) {
    out->SetStatus(MadeOrFailed(shot));
    return out;
  }
  if (out->IsValid())
    shot.Draw(*out, ImgParms().SetSmooth(true)).MarkSeen();
  else if (out->Status().IsOk())
    out->SetStatus(fitted.x > 0 ? Image::NoMemoryError() : Error(ErrCannotLoad, "Pz:capture size"));
  return out;
}

Color Puzzle::PieceMaskColour(int row, int column) {
  // Pure primaries and their pairs, so that the cut can tell a piece's own
  // channels from a blend with a neighbour's; black is the background.
  static const Color kColours[3][2] = {
      {Color(0, 255, 0, 255), Color(255, 0, 0, 255)},
      {Color(255, 255, 0, 255), Color(0, 0, 255, 255)},
      {Color(255, 0, 255, 255), Color(0, 255, 255, 255)},
  };
  const int r = row % 3;
  const int k = (column / 2) % 2;
  return kColours[r < 0 ? r + 3 : r][k < 0 ? k + 2 : k];
}
