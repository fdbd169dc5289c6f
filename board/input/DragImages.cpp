/*
 * Composes the picture of a dragged mini image once, when the drag begins, and afterwards only
 * copies it to where the pointer is. The constructor takes the size from the board and the bitmap
 * from MakePicture; Draw and DrawRect both place it by TopLeft, so the painted and the repainted
 * area move together. Dragged gallery items get a list and no picture.
 */
#include "board/input/DragImages.h"

#include <QtGui/QPen>

#include "Ze4/win/controls/Painter.h"
#include "app/options/UserOptions.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

bool LowShadow() {
  UserOptions* user = UserOptions::Current();
  return user && user->lowShadow.GetBool();
}

}  // namespace

// --- DragMiniImage ---

DragMiniImage::DragMiniImage(WPuz* board, const Point& pointer, const Point& hot)
    : Dragable(board, pointer, Size(0, 0)), Hot(hot) {
  const Rect mini = board ? board->GetMiniImageRect() : Rect();
  Puzzle* puzzle = Puzzle::Current();
  DragPicture = MakePicture(Size(mini.width, mini.height), puzzle ? puzzle->Picture() : nullptr,
                            puzzle && puzzle->ellipticMiniImage, LowShadow());
  ImgSize = DragPicture ? DragPicture->Size() : Size(0, 0);
}

DragMiniImage::~DragMiniImage() {
  if (AWidget* window = Window()) {
    Rect area = DrawRect();
    // Inside a destructor DrawRect resolves to this class's version, whose members are still
    // alive; the margin takes the repaint past the drawn edge.
    area.Inflate(8, 8, Rect::kInflateCentre);
    window->UpdateRect(RectF(area));
  }
}

std::unique_ptr<Image> DragMiniImage::MakePicture(const Size& size, const Image* picture, bool elliptic,
                                                  bool lowShadow) {
  // The added size exceeds the shadow's offset so that the blur has room to fade: 200 x 150
  // becomes 222 x 172 with the full shadow, whose black spans 11 to 211 across.
  const int a = lowShadow ? 7 : 22;
  const int m = lowShadow ? 3 : 11;
  const Rect r(0, 0, size.x, size.y);
  auto out = std::make_unique<Image>(ImgGeometry(size.x + a, size.y + a, 4));
  {
    Painter painter(out.get());
    painter.NoAntialias();
    painter.SetOpacity(0.5f);
    const RectF shadow(static_cast<float>(m), static_cast<float>(m), float(r.width), float(r.height));
    if (elliptic)
      painter.FillEllipse(shadow, Color(0, 0, 0));
    else
      painter.FillRect(shadow, Color(0, 0, 0));
  }
  // Blurring comes before the frame and picture are drawn, so only the shadow goes soft; the first
  // painter has ended by then.
  out->Blur(-1, 2, nullptr, float(m));
  Painter painter(out.get());
  painter.NoAntialias();
  if (elliptic) {
    const QPen pen(QColor(0, 0, 0), 3);
    painter.DrawEllipse(RectF(r), &pen, nullptr);
  } else {
    const QPen pen(QColor(180, 180, 180), 1);
    painter.DrawRect(RectF(r), &pen, nullptr);
  }
  if (picture && r.width > 2 && r.height > 2) {
    Rect inner = r;
    inner.Inflate(-2, -2, Rect::kInflateCentre);
    painter.DrawImage(inner, *picture, Rect());
  }
  return out;
}

Rect DragMiniImage::DrawRect() const {
  const Point topLeft = TopLeft();
  return Rect(topLeft.x - 1, topLeft.y - 1, ImgSize.x + 1, ImgSize.y + 1);
}

void DragMiniImage::Draw(Painter* painter, const Point& offset) {
  if (!painter || !DragPicture) return;
  painter->DrawImage(TopLeft() + offset, *DragPicture);
}

// --- DragableFiles ---

DragableFiles::DragableFiles(GalleryItem* item, AWidget* gallery) : Dragable(gallery, Point(0, 0), Size(0, 0)) {
  Items.append(item);
}
