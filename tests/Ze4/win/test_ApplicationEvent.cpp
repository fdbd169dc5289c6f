#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/shell/MachineId.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace testapp;

namespace {
// The error box of these tests: it keeps the text instead of showing it.
QStringList boxes;
void CaptureBox(const String& text) { boxes << text; }

int urlBoxAnswer = 0;
QStringList urlBoxTexts;
int AnswerUrlBox(const String& text) {
  urlBoxTexts << text;
  return urlBoxAnswer;
}

// A worker that tells its own end.
class EndingWork : public Thread {
 public:
  explicit EndingWork(bool* gone) : gone(gone) {}
  ~EndingWork() override { *gone = true; }
  void Do() override {}
  bool* gone;
};

Error FillFromDigest(MachineId& record, bool forced) {
  record.id = ByteArray(QByteArray::fromHex("00ff10ab"));
  record.value = forced ? 2 : 1;
  return Error();
}
Error FailLookup(MachineId&, bool) { return Error(IdNum(357), String("no host id")); }

// Presses or lets go of Shift on a window, as the user does.
class ShiftKey {
 public:
  ShiftKey() { window.create(); }
  void Press() { QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier); }
  void Release() { QTest::keyRelease(&window, Qt::Key_Shift, Qt::NoModifier); }
  ~ShiftKey() { Release(); }

 private:
  QWindow window;
};

// The application's bindings for one test: a right press runs 31 with the
// parameter 7, Ctrl+S runs 32.
class BindingList {
 public:
  explicit BindingList(Application& app) : app(app) {
    auto* list = new CommandBindings;
    CommandBinding press;
    press.command = IdNum(31);
    press.param = 7;
    press.eventKind = UsrMouPress;
    press.modifiers = 1;
    AddBinding(*list, press);
    CommandBinding save;
    save.command = IdNum(32);
    save.eventKind = UsrKeyPress;
    save.code = Qt::Key_S;
    save.modifiers = Qt::ControlModifier;
    AddBinding(*list, save);
    app.SetBindings(list);
  }
  ~BindingList() {
    app.SetBindings(nullptr);
    for (int button = 0; button < DragState::ButtonCount; ++button) app.Drag().SetButtonMark(button, 0);
  }

 private:
  Application& app;
};

// Keeps the commands sent to it.
class CommandRecorder : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != EvnCommand::evnKind) return 0;
    auto& command = static_cast<EvnCommand&>(event);
    log << QString("cmd %1 %2").arg(command.cmd.Get()).arg(command.param);
    return 1;
  }
  QStringList log;
};
}  // namespace

class TestAppEvent : public QObject {
  Q_OBJECT

 public slots:
  // The handler of opened addresses during these tests.
  void openUrl(const QUrl& url) { opened << url.toString(QUrl::FullyEncoded); }

 private:
  QStringList opened;
  ErrorBoxFn previousBox = nullptr;
  Application::UrlBox previousUrlBox = nullptr;

 private slots:
  void initTestCase() {
    previousBox = SetErrorBox(&CaptureBox);
    previousUrlBox = Application::SetUrlBox(&AnswerUrlBox);
    QDesktopServices::setUrlHandler("http", this, "openUrl");
    QDesktopServices::setUrlHandler("https", this, "openUrl");
  }
  void cleanupTestCase() {
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    Application::SetUrlBox(previousUrlBox);
    SetErrorBox(previousBox);
  }
  void init() {
    boxes.clear();
    opened.clear();
    urlBoxTexts.clear();
    urlBoxAnswer = 0;
    queuetest::DrainQueue();
  }
  void cleanup() {
    MachineId::SetLookup(nullptr);
    queuetest::DrainQueue();
  }

