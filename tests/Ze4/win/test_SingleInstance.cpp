/*
 * Checks how a second copy of a program finds the first through SharedMemory. The first MayStart
 * on a key creates the block and serves; a later one leaves a request there and waits for the
 * answer that the serving copy gives from Watch. Where both copies live in this process, a sleep
 * hook stands in for real waiting, moves the test clock and can run the other copy's Watch; two
 * tests start a helper program instead. The clock source and the asker outlast a single object, so
 * init and cleanup set and remove them around each test.
 */
#include <QtCore/QProcess>
#include <QtTest/QtTest>
#include <cstring>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/instance/InstancePair.h"
#include "tests/Ze4/obj/ProbeObject.h"

namespace {

// A key no other test or run uses.
String FreshKey() { return instancetest::FreshKey("ze4-test"); }

// Lets the tests look at the raw layout: byte 2 holds the request code, and the text starts at
// byte 3 in 16-bit units.
const quint8* Bytes(SharedMemory& memory) { return static_cast<const quint8*>(memory.constData()); }

// Answers like the helper's running copy and keeps what it heard.
long AnswerRequest(Evn& event, const QString& reply, QStringList* seen) {
  QString heard;
  const long taken = instancetest::ReplyToRequest(event, reply, &heard);
  // An event that leaves heard empty is not recorded, and callers that need only the reply pass
  // null for seen.
  if (seen && !heard.isEmpty()) seen->append(heard);
  return taken;
}

QString HelperPath() {
  return QCoreApplication::applicationDirPath() + "/instance/ze4_instance_helper";
}

// The next line the process writes; "<none>" when it writes none in time.
QString NextLine(QProcess& process) {
  // A single wait may bring just part of a line, so this repeats until a whole one is there. The
  // limit of 20 seconds applies to each wait, not to the line.
  while (!process.canReadLine())
    if (!process.waitForReadyRead(20000)) return QStringLiteral("<none>");
  return QString::fromUtf8(process.readLine()).trimmed();
}

}  // namespace

class TestSingleInstance : public QObject {
  Q_OBJECT

  std::unique_ptr<System> ownSystem;
  // The test clock only ever runs forward, also across tests: the rhythm of
  // Watch is measured from a mark shared by the whole process.
  static qint64 nowMs;

  void Advance(int ms) { nowMs += ms; }

 private slots:
  void init() {
    // Makes a System only when the process has none; otherwise ownSystem stays empty and cleanup
    // leaves the existing one alone.
    if (!System::Get()) ownSystem.reset(new System);
    // Jumps 100 seconds ahead, far beyond the 500 ms rhythm of Watch, so that a mark left by the
    // previous test cannot hold up this one.
    nowMs += 100000;
    // The clock source answers in nanoseconds, hence the factor of a million on the milliseconds.
    System::Get()->SetClockSource([] { return nowMs * 1000000; });
  }

  void cleanup() {
    // The asker set by a test refers to that test's local variables and must not outlive them.
    SharedMemory::SetAsker(nullptr);
    // Comes before ownSystem is reset, because the reset may destroy the very System that is used
    // here.
    System::Get()->SetClockSource(nullptr);
    ownSystem.reset();
  }

  void newObjectHoldsTheRecordDefaults() {
    SharedMemory memory;
    // 3 bytes in front of the text plus 1024 units of 2 bytes give 2051.
    QCOMPARE(memory.DataSize(), 2051);
    QCOMPARE(memory.TextLimit(), 1024);
    QCOMPARE(memory.WaitLimit(), 5000);
    QVERIFY(!memory.IsServing());
    QVERIFY(!memory.HasFailed());
    QVERIFY(!memory.isAttached());
    QVERIFY(memory.key().isEmpty());
  }

  void firstCopyCreatesTheBlock() {
    SharedMemory memory;
    QVERIFY(memory.MayStart(FreshKey(), String(), String()));
    QVERIFY(memory.IsServing());
    QVERIFY(!memory.HasFailed());
    // The block itself is 10 bytes larger than the 2051 of DataSize.
    QCOMPARE(memory.size(), 2061);
    QCOMPARE(int(Bytes(memory)[0]), 1);
    QCOMPARE(int(Bytes(memory)[1]), 0);
    QCOMPARE(int(Bytes(memory)[2]), 0);
    QCOMPARE(memory.OwnerPid(), QCoreApplication::applicationPid());
    // MayStart must not return with the lock still held, or other copies could not get at the
    // block.
    QCOMPARE(memory.LockDepth(), 0);
  }

