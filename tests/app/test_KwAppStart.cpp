#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;
using kwtest::ServicesScope;
using testclock::ClockScope;

namespace {

// Every seam the start and the end reach, in the order they were called.
QStringList calls;
// Answers the first folder check; secondCheckOk answers each later one.
bool foldersOk = true;
bool secondCheckOk = true;
int folderChecks = 0;
// What the next Open will answer, while databaseIsOpen is the resulting state that IsOpen reports
// until Close.
bool databaseOpens = false;
bool databaseIsOpen = false;
bool sessionOpen = false;
// Zero makes folderError return an empty Error. Another value becomes the code of the returned
// error, with "/p" as its text.
int folderRecordCode = 0;
QList<int> reported;
// Takes the place of the error reporter: it keeps the code for the test and sets the Reported flag
// on the caller's record, so the record counts as shown.
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

void Note(const QString& call) { calls << call; }

// Knows exactly one key and gives an empty text for each id, so a test can tell by the key that
// the application holds this object.
class KeyedTexts : public AddOnTexts {
 public:
  String TextOf(IdNum) const override { return String(); }
  bool HasKey(const String& key) const override { return key == "qzn"; }
};

// The lambdas capture nothing and work on the namespace-level state, so the returned set stays
// valid after this function ends, and a flag changed later still takes effect.
KwAppServices Recording() {
  KwAppServices s;
  s.dirPuzzles = [] {
    Note("dirPuzzles");
    return String("/p");
  };
  s.folderError = [] {
    Note("folderError");
    return folderRecordCode ? Error(IdNum(folderRecordCode), String("/p")) : Error();
  };
  // The counter rises before the comparison, so call 1 returns foldersOk and call 2 onwards
  // returns secondCheckOk.
  s.checkFolders = [] {
    Note("checkFolders");
    return ++folderChecks == 1 ? foldersOk : secondCheckOk;
  };
  s.cleanTempFolders = [] { Note("cleanTemp"); };
  // Hands out a new object and keeps no pointer to it, so it belongs to the receiver.
  s.loadAddOns = []() -> AddOnTexts* {
    Note("loadAddOns");
    return new KeyedTexts;
  };
  // The pause is noted, not taken, so the end's 250 ms cost the tests no time.
  s.sleepMs = [](int ms) { Note(QString("sleep %1").arg(ms)); };
  // Adds no entry to the call list, so looking up a shelf does not disturb the expected order.
  s.shelfFolder = [](const String& spec) { return String("/shelves/") + spec; };
  return s;
}

// The catalogue, the web client and the sound thread, noting their calls.
class Recorder final : public CatalogueDatabase, public WebClient, public SoundOutput {
 public:
  // A failed open returns code 19110 and leaves the catalogue closed; a successful one makes
  // IsOpen true.
  Error Open(const String& folder) override {
    Note("openDatabase " + folder);
    databaseIsOpen = databaseOpens;
    return databaseOpens ? Error() : Error(IdNum(19110), String());
  }
  void Forget() override { Note("dropDatabase"); }
  bool IsOpen() const override { return databaseIsOpen; }
  void Close() override {
    Note("closeDatabase");
    databaseIsOpen = false;
  }
  void Create() override { Note("createCloud"); }
  void Delete() override { Note("deleteCloud"); }
  // Decides whether the end has a session to close; the "endSession" entry is expected only when
  // this is true.
  bool HasSession() const override { return sessionOpen; }
  void EndSession() override { Note("endSession"); }
  void Start(int priority) override { Note(QString("startSounds %1").arg(priority)); }
  void Stop(int ms) override { Note(QString("stopSounds %1").arg(ms)); }
  void Play(int slot) override { Note(QString("play %1").arg(slot)); }
  // Noted as "play now", so it cannot be mistaken for a plain "play" entry when the call lists are
  // compared.
  bool PlayNow(int slot, float volume) override {
    Note(QString("play now %1 %2").arg(slot).arg(double(volume)));
    return true;
  }
  // Left out of the call list on purpose of order checks: changes of the game state would
  // otherwise mix with the start and end steps.
  void SetGameInPlay(bool playing) override { (void)playing; }

