/*
 * Checks the desk's button bar: its sizes, its buttons in the normal and the gift mode, its status
 * text, and where its commands and tips lead. A test builds either a lone inner bar with a mode of
 * its own, or an outer bar on a window, which holds a normal and a gift bar. Events go straight to
 * the bar; the outcome is read from the bar, from the counters in Hooks or from a board that logs
 * its commands. The mode flag and the desk hooks are shared state, so cleanup and the Hooks
 * destructor put them back.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolButton>
#include <atomic>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "board/ActionBar.h"
#include "tests/TestRegistry.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"

namespace {

// The ids of the bar's buttons, in the order they stand.
QList<int> ButtonIds(WAcBar& bar) {
  QList<int> ids;
  // Only direct children are searched, so an outer bar does not report the buttons of its inner
  // bars. The cast passes over tool buttons that are not AWidget controls and so have no Id() to
  // read.
  for (QToolButton* button : bar.findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
    if (auto* control = dynamic_cast<AWidget*>(button)) ids << control->Id().Get();
  return ids;
}

// The mode a bar is built for. It is independent of the shared app's giftPlayer flag, and some
// tests set the two apart on purpose.
KwAppMode Mode(bool gift) {
  KwAppMode mode;
  mode.giftPlayer = gift ? 1 : 0;
  return mode;
}

// Counts the paints a widget gets, and on which thread they ran.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
  // Returning false passes the event on, so the widget still paints as usual. A filter runs on the
  // thread that delivers the event, which is why the current thread tells where the paint ran.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      if (QThread::currentThread() != qApp->thread()) offThread = true;
    }
    return false;
  }
  int paints = 0;
  bool offThread = false;
};

// What the bar hands to the desk.
struct Hooks {
  // The members are static so that the hooks can reach them without capturing the object.
  static inline int hides = 0;
  static inline int answer = 0;
  static inline QStringList pages;
  static inline bool completed = false;
  // Zeroes the results before installing the hooks, so one data row can't see the counts of the
  // row before. A test must therefore set answer or completed after it has made its Hooks object,
  // or the value is lost.
  Hooks() {
    hides = 0;
    answer = 0;
    pages.clear();
    completed = false;
    WAcBar::DeskHooks hooks;
    hooks.askHide = [] { return answer; };
    hooks.hideBar = [] { ++hides; };
    hooks.openWebPage = [](const String& page) { pages << page; };
    hooks.puzzleCompleted = [] { return completed; };
    hooks.miniImageShown = [] { return false; };
    hooks.helpsOnBoard = [] { return false; };
    WAcBar::SetDeskHooks(hooks);
  }
  // Default hooks replace the test's own, so bars in later tests no longer report here.
  ~Hooks() { WAcBar::SetDeskHooks(WAcBar::DeskHooks()); }
};

}  // namespace

class TestActionBar : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  void cleanup() {
    // The flag goes back before the refresh, so that the refresh already runs in normal mode.
    desktest::Shared()->giftPlayer = 0;
    desktest::Shared()->Refresh();
  }

  // Buttons never fall under 28 pixels high; the sizes are single precision.
  void sizes_data() {
    QTest::addColumn<float>("factor");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("height");
    QTest::newRow("f 1, raised to 28/23") << 1.0f << QSize(36, 27) << 2 << 32;
    QTest::newRow("f 2") << 2.0f << QSize(60, 46) << 4 << 57;
    QTest::newRow("f 1.5") << 1.5f << QSize(45, 34) << 3 << 42;
  }
  void sizes() {
    QFETCH(float, factor);
    QFETCH(QSize, button);
    QFETCH(int, margin);
    QFETCH(int, height);
    const WAcBar::Sizes sizes = WAcBar::SizesFor(factor);
    QCOMPARE(QSize(sizes.button.x, sizes.button.y), button);
    QCOMPARE(sizes.margin, margin);
    QCOMPARE(sizes.height, height);
  }

  // The gift player's bar lacks 13021 and 12456, and each mode's command
  // check decides the rest.
  void buttonsPerMode_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<bool>("link");
    QTest::newRow("normal") << false
                            << QList<int>{12543, 13023, 13026, 13032, 12456, 13009, 12470, 13088, 159, 13021, 13016,
                                          169, 164}
                            << false;
    QTest::newRow("gift player") << true << QList<int>{12482, 13023, 13026, 13032, 12470, 13088, 13063, 169, 164}
                                 << true;
  }
  void buttonsPerMode() {
    QFETCH(bool, gift);
    QFETCH(QList<int>, buttons);
    QFETCH(bool, link);
    // The bar has no parent and takes its mode from the argument; the shared flag stays 0 even in
    // the gift row.
    WAcBar bar(nullptr, true, Mode(gift));
    QCOMPARE(ButtonIds(bar), buttons);
    QCOMPARE(bar.HasChild(IdNum(WAcBar::kWebLink)), link);
    QVERIFY(bar.HasChild(IdNum(WAcBar::kStatusLabel)));
    // The height is worked out from the current scaling, so the check holds at whatever factor the
    // test app runs.
    QCOMPARE(bar.height(), WAcBar::SizesFor(desktest::Shared()->Scaling().Factor()).height);
  }

  // The outer bar starts hidden with its normal bar; the running mode picks
  // the inner bar when a game starts.
  void outerBarShowsTheModesInnerBar() {
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    QCOMPARE(WAcBar::Outer(), outer);
    // isHidden() reads the widget's own state. isVisible() would not do here: the desk is never
    // shown, so it would be false for both inner bars.
    QVERIFY(outer->isHidden());
    QVERIFY(!outer->NormalBar()->isHidden());
    QVERIFY(outer->GiftBar()->isHidden());
    QVERIFY(!outer->GiftBar()->HasChild(IdNum(13021)));
    // Flag first, then ShowForMode(): the call picks the inner bar for the mode running at that
    // moment.
    desktest::Shared()->giftPlayer = 1;
    outer->ShowForMode();
    QVERIFY(outer->NormalBar()->isHidden());
    QVERIFY(!outer->GiftBar()->isHidden());
    desktest::Shared()->giftPlayer = 0;
    outer->ShowForMode();
    QVERIFY(!outer->NormalBar()->isHidden());
    // Deleted by hand, ahead of the desk, because the next line needs the bar gone to see that
    // Outer() is cleared.
    delete outer;
    QVERIFY(!WAcBar::Outer());
  }

  // A hint is kept with "*" on one line; no text brings the default back.
  // The inner bars show what the outer bar holds.
  void statusText_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    QTest::newRow("two lines") << "Drop it\nhere" << "*Drop it here";
    // A carriage return and line feed together become one space, not two.
    QTest::newRow("crlf") << "a\r\nb" << "*a b";
    QTest::newRow("empty") << "" << QString(Tr(IdNum(WAcBar::kTextDefault)));
  }
  void statusText() {
    QFETCH(QString, given);
    QFETCH(QString, stored);
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    // The text is set on the outer bar alone; reading it through both inner bars shows that they
    // keep no stale copy.
    outer->SetText(given);
    QCOMPARE(QString(outer->StoredText()), stored);
    QCOMPARE(QString(outer->NormalBar()->GetText()), stored);
    QCOMPARE(QString(outer->GiftBar()->GetText()), stored);
    delete outer;
  }

  // A text written from a worker is read under the outer bar's lock and the
  // inner bar repaints on the main thread.
  void textFromAnotherThread() {
    Window desk(nullptr, WPrms());
    desk.resize(800, 100);
    auto* outer = new WAcBar(&desk, false);
    outer->show();
    desk.show();
    // Lets the first paints happen before the spy is attached, so that they are not counted as an
    // answer to the new text.
    QCoreApplication::processEvents();
    PaintSpy spy(outer->NormalBar());
    std::atomic<bool> stop{false};
    // Keeps reading while the writer runs, so that reads and writes overlap. The flag is atomic
    // because the main thread sets it while this loop tests it.
    QThread* reader = QThread::create([&] {
      while (!stop) (void)outer->NormalBar()->GetText();
    });
    reader->start();
    QThread* writer = QThread::create([outer] {
      for (int i = 0; i < 200; ++i) outer->SetText(QString("hint %1").arg(i));
    });
    writer->start();
    // The main thread is blocked here, so SetText() must not wait for it or the test would hang.
    // The writer is joined first and the reader stopped afterwards, which keeps the reads going
    // through all 200 writes. Both must have ended before they are deleted: destroying a running
    // QThread aborts the program. No check stands between start and wait, because a failing one
    // would return with the threads still running.
    writer->wait();
    stop = true;
    reader->wait();
    delete writer;
    delete reader;
    // Runs the event loop until a paint arrives; no paint could be handled on this thread during
    // the waits above.
    QTRY_VERIFY(spy.paints > 0);
    QVERIFY(!spy.offThread);
    QCOMPARE(QString(outer->NormalBar()->GetText()), QString("*hint 199"));
    delete outer;
  }

  // The options' change (87) rebuilds each inner bar in its own mode, once.
  void optionsChangeRebuildsInItsOwnMode() {
    Window desk(nullptr, WPrms());
    auto* outer = new WAcBar(&desk, false);
    const QList<int> gift = ButtonIds(*outer->GiftBar());
    const QList<int> normal = ButtonIds(*outer->NormalBar());
    // Two rounds show that a rebuild replaces the buttons: any left over from the first would
    // lengthen the lists. The shared flag stays at normal throughout, so a gift bar that followed
    // the running mode would come back with the wrong buttons.
    for (int i = 0; i < 2; ++i) {
      EvnChangeGlobal change(IdNum(87));
      SendEvn(change, outer->GiftBar());
      SendEvn(change, outer->NormalBar());
      SendEvn(change, outer);
    }
    QCOMPARE(ButtonIds(*outer->GiftBar()), gift);
    QCOMPARE(ButtonIds(*outer->NormalBar()), normal);
    QCOMPARE(outer->GiftBar()->findChildren<QLayout*>().size() > 0, true);
    // The outer bar gets the change too, but must not grow buttons of its own.
    QCOMPARE(outer->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 0);
    delete outer;
  }

  // The hide button asks first; 13650 opens the web page; any other command
  // goes to the main board.
  void commands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("hides");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QVector<int>>("onBoard");
    QTest::newRow("hide, yes") << 12543 << false << 130 << 1 << 0 << QVector<int>{};
    QTest::newRow("hide, kept") << 12543 << false << 131 << 0 << 0 << QVector<int>{};
    QTest::newRow("web site, gift player") << 13650 << true << 0 << 0 << 1 << QVector<int>{};
    QTest::newRow("web site, refused") << 13650 << false << 0 << 0 << 0 << QVector<int>{};
    QTest::newRow("mini image") << 13023 << false << 0 << 0 << 0 << QVector<int>{13023};
  }
  void commands() {
    QFETCH(int, command);
    QFETCH(bool, gift);
    QFETCH(int, answer);
    QFETCH(int, hides);
    QFETCH(int, pages);
    QFETCH(QVector<int>, onBoard);
    Hooks hooks;
    Hooks::answer = answer;
    // The shared flag decides here, as the bar itself is built for normal mode in each row. 13650
    // thus depends on the mode running when the command arrives, not on the one the bar was built
    // for.
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    // Stands in as the main board and logs the commands that reach it. Declared before the bar, it
    // is destroyed after it.
    std::unique_ptr<boardtest::Board> board(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 200, 100)));
    WAcBar bar(nullptr, true, Mode(false));
    EvnCommand event(IdNum(command), 0);
    SendEvn(event, &bar);
    QCOMPARE(Hooks::hides, hides);
    QCOMPARE(Hooks::pages.size(), pages);
    QCOMPARE(board->log.commands, onBoard);
  }

  // 12456's tip turns into 12457's for a gift player with the puzzle done;
  // the mini image's into 13024 while it is hidden.
  void tips_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<int>("shown");
    QTest::newRow("scatter") << 12456 << false << true << 12456;
    QTest::newRow("gift, not done") << 12456 << true << false << 12456;
    QTest::newRow("gift, done") << 12456 << true << true << 12457;
    QTest::newRow("mini image hidden") << 13023 << false << false << 13024;
  }
  void tips() {
    QFETCH(int, id);
    QFETCH(bool, gift);
    QFETCH(bool, completed);
    QFETCH(int, shown);
    Hooks hooks;
    Hooks::completed = completed;
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    WAcBar bar(nullptr, true, Mode(false));
    HoverParms hover;
    hover.id = IdNum(id);
    QryToolTip query(hover);
    SendEvn(query, &bar);
    // The id is read back from the query, since the bar changes it there when it swaps the tip.
    QCOMPARE(query.hover.id.Get(), shown);
    // Only the beginning is compared, so the tip may go on after the command's own text.
    QVERIFY(QString(query.tip).startsWith(QString(Tr(IdNum(shown))).trimmed()));
    QCOMPARE(query.flag1 & 1u, 0u);
  }
};

// The include below must stay after the class: a Q_OBJECT class declared in a .cpp file needs its
// moc output in the same file.
ZE4_TEST(TestActionBar)
#include "test_ActionBar.moc"
