#include <QtTest/QtTest>

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtMultimedia/QSoundEffect>

#include "app/SoundSlots.h"
#include "platform/SoundPlayer.h"
#include "platform/Sounds.h"
#include "platform/WavHeader.h"
#include "tests/TestRegistry.h"
#include "tests/platform/SoundTestKit.h"

namespace {

// The shipped sounds, as the build made them.
QStringList ShippedFiles() {
  QStringList files;
  for (const char* name : {"0", "pick", "drop", "turn", "clash", "link", "anchor", "ovation", "success"})
    for (const char* form : {"", "_b"}) files << QString(ZE4_SOUNDS_DIR "/%1%2.wav").arg(name, form);
  return files;
}

// A sound server of the test's own that plays into a sink that is no
// device, so that real playback runs on a machine without audio. Qt's
// sound effects reach the server named by PULSE_SERVER, which must be set
// before the first effect is made: the process's server connection is made
// once.
class NullSink {
 public:
  NullSink() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (program.isEmpty()) return;
    socket = dir.filePath("native");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", dir.path());
    environment.insert("PULSE_RUNTIME_PATH", dir.filePath("run"));
    server.setProcessEnvironment(environment);
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(program, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
                           "--log-level=error", "-L", "module-null-sink",
                           "-L", "module-native-protocol-unix socket=" + socket + " auth-anonymous=1"});
    if (!server.waitForStarted(10000)) return;
    qputenv("PULSE_SERVER", QFile::encodeName("unix:" + socket));
  }
  ~NullSink() {
    if (server.state() == QProcess::NotRunning) return;
    server.terminate();
    if (!server.waitForFinished(10000)) server.kill();
    server.waitForFinished(10000);
  }
  bool Started() const { return server.state() == QProcess::Running; }
  // The server answers once its socket is there.
  bool Ready() const { return QFileInfo::exists(socket); }
  // How many streams play into the sink now, as the server's own client
  // lists them; -1 when it cannot be asked.
  int Streams() const {
    QProcess client;
    client.start(QStringLiteral("pactl"), {"list", "short", "sink-inputs"});
    if (!client.waitForFinished(10000) || client.exitCode() != 0) return -1;
    return client.readAllStandardOutput().count('\n');
  }

 private:
  QTemporaryDir dir;
  QString socket;
  QProcess server;
};

// The shipped sounds' slots and the sound thread that plays them with real
// players, running, in one of the playbacks.
struct PlayingThread {
  explicit PlayingThread(bool qtPlayback) : options(qtPlayback), record(nullptr), thread(&record) {
    record.SetResourcesFolder(String(ZE4_SOUNDS_DIR));
    thread.SetGameInPlay(true);
    thread.Start();
  }
  // Made in this order: the options decide the thread's playback.
  soundtest::SoundOptions options;
  SoundSlots record;
  ThreadSounds thread;
};

}  // namespace

// The shipped sounds are there, every one with its softer form, and each is
// a WAV the players take.
class TestShippedSounds : public QObject {
  Q_OBJECT

 private slots:
  void everyShippedSoundIsAPlayableWav() {
    for (const QString& file : ShippedFiles()) {
      WavFormat format;
      Error error = WavHeader::ReadFile(String(file), format);
      QVERIFY2(error.IsOk(), qPrintable(file + ": " + QString(error.Text())));
      QCOMPARE(format.bitsPerSample, 16);
      QVERIFY2(format.dataSize > 0, qPrintable(file));
    }
  }
};

// A test class that plays into a null sink of its own, brought up before
// its first test and taken down after its last.
class SinkTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sink.reset(new NullSink);
    if (!sink->Started()) QSKIP("no pulseaudio to play into (scripts/install-deps.sh installs it)");
    QTRY_VERIFY_WITH_TIMEOUT(sink->Ready(), 10000);
    QCOMPARE(sink->Streams(), 0);
  }
  // An effect hands its stream back to the server after it has gone, and
  // frees the rest of itself once the server has answered.
  void cleanupTestCase() {
    QTRY_COMPARE_WITH_TIMEOUT(sink->Streams(), 0, 10000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sink.reset();
  }

 protected:
  std::unique_ptr<NullSink> sink;
};