  // One object fills three roles, so calls to the catalogue, web client and sound output fall into
  // one list in their true order. The set holds plain pointers to this recorder, which must
  // therefore outlive its use.
  AppRoleSet Roles() {
    AppRoleSet set;
    set.catalogue = this;
    set.web = this;
    set.sound = this;
    return set;
  }
};

// One queued event: its receiver, a short text for its kind and content, and the milliseconds left
// until it is due.
struct Posted {
  Object* target;
  QString what;
  qint64 delay;
};

// What the queue holds: commands by id, clipboard notices by their flag.
QList<Posted> Queue() {
  QList<Posted> found;
  // Held over the whole walk, so the count and the records cannot change between two steps. The
  // records are only read and stay in the queue.
  QMutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    if (!record || !record->event) continue;
    QString what;
    // The kind is tested before each cast. Events of other kinds are skipped, so the size of the
    // result counts commands and clipboard notices alone.
    if (record->event->kind == EvnCommand::evnKind)
      what = QString("cmd %1").arg(static_cast<EvnCommand*>(record->event)->cmd.Get());
    else if (record->event->kind == EvnClipboard::evnKind)
      what = QString("clipboard %1").arg(static_cast<EvnClipboard*>(record->event)->initial);
    else
      continue;
    // The due time is absolute, so the current time is taken off. The exact delays expected below
    // rely on the clock that ClockScope controls.
    found << Posted{record->target, what, record->due.Value() - Ticks::NowMs()};
  }
  return found;
}

// One test's start: the seams record, the style and the queue go back.
class StartWorld {
 public:
  // The style's name is read here, before a start can change the style, so that the destructor can
  // restore it.
  StartWorld() : services(Recording()), roles(recorder.Roles()), style(QApplication::style()->objectName()) {
    // Comes after the members are built, so anything noted while they were set up is dropped as
    // well.
    calls.clear();
    foldersOk = secondCheckOk = true;
    folderChecks = 0;
    databaseOpens = databaseIsOpen = sessionOpen = false;
    folderRecordCode = 0;
    reported.clear();
    previousReporter = SetErrorReporter(&NoteReport);
    KwApp::SetMenuTextHeight([] { return 20.0f; });
    // Events left by an earlier test would otherwise show up in Queue().
    DiscardQueue();
    App().SetGame(&game);
    // Events meant for the game are expected at this object, which lets the tests compare the
    // receiver by address.
    game.target = &puzzleObject;
    // Notes the step and reports success without making a window.
    App().deskWindow = [] {
      Note("desk");
      return true;
    };
    // The quit flags are read when the call comes, so a test can set them after building the
    // world, as long as Start has not run yet.
    App().commandLine = [this](bool first) {
      Note(first ? "commandLine 1" : "commandLine 2");
      CommandLineResult result;
      // Each flag acts on its own pass only: quitFirst leaves the second pass alone, and the
      // reverse.
      if ((first && quitFirst) || (!first && quitSecond)) result.quit = 1;
      return result;
    };
  }
  // Runs while the members still exist, so the queue is emptied before puzzleObject, which its
  // records may point to, is destroyed. It does not call End; a test that starts fully does that
  // itself.
  ~StartWorld() {
    SetErrorReporter(previousReporter);
    DiscardQueue();
    App().setStyleSheet(QString());
    KwApp::SetMenuTextHeight(nullptr);
    // The factory returns null for a name it does not know, and then the present style stays.
    // QApplication takes ownership of the style it is given.
    if (QStyle* restored = QStyleFactory::create(style)) QApplication::setStyle(restored);
    // The application must let go of the game before the member is destroyed.
    App().SetGame(nullptr);
  }

