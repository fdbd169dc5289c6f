/*
 * Checks how a score becomes a web address, and how the show-score and ranking opt-out controls
 * act on the settings, the game and the score. ScorePage returns the page name and fills the
 * address pairs; OpenScorePage queues the finished address as an event for the application, from
 * where a test can pass it on to OpenWebUrl. FakeScore gives entries that can be recognised and
 * logs the requests made to it. The browser is replaced by a function that records the address.
 */
#include <QtCore/QUrlQuery>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;

namespace {

// A score with an entry text per key; it keeps what it was asked to do.
class FakeScore : public ScoreEntries {
 public:
  // The key is repeated inside the text: "pz" with the value "17" gives "pz_17", and without a
  // value "pz_". EntryPlain gives "pz-plain" instead, so a pair shows which of the two methods
  // supplied it.
  String EntryText(const char* key) const override { return String(QString(key) + "_" + values.value(key)); }
  String EntryPlain(const char* key) const override { return String(QString(key) + "-plain"); }
  String TitleShown() const override { return title; }
  void SetOptOut(bool on) override { calls << QString("opt out %1").arg(on); }
  void SendOptOut(bool on, bool all) override { calls << QString("send %1 %2").arg(on).arg(all ? "all" : "this"); }
  void SendNow() override { calls << "send score"; }

  QMap<QString, QString> values;
  String title = String("Red hat");
  mutable QStringList calls;
};

// The marker is a plain function pointer and cannot carry state, so its answer is kept in this
// variable.
bool developer = false;
bool Developer() { return developer; }

// Installs the marker for the length of a test and puts the previous one back. The flag itself is
// not restored; the next scope sets it anew.
class DeveloperScope {
 public:
  explicit DeveloperScope(bool on) : old(KwApp::developerMarker) {
    developer = on;
    KwApp::developerMarker = Developer;
  }
  ~DeveloperScope() { KwApp::developerMarker = old; }

 private:
  bool (*old)();
};

QList<QUrl> opened;
bool RecordOpen(const QUrl& url) {
  opened << url;
  // Reports success, so OpenWebUrl can finish without a browser.
  return true;
}

// The address the application queues for itself when the score's page is
// opened with the selector "s".
QString QueuedAddress(const ScoreEntries& score) {
  // Emptied first, so that a request left from earlier cannot be taken for this one.
  queuetest::DrainQueue();
  KwApp* app = kwtest::Shared();
  app->OpenScorePage(score, String("s"));
  QString text;
  {
    // The queue is locked only while its records are read; the block ends before the queue is
    // drained again.
    MutexLocker lock(QueueLock());
    for (int i = 0; i < QueueCount(); ++i) {
      QueueRecord* record = QueueRecordAt(i);
      // The kind must match before the cast to EvnGeneric below. If no record passes, the returned
      // address is empty.
      if (record->target != app || !record->event || record->event->kind != EvnGeneric::evnKind.Value()) continue;
      auto* request = static_cast<EvnGeneric*>(record->event);
      if (request->id.Get() == int(OpenWebUrlEvent)) text = request->text;
    }
  }
  queuetest::DrainQueue();
  return text;
}

}  // namespace

class TestScoreLinks : public QObject {
  Q_OBJECT

 private slots:
  // The pairs of the page's address in their order: the puzzle, the
  // selector's entries, then who played which game; "so" on a developer's
  // machine; no version and no "p=" part.
  void thePairs_data() {
    QTest::addColumn<QString>("selector");
    QTest::addColumn<bool>("developer");
    QTest::addColumn<QString>("pairs");
    QTest::newRow("empty") << "" << false << "pz=pz_,ve=ve_,us=us_,gm=gm_";
    // Follows the selector's order: s gives sh, p gives ps, r gives nr and b gives bw, while o
    // adds no pair. Only sh comes from EntryPlain.
    QTest::newRow("osprb") << "osprb" << false << "pz=pz_,sh=sh-plain,ps=ps_,nr=nr_,bw=bw_,ve=ve_,us=us_,gm=gm_";
    QTest::newRow("unknown letters") << "xyz" << false << "pz=pz_,ve=ve_,us=us_,gm=gm_";
    // Letters are not made unique, so "bb" gives the bw pair twice.
    QTest::newRow("a letter twice") << "bb" << false << "pz=pz_,bw=bw_,bw=bw_,ve=ve_,us=us_,gm=gm_";
    QTest::newRow("developer") << "" << true << "pz=pz_,ve=ve_,us=us_,gm=gm_,so=som";
  }
  void thePairs() {
    QFETCH(QString, selector);
    QFETCH(bool, developer);
    QFETCH(QString, pairs);
    DeveloperScope scope(developer);
    FakeScore score;
    WwwParms parms;
    KwApp::ScorePage(score, selector, parms);
    QCOMPARE(parms.extra.Join(String(",")), pairs);
    // The mask limits the check to these two flags, and both must be set; other flags are left
    // open.
    QCOMPARE(parms.flags & (WwwParms::NoVersion | WwwParms::NoPage), WwwParms::NoVersion | WwwParms::NoPage);
  }

