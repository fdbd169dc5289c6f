#pragma once
// A gallery window over an empty shelf of the test's own, whose puzzles
// list the test fills with headers made in memory, and the cells and
// controls of that window painted into pictures to look at.

#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <functional>
#include <memory>

#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Painter.h"
#include "gallery/windows/WDir.h"
#include "image/Image.h"
#include "puzzle/files/PuzHeader.h"
#include "tests/gallery/model/GalleryTestKit.h"

namespace wdirpaint {

// The colour the pictures start with: no painting leaves it.
const QRgb kUntouched = qRgb(1, 2, 3);

inline std::unique_ptr<Image> PlainPicture(int w, int h, const Color& colour) {
  auto image = std::make_unique<Image>(ImgGeometry(w, h, 4));
  Painter painter(*image);
  painter.Fill(colour);
  return image;
}

// The number of pixels of exactly the colour in the rectangle (all of the
// picture when none is given).
inline int CountColour(const QImage& image, const QColor& colour, QRect in = QRect()) {
  if (in.isNull()) in = image.rect();
  in = in.intersected(image.rect());
  int n = 0;
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x)
      if ((image.pixel(x, y) & 0xffffff) == (colour.rgb() & 0xffffff)) ++n;
  return n;
}

// The mean of one channel (0 red, 1 green, 2 blue) over the rectangle.
inline double MeanChannel(const QImage& image, int channel, const QRect& in) {
  double sum = 0;
  int n = 0;
  for (int y = in.top(); y <= in.bottom(); ++y)
    for (int x = in.left(); x <= in.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      sum += channel == 0 ? qRed(p) : channel == 1 ? qGreen(p) : qBlue(p);
      ++n;
    }
  return n ? sum / n : 0;
}

class PaintWorld {
 public:
  PaintWorld() {
    world.MakeShelf("Empty");
    gallery = std::make_unique<WDir>(GalleryParms());
    gallery->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window's own listing is over: the lists take the test's records.
    gallery->thumbs.StopRun(true);
    gallery->DisplayMode = 0;
    gallery->showNew = 1;
    gallery->showInProgress = true;
    gallery->showCompleted = true;
    gallery->selection.RemoveAll();
    gallery->SetFlag(BaseGallery::FlagSelectionMark, false);
  }
  ~PaintWorld() {
    if (gallery) gallery->thumbs.StopRun(true);
    gallery.reset();
  }

  // A puzzle ("P") or a saved game ("S") in memory, listed at the end of
  // the puzzles list with the hue; the gallery keeps the header.
  PuzHeader* Add(const QString& kind, float hue, const QString& title = QString("Title")) {
    auto* header = new PuzHeader;
    const int n = gallery->headers.Count() + 1;
    header->SetFile(String(world.Root() + QString("/Empty/p%1.").arg(n) + (kind == "S" ? "Kwzl5Save" : "KwzlPuzzle")));
    header->title = String(title);
    header->state |= PuzHeader::NoThumb | PuzHeader::StHeaderRead;
    gallery->headers.Add(header);
    GalleryItem item;
    item.header = header;
    item.paintValue = hue;
    gallery->items.Add(item);
    return header;
  }
  // A record without header.
  void AddPlaceholder(float hue) {
    GalleryItem item;
    item.paintValue = hue;
    gallery->items.Add(item);
  }
  // The list shows the records, laid out in the given columns.
  void Show(int columns) {
    ListBox* list = gallery->puzzlesList;
    list->SetModel(&gallery->items);
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    list->setMinimumWidth(0);
    list->setFixedWidth(columns * gallery->CellSize.x + scrollBar + 8);
    QCoreApplication::processEvents();
    list->doItemsLayout();
  }

  // Row r of the puzzles list painted into a picture of its cell, which is
  // the window's cell size unless one is given.
  QImage Paint(int row, bool selected = false, Size cell = Size()) {
    if (cell.x <= 0) cell = gallery->CellSize;
    QImage canvas(cell.x, cell.y, QImage::Format_ARGB32);
    canvas.fill(kUntouched);
    {
      Painter painter(canvas);
      ItemInfo info;
      info.row = row;
      info.selected = selected;
      info.wholeControl = false;
      CmdDrawItem draw(gallery->puzzlesList, &painter, Rect(0, 0, cell.x, cell.y), info);
      gallery->PaintItem(draw);
    }
    return canvas;
  }

  gallerytest::GalleryWorld world;
  std::unique_ptr<WDir> gallery;
};

}  // namespace wdirpaint
