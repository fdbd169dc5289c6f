/*
 * Feeds events to the shared desk application and checks what they leave behind: entries in a log
 * of hook calls, flags on the event, records in the queue and state on the desk. Before each test
 * the desk's hooks are swapped for fakes that write to that log and give preset answers, and the
 * clock is replaced by one the tests advance themselves. Delayed work is therefore tested by
 * dispatching the queue, moving the clock and dispatching again. Since one application serves all
 * tests, its state, queue and saved settings are reset before and after each one.
 */
#include <QtCore/QFile>
#include <cstring>
#include <QtCore/QMimeData>
#include <QtCore/QSysInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QtTest>

#include <QtCore/QTimer>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnDestroyed.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/board/BoardTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/puzzle/GameStartKit.h"

namespace {

using Hooks = KwAppDesk::HandlerHooks;

// Every hook of the handler noted in one log, in the order called, and the
// answers the fakes give.
struct Spy {
  QStringList log;
  // Makes confirmLeaveGame return an error, which stands for a player who refuses to leave the
  // game or to quit.
  bool cancelLeave = false;
  bool cloud = true;
  bool minimised = false;
  int loadAnswer = KwAppDesk::AnswerNo;
  int boxAnswer = KwAppDesk::AnswerYes;
  int miniMode = 2;
  Window* desk = nullptr;
  // The clipboard picture's grey; -1: no picture.
  int clipboard = -1;
  // The handler is expected to ask these from the back of the list to the front, so the newest
  // window goes last.
  QList<Window*> windows;
  VersionNumber addOnMinimum;
};

// The hook lambdas capture nothing and reach the current test's state through this pointer. It is
// set only while a HookScope lives, so a hook called outside one would dereference null.
Spy* spy = nullptr;

void Note(const QString& text) { spy->log << text; }

// The web client, noted in the same log.
class SpyWebService final : public DeskWebService {
 public:
  // Both questions are answered from the one flag, so the service is either present and enabled or
  // missing altogether.
  bool IsEnabled() override { return spy->cloud; }
  bool Exists() override { return spy->cloud; }
  void Restart() override { Note("cloudRestart"); }
  void EndSession() override { Note("cloudEnd"); }
  void OpenDownloadPage() override { Note("download"); }
};

// Puts the spies in for one test and takes them out again.
class HookScope {
 public:
  // The real hooks are copied before anything is replaced. The table is then reset to a default
  // Hooks, so a hook not assigned below has its default value and not the one in use before the
  // test.
  HookScope() : saved(KwAppDesk::Hooks()) {
    spy = &state;
    Hooks& h = KwAppDesk::Hooks();
    h = Hooks();
    h.deskWindow = [] { return spy->desk; };
    h.deskMinimised = [] { return spy->minimised; };
    h.bringDeskForward = [] { Note("forward"); };
    h.toggleActionBar = [] { Note("acBar"); };
    h.toggleFullScreen = [] { Note("fullScreen"); };
    h.closeDesk = [] { Note("closeDesk"); };
    h.setBarText = [](const String& text) { Note("bar:" + text); };
    // Not logged itself. The text carries the id, so 12453 gives "tip12453" and a test can see
    // from the bar entry which tip was asked for.
    h.barTip = [](IdNum id) { return String("tip") + String::FromInt(id.Get()); };
    h.showGallery = [](const String& path) { Note("gallery:" + path); };
    h.hideGallery = [] { Note("hideGallery"); };
    h.openLoad = [](const String& path) {
      Note("load");
      return spy->loadAnswer;
    };
    h.openOptions = [](IdNum page) { Note("options:" + QString::number(page.Get())); };
    h.openCreator = [](QWidget*) { Note("creator"); };
    h.openEditDesk = [](const Image&, const String& path) { Note("edit:" + path); };
    h.installPuzzle = [](const String& path) { Note("install:" + path); };
    h.installAddOn = [](const String& path) { Note("addOn:" + path); };
    h.openFolderReport = [] { Note("folderReport"); };
    h.addOnMinVersion = [](const String&, VersionNumber* minimum) {
      *minimum = spy->addOnMinimum;
      return Error();
    };
    h.puzzleFolder = [] { return String("/home/player/Puzzles"); };
    h.dataFolder = [] { return String("/data"); };
    h.firstFolder = [] { return String("/first"); };
    h.deleteHelp = [] { Note("deleteHelp"); };
    h.openZoomDialog = [] { Note("zoom"); };
    h.openSaveAs = [](const Image&) { Note("saveAs"); };
    // The two spellings in the log tell the callers apart: "confirm" for commands that leave the
    // game, "confirmQuit" for the quit itself. The error is what a caller must take as a cancel.
    h.confirmLeaveGame = [](bool withCancel) {
      Note(withCancel ? "confirm" : "confirmQuit");
      return spy->cancelLeave ? Error(353, "cancelled") : Error();
    };
    h.openGift = [](const String& path) {
      Note("gift:" + path);
      return Error();
    };
    h.noticeText = [](int level) { return String("notice") + String::FromInt(level); };
    h.diagnosticsReport = [] { Note("diagnostics"); };
    // QString::number keeps six significant digits by default, so a float factor of 0.9, which is
    // not exact in binary, still logs as "resize:0.9".
    h.resizePuzzle = [](float factor) { Note("resize:" + QString::number(double(factor))); };
    h.askBox = [](const String&, int) {
      Note("ask");
      return spy->boxAnswer;
    };
    // Fills all 8 rows with a single byte value. The same number thus gives an identical picture
    // on each call and another number a different one, which the tests for repeated offers depend
    // on.
    h.clipboardImage = [](Image& image) {
      if (spy->clipboard < 0) return false;
      Image picture(ImgGeometry(8, 8, 4));
      std::memset(picture.Bits(), spy->clipboard, size_t(picture.BytesPerLine()) * 8);
      return image.Assign(picture).IsOk();
    };
    h.miniImageMode = [] { return spy->miniMode; };
    h.topLevelWindows = [] { return spy->windows; };
    h.editorOpen = [] { return false; };
    KwAppDesk::SetWebService(&web);
  }
  // The hooks and the web service are taken out before the pointer is cleared, so no fake is still
  // installed when spy becomes null. The pointer goes to null and not to an earlier scope's state,
  // so scopes must not be nested.
  ~HookScope() {
    KwAppDesk::Hooks() = saved;
    KwAppDesk::SetWebService(nullptr);
    spy = nullptr;
  }
  // A copy would restore the saved hooks a second time, while spy and the web service pointer
  // still referred to the members of the first object.
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

