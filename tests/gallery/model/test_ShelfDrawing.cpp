// The rows of the shelf list and the shelf pictures they show: the row style
// of each kind, the rows' colours and titles, the stored pictures a row
// accepts and the composition of a picture from a shelf's puzzles.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/AppLink.h"
#include "Ze4/win/controls/Painter.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Palette.h"
#include "gallery/model/ShelfDrawing.h"
#include "image/ImgParms.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/FolderKit.h"
#include "tests/gallery/model/GalleryTestKit.h"

namespace {

// A plain picture of one colour and size.
std::unique_ptr<Image> ShelfPlainPicture(const Size& size, const Color& colour) {
  auto image = std::make_unique<Image>(ImgGeometry(size, 4));
  Painter painter(*image);
  painter.Fill(colour);
  return image;
}

// The colour of a pixel of a picture, opaque.
QRgb ShelfPixel(Image& image, int x, int y) {
  const Color c = image.GetPixel(x, y);
  return qRgb(c.red(), c.green(), c.blue());
}

// A folder shelf over a folder of the test's own.
Shelf ShelfOfFolder(const QString& folder) {
  Shelf shelf;
  shelf.SetFolder(String(folder));
  return shelf;
}

float ShelfMmAsIs(float mm) { return mm; }

// The row rectangle whose picture area is w x h for the current thick line.
Rect ShelfRowFor(int w, int h, int rows, float thick = -1) {
  if (thick < 0) thick = BasePalette::Current() ? BasePalette::Current()->thickWidth : 3.0f;
  const int c = int(thick * 1.5f);
  return Rect(0, 0, w + 2 * c, h + 2 * c + int(thick * 1.5f * float(rows)));
}

// Draws row r of the gallery's shelves list into a picture of the row.
void ShelfDrawInto(BaseGallery& gallery, int row, const Rect& rect, Image& canvas, bool selected = false) {
  Painter painter(canvas);
  ItemInfo info;
  info.row = row;
  info.wholeControl = false;
  info.selected = selected;
  CmdDrawItem command(gallery.shelvesList, &painter, rect, info);
  gallery.DrawShelf(command);
}

// The program's seams of the shelf-thumbnail job, for one test.
struct ShelfJobSeams {
  ShelfJobSeams() {
    CatalogueSeams::loadShelfThumb = [](Shelf& shelf, const Size& size, int rows) {
      Image stored;
      return ShelfDrawing::LoadShelfThumb(shelf, size, rows, stored);
    };
    CatalogueSeams::makeShelfThumb = [](Shelf& shelf, const Size& size, int rows) {
      InfoDKwBatch* job = InfoDKwBatch::RunningThumbs();
      return ShelfDrawing::MakeShelfThumb(shelf, size, rows, job ? job->target : nullptr);
    };
  }
  ~ShelfJobSeams() {
    CatalogueSeams::loadShelfThumb = nullptr;
    CatalogueSeams::makeShelfThumb = nullptr;
  }
};

}  // namespace

class TestShelfDrawing : public QObject {
  Q_OBJECT

