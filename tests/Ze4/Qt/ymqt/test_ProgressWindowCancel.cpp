#include <QtTest/QtTest>

#include "Ze4/win/controls/Button.h"
#include "Ze4/win/window/ProgressWindow.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

class TestProgressWindowCancel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  // A click on Cancel only records the wish: the window stays open for the
  // operation, which polls the flag.
  void clickingCancelRecordsTheRequest() {
    testapp::FreshApp fresh;
    WProgress window(nullptr, 0, 9);
    window.SetCancelButton(true);
    window.BuildLayout();
    window.ShowCentred();
    auto* cancel = dynamic_cast<Button*>(window.FindChild(IdNum(WProgress::kCancelId)));
    QVERIFY(cancel);
    QVERIFY(!window.IsCancelRequested());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(window.IsCancelRequested());
    QVERIFY(window.isVisible());
  }
};

ZE4_TEST(TestProgressWindowCancel)
#include "test_ProgressWindowCancel.moc"
