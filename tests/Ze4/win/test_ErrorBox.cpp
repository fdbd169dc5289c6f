#include <QtTest/QtTest>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <cstdio>
#include <functional>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/Thread.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/ErrorBox.h"
#include "Ze4/win/window/MessageBox.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace queuetest;

namespace {
// Every test in this executable that makes an application would otherwise
// open a real modal box for an error it leaves unchecked, and wait forever.
void BoxToStandardError(const String& text) {
  std::fprintf(stderr, "error box: %s\n", text.toUtf8().constData());
}
const bool noRealBoxes = (SetErrorBox(&BoxToStandardError), true);

struct Shown {
  QStringList texts;
  QVector<int> locks;  // the dispatch lock while each box ran; -1 without application
};
Shown shown;

Receiver* waitingReceiver = nullptr;  // when set, each box runs a dispatch
int deliveredBehindBox = -1;

void CaptureBox(const String& text) {
  shown.texts << text;
  Application* application = Application::Get();
  shown.locks << (application ? application->DispatchLock() : -1);
  if (waitingReceiver && application) {
    DispatchPosted(application);
    deliveredBehindBox = waitingReceiver->got.size();
  }
}

String translated;  // empty: the translator has no texts yet
bool Templates(IdNum, String& templ) {
  if (translated.isEmpty()) return false;
  templ = translated;
  return true;
}

int captured = 0;
void CaptureReport(ErrorData& record, const String&) {
  ++captured;
  record.SetFlag(ErrorData::Reported);
}

class Worker : public Thread {
 public:
  explicit Worker(LockTag name) : Thread(name) {}
  std::function<void()> work;

 protected:
  void Do() override { work(); }
};

// Runs the work on a framework thread with the name, or with an empty name on
// a thread the framework did not make.
void RunOnWorker(const char* name, const std::function<void()>& work) {
  if (*name) {
    Worker worker(name);
    worker.work = work;
    worker.Start();
    QVERIFY(worker.Wait(-1));
  } else {
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    QVERIFY(thread->wait());
  }
}

// The EvnErrors queued for the target, in order.
QVector<EvnError*> QueuedErrors(const Object* target) {
  QVector<EvnError*> found;
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (auto* error = dynamic_cast<EvnError*>(record->event))
      if (record->target == target) found << error;
  }
  return found;
}
}  // namespace

class TestErrorBox : public QObject {
  Q_OBJECT

  ErrorBoxFn previousBox = nullptr;
  ErrorTemplateFn previousTemplates = nullptr;

 private slots:
  void init() {
    QVERIFY(noRealBoxes);
    shown = Shown();
    translated.clear();
    previousBox = SetErrorBox(&CaptureBox);
    previousTemplates = SetErrorTemplateSource(&Templates);
  }
  void cleanup() {
    DrainQueue();
    SetErrorBox(previousBox);
    SetErrorTemplateSource(previousTemplates);
  }