  // The page is named after the title shown, blanks made "-"; what the
  // player typed stays data in the address.
  void thePageName_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("pair");
    QTest::newRow("two words") << "Red hat" << "17" << "jigsaw-puzzle-score-Red-hat" << "pz=pz_17";
    QTest::newRow("no title") << "" << "" << "jigsaw-puzzle-score-" << "pz=pz_";
    // Escaping keeps the typed "x&us=evil" inside the pz pair, as "pz_x%26us%3Devil", instead of
    // letting it start a second us pair.
    QTest::newRow("address characters") << "a&b?c#d" << "x&us=evil" << "jigsaw-puzzle-score-a%26b%3Fc%23d"
                                        << "pz=pz_x%26us%3Devil";
  }
  void thePageName() {
    QFETCH(QString, title);
    QFETCH(QString, value);
    QFETCH(QString, page);
    QFETCH(QString, pair);
    DeveloperScope scope(false);
    FakeScore score;
    score.title = title;
    score.values["pz"] = value;
    WwwParms parms;
    QCOMPARE(QString(KwApp::ScorePage(score, String(), parms)), page);
    // The puzzle is the first pair for an empty selector too, so index 0 is the one that holds the
    // typed value.
    QCOMPARE(QString(*parms.extra.At(0)), pair);
  }

  // Opening the page goes through the application's web link (the
  // request it queues for itself), never straight to a browser.
  void openingReachesTheWebLink() {
    DeveloperScope scope(false);
    FakeScore score;
    const QString text = QueuedAddress(score);
    // The selector "s" puts the sh pair between pz and ve; the other four pairs come with any
    // selector.
    QVERIFY2(text.contains("/jigsaw-puzzle-score-Red-hat?pz=pz_&sh=sh-plain&ve=ve_&us=us_&gm=gm_"), qPrintable(text));
  }

  // What the browser gets: the title stays in the page's name and the
  // value in its pair, whatever address characters they hold.
  void theOpenedAddressKeepsTheEscapes_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("value");
    QTest::newRow("query characters") << "a&b=c" << "x&us=evil";
    QTest::newRow("fragment") << "a#top" << "x#top";
    // Text that already looks escaped must survive: "%41%" has to come back as typed, not as "A%",
    // so the percent sign needs escaping too.
    QTest::newRow("percent") << "100%25 a" << "%41%";
    QTest::newRow("question mark") << "why?ve=1" << "?gm=2";
  }
  void theOpenedAddressKeepsTheEscapes() {
    QFETCH(QString, title);
    QFETCH(QString, value);
    DeveloperScope scope(false);
    FakeScore score;
    score.title = String(title);
    score.values["pz"] = value;
    const QString address = QueuedAddress(score);
    opened.clear();
    const WebUrlOpenerFn before = SetWebUrlOpener(RecordOpen);
    Error result = OpenWebUrl(String(address));
    // The former opener is put back before the first check, because a failed check leaves the
    // function at once.
    SetWebUrlOpener(before);
    QVERIFY2(result.Check(), qPrintable(address));
    QCOMPARE(opened.size(), 1);
    const QUrl url = opened.first();
    // Once decoded, the last part of the path must be the whole title with blanks as "-": "100%25
    // a" becomes "100%25-a".
    QCOMPARE(url.fileName(QUrl::FullyDecoded), "jigsaw-puzzle-score-" + QString(title).replace(' ', '-'));
    // An unescaped "#" from the title or the value would cut the address here and turn the rest
    // into a fragment.
    QVERIFY(!url.hasFragment());
    QStringList keys;
    for (const auto& item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) keys << item.first;
    // The exact key list shows that the typed "&us=" and "?gm=" added no pairs of their own.
    QCOMPARE(keys, (QStringList{"pz", "sh", "ve", "us", "gm"}));
    QCOMPARE(QUrlQuery(url).queryItemValue("pz", QUrl::FullyDecoded), "pz_" + value);
  }

  // The choice's index to "showScore": 0 always, 1 once completed, any
  // other never; applied, the game's mini score follows.
  void theShowScoreChoice_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("apply");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QStringList>("calls");
    // For the choices offered, the stored value runs opposite to the index: 0 stores 2, 1 stores 1
    // and 2 stores 0.
    QTest::newRow("always") << 0 << true << true << 2 << QStringList{"mini score"};
    QTest::newRow("once completed") << 1 << true << true << 1 << QStringList{"mini score"};
    QTest::newRow("never") << 2 << true << true << 0 << QStringList{"mini score"};
    QTest::newRow("out of range") << 7 << false << true << 0 << QStringList();
    // The option is stored even when it is not applied; only the mini score call needs both apply
    // and a game in play.
    QTest::newRow("not applied") << 0 << false << true << 2 << QStringList();
    QTest::newRow("not playing") << 0 << true << false << 2 << QStringList();
  }
  void theShowScoreChoice() {
    QFETCH(int, index);
    QFETCH(bool, apply);
    QFETCH(bool, playing);
    QFETCH(int, stored);
    QFETCH(QStringList, calls);
    SettingsWorld world;
    FakeGame game;
    game.playing = playing;
    world.App().SetGame(&game);
    world.App().SetShowScore(index, apply);
    // Detached before the checks, since the game is destroyed before the settings world and a
    // failed check returns early.
    world.App().SetGame(nullptr);
    QCOMPARE(world.App().User().showScore.GetInt(), stored);
    QCOMPARE(game.calls, calls);
  }

  // The combo box shows the stored choice.
  void theChoiceShowsTheOption_data() {
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("0") << 0 << 2;
    // A stored value outside 0 to 2 is shown as "never", index 2, which matches how an index out
    // of range is stored as 0.
    QTest::newRow("5") << 5 << 2;
  }
  void theChoiceShowsTheOption() {
    QFETCH(int, stored);
    QFETCH(int, index);
    SettingsWorld world;
    world.App().User().showScore.SetValue(Value(stored));
    Window window(IdNum(0), nullptr, WPrms());
    world.App().AddShowScoreChoice(&window);
    // The choice is not returned, so it is looked up as a child of the window, which holds no
    // other control here.
    auto* choice = window.findChild<QComboBox*>();
    QVERIFY(choice);
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->currentIndex(), index);
  }

  // The two opt-out boxes; the score goes to the rankings again when one is
  // unticked. Other controls do nothing.
  void theOptOutBoxes_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("allOut");
    // The puzzle's own box first sets the opt-out on the score and then sends it. The box for all
    // puzzles only sends, and is kept in the user option rankingOptoutAll.
    QTest::newRow("this puzzle out") << 12765 << true << QStringList{"opt out 1", "send 1 this"} << false;
    // Unticking adds "send score" as the last call, after the opt-out has been withdrawn; ticking
    // never sends the score.
    QTest::newRow("this puzzle in") << 12765 << false << QStringList{"opt out 0", "send 0 this", "send score"}
                                    << false;
    QTest::newRow("all out") << 12766 << true << QStringList{"send 1 all"} << true;
    QTest::newRow("all in") << 12766 << false << QStringList{"send 0 all", "send score"} << false;
    QTest::newRow("another box") << 12530 << true << QStringList() << false;
  }
  void theOptOutBoxes() {
    QFETCH(int, id);
    QFETCH(bool, on);
    QFETCH(QStringList, calls);
    QFETCH(bool, allOut);
    SettingsWorld world;
    Window window(IdNum(0), nullptr, WPrms());
    WPrms prms;
    CheckBox box(IdNum(id), &window, prms);
    box.setChecked(on);
    EvnCtlChanged change(&box);
    // The event carries the id as well as the box, and OnRankingOptOut is called directly with
    // both in agreement.
    change.id = IdNum(id);
    FakeScore score;
    world.App().OnRankingOptOut(change, score);
    QCOMPARE(score.calls, calls);
    QCOMPARE(world.App().User().rankingOptoutAll.GetBool(), allOut);
  }
};

ZE4_TEST(TestScoreLinks)
#include "test_ScoreLinks.moc"
