// The load window's choices on real radio buttons: the level and shape
// buttons it checks and reads back, the offered shapes behind the shape
// buttons and the custom count.

#include <QtTest/QtTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QRadioButton>

#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "gallery/BaseWLoad.h"
#include "tests/TestRegistry.h"

namespace {

// The window with its level buttons, the shape buttons of the offered
// shapes (each set a group of its own, as the player sees them) and,
// when asked, the custom count.
class LoadWindow : public BaseWLoad {
 public:
  LoadWindow(const QList<int>& offered, bool withCustom)
      : BaseWLoad(nullptr, "/p/Tulips.KwzlPuzzle", &closedWith, WPrms()) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    for (int i = 0; i < kLevels; ++i) levels.addButton(Radio(IdLevelFirst + i));
    for (int i = 0; i < offered.size(); ++i) {
      shapes << offered.at(i);
      shapeGroup.addButton(Radio(IdShapeFirst + i));
    }
    if (withCustom) {
      WPrms prms;
      new Edit(IdNum(IdCustomPieces), this, prms);
    }
  }
  QRadioButton* Button(int id) { return dynamic_cast<QRadioButton*>(AWidget::ToQWidget(FindChild(IdNum(id)))); }
  // The ids of the buttons that are on.
  QList<int> On() {
    QList<int> on;
    for (int id = IdLevelFirst; id < IdShapeEnd; ++id)
      if (QRadioButton* button = Button(id))
        if (button->isChecked()) on << id;
    return on;
  }
  int closedWith = 0;

 private:
  QRadioButton* Radio(int id) {
    WPrms prms;
    auto* button = new RadioButton(IdNum(id), this, prms);
    return button;
  }
  QButtonGroup levels;
  QButtonGroup shapeGroup;
};

}  // namespace

class TestBaseWLoad : public QObject {
  Q_OBJECT

 private slots:
  // Checking a shape finds its button by the type's place among the offered
  // shapes; a type not offered, or a negative level, leaves every button
  // as it was.
  void checking_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<int>>("on");
    QTest::newRow("offered shape and level") << 7 << 2 << QList<int>{13471, 13482};
    QTest::newRow("first shape, last level") << 3 << 4 << QList<int>{13473, 13481};
    QTest::newRow("shape not offered") << 5 << 0 << QList<int>{13469, 13483};
    QTest::newRow("negative level") << 9 << -1 << QList<int>{13470, 13483};
  }
  void checking() {
    QFETCH(int, shape);
    QFETCH(int, level);
    QFETCH(QList<int>, on);
    LoadWindow window({3, 7, 9}, false);
    window.Button(13470)->setChecked(true);
    window.Button(13483)->setChecked(true);
    QSignalSpy toggled(window.Button(13482), &QAbstractButton::clicked);
    window.CheckShape(shape);
    window.CheckLevel(level);
    QCOMPARE(window.On(), on);
    QCOMPARE(toggled.count(), 0);
  }

  // Nothing on reads -1; of two on (groups apart) the lower wins; the
  // shape read is the offered type, not the button's place.
  void reading_data() {
    QTest::addColumn<QList<int>>("set");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("shape");
    QTest::newRow("none") << QList<int>{} << -1 << -1;
    QTest::newRow("one each") << QList<int>{13472, 13482} << 3 << 7;
    QTest::newRow("two levels") << QList<int>{13473, 13470} << 1 << -1;
    QTest::newRow("two shapes") << QList<int>{13483, 13481} << -1 << 3;
  }
  void reading() {
    QFETCH(QList<int>, set);
    QFETCH(int, level);
    QFETCH(int, shape);
    LoadWindow window({3, 7, 9}, false);
    for (int id : set) {
      window.Button(id)->setAutoExclusive(false);
      window.Button(id)->group()->setExclusive(false);
      window.Button(id)->setChecked(true);
    }
    QCOMPARE(window.GetCheckedLevel(), level);
    QCOMPARE(window.GetCheckedShape(), shape);
  }

  // The ids past the offered shapes have no control: they read as off and
  // name no shape.
  void fewShapes() {
    LoadWindow window({4}, false);
    QCOMPARE(window.ShapeControlId(4), 13481);
    QCOMPARE(window.ShapeControlId(3), -1);
    QCOMPARE(window.ShapeOfButton(13481), 4);
    QCOMPARE(window.ShapeOfButton(13482), -1);
    QCOMPARE(window.ShapeOfButton(13480), -1);
    QCOMPARE(window.GetCheckedShape(), -1);
    window.CheckShape(4);
    QCOMPARE(window.GetCheckedShape(), 4);
  }

  void customPieces_data() {
    QTest::addColumn<bool>("withControl");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieces");
    QTest::newRow("no control") << false << "" << 0;
    QTest::newRow("count") << true << "150" << 150;
    QTest::newRow("no number") << true << "many" << 0;
  }
  void customPieces() {
    QFETCH(bool, withControl);
    QFETCH(QString, text);
    QFETCH(int, pieces);
    LoadWindow window({3}, withControl);
    if (withControl) window.SetChild(IdNum(BaseWLoad::IdCustomPieces), Value(QVariant(text)));
    QCOMPARE(window.GetCustomPieces(), pieces);
    QVERIFY(!window.StaysOpen());
  }

  // The window is frameless whatever the caller's record says.
  void frameless() {
    LoadWindow window({3}, false);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(QString(window.puzzleFile), QString("/p/Tulips.KwzlPuzzle"));
    QCOMPARE(window.lastShape, -1);
    QCOMPARE(window.textColor, Color(32, 32, 80));
  }
};

ZE4_TEST(TestBaseWLoad)
#include "test_BaseWLoad.moc"
