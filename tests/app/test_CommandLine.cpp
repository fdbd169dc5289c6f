// The two readings of the command line and the first start's dialogs,
// through recording services: every web page, backup, help, welcome,
// batch run, notice, posted file and posted close is written to one log.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"

using kwtest::FreshKwApp;
using kwtest::ServicesScope;

namespace {

// File-wide because the hooks below are plain functions and lambdas without captures. It holds the
// events of one World in the order they were logged.
QStringList journal;
// What the batch maker's result says.
bool batchQuits = false;
// The agreement window's answers, in order; then the answer is "agree".
QList<int> agreementAnswers;
// FakeFirstStart reads this and the next flag when it is asked, so a test may still change them
// after building its World.
bool agreementDue = true;
bool welcomeDue = true;
// Stays -1 until the welcome hook runs; then it holds the clipboard hold found at that moment.
int clipboardHoldSeen = -1;

// Keeps its script in the globals above, so the object made by the service and the one a test
// builds itself answer alike.
class FakeFirstStart : public FirstStartRecord {
 public:
  bool AgreementDue() const override { return agreementDue; }
  bool WelcomeDue() const override { return welcomeDue; }
  int AskAgreement() override {
    journal << "agreement";
    // Each asking uses up one scripted answer. Falling back to "agree" lets a flow that asks again
    // come to an end.
    return agreementAnswers.isEmpty() ? int(KwApp::AnswerAgree) : agreementAnswers.takeFirst();
  }
  void ShowWelcome() override { journal << "first welcome"; }
  Error InstallStockPuzzles() override {
    journal << "install";
    return Error();
  }
};

// Returns the services by value, so a test can alter its copy before installing it, as the backup
// test does when it removes writeBackup.
KwAppServices Recording() {
  KwAppServices services;
  services.writeBackup = [](const String& options, const String& path, const String& name) {
    journal << QString("backup[%1|%2|%3]").arg(options, path, name);
    return Error();
  };
  services.runBatchMaker = [](const String& path) {
    journal << "batch:" + QString(path);
    CommandLineResult result;
    // batchQuits is read at the time of the call, so it can be set after the services are
    // installed.
    result.SetQuit(batchQuits);
    return result;
  };
  services.openWelcome = [] {
    // The hold has to be sampled here: for the welcome it is back at 0 when ReadCommandLine
    // returns.
    clipboardHoldSeen = KwApp::Get()->ClipboardHold();
    journal << "welcome";
  };
  services.showNotice = [](IdNum title, const String& text, int autoCloseMs, bool closeOnClick) {
    journal << QString("notice %1 %2 %3 %4").arg(title.Get()).arg(QString(text)).arg(autoCloseMs).arg(closeOnClick);
  };
  services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
    // Files named on the command line wait while the dialogs run.
    journal << QString("first start %1, files wait %2").arg(KwApp::Get()->firstStart & 1).arg(KwApp::Get()->IsDeferring());
    return std::make_unique<FakeFirstStart>();
  };
  return services;
}

void RecordWebPage(Application*, const String& path, const WwwParms& parms) {
  // Of the flags only SendNow is logged, as 0 or 1.
  journal << QString("web %1 %2 %3").arg(QString(path)).arg(parms.origin).arg((parms.flags & WwwParms::SendNow) != 0);
}

void RecordHelp(const String& topic, AWindow* window, bool nested) {
  // The window is logged as present or absent, because its address would differ from run to run.
  journal << QString("help %1 %2 %3").arg(QString(topic)).arg(window != nullptr).arg(nested);
}