// Real playback through Qt's sound effects into the null sink: each
// shipped file loads and plays.
class TestRealPlayback : public SinkTest {
  Q_OBJECT

 private slots:

  void eachShippedFilePlays_data() {
    QTest::addColumn<QString>("file");
    for (const QString& file : ShippedFiles()) QTest::newRow(qPrintable(QFileInfo(file).fileName())) << file;
  }
  void eachShippedFilePlays() {
    QFETCH(QString, file);
    QSoundEffect effect;
    effect.setSource(QUrl::fromLocalFile(file));
    effect.setLoopCount(1);
    effect.setVolume(0.5);
    QTRY_COMPARE_WITH_TIMEOUT(effect.status(), QSoundEffect::Ready, 10000);
    effect.play();
    QTRY_VERIFY_WITH_TIMEOUT(effect.isPlaying(), 10000);
    // The sink holds about two seconds of sound before a stream counts as
    // ended, so only the shortest sound is heard out.
    if (file.endsWith("/pick.wav")) {
      QTRY_VERIFY_WITH_TIMEOUT(!effect.isPlaying(), 10000);
      QCOMPARE(effect.status(), QSoundEffect::Ready);
    } else {
      effect.stop();
      QVERIFY(!effect.isPlaying());
    }
    // The game's own player of the file plays it until it is stopped.
    std::unique_ptr<SoundPlayer> player = MakeEffectPlayer(String(file));
    QVERIFY(player);
    player->SetVolume(0.5f);
    player->Play();
    QVERIFY(player->IsPlaying());
    player->Stop();
    QVERIFY(!player->IsPlaying());
  }
};

// The running sound thread plays real sounds on its own loop, in both
// playbacks: the sink gets their streams. A class of its own, so that its
// sound effects are the first the process makes, on the sound thread.
class TestRealThreadPlayback : public SinkTest {
  Q_OBJECT

 private slots:

  void theSoundThreadPlaysRealSounds_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::newRow("native") << false;
    QTest::newRow("qt") << true;
  }
  void theSoundThreadPlaysRealSounds() {
    QFETCH(bool, qtPlayback);
    PlayingThread playing(qtPlayback);
    ThreadSounds& thread = playing.thread;
    thread.Post(3);
    QVERIFY(thread.PlayAwaited(6, 0.5f));
    QVERIFY(thread.PlayAwaited(8, 0.5f));
    QVERIFY(!thread.PlayAwaited(9, 0.5f));
    QTRY_VERIFY_WITH_TIMEOUT(sink->Streams() > 0, 10000);
    thread.Post(10);
    QVERIFY(thread.Wait(10000));
    // The players went with the thread, and their streams with them.
    QTRY_COMPARE_WITH_TIMEOUT(sink->Streams(), 0, 10000);
  }
};

// Without any sound server the game stays silent: the players are made
// and asked to play, and nothing fails or waits for ever.
class TestSilentPlayback : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { qputenv("PULSE_SERVER", QFile::encodeName("unix:" + dir.filePath("no-server"))); }

  void aSoundWithoutAServerIsSilent_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::newRow("native") << false;
    QTest::newRow("qt") << true;
  }
  // The players never hear from a server, so their sounds never end: the
  // native pool fills and stops its oldest, and the thread still ends.
  void aSoundWithoutAServerIsSilent() {
    QFETCH(bool, qtPlayback);
    PlayingThread playing(qtPlayback);
    ThreadSounds& thread = playing.thread;
    for (int i = 0; i < MacSoundPool::Places + 8; ++i)
      QVERIFY2(thread.PlayAwaited(1 + i % 8, 0.5f),
               qPrintable(QString("play %1 had no answer: the sound system stalled inside it").arg(i + 1)));
    thread.Post(10);
    QVERIFY(thread.Wait(10000));
  }

 private:
  QTemporaryDir dir;
};

ZE4_TEST(TestShippedSounds)
ZE4_TEST(TestRealPlayback)
ZE4_TEST(TestRealThreadPlayback)
ZE4_TEST(TestSilentPlayback)
#include "test_RealPlayback.moc"
