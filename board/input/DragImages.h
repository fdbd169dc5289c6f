#pragma once
// What the framework's drag holder carries when something other than a
// piece is dragged: the mini image of the puzzle being moved on the board,
// and gallery items being dragged out of the gallery window.

#include <memory>

#include <QtCore/QVector>

#include "Ze4/win/window/Drag.h"

class GalleryItem;
class Image;
class WPuz;

// The mini image with a soft shadow, carried by the pointer at the hot
// point. Drop targets tell it by its command id.
class DragMiniImage : public Dragable {
 public:
  static constexpr int kCmdId = 12354;

  DragMiniImage(WPuz* board, const Point& pointer, const Point& hot);
  // Repaints where the picture was last drawn.
  ~DragMiniImage() override;

  // One pixel further up and left than the picture.
  Rect DrawRect() const override;
  void Draw(Painter* painter, const Point& offset) override;

  // The picture for a mini image of the size: the shadow margin added to
  // the right and bottom, an ellipse for an elliptic mini image.
  static std::unique_ptr<Image> MakePicture(const Size& size, const Image* picture, bool elliptic, bool lowShadow);

  Point TopLeft() const { return Pos() - Hot; }

  int CmdId = kCmdId;
  Point Hot;
  Size ImgSize;
  std::unique_ptr<Image> DragPicture;
};

// Gallery items being dragged; it has no picture of its own.
class DragableFiles : public Dragable {
 public:
  static constexpr int kCmdId = 12355;

  DragableFiles(GalleryItem* item, AWidget* gallery);

  int CmdId = kCmdId;
  // Not owned.
  QVector<GalleryItem*> Items;
};