// The queued files and commands, in queue order, then emptied.
void TakeQueue(qint64 nowMs) {
  // The index runs until QueueRecordAt gives null. Nothing is removed inside the loop, so the
  // positions stay valid.
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
    // Records without an event are skipped, and events of kinds other than the two below leave no
    // line.
    if (!record->event) continue;
    // The clock stands still, so the delay comes out exact: a command due in four seconds logs
    // 4000 and a file posted for now logs 0.
    const qint64 delay = record->due.Value() - nowMs;
    // For commands, "desk" in the log stands for a target other than the application, and "none"
    // for no target.
    const bool toApp = record->target == static_cast<Object*>(KwApp::Get());
    if (record->event->kind == EvnSysOpenFile::evnKind)
      journal << QString("open %1 %2 %3")
                     .arg(QString(static_cast<EvnSysOpenFile*>(record->event)->path))
                     .arg(toApp ? "app" : "?")
                     .arg(delay);
    else if (record->event->kind == EvnCommand::evnKind)
      journal << QString("command %1 %2 %3")
                     .arg(static_cast<EvnCommand*>(record->event)->cmd.Get())
                     .arg(toApp ? "app" : record->target ? "desk" : "none")
                     .arg(delay);
  }
  DiscardQueue();
}

// An object that stands for the desk window.
class Desk : public Object {};

// One test's world: fresh application, recording services and openers, a
// folder with files, a clock that stands still.
struct World {
  World() : services(Recording()) {
    // The globals get their defaults here, so a test must build its World first and change them
    // afterwards; set earlier, its values would be lost.
    journal.clear();
    batchQuits = false;
    agreementAnswers.clear();
    agreementDue = true;
    welcomeDue = true;
    clipboardHoldSeen = -1;
    // The opener is shared beyond this World, so the old one is kept for the destructor to put
    // back.
    previousOpener = KwApp::webPageOpener;
    KwApp::webPageOpener = &RecordWebPage;
    AWindow::SetHelpOpener(&RecordHelp);
    // Gives the application a desk, so the start-up test's command has a target that the journal
    // shows as "desk".
    fresh.App().desk = &desk;
    // Empty files are enough, because queued openings are logged and thrown away instead of being
    // carried out. The last name has the task suffix in the middle, to check that only the ending
    // counts.
    for (const char* name : {"a.puz", "with space.KwzlPuzzle", "job.vavazo", "job.VaVazo.jpg"}) {
      QFile file(dir.filePath(name));
      file.open(QIODevice::WriteOnly);
    }
  }
  ~World() {
    // The queue is emptied while desk is still alive, since queued commands may point to it;
    // members are destroyed only after this body.
    DiscardQueue();
    AWindow::SetHelpOpener(nullptr);
    KwApp::webPageOpener = previousOpener;
  }
  // Arguments with "DIR" standing for the folder.
  QStringList Arguments(const QStringList& given) const {
    QStringList list;
    for (QString argument : given) list << argument.replace("DIR", dir.path());
    return list;
  }
  // Runs one pass and returns what it logged. Queued files and commands are added after the call,
  // so they stand behind all service calls in the result, whatever order they arose in. Folder
  // paths become "DIR" again so that rows can hold fixed texts.
  QStringList Run(bool firstPass, const QStringList& arguments, bool* quits) {
    const CommandLineResult result = fresh.App().ReadCommandLine(firstPass, Arguments(arguments));
    *quits = result.Quits();
    TakeQueue(Ticks::NowMs());
    QStringList seen = journal;
    for (QString& line : seen) line.replace(dir.path(), "DIR");
    return seen;
  }

  // The order of the members counts: they are built from top to bottom and destroyed in reverse,
  // so the clock is in place before the application is made and outlives it.
  testclock::ClockScope clock;
  FreshKwApp fresh;
  ServicesScope services;
  KwApp::WebPageOpener previousOpener = nullptr;
  QTemporaryDir dir;
  Desk desk;
};