  void slotTextIsStoredInUnitsAndCut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain") << "a.puz" << "a.puz";
    QTest::newRow("trimmed on reading") << "  a.puz \t" << "a.puz";
    QTest::newRow("beyond latin-1") << QString::fromUtf8("Ça marche €") << QString::fromUtf8("Ça marche €");
    QTest::newRow("1023 units") << QString(1023, 'x') << QString(1023, 'x');
    // The limit of 1024 units includes the terminating zero, so 1023 units of text are the most
    // that fit.
    QTest::newRow("1024 units") << QString(1024, 'y') << QString(1023, 'y');
    QTest::newRow("2000 units") << QString(2000, 'z') << QString(1023, 'z');
  }
  void slotTextIsStoredInUnitsAndCut() {
    QFETCH(QString, text);
    QFETCH(QString, stored);
    SharedMemory memory;
    QVERIFY(memory.MayStart(FreshKey(), String(), String()));
    QVERIFY(memory.Request(7, String(text)));
    // Measured on the text as passed, because trimming happens on reading: "  a.puz \t" takes 9
    // units in the block though 5 come back.
    const int units = qMin(text.size(), 1023);
    // Starts out nonzero, so that the zero must come from the block. The offset is odd, so the
    // unit is copied with memcpy and not read through a quint16 pointer. For 2000 units it is 3 +
    // 2 * 1023 = 2049, the last two of the 2051 data bytes.
    quint16 terminator = 0xFFFF;
    std::memcpy(&terminator, Bytes(memory) + 3 + 2 * units, 2);
    QCOMPARE(int(terminator), 0);
    QCOMPARE(int(Bytes(memory)[2]), 7);
    // A pending request with empty text must overwrite this, unlike a slot whose code is 0.
    String read("untouched");
    QCOMPARE(memory.ReadRequest(read), 7);
    QCOMPARE(QString(read), stored.isEmpty() ? QString() : stored);
  }

  // One area serves both directions, so each write clears the other code;
  // a slot whose code is 0 leaves the caller's text alone.
  void writingOneSlotClearsTheOther_data() {
    QTest::addColumn<bool>("answerLast");
    QTest::newRow("answer after request") << true;
    QTest::newRow("request after answer") << false;
  }
  void writingOneSlotClearsTheOther() {
    QFETCH(bool, answerLast);
    SharedMemory memory;
    QVERIFY(memory.MayStart(FreshKey(), String(), String()));
    if (answerLast) {
      QVERIFY(memory.Request(1, String("first")));
      QVERIFY(memory.Answer(3, String("second")));
    } else {
      QVERIFY(memory.Answer(3, String("first")));
      QVERIFY(memory.Request(1, String("second")));
    }
    String cleared("kept");
    String written;
    QCOMPARE(answerLast ? memory.ReadRequest(cleared) : memory.ReadAnswer(cleared), 0);
    QCOMPARE(QString(cleared), QString("kept"));
    QCOMPARE(answerLast ? memory.ReadAnswer(written) : memory.ReadRequest(written),
             answerLast ? 3 : 1);
    QCOMPARE(QString(written), QString("second"));
  }

  void slotsOfAnUnattachedObjectFail_data() {
    QTest::addColumn<int>("operation");
    QTest::newRow("request") << 0;
    QTest::newRow("answer") << 1;
    QTest::newRow("read request") << 2;
    QTest::newRow("read answer") << 3;
  }
  void slotsOfAnUnattachedObjectFail() {
    QFETCH(int, operation);
    SharedMemory memory;
    // Only the key is set; nothing is created or attached, so the operations have no block to work
    // on.
    memory.setKey(FreshKey());
    String text("kept");
    switch (operation) {
      case 0: QVERIFY(!memory.Request(1, text)); break;
      case 1: QVERIFY(!memory.Answer(1, text)); break;
      case 2: QCOMPARE(memory.ReadRequest(text), 0); break;
      default: QCOMPARE(memory.ReadAnswer(text), 0); break;
    }
    QVERIFY(memory.HasFailed());
    QVERIFY(memory.LastError().IsCode(SharedMemory::UnusableCode));
    QCOMPARE(QString(text), QString("kept"));
    // A failed operation must not leave a lock level behind.
    QCOMPARE(memory.LockDepth(), 0);
  }

  // A block of another layout under the key is never read past its end: the
  // copy starts, without the facility.
  void blockOfTheWrongSizeIsRefused() {
    const String key = FreshKey();
    QSharedMemory foreign(key);
    // Stands for a block of some other program under the same key, far smaller than the 2061 bytes
    // expected.
    QVERIFY(foreign.create(100));
    SharedMemory memory;
    QVERIFY(memory.MayStart(key, String(), String()));
    QVERIFY(memory.HasFailed());
    QVERIFY(!memory.IsServing());
    QVERIFY(memory.LastError().IsCode(SharedMemory::UnusableCode));
    QVERIFY2(memory.LastError().Detail().contains("100 bytes"), qPrintable(memory.LastError().Detail()));
  }

  void textWithoutItsEndIsNotRead() {
    SharedMemory memory;
    QVERIFY(memory.MayStart(FreshKey(), String(), String()));
    auto* bytes = static_cast<quint8*>(memory.data());
    // Fills all 1024 units of the text area, up to byte 2050, so no terminating zero is left
    // within it.
    std::memset(bytes + 3, 0x41, 2048);
    // Marks a request as pending; with code 0 the read would return before looking at the text.
    bytes[2] = 1;
    String text("kept");
    QCOMPARE(memory.ReadRequest(text), 0);
    QCOMPARE(QString(text), QString("kept"));
    QVERIFY(memory.LastError().IsCode(SharedMemory::UnusableCode));
  }

  void nestedLocksReleaseOnceAtTheOutermost() {
    SharedMemory memory;
    QVERIFY(memory.MayStart(FreshKey(), String(), String()));
    QVERIFY(memory.Lock());
    QVERIFY(memory.Lock());
    // Writing a request has to work while the caller already holds the lock.
    QVERIFY(memory.Request(1, String("held")));
    memory.Unlock();
    QCOMPARE(memory.LockDepth(), 1);
    memory.Unlock();
    // One Unlock more than there were Locks: the depth must stay at 0 and not go negative.
    memory.Unlock();
    QCOMPARE(memory.LockDepth(), 0);
    // The lock is free again: another object of the same key can take it.
    SharedMemory other;
    other.setKey(memory.key());
    QVERIFY(other.Attach());
    QVERIFY(other.Lock());
    other.Unlock();
  }

  void requestTextHoldsArgumentsAndVersion() {
    char program[] = "prog";
    char file[] = "a.puz";
    char* argv[] = {program, file, nullptr};
    CmdLine commandLine(2, argv);
    commandLine.Arguments() << String("prog") << String("a.puz");
    const VersionNumber version(5, 7, 0, 3);
    // The program name is left out, and the last part of the version is padded to three digits.
    // Without a version, the slash and everything after it are missing.
    QCOMPARE(QString(SharedMemory::StartRequestText(&commandLine, &version)),
             QString("a.puz/vers:5.7.0(003)"));
    QCOMPARE(QString(SharedMemory::StartRequestText(&commandLine, nullptr)), QString("a.puz"));
  }

  // The running copy watches while the starting one waits: its pauses run
  // the running copy's poll on the test clock.
  void startingCopyObeysTheAnswer_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("askAnswer");
    QTest::addColumn<bool>("mayStart");
    QTest::addColumn<bool>("serving");
    QTest::addColumn<QString>("requests");
    QTest::newRow("taken") << "take" << 0 << false << false << "1";
    QTest::newRow("not handled") << "ignore" << 0 << true << true << "1";
    QTest::newRow("start") << "2" << 0 << true << true << "1";
    QTest::newRow("unknown answer") << "9" << 0 << true << true << "1";
    // The running copy hears that the user started this copy anyway.
    QTest::newRow("ask: start anyway") << "5" << 132 << true << true << "1,2";
    // The box was ended because the running copy went: start, not serving.
    QTest::newRow("ask: ended from outside") << "5" << 131 << true << false << "1";
  }
  void startingCopyObeysTheAnswer() {
    QFETCH(QString, reply);
    QFETCH(int, askAnswer);
    QFETCH(bool, mayStart);
    QFETCH(bool, serving);
    QFETCH(QString, requests);
    const String key = FreshKey();
    SharedMemory running;
    QVERIFY(running.MayStart(key, String(), String()));
    QStringList seen;
    ProbeObject application;
    application.onEvent = [&](Evn& event) { return AnswerRequest(event, reply, &seen); };
    int asked = 0;
    SharedMemory::SetAsker([&](SharedMemory&, const String& askIcon, const String& restoreIcon) {
      ++asked;
      // MayStart takes the icon to restore before the one for asking, while the asker gets them
      // the other way round. A mix-up returns 0, which is neither of the answers the ask rows
      // count on.
      if (askIcon != QLatin1String("ask") || restoreIcon != QLatin1String("normal")) return 0;
      return askAnswer;
    });

    SharedMemory starting;
    // Both copies share one thread, so the running copy can answer only from within the starting
    // copy's pauses.
    starting.SetSleep([&](int ms) {
      Advance(ms);
      running.Watch(&application);
    });
    QCOMPARE(starting.MayStart(key, String("normal"), String("ask")), mayStart);
    QStringList codes;
    // A recorded request begins with its code, followed by a space, so the first section is enough
    // to compare the order.
    for (const QString& request : seen) codes << request.section(' ', 0, 0);
    QCOMPARE(codes.join(','), requests);
    QCOMPARE(starting.IsServing(), serving);
    // The asker must run exactly once for reply 5 and not at all for the others.
    QCOMPARE(asked, reply == QLatin1String("5") ? 1 : 0);
    if (serving) QCOMPARE(starting.OwnerPid(), QCoreApplication::applicationPid());
  }

  void startingCopyStartsWhenNobodyAnswers() {
    const String key = FreshKey();
    SharedMemory running;
    QVERIFY(running.MayStart(key, String(), String()));
    SharedMemory starting;
    qint64 slept = 0;
    // This time the pauses do not run Watch, so the request stays unanswered. Only the test clock
    // moves, so the test does not take the five seconds in real time.
    starting.SetSleep([&](int ms) {
      slept += ms;
      Advance(ms);
    });
    QVERIFY(starting.MayStart(key, String(), String()));
    QVERIFY(starting.IsServing());
    // The default WaitLimit is 5000 ms, so the copy must wait at least that long and then give up
    // soon after.
    QVERIFY2(slept >= 5100 && slept < 5300, qPrintable(QString::number(slept)));
    // The unanswered request is still in the block, seen here through the first object.
    QCOMPARE(int(Bytes(running)[2]), 1);
  }

  // Only a serving object without failures answers; a request stays.
  void watchAnswersOnlyWhenServing_data() {
    QTest::addColumn<bool>("serving");
    QTest::addColumn<bool>("failed");
    QTest::newRow("serving") << true << false;
    QTest::newRow("not serving") << false << false;
    QTest::newRow("failed") << true << true;
  }
  void watchAnswersOnlyWhenServing() {
    QFETCH(bool, serving);
    QFETCH(bool, failed);
    const String key = FreshKey();
    SharedMemory first;
    QVERIFY(first.MayStart(key, String(), String()));
    SharedMemory second;
    second.setKey(key);
    // Attaching alone does not make an object serve; only first, which created the block through
    // MayStart, does.
    QVERIFY(second.Attach());
    SharedMemory& watcher = serving ? first : second;
    SharedMemory& writer = serving ? second : first;
    if (failed) {
      // Answering while detached makes the watcher record a failure. Attaching again does not
      // clear it, so Watch must stay silent although the block is within reach.
      watcher.detach();
      QVERIFY(!watcher.Answer(0, String()));
      QVERIFY(watcher.Attach());
    }
    QVERIFY(writer.Request(1, String("x.puz")));
    ProbeObject application;
    application.onEvent = [](Evn& event) { return AnswerRequest(event, "take", nullptr); };
    // More than the 500 ms between two looks, so a missing answer cannot be put down to the
    // rhythm.
    Advance(1000);
    watcher.Watch(&application);
    String text;
    QCOMPARE(application.events, serving && !failed ? 1 : 0);
    // Writing the answer clears the request code, so 0 means answered and 1 means that the request
    // is still waiting.
    QCOMPARE(writer.ReadRequest(text), serving && !failed ? 0 : 1);
    QCOMPARE(writer.ReadAnswer(text), serving && !failed ? 1 : 0);
  }

  void watchTakesOneRequestEvery500Ms() {
    instancetest::InstancePair pair("ze4-test");
    QVERIFY(pair.Open());
    SharedMemory& running = pair.running;
    SharedMemory& starting = pair.starting;
    ProbeObject& application = pair.application;
    Advance(1000);
    // With no request pending, this look only sets the mark from which the next 500 ms are
    // counted.
    running.Watch(&application);
    QVERIFY(starting.Request(1, String("one")));
    Advance(499);
    running.Watch(&application);
    QCOMPARE(application.events, 0);
    // 499 ms were too early; this one makes the full 500, at which Watch looks again.
    Advance(1);
    running.Watch(&application);
    QCOMPARE(application.events, 1);
  }

  void twoProcessesHandOverTheStart_data() {
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("startLine");
    QTest::newRow("taken") << "take" << "start 0 serving 0";
    QTest::newRow("not handled") << "ignore" << "start 1 serving 1";
    QTest::newRow("start") << "2" << "start 1 serving 1";
  }
  void twoProcessesHandOverTheStart() {
    QFETCH(QString, reply);
    QFETCH(QString, startLine);
    const QString key = FreshKey();
    QProcess running;
    running.start(HelperPath(), {"serve", key, reply});
    QVERIFY2(running.waitForStarted(20000), qPrintable(running.errorString()));
    // The second process may start only after this line, otherwise it could be the one that
    // creates the block.
    QCOMPARE(NextLine(running), QString("serving 1"));

    QProcess starting;
    starting.start(HelperPath(), {"start", key, "a.puz"});
    QVERIFY(starting.waitForStarted(20000));
    QCOMPARE(NextLine(starting), startLine);
    QCOMPARE(NextLine(running), QString("request 1 start " + key + " a.puz"));
    QVERIFY(starting.waitForFinished(20000));
    QCOMPARE(starting.exitCode(), 0);

    // Closing its input is how the test tells the serving helper to end; without it the wait below
    // would run out.
    running.closeWriteChannel();
    QVERIFY(running.waitForFinished(20000));
    QCOMPARE(running.exitCode(), 0);
  }

  // System V blocks outlive a killed process on Linux; the next start finds
  // the recorded owner gone and makes the block anew instead of waiting for
  // an answer that never comes.
  void blockOfAKilledCopyIsMadeAnew() {
    const QString key = FreshKey();
    QProcess crashed;
    crashed.start(HelperPath(), {"hold", key});
    QVERIFY2(crashed.waitForStarted(20000), qPrintable(crashed.errorString()));
    // The kill must wait for this line, or there might be no block yet to leave behind.
    QCOMPARE(NextLine(crashed), QString("serving 1"));
    crashed.kill();
    // Also collects the dead process, so that its id no longer counts as running when MayStart
    // looks up the owner.
    QVERIFY(crashed.waitForFinished(20000));

    SharedMemory memory;
    int pauses = 0;
    memory.SetSleep([&](int ms) {
      ++pauses;
      Advance(ms);
    });
    QVERIFY(memory.MayStart(String(key), String(), String()));
    // No pause at all shows that the copy did not wait for the dead owner's answer.
    QCOMPARE(pauses, 0);
    QVERIFY(memory.IsServing());
    QCOMPARE(int(Bytes(memory)[0]), 1);
    // The block must look like a new one, with no request pending.
    QCOMPARE(int(Bytes(memory)[2]), 0);
    QCOMPARE(memory.OwnerPid(), QCoreApplication::applicationPid());
  }
};

// The tests never see this 0, because init moves the clock ahead before each of them.
qint64 TestSingleInstance::nowMs = 0;

ZE4_TEST(TestSingleInstance)
#include "test_SingleInstance.moc"
