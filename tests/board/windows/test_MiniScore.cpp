/*
 * Checks the score panel WMiniScore from three sides: its static text and colour functions get
 * fixed inputs, its geometry is compared with positions worked out from its own cells and size,
 * and events are sent straight to it and judged by what it does. The panel asks its surroundings
 * through replaceable callbacks, so a test that builds a panel declares a Hooks before it; the
 * static fields there supply the answers and record the calls. All tests share one desk
 * application, whose gift player and opt-out are put back after each of them.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "board/animation/AnimationDriver.h"
#include "board/windows/MiniScore.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/DeskTestApp.h"

namespace {

// What the panel hands to the desk and the windows above it.
struct Hooks {
  // Static, so that the lambdas below need no capture and a test can change an answer after the
  // panel is built; the next call sees the new value.
  static inline Rect board;
  static inline bool haveTray = false;
  static inline Point tray;
  static inline bool rankingsOff = false;
  static inline int drags = 0;
  static inline int scores = 0;
  static inline QList<int> messages;
  // The static fields outlive each test, so every new Hooks starts them afresh; otherwise counts
  // from one data row would leak into the next.
  Hooks() {
    board = Rect(0, 0, 800, 600);
    haveTray = false;
    tray = Point();
    rankingsOff = false;
    drags = 0;
    scores = 0;
    messages.clear();
    WMiniScore::Hooks hooks;
    hooks.boardRect = [] { return board; };
    // The position is written in either case; the result tells the panel whether there is a button
    // to keep clear of.
    hooks.trayButtonPos = [](Point& at) {
      at = tray;
      return haveTray;
    };
    hooks.rankingsOff = [] { return rankingsOff; };
    hooks.startDrag = [](WMiniScore&) { ++drags; };
    hooks.openScores = [](WMiniScore&, ScoreRecord*) { ++scores; };
    hooks.message = [](IdNum id) { messages << id.Get(); };
    WMiniScore::SetHooks(hooks);
  }
  // Declared before the panel, a Hooks is destroyed after it, so the panel has its callbacks for
  // its whole life.
  ~Hooks() { WMiniScore::SetHooks(WMiniScore::Hooks()); }
};

// Builds the event by hand and hands it directly to the panel, so no window has to be shown. The
// position counts from the panel's top-left corner: (5, 5) is inside, (-5, 5) outside.
void SendMouse(WMiniScore& panel, int action, int button, int modifiers, const Point& at) {
  EvnMou mou;
  mou.action = action;
  mou.code = button;
  mou.modifiers = modifiers;
  mou.pos = at;
  SendEvn(mou, &panel);
}

}  // namespace

class TestMiniScore : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  // Qt Test runs this after every data row, even when a failed check has left the test function
  // early. That is why the shared settings are reset here and not at the end of the tests that
  // change them.
  void cleanup() {
    desktest::Shared()->giftPlayer = 0;
    desktest::Shared()->User().kwcloudOptout.SetValue(Value(0));
    desktest::Shared()->Refresh();
  }

  void timeText_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // 90,000,000 ms less one day of 86,400,000 leaves 3,600,000, one hour. The day part appears
    // only from a full day on.
    QTest::newRow("25 hours") << qint64(25) * 3600000 << "1d 01:00:00";
    QTest::newRow("59:59") << qint64(3599000) << "00:59:59";
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    // The 1999 ms beyond the two days show as one second: the rest is cut off, not rounded.
    QTest::newRow("two days and a second") << qint64(2) * 86400000 + 1999 << "2d 00:00:01";
  }
  void timeText() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(QString(WMiniScore::TimeText(ms)), text);
  }

  void percentText() {
    // One decimal, rounded: 37.26 gives 37.3, and a whole 100 still shows its ".0". The 14 leading
    // spaces are part of the text.
    QCOMPARE(QString(WMiniScore::PercentText(37.26)), QString(14, ' ') + "37.3%");
    QCOMPARE(QString(WMiniScore::PercentText(100)), QString(14, ' ') + "100.0%");
  }

  // The grouping mark is "." where the decimal point is ",", else ",".
  void pointsText_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<QString>("text");
    QTest::newRow("en, seven digits") << "en_US" << qint64(1234567) << "1,234,567";
    QTest::newRow("de, seven digits") << "de_DE" << qint64(1234567) << "1.234.567";
    QTest::newRow("en, three digits") << "en_US" << qint64(999) << "999";
    QTest::newRow("de, four digits") << "de_DE" << qint64(1000) << "1.000";
  }
  void pointsText() {
    QFETCH(QString, locale);
    QFETCH(qint64, points);
    QFETCH(QString, text);
    QCOMPARE(QString(WMiniScore::PointsText(points, QLocale(locale))), QString(14, ' ') + text);
  }

  // A failed request wins over rankings that are off.
  void rankText_data() {
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("text");
    // The pair holds 3 and 5, and its second number is printed first.
    QTest::newRow("pair") << true << false << "5/3";
    QTest::newRow("off") << false << false << "---";
    QTest::newRow("failed") << true << true << "???";
    QTest::newRow("off and failed") << false << true << "???";
  }
  void rankText() {
    QFETCH(bool, available);
    QFETCH(bool, failed);
    QFETCH(QString, text);
    ScoreRecord::Pair pair;
    pair.first = 3;
    pair.second = 5;
    QCOMPARE(QString(WMiniScore::RankText(pair, available, failed)), text);
  }

  // The record's opt-out answers the ranking cells.
  void rankingCellsFollowTheRecord() {
    Hooks hooks;
    ScoreRecord record;
    WMiniScore panel(nullptr, &record);
    QCOMPARE(QString(panel.ValueText(3)), QString("0/0"));
    // Changed while the panel exists: the cell text must ask the hook at each call instead of
    // keeping an earlier answer.
    Hooks::rankingsOff = true;
    QCOMPARE(QString(panel.ValueText(3)), QString("---"));
    QCOMPARE(QString(panel.ValueText(4)), QString("---"));
  }

  // Columns start at 10 f, each 7 f after the right edge of the one before;
  // the panel ends 11 pixels (at f = 1) after the last.
  // The panel is nearly black: whatever the desktop's text colour, the
  // labels, frame and a stopped clock are drawn light enough to read.
  void textStaysReadableOnThePanel_data() {
    QTest::addColumn<QColor>("desktopText");
    QTest::addColumn<QColor>("drawn");
    QTest::newRow("a light desktop's black") << QColor(0, 0, 0) << QColor(255, 255, 255);
    // A dark colour is inverted channel by channel: 255 - 40 = 215, 255 - 50 = 205, 255 - 60 =
    // 195. A light one, as in the last row, is kept.
    QTest::newRow("a dark grey") << QColor(40, 50, 60) << QColor(215, 205, 195);
    QTest::newRow("a dark desktop's light grey") << QColor(220, 220, 220) << QColor(220, 220, 220);
  }
  void textStaysReadableOnThePanel() {
    QFETCH(QColor, desktopText);
    QFETCH(QColor, drawn);
    const QPalette prior = QApplication::palette();
    QPalette palette = prior;
    palette.setColor(QPalette::WindowText, desktopText);
    QApplication::setPalette(palette);
    const QColor colour = WMiniScore::TextColour();
    // The palette belongs to the whole application. It is restored before the comparison, because
    // a failing QCOMPARE returns at once and would leave the changed palette to later tests.
    QApplication::setPalette(prior);
    QCOMPARE(colour, drawn);
  }

  void layout() {
    Hooks hooks;
    ScoreRecord record;
    WMiniScore panel(nullptr, &record);
    const float f = desktest::Shared()->Scaling().Factor();
    const ArrayR<Rect>& cells = panel.Cells();
    QCOMPARE(cells.Count(), 5);
    QCOMPARE(cells.At(0).x, int(10.0f * f));
    for (int i = 1; i < cells.Count(); ++i) {
      const Rect& before = cells.At(i - 1);
      // x + width - 1 is the last pixel inside the cell before. The sum is cut to int in the same
      // order as the panel does it, since another order could differ by a pixel at fractional
      // factors.
      QCOMPARE(cells.At(i).x, int(float(before.x + before.width - 1) + 7.0f * f));
      QCOMPARE(cells.At(i).y, panel.ValueTop());
      QVERIFY(cells.At(i).width > 0);
    }
    const Rect& last = cells.At(4);
    const int x = int(float(last.x + last.width - 1) + 7.0f * f);
    // Here x is where a sixth column would start. At f = 1 this gives x - 4 + 10 * 1.5 = x + 11,
    // which the next line checks in plain numbers.
    QCOMPARE(panel.width(), int(float(x) - 4.0f * f + float(int(10.0f * f)) * 1.5f * f));
    if (f == 1.0f) QCOMPARE(panel.width(), x + 11);
    QCOMPARE(panel.LabelTop(), int(4.0f * f));
    QVERIFY(panel.ValueTop() > panel.LabelTop());
  }

  // Centred on the board's bottom edge, inside it; clear of the first
  // minimised tray's button by 4 pixels, unless a gift player plays.
  void homePosition_data() {
    QTest::addColumn<bool>("tray");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<int>("right");
    QTest::newRow("no tray button") << false << false << 498;
    // The panel would end at pixel 498; a button at 500 pushes it left to 500 - 4 = 496.
    QTest::newRow("button at 500") << true << false << 496;
    QTest::newRow("gift player") << true << true << 498;
  }
  void homePosition() {
    QFETCH(bool, tray);
    QFETCH(bool, gift);
    QFETCH(int, right);
    Hooks hooks;
    ScoreRecord record;
    WMiniScore panel(nullptr, &record);
    QVERIFY(Puzzle::Current());
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    // The board is exactly as wide as the panel, so centring leaves the right edge at 498 whatever
    // the panel's width. Its bottom is 100 + 300 = 400.
    Hooks::board = Rect(499 - panel.width(), 100, panel.width(), 300);
    Hooks::haveTray = tray;
    Hooks::tray = Point(500, 380);
    int x = 0, y = 0;
    panel.HomePos(x, y);
    QCOMPARE(x + panel.width() - 1, right);
    QCOMPARE(y, 400 - panel.height());
    const Rect wide(0, 0, 1000, 700);
    Hooks::haveTray = false;
    // A rectangle passed in takes the place of the hook's board, which is still the narrow one.
    panel.HomePos(x, y, &wide);
    QCOMPARE(x, (1000 - panel.width()) / 2);
    QCOMPARE(y, 700 - panel.height());
  }

  // Ctrl-press drags (not for a gift player); a release inside without
  // modifiers opens the scores, or says why not while opted out.
  void mouse_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("optedOut");
    QTest::addColumn<int>("drags");
    QTest::addColumn<int>("scores");
    QTest::addColumn<QList<int>>("messages");
    const int press = UsrMouPress, release = UsrMouRelease;
    const int ctrl = Qt::ControlModifier;
    QTest::newRow("ctrl press") << press << ctrl << QPoint(5, 5) << false << false << 1 << 0 << QList<int>{};
    QTest::newRow("ctrl press, gift") << press << ctrl << QPoint(5, 5) << true << false << 0 << 0 << QList<int>{};
    QTest::newRow("plain press") << press << 0 << QPoint(5, 5) << false << false << 0 << 0 << QList<int>{};
    QTest::newRow("release inside") << release << 0 << QPoint(5, 5) << false << false << 0 << 1 << QList<int>{};
    QTest::newRow("release outside") << release << 0 << QPoint(-5, 5) << false << false << 0 << 0 << QList<int>{};
    QTest::newRow("release with shift") << release << int(Qt::ShiftModifier) << QPoint(5, 5) << false << false << 0
                                        << 0 << QList<int>{};
    // The message takes the place of opening the scores, so the score count stays 0.
    QTest::newRow("release, opted out") << release << 0 << QPoint(5, 5) << false << true << 0 << 0
                                        << QList<int>{12622};
  }
  void mouse() {
    QFETCH(int, action);
    QFETCH(int, modifiers);
    QFETCH(QPoint, at);
    QFETCH(bool, gift);
    QFETCH(bool, optedOut);
    QFETCH(int, drags);
    QFETCH(int, scores);
    QFETCH(QList<int>, messages);
    Hooks hooks;
    ScoreRecord record;
    WMiniScore panel(nullptr, &record);
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    desktest::Shared()->User().kwcloudOptout.SetValue(Value(optedOut ? 1 : 0));
    // One event per row: a release counts without a press before it.
    SendMouse(panel, action, 0, modifiers, Point(at.x(), at.y()));
    QCOMPARE(Hooks::drags, drags);
    QCOMPARE(Hooks::scores, scores);
    QCOMPARE(Hooks::messages, messages);
  }

  // A double click slides the panel home over 300 ms.
  void doubleClickSlidesHome() {
    Hooks hooks;
    testclock::ClockScope clock;
    ScoreRecord record;
    WMiniScore panel(nullptr, &record);
    int homeX = 0, homeY = 0;
    panel.HomePos(homeX, homeY);
    panel.move(homeX - 200, homeY - 100);
    SendMouse(panel, UsrMouDoubleClick, 0, 0, Point(3, 3));
    AnimationDriver::Get()->StepAll(false);
    clock.Advance(150);
    AnimationDriver::Get()->StepAll(false);
    // Halfway through, only a place strictly between start and home is asked for, so the test does
    // not depend on how the speed is spread.
    QVERIFY(panel.x() > homeX - 200 && panel.x() < homeX);
    clock.Advance(150);
    AnimationDriver::Get()->StepAll(false);
    QCOMPARE(panel.pos(), QPoint(homeX, homeY));
    AnimationDriver::Shutdown();
  }

  // The record and the panel know each other while both live.
  void recordLink() {
    Hooks hooks;
    ScoreRecord record;
    {
      WMiniScore panel(nullptr, &record);
      QCOMPARE(record.MiniScore(), static_cast<ScoreView*>(&panel));
      // A timer tick must be handled while the panel is linked to a record that is still empty.
      EvnTimer tick;
      SendEvn(tick, &panel);
    }
    // The panel dies first, at the end of the inner block, and must take itself out of the record,
    // which would otherwise keep a pointer to a destroyed view.
    QVERIFY(!record.MiniScore());
  }
};

ZE4_TEST(TestMiniScore)
#include "test_MiniScore.moc"