// The log of a first start with both dialogs due and the agreement given, which is what World sets
// up.
const QStringList kFirstStart{"first start 1, files wait 1", "agreement", "first welcome", "install"};

}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void theFirstPass_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<bool>("quits");
    const QString web = "web index.html c 1";
    // The backup hook gets empty options, path and name.
    const QString backup = "backup[||]";
    QTest::newRow("nothing") << QStringList{} << QStringList{} << false;
    QTest::newRow("the web page") << QStringList{"-wwwIndex"} << QStringList{web} << true;
    // The first pass compares without regard to letter case and accepts further letters after the
    // word.
    QTest::newRow("in capitals, with more letters") << QStringList{"-WWWINDEXpage"} << QStringList{web} << true;
    QTest::newRow("trimmed") << QStringList{"  -wwwindex\t"} << QStringList{web} << true;
    QTest::newRow("a backup") << QStringList{"-Backup"} << QStringList{backup} << true;
    // A match does not end the pass; later arguments are still read.
    QTest::newRow("both, in order") << QStringList{"-backup", "x", "-wwwIndex"} << QStringList{backup, web} << true;
    QTest::newRow("a hash ends the pass") << QStringList{"#", "-wwwIndex"} << QStringList{} << false;
    // A word that merely begins with a hash ends the pass too, but what was found before it keeps
    // its effect, including the quit.
    QTest::newRow("after a hash word") << QStringList{"-backup", "#rest", "-wwwIndex"} << QStringList{backup}
                                       << true;
    QTest::newRow("second-pass words are passed over")
        << QStringList{"-welcome", "-help", "-testSetup", "DIR/a.puz"} << QStringList{} << false;
  }
  void theFirstPass() {
    // The fetched journal hides the global of the same name. Run fills the global and returns a
    // copy with the paths replaced.
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, journal);
    QFETCH(bool, quits);
    World world;
    bool quit = false;
    QCOMPARE(world.Run(true, arguments, &quit), journal);
    QCOMPARE(quit, quits);
  }

  // A backup without its writer fails before the player's eyes, and the
  // program still quits.
  void aBackupWithoutItsWriterQuits() {
    World world;
    KwAppServices services = Recording();
    services.writeBackup = nullptr;
    // Declared after world, so it is destroyed first and the two scopes nest.
    ServicesScope without(services);
    // Static so that the lambda reaches it without a capture; cleared by hand because it keeps its
    // contents between runs.
    static QList<int> reported;
    reported.clear();
    const ReportErrorFn previous = SetErrorReporter([](ErrorData& record, const String&) {
      reported << record.Code().Get();
      record.SetFlag(ErrorData::Reported);
    });
    bool quit = false;
    world.Run(true, {"-backup"}, &quit);
    // Put back before the checks, because a failing one returns from the test.
    SetErrorReporter(previous);
    QVERIFY(quit);
    // The list must match as a whole, so the error has to be reported exactly once.
    QCOMPARE(reported, QList<int>{19121});
  }

  void theSecondPass_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<bool>("quits");
    // The first start does not depend on an argument: an empty command line runs it as well.
    QTest::newRow("nothing: the first start") << QStringList{} << kFirstStart << false;
    QTest::newRow("empty and unknown words") << QStringList{"", "  ", "-what", "@instalGift=x"} << kFirstStart
                                             << false;
    QTest::newRow("the welcome") << QStringList{"-welcome"} << (QStringList{"welcome"} + kFirstStart) << false;
    // Unlike the first pass, this one minds the letter case of its words.
    QTest::newRow("the welcome in another case") << QStringList{"-Welcome"} << kFirstStart << false;
    QTest::newRow("the help") << QStringList{"-help"} << (QStringList{"help welcome 0 1"} + kFirstStart) << false;
    // The start-up test ends the reading: the "-welcome" behind it has no effect and no
    // first-start dialog runs. The command goes to the desk four seconds later.
    QTest::newRow("the start-up test")
        << QStringList{"-testSetup", "-welcome"}
        << QStringList{"notice 11 Provant que app arranca 0 0", "command 164 desk 4000"} << false;
    QTest::newRow("a file") << QStringList{"DIR/a.puz"} << (kFirstStart + QStringList{"open DIR/a.puz app 0"})
                            << false;
    // Blanks are removed inside the quotes as well as the quotes themselves, while the blank
    // within the file name stays.
    QTest::newRow("a quoted file with a space")
        << QStringList{"\" DIR/with space.KwzlPuzzle \""}
        << (kFirstStart + QStringList{"open DIR/with space.KwzlPuzzle app 0"}) << false;
    QTest::newRow("a missing file is passed over") << QStringList{"DIR/none.puz"} << kFirstStart << false;
    // A task file also ends the reading, so a.puz is not opened and the first start is left out.
    // Its suffix matches in any letter case.
    QTest::newRow("a task file in small letters")
        << QStringList{"DIR/job.vavazo", "DIR/a.puz"} << QStringList{"batch:DIR/job.vavazo"} << false;
    // The task file goes to the batch maker without a check that it exists; an ordinary file that
    // is missing is skipped.
    QTest::newRow("a task file that does not exist")
        << QStringList{"DIR/other.VAVAZO"} << QStringList{"batch:DIR/other.VAVAZO"} << false;
    QTest::newRow("the word before another suffix")
        << QStringList{"DIR/job.VaVazo.jpg"} << (kFirstStart + QStringList{"open DIR/job.VaVazo.jpg app 0"})
        << false;
    // The hash that stops the first pass means nothing to the second.
    QTest::newRow("arguments after a hash are read")
        << QStringList{"#", "-welcome"} << (QStringList{"welcome"} + kFirstStart) << false;
  }
  void theSecondPass() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, journal);
    QFETCH(bool, quits);
    World world;
    bool quit = false;
    QCOMPARE(world.Run(false, arguments, &quit), journal);
    QCOMPARE(quit, quits);
    // The bit is cleared in the rows without dialogs too, such as the task file and the start-up
    // test.
    QCOMPARE(world.fresh.App().firstStart & 1, 0u);
  }

  // The batch maker's result is the command line's.
  void theBatchMakersQuitStands() {
    World world;
    batchQuits = true;
    bool quit = false;
    world.Run(false, {"DIR/job.vavazo"}, &quit);
    QVERIFY(quit);
  }

  // The welcome holds back the desk's clipboard offers while it is built;
  // the help holds them back for the rest of the run.
  void theClipboardHold_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("during");
    QTest::addColumn<int>("after");
    QTest::newRow("welcome") << "-welcome" << 1 << 0;
    // "during" stays -1 because the help does not go through the welcome hook, the one place that
    // samples the hold.
    QTest::newRow("help") << "-help" << -1 << 1;
  }
  void theClipboardHold() {
    QFETCH(QString, argument);
    QFETCH(int, during);
    QFETCH(int, after);
    World world;
    // With neither dialog due, the first start adds no window that could have a say in the hold.
    agreementDue = welcomeDue = false;
    bool quit = false;
    world.Run(false, {argument}, &quit);
    QCOMPARE(clipboardHoldSeen, during);
    QCOMPARE(world.fresh.App().ClipboardHold(), after);
  }

  // answers: the agreement window's answers in order.
  void theFirstStartDialogs_data() {
    QTest::addColumn<bool>("agreement");
    QTest::addColumn<bool>("welcome");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<bool>("quits");
    const QList<int> agree{KwApp::AnswerAgree};
    QTest::newRow("nothing due") << false << false << agree << QStringList{"install"} << false;
    QTest::newRow("all due") << true << true << agree << QStringList{"agreement", "first welcome", "install"}
                             << false;
    QTest::newRow("only the welcome") << false << true << agree << QStringList{"first welcome", "install"} << false;
    // An answer that is neither "agree" nor "show again" refuses, be it 19143 or 0. Then neither
    // the welcome nor the installation follows, and the program quits.
    QTest::newRow("refused") << true << true << QList<int>{19143} << QStringList{"agreement"} << true;
    // Each "show again" brings up the agreement once more, so three answers give three log lines
    // before the installation.
    QTest::newRow("asked again, then agreed")
        << true << false << QList<int>{KwApp::AnswerShowAgain, KwApp::AnswerShowAgain, KwApp::AnswerAgree}
        << QStringList{"agreement", "agreement", "agreement", "install"} << false;
    QTest::newRow("asked again, then refused") << true << true << QList<int>{KwApp::AnswerShowAgain, 0}
                                               << QStringList{"agreement", "agreement"} << true;
  }
  void theFirstStartDialogs() {
    QFETCH(bool, agreement);
    QFETCH(bool, welcome);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, journal);
    QFETCH(bool, quits);
    World world;
    agreementDue = agreement;
    welcomeDue = welcome;
    agreementAnswers = answers;
    // Always due: an agreement once given must end the asking.
    FakeFirstStart record;
    record.force = true;
    const CommandLineResult result = world.fresh.App().FirstStartDialogs(record);
    // The global journal is meant, since the expected one hides it here. It has no "first start"
    // line because the test builds the record itself and does not go through the service.
    QCOMPARE(::journal, journal);
    QCOMPARE(result.Quits(), quits);
  }

  // Each program option with its key, default and whether the settings
  // keep it.
  void theProgramOptions_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<bool>("kept");
    QTest::newRow("help") << 169 << "help" << QVariant(QString()) << false << false;
    QTest::newRow("lang") << 179 << "lang" << QVariant(QString()) << false << true;
    QTest::newRow("eula") << 262 << "eula" << QVariant(QString()) << false << false;
    QTest::newRow("fullScreen") << 306 << "fullScreen" << QVariant(0) << true << true;
    // Whether an option is boolean does not follow from its default: lockRota is boolean with an
    // empty text, viewInGallery is not although its default is 0.
    QTest::newRow("lockRota") << 307 << "lockRota" << QVariant(QString()) << true << true;
    QTest::newRow("wakeLock") << 308 << "wakeLock" << QVariant(false) << true << true;
    QTest::newRow("appInfo") << 312 << "appInfo" << QVariant(QString()) << false << false;
    QTest::newRow("viewInGallery") << 12598 << "viewInGallery" << QVariant(0) << false << false;
    QTest::newRow("spsh_x_lbl") << 13309 << "spsh_x_lbl" << QVariant(QString()) << false << true;
    QTest::newRow("spsh_test") << 13314 << "spsh_test" << QVariant(0) << false << true;
  }
  void theProgramOptions() {
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QFETCH(bool, boolean);
    QFETCH(bool, kept);
    PropsOfIdStore table(true);
    KwApp::RegisterProgramOptions(table);
    // The rows cover ten of the options; the count guards the total, and
    // theProgramOptionsComeInOrder names the ids of all fifteen.
    QCOMPARE(table.Count(), 15);
    PropsOfId* option = table.Find(IdNum(id));
    QVERIFY(option);
    QCOMPARE(QString(option->settingsName), name);
    QCOMPARE(option->defaultValue, value);
    QCOMPARE(option->IsBoolean(), boolean);
    QCOMPARE(option->IsLoadable(), kept);
  }

  // The table keeps the order of the options.
  void theProgramOptionsComeInOrder() {
    PropsOfIdStore table(true);
    KwApp::RegisterProgramOptions(table);
    QList<int> ids;
    for (int i = 0; i < table.Count(); ++i) ids << table.At(i)->id.Get();
    // A new option needs its id at the right place in this list and a higher count in
    // theProgramOptions.
    QCOMPARE(ids, (QList<int>{169, 179, 262, 305, 306, 307, 308, 312, 12598, 13306, 13307, 13308, 13309, 13313,
                              13314}));
  }
};

ZE4_TEST(TestCommandLine)
#include "test_CommandLine.moc"