  // The application takes its own notices and lets every command, control
  // change and unknown event go on to the base handler.
  void takesItsOwnKindsAndPassesTheRest_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("taken");
    QTest::newRow("created") << 0 << true;
    QTest::newRow("any command") << 1 << false;
    QTest::newRow("control 308 changed") << 2 << false;
    QTest::newRow("other control changed") << 3 << false;
    QTest::newRow("ready") << 4 << true;
    QTest::newRow("error that is ok") << 5 << true;
    QTest::newRow("generic of an unknown sub-id") << 6 << false;
    QTest::newRow("machine id") << 7 << true;
    QTest::newRow("variable") << 8 << true;
    QTest::newRow("dynamic variable nobody knows") << 9 << false;
    QTest::newRow("timer") << 10 << false;
  }
  void takesItsOwnKindsAndPassesTheRest() {
    QFETCH(int, which);
    QFETCH(bool, taken);
    FreshApp fresh;
    Value answer;
    std::unique_ptr<Evn> event;
    switch (which) {
      case 0: event.reset(new EvnCreated); break;
      case 1: event.reset(new EvnCommand(IdNum(4711), 3)); break;
      case 2: event.reset(new EvnCtlChanged(IdNum(308))); break;
      case 3: event.reset(new EvnCtlChanged(IdNum(12))); break;
      case 4: event.reset(new EvnAppReady); break;
      case 5: event.reset(new EvnError); break;
      case 6: event.reset(new EvnGeneric(IdNum(999), String("x"))); break;
      case 7: event.reset(new EvnGotMachineId(new MachineId)); break;
      case 8: event.reset(new EvnSetVar(77001, Value(5))); break;
      case 9: event.reset(new CmdSolveDynaVar(77002, &answer)); break;
      default: event.reset(new EvnTimer); break;
    }
    QCOMPARE(SendEvn(*event, &fresh.App()) != 0, taken);
    QCOMPARE(event->IsHandled(), taken);
    QVERIFY(boxes.isEmpty());
    QVERIFY(answer.variant.isNull());
  }

  void readyIsLoggedAndStillReachesTheBase() {
    FreshApp fresh;
    fresh.App().Log().SetLogging(true);
    EvnAppReady ready;
    QVERIFY(SendEvn(ready, &fresh.App()) != 0);
    QVERIFY(fresh.App().Log().Text().startsWith("OS_INIT3"));
  }

  // A posted error that is not ok is shown with where it happened.
  void showsAPostedErrorThatIsNotOk() {
    FreshApp fresh;
    auto* posted = new EvnError;
    posted->error = Error(IdNum(357), String("settings.ini"));
    posted->text = String("while saving");
    PostEvn(posted, &fresh.App());
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains("settings.ini"));
    QVERIFY(boxes.first().contains("while saving"));
  }

  // Variables set through the application: stored unless only probed.
  void storesVariablesUnlessProbed_data() {
    QTest::addColumn<bool>("probe");
    QTest::newRow("delivered") << false;
    QTest::newRow("probed") << true;
  }
  void storesVariablesUnlessProbed() {
    QFETCH(bool, probe);
    FreshApp fresh;
    const int id = probe ? 77011 : 77012;
    EvnSetVar set(id, Value(42));
    set.SetProbing(probe);
    SendEvn(set, &fresh.App());
    QVERIFY(set.IsHandled());
    QCOMPARE(MacroStore::Instance().Get(id).variant.toInt(), probe ? 0 : 42);
  }

  // Every worker that announced its end belongs to the application, which
  // deletes it once its own posted notice is delivered; not while the
  // application terminates.
  void deletesAnnouncedThreads_data() {
    QTest::addColumn<bool>("terminating");
    QTest::newRow("running") << false;
    QTest::newRow("terminating") << true;
  }
  void deletesAnnouncedThreads() {
    QFETCH(bool, terminating);
    FreshApp fresh;
    bool gone = false;
    auto* work = new EndingWork(&gone);
    work->SetNotifyEnd(true);
    work->Start();
    QVERIFY(work->Wait(-1));
    fresh.App().SetTerminating(terminating);
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(gone, !terminating);
    if (!gone) delete work;
  }

  // The machine-id thread's result becomes the application's record; the
  // notice frees its own copy.
  void keepsTheMachineIdOfThePostedNotice() {
    FreshApp fresh;
    auto* record = new MachineId;
    record->id = ByteArray(QByteArray::fromHex("0123456789abcdef"));
    record->fetched = true;
    record->flag = 3;
    record->value = 9;
    record->skip = true;
    record->flag2 = 4;
    PostEvn(new EvnGotMachineId(record), &fresh.App());
    DispatchPosted(&fresh.App(), true);
    const MachineId& kept = fresh.App().MachineIdRecord();
    QCOMPARE(QByteArray(kept.id), QByteArray::fromHex("0123456789abcdef"));
    QVERIFY(kept.fetched);
    QCOMPARE(int(kept.flag), 3);
    QCOMPARE(kept.value, 9);
    QVERIFY(kept.skip);
    QCOMPARE(int(kept.flag2), 4);
  }

  // An address is opened with its escapes as they are (an escaped "%20"
  // stays escaped); with Shift alone the user may copy it or cancel instead.
  void opensWebAddresses_data() {
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("copies");
    QTest::newRow("plain") << false << 0 << true << false;
    QTest::newRow("shift, open") << true << 0 << true << false;
    QTest::newRow("shift, copy") << true << 132 << false << true;
    QTest::newRow("shift, cancel") << true << 131 << false << false;
  }
  void opensWebAddresses() {
    QFETCH(bool, shift);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    QFETCH(bool, copies);
    FreshApp fresh;
    const String address("http://example.com/a%2520b");
    QGuiApplication::clipboard()->setText("before");
    urlBoxAnswer = answer;
    ShiftKey key;
    if (shift) key.Press();
    EvnGeneric open(IdNum(176), address);
    QVERIFY(SendEvn(open, &fresh.App()) != 0);
    QCOMPARE(opened, opens ? QStringList{"http://example.com/a%2520b"} : QStringList());
    QCOMPARE(QGuiApplication::clipboard()->text(), copies ? QString(address) : QString("before"));
    QCOMPARE(urlBoxTexts, shift ? QStringList{"Open url or {@copy@}:\n\n" + address} : QStringList());
  }

  // ---- command bindings of the application ----

  // An input or an action's key runs its binding: the command goes to the
  // target, and a mouse press that fired one marks its button.
  void runsBindings_data() {
    QTest::addColumn<int>("input");  // 0 right press, 1 Ctrl+S, 2 key record, 3 left press
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<int>("found");  // command id, 0: none
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<int>("rightMark");
    QTest::newRow("right press on a target") << 0 << true << 31 << QStringList{"cmd 31 7"} << 1;
    QTest::newRow("right press, no target") << 0 << false << 31 << QStringList() << 1;
    QTest::newRow("key on a target") << 1 << true << 32 << QStringList{"cmd 32 0"} << 0;
    QTest::newRow("action's key record") << 2 << true << 32 << QStringList{"cmd 32 0"} << 0;
    QTest::newRow("unbound press") << 3 << true << 0 << QStringList() << 0;
  }
  void runsBindings() {
    QFETCH(int, input);
    QFETCH(bool, withTarget);
    QFETCH(int, found);
    QFETCH(QStringList, sent);
    QFETCH(int, rightMark);
    FreshApp fresh;
    Application& app = fresh.App();
    BindingList bound(app);
    CommandRecorder target;
    EvnMou press;
    press.action = UsrMouPress;
    press.code = input == 3 ? 0 : 1;
    EvnKey key;
    key.action = UsrKeyPress;
    key.code = Qt::Key_S;
    key.modifiers = Qt::ControlModifier;
    const BindingKey record{IdNum(32)};
    Evn* event = input == 1 ? static_cast<Evn*>(&key) : input == 2 ? nullptr : &press;
    const CommandBinding* binding = app.RunBinding(input == 2 ? &record : nullptr, event, withTarget ? &target : nullptr);
    QCOMPARE(binding ? binding->command.Get() : 0, found);
    QCOMPARE(target.log, sent);
    QCOMPARE(int(app.Drag().ButtonMark(1)), rightMark);
    QCOMPARE(int(app.Drag().ButtonMark(0)), 0);
  }

  void findsNothingWithoutBindings() {
    FreshApp fresh;
    EvnMou press;
    press.action = UsrMouPress;
    press.code = 1;
    QVERIFY(!fresh.App().FindBinding(&press));
    QVERIFY(!fresh.App().RunBinding(nullptr, &press, nullptr));
    QCOMPARE(int(fresh.App().Drag().ButtonMark(1)), 0);
  }

  // ---- the machine-id record ----

  // The record asks the platform once, on first use of its text, and never
  // forces the look-up.
  void machineIdTextFetchesOnce_data() {
    QTest::addColumn<bool>("platform");
    QTest::addColumn<bool>("fetchedBefore");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<int>("value");
    QTest::newRow("looked up on first use") << true << false << "00ff10ab" << 1;
    QTest::newRow("kept once fetched") << true << true << "ab" << 0;
    QTest::newRow("no platform look-up") << false << false << "" << 0;
  }
  void machineIdTextFetchesOnce() {
    QFETCH(bool, platform);
    QFETCH(bool, fetchedBefore);
    QFETCH(QString, hex);
    QFETCH(int, value);
    MachineId::SetLookup(platform ? &FillFromDigest : nullptr);
    MachineId record;
    if (fetchedBefore) {
      record.fetched = true;
      record.id = ByteArray(QByteArray("\xab", 1));
    }
    QCOMPARE(QString(record.HexText()), hex);
    QVERIFY(record.fetched);
    QCOMPARE(record.value, value);
  }

  // Nobody checks the look-up's result, so its failure reaches the user.
  void failedMachineIdLookupIsReported() {
    MachineId::SetLookup(&FailLookup);
    MachineId record;
    record.Fetch();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first().contains("no host id"));
    QVERIFY(record.fetched);
    QVERIFY(record.id.isEmpty());
  }
};

ZE4_TEST(TestAppEvent)
#include "test_ApplicationEvent.moc"