  // On the main thread the error is shown at once, with the dispatch lock up
  // while the box runs, and counts as reported.
  void mainThreadErrorOpensTheBox_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("dies");
    QTest::addColumn<QString>("text");
    QTest::newRow("translated, detail in place") << "Cannot open %1 now." << "" << true
                                                 << "Cannot open a.dat now.";
    QTest::newRow("translated, no marker") << "Cannot open:" << "" << true
                                           << "Cannot open: a.dat";
    QTest::newRow("translator not loaded") << "" << "" << true << "Error (preTrInit): a.dat";
    QTest::newRow("extra text appended") << "Cannot open %1." << " (In save)" << false
                                         << "Cannot open a.dat. (In save)";
  }
  void mainThreadErrorOpensTheBox() {
    QFETCH(QString, templ);
    QFETCH(QString, extra);
    QFETCH(bool, dies);
    QFETCH(QString, text);
    translated = String(templ);
    Application& app = *testapp::Shared();
    if (dies) {
      Error(361, "a.dat");
    } else {
      Error error(361, "a.dat");
      error.Report(String(extra));
      error.MarkSeen();
    }
    QCOMPARE(shown.texts, QStringList{text});
    QVERIFY(shown.locks.value(0) > 0);
    QCOMPARE(app.DispatchLock(), 0);
    QVERIFY(QueuedErrors(&app).isEmpty());
  }

  // Posted events wait behind an open box and arrive once it is closed.
  void postedEventsWaitWhileTheBoxIsOpen() {
    ManualClock clock;
    Application& app = *testapp::Shared();
    Receiver target;
    PostEvn(new TestEvn, &target);
    waitingReceiver = &target;
    Error(361, "a.dat");
    waitingReceiver = nullptr;
    QCOMPARE(shown.texts.size(), 1);
    QCOMPARE(deliveredBehindBox, 0);
    DispatchPosted(&app);
    QCOMPARE(target.got.size(), 1);
  }

  // Before the application exists the box opens without a dispatch lock.
  void withoutApplicationTheBoxStillOpens() {
    testapp::NoApp none;
    ErrorData record(361, "a.dat");
    ShellReportError(record, String());
    QCOMPARE(shown.texts, QStringList{"Error (preTrInit): a.dat"});
    QCOMPARE(shown.locks, QVector<int>{-1});
    QVERIFY(record.HasFlag(ErrorData::Reported));
  }

  // Another thread opens no box: it posts a copy to the application, with
  // where it happened; the main thread shows that copy once.
  void workerThreadErrorIsPosted_data() {
    QTest::addColumn<QString>("thread");
    QTest::addColumn<bool>("withCmdLine");
    QTest::addColumn<QString>("where");
    QTest::newRow("framework thread") << "save" << true << " (In save)";
    QTest::newRow("foreign thread") << "" << true << " (In th?)";
    QTest::newRow("no command line record") << "save" << false << " (In save)";
  }
  void workerThreadErrorIsPosted() {
    QFETCH(QString, thread);
    QFETCH(bool, withCmdLine);
    QFETCH(QString, where);
    translated = String(QStringLiteral("Cannot open %1."));
    std::unique_ptr<CmdLine> cmdLine;
    if (withCmdLine && !CmdLine::Current()) cmdLine.reset(new CmdLine(0, nullptr));
    if (!withCmdLine && CmdLine::Current()) QSKIP("a command-line record exists");
    Application& app = *testapp::Shared();
    ErrorData record(361, "a.dat");
    const QByteArray name = thread.toUtf8();
    RunOnWorker(name.constData(), [&record] { ReportError(record, String("ignored")); });
    QVERIFY(shown.texts.isEmpty());
    QVERIFY(record.HasFlag(ErrorData::Seen));
    QVERIFY(!record.HasFlag(ErrorData::Reported));
    const QVector<EvnError*> posted = QueuedErrors(&app);
    QCOMPARE(posted.size(), 1);
    QVERIFY(posted[0]->error.IsCode(361));
    QCOMPARE(posted[0]->error.Detail(), String("a.dat"));
    QCOMPARE(QString(posted[0]->text), where);

    ShowPostedError(*posted[0]);
    QCOMPARE(shown.texts, QStringList{"Cannot open a.dat." + where});
    QVERIFY(shown.locks.value(0) > 0);
    DrainQueue();  // the shown copy goes without a second box
    QCOMPARE(shown.texts.size(), 1);
  }

  // A posted event whose error is ok shows nothing.
  void postedOkErrorShowsNothing() {
    EvnError event;
    ShowPostedError(event);
    QVERIFY(shown.texts.isEmpty());
  }

  // A cancellation by the user reaches nobody, on any thread.
  void cancellationIsNeverShown_data() {
    QTest::addColumn<bool>("onWorker");
    QTest::newRow("main thread") << false;
    QTest::newRow("worker thread") << true;
  }
  void cancellationIsNeverShown() {
    QFETCH(bool, onWorker);
    Application& app = *testapp::Shared();
    if (onWorker)
      RunOnWorker("save", [] { Error(ErrorData::CancelledCode, "a.dat"); });
    else
      Error(ErrorData::CancelledCode, "a.dat");
    QVERIFY(shown.texts.isEmpty());
    QVERIFY(QueuedErrors(&app).isEmpty());
  }

  // The application plugs its reporter in for its lifetime only: afterwards
  // the one from before is back and no box opens for a dying error.
  void reporterLastsAsLongAsTheApplication() {
    captured = 0;
    testapp::NoApp none;
    const ReportErrorFn before = SetErrorReporter(&CaptureReport);
    {
      testapp::AppBack back(*testapp::Shared());
      Error(361, "a.dat");
      QCOMPARE(shown.texts.size(), 1);
      QCOMPARE(captured, 0);
    }
    Error(361, "a.dat");
    ErrorData record(361, "b.dat");
    ReportError(record, String());
    SetErrorReporter(before);
    QCOMPARE(shown.texts.size(), 1);
    QCOMPARE(captured, 1);
  }

  // Without a replacement the error opens the framework's warning box,
  // titled "Error" and kept on top, with the dispatch lock up while it waits.
  void realBoxIsTheFrameworkWarningBox() {
    testapp::FreshApp fresh;
    SetErrorBox(nullptr);
    QString title;
    QString text;
    bool warningIcon = false;
    bool onTop = false;
    int lock = 0;
    boxtest::LoopDriver driver({[&] {
      auto* box = dynamic_cast<MUBox*>(boxtest::OpenModal());
      QVERIFY(box);
      title = box->windowTitle();
      text = box->GetChildText(IdNum(MUBox::kTextLabelId));
      warningIcon = box->icon && box->icon->pixmap(32).toImage() ==
                                     box->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32).toImage();
      onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
      lock = fresh.App().DispatchLock();
      SendCommand(box, IdNum(BaseMessageBox::kOkId));
    }});
    SysErrorBox(String("Disk full"));
    QCOMPARE(driver.Left(), 0);
    QCOMPARE(title, QString("Error"));
    QCOMPARE(text, QString("Disk full"));
    QVERIFY(warningIcon);
    QVERIFY(onTop);
    QVERIFY(lock > 0);
    QCOMPARE(fresh.App().DispatchLock(), 0);
  }

  // Before the application exists the Qt box shows the warning.
  void realBoxBeforeTheApplication() {
    testapp::NoApp none;
    SetErrorBox(nullptr);
    QString title;
    QString text;
    int icon = -1;
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      QVERIFY(box);
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      box->buttons().first()->click();
    }});
    SysErrorBox(String("Disk full"));
    QCOMPARE(driver.Left(), 0);
    QCOMPARE(title, QString("Error"));
    QCOMPARE(text, QString("Disk full"));
    QCOMPARE(icon, int(QMessageBox::Warning));
  }
};

ZE4_TEST(TestErrorBox)
#include "test_ErrorBox.moc"
