/*
 * Checks which item a value picks in a combo box, which flag makes it editable and where its extra
 * arrow is painted. The value test reads the choice back through each getter, as these give either
 * the index or the text. The arrow test renders the same box with and without the flag and
 * compares the two pictures pixel by pixel.
 */
#include <QtTest/QtTest>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

class ComboWindow : public Window {
 public:
  ComboWindow() : Window(IdNum(71), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The combo box's picture at 120 x 20.
QImage Picture(quint32 flags) {
  ComboWindow window;
  WPrms prms;
  prms.ctlFlags |= flags;
  ComboBox combo(IdNum(711), &window, prms);
  combo.AddItem("Wood", 1);
  combo.setFixedSize(120, 20);
  // grab paints the widget without showing the window. The image outlives the window and the
  // combo, and the fixed format lets two pictures be compared by pixel value.
  return combo.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class TestComboBox : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void setValuePicksAnItem_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");
    QTest::newRow("an index") << "1" << 1;
    // Item 1 has the text "2", yet the value "2" must pick item 2: a number is tried before the
    // texts.
    QTest::newRow("a digit is an index, not a text") << "2" << 2;
    QTest::newRow("an index with blanks and a sign") << " +3 " << 3;
    QTest::newRow("an empty text is index 0") << "" << 0;
    QTest::newRow("a lone sign is index 0") << "-" << 0;
    QTest::newRow("a text") << "Stone" << 3;
    QTest::newRow("a text in another case changes nothing") << "stone" << 1;
    QTest::newRow("an unknown text changes nothing") << "Glass" << 1;
  }
  // The combo starts on item 1 ("2"); item 2 is "Paper".
  void setValuePicksAnItem() {
    QFETCH(QString, value);
    QFETCH(int, index);
    ComboWindow window;
    WPrms prms;
    ComboBox combo(IdNum(712), &window, prms);
    combo.AddItem("Wood", 10);
    combo.AddItem("2", 20);
    combo.AddItem("Paper", 30);
    combo.AddItem("Stone", 40);
    // Starting on item 1 tells the cases apart: an unknown text stays on 1, while an empty text or
    // a lone sign moves to 0.
    combo.SetValue(QVariant(1), ValueSetOpts());
    combo.SetValue(QVariant(value), ValueSetOpts());
    QCOMPARE(combo.currentIndex(), index);
    QCOMPARE(combo.GetDouble(), double(index));
    QCOMPARE(combo.GetText(), String(combo.itemText(index)));
    QCOMPARE(combo.GetValue().variant.toString(), combo.itemText(index));
    // The items carry 10, 20, 30 and 40, so index 3 must give 10 * (3 + 1) = 40.
    QCOMPARE(combo.currentData().toInt(), 10 * (index + 1));
  }

  void editableWithWrap_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("editable");
    QTest::newRow("plain") << 0u << false;
    QTest::newRow("wrap") << quint32(WPrms::kWrap) << true;
  }
  void editableWithWrap() {
    QFETCH(quint32, flags);
    QFETCH(bool, editable);
    ComboWindow window;
    WPrms prms;
    prms.ctlFlags |= flags;
    ComboBox combo(IdNum(713), &window, prms);
    QCOMPARE(combo.isEditable(), editable);
    QVERIFY(combo.itemDelegate());
  }

  // The extra arrow is drawn in black inside the 20 x 19 box at the right
  // end and nowhere else.
  void arrowOverTheRightEnd() {
    const QImage plain = Picture(0);
    const QImage arrowed = Picture(WPrms::kInParent);
    QCOMPARE(arrowed.size(), QSize(120, 20));
    if (qEnvironmentVariableIsSet("ZE4_SHOTS")) arrowed.scaled(480, 80).save("/work/shots/combo_arrow.png");
    // The left edge is 120 - 1 - 15 = 104, so the box runs past the picture's last column, 119.
    // Its 19 rows end at y 18, so the bottom row must not change.
    const QRect box(120 - 1 - 15, 0, 20, 19);
    int dark = 0;
    for (int y = 0; y < plain.height(); ++y) {
      for (int x = 0; x < plain.width(); ++x) {
        if (plain.pixel(x, y) == arrowed.pixel(x, y)) continue;
        QVERIFY2(box.contains(x, y), qPrintable(QString("changed outside the box at %1,%2").arg(x).arg(y)));
        // Lighter changed pixels, such as smoothed edges, are allowed inside the box but don't
        // count as black.
        if (qGray(arrowed.pixel(x, y)) < 64) ++dark;
      }
    }
    // Without this, two identical pictures would pass.
    QVERIFY(dark > 0);
  }
};

ZE4_TEST(TestComboBox)
#include "test_ComboBox.moc"