  // Public so that a test can set the answers before sending an event and read or clear the log
  // afterwards.
  Spy state;

 private:
  Hooks saved;
  SpyWebService web;
};

// The one application shared by all tests. Whatever a test changes on it stays until ResetDesk or
// the test itself puts it back.
desktest::DeskTestApp& Desk() { return *desktest::Shared(); }

// The commands with the id waiting in the queue.
int Queued(int command) { return CountQueuedCommands(IdNum(command)); }

// A receiver of the broadcast quit question; it may stop the quit.
class QuitWatcher : public Object {
 public:
  // Takes the quit question, command 37, and logs it, so "query37" in an expected log shows that
  // the broadcast reached an ordinary object. With stop set the event is also marked stopped,
  // which must end the quit. The check of spy allows for a question that arrives when no HookScope
  // is alive.
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind && static_cast<EvnCommand&>(event).cmd.Get() == 37) {
      if (spy) Note("query37");
      event.SetHandled();
      if (stop) event.SetStopped();
      return 1;
    }
    return Object::Event(event);
  }
  bool stop = false;
};

// A window that answers a second instance's message.
class Answering : public Window {
 public:
  // A negative reply means the window logs the offer but leaves the event unhandled, so the next
  // window has to be asked. Zero or more is given as the reply code.
  explicit Answering(int reply) : Window(nullptr, WPrms()), reply(reply) {}
  long Event(Evn& event) override {
    if (event.kind == EvnOtherProcess::evnKind) {
      Note("offered" + QString::number(reply));
      if (reply >= 0) {
        event.SetHandled();
        static_cast<EvnOtherProcess&>(event).replyCode = reply;
      }
      return 1;
    }
    return Window::Event(event);
  }
  int reply;
};

// An animator that only waits, and whose end would close its window.
class Waiting : public Animator {
 public:
  explicit Waiting(const AnimationParms& parms) : Animator(kOpacity, parms) {}
  bool Step(bool) override {
    ++Steps;
    return true;
  }
};


}  // namespace

// Runs each test inside three scopes that init builds in the order reports, clock, hooks and
// cleanup releases in reverse. The slots ending in _data supply the rows for the test of the same
// name.
class TestDeskHandler : public QObject {
  Q_OBJECT

  std::unique_ptr<startkit::ReportScope> reports;
  std::unique_ptr<testclock::ClockScope> clock;
  std::unique_ptr<HookScope> hooks;

  // Puts the shared application back to an idle state: no quit begun or finished, nothing
  // deferred, not active, not terminating.
  void ResetDesk() {
    Desk().Refresh();
    Desk().quitNesting = 0;
    Desk().quitDone = false;
    Desk().clipboardNesting = 0;
    Desk().clipboardCleared = false;
    Desk().deferring = 0;
    Desk().commandLineCount = 0;
    Desk().editorOrOffer = 0;
    Desk().fileHandOver = 0;
    Desk().giftPlayer = 0;
    Desk().skipStartLoad = 0;
    Desk().SetActive(false);
    Desk().SetTerminating(false);
    // These two keys outlive a test. A remembered clipboard key would make the same picture count
    // as already offered, and a remembered puzzle path would turn up in the gallery entry of
    // command 12435.
    if (Settings* settings = Desk().UserSettings()) {
      settings->remove(KwAppDesk::kLastImageClipbKey);
      settings->remove(KwAppDesk::kLastPuzKey);
    }
  }

 private slots:
  void init() {
    reports = std::make_unique<startkit::ReportScope>();
    clock = std::make_unique<testclock::ClockScope>();
    hooks = std::make_unique<HookScope>();
    // Tests count queued commands and search for queued file requests, so a record left by an
    // earlier test would falsify them.
    DiscardQueue();
    ResetDesk();
  }
  void cleanup() {
    DiscardQueue();
    ResetDesk();
    // A quit ends with QCoreApplication::exit, which with no loop running
    // stays pending: every nested loop after it (a menu's, a dialog's)
    // would return at once, in this class and in those after it. The
    // application's own loop, run once, takes the request back.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // Returns once the zero timer above has fired. Without that timer the loop would have nothing
    // to end it.
    QCoreApplication::exec();
    // Emptied a second time, because running the loop may itself have put new records in the
    // queue.
    DiscardQueue();
    // The step installed by quitFadesTheDesk uses a raw pointer to the clock scope, so it has to
    // go before the clock is released.
    KwAppDesk::fadeWaitStep = nullptr;
    hooks.reset();
    clock.reset();
    reports.reset();
  }

