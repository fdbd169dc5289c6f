/*
 * Clicks push and tool buttons, and sets their checked state from code, then compares what the
 * parent window was sent. Each test slot runs once for each row of the table its _data slot fills.
 * The button is made as a child of a local RecordingWindow, whose log is filtered by event kind
 * through Of. The signal bridge is installed once, before the first button exists.
 */
#include <QtTest/QtTest>

#include "Ze4/win/controls/Button.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ButtonTestKit.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {

// The origins of the control events, press and release only.
QVector<int> PressReports(const RecordingWindow& window) {
  // found keeps the order in which Of returns the reports, so comparing it with {pressed,
  // released} checks the sequence as well as the count. Other EvnCtl origins are dropped.
  QVector<int> found;
  for (const Seen& seen : window.Of(EvnCtl::evnKind))
    if (seen.origin == EvnCtl::ButtonPressed || seen.origin == EvnCtl::ButtonReleased) found << seen.origin;
  return found;
}

}  // namespace

class TestButtonSignals : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  void clickSendsTheCommand_data() {
    QTest::addColumn<bool>("tool");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<int>("changes");
    QTest::newRow("push button") << false << false << qint64(0) << 0;
    // The button starts unchecked, so a single click checks it: param 1 and one change. A button
    // that is not checkable has no state to toggle and gives 0 and 0.
    QTest::newRow("checkable push button") << false << true << qint64(1) << 1;
    QTest::newRow("tool button") << true << false << qint64(0) << 0;
    QTest::newRow("checkable tool button") << true << true << qint64(1) << 1;
  }
  // A click arrives as the press, the release, then the command with the
  // button's id and checked state from a control; a checkable button
  // also reports its toggle as a change.
  void clickSendsTheCommand() {
    QFETCH(bool, tool);
    QFETCH(bool, checkable);
    QFETCH(qint64, param);
    QFETCH(int, changes);
    RecordingWindow window;
    WPrms prms;
    prms.SetCheckable(checkable);
    QAbstractButton* button = buttontest::MakeButton(tool, IdNum(75), &window, prms);
    button->setGeometry(0, 0, 80, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The point is the centre of the 80 by 40 button, well inside it for either button class.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    QCOMPARE(PressReports(window), (QVector<int>{EvnCtl::ButtonPressed, EvnCtl::ButtonReleased}));
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id.Get(), 75);
    QCOMPARE(commands[0].param, param);
    QCOMPARE(commands[0].origin, 1);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), changes);
    QVERIFY(!(dynamic_cast<AWidget*>(button)->ControlState() & AWidget::kPressed));
  }

  void settingTheCheckedState_data() {
    QTest::addColumn<bool>("tool");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("changes");
    QTest::newRow("push, silent") << false << 1 << false << 0;
    QTest::newRow("push, reported") << false << 1 << true << 1;
    // An unchecked button set to 0 does not change, so even with notify on there is nothing to
    // report.
    QTest::newRow("push, same state") << false << 0 << true << 0;
    QTest::newRow("tool, silent") << true << 1 << false << 0;
    QTest::newRow("tool, reported") << true << 1 << true << 1;
  }
  // Program code toggles a checkable button silently unless it asks for
  // the report; no command is sent either way.
  void settingTheCheckedState() {
    QFETCH(bool, tool);
    QFETCH(int, value);
    QFETCH(bool, notify);
    QFETCH(int, changes);
    RecordingWindow window;
    WPrms prms;
    prms.SetCheckable();
    QAbstractButton* button = buttontest::MakeButton(tool, IdNum(75), &window, prms);
    // QAbstractButton knows nothing of AWidget, so the framework side of the same object is
    // reached by a cross-cast.
    auto* framework = dynamic_cast<AWidget*>(button);
    framework->SetValue(QVariant(value), ValueSetOpts(notify));
    QCOMPARE(framework->GetValue().variant.toInt(), value);
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), changes);
    QVERIFY(window.Of(EvnCommand::evnKind).isEmpty());
  }
};

ZE4_TEST(TestButtonSignals)
#include "test_ButtonSignals.moc"
