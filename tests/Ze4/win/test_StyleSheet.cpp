/*
 * Checks the style sheet text built from Styler values in two ways. The first tests compare the
 * text character by character, with its line order, shorthands and omitted values. The later ones
 * hand it to real widgets through Apply(), which gathers the warnings Qt gives while parsing, and
 * then look at the palette, font and margins that result. A last test feeds in a broken sheet, to
 * prove that an empty list of warnings means something.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <vector>

#include "Ze4/win/controls/StyleSheet.h"
#include "tests/TestRegistry.h"

// QTest::addColumn() and QFETCH need the type as a metatype. The macro specializes a Qt template,
// so it has to stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(Styler)

namespace {
// A side of -1 counts as not given and yields no line, whereas 0 is a real value.
Styler Padded(int left, int top, int right, int bottom) {
  Styler s("QLabel");
  s.SetPadding(left, top, right, bottom);
  return s;
}

// The array runs left, top, right, bottom, the same order as the arguments of SetPadding().
Styler Margined(int left, int top, int right, int bottom) {
  Styler s("QLabel");
  s.margin[0] = left;
  s.margin[1] = top;
  s.margin[2] = right;
  s.margin[3] = bottom;
  return s;
}

// With the default empty selector the text has no braces, only bare declarations, which Qt applies
// to the widget that carries the sheet.
Styler Font(const char* family, int size, const char* selector = "") {
  Styler s(selector);
  s.fontFamily = family;
  s.fontSize = size;
  return s;
}

// A negative width means no border at all; a width of 0 still writes the line.
Styler Border(int width, const char* style, const char* colour) {
  Styler s("QLabel");
  s.borderWidth = width;
  s.borderStyle = style;
  s.borderColour = Rgb(colour);
  return s;
}

// Qt reports a style sheet it cannot parse as a warning when it polishes.
QStringList parseWarnings;
// Qt takes a plain function pointer without user data as its message handler, hence the list
// outside any class. Messages of other types are dropped while this handler is installed.
void CollectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) parseWarnings << text;
}

// Sets the sheet and polishes at once, since a widget that is never shown would otherwise not be
// styled and its parse warning would not appear in time. The list is cleared first so that it
// speaks of this sheet alone, and the prior handler returns before any check can leave the test.
template <class W>
void Apply(W& widget, const String& sheet) {
  parseWarnings.clear();
  QtMessageHandler prior = qInstallMessageHandler(CollectWarnings);
  widget.setStyleSheet(sheet);
  widget.ensurePolished();
  qInstallMessageHandler(prior);
}
}  // namespace

class TestStyleSheet : public QObject {
  Q_OBJECT

 private slots:
  void toText_data() {
    QTest::addColumn<Styler>("styler");
    QTest::addColumn<QString>("expected");
    // The three selector parts are joined without a separator. Colours may be given with or
    // without a leading "#", as the next row shows.
    QTest::newRow("menu item selected")
        << Styler("QMenu", "::item", "::selected").SetColor("ffffff").SetBackground("606060")
        << "QMenu::item::selected{\ncolor: #ffffff;\nbackground-color: #606060;\n}\n";
    QTest::newRow("no selector, no braces") << Styler().SetColor("#102030") << "color: #102030;\n";
    QTest::newRow("empty rule") << Styler("QLabel") << "QLabel{\n}\n";
    QTest::newRow("nothing") << Styler() << "";
    QTest::newRow("second part alone") << Styler("", "::item") << "::item{\n}\n";
    QTest::newRow("empty colour text leaves it unset") << Styler().SetColor("").SetBackground("") << "";
    // Six digits mean an opaque colour, so black is written. The eight zeros of the next row have
    // alpha 0, which counts as unset and gives no line.
    QTest::newRow("opaque black is set") << Styler().SetColor("000000") << "color: #000000;\n";
    QTest::newRow("transparent black is unset") << Styler().SetBackground("00000000") << "";
    // Alpha is the last pair of digits and stays on the scale of 0 to 255: 0x11, 0x22, 0x33, 0x44
    // become 17, 34, 51, 68.
    QTest::newRow("translucent as rgba") << Styler().SetBackground("11223344")
                                         << "background-color: rgba(17, 34, 51, 68);\n";
    QTest::newRow("font size") << Font("", 20) << "font-size: 20px;\n";
    QTest::newRow("no font size") << Font("", 0) << "";
    // The font shorthand is used only when both values are given, and its syntax wants the size
    // ahead of the family. Either value alone gets its own property.
    QTest::newRow("font size before family") << Font("Arial", 20) << "font: 20px Arial;\n";
    QTest::newRow("family alone") << Font("Times New Roman", 0) << "font-family: Times New Roman;\n";
    Styler sized;
    sized.height = 20;
    sized.width = 30;
    QTest::newRow("height and width") << sized << "height:20px;\nwidth:30px;\n";
    QTest::newRow("border") << Border(2, "solid", "ff0000") << "QLabel{\nborder: 2px solid #ff0000;\n}\n";
    QTest::newRow("no border width") << Border(0, "dashed", "00ff00") << "QLabel{\nborder: 0px dashed #00ff00;\n}\n";
    QTest::newRow("no border") << Border(-1, "solid", "ff0000") << "QLabel{\n}\n";
    // Four equal sides shrink to one line. If they differ, each given side gets its own line, so
    // the -1 in the next row drops padding-top and keeps the other three.
    QTest::newRow("equal paddings") << Padded(4, 4, 4, 4) << "QLabel{\npadding: 4px;\n}\n";
    QTest::newRow("one padding not given")
        << Padded(4, -1, 4, 4) << "QLabel{\npadding-left: 4px;\npadding-right: 4px;\npadding-bottom: 4px;\n}\n";
    QTest::newRow("no paddings") << Padded(-1, -1, -1, -1) << "QLabel{\n}\n";
    QTest::newRow("four margins")
        << Margined(1, 2, 3, 4)
        << "QLabel{\nmargin-left: 1px;\nmargin-top: 2px;\nmargin-right: 3px;\nmargin-bottom: 4px;\n}\n";
    // Zero is a given value and is written, unlike the untouched margins in the rows without a
    // margin line.
    QTest::newRow("equal margins") << Margined(0, 0, 0, 0) << "QLabel{\nmargin: 0px;\n}\n";
    // Fixes the order of all lines. The border style is not set here, so "solid" is the default,
    // and only the left margin is given, so no other margin line appears. The extra text comes
    // last, unchanged, and must bring its own line end.
    Styler all("QPushButton", ":hover");
    all.SetColor("ffffff").SetBackground("202020").SetPadding(1, 2, 1, 2);
    all.fontFamily = "Arial";
    all.fontSize = 12;
    all.height = 5;
    all.width = 6;
    all.borderWidth = 1;
    all.borderColour = Rgb("808080");
    all.margin[0] = 3;
    all.extra = "min-width: 9px;\n";
    QTest::newRow("every line in order")
        << all
        << "QPushButton:hover{\ncolor: #ffffff;\nbackground-color: #202020;\nfont: 12px Arial;\nheight:5px;\n"
           "width:6px;\nborder: 1px solid #808080;\npadding-left: 1px;\npadding-top: 2px;\npadding-right: 1px;\n"
           "padding-bottom: 2px;\nmargin-left: 3px;\nmin-width: 9px;\n}\n";
  }
  void toText() {
    QFETCH(Styler, styler);
    QFETCH(QString, expected);
    QCOMPARE(QString(styler.ToText()), expected);
  }

  void listToText_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "QMenu{\ncolor: #ffffff;\n}\n";
    // Each rule already ends with a line end; the list adds one more between two rules, which
    // gives the blank line, and none after the last.
    QTest::newRow("two") << 2 << "QMenu{\ncolor: #ffffff;\n}\n\nQMenu::item{\nbackground-color: #606060;\n}\n";
  }
  void listToText() {
    QFETCH(int, count);
    QFETCH(QString, expected);
    std::vector<Styler> list{Styler("QMenu").SetColor("ffffff"), Styler("QMenu", "::item").SetBackground("606060")};
    // The list starts with two rules and is cut to the count of the row, so a count may be 0, 1 or
    // 2.
    list.resize(size_t(count));
    QCOMPARE(QString(Styler::ListToText(list)), expected);
  }

  // Each kind of line, applied to a label, is parsed and changes what Qt
  // says it should.
  void qtReadsLabelSheets_data() {
    QTest::addColumn<Styler>("styler");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QVector<int>>("margins");  // left, top, right, bottom
    // An invalid colour, a size of -1 and an empty family tell the test to skip that check. The
    // margins are compared in every row.
    const QColor none;
    const QVector<int> zero{0, 0, 0, 0};
    QTest::newRow("colours") << Styler("QLabel").SetColor("ffffff").SetBackground("606060") << QColor(255, 255, 255)
                             << QColor(0x60, 0x60, 0x60) << -1 << "" << zero;
    QTest::newRow("translucent colours") << Styler().SetColor("11223344").SetBackground("55667788")
                                         << QColor(0x11, 0x22, 0x33, 0x44) << QColor(0x55, 0x66, 0x77, 0x88) << -1
                                         << "" << zero;
    QTest::newRow("font size") << Font("", 18) << none << none << 18 << "" << zero;
    QTest::newRow("font size and family") << Font("Times New Roman", 20, "QLabel") << none << none << 20
                                          << "Times New Roman" << zero;
    QTest::newRow("family alone") << Font("Arial", 0) << none << none << -1 << "Arial" << zero;
    Styler boxed = Border(2, "solid", "ff0000");
    boxed.SetPadding(4, 4, 4, 4);
    // The contents margins hold border and padding together: 2 + 4 = 6 on each side.
    QTest::newRow("border and padding") << boxed << none << none << -1 << "" << QVector<int>{6, 6, 6, 6};
    // The side that is not given adds nothing, so the top margin is 0.
    QTest::newRow("paddings") << Padded(4, -1, 5, 1) << none << none << -1 << "" << QVector<int>{4, 0, 5, 1};
    QTest::newRow("margins") << Margined(1, 2, 3, 4) << none << none << -1 << "" << QVector<int>{1, 2, 3, 4};
    // No check looks at the sizes themselves; this row proves that the lines parse without a
    // warning and leave the margins at zero.
    Styler sized("QLabel");
    sized.height = 20;
    sized.width = 30;
    sized.extra = "min-height: 5px;\n";
    QTest::newRow("height, width and extra") << sized << none << none << -1 << "" << zero;
  }
  void qtReadsLabelSheets() {
    QFETCH(Styler, styler);
    QFETCH(QColor, text);
    QFETCH(QColor, window);
    QFETCH(int, pixelSize);
    QFETCH(QString, family);
    QFETCH(QVector<int>, margins);
    QLabel label("x");
    Apply(label, styler.ToText());
    // Comes before the value checks, so that a sheet Qt refused is reported with Qt's own words
    // and not as a wrong colour.
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join("\n")));
    if (text.isValid()) QCOMPARE(label.palette().color(QPalette::WindowText), text);
    if (window.isValid()) QCOMPARE(label.palette().color(QPalette::Window), window);
    if (pixelSize > 0) QCOMPARE(label.font().pixelSize(), pixelSize);
    if (!family.isEmpty()) QCOMPARE(label.font().family(), family);
    const QMargins m = label.contentsMargins();
    QCOMPARE((QVector<int>{m.left(), m.top(), m.right(), m.bottom()}), margins);
  }

  // The game's menu rules: parsed, and the plain rule reaches the menu.
  void qtReadsMenuSheets() {
    // The first and third rule share a selector and both have to take effect, one for the colours
    // and one for the font. The white of the selected item must not reach the menu itself, whose
    // text stays 0x102030.
    const std::vector<Styler> rules{Styler("QMenu").SetColor("102030").SetBackground("f0f0f0"),
                                    Styler("QMenu", "::item", "::selected").SetColor("ffffff").SetBackground("606060"),
                                    Font("Arial", 16, "QMenu")};
    QMenu menu;
    Apply(menu, Styler::ListToText(rules));
    QVERIFY2(parseWarnings.isEmpty(), qPrintable(parseWarnings.join("\n")));
    QCOMPARE(menu.palette().color(QPalette::WindowText), QColor(0x10, 0x20, 0x30));
    QCOMPARE(menu.font().pixelSize(), 16);
  }

  // The check above would notice a sheet Qt refuses.
  void brokenSheetIsNoticed() {
    QLabel label("x");
    // The closing brace is missing, which Qt's parser reports as a warning.
    Apply(label, String("QLabel{\ncolor: #ffffff;\n"));
    QVERIFY(!parseWarnings.isEmpty());
  }
};

ZE4_TEST(TestStyleSheet)
#include "test_StyleSheet.moc"