  // One row per command: what the hooks saw, whether the command was taken,
  // and what it posted.
  void commands_data() {
    // The refusal column is compared with the event's stopped flag. The posted column names a
    // command that must wait in the queue exactly once; 0 skips that check and does not claim that
    // the queue is empty.
    QTest::addColumn<int>("command");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<int>("posted");

    const QStringList none;
    QTest::newRow("116 nothing") << 116 << qint64(0) << false << false << none << true << false << 0;
    // Commands 151 and 164 both end in a queued 165, the quit proper. They differ in that 151 also
    // stops its own event.
    QTest::newRow("151 posts the quit, refusal") << 151 << qint64(0) << false << false << none << true << true << 165;
    QTest::newRow("164 posts the quit") << 164 << qint64(0) << false << false << none << true << false << 165;
    QTest::newRow("213 diagnostics") << 213 << qint64(0) << false << false << QStringList{"diagnostics"} << true
                                     << false << 0;
    QTest::newRow("214 folder report") << 214 << qint64(0) << false << false << QStringList{"folderReport"}
                                       << true << false << 0;
    QTest::newRow("216 web restart") << 216 << qint64(0) << false << false << QStringList{"cloudRestart"} << true
                                     << false << 0;
    QTest::newRow("12435 gallery on the last puzzle")
        << 12435 << qint64(0) << false << false << QStringList{"confirm", "gallery:/p/Last.puz"} << true << false
        << 0;
    // The error from the confirmation ends the command before the gallery opens, yet the command
    // still counts as handled.
    QTest::newRow("12435 cancelled") << 12435 << qint64(0) << false << true << QStringList{"confirm"} << true
                                     << false << 0;
    QTest::newRow("12438 smaller") << 12438 << qint64(0) << true << false << QStringList{"resize:0.9"} << true
                                   << false << 0;
    QTest::newRow("12439 larger") << 12439 << qint64(0) << true << false << QStringList{"resize:1.1"} << true
                                  << false << 0;
    QTest::newRow("12453 action bar") << 12453 << qint64(0) << false << false << QStringList{"acBar"} << true
                                      << false << 0;
    // Left unhandled with no hook called, so from outside it looks the same as the unknown id in
    // the last row.
    QTest::newRow("12482 refused by the mode") << 12482 << qint64(0) << false << false << none << false << false
                                               << 0;
    QTest::newRow("13016 gallery") << 13016 << qint64(0) << false << false << QStringList{"confirm", "gallery:"}
                                   << true << false << 0;
    QTest::newRow("12522 full screen") << 12522 << qint64(0) << false << false << QStringList{"fullScreen"}
                                       << true << false << 0;
    QTest::newRow("13009 a page") << 13009 << qint64(12571) << false << false << QStringList{"options:12571"}
                                  << true << false << 0;
    // Page 12565 needs a running game. Without one the command is taken but no options page opens,
    // while page 12571 above opens with no game.
    QTest::newRow("13009 scores, nothing shown") << 13009 << qint64(12565) << false << false << none << true
                                                 << false << 0;
    QTest::newRow("13009 scores while playing") << 13009 << qint64(12565) << true << false
                                                << QStringList{"options:12565"} << true << false << 0;
    // The order matters here: the player is asked first, and the gallery is hidden before the
    // creator opens.
    QTest::newRow("13021 creator") << 13021 << qint64(0) << false << false
                                   << QStringList{"confirm", "hideGallery", "creator"} << true << false << 0;
    QTest::newRow("13021 cancelled") << 13021 << qint64(0) << false << true << QStringList{"confirm"} << true
                                     << false << 0;
    QTest::newRow("13026 zoom while playing") << 13026 << qint64(0) << true << false << QStringList{"zoom"} << true
                                              << false << 0;
    QTest::newRow("13026 no game") << 13026 << qint64(0) << false << false << none << true << false << 0;
    QTest::newRow("13272 save as") << 13272 << qint64(0) << false << false << QStringList{"saveAs"} << true
                                   << false << 0;
    QTest::newRow("an unknown id") << 99991 << qint64(0) << false << false << none << false << false << 0;
  }
  void commands() {
    QFETCH(int, command);
    QFETCH(qint64, param);
    QFETCH(bool, playing);
    QFETCH(bool, cancel);
    QFETCH(QStringList, log);
    QFETCH(bool, handled);
    QFETCH(bool, refusal);
    QFETCH(int, posted);
    Desk().playing = playing;
    hooks->state.cancelLeave = cancel;
    // Written for every row so that the gallery row of 12435 has a path to show.
    Desk().UserSettings()->setValue(KwAppDesk::kLastPuzKey, "/p/Last.puz");

    // The event is built here and sent directly, because its handled and stopped flags are read
    // after the call.
    EvnCommand event(IdNum(command), param);
    SendEvn(event, &Desk());
    QCOMPARE(hooks->state.log, log);
    QCOMPARE(event.IsHandled(), handled);
    QCOMPARE(event.IsStopped(), refusal);
    if (posted) QCOMPARE(Queued(posted), 1);
  }

  void saveCountsAndMiniImage() {
    Puzzle* puzzle = Puzzle::Current();
    QVERIFY(puzzle);
    // The puzzle is shared, so its count may start at any value and only the difference is
    // checked.
    const int before = puzzle->saveCount;
    SendCommand(&Desk(), IdNum(13022));
    QCOMPARE(puzzle->saveCount, before + 1);

    boardtest::MiniImage mini(Rect(0, 400, 80, 60), nullptr, WPrms());
    // The application holds a plain pointer to an object on this stack. It is set back to null at
    // the end of the test, before the mini image is destroyed.
    Desk().miniImage = &mini;
    QVERIFY(mini.isVisible());
    SendCommand(&Desk(), IdNum(13023));
    QVERIFY(!mini.isVisible());
    // Shown again a little later, unless a group is carried.
    SendCommand(&Desk(), IdNum(13023));
    QCOMPARE(Queued(13024), 1);
    DiscardQueue();
    // A nonzero value stands for a group being carried. Command 13023 must then queue no 13024,
    // which is why the queue was emptied just before.
    Desk().dragged = 3;
    SendCommand(&Desk(), IdNum(13023));
    QCOMPARE(Queued(13024), 0);
    // Sent directly, 13024 shows the mini image even though a group is still carried; 13025 then
    // hides it.
    SendCommand(&Desk(), IdNum(13024));
    QVERIFY(mini.isVisible());
    SendCommand(&Desk(), IdNum(13025));
    QVERIFY(!mini.isVisible());
    Desk().miniImage = nullptr;
  }

