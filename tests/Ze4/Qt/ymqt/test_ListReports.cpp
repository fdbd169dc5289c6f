#include <QtTest/QtTest>
#include <QtWidgets/QScrollBar>

#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/ListBox.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {

// A shown window with one list over texts.
struct ShownList {
  explicit ShownList(int rows) {
    for (int i = 0; i < rows; ++i) texts.Add(String(QString("item %1").arg(i)));
    list = new ListBox(IdNum(301), &window, prms);
    list->setGeometry(0, 0, 160, 100);
    list->SetStrings(&texts);
    window.resize(200, 140);
    window.show();
    if (QTest::qWaitForWindowExposed(&window)) list->doItemsLayout();
    // Taking the focus made the first row current, which was reported.
    window.log.clear();
  }

  void Click(int row) {
    const QPoint at = list->ItemRect(row).ToQRect().center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  int Reports() const { return window.Of(EvnCtlChanged::evnKind).size(); }

  RecordingWindow window;
  WPrms prms;
  ArrayP<String> texts;
  ListBox* list;
};

struct Combo {
  Combo() : combo(new ComboBox(IdNum(302), &window, prms)) {
    combo->AddItem("Wood", 1);
    combo->AddItem("Stone", 2);
    combo->AddItem("Glass", 3);
  }
  int Reports() const { return window.Of(EvnCtlChanged::evnKind).size(); }

  RecordingWindow window;
  WPrms prms;
  ComboBox* combo;
};

}  // namespace

class TestListReports : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  // A picked row reaches the window once, while the list is marked as
  // reporting; the same row picked again, or activated, does not.
  void userPicksAreReportedOnce() {
    ShownList shown(5);
    shown.Click(1);
    QCOMPARE(shown.Reports(), 1);
    const Seen first = shown.window.Of(EvnCtlChanged::evnKind)[0];
    QCOMPARE(first.control, static_cast<Object*>(shown.list));
    QVERIFY(first.changing);
    QCOMPARE(shown.list->GetDouble(), 1.0);
    shown.Click(1);
    emit shown.list->activated(shown.list->Model()->index(1));
    QCOMPARE(shown.Reports(), 1);
    shown.Click(3);
    QCOMPARE(shown.Reports(), 2);
    QCOMPARE(shown.list->RowValue(-1).variant.toString(), QString("item 3"));
  }

  void setValueReportsWhenAsked_data() {
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("reports");
    QTest::newRow("silent") << false << 0;
    QTest::newRow("notify") << true << 1;
  }
  void setValueReportsWhenAsked() {
    QFETCH(bool, notify);
    QFETCH(int, reports);
    ShownList shown(5);
    shown.list->SetValue(QVariant(2), ValueSetOpts(notify));
    shown.list->SetValue(QVariant(2), ValueSetOpts(notify));
    QCOMPARE(shown.Reports(), reports);
    QCOMPARE(shown.list->GetDouble(), 2.0);
  }

  // A reported row is scrolled into view, also when the value was set with
  // the no-scrolling flag; a silent one with that flag stays where it is.
  void reportedRowIsScrolledTo_data() {
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("visible");
    QTest::newRow("reported") << true << true;
    QTest::newRow("silent") << false << false;
  }
  void reportedRowIsScrolledTo() {
    QFETCH(bool, notify);
    QFETCH(bool, visible);
    ShownList shown(100);
    ValueSetOpts opts(notify);
    opts.flags[ListBox::kNoScrollFlagWord].Set(true);
    shown.list->SetValue(QVariant(70), opts);
    QCOMPARE(shown.list->viewport()->rect().intersects(shown.list->ItemRect(70)), visible);
  }

  void newModelForgetsTheReportedRow_data() {
    QTest::addColumn<bool>("sameModel");
    QTest::newRow("same model again") << true;
    QTest::newRow("another model") << false;
  }
  // Once the list shows its model afresh, picking the row reported last is
  // a new change.
  void newModelForgetsTheReportedRow() {
    QFETCH(bool, sameModel);
    ShownList shown(5);
    shown.Click(2);
    QCOMPARE(shown.Reports(), 1);
    ArrayP<String> others;
    others << "x" << "y" << "z";
    if (sameModel)
      shown.list->Reset();
    else
      shown.list->SetStrings(&others);
    QCOMPARE(shown.Reports(), 1);
    shown.list->doItemsLayout();
    shown.Click(2);
    QCOMPARE(shown.Reports(), 2);
  }

  void comboReportsWhenAsked_data() {
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("reports");
    QTest::newRow("silent") << false << 0;
    QTest::newRow("notify") << true << 1;
  }
  // Adding items reports nothing; a value set reports only when asked.
  void comboReportsWhenAsked() {
    QFETCH(bool, notify);
    QFETCH(int, reports);
    Combo combo;
    QCOMPARE(combo.Reports(), 0);
    combo.combo->SetValue(QVariant("Glass"), ValueSetOpts(notify));
    QCOMPARE(combo.combo->GetDouble(), 2.0);
    QCOMPARE(combo.Reports(), reports);
    combo.combo->AddItem("Paper", 4);
    QCOMPARE(combo.Reports(), reports);
  }

  // A pick with the keyboard reaches the window with the combo marked as
  // reporting.
  void comboUserPickIsReported() {
    Combo combo;
    QTest::keyClick(combo.combo, Qt::Key_Down);
    QCOMPARE(combo.combo->GetText(), String("Stone"));
    QCOMPARE(combo.Reports(), 1);
    const Seen seen = combo.window.Of(EvnCtlChanged::evnKind)[0];
    QCOMPARE(seen.control, static_cast<Object*>(combo.combo));
    QVERIFY(seen.changing);
  }
};

ZE4_TEST(TestListReports)
#include "test_ListReports.moc"
