#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// Writes down the commands that reach it from a box; refuses those listed.
class Receiver : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != EvnInMUBox::evnKind) return 0;
    auto& in = static_cast<EvnInMUBox&>(event);
    seen << in.cmd;
    if (stops.contains(in.cmd)) in.SetStopped();
    return 1;
  }
  QVector<int> seen;
  QVector<int> stops;
};

QPushButton* ButtonWithId(MUBox& box, int id) {
  return qobject_cast<QPushButton*>(AWidget::ToQWidget(box.FindChild(IdNum(id))));
}
}  // namespace

// The box's own controls reach it through the signal bridge like those of
// any window.
class TestMUBox : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  void clickedButtonAnswers_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("clicked");
    QTest::newRow("OK") << 48 << 130;
    QTest::newRow("Cancel") << 48 << 131;
    QTest::newRow("word button") << 0x120 << 132;
  }
  void clickedButtonAnswers() {
    QFETCH(int, kind);
    QFETCH(int, clicked);
    testapp::FreshApp fresh;
    Receiver receiver;
    std::unique_ptr<MUBox> box(new MUBox(nullptr, IdNum(0), WPrms(), WPrms()));
    box->receiver = &receiver;
    box->BuildLayout(String("Go {@on@}?"), kind, String());
    boxtest::LoopDriver driver({[&] { QTest::mouseClick(ButtonWithId(*box, clicked), Qt::LeftButton); }});
    QCOMPARE(box->Exec(true), clicked);
    QCOMPARE(receiver.seen, QVector<int>{clicked});
  }

  // A link in the text comes to the receiver as the text label's command;
  // refusing it keeps the box open.
  void linkIsReportedToTheReceiver() {
    testapp::FreshApp fresh;
    Receiver receiver;
    receiver.stops << 258;
    std::unique_ptr<MUBox> box(new MUBox(nullptr, IdNum(0), WPrms(), WPrms()));
    box->receiver = &receiver;
    box->BuildLayout(String("See <a href=\"page\">the page</a>"), 0x10, String());
    bool openAfterLink = false;
    boxtest::LoopDriver driver({[&] {
      auto* label = qobject_cast<QLabel*>(AWidget::ToQWidget(box->FindChild(IdNum(258))));
      emit label->linkActivated(QStringLiteral("page"));
      openAfterLink = box->IsModal();
      ButtonWithId(*box, 130)->click();
    }});
    QCOMPARE(box->Exec(true), 130);
    QVERIFY(openAfterLink);
    QCOMPARE(receiver.seen, (QVector<int>{258, 130}));
  }
};

ZE4_TEST(TestMUBox)
#include "test_MUBox.moc"