  // The quit in its order, and each way it stops early.
  void quitSequence_data() {
    QTest::addColumn<int>("setup");  // 0 plain, 1 nested, 2 stopped, 3 done, 4 terminating
    QTest::addColumn<QStringList>("log");
    // The full sequence. Windows may object first, then the web session ends, then the player is
    // asked; help is deleted and the desk closed only after that.
    QTest::newRow("in order") << 0
                              << QStringList{"query37", "cloudEnd", "confirmQuit", "deleteHelp", "closeDesk"};
    // A quit that arrives while another is in progress does nothing at all, so not even the
    // windows are asked.
    QTest::newRow("nested repeat") << 1 << QStringList();
    QTest::newRow("stopped by a window") << 2 << QStringList{"query37"};
    QTest::newRow("already done") << 3 << QStringList{"query37"};
    // Terminating already, the quit still ends the web session but neither asks the player nor
    // closes the desk.
    QTest::newRow("already terminating") << 4 << QStringList{"query37", "cloudEnd"};
  }
  void quitSequence() {
    QFETCH(int, setup);
    QFETCH(QStringList, log);
    QuitWatcher watcher;
    watcher.stop = setup == 2;
    if (setup == 1) Desk().quitNesting = 1;
    if (setup == 3) Desk().quitDone = true;
    if (setup == 4) Desk().SetTerminating(true);
    SendCommand(&Desk(), IdNum(165));
    QCOMPARE(hooks->state.log, log);
    // Setups 0, 3 and 4 end with the quit done: 0 and 4 get there during the test, 3 started that
    // way. A nested or stopped quit must leave the flag clear.
    QCOMPARE(Desk().quitDone, setup == 0 || setup >= 3);
    QCOMPARE(Desk().IsTerminating(), setup == 0 || setup == 4);
  }

  // A refused quit must leave neither the done nor the terminating flag set, or the next attempt
  // would end early. The second attempt therefore logs a second "confirmQuit" and goes through to
  // "closeDesk".
  void cancelledQuitAsksAgain() {
    QuitWatcher watcher;
    hooks->state.cancelLeave = true;
    EvnCommand first(IdNum(165));
    SendEvn(first, &Desk());
    QVERIFY(first.IsStopped());
    QVERIFY(!Desk().quitDone);
    QVERIFY(!Desk().IsTerminating());
    hooks->state.cancelLeave = false;
    SendCommand(&Desk(), IdNum(165));
    QCOMPARE(hooks->state.log.count("confirmQuit"), 2);
    QVERIFY(Desk().quitDone);
    QCOMPARE(hooks->state.log.last(), QString("closeDesk"));
  }

  // The desk fades out before it closes: to its end on a running clock,
  // and within the bound on a clock that stands.
  void quitFadesTheDesk_data() {
    // How far the fake clock moves in each round of waiting. With 0 the time never passes, so only
    // the limit on the wait can end it.
    QTest::addColumn<int>("msPerRound");
    QTest::newRow("running clock") << 10;
    QTest::newRow("standing clock") << 0;
  }
  void quitFadesTheDesk() {
    QFETCH(int, msPerRound);
    Window desk(nullptr, WPrms());
    desk.show();
    hooks->state.desk = &desk;
    // Static because the step below captures nothing and can reach only objects with static
    // storage. They are assigned anew for each row, as they keep their values between rows.
    static int rounds;
    static int step;
    static testclock::ClockScope* moving;
    rounds = 0;
    step = msPerRound;
    moving = clock.get();
    // Takes the place of real waiting: the handler calls it while the fade runs, and it both
    // counts the round and moves time on.
    KwAppDesk::fadeWaitStep = [] {
      ++rounds;
      moving->Advance(step);
    };
    // Checks the premise of the test, since the rounds counted below come from waiting for the
    // fade.
    QVERIFY(Desk().AnimationsOn());
    SendCommand(&Desk(), IdNum(165));
    QCOMPARE(hooks->state.log.last(), QString("closeDesk"));
    // Must hold on the standing clock too, so a fade cut short by the limit still leaves the desk
    // fully transparent.
    QCOMPARE(desk.windowOpacity(), 0.0);
    // The rounds must cover the whole fade, with at most two to spare. A fade of 300 ms, for
    // example, would allow 30 to 32 rounds of 10 ms.
    if (msPerRound > 0) {
      QVERIFY(rounds >= KwAppDesk::kQuitFadeMs / msPerRound);
      QVERIFY(rounds <= KwAppDesk::kQuitFadeMs / msPerRound + 2);
    } else {
      QVERIFY(rounds > 0);
    }
    // The window lives on this stack, so the hook must stop handing it out before the function
    // returns.
    hooks->state.desk = nullptr;
  }

