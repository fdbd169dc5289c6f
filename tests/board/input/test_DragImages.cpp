#include <QtTest/QtTest>

#include <memory>

#include "Ze4/win/controls/Painter.h"
#include "app/options/UserOptions.h"
#include "board/input/DragImages.h"
#include "board/windows/BoardWindows.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"

namespace {

// A board window that notes the rectangles it is asked to repaint.
class NotingBoard : public WPuz {
 public:
  NotingBoard() : WPuz(WinId(WinId::kMainBoard), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
  void UpdateRect(const RectF& rect) override { updates << Rect::FromRectF(rect, true); }
  QVector<Rect> updates;
};

std::unique_ptr<Image> Solid(const Size& size, const QColor& color) {
  auto image = std::make_unique<Image>(ImgGeometry(size, 4));
  Painter painter(image.get());
  painter.FillRect(RectF(0, 0, float(size.x), float(size.y)), Color(color));
  return image;
}

QColor PixelOf(Image& image, int x, int y) {
  QImage copy(image.Width(), image.Height(), QImage::Format_ARGB32);
  copy.fill(Qt::transparent);
  {
    Painter painter(&copy);
    painter.DrawImage(Point(0, 0), image);
  }
  return copy.pixelColor(x, y);
}

}  // namespace

class TestDragImages : public QObject {
  Q_OBJECT

 private slots:
  // The drag picture is the mini image with a shadow margin added on the
  // right and bottom: the picture at the top-left inside its frame, the
  // shadow towards the bottom right, clear elsewhere.
  void miniImagePicture_data() {
    QTest::addColumn<bool>("lowShadow");
    QTest::addColumn<int>("margin");
    QTest::newRow("shadow") << false << 22;
    QTest::newRow("low shadow") << true << 7;
  }
  void miniImagePicture() {
    QFETCH(bool, lowShadow);
    QFETCH(int, margin);
    const Size size(100, 60);
    auto picture = Solid(Size(50, 30), QColor(20, 160, 40));
    auto drag = DragMiniImage::MakePicture(size, picture.get(), false, lowShadow);
    QCOMPARE(drag->Size(), Size(100 + margin, 60 + margin));
    QCOMPARE(PixelOf(*drag, 50, 30), QColor(20, 160, 40));
    QCOMPARE(PixelOf(*drag, 0, 30), QColor(180, 180, 180));
    // Beyond the picture towards the bottom right lies the shadow: dark and
    // half transparent at most.
    const QColor shadow = PixelOf(*drag, 100 + margin / 3, 60 + margin / 3);
    QVERIFY(shadow.alpha() > 20);
    QVERIFY(shadow.alpha() <= 128);
    QCOMPARE(shadow.red(), 0);
    QCOMPARE(PixelOf(*drag, 100 + margin - 1, 0).alpha(), 0);
    QCOMPARE(PixelOf(*drag, 0, 60 + margin - 1).alpha(), 0);
  }

  // An elliptic mini image casts an elliptic shadow: its corners stay
  // lighter than a rectangle's.
  void ellipticShadow() {
    const Size size(100, 60);
    auto square = DragMiniImage::MakePicture(size, nullptr, false, false);
    auto round = DragMiniImage::MakePicture(size, nullptr, true, false);
    QCOMPARE(round->Size(), square->Size());
    QVERIFY(PixelOf(*round, 108, 68).alpha() < PixelOf(*square, 108, 68).alpha());
    QCOMPARE(PixelOf(*round, 50, 1), QColor(0, 0, 0));
  }

  // The drag stands at the pointer less the hot point; its area reaches one
  // pixel further up and left; drawn, the picture lands at its top-left;
  // at its end it repaints around where it was.
  void miniImageDrag() {
    UserOptions* savedOptions = UserOptions::Current();
    UserOptions options;
    UserOptions::SetCurrent(&options);
    Puzzle* savedPuzzle = Puzzle::Current();
    Puzzle puzzle;
    // A mini image of 100 x 60: half the picture, grown by 2.
    puzzle.SetPicture(Solid(Size(196, 116), QColor(200, 10, 10)));
    Puzzle::SetCurrent(&puzzle);
    auto* board = new NotingBoard;
    board->miniImagePos = Point(300, 200);
    auto* drag = new DragMiniImage(board, Point(200, 150), Point(10, 5));
    QCOMPARE(drag->CmdId, 12354);
    QCOMPARE(drag->Pos(), Point(200, 150));
    QCOMPARE(drag->ImgSize, Size(122, 82));
    QCOMPARE(drag->DrawRect(), Rect(189, 144, 123, 83));

    QImage target(400, 300, QImage::Format_ARGB32);
    target.fill(Qt::transparent);
    {
      Painter painter(&target);
      drag->Draw(&painter, Point(5, 5));
    }
    QCOMPARE(target.pixelColor(195 + 50, 150 + 30), QColor(200, 10, 10));
    QCOMPARE(target.pixelColor(195, 150 + 30), QColor(180, 180, 180));
    QCOMPARE(target.pixelColor(194, 150 + 30).alpha(), 0);

    board->updates.clear();
    delete drag;
    QCOMPARE(board->updates, QVector<Rect>{Rect(185, 140, 131, 91)});
    delete board;
    Puzzle::SetCurrent(savedPuzzle);
    UserOptions::SetCurrent(savedOptions);
  }

  // A gallery drag carries exactly the item it began on, has no picture,
  // and leaves the item to the gallery.
  void galleryItems() {
    int itemStandIn = 0;
    auto* item = reinterpret_cast<GalleryItem*>(&itemStandIn);
    auto* gallery = new Window(IdNum(0), nullptr, WPrms());
    {
      DragableFiles drag(item, gallery);
      QCOMPARE(drag.CmdId, 12355);
      QCOMPARE(drag.Items, QVector<GalleryItem*>{item});
      QCOMPARE(drag.Pos(), Point(0, 0));
      QCOMPARE(drag.GetSize(), Size(0, 0));
      QCOMPARE(drag.Window(), static_cast<AWidget*>(gallery));
    }
    QCOMPARE(itemStandIn, 0);
    delete gallery;
  }
};

ZE4_TEST(TestDragImages)
#include "test_DragImages.moc"
