/*
 * Checks how a palette turns the screen it is made on into a scale and line widths, and how it
 * finds the colour of an item for a group and state. The colour checks go from the bottom up:
 * links between colours, then an item's own slots with the derived disabled grey, then the lookups
 * that fall back to the button item or to the fill. Palettes share one piece of state, the current
 * palette, which the latest constructed one becomes. So the order in which a check builds its
 * palettes matters, and the screen must be set up before the palette.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/win/controls/Palette.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"

using testscreen::ScreenScope;

namespace {
// A default QColor is invalid, and it compares unequal to every real colour, black included. Rows
// use it to expect "no colour".
const QColor unset;

// Absolute tolerance, since the expected values are written to about six digits.
bool Near(float a, float b) { return qAbs(a - b) < 1e-3f; }
}  // namespace

// QtTest calls the private slots as tests. A slot named with _data is not a test itself: it fills
// the rows, and the slot of the same name then runs once per row, reading the columns with QFETCH
// by name and exact type.
class TestPalette : public QObject {
  Q_OBJECT

 private slots:
  // A palette made on a first screen of the given pixels and millimetres per
  // pixel.
  void scaleAndWidths_data() {
    // The shorter side in millimetres sets the scale, on a straight line through 0.4 at 68 mm and
    // 1.0 at 305 mm. The widths are 0.2, 0.5 and 1.2 mm times the scale, in pixels, but at least
    // 1, 2 and 3. For 400 mm: 0.4 + 332 * 0.6 / 237 = 1.24051, and thick is 1.24051 * 1.2 / 0.1 =
    // 14.8861.
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<float>("mmPerPixel");
    QTest::addColumn<float>("scale");
    QTest::addColumn<float>("thin");
    QTest::addColumn<float>("medium");
    QTest::addColumn<float>("thick");
    // 68 x 100 mm: the smallest scale, every width at its minimum.
    QTest::newRow("68 mm") << QRect(0, 0, 272, 400) << 0.25f << 0.4f << 1.0f << 2.0f << 3.0f;
    // Thin would be 0.2 / 0.25 = 0.8 and is raised to 1; medium is exactly 2; thick is 1.2 / 0.25
    // = 4.8.
    QTest::newRow("305 mm") << QRect(0, 0, 1600, 1220) << 0.25f << 1.0f << 1.0f << 2.0f << 4.8f;
    // 400 mm: beyond 305 mm the scale keeps growing.
    QTest::newRow("400 mm") << QRect(0, 0, 4000, 5000) << 0.1f << 1.24051f << 2.48101f << 6.20253f << 14.8861f;
    // 266.4 mm counts as 266 mm.
    QTest::newRow("millimetres truncated")
        << QRect(0, 0, 1000, 800) << 0.333f << 0.901266f << 1.0f << 2.0f << 3.24781f;
    // An empty screen counts as 0 mm, and the line simply runs on below 68 mm: 0.4 - 68 * 0.6 /
    // 237 = 0.227848. The scale has no lower limit at 0.4.
    QTest::newRow("no screen") << QRect() << 0.25f << 0.227848f << 1.0f << 2.0f << 3.0f;
  }
  void scaleAndWidths() {
    QFETCH(QRect, screen);
    QFETCH(float, mmPerPixel);
    QFETCH(float, scale);
    QFETCH(float, thin);
    QFETCH(float, medium);
    QFETCH(float, thick);
    // Must come before the palette, which takes its scale and widths from the screen present when
    // it is made.
    ScreenScope scope(screen, mmPerPixel);
    BasePalette palette;
    QVERIFY2(Near(palette.scale, scale), qPrintable(QString::number(double(palette.scale))));
    QVERIFY2(Near(palette.thinWidth, thin), qPrintable(QString::number(double(palette.thinWidth))));
    QVERIFY2(Near(palette.mediumWidth, medium), qPrintable(QString::number(double(palette.mediumWidth))));
    QVERIFY2(Near(palette.thickWidth, thick), qPrintable(QString::number(double(palette.thickWidth))));
  }

  // 0.2 mm is 4 pixels at 0.05 mm per pixel.
  void lineWidth_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<float>("expected");
    QTest::newRow("one") << 1.0f << 4.0f;
    QTest::newRow("half") << 0.5f << 2.0f;
    QTest::newRow("rounded down") << 0.3f << 1.0f;
    // 0.625 * 4 = 2.5 goes up to 3, while 0.3 * 4 = 1.2 goes down to 1.
    QTest::newRow("half rounded up") << 0.625f << 3.0f;
    QTest::newRow("zero is one pixel") << 0.0f << 1.0f;
    QTest::newRow("negative is one pixel") << -2.0f << 1.0f;
  }
  void lineWidth() {
    QFETCH(float, factor);
    QFETCH(float, expected);
    // A 50 mm screen has a scale of about 0.35, yet factor 1 still gives the full 4 pixels:
    // LineWidth does not apply the palette's scale.
    ScreenScope scope(QRect(0, 0, 1000, 1000), 0.05f);
    BasePalette palette;
    QCOMPARE(palette.LineWidth(factor), expected);
  }

  void itemColours_data() {
    QTest::addColumn<int>("item");  // 0 button, 1 check box
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("expected");
    const int text = PalItem::Text, fill = PalItem::Fill, frame = PalItem::Frame;
    const int normal = PalItem::Normal, pressed = PalItem::Pressed, disabled = PalItem::Disabled;
    QTest::newRow("button text") << 0 << text << normal << QColor(255, 255, 255);
    QTest::newRow("button text pressed") << 0 << text << pressed << QColor(0xf0, 0xf0, 0xff);
    QTest::newRow("white disabled is the disabled grey") << 0 << text << disabled << QColor(192, 192, 192);
    QTest::newRow("button fill") << 0 << fill << normal << QColor(0x1e, 0xb6, 0xe8);
    QTest::newRow("button fill pressed") << 0 << fill << pressed << QColor(0xff, 0xb0, 0x3d);
    // Lightness (0xe8 + 0x1e) / 2 = 131.
    QTest::newRow("blue disabled is grey of its lightness") << 0 << fill << disabled << QColor(131, 131, 131);
    // ItemColour reports an unset frame as it is; taking the fill instead is left to
    // FrameColourOf.
    QTest::newRow("frame unset") << 0 << frame << normal << unset;
    QTest::newRow("frame disabled without normal stays unset") << 0 << frame << disabled << unset;
    QTest::newRow("check text") << 1 << text << normal << QColor(0, 0, 0);
    // Only the disabled state is derived from the normal colour. A missing pressed colour does not
    // fall back to it.
    QTest::newRow("unset pressed stays unset") << 1 << text << pressed << unset;
    QTest::newRow("black disabled is the disabled grey") << 1 << text << disabled << QColor(192, 192, 192);
    QTest::newRow("check fill") << 1 << fill << normal << QColor(255, 255, 255);
  }
  void itemColours() {
    QFETCH(int, item);
    QFETCH(int, group);
    QFETCH(int, state);
    BasePalette palette;
    const PalItem& it = item == 0 ? palette.buttonItem : palette.checkItem;
    QFETCH(QColor, expected);
    QCOMPARE(QColor(palette.ItemColour(it, PalItem::Group(group), PalItem::State(state))), expected);
  }

  void flatButtonsRoundCheckBoxesNot() {
    BasePalette palette;
    QVERIFY(palette.buttonItem.flat);
    QVERIFY(!palette.checkItem.flat);
    QCOMPARE(palette.buttonItem.font, static_cast<QFont*>(nullptr));
  }

  void explicitDisabledColourIsKept() {
    BasePalette palette;
    PalItem item;
    // Without the disabled colour set below, this blue would give the grey 131.
    item.Slot(PalItem::Fill, PalItem::Normal).colour = Rgb("1eb6e8");
    item.Slot(PalItem::Fill, PalItem::Disabled).colour = Rgb("102030");
    QCOMPARE(QColor(palette.ItemColour(item, PalItem::Fill, PalItem::Disabled)), QColor(0x10, 0x20, 0x30));
  }

  // The derived grey is the current palette's, not the asking one's.
  void disabledGreyOfTheCurrentPalette() {
    BasePalette first;
    // Made last, so it is the current palette while first is asked. Swapping the two declarations
    // would change the result.
    BasePalette second;
    second.disabledGrey = Gray(100);
    QCOMPARE(QColor(first.ItemColour(first.buttonItem, PalItem::Text, PalItem::Disabled)), QColor(100, 100, 100));
  }

  void links_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("own colour") << 0 << QColor(1, 2, 3);
    QTest::newRow("one link") << 1 << QColor(4, 5, 6);
    QTest::newRow("two links") << 2 << QColor(7, 8, 9);
    QTest::newRow("circle") << 3 << unset;
    QTest::newRow("link to itself") << 4 << unset;
  }
  void links() {
    QFETCH(int, shape);
    // All three have a colour of their own, so a result shows where the search ended: a link takes
    // precedence over the colour beside it.
    PalColour a(Rgb(1, 2, 3)), b(Rgb(4, 5, 6)), c(Rgb(7, 8, 9));
    if (shape == 1) a.link = &b;
    if (shape == 2) {
      a.link = &b;
      b.link = &c;
    }
    // The circle is b and c, and a only leads into it. A check for coming back to the starting
    // colour alone would never end here.
    if (shape == 3) {
      a.link = &b;
      b.link = &c;
      c.link = &b;
    }
    if (shape == 4) a.link = &a;
    QFETCH(QColor, expected);
    QCOMPARE(QColor(BasePalette::Resolve(a)), expected);
  }

  // A linked normal colour is what a missing disabled colour comes from.
  void disabledFromLinkedNormal() {
    BasePalette palette;
    PalItem item;
    // The item has no colour of its own, only a pointer into the palette's check item, so the
    // palette has to outlive its use. The linked fill is white, which gives the disabled grey 192.
    item.Slot(PalItem::Text, PalItem::Normal).link = &palette.checkItem.Slot(PalItem::Fill, PalItem::Normal);
    QCOMPARE(QColor(palette.ItemColour(item, PalItem::Text, PalItem::Disabled)), QColor(192, 192, 192));
  }

  void stateOf_data() {
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<int>("expected");
    // States travel as int, a type QtTest columns accept without a metatype declaration.
    QTest::newRow("normal") << false << false << int(PalItem::Normal);
    QTest::newRow("pressed") << false << true << int(PalItem::Pressed);
    QTest::newRow("disabled") << true << false << int(PalItem::Disabled);
    QTest::newRow("disabled wins") << true << true << int(PalItem::Disabled);
  }
  void stateOf() {
    QFETCH(bool, disabled);
    QFETCH(bool, pressed);
    QFETCH(int, expected);
    QCOMPARE(int(BasePalette::StateOf(disabled, pressed)), expected);
  }

  // A null item is the current palette's button item; an unset frame takes
  // the fill colour of the same state.
  void colourOf_data() {
    QTest::addColumn<bool>("ownItem");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("textColour");
    QTest::addColumn<QColor>("fillColour");
    QTest::addColumn<QColor>("frameColour");
    const QColor white(255, 255, 255), blue(0x1e, 0xb6, 0xe8), grey(131, 131, 131);
    QTest::newRow("button normal") << false << int(PalItem::Normal) << white << blue << blue;
    QTest::newRow("button pressed") << false << int(PalItem::Pressed) << QColor(0xf0, 0xf0, 0xff)
                                    << QColor(0xff, 0xb0, 0x3d) << QColor(0xff, 0xb0, 0x3d);
    QTest::newRow("button disabled") << false << int(PalItem::Disabled) << QColor(192, 192, 192) << grey << grey;
    QTest::newRow("own frame") << true << int(PalItem::Normal) << white << blue << QColor(1, 2, 3);
  }
  void colourOf() {
    QFETCH(bool, ownItem);
    QFETCH(int, state);
    QFETCH(QColor, textColour);
    QFETCH(QColor, fillColour);
    QFETCH(QColor, frameColour);
    BasePalette palette;
    // A copy, so setting its frame leaves the palette's own button item without one, as the rows
    // with a null item need.
    PalItem own = palette.buttonItem;
    own.Slot(PalItem::Frame, PalItem::Normal).colour = Rgb(1, 2, 3);
    const PalItem* item = ownItem ? &own : nullptr;
    const PalItem::State s = PalItem::State(state);
    QCOMPARE(QColor(palette.TextColourOf(item, s)), textColour);
    QCOMPARE(QColor(palette.FillColourOf(item, s)), fillColour);
    QCOMPARE(QColor(palette.FrameColourOf(item, s)), frameColour);
  }

  void currentPalette() {
    // Held by pointer so that the older palette can be destroyed first, which locals in one scope
    // would not allow.
    auto first = std::make_unique<BasePalette>();
    QCOMPARE(BasePalette::Current(), first.get());
    auto second = std::make_unique<BasePalette>();
    QCOMPARE(BasePalette::Current(), second.get());
    // Destroying a palette that is not current must leave the current one in place; only the end
    // of the current one clears it to null.
    first.reset();
    QCOMPARE(BasePalette::Current(), second.get());
    second.reset();
    QCOMPARE(BasePalette::Current(), static_cast<BasePalette*>(nullptr));
  }

  void noSize() {
    BasePalette palette;
    QCOMPARE(QSize(palette.GetSize()), QSize(0, 0));
  }
};

// The moc output included below needs the full class definition, because a class with Q_OBJECT is
// declared in this source file and not in a header. It has to stay after the class.
ZE4_TEST(TestPalette)
#include "test_Palette.moc"
