/*
 * Exercises Label through its value, its link HTML and the look it takes from its id and flags.
 * Labels are children of a RecordingWindow local to the test, which owns them and logs the events
 * they cause. Where a test passes a record, it fills it before the constructor runs, since the
 * starting text, sizes and flags come from there. Value changes arrive as EvnCtlChanged, activated
 * links as EvnCommand.
 */
#include <QtTest/QtTest>

#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

class TestLabel : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  void setValueReportsOnlyNewTextsWhenAsked_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("reports");
    // The label starts with "old", so this row asks for a report but changes nothing.
    QTest::newRow("same text, notify") << "old" << true << 0;
    QTest::newRow("new text, notify") << "new" << true << 1;
    QTest::newRow("new text, silent") << "new" << false << 0;
  }

  // A reported change reaches the window before SetValue returns, with the
  // label on the changing list; the label keeps the text either way.
  void setValueReportsOnlyNewTextsWhenAsked() {
    QFETCH(QString, text);
    QFETCH(bool, notify);
    QFETCH(int, reports);
    RecordingWindow window;
    WPrms prms;
    prms.SetValue(Value(QVariant(QStringLiteral("old"))));
    auto* label = new Label(IdNum(81), &window, prms);
    label->SetValue(QVariant(text), ValueSetOpts(notify));
    const QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), reports);
    // In rows that expect no report changes is empty, and indexing it would be out of range.
    if (reports) {
      QCOMPARE(changes[0].control, static_cast<Object*>(label));
      QVERIFY(changes[0].changing);
    }
    QCOMPARE(label->text(), text);
    // ShowText replaces the text without a report: the count stays at reports, whether that was 0
    // or 1.
    label->ShowText("shown");
    QCOMPARE(window.Of(EvnCtlChanged::evnKind).size(), reports);
    QCOMPARE(label->text(), QStringLiteral("shown"));
  }

  void linkTargetsAndHtml_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("href");
    QTest::newRow("page of the host") << "cmd" << "http://games.example/cmd";
    QTest::newRow("http kept") << "http://+intern+" << "http://+intern+";
    QTest::newRow("https kept") << "https://example.org/a?b=1&c=2" << "https://example.org/a?b=1&amp;c=2";
    QTest::newRow("case ignored") << "HTTPS://Example.org" << "HTTPS://Example.org";
    // A scheme other than http or https gets no special treatment: the whole string is taken as a
    // page and put after the host.
    QTest::newRow("mailto is a page") << "mailto:x@y.z" << "http://games.example/mailto:x@y.z";
    // The href attribute is in single quotes, so an unescaped ' in the target would end it early;
    // here it becomes &#39;.
    QTest::newRow("markup escaped") << "a<b&\"c'>" << "http://games.example/a&lt;b&amp;&quot;c&#39;&gt;";
  }

  // The link's target is quoted safely in the HTML; a click sends the
  // label's id and the target to the window as a command.
  void linkTargetsAndHtml() {
    QFETCH(QString, target);
    QFETCH(QString, href);
    testapp::FreshApp fresh;
    Application::Get()->webHost = "games.example";
    RecordingWindow window;
    Label* label = Label::NewLink(&window, IdNum(82), target);
    // The host went into the HTML while NewLink ran, so the text checked below still has it after
    // this reset. Both LinkTarget calls further down run with the host cleared, so they give the
    // same string.
    Application::Get()->webHost = String();
    QVERIFY(label->text().startsWith("<a href='" + href + "'>"));
    QVERIFY(label->text().endsWith("</a>"));
    QVERIFY(!label->openExternalLinks());
    QVERIFY(!label->Prms()->captionLabel);
    emit label->linkActivated(Label::LinkTarget(target));
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(commands[0].id.Get(), 82);
    QCOMPARE(QString(commands[0].text), QString(Label::LinkTarget(target)));
  }

  void setUpByIdAndFlags_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<bool>("ownerDrawn");
    QTest::addColumn<int>("fixedHeight");
    // A fixedHeight of -1 means the label follows the record's limits of 20 and 40.
    QTest::newRow("plain") << 80 << quint32(0) << false << -1;
    QTest::newRow("line 237") << 237 << quint32(0) << true << 3;
    QTest::newRow("styled 238") << 238 << quint32(0) << true << -1;
    QTest::newRow("line 239") << 239 << quint32(0) << true << 2;
    QTest::newRow("styled 241") << 241 << quint32(0) << true << -1;
    // Id 80 is plain by itself, as the first row shows, so in these rows the flag alone makes the
    // label owner-drawn.
    QTest::newRow("like 240") << 80 << quint32(WPrms::kInParent) << true << -1;
    QTest::newRow("like 241") << 80 << quint32(WPrms::kIconOnly) << true << -1;
    QTest::newRow("icon") << 80 << quint32(WPrms::kOwnerIcon) << true << -1;
  }

  // The reserved ids and flags make labels the framework paints; two lines
  // keep their height whatever the record asks.
  void setUpByIdAndFlags() {
    QFETCH(int, id);
    QFETCH(quint32, flags);
    QFETCH(bool, ownerDrawn);
    QFETCH(int, fixedHeight);
    RecordingWindow window;
    WPrms prms;
    prms.ctlFlags |= flags;
    // Neither limit equals 3 or 2, so a line label that took its height from the record would fail
    // the comparison.
    prms.SetMinSize(0, 20).SetMaxSize(0, 40);
    auto* label = new Label(IdNum(id), &window, prms);
    QCOMPARE(label->IsOwnerDrawn(), ownerDrawn);
    QVERIFY(prms.IsNoCaption());
    if (fixedHeight > 0) {
      QCOMPARE(label->minimumHeight(), fixedHeight);
      QCOMPARE(label->maximumHeight(), fixedHeight);
    } else {
      QCOMPARE(label->minimumHeight(), 20);
      QCOMPARE(label->maximumHeight(), 40);
    }
  }

  // A label that keeps its caption shows only its own value, and no
  // translation of its id; wrap and opening links come from the flags.
  void keptCaptionWrapAndLinks() {
    RecordingWindow window;
    WPrms kept;
    kept.SetKeepCaption().SetWrap().SetToolButtons();
    auto* label = new Label(IdNum(83), &window, kept);
    // In setUpByIdAndFlags, where SetKeepCaption is not called, the same check after construction
    // gives true.
    QVERIFY(!kept.IsNoCaption());
    QCOMPARE(label->text(), QString());
    QVERIFY(label->wordWrap());
    QVERIFY(label->openExternalLinks());
    WPrms caption;
    auto* captionLabel = new Label(String("Name:"), &window, caption);
    QCOMPARE(captionLabel->GetId().Get(), 0);
    QCOMPARE(captionLabel->text(), QStringLiteral("Name:"));
    QVERIFY(!captionLabel->wordWrap());
  }
};

ZE4_TEST(TestLabel)
#include "test_Label.moc"
