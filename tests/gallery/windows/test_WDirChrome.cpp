// The gallery window's own painting: nothing before its layouts exist, the
// wedge from the selected shelf row to the items (clipped to the shelves
// list, never taller than 80 % of a row), the drop-down mark of the view
// button, and the row sizes of the shelves list.

#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/Painter.h"
#include "gallery/Shelf.h"
#include "gallery/model/ShelfDrawing.h"
#include "gallery/windows/WDir.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/windows/WDirPaintKit.h"

using wdirpaint::CountColour;
using wdirpaint::kUntouched;
using wdirpaint::PaintWorld;

namespace {

QImage PaintWindow(WDir& gallery) {
  QImage canvas(gallery.size(), QImage::Format_ARGB32);
  canvas.fill(kUntouched);
  {
    Painter painter(canvas);
    CmdPaint paint(&painter, Rect(0, 0, canvas.width(), canvas.height()));
    gallery.PaintChrome(paint);
  }
  return canvas;
}

// The rows of accent colour: their first and last y, and the tallest run
// in one column.
struct AccentExtent {
  int top = -1;
  int bottom = -1;
  int count = 0;
  int tallest = 0;
};

AccentExtent Accent(const QImage& image, const QColor& accent) {
  AccentExtent e;
  for (int x = 0; x < image.width(); ++x) {
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
      if ((image.pixel(x, y) & 0xffffff) != (accent.rgb() & 0xffffff)) continue;
      ++run;
      ++e.count;
      if (e.top < 0 || y < e.top) e.top = y;
      e.bottom = std::max(e.bottom, y);
    }
    e.tallest = std::max(e.tallest, run);
  }
  return e;
}

void ListShelves(WDir& gallery, int count) {
  arrShelf list;
  for (int i = 0; i < count; ++i) list.Append(Shelf(String(QString("Shelf%1").arg(i))));
  gallery.shelves.SetShelves(list);
  gallery.shelvesList->SetModel(&gallery.shelves);
  QCoreApplication::processEvents();
}

}  // namespace

class TestWDirChrome : public QObject {
  Q_OBJECT

 private slots:
  void ShelfRows_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("scrollBar");
    QTest::addColumn<int>("style");
    QTest::addColumn<float>("factor");
    QTest::addColumn<int>("height");
    QTest::newRow("names") << 330 << 15 << int(ShelfNames) << 1.0f << 30;
    QTest::newRow("names at twice the resolution") << 330 << 15 << int(ShelfNames) << 2.0f << 60;
    QTest::newRow("thumbnails: a third") << 330 << 15 << int(ShelfThumbs) << 1.0f << 105;
    QTest::newRow("big thumbnails: two thirds") << 330 << 15 << int(ShelfBigThumbs) << 1.0f << 210;
  }
  void ShelfRows() {
    QFETCH(int, width);
    QFETCH(int, scrollBar);
    QFETCH(int, style);
    QFETCH(float, factor);
    QFETCH(int, height);
    QCOMPARE(WDir::ShelfRowSize(width, scrollBar, style, factor), Size(width, height));
  }

  // The item lists' rows are the window's cells; other lists are not
  // answered here.
  void ItemRows() {
    PaintWorld w;
    WDir& g = *w.gallery;
    QryMeasureItem puzzles(g.puzzlesList, ItemInfo());
    QVERIFY(g.MeasureItem(puzzles));
    QCOMPARE(puzzles.answer, g.CellSize);
    QryMeasureItem other(g.button, ItemInfo());
    QVERIFY(!g.MeasureItem(other));
  }

  void NothingBeforeTheLayouts() {
    PaintWorld w;
    WDir& g = *w.gallery;
    ALayout* column = g.LeftColumn;
    g.LeftColumn = nullptr;
    const QImage canvas = PaintWindow(g);
    g.LeftColumn = column;
    QCOMPARE(CountColour(canvas, QColor(kUntouched)), canvas.width() * canvas.height());
  }

  void Wedge() {
    PaintWorld w;
    WDir& g = *w.gallery;
    ListShelves(g, 3);
    const QColor accent(g.AccentColour());
    g.shelvesList->SetValue(QVariant(-1), ValueSetOpts());
    QCOMPARE(Accent(PaintWindow(g), accent).count, 0);
    g.shelvesList->SetValue(QVariant(1), ValueSetOpts());
    const QImage canvas = PaintWindow(g);
    const AccentExtent e = Accent(canvas, accent);
    QVERIFY(e.count > 0);
    const int rowHeight = g.shelvesList->ItemRect(1).height;
    QVERIFY2(e.tallest <= int(0.8 * rowHeight) + 1, qPrintable(QString("%1 of %2").arg(e.tallest).arg(rowHeight)));
    // It points from the row's right end to the items.
    const QRect row(g.shelvesList->viewport()->mapTo(&g, g.shelvesList->ItemRect(1).ToQRect().topLeft()),
                    g.shelvesList->ItemRect(1).ToQRect().size());
    QVERIFY(e.top >= row.top() && e.bottom <= row.bottom());
  }

  // A row scrolled half out of the list keeps the wedge in the list's band.
  void WedgeClipped() {
    PaintWorld w;
    WDir& g = *w.gallery;
    ListShelves(g, 60);
    g.shelvesList->SetValue(QVariant(0), ValueSetOpts());
    const int rowHeight = g.shelvesList->ItemRect(0).height;
    g.shelvesList->verticalScrollBar()->setValue(rowHeight / 2);
    QCoreApplication::processEvents();
    QVERIFY(g.shelvesList->ItemRect(0).y < 0);
    const AccentExtent e = Accent(PaintWindow(g), QColor(g.AccentColour()));
    QVERIFY(e.count > 0);
    QVERIFY2(e.top >= g.shelvesList->geometry().top(),
             qPrintable(QString("%1 above %2").arg(e.top).arg(g.shelvesList->geometry().top())));
  }

  // The view button's drop-down mark: only while a catalogue is open, and
  // never in a chooser.
  void ViewButtonMark_data() {
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("mark");
    QTest::newRow("catalogue open") << true << false << true;
    QTest::newRow("no catalogue") << false << false << false;
    QTest::newRow("a chooser") << true << true << false;
  }
  void ViewButtonMark() {
    QFETCH(bool, catalogue);
    QFETCH(bool, chooser);
    QFETCH(bool, mark);
    PaintWorld w;
    if (catalogue) QVERIFY(w.world.OpenCatalogue());
    WDir& g = *w.gallery;
    Shelf chosen;
    if (chooser) g.params.pickedShelf = &chosen;
    const QSize size(g.shelvesList->geometry().width(), 30);
    QImage canvas(size, QImage::Format_ARGB32);
    canvas.fill(kUntouched);
    {
      Painter painter(canvas);
      ItemInfo info;
      CmdDrawItem draw(g.button, &painter, Rect(0, 0, size.width(), size.height()), info);
      QVERIFY(g.DrawChromeItem(draw));
    }
    g.params.pickedShelf = nullptr;
    // Right of the text's rectangle only the mark is drawn.
    QImage right = canvas.copy(size.width() - size.height(), 0, size.height(), size.height());
    const int untouched = CountColour(right, QColor(kUntouched));
    QCOMPARE(untouched < right.width() * right.height(), mark);
  }
};

ZE4_TEST(TestWDirChrome)
#include "test_WDirChrome.moc"
