// The welcome window: the version it records, the marks at the start of
// its lines, the links of web words, the drifting background and its
// colours on the clipboard, and the progress windows held back while it is
// shown.

#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/FirstStart.h"
#include "windows/install/WSplash.h"

namespace {

// A splash of the lines given, run modal by its constructor.
class LinesSplash : public WSplash {
 public:
  explicit LinesSplash(const QStringList& lines) : WSplash(nullptr) {
    title = String("~Title");
    line3 = lines.value(0);
    line4 = lines.value(1);
    Build();
  }
};

float Scale() { return Application::Get()->Scaling().Factor(); }

}  // namespace

class TestWWelcome : public QObject {
  Q_OBJECT

 private slots:
  // OK and Cancel both record the version; once it is recorded the start
  // shows no welcome, but "-welcome" shows it all the same.
  void theVersionIsRecorded_data() {
    QTest::addColumn<int>("button");
    QTest::newRow("OK") << int(WSplash::kOk);
    QTest::newRow("Cancel") << int(WWelcome::kCancel);
  }
  void theVersionIsRecorded() {
    QFETCH(int, button);
    utiltest::CommonStore common;
    Application::Get()->version.Set(5, 8, 5, 7);
    QVERIFY(WWelcome::WelcomeIsDue(&common.Store(), false));
    bool found = false;
    utiltest::WhileOpen<WWelcome>([button](WWelcome* window) { SendCommand(window, IdNum(button)); }, &found);
    new WWelcome();
    utiltest::Sweep();
    QVERIFY(found);
    QVERIFY(!utiltest::OpenWindow<WWelcome>());
    QCOMPARE(ReadSettingText(common.Store(), String(WWelcome::kVersionKey)), WWelcome::ProgramVersionText());
    QVERIFY(!WWelcome::WelcomeIsDue(&common.Store(), false));
    QVERIFY(WWelcome::WelcomeIsDue(&common.Store(), true));

    found = false;
    utiltest::WhileOpen<WWelcome>([](WWelcome*) {}, &found);
    OpenWelcome();
    utiltest::Sweep();
    QVERIFY2(found, "the command line's welcome did not show");
  }

