#include <QtCore/QStringListModel>
#include <QtTest/QtTest>
#include <QtWidgets/QListView>

#include "Ze4/Qt/ymqt/SelectionModel.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/Application.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"

using bridgetest::Control;
using bridgetest::RecordingWindow;

namespace {
// A list control with its model and its selection model, as the list
// controls hold them.
struct ListUnderTest {
  ListUnderTest(RecordingWindow& window, IdNum id)
      : view(new Control<QListView>(id, &window, AWidget::KindListBox)),
        model({"a", "b", "c"}) {
    view->setModel(&model);
    selection = new SelectionModel(&model, view, &selection);
    view->setSelectionModel(selection);
    connected = selection->Connect();
  }
  ~ListUnderTest() { delete selection; }

  void SetRow(int row) { selection->setCurrentIndex(model.index(row), QItemSelectionModel::ClearAndSelect); }

  Control<QListView>* view;
  QStringListModel model;
  SelectionModel* selection = nullptr;
  bool connected = false;
};
}  // namespace

class TestSelectionModel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // A new current row is reported once; the same row again is not, also
  // when the selection signal asks; another row or another list is.
  void currentRowIsReportedOnce() {
    RecordingWindow window;
    ListUnderTest first(window, IdNum(201));
    ListUnderTest second(window, IdNum(202));
    QVERIFY(first.connected);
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
    SelectionModel* holder = nullptr;
    holder = new SelectionModel(&model, nullptr, &holder);
    delete holder;
    QCOMPARE(holder, nullptr);

    SelectionModel* other = nullptr;
    auto* old = new SelectionModel(&model, nullptr, &other);
    auto* replacement = new SelectionModel(&model, nullptr, &other);
    other = replacement;
    delete old;
    QCOMPARE(other, replacement);
    delete replacement;
    QCOMPARE(other, nullptr);
    QVERIFY(!SelectionModel(&model, nullptr, nullptr).Connect());
  }
};

ZE4_TEST(TestSelectionModel)
#include "test_SelectionModel.moc"
