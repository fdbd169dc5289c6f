#include <QtTest/QtTest>

#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {

// A one-line or a multi-line entry with id 71 in the window.
AWidget* MakeEntry(bool multiLine, RecordingWindow& window, WPrms& prms) {
  if (multiLine) return new TextEdit(IdNum(71), &window, prms);
  return new Edit(IdNum(71), &window, prms);
}

QWidget* QtOf(AWidget* entry) { return AWidget::ToQWidget(entry); }

// Shows the window as the active one, with the widget focused, so that
// typed keys reach it.
void FocusInActiveWindow(QWidget& window, QWidget* widget) {
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
  widget->setFocus();
  QVERIFY(widget->hasFocus());
}

}  // namespace

class TestTextEntries : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  void typingReportsEveryChange_data() {
    QTest::addColumn<bool>("multiLine");
    QTest::newRow("one line") << false;
    QTest::newRow("multi-line") << true;
  }
  // Each typed character reaches the window as one change of the entry,
  // sent while the entry is marked as reporting.
  void typingReportsEveryChange() {
    QFETCH(bool, multiLine);
    RecordingWindow window;
    WPrms prms;
    AWidget* entry = MakeEntry(multiLine, window, prms);
    FocusInActiveWindow(window, QtOf(entry));
    QTest::keyClicks(QtOf(entry), "ab");
    const QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), 2);
    for (const Seen& change : changes) {
      QCOMPARE(change.control, static_cast<Object*>(entry));
      QVERIFY(change.changing);
    }
    QCOMPARE(entry->GetText(), String("ab"));
  }

  void setValueReports_data() {
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("reports");
    QTest::newRow("one line, same text, notify") << false << "old" << true << 0;
    QTest::newRow("one line, new text, notify") << false << "new" << true << 1;
    QTest::newRow("one line, new text, silent") << false << "new" << false << 0;
    QTest::newRow("multi-line, same text, notify") << true << "old" << true << 1;
    QTest::newRow("multi-line, new text, silent") << true << "new" << false << 0;
  }
  // The one-line entry leaves its text alone when it does not change; the
  // multi-line one sets it anyway, so a notifying set is always reported.
  void setValueReports() {
    QFETCH(bool, multiLine);
    QFETCH(QString, text);
    QFETCH(bool, notify);
    QFETCH(int, reports);
    RecordingWindow window;
    WPrms prms;
    prms.SetValue(Value("old"));
    AWidget* entry = MakeEntry(multiLine, window, prms);
    QVERIFY(window.Of(EvnCtlChanged::evnKind).isEmpty());
    entry->SetValue(QVariant(text), ValueSetOpts(notify));
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), reports);
    QCOMPARE(entry->GetText(), String(text));
  }

  void returnKey_data() {
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("defaultCommands");
    QTest::addColumn<QString>("text");
    QTest::newRow("one line triggers the default button") << false << 1 << "ab";
    QTest::newRow("multi-line breaks the line") << true << 0 << "a\nb";
  }
  // Return in a one-line entry is the window's: its default button's
  // command goes out. A multi-line entry keeps it.
  void returnKey() {
    QFETCH(bool, multiLine);
    QFETCH(int, defaultCommands);
    QFETCH(QString, text);
    RecordingWindow window;
    WPrms buttonPrms;
    buttonPrms.SetWrap();
    auto* ok = new Button(IdNum(130), &window, buttonPrms);
    QVERIFY(ok->isDefault());
    WPrms prms;
    AWidget* entry = MakeEntry(multiLine, window, prms);
    FocusInActiveWindow(window, QtOf(entry));
    QTest::keyClicks(QtOf(entry), "a");
    QTest::keyClick(QtOf(entry), Qt::Key_Return);
    QTest::keyClicks(QtOf(entry), "b");
    int commands = 0;
    for (const Seen& seen : window.Of(EvnCommand::evnKind)) commands += seen.id.Get() == 130 ? 1 : 0;
    QCOMPARE(commands, defaultCommands);
    QCOMPARE(QString(entry->GetText()), text);
  }

  // What is typed into a password entry reaches the window as a change,
  // but never the log.
  void passwordIsNeverLogged() {
    testapp::FreshApp fresh;
    fresh.App().Log().SetLogging(true);
    RecordingWindow window;
    WPrms prms;
    prms.SetWrap();
    auto* edit = new Edit(IdNum(71), &window, prms);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    FocusInActiveWindow(window, edit);
    QTest::keyClicks(edit, "pw42");
    window.onEvent = [&window](Evn& event) { return window.Window::Event(event); };
    EvnCommand set(IdNum(28), 71);
    set.text = "hidden7";
    SendEvn(set, &window);
    QCOMPARE(edit->text(), QStringLiteral("hidden7"));
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), 4);
    const QString log = fresh.App().Log().Text();
    QVERIFY(!log.contains("pw42"));
    QVERIFY(!log.contains("hidden7"));
  }
};

ZE4_TEST(TestTextEntries)
#include "test_TextEntries.moc"
