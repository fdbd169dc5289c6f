#include <QtCore/QStringListModel>
#include <QtTest/QtTest>

#include "Ze4/Qt/ymqt/SelectionModel.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/ListBox.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"

using bridgetest::RecordingWindow;

namespace {
// A list control over three texts with the selection model the bridge made
// for it.
struct ListUnderTest {
  ListUnderTest(RecordingWindow& window, IdNum id) : list(new ListBox(id, &window, prms)) {
    texts << "a" << "b" << "c";
    list->SetStrings(&texts);
    selection = qobject_cast<SelectionModel*>(list->Selection());
  }

  void SetRow(int row) {
    selection->setCurrentIndex(list->Model()->index(row), QItemSelectionModel::ClearAndSelect);
  }

  WPrms prms;
  ArrayP<String> texts;
  ListBox* list;
  SelectionModel* selection = nullptr;
};
}  // namespace

class TestSelectionModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  // A list gets a connected selection model of the bridge for each model
  // it shows; the view uses it.
  void listsGetTheBridgesModel() {
    RecordingWindow window;
    ListUnderTest first(window, IdNum(200));
    QVERIFY(first.selection);
    QCOMPARE(first.selection->Control(), static_cast<AWidget*>(first.list));
    QCOMPARE(first.selection->List(), static_cast<AMultiItemControl*>(first.list));
    QCOMPARE(first.list->selectionModel(), static_cast<QItemSelectionModel*>(first.selection));
    QVERIFY(first.selection->Connect());
    QPointer<QItemSelectionModel> old = first.selection;
    first.list->Reset();
    QVERIFY(!old);
    QVERIFY(qobject_cast<SelectionModel*>(first.list->Selection()));
    first.list->SetModel(nullptr);
    QCOMPARE(first.list->Selection(), nullptr);
  }

  // A new current row is reported once; the same row again is not, also
  // when the selection signal asks; another row or another list is.
  void currentRowIsReportedOnce() {
    RecordingWindow window;
    ListUnderTest first(window, IdNum(201));
    ListUnderTest second(window, IdNum(202));
    first.SetRow(1);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 1);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind)[0].id, IdNum(201));
    QVERIFY(window.Of(EvnCtlChanged::evnKind)[0].changing);
    emit first.selection->selectionChanged(QItemSelection(), QItemSelection());
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 1);
    first.SetRow(2);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 2);
    second.SetRow(2);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 3);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind)[2].id, IdNum(202));
  }

  // A row set while notifications are held back is neither reported nor
  // remembered: the user's next pick of that row is reported.
  void heldBackRowIsNotRemembered() {
    RecordingWindow window;
    ListUnderTest list(window, IdNum(203));
    list.SetRow(0);
    {
      Incrementer held(&CtlNotifySuppress);
      list.SetRow(1);
    }
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 1);
    emit list.selection->selectionChanged(QItemSelection(), QItemSelection());
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 2);
  }

  // The list's pointer to its selection model is cleared by the model's
  // destructor while it points there, and left alone otherwise.
  void destructorClearsTheListsPointer() {
    QStringListModel model;
    QItemSelectionModel* holder = nullptr;
    holder = new SelectionModel(&model, nullptr, &holder);
    delete holder;
    QCOMPARE(holder, nullptr);

    QItemSelectionModel* other = nullptr;
    auto* old = new SelectionModel(&model, nullptr, &other);
    auto* replacement = new SelectionModel(&model, nullptr, &other);
    other = replacement;
    delete old;
    QCOMPARE(other, static_cast<QItemSelectionModel*>(replacement));
    delete replacement;
    QCOMPARE(other, nullptr);
    QVERIFY(!SelectionModel(&model, nullptr, nullptr).Connect());
  }
};

ZE4_TEST(TestSelectionModel)
#include "test_SelectionModel.moc"