 private slots:
  void rowStyle_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("stored");
    QTest::newRow("default folders") << "f0l1p1P1s2" << 1 << 12600 << "";
    QTest::newRow("default labels") << "f0l1p1P1s2" << 2 << 12601 << "";
    QTest::newRow("default packs") << "f0l1p1P1s2" << 6 << 12601 << "";
    QTest::newRow("default special") << "f0l1p1P1s2" << 10 << 12602 << "";
    QTest::newRow("one digit") << "2" << 1 << 12602 << "f2l2p2P2s2";
    QTest::newRow("one digit, labels") << "1" << 2 << 12601 << "f1l1p1P1s1";
    QTest::newRow("letter missing") << "l1P1s2" << 1 << 12600 << "";
    QTest::newRow("any other digit") << "f7" << 1 << 12602 << "";
    QTest::newRow("kind without a letter") << "f1l1p1P1s1" << 5 << 12600 << "";
    QTest::newRow("first occurrence") << "f1f0" << 1 << 12601 << "";
  }
  void rowStyle() {
    QFETCH(QString, option);
    QFETCH(int, kind);
    QFETCH(int, style);
    QFETCH(QString, stored);
    String text(option);
    bool expanded = false;
    QCOMPARE(ShelfDrawing::RowStyleOf(text, kind, &expanded), style);
    QCOMPARE(expanded, !stored.isEmpty());
    QCOMPARE(QString(text), stored.isEmpty() ? option : stored);
  }

  // Neighbouring rows contrast in the thumbnail styles: the odd ones count
  // down from the end of the list.
  void rowHues_data() {
    QTest::addColumn<bool>("thumbs");
    QTest::addColumn<float>("hue1");
    QTest::addColumn<float>("hue3");
    QTest::newRow("thumbnails") << true << 0.9f << 0.7f;
    QTest::newRow("names") << false << 0.1f << 0.3f;
  }
  void rowHues() {
    QFETCH(bool, thumbs);
    QFETCH(float, hue1);
    QFETCH(float, hue3);
    QCOMPARE(ShelfDrawing::RowHue(1, 10, thumbs), hue1);
    QCOMPARE(ShelfDrawing::RowHue(3, 10, thumbs), hue3);
    QCOMPARE(ShelfDrawing::RowHue(2, 10, thumbs), 0.2f);
  }

  void titleLayout_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("thumbs");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("pixels");
    // "19 characters": spaces at 6 and 17, the first at or after index 9
    // breaks.
    QTest::newRow("18 characters") << "Autumn Landscapes." << true << "Autumn Landscapes." << 0x84 << 16;
    QTest::newRow("19 characters") << "Autumn Landscapes X" << true << "Autumn Landscapes\nX" << 0x1000 << 14;
    QTest::newRow("no space") << "Abcdefghijklmnopqrstuvwxy" << true << "Abcdefghijklmnopqrstuvwxy" << 0x1000 << 14;
    QTest::newRow("names style keeps one line") << "Autumn Landscapes X" << false << "Autumn Landscapes X" << 0x84
                                                << 16;
  }
  void titleLayout() {
    QFETCH(QString, title);
    QFETCH(bool, thumbs);
    QFETCH(QString, shown);
    QFETCH(int, flags);
    QFETCH(int, pixels);
    const ShelfDrawing::TitleLayout layout = ShelfDrawing::LayoutTitle(String(title), thumbs);
    QCOMPARE(QString(layout.text), shown);
    QCOMPARE(layout.flags, flags);
    QCOMPARE(layout.pixelSize, pixels);
    QCOMPARE(layout.twoLines, flags == 0x1000);
  }

  // The picture's place in a row and the key of the job that makes it.
  void thumbAreaAndJobKey() {
    // c = 4.5, t = 4.5 x rows: the bottom loses int(t), each side int(c).
    QCOMPARE(ShelfDrawing::ThumbArea(Rect(0, 0, 248, 92), 1, 3), Rect(4, 4, 240, 80));
    QCOMPARE(ShelfDrawing::ThumbArea(Rect(0, 10, 248, 100), 2, 3), Rect(4, 14, 240, 83));
    QCOMPARE(QString(ShelfDrawing::ThumbJobKey(1, Size(240, 80))), QString("1240,80"));
  }

  // Without a catalogue the picture lies in the shelf's folder and must
  // have exactly the size; a folder that went has none.
  void storedPictureInTheFolder_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("used");
    QTest::newRow("exact") << 60 << true;
    QTest::newRow("2 px narrower") << 58 << false;
    QTest::newRow("wider") << 62 << false;
  }
  void storedPictureInTheFolder() {
    QFETCH(int, width);
    QFETCH(bool, used);
    QVERIFY(!InfoDKw::Get());
    QTemporaryDir dir;
    std::unique_ptr<Image> stored = ShelfPlainPicture(Size(width, 20), Color::Red);
    QVERIFY(stored->Save(String(dir.filePath("shThumb.png")), ImgParms()).Check());
    Shelf shelf = ShelfOfFolder(dir.path());
    Image read;
    QCOMPARE(ShelfDrawing::LoadShelfThumb(shelf, Size(60, 20), 1, read), used);
    Shelf gone = ShelfOfFolder(dir.filePath("gone"));
    QVERIFY(!ShelfDrawing::LoadShelfThumb(gone, Size(width, 20), 1, read));
  }

  // The catalogue's picture must have the height; a wider one is cut by
  // the row, a narrower one is not used.
  void storedPictureInTheCatalogue_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("used");
    QTest::newRow("exact") << 60 << 20 << true;
    QTest::newRow("wider") << 70 << 20 << true;
    QTest::newRow("2 px narrower") << 58 << 20 << false;
    QTest::newRow("other height") << 60 << 22 << false;
  }
  void storedPictureInTheCatalogue() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, used);
    cattest::CatalogueFixture f;
    QVERIFY(f.Open());
    Shelf special = Shelf::Special(13306);
    // As the shelf list stores its shelves before they are drawn.
    QVERIFY(special.SaveToDb().Check());
    std::unique_ptr<Image> stored = ShelfPlainPicture(Size(width, height), Color::Blue);
    QVERIFY(InfoDKw::Get()->StoreShelfThumb(special, *stored).Check());
    Image read;
    QCOMPARE(ShelfDrawing::LoadShelfThumb(special, Size(60, 20), 1, read), used);
  }

  // One row of cells: the row fills, a cell may be cut at the right edge,
  // and nothing is read past it.
  void compositionStopsWhenTheCellsAreFull() {
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 5; ++i) files << cattest::WritePuzzle(dir.filePath(QString("P%1.KwzlPuzzle").arg(i)), i);
    QStringList placed;
    std::unique_ptr<Image> one(ShelfDrawing::ComposeShelfThumb(files, Size(50, 20), 1, &placed));
    QVERIFY(one);
    QCOMPARE(one->Height(), 20);
    // Cells at 0, 20 and 40 (cut off): then x = 60 > 50.
    QCOMPARE(placed, (QStringList{"P0", "P1", "P2"}));
    QVERIFY(ShelfPixel(*one, 5, 5) != qRgb(128, 128, 128));
    QVERIFY(ShelfPixel(*one, 45, 5) != qRgb(128, 128, 128));
    // Two rows: the next row starts at the left.
    placed.clear();
    std::unique_ptr<Image> two(ShelfDrawing::ComposeShelfThumb(files, Size(30, 20), 2, &placed));
    QCOMPARE(placed, (QStringList{"P0", "P1", "P2", "P3", "P4"}));
    QVERIFY(ShelfPixel(*two, 5, 15) != qRgb(128, 128, 128));
    // A saved game stands for its puzzle, which is placed once.
    placed.clear();
    const QString game = cattest::WriteGame(dir.filePath("P1 game.Kwzl5Save"), files[1]);
    std::unique_ptr<Image> games(ShelfDrawing::ComposeShelfThumb({game, files[1], files[0]}, Size(200, 20), 1, &placed));
    QCOMPARE(placed, (QStringList{"P1", "P0"}));
  }

  // A name already placed that contains the next one hides it: Cats then
  // Cat places one, Cat then Cats both.
  void containedNamesAreSkipped_data() {
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("placed");
    QTest::newRow("Cat, Cats") << QStringList{"Cat", "Cats"} << QStringList{"Cat", "Cats"};
    QTest::newRow("Cats, Cat") << QStringList{"Cats", "Cat"} << QStringList{"Cats"};
    QTest::newRow("case aside") << QStringList{"CATS", "cat"} << QStringList{"CATS"};
  }
  void containedNamesAreSkipped() {
    QFETCH(QStringList, order);
    QFETCH(QStringList, placed);
    QTemporaryDir dir;
    QStringList files;
    int variant = 0;
    for (const QString& name : order) files << cattest::WritePuzzle(dir.filePath(name + ".KwzlPuzzle"), ++variant);
    QStringList names;
    std::unique_ptr<Image> image(ShelfDrawing::ComposeShelfThumb(files, Size(200, 20), 1, &names));
    QCOMPARE(names, placed);
  }

  // The folder's picture is written whole and found again; a file that is
  // no puzzle is skipped.
  void madePictureIsStoredInTheFolder() {
    QVERIFY(!InfoDKw::Get());
    QTemporaryDir dir;
    cattest::WritePuzzle(dir.filePath("A.KwzlPuzzle"), 1);
    QFile broken(dir.filePath("B.KwzlPuzzle"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a puzzle");
    broken.close();
    Shelf shelf = ShelfOfFolder(dir.path());
    QVERIFY(ShelfDrawing::MakeShelfThumb(shelf, Size(60, 20), 1, nullptr).Check());
    QVERIFY(QFileInfo(dir.filePath("shThumb.png")).isFile());
    QCOMPARE(QDir(dir.path()).entryList({"*.tmp*"}, QDir::Files), QStringList());
    Image read;
    QVERIFY(ShelfDrawing::LoadShelfThumb(shelf, Size(60, 20), 1, read));
    QVERIFY(ShelfPixel(read, 5, 5) != qRgb(128, 128, 128));
    QCOMPARE(ShelfPixel(read, 45, 5), qRgb(128, 128, 128));
  }

  // While the program ends the composition stores nothing.
  void compositionStopsWhenTheProgramEnds() {
    QTemporaryDir dir;
    cattest::WritePuzzle(dir.filePath("A.KwzlPuzzle"), 1);
    Shelf shelf = ShelfOfFolder(dir.path());
    AppLink::terminating = true;
    const Error made = ShelfDrawing::MakeShelfThumb(shelf, Size(60, 20), 1, nullptr);
    AppLink::terminating = false;
    QVERIFY(made.IsOk());
    QVERIFY(!QFileInfo(dir.filePath("shThumb.png")).exists());
  }

  // In a thumbnail style the picture covers the shelf colour at the top
  // left of the row's picture area; without one the colour shows there.
  void rowShowsThePictureOrTheColour() {
    const Rect row(0, 0, 248, 92);
    const Rect area = ShelfDrawing::ThumbArea(row, 1, 3);
    ShelfDrawing::RowLook look;
    look.row = 2;
    look.count = 10;
    look.style = ShelfThumbs;
    look.title = "Birds";
    look.mmPixels = &ShelfMmAsIs;
    std::unique_ptr<Image> picture = ShelfPlainPicture(area.GetSize(), Color(0, 200, 0));
    Image canvas(ImgGeometry(row.GetSize(), 4));
    {
      Painter painter(canvas);
      ShelfDrawing::DrawRow(painter, row, look, picture.get());
    }
    QCOMPARE(ShelfPixel(canvas, area.x + 3, area.y + 3), qRgb(0, 200, 0));
    Image bare(ImgGeometry(row.GetSize(), 4));
    {
      Painter painter(bare);
      ShelfDrawing::DrawRow(painter, row, look, nullptr);
    }
    const Color shelf = Hsv(0.2f, 0.65f, 0.5f, 1);
    QCOMPARE(ShelfPixel(bare, area.x + 3, area.y + 3), qRgb(shelf.red(), shelf.green(), shelf.blue()));
  }
  // Drawing queues one job per rebuild of the list, however many rows miss
  // their picture; the job's pictures are then drawn.
  void oneJobPerRebuild() {
    gallerytest::GalleryWorld world;
    world.MakeShelf("Birds");
    world.MakeShelf("Cats");
    world.WritePuzzle("Birds", "Owl", 1);
    QVERIFY(world.OpenCatalogue());
    const int view = world.Options().viewInGallery.GetInt();
    const String style = world.Options().modeDisplayShelves.GetString();
    world.Options().viewInGallery.SetValue(Value(1));
    world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString("f1"))));
    ShelfJobSeams seams;
    {
      gallerytest::TestGallery gallery;
      GalleryParms parms;
      parms.SetIndex(0);
      gallery.BuildShelfList(parms);
      QVERIFY(gallery.shelves.shelves.Count() >= 2);
      QCOMPARE(gallery.GetShelfRowStyle().Value(), int(ShelfThumbs));
      const Rect rect = ShelfRowFor(240, 80, 1);
      Image canvas(ImgGeometry(rect.GetSize(), 4));
      for (int row = 0; row < gallery.shelves.shelves.Count(); ++row) ShelfDrawInto(gallery, row, rect, canvas);
      QCOMPARE(int(gallery.shelfThumbJobs.size()), 1);
      InfoDKwBatch& job = *gallery.shelfThumbJobs[0];
      QCOMPARE(QString(job.JobKey()), QString("1240,80"));
      QVERIFY(job.Wait(20000));
      // A picture for every shelf, each row redrawn on the gallery's word.
      QCOMPARE(CountQueuedCommands(IdNum(BaseGallery::CmdRedrawShelfRow)), gallery.shelves.shelves.Count());
      DropPostedCommands(IdNum(BaseGallery::CmdRedrawShelfRow), &gallery);
      Image read;
      QVERIFY(ShelfDrawing::LoadShelfThumb(gallery.shelves.shelves[0], Size(240, 80), 1, read));
      for (int row = 0; row < gallery.shelves.shelves.Count(); ++row) ShelfDrawInto(gallery, row, rect, canvas);
      QCOMPARE(int(gallery.shelfThumbJobs.size()), 1);
      // A rebuild arms the drawing again: a row without a picture (another
      // size) queues a new job.
      gallery.BuildShelfList(parms);
      const Rect other = ShelfRowFor(100, 40, 1);
      Image small(ImgGeometry(other.GetSize(), 4));
      ShelfDrawInto(gallery, 0, other, small);
      ShelfDrawInto(gallery, 1, other, small);
      QCOMPARE(int(gallery.shelfThumbJobs.size()), 1);
      QCOMPARE(QString(gallery.shelfThumbJobs[0]->JobKey()), QString("1100,40"));
      QVERIFY(gallery.shelfThumbJobs[0]->Wait(20000));
      DropPostedCommands(IdNum(BaseGallery::CmdRedrawShelfRow), &gallery);
    }
    world.Options().viewInGallery.SetValue(Value(view));
    world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString(style))));
  }

  // A stored picture 2 px narrower than the row wants is not drawn: the
  // row shows the shelf colour and asks for a new picture.
  void narrowerStoredPictureShowsTheColour() {
    gallerytest::GalleryWorld world;
    world.MakeShelf("Birds");
    QVERIFY(world.OpenCatalogue());
    const int view = world.Options().viewInGallery.GetInt();
    const String style = world.Options().modeDisplayShelves.GetString();
    world.Options().viewInGallery.SetValue(Value(1));
    world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString("1"))));
    {
      gallerytest::TestGallery gallery;
      GalleryParms parms;
      parms.SetIndex(0);
      gallery.BuildShelfList(parms);
      const Rect rect = ShelfRowFor(240, 80, 1);
      const Rect area = ShelfDrawing::ThumbArea(rect, 1, BasePalette::Current() ? BasePalette::Current()->thickWidth : 3);
      std::unique_ptr<Image> narrow = ShelfPlainPicture(Size(238, 80), Color(0, 200, 0));
      QVERIFY(InfoDKw::Get()->StoreShelfThumb(gallery.shelves.shelves[0], *narrow).Check());
      Image canvas(ImgGeometry(rect.GetSize(), 4));
      ShelfDrawInto(gallery, 0, rect, canvas);
      // The one digit became the same style for every kind.
      QCOMPARE(QString(world.Options().modeDisplayShelves.GetString()), QString("f1l1p1P1s1"));
      const Color shelf = Hsv(0, 0.65f, 0.5f, 1);
      QCOMPARE(ShelfPixel(canvas, area.x + 3, area.y + 3), qRgb(shelf.red(), shelf.green(), shelf.blue()));
      QCOMPARE(int(gallery.shelfThumbJobs.size()), 1);
      QVERIFY(gallery.shelfThumbJobs[0]->Wait(20000));
    }
    world.Options().viewInGallery.SetValue(Value(view));
    world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString(style))));
  }

  // The three row styles, selected and not, painted as the list paints
  // them; with ZE4_SHELF_SHOTS naming a folder they are saved there too.
  void rowStylesPainted_data() {
    QTest::addColumn<int>("style");
    QTest::newRow("names") << int(ShelfNames);
    QTest::newRow("thumbs") << int(ShelfThumbs);
    QTest::newRow("big thumbs") << int(ShelfBigThumbs);
  }
  void rowStylesPainted() {
    QFETCH(int, style);
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 8; ++i) files << cattest::WritePuzzle(dir.filePath(QString("P%1.KwzlPuzzle").arg(i)), i);
    const int rows = ShelfDrawing::ThumbRows(style);
    const Rect rect = rows == 0 ? Rect(0, 0, 300, 30) : ShelfRowFor(290, rows * 50, rows, 3);
    const Rect area = ShelfDrawing::ThumbArea(rect, rows, 3);
    std::unique_ptr<Image> picture;
    if (rows > 0) picture.reset(ShelfDrawing::ComposeShelfThumb(files, area.GetSize(), rows));
    const QStringList titles{"Birds", "Autumn Landscapes of the north", "Cats", "Dogs"};
    Image sheet(ImgGeometry(Size(rect.width, rect.height * titles.count()), 4));
    {
      Painter painter(sheet);
      painter.Fill(Color::Black);
    }
    for (int row = 0; row < titles.count(); ++row) {
      Image canvas(ImgGeometry(rect.GetSize(), 4));
      {
        Painter painter(canvas);
        painter.Fill(Gray(32));
        ShelfDrawing::RowLook look;
        look.row = row;
        look.count = titles.count();
        look.selected = row == 1;
        look.style = style;
        look.title = String(titles[row]);
        ShelfDrawing::DrawRow(painter, rect, look, row == 2 ? nullptr : picture.get());
      }
      // Something beside the shelf colour is drawn across the row's middle
      // third: the title, its plate, the picture.
      QSet<QRgb> colours;
      for (int y = 0; y < rect.height; ++y)
        for (int x = rect.width / 3; x < rect.width * 2 / 3; ++x) colours << ShelfPixel(canvas, x, y);
      QVERIFY(colours.count() > 8);
      Painter painter(sheet);
      painter.DrawImage(Point(0, row * rect.height), canvas);
    }
    const QString shots = qEnvironmentVariable("ZE4_SHELF_SHOTS");
    if (!shots.isEmpty())
      QVERIFY(sheet.Save(String(QDir(shots).filePath(QString("shelf-rows-%1.png").arg(style))), ImgParms()).Check());
  }
};

ZE4_TEST(TestShelfDrawing)
#include "test_ShelfDrawing.moc"