  // Each mark is read once, in the order "<", ">", "~": a later mark in
  // front of an earlier one stays in the text.
  void theMarksOfALine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("centred");
    QTest::newRow("plain") << "plain" << "plain" << 20 << false;
    QTest::newRow("small") << "<small" << "small" << 16 << false;
    QTest::newRow("large") << ">large" << "large" << 22 << false;
    QTest::newRow("centred") << "~centred" << "centred" << 20 << true;
    QTest::newRow("all three") << "<>~all" << "all" << 22 << true;
    QTest::newRow("a translation's own tilde") << ">~~kept" << "~kept" << 22 << true;
    QTest::newRow("out of order") << "~<x" << "<x" << 20 << true;
  }
  void theMarksOfALine() {
    QFETCH(QString, line);
    QFETCH(QString, shown);
    QFETCH(int, size);
    QFETCH(bool, centred);
    QString text;
    int pixels = 0;
    bool centre = false;
    bool wrap = false;
    utiltest::WhileOpen<LinesSplash>([&](LinesSplash* window) {
      QCOMPARE(window->Labels().size(), 1);
      Label* label = window->Labels().first();
      text = label->text();
      pixels = label->font().pixelSize();
      centre = (label->alignment() & Qt::AlignHCenter) != 0;
      wrap = label->wordWrap();
    });
    new LinesSplash({line});
    utiltest::Sweep();
    QCOMPARE(text, shown);
    QCOMPARE(pixels, int(float(size) * Scale()));
    QCOMPARE(centre, centred);
    QCOMPARE(wrap, !centred);
  }

  // Every "%" starts a link to "http://" and the word, whatever the word;
  // a line end becomes a break.
  void webWordsBecomeLinks_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("html");
    QTest::newRow("a word in a sentence") << "Visit %W now" << "<span>Visit  <a href='http://W'>W</a> now</span>";
    QTest::newRow("at the end") << "See %www.example.com"
                                << "<span>See  <a href='http://www.example.com'>www.example.com</a> </span>";
    QTest::newRow("not an address") << "%wow and %more"
                                    << "<span> <a href='http://wow'>wow</a> and  <a href='http://more'>more</a> </span>";
    QTest::newRow("line ends") << "one\ntwo %www.x\nthree"
                               << "<span>one<br/>two  <a href='http://www.x'>www.x</a> <br/>three</span>";
  }
  void webWordsBecomeLinks() {
    QFETCH(QString, line);
    QFETCH(QString, html);
    QCOMPARE(QString(WSplash::LinkHtmlOf(String(line))), html);
  }

  // A line with "%w" is one rich-text label of links; one without stays
  // plain, its line end a break.
  void whichLinesCarryLinks() {
    QVector<Qt::TextFormat> formats;
    QStringList texts;
    QVector<int> ids;
    utiltest::WhileOpen<LinesSplash>([&](LinesSplash* window) {
      for (Label* label : window->Labels()) {
        formats << label->textFormat();
        texts << label->text();
        ids << label->GetId().Get();
      }
    });
    new LinesSplash({"first\nsecond", "go to %www.example.com"});
    utiltest::Sweep();
    QCOMPARE(formats, (QVector<Qt::TextFormat>{Qt::PlainText, Qt::RichText}));
    QCOMPARE(texts.value(0), QStringLiteral("first\nsecond"));
    QVERIFY(texts.value(1).contains(QStringLiteral("<a href='http://www.example.com'>")));
    QCOMPARE(ids.value(1), int(WSplash::kLinkId));
  }

  // Any link opens the maker's start page, marked as coming from here.
  void aLinkOpensTheStartPage() {
    DiscardQueue();
    Application* app = Application::Get();
    const QString expected = BuildWebUrl(WebUrlFactsOf(*app), String("index.html"), WwwParms().SetOrigin(QChar('a')));
    QStringList posted;
    utiltest::WhileOpen<LinesSplash>([&](LinesSplash* window) {
      EvnCommand click(IdNum(WSplash::kLinkId), String("http://anything"), 0, 0);
      SendEvn(click, window);
      posted = utiltest::PostedAddresses();
    });
    new LinesSplash({"%www.example.com"});
    // Nothing is opened: the test's application never gets the address.
    DiscardQueue();
    utiltest::Sweep();
    QCOMPARE(posted, QStringList{expected});
    QVERIFY(expected.contains(QStringLiteral("index.html")));
  }

  // While shown the window counts as an open box, so the progress windows
  // stay faded out.
  void progressWindowsStayBack() {
    const int before = OpenBoxCount();
    int during = -1;
    utiltest::WhileOpen<LinesSplash>([&](LinesSplash*) { during = OpenBoxCount(); });
    new LinesSplash({"line"});
    utiltest::Sweep();
    QCOMPARE(during, before + 1);
    QCOMPARE(OpenBoxCount(), before);
  }

  // Control+C puts the hue, saturation and lightness of both colours and of
  // the text on the clipboard, one line each.
  void controlCCopiesTheColours() {
    testclock::ClockScope clock;
    QString copied;
    QString first;
    utiltest::WhileOpen<LinesSplash>([&](LinesSplash* window) {
      EvnKey key;
      key.action = UsrKeyPress;
      key.modifiers = int(Qt::ControlModifier);
      key.code = Qt::Key_C;
      SendEvn(key, window);
      copied = QGuiApplication::clipboard()->text();
      const Hsl hsl(window->FirstColor());
      first = QStringLiteral("%1,%2,%3").arg(hsl.hue, 0, 'g').arg(hsl.saturation, 0, 'g').arg(hsl.lightness, 0, 'g');
    });
    new LinesSplash({"line"});
    utiltest::Sweep();
    const QStringList lines = copied.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], first);
    QCOMPARE(lines[2], QStringLiteral("0,0,0"));
  }

  // The gradient's start runs up the left edge and on along the top; its
  // end along the bottom and on up the right edge.
  void theGradientsEnds_data() {
    QTest::addColumn<float>("position");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("0") << 0.0f << QPointF(0, 700) << QPointF(0, 700);
    QTest::newRow("0.2") << 0.2f << QPointF(0, 320) << QPointF(380, 700);
    QTest::newRow("0.5") << 0.5f << QPointF(250, 0) << QPointF(950, 700);
    QTest::newRow("0.8") << 0.8f << QPointF(820, 0) << QPointF(1199, 380);
    QTest::newRow("1") << 1.0f << QPointF(1200, 0) << QPointF(1199, 0);
  }
  void theGradientsEnds() {
    QFETCH(float, position);
    QFETCH(QPointF, start);
    QFETCH(QPointF, end);
    const Size size(1200, 700);
    const PointF from = WSplash::GradientStart(size, position);
    const PointF to = WSplash::GradientEnd(size, position);
    QCOMPARE(QPointF(from.x, from.y), start);
    QCOMPARE(QPointF(to.x, to.y), end);
  }

  // Every channel starts and aims inside its range.
  void theChannelsKeepTheirRanges() {
    testclock::ClockScope clock;
    for (int round = 0; round < 50; ++round) {
      DriftValues drift;
      for (int channel = 0; channel < DriftValues::kChannels; ++channel) {
        float low = 0, high = 0;
        DriftValues::Range(channel, true, low, high);
        const DriftValues::Segment& segment = drift.At(channel);
        QVERIFY2(segment.start >= low && segment.start <= high, qPrintable(QString::number(channel)));
        DriftValues::Range(channel, false, low, high);
        QVERIFY2(segment.target >= low && segment.target <= high, qPrintable(QString::number(channel)));
        QVERIFY(segment.durationMs >= 1000 && segment.durationMs <= 10999);
      }
    }
    float low = 0, high = 0;
    DriftValues::Range(8, true, low, high);
    QCOMPARE(high, 0.5f);
    DriftValues::Range(8, false, low, high);
    QCOMPARE(high, 0.8f);
  }

  // A channel moves on only when read: a segment that ran out is followed
  // by one that starts at the read, from the old target.
  void aSegmentStartsAtTheRead() {
    testclock::ClockScope clock;
    DriftValues drift;
    const DriftValues::Segment first = drift.At(0);
    clock.Advance(first.durationMs / 2);
    const float halfway = drift.Value(0);
    QVERIFY(qAbs(halfway - (first.start + (first.target - first.start) * float(first.durationMs / 2) / float(first.durationMs))) < 1e-5f);
    QCOMPARE(drift.At(0).startMs, first.startMs);
    clock.Advance(30000);
    const qint64 readAt = System::ElapsedMs();
    const float value = drift.Value(0);
    const DriftValues::Segment next = drift.At(0);
    QCOMPARE(next.startMs, readAt);
    QCOMPARE(next.start, first.target);
    QCOMPARE(value, first.target);
    QCOMPARE(drift.At(1).startMs, first.startMs);
  }

  // Values leave 0..1 only by folding back into it.
  void valuesFoldIntoTheRange_data() {
    QTest::addColumn<float>("raw");
    QTest::addColumn<float>("folded");
    QTest::newRow("inside") << 0.5f << 0.5f;
    QTest::newRow("one") << 1.0f << 1.0f;
    QTest::newRow("above") << 1.25f << 0.25f;
    QTest::newRow("below") << -0.25f << 0.75f;
    QTest::newRow("far below") << -1.5f << 0.5f;
  }
  void valuesFoldIntoTheRange() {
    QFETCH(float, raw);
    QFETCH(float, folded);
    QCOMPARE(DriftValues::Fold(raw), folded);
  }
};

ZE4_TEST(TestWWelcome)
#include "test_WWelcome.moc"