  kwtest::KwTestApp& App() { return world.App(); }

  // The order of these members matters: they are built from top to bottom and destroyed in
  // reverse. The recorder stands before roles, which receives pointers to it, so roles ends first.
  SettingsWorld world;
  ServicesScope services;
  Recorder recorder;
  kwtest::RolesScope roles;
  ClockScope clock;
  FakeGame game;
  Object puzzleObject;
  bool quitFirst = false;
  bool quitSecond = false;

 private:
  QString style;
  ReportErrorFn previousReporter = nullptr;
};

}  // namespace

// Qt Test runs a function with a matching _data function once for each row, so a StartWorld local
// to the test is built anew for every row.
class TestKwAppStart : public QObject {
  Q_OBJECT

 private slots:
  // The steps come in their order: later subsystems rely on what the
  // earlier ones made.
  void theStartRunsInItsOrder() {
    StartWorld w;
    QVERIFY(w.App().Start());
    // The folders are checked again after the first command line pass, and "/p" from dirPuzzles is
    // the folder the catalogue is opened in. "dropDatabase" follows because databaseOpens is false
    // by default and the open fails.
    const QStringList expected{"dirPuzzles",    "folderError",  "checkFolders",    "cleanTemp",
                               "commandLine 1", "checkFolders", "loadAddOns",      "dirPuzzles",
                               "openDatabase /p", "dropDatabase", "desk",          "commandLine 2",
                               "createCloud",   "startSounds 7", "play 1"};
    QCOMPARE(calls, expected);
    // A width above zero shows that the pictures hold image data and are not merely allocated.
    QVERIFY(w.App().PinPicture() && w.App().PinPicture()->Width() > 0);
    QVERIFY(w.App().LoupePicture() && w.App().LoupePicture()->Width() > 0);
    QVERIFY(w.App().CoverCursor() && !w.App().CoverCursor()->pixmap().isNull());
    QCOMPARE(w.App().ForbiddenCursor()->shape(), Qt::ForbiddenCursor);
    QCOMPARE(w.App().ClosedHandCursor()->shape(), Qt::ClosedHandCursor);
    // Only the file name is compared, since the folder depends on where the test program was
    // built.
    QVERIFY(w.App().Global().programLocation.GetString().endsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    QVERIFY(w.App().Accounts().IsLoaded());

    // The start-up load goes to the game, the first clipboard notice to the
    // desk, and the save macro's command to the application.
    const QList<Posted> queued = Queue();
    // The entries stand in queue order, not by due time: the delays run 250, 200, 100.
    QCOMPARE(queued.size(), 3);
    QCOMPARE(queued[0].target, &w.puzzleObject);
    QCOMPARE(queued[0].what, QString("cmd 12436"));
    QCOMPARE(queued[0].delay, qint64(250));
    QCOMPARE(queued[1].target, static_cast<Object*>(&w.App()));
    QCOMPARE(queued[1].what, QString("clipboard 1"));
    QCOMPARE(queued[1].delay, qint64(200));
    QCOMPARE(queued[2].target, static_cast<Object*>(&w.App()));
    QCOMPARE(queued[2].what, QString("cmd 294"));
    QCOMPARE(queued[2].delay, qint64(100));
    w.App().End();
  }

  void aStartEndsEarly_data() {
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("secondCheck");
    QTest::addColumn<bool>("quitFirst");
    QTest::addColumn<bool>("quitSecond");
    QTest::addColumn<QString>("lastCall");
    QTest::addColumn<bool>("desk");
    // The lastCall column shows how far the start came. "checkFolders" ends two rows: here it is
    // the first check, in the third row the second one, after the first command line pass.
    QTest::newRow("unusable folders") << false << true << false << false << "checkFolders" << false;
    QTest::newRow("first pass quits") << true << true << true << false << "commandLine 1" << false;
    QTest::newRow("second check fails") << true << false << false << false << "checkFolders" << false;
    QTest::newRow("second pass quits") << true << true << false << true << "commandLine 2" << true;
  }
  // A quit before the desk leaves no window; one after it leaves the desk
  // shown. No start-up load is queued either way.
  void aStartEndsEarly() {
    QFETCH(bool, folders);
    QFETCH(bool, secondCheck);
    QFETCH(bool, quitFirst);
    QFETCH(bool, quitSecond);
    QFETCH(QString, lastCall);
    QFETCH(bool, desk);
    StartWorld w;
    // Must follow the construction of the world, whose constructor sets both flags to true.
    foldersOk = folders;
    secondCheckOk = secondCheck;
    w.quitFirst = quitFirst;
    w.quitSecond = quitSecond;
    QVERIFY(!w.App().Start());
    QCOMPARE(calls.last(), lastCall);
    QCOMPARE(calls.contains("desk"), desk);
    // The web client and the start sound come after the second command line pass, so none of the
    // rows may reach them.
    QVERIFY(!calls.contains("createCloud"));
    QVERIFY(!calls.contains("play 1"));
    QVERIFY(Queue().isEmpty());
  }

  // A catalogue that opens stays; the add-on key never grants anything.
  void anOpenCatalogueIsKeptAndClosedAtTheEnd() {
    StartWorld w;
    // Makes Open succeed, so the catalogue counts as open until the end closes it. In the other
    // tests it stays closed, which is why their end shows no "closeDatabase".
    databaseOpens = true;
    QVERIFY(w.App().Start());
    QVERIFY(!calls.contains("dropDatabase"));
    QVERIFY(w.App().AddOns() && w.App().AddOns()->HasKey("qzn"));
    // Leaves only the calls made by End for the check below.
    calls.clear();
    w.App().End();
    QVERIFY(calls.contains("closeDatabase"));
  }

  // A batch task loads its first made puzzle from the made-puzzles shelf
  // at once, instead of queuing the start-up load.
  void aBatchTaskLoadsItsFirstPuzzle() {
    StartWorld w;
    // The task must be filled in before Start, which decides from it whether to load a puzzle
    // directly.
    MakeTask& task = w.App().Task();
    task.packName = "make";
    task.puzzleKeys << "x" << "y";
    QVERIFY(w.App().Start());
    // The shelf name "--YmCreatedPuzzles" gets the "/shelves/" prefix from shelfFolder, then the
    // first key "x" and the extension follow. The second key "y" is not loaded by the start.
    QCOMPARE(w.game.loads, QStringList{"/shelves/--YmCreatedPuzzles/x.KwzlPuzzle 10 1"});
    for (const Posted& posted : Queue()) QVERIFY(posted.what != "cmd 12436");
    w.App().End();
  }

  void theEndRunsInItsOrder_data() {
    QTest::addColumn<bool>("mute");
    QTest::addColumn<bool>("session");
    QTest::addColumn<QStringList>("expected");
    // "play 10" depends on the mute setting and "endSession" on the session, while the last three
    // steps are the same in both rows.
    QTest::newRow("sound, no session")
        << false << false << QStringList{"play 10", "sleep 250", "deleteCloud", "stopSounds 10000"};
    QTest::newRow("muted, with session")
        << true << true << QStringList{"endSession", "sleep 250", "deleteCloud", "stopSounds 10000"};
  }
  // Muted, neither sound plays but the pause stays.
  void theEndRunsInItsOrder() {
    QFETCH(bool, mute);
    QFETCH(bool, session);
    QFETCH(QStringList, expected);
    StartWorld w;
    // Set before Start because the setting governs the start sound as well as the end sound.
    w.App().User().mute.SetValue(Value(mute ? 1 : 0));
    QVERIFY(w.App().Start());
    QCOMPARE(calls.contains("play 1"), !mute);
    calls.clear();
    // Set only after the start, so the session is there for End alone.
    sessionOpen = session;
    w.App().End();
    QCOMPARE(calls, expected);
    QVERIFY(!w.App().AddOns());
    QVERIFY(!w.App().CoverCursor());
    w.App().User().mute.SetValue(Value(0));
  }

  void aFolderProblemIsReportedOnce_data() {
    QTest::addColumn<bool>("folders");
    QTest::addColumn<bool>("reportedAtReturn");
    QTest::newRow("the check let it pass") << true << true;
    QTest::newRow("the check showed it") << false << false;
  }
  // A problem the folder check let pass reaches the player as the start
  // returns; one the check showed itself is not shown twice. The failed
  // catalogue is never shown.
  void aFolderProblemIsReportedOnce() {
    QFETCH(bool, folders);
    QFETCH(bool, reportedAtReturn);
    StartWorld w;
    foldersOk = folders;
    // Makes folderError return an error with this code during the start. With the check passing,
    // the code must arrive at NoteReport; with the check failing, it must not.
    folderRecordCode = 411;
    // The second check stays true, so the first one alone decides the result.
    QCOMPARE(w.App().Start(), folders);
    QCOMPARE(reported.contains(411), reportedAtReturn);
    // The catalogue does fail to open here, as databaseOpens is false, yet its code must not reach
    // the reporter.
    QVERIFY(!reported.contains(19110));
    // End belongs to a completed start only.
    if (folders) w.App().End();
  }

  void accountsAreReadInOrder_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("alias");
    QTest::newRow("two with current")
        << QByteArray("[Account]\n0=ann/-ok-\n1=bob\ncurrent=bob\nalias=B\n") << QStringList{"ann", "bob"}
        << "bob" << "B";
    // Keys 0 and 1 are read, key 2 is missing and ends the reading, so "dan" under key 3 is not
    // found.
    QTest::newRow("a gap ends the list")
        << QByteArray("[Account]\n0=ann\n1=bob\n3=dan\n") << QStringList{"ann", "bob"} << "" << "";
    // "ann" counts as a repeat of "Ann" and is dropped, and the current name then comes out empty.
    QTest::newRow("case differs only")
        << QByteArray("[Account]\n0=Ann\n1=ann\ncurrent=ann\n") << QStringList{"Ann"} << "" << "";
    // Even without an Account section the list counts as loaded, just empty.
    QTest::newRow("none") << QByteArray("[General]\nx=1\n") << QStringList{} << "" << "";
  }
  void accountsAreReadInOrder() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, names);
    QFETCH(QString, current);
    QFETCH(QString, alias);
    SettingsWorld world(0, ini);
    KwApp& app = world.App();
    app.LoadAccounts();
    QStringList read;
    for (int i = 0; i < app.Accounts().Count(); ++i) read << QString(app.Accounts().At(i).Name());
    QCOMPARE(read, names);
    QCOMPARE(QString(app.Accounts().CurrentName()), current);
    QCOMPARE(QString(app.Accounts().Alias()), alias);
    QVERIFY(app.Accounts().IsLoaded());
  }

  void aSoundPlaysUnlessMutedOrOff_data() {
    QTest::addColumn<bool>("mute");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("played");
    QTest::newRow("plays") << false << 3 << true;
    QTest::newRow("muted") << true << 3 << false;
    // Slot 1 is the one whose entry in the off list is not zero.
    QTest::newRow("slot off") << false << 1 << false;
    QTest::newRow("past the off list") << false << 7 << true;
  }
  void aSoundPlaysUnlessMutedOrOff() {
    QFETCH(bool, mute);
    QFETCH(int, slot);
    QFETCH(bool, played);
    StartWorld w;
    w.App().User().mute.SetValue(Value(mute ? 1 : 0));
    // The list is indexed by slot: 0, 1, 0 covers slots 0 to 2 and turns off slot 1. Slots 3 and 7
    // lie past its end and count as on.
    w.App().SoundsOff().Add(0);
    w.App().SoundsOff().Add(1);
    w.App().SoundsOff().Add(0);
    w.App().PlaySound(slot);
    QCOMPARE(calls.contains(QString("play %1").arg(slot)), played);
    w.App().User().mute.SetValue(Value(0));
  }

  // A made puzzle lies in the script's "_Path" folder, else beside its
  // source picture, named after its key.
  void aMadePuzzleLiesInTheTaskFolder_data() {
    QTest::addColumn<QString>("pathSetting");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("picture");
    QTest::newRow("own folder") << "/a/b" << "/Tit:X" << 0 << "/a/b/x.KwzlPuzzle" << "/src/x.jpg";
    QTest::newRow("picture folder") << "" << "/Tit:Y" << 1 << "/src/p7.KwzlPuzzle" << "/src/p7.jpg";
    // The "src" part of the line renames only the source picture; the puzzle keeps its key "p7" as
    // file name.
    QTest::newRow("a named source") << "" << "/Tit:Y/src:sea" << 1 << "/src/p7.KwzlPuzzle" << "/src/sea.jpg";
    // Index -1 stands for the task's current puzzle, which is 1 here, so the key is "p7".
    QTest::newRow("current") << "/a/b" << "/Tit:Y" << -1 << "/a/b/p7.KwzlPuzzle" << "/src/p7.jpg";
    // There are two keys, so index 2 has no puzzle and both paths are empty.
    QTest::newRow("past the keys") << "/a/b" << "/Tit:Y" << 2 << "" << "";
  }
  void aMadePuzzleLiesInTheTaskFolder() {
    QFETCH(QString, pathSetting);
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, path);
    QFETCH(QString, picture);
    // Declared before the task, so the task and its script settings are gone before the folder is
    // removed.
    QTemporaryDir dir;
    MakeTask task;
    task.scriptPath = dir.filePath("pack.VaVazo");
    task.packName = "Pack1";
    task.group = "Pack1";
    // Values are stored under the group name "Pack1", while ScriptValue is later asked for the
    // bare "_Images" and adds the group itself.
    task.Script().setValue("Pack1/_Path", pathSetting);
    task.Script().setValue("Pack1/_Images", "/src");
    task.Script().setValue("Pack1/p7", line);
    task.puzzleKeys << "x" << "p7";
    task.current = 1;
    QCOMPARE(QString(task.PicturePath(index)), picture);
    QCOMPARE(QString(task.PuzzlePath(index)), path);
    QCOMPARE(QString(task.ScriptValue("_Images")), QString("/src"));
  }

  // The score is refreshed at most once a second and never for a
  // completed game or one not in play.
  void theTickRefreshesTheScoreOnceASecond() {
    StartWorld w;
    w.game.playing = true;
    // The first tick refreshes at once. After 999 ms more nothing happens, and one further
    // millisecond completes the second.
    w.App().OnTick();
    QCOMPARE(w.game.scoreRefreshes, 1);
    w.clock.Advance(999);
    w.App().OnTick();
    QCOMPARE(w.game.scoreRefreshes, 1);
    w.clock.Advance(1);
    w.App().OnTick();
    QCOMPARE(w.game.scoreRefreshes, 2);
    // Makes a refresh long overdue, so only the completed flag, and then the missing play, can
    // hold it back.
    w.clock.Advance(5000);
    w.game.completed = true;
    w.App().OnTick();
    QCOMPARE(w.game.scoreRefreshes, 2);
    w.game.completed = false;
    w.game.playing = false;
    w.App().OnTick();
    QCOMPARE(w.game.scoreRefreshes, 2);
  }

  void theFilterQuestionComesOnce_data() {
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("stillRunning");
    QTest::addColumn<bool>("posted");
    QTest::newRow("yes shows all") << true << false << qint64(5001) << 135 << 1 << false << true;
    QTest::newRow("no keeps the filter") << true << false << qint64(5001) << 136 << 1 << false << false;
    // The limit is exclusive: 5000 ms is too early, 5001 ms is enough.
    QTest::newRow("too early") << true << false << qint64(5000) << 135 << 0 << true << false;
    QTest::newRow("while dragging") << true << true << qint64(9000) << 135 << 0 << true << false;
    // Without the filtered state the running flag is cleared and no question comes, however long
    // the time.
    QTest::newRow("filter gone") << false << false << qint64(9000) << 135 << 0 << false << false;
  }
  void theFilterQuestionComesOnce() {
    QFETCH(bool, filtered);
    QFETCH(bool, dragging);
    QFETCH(qint64, ms);
    QFETCH(int, answer);
    QFETCH(int, asked);
    QFETCH(bool, stillRunning);
    QFETCH(bool, posted);
    StartWorld w;
    // Static so that the lambda can use them without a capture. They keep their values between
    // rows and are therefore reset just below.
    static int answerGiven = 0;
    static int questions = 0;
    answerGiven = answer;
    questions = 0;
    // Starts from the installed set, so replacing one entry leaves the other recording seams in
    // place.
    KwAppServices s = KwApp::Services();
    s.askQuestion = [](IdNum text, int buttons) {
      // Only the expected text and button set count, so a different question would not raise the
      // number.
      if (text.Get() == 13076 && buttons == 194) ++questions;
      return answerGiven;
    };
    KwApp::SetServices(s);
    w.game.playing = true;
    w.game.state = filtered ? CurrentGame::StFiltered : 0;
    w.game.filterRunning = true;
    w.game.dragging = dragging;
    w.game.filterMs = ms;
    // Two ticks in a row show that an answered question does not return, whichever answer was
    // given.
    w.App().OnTick();
    w.App().OnTick();
    QCOMPARE(questions, asked);
    QCOMPARE(w.game.filterRunning, stillRunning);
    bool found = false;
    for (const Posted& p : Queue()) found = found || (p.target == &w.puzzleObject && p.what == "cmd 13032");
    QCOMPARE(found, posted);
  }

  // A gift's first text shows while the start animations run; the second
  // once the puzzle is complete and two seconds have passed.
  void giftTextsShowInTurn() {
    StartWorld w;
    // Static for use in the lambda without a capture, hence emptied at the beginning.
    static QStringList shown;
    shown.clear();
    KwAppServices s = KwApp::Services();
    s.showGiftText = [](const String& text) { shown << QString(text); };
    KwApp::SetServices(s);
    AnimatorHooks hooks = KwApp::Animators();
    // A copy with one hook changed; the untouched set is kept to be put back at the end, as
    // StartWorld does not look after these hooks.
    AnimatorHooks running = hooks;
    running.running = [] { return true; };
    KwApp::SetAnimatorHooks(running);
    w.game.playing = true;
    w.game.state = CurrentGame::StGiftMessage;
    w.game.gifts[0] = "hello";
    w.game.gifts[1] = "well done";
    w.App().OnTick();
    QCOMPARE(shown, QStringList{"hello"});
    // The flag must survive the first text, because the second one is still to come.
    QVERIFY(w.game.state & CurrentGame::StGiftMessage);
    w.game.state |= CurrentGame::StCompleted;
    // Exactly 2000 ms is not yet enough, so the list keeps its single entry; 2001 ms brings the
    // second text.
    w.game.giftMs = 2000;
    w.App().OnTick();
    QCOMPARE(shown.size(), 1);
    w.game.giftMs = 2001;
    w.App().OnTick();
    QCOMPARE(shown, (QStringList{"hello", "well done"}));
    KwApp::SetAnimatorHooks(hooks);
  }
};

// The moc file is included below because the Q_OBJECT class is declared in a source file and not
// in a header.
ZE4_TEST(TestKwAppStart)
#include "test_KwAppStart.moc"
