// The text blocks of the options window and its pages on an image: where the
// text goes, its shadow and colour, the rules each flag asks for, and the
// fonts the pages borrow from the window.

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/controls/Painter.h"
#include "tests/TestRegistry.h"
#include "windows/options/WKwInfo.h"

namespace {

const QRgb kBackground = qRgb(60, 160, 60);
const QRgb kGrey = qRgb(128, 128, 128);
const QRect kBlock(20, 10, 300, 60);

QImage Draw(WKwInfo& window, int flags, const QString& text) {
  QImage image(360, 90, QImage::Format_RGB32);
  image.fill(kBackground);
  {
    Painter painter(&image);
    window.DrawTextBlock(painter, String(text), Rect(kBlock), flags);
  }
  return image;
}

// The leftmost column holding a pixel of the colour, -1 when none does.
int LeftmostOf(const QImage& image, QRgb colour) {
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) == colour) return x;
  return -1;
}

// The run of the row's pixels in the colour: first and last column.
QPair<int, int> RunOf(const QImage& image, int y, QRgb colour) {
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x)
    if (image.pixel(x, y) == colour) {
      if (first < 0) first = x;
      last = x;
    }
  return {first, last};
}

}  // namespace

class TestWKwInfo : public QObject {
  Q_OBJECT

 private:
  // A large bold heading font, so that the letters' stems hold pixels of
  // the pen colour untouched by the smoothing.
  std::unique_ptr<WKwInfo> MakeWindow() {
    auto window = std::make_unique<WKwInfo>(IdNum(0), nullptr, WPrms(), nullptr);
    window->headingFont = new QFont("Arial");
    window->headingFont->setPixelSize(40);
    window->headingFont->setWeight(75);
    window->bodyFont = new QFont(*window->headingFont);
    window->SetOwnsFonts(true);
    return window;
  }

 private slots:
  // Left-aligned text starts 6 px in, in the window's text colour (black
  // with 0x80), with the white shadow one pixel down and to the right; the
  // centred flags put it away from the left edge.
  void textPlaceAndColour_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("leftAligned");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("0: left, own colour") << 0 << true << qRgb(22, 22, 102);
    QTest::newRow("0x80: black") << 0x80 << true << qRgb(0, 0, 0);
    QTest::newRow("0x10: centred") << 0x10 << false << qRgb(22, 22, 102);
    QTest::newRow("0x1: centred") << 0x1 << false << qRgb(22, 22, 102);
  }
  void textPlaceAndColour() {
    QFETCH(int, flags);
    QFETCH(bool, leftAligned);
    QFETCH(QRgb, colour);
    auto window = MakeWindow();
    const QImage image = Draw(*window, flags, "HH");
    const int textLeft = LeftmostOf(image, colour);
    QVERIFY2(textLeft >= 0, "no pixel of the text colour");
    if (leftAligned) {
      QVERIFY2(textLeft >= kBlock.left() + 6 && textLeft <= kBlock.left() + 10, qPrintable(QString::number(textLeft)));
    } else {
      QVERIFY2(textLeft > kBlock.left() + 60, qPrintable(QString::number(textLeft)));
    }
    // Every pixel of the text's stem has its shadow one down and one right,
    // unless the text itself covers that place.
    int shadowed = 0;
    for (int y = 0; y + 1 < image.height(); ++y)
      for (int x = 0; x + 1 < image.width(); ++x)
        if (image.pixel(x, y) == colour && image.pixel(x + 1, y + 1) == qRgb(255, 255, 255)) ++shadowed;
    QVERIFY2(shadowed > 10, "no white shadow below and right of the text");
    QCOMPARE(LeftmostOf(image, qRgb(255, 255, 255)), textLeft + 1);
  }

  // The rules: 0x8 along the top from the shifted left edge to the right
  // edge; 0x1 along the bottom over the whole width; with 0x2 inset 24 on
  // the left and 48 on the right.
  void rules_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    const int right = kBlock.left() + kBlock.width() - 1;
    const int bottom = kBlock.top() + kBlock.height() - 1;
    QTest::newRow("0x8: top") << 0x8 << kBlock.top() << kBlock.left() + 6 << right;
    QTest::newRow("0x1: bottom") << 0x1 << bottom << kBlock.left() << right;
    QTest::newRow("0x1|0x2: bottom inset") << 0x3 << bottom << kBlock.left() + 24 << right - 48;
  }
  void rules() {
    QFETCH(int, flags);
    QFETCH(int, row);
    QFETCH(int, first);
    QFETCH(int, last);
    auto window = MakeWindow();
    const QImage image = Draw(*window, flags, "HH");
    const QPair<int, int> run = RunOf(image, row, kGrey);
    QCOMPARE(run.first, first);
    QCOMPARE(run.second, last);
  }

  // No rule without 0x1 or 0x8, nor on the other edge.
  void noRule_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("row");
    const int bottom = kBlock.top() + kBlock.height() - 1;
    QTest::newRow("0: top") << 0 << kBlock.top();
    QTest::newRow("0: bottom") << 0 << bottom;
    QTest::newRow("0x10: bottom") << 0x10 << bottom;
    QTest::newRow("0x8: bottom") << 0x8 << bottom;
    QTest::newRow("0x1: top") << 0x1 << kBlock.top();
  }
  void noRule() {
    QFETCH(int, flags);
    QFETCH(int, row);
    auto window = MakeWindow();
    QCOMPARE(RunOf(Draw(*window, flags, "HH"), row, kGrey).first, -1);
  }

  // Without fonts the painter's font stays: the text comes out as large as
  // a painter with that font draws it.
  void withoutFontsThePaintersFont() {
    WKwInfo window(IdNum(0), nullptr, WPrms(), nullptr);
    QImage image(360, 90, QImage::Format_RGB32);
    image.fill(kBackground);
    QFont big("Arial");
    big.setPixelSize(50);
    big.setWeight(75);
    {
      Painter painter(&image);
      painter.SetFont(big);
      window.DrawTextBlock(painter, String("H"), Rect(kBlock), 0);
    }
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) == qRgb(22, 22, 102)) {
          if (top < 0) top = y;
          bottom = y;
        }
    QVERIFY2(bottom - top > 25, qPrintable(QString("text %1 px high").arg(bottom - top)));
  }

  // A page borrows the window's fonts: going away it leaves them, and the
  // window frees them once.
  void pagesBorrowTheFonts() {
    auto window = MakeWindow();
    QFont* heading = window->headingFont;
    auto page = std::make_unique<WKwInfo>(IdNum(0), nullptr, WPrms(), window.get());
    QCOMPARE(page->headingFont, heading);
    QCOMPARE(page->bodyFont, window->bodyFont);
    QVERIFY(!page->OwnsFonts());
    page.reset();
    QCOMPARE(heading->pixelSize(), 40);
    window.reset();
  }
};

ZE4_TEST(TestWKwInfo)
#include "test_WKwInfo.moc"