  // A request that must wait comes back through the queue after its delay.
  void openFileRedelivery_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fromDrop");
    QTest::addColumn<bool>("deferring");
    // Milliseconds until the request is acted on; 0 means that the first dispatch already does it.
    QTest::addColumn<int>("delay");
    QTest::addColumn<QStringList>("log");
    QTest::newRow("a puzzle elsewhere waits 500 ms")
        << "/tmp/else/Tulips.KwzlPuzzle" << false << false << 500
        << QStringList{"forward", "hideGallery", "install:/tmp/else/Tulips.KwzlPuzzle"};
    QTest::newRow("a dropped puzzle is acted on at once")
        << "/tmp/else/Tulips.KwzlPuzzle" << true << false << 0
        << QStringList{"forward", "hideGallery", "install:/tmp/else/Tulips.KwzlPuzzle"};
    QTest::newRow("a pack waits 500 ms") << "/tmp/else/Flowers.KwzlPack" << false << false << 500
                                         << QStringList{"forward", "install:/tmp/else/Flowers.KwzlPack"};
    // The request is marked as dropped, which alone would be acted on at once, so the wait here
    // comes from the deferring flag.
    QTest::newRow("the command line defers by 200 ms")
        << "/tmp/else/Tulips.KwzlPuzzle" << true << true << 200
        << QStringList{"forward", "hideGallery", "install:/tmp/else/Tulips.KwzlPuzzle"};
    QTest::newRow("a gift") << "/tmp/else/Rose.Kwzl5GiftPuzzle" << true << false << 0
                            << QStringList{"forward", "hideGallery", "gift:/tmp/else/Rose.Kwzl5GiftPuzzle"};
  }
  void openFileRedelivery() {
    QFETCH(QString, path);
    QFETCH(bool, fromDrop);
    QFETCH(bool, deferring);
    QFETCH(int, delay);
    QFETCH(QStringList, log);
    Desk().deferring = deferring ? 1 : 0;
    // Allocated on the heap because it is posted. The test does not delete it and does not touch
    // it after the dispatch.
    auto* request = new EvnSysOpenFile(path);
    request->value2 = fromDrop ? 1 : 0;
    PostEvn(request, &Desk());
    DispatchPosted(&Desk());
    // Pins the delay to the millisecond. For 500 ms the clock moves 499 and the final entry must
    // still be missing, then 1 more and it must be there. Only that last entry is looked for, as
    // earlier ones such as "forward" may be logged before the wait.
    if (delay > 0) {
      QVERIFY(!hooks->state.log.contains(log.last()));
      // Cleared so that the request is not deferred again when it comes back.
      Desk().deferring = 0;
      clock->Advance(delay - 1);
      DispatchPosted(&Desk());
      QVERIFY(!hooks->state.log.contains(log.last()));
      clock->Advance(1);
      DispatchPosted(&Desk());
    }
    QCOMPARE(hooks->state.log, log);
    QCOMPARE(Desk().skipStartLoad & 1, 1u);
    QCOMPARE(Desk().fileHandOver, 0);
  }

  // Documents in the player's puzzle folder open directly.
  void openFromPuzzleFolder_data() {
    QTest::addColumn<int>("loadAnswer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("log");
    // An answer of 132 from the load dialog leads on to the gallery with an empty path; 130 ends
    // the request there.
    QTest::newRow("loaded") << 132 << false << QStringList{"confirm", "load", "gallery:"};
    QTest::newRow("closed without a game") << 130 << false << QStringList{"confirm", "load"};
    QTest::newRow("cancelled: handed on")
        << 130 << true << QStringList{"confirm", "forward", "hideGallery", "install:/home/player/Puzzles/A/T.puz"};
  }
  void openFromPuzzleFolder() {
    QFETCH(int, loadAnswer);
    QFETCH(bool, cancel);
    QFETCH(QStringList, log);
    hooks->state.loadAnswer = loadAnswer;
    hooks->state.cancelLeave = cancel;
    // The file lies in a subfolder of the folder given by the puzzleFolder hook, so files deeper
    // down count as the player's own too.
    EvnSysOpenFile request("/home/player/Puzzles/A/T.puz");
    // Marks the request as a drop, which spares it the 500 ms wait. The sent event can then be
    // followed to its end within one call.
    request.value2 = 1;
    SendEvn(request, &Desk());
    QCOMPARE(hooks->state.log, log);
  }

  // A request that was sent, not posted, comes back as a posted copy.
  void sentRequestComesBackAsCopy() {
    // This event lives on the stack and would be gone before a delayed delivery, so the queue must
    // hold another object. The copy has value1 set to 1, which marks the wait as done.
    EvnSysOpenFile request("/tmp/x.KwzlAddOn");
    SendEvn(request, &Desk());
    QCOMPARE(hooks->state.log, QStringList{"forward"});
    QueueFilter filter(EvnSysOpenFile::evnKind);
    const int found = FindQueueRecord(filter);
    QVERIFY(found >= 0);
    QueueRecord* record = QueueRecordAt(found);
    QVERIFY(record->event != &request);
    QCOMPARE(static_cast<EvnSysOpenFile*>(record->event)->value1, 1);
    // An exact comparison is possible because the fake clock does not move between sending and
    // checking.
    QCOMPARE(record->due.Value(), Ticks::NowMs() + KwAppDesk::kFirstDeliveryRetryMs);
  }

  void dynamicVariable() {
    const int id = 4711;
    EvnSetVar set(id, Value(17));
    SendEvn(set, &Desk());
    QVERIFY(set.IsHandled());
    QCOMPARE(MacroStore::Instance().Get(id).variant.toInt(), 17);
    // A probe only asks who takes it.
    EvnSetVar probe(id, Value(18));
    // Probing must mark the event handled without storing anything, so the variable keeps 17 and
    // does not become 18.
    probe.SetProbing();
    SendEvn(probe, &Desk());
    QVERIFY(probe.IsHandled());
    QCOMPARE(MacroStore::Instance().Get(id).variant.toInt(), 17);
  }

  void addOnVersions_data() {
    QTest::addColumn<int>("minimumMajor");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("quits");
    // A minimum of 0 is met by the running version, so no box appears and the answer column is not
    // used.
    QTest::newRow("fits") << 0 << 0 << QStringList{"forward", "addOn:/tmp/x.KwzlAddOn"} << 0;
    QTest::newRow("too new, download") << 999 << 13757 << QStringList{"forward", "ask", "download"} << 1;
    // Both rows with a minimum of 999 queue the quit command 164, whatever the player answers. The
    // answer decides only whether the download page opens first.
    QTest::newRow("too new, no") << 999 << 130 << QStringList{"forward", "ask"} << 1;
  }
  void addOnVersions() {
    QFETCH(int, minimumMajor);
    QFETCH(int, answer);
    QFETCH(QStringList, log);
    QFETCH(int, quits);
    hooks->state.addOnMinimum = VersionNumber(minimumMajor, 0, 0, 0);
    hooks->state.boxAnswer = answer;
    EvnSysOpenFile request("/tmp/x.KwzlAddOn");
    // Marks the request as one that has already waited, so the add-on is handled in this call and
    // not posted again.
    request.value1 = 1;
    SendEvn(request, &Desk());
    QCOMPARE(hooks->state.log, log);
    QCOMPARE(Queued(164), quits);
  }

  // What a second start's text leads to: the reply, the file posted for
  // opening, and whether the desk came forward.
  void secondInstance_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("windows");  // -1 none, else the windows' reply
    QTest::addColumn<int>("reply");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("forward");
    QTest::newRow("empty") << "" << -1 << 1 << false << true;
    QTest::newRow("only the version") << "/vers:5.2.0" << -1 << 1 << false << true;
    // Installer texts get reply 2 and the desk stays in the background. The next row shows that
    // the mark is also found behind an opening quote.
    QTest::newRow("gift installer") << "@instalgift %FILE%" << -1 << 2 << false << false;
    QTest::newRow("pack installer") << "\"@InstalPack2 x\"" << -1 << 2 << false << false;
    QTest::newRow("a switch") << "-minimized" << -1 << 1 << false << true;
    QTest::newRow("a missing file") << "%DIR%/missing.puz" << -1 << 1 << false << true;
    // The version switch follows the path with no space between, so it has to be cut off before
    // the file is looked for.
    QTest::newRow("an absolute path") << "%FILE%/vers:5.2.0" << -1 << 1 << true << true;
    QTest::newRow("quoted") << "\"%FILE%\" /vers:5.2.0" << -1 << 1 << true << true;
    QTest::newRow("a window approves") << "%FILE%" << 1 << 1 << true << true;
    // A window that replies 0 keeps the file from being opened, but the second instance still gets
    // reply 1 and the desk still comes forward.
    QTest::newRow("no window approves") << "%FILE%" << 0 << 1 << false << true;
  }
  void secondInstance() {
    QFETCH(QString, text);
    QFETCH(int, windows);
    QFETCH(int, reply);
    QFETCH(bool, opens);
    QFETCH(bool, forward);
    QTemporaryDir dir;
    const QString file = dir.filePath("Tulips.KwzlPuzzle");
    {
      // The file must really exist, since a path with no file behind it is not opened. The block
      // closes it again before the message is sent.
      QFile made(file);
      QVERIFY(made.open(QIODevice::WriteOnly));
    }
    // The temporary folder is known only at run time, so the rows carry placeholders that are
    // filled in here.
    text.replace("%FILE%", file).replace("%DIR%", dir.path());
    std::unique_ptr<Answering> refusing, answering;
    if (windows >= 0) {
      // This window declines without handling the event, which forces the handler to go on to the
      // second one.
      refusing = std::make_unique<Answering>(-1);
      answering = std::make_unique<Answering>(windows);
      // The newest is asked first.
      hooks->state.windows = {answering.get(), refusing.get()};
    }
    EvnOtherProcess message;
    message.code = 1;
    message.text = text;
    SendEvn(message, &Desk());
    QVERIFY(message.IsHandled());
    QCOMPARE(message.replyCode, reply);
    QCOMPARE(hooks->state.log.contains("forward"), forward);
    // The first two entries must be the declining window, then the other. With a reply of 1 that
    // is "offered-1" followed by "offered1".
    if (windows >= 0) QCOMPARE(hooks->state.log.mid(0, 2), QStringList({"offered-1", "offered" + QString::number(windows)}));
    QueueFilter filter(EvnSysOpenFile::evnKind);
    const int found = FindQueueRecord(filter);
    QCOMPARE(found >= 0, opens);
    if (opens) QCOMPARE(static_cast<EvnSysOpenFile*>(QueueRecordAt(found)->event)->path, String(file));
  }

  void secondInstanceQuit() {
    EvnOtherProcess message;
    // Code 2 asks the running instance to quit and carries no text, unlike code 1 above.
    message.code = 2;
    SendEvn(message, &Desk());
    // One record for every object, the application among them.
    int toAll = 0;
    bool toDesk = false;
    for (int i = 0; i < QueueCount(); ++i) {
      QueueRecord* record = QueueRecordAt(i);
      // The kind is checked before the cast, because the queue may hold events of other types.
      if (record->event->kind != EvnCommand::evnKind) continue;
      if (static_cast<EvnCommand*>(record->event)->cmd.Get() != 164 || !record->event->IsBroadcast()) continue;
      ++toAll;
      toDesk = toDesk || record->target == &Desk();
    }
    // More than one record shows that the command went out to several objects and not to the desk
    // alone.
    QVERIFY(toAll > 1);
    QVERIFY(toDesk);
  }

  void helpValues_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("handled");
    QTest::newRow("174 kept") << 174 << "as is" << false << "as is" << true;
    QTest::newRow("175 kept") << 175 << "as is" << false << "as is" << true;
    // Level 2 is used when the query has no text. The row below passes a text and expects level 4.
    QTest::newRow("262 notice") << 262 << "" << false << "notice2" << true;
    QTest::newRow("262 web notice") << 262 << "the web page" << false << "notice4" << true;
    QTest::newRow("13637 full notice") << 13637 << "" << false << "notice100" << true;
    // Without a gift player the query is taken but its text is left alone; giftHeader tests the
    // other case.
    QTest::newRow("13074 outside gifts") << 13074 << "as is" << false << "as is" << true;
    QTest::newRow("13769 data folder") << 13769 << "" << false << "/data" << true;
    QTest::newRow("13770 system") << 13770 << "" << false << QSysInfo::prettyProductName() << true;
    QTest::newRow("13771 first folder") << 13771 << "" << false << "/first" << true;
    // An id the desk does not know must come back with its text unchanged and unhandled, so that
    // something else can still answer it.
    QTest::newRow("unknown") << 13772 << "as is" << false << "as is" << false;
  }
  void helpValues() {
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(bool, gift);
    QFETCH(QString, answer);
    QFETCH(bool, handled);
    Desk().giftPlayer = gift ? 1 : 0;
    QryHelpInfo query{IdNum(id), text};
    Desk().Event(query);
    QCOMPARE(QString(query.text), answer);
    QCOMPARE(query.IsHandled(), handled);
    // No topic is left out and no name counts as undefined.
    QVERIFY(!query.IsStopped());
  }

  void giftHeader() {
    Desk().giftPlayer = 1;
    QryHelpInfo query{IdNum(13074)};
    Desk().Event(query);
    // Only the frame is compared: the table that opens the header and the tags that close it. The
    // text between them is left open.
    QVERIFY(query.text.startsWith("<table class='headerGift' width='100%' cellpadding='6'><tr><td>"));
    QVERIFY(query.text.endsWith("</td></tr></table>"));
  }

  // Which drags are taken and what a drop posts.
  void drags_data() {
    QTest::addColumn<QString>("file");
    // Phase 1 is the drop itself and 0 is movement over the window. An accepted file is posted for
    // opening only on the drop.
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("posts");
    QTest::newRow("a picture dropped") << "/tmp/a/Rose.png" << 1 << false << true;
    // The extension is in capitals, so the match must ignore case.
    QTest::newRow("a picture over the window") << "/tmp/a/Rose.JPG" << 0 << false << false;
    QTest::newRow("a puzzle dropped") << "/tmp/a/T.KwzlPuzzle" << 1 << false << true;
    QTest::newRow("a backup dropped") << "/tmp/a/B.KwzlBackup" << 1 << false << true;
    QTest::newRow("a saved game refused") << "/tmp/a/G.Kwzl5Save" << 1 << true << false;
    QTest::newRow("a text refused") << "/tmp/a/notes.txt" << 1 << true << false;
  }
  void drags() {
    QFETCH(QString, file);
    QFETCH(int, phase);
    QFETCH(bool, refused);
    QFETCH(bool, posts);
    QMimeData data;
    // A second file that would be accepted by itself goes along with each row. The refused rows
    // thus prove that only the first file decides.
    data.setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile("/tmp/a/second.png")});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EvnSysDrag drag(&drop, phase);
    SendEvn(drag, &Desk());
    QCOMPARE(drag.IsStopped(), refused);
    QueueFilter filter(EvnSysOpenFile::evnKind);
    const int found = FindQueueRecord(filter);
    QCOMPARE(found >= 0, posts);
    if (posts) {
      auto* open = static_cast<EvnSysOpenFile*>(QueueRecordAt(found)->event);
      QCOMPARE(QString(open->path), file);
      // The mark of a dropped file, which lets the request skip the 500 ms wait when it is
      // delivered.
      QCOMPARE(open->value2, 1);
    }
  }

  // The clipboard picture: offered once, not when it is the player's own
  // copy, and the user's clipboard is never emptied.
  void clipboard_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("forced");
    // Milliseconds between the clipboard change and its notice. While a game is played, 50 counts
    // as the player's own copy and 100 does not; a forced notice is offered in spite of its age.
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("miniShown");
    QTest::addColumn<QStringList>("first");
    QTest::newRow("offered") << false << false << 0 << false << QStringList{"forward", "ask", "edit:"};
    QTest::newRow("own copy while playing") << true << false << 50 << false << QStringList();
    QTest::newRow("older copy while playing")
        << true << false << 100 << false << QStringList{"forward", "ask", "edit:"};
    QTest::newRow("forced while playing") << true << true << 50 << false << QStringList{"forward", "ask", "edit:"};
    QTest::newRow("the mini image shows it") << false << false << 0 << true << QStringList();
  }
  void clipboard() {
    QFETCH(bool, playing);
    QFETCH(bool, forced);
    QFETCH(int, age);
    QFETCH(bool, miniShown);
    QFETCH(QStringList, first);
    std::unique_ptr<boardtest::Board> main(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 400, 300)));
    std::unique_ptr<boardtest::MiniImage> mini;
    if (miniShown) {
      mini = std::make_unique<boardtest::MiniImage>(Rect(0, 400, 80, 60), nullptr, WPrms());
      Desk().miniImage = mini.get();
      // With a mini image present, mode 0 makes the handler treat the picture as shown there, so
      // it is not offered.
      hooks->state.miniMode = 0;
    }
    Desk().playing = playing;
    Desk().SetActive(true);
    hooks->state.clipboard = 7;
    // Works out the time of change afresh on each call, so the age stays the same even if time has
    // passed between notices.
    const auto notice = [&] {
      EvnClipboard change(forced);
      change.changedAt = int(System::ElapsedMs()) - age;
      SendEvn(change, &Desk());
    };
    notice();
    QCOMPARE(hooks->state.log, first);
    // Checked for every row: the picture is remembered even when it was not offered.
    QVERIFY(!Desk().UserSettings()->value(KwAppDesk::kLastImageClipbKey).toString().isEmpty());
    // The same picture again is not offered again.
    hooks->state.log.clear();
    notice();
    QCOMPARE(hooks->state.log, QStringList());
    // Another one is, unless it is an own copy or the mini image's.
    hooks->state.clipboard = 9;
    notice();
    QCOMPARE(hooks->state.log, first);
    // The marker for an open editor or offer must be back to 0 once the offer has ended.
    QCOMPARE(Desk().editorOrOffer, 0);
    Desk().miniImage = nullptr;
  }

  void clipboardWaits() {
    std::unique_ptr<boardtest::Board> main(boardtest::MakeBoard(WinId::kMainBoard, Rect(0, 0, 400, 300)));
    hooks->state.clipboard = 3;
    Puzzle* puzzle = Puzzle::Current();
    // While this bit is set on the puzzle the notice has to wait. It is cleared again before the
    // clock moves, so the retry finds the puzzle free.
    puzzle->state |= 0x10;
    auto* change = new EvnClipboard(false);
    PostEvn(change, &Desk());
    DispatchPosted(&Desk());
    QCOMPARE(hooks->state.log, QStringList());
    puzzle->state &= ~quint32(0x10);
    // Exactly one retry interval, after which the posted notice is due again and goes through the
    // whole offer.
    clock->Advance(KwAppDesk::kBusyRetryMs);
    DispatchPosted(&Desk());
    QCOMPARE(hooks->state.log, QStringList({"forward", "ask", "edit:"}));
    // Declined: nothing opens, the key is still remembered.
    hooks->state.log.clear();
    hooks->state.boxAnswer = KwAppDesk::AnswerCancel;
    hooks->state.clipboard = 4;
    EvnClipboard again(false);
    SendEvn(again, &Desk());
    QCOMPARE(hooks->state.log, QStringList({"forward", "ask"}));
    // Same picture as the declined one, so the log must stay as it was.
    EvnClipboard third(false);
    SendEvn(third, &Desk());
    QCOMPARE(hooks->state.log, QStringList({"forward", "ask"}));
  }

  // The animators of a destroyed object go without touching it again.
  void destroyedTarget() {
    auto* window = new Window(nullptr, WPrms());
    QPointer<QWidget> alive(window);
    AnimationParms parms(window);
    // Both flags ask for something to be done to the window at the animator's end. The handler has
    // to drop them, or the window would be closed or hidden.
    parms.flags[Animator::kCloseAtEnd] = 1;
    parms.flags[Animator::kHideAtEnd] = 1;
    window->show();
    auto* fade = new Waiting(parms);
    // Has no target window, so it must stay in the list when the other animator goes.
    auto* other = new Waiting(AnimationParms());
    AnimatorList* list = Desk().RunningAnimators();
    QVERIFY(list->Contains(fade));
    // Only announces the destruction; the window is in fact still there. Any access by the
    // departing animator therefore shows as a closed or hidden window and not as a crash.
    EvnDestroyed gone(window);
    SendEvn(gone, &Desk());
    QVERIFY(!list->Contains(fade));
    QVERIFY(list->Contains(other));
    // Carries out deletions put off with deleteLater, which would otherwise wait for an event
    // loop. The check of the guarded pointer after it thus covers a delayed deletion as well.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(window->isVisible());
    // Still in the list, so the test removes it itself. The other animator was dropped by the
    // handler and is not deleted here.
    delete other;
    delete window;
  }

  void activation_data() {
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<int>("active");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<bool>("handled");
    QTest::newRow("minimised") << true << 1 << QStringList() << true;
    QTest::newRow("activated") << false << 1 << QStringList{"forward"} << false;
    QTest::newRow("deactivated") << false << 0 << QStringList() << false;
  }
  void activation() {
    QFETCH(bool, minimised);
    QFETCH(int, active);
    QFETCH(QStringList, log);
    QFETCH(bool, handled);
    hooks->state.minimised = minimised;
    boardtest::MiniImage mini(Rect(0, 400, 80, 60), nullptr, WPrms());
    Desk().miniImage = &mini;
    EvnAppActivation event(active);
    // The qualified call skips any override in the test application and runs the handler of
    // KwAppDesk itself.
    Desk().KwAppDesk::Event(event);
    QCOMPARE(hooks->state.log, log);
    // A mini image in a passing mode goes when the application changes.
    QCOMPARE(mini.isVisible(), minimised);
    Desk().miniImage = nullptr;
    Q_UNUSED(handled);
  }

  void tips() {
    Window desk(nullptr, WPrms());
    hooks->state.desk = &desk;
    // With tool tips off, the tip goes to the desk's bar on entering and an empty text clears it
    // on leaving. With them on, the bar must not be touched.
    Desk().User().showToolTips.SetValue(Value(0));
    EvnEntersTip entering(true, IdNum(12453));
    SendEvn(entering, &Desk());
    EvnEntersTip leaving(false, IdNum(12453));
    SendEvn(leaving, &Desk());
    QCOMPARE(hooks->state.log, QStringList({"bar:tip12453", "bar:"}));
    hooks->state.log.clear();
    Desk().User().showToolTips.SetValue(Value(1));
    SendEvn(entering, &Desk());
    QCOMPARE(hooks->state.log, QStringList());
    hooks->state.desk = nullptr;
  }
};

// The moc output is included below because the class with Q_OBJECT is defined in this source file
// and not in a header.
ZE4_TEST(TestDeskHandler)
#include "test_DeskHandler.moc"
