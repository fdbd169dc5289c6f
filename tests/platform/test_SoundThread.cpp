#include <QtTest/QtTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/AppSeams.h"
#include "app/SoundSlots.h"
#include "platform/Sounds.h"
#include "tests/TestRegistry.h"
#include "tests/platform/SoundTestKit.h"

using namespace soundtest;

namespace {

// The slots over a folder of shipped sounds, and the thread that plays
// them with recording players; each wake is the test's.
struct Bench {
  explicit Bench(bool qtPlayback = false) : options(qtPlayback), record(nullptr) {
    record.SetResourcesFolder(String(sounds.Folder()));
    Log().Clear();
    thread.reset(new ThreadSounds(&record, &MakeRecordingPlayer));
  }
  ~Bench() {
    thread.reset();
    MacSoundPool::Clear();
  }
  // The file names played so far.
  QStringList Played() const {
    QStringList names;
    for (const QString& line : Lines("play")) names << line.mid(5);
    return names;
  }

  SoundOptions options;
  ShippedSounds sounds;
  SoundSlots record;
  std::unique_ptr<ThreadSounds> thread;
};

// Holds every player's making until the test opens it, as a sound server
// that never answers holds a real play.
class StallGate {
 public:
  static StallGate& Get() {
    static StallGate gate;
    return gate;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex);
    open = false;
    entered = false;
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex);
    open = true;
    changed.notify_all();
  }
  void Pass() {
    std::unique_lock<std::mutex> lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
  }

 private:
  std::mutex mutex;
  std::condition_variable changed;
  bool open = true;
  bool entered = false;
};

std::unique_ptr<SoundPlayer> MakeStallingPlayer(const String& path) {
  StallGate::Get().Pass();
  return MakeRecordingPlayer(path);
}

}  // namespace

class TestSoundThread : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { MacSoundPool::Clear(); }

  // The thread takes only the newest command of a wake; 11 and 10 play
  // nothing, and a command posted after 10 replaces it.
  void aWakeTakesTheNewestCommand_data() {
    QTest::addColumn<QList<int>>("posts");
    QTest::addColumn<QStringList>("played");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("one") << QList<int>{3} << QStringList{"drop.wav"} << true;
    QTest::newRow("two in one wake") << QList<int>{3, 6} << QStringList{"link.wav"} << true;
    QTest::newRow("refresh") << QList<int>{11} << QStringList{} << true;
    QTest::newRow("a play then refresh") << QList<int>{4, 11} << QStringList{} << true;
    QTest::newRow("stop") << QList<int>{10} << QStringList{} << false;
    QTest::newRow("stop then a play") << QList<int>{10, 3} << QStringList{"drop.wav"} << true;
    QTest::newRow("no file") << QList<int>{9} << QStringList{} << true;
  }
  void aWakeTakesTheNewestCommand() {
    QFETCH(QList<int>, posts);
    QFETCH(QStringList, played);
    QFETCH(bool, goesOn);
    Bench bench;
    // The refresh the thread posted to itself when it was made.
    QCOMPARE(bench.thread->Command(), int(ThreadSounds::CommandRefresh));
    QVERIFY(bench.thread->Wake());
    QCOMPARE(bench.thread->Command(), int(ThreadSounds::CommandNone));
    for (int command : posts) bench.thread->Post(command);
    QCOMPARE(bench.thread->Wake(), goesOn);
    QCOMPARE(bench.Played(), played);
    // 10 stays; anything else was taken.
    QCOMPARE(bench.thread->Command(), goesOn ? int(ThreadSounds::CommandNone) : int(ThreadSounds::CommandStop));
    // Once asked to stop, the next wake ends the loop whatever waits.
    bench.thread->Post(3);
    bench.thread->Stop();
    QVERIFY(!bench.thread->Wake());
    QCOMPARE(bench.Played(), played);
  }

  void aWakeWithNothingWaitingPlaysNothing() {
    Bench bench;
    QVERIFY(bench.thread->Wake());
    for (int i = 0; i < 3; ++i) QVERIFY(bench.thread->Wake());
    QVERIFY(bench.Played().isEmpty());
  }

  void theThreadWakesOftenerWhileAGameIsInPlay() {
    Bench bench;
    QCOMPARE(bench.thread->NextWakeMs(), 1000);
    bench.thread->SetGameInPlay(true);
    QCOMPARE(bench.thread->NextWakeMs(), 50);
    bench.thread->SetGameInPlay(false);
    QCOMPARE(bench.thread->NextWakeMs(), 1000);
  }

  // The option "soundVolume" in hundredths; an explicit volume wins.
  void aPlayTakesTheVolume_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<double>("asked");
    QTest::addColumn<QString>("set");
    QTest::newRow("silent") << 0 << -1.0 << "volume drop.wav 0";
    QTest::newRow("full") << 100 << -1.0 << "volume drop.wav 1";
    QTest::newRow("the default") << 50 << -1.0 << "volume drop.wav 0.5";
    QTest::newRow("beyond the top") << 250 << -1.0 << "volume drop.wav 1";
    QTest::newRow("asked for") << 100 << 0.25 << "volume drop.wav 0.25";
  }
  void aPlayTakesTheVolume() {
    QFETCH(int, option);
    QFETCH(double, asked);
    QFETCH(QString, set);
    Bench bench;
    bench.options.options.soundVolume.SetValue(Value(option));
    QVERIFY(bench.thread->Play(3, float(asked)));
    QCOMPARE(Lines("volume"), QStringList{set});
  }

  void aSlotWithoutItsFileCannotPlay_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::newRow("native") << false;
    QTest::newRow("qt") << true;
  }
  // A custom file deleted from the disk, a file that is no WAV, and a slot
  // out of range: no player, and the play fails in either playback.
  void aSlotWithoutItsFileCannotPlay() {
    QFETCH(bool, qtPlayback);
    Bench bench(qtPlayback);
    const QString custom = bench.sounds.Add("mine");
    bench.record.SetCustomFile(3, String(custom));
    QVERIFY(bench.thread->Play(3, -1));
    QVERIFY(QFile::remove(custom));
    const int madeBefore = Lines("make").size();
    if (!qtPlayback) QVERIFY(!bench.thread->Play(3, -1));
    bench.record.SetCustomFile(4, String(bench.sounds.Add("noise", "RIFF....WAVEjunk")));
    QVERIFY(!bench.thread->Play(4, -1));
    QVERIFY(!bench.thread->Play(9, -1));
    QVERIFY(!bench.thread->Play(-1, -1));
    QCOMPARE(Lines("make").size(), madeBefore);
    // The real player refuses such a file before it makes anything.
    QVERIFY(!MakeEffectPlayer(String(bench.sounds.Path("noise"))));
  }

  // The Qt playback keeps a slot's first player for the run: a new file
  // for the slot is not heard until the thread is made anew. The native
  // one makes a player of the slot's file at every play.
  void aChangedFileSoundsAtOnceOnlyNatively_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::addColumn<QStringList>("made");
    QTest::newRow("native") << false << QStringList{"make drop.wav", "make mine.wav"};
    QTest::newRow("qt") << true << QStringList{"make drop.wav"};
  }
  void aChangedFileSoundsAtOnceOnlyNatively() {
    QFETCH(bool, qtPlayback);
    QFETCH(QStringList, made);
    Bench bench(qtPlayback);
    QCOMPARE(bench.thread->Mode(), qtPlayback ? int(ThreadSounds::ModeQt) : int(ThreadSounds::ModeNative));
    QVERIFY(bench.thread->Play(3, -1));
    bench.record.SetCustomFile(3, String(bench.sounds.Add("mine")));
    QVERIFY(bench.thread->Play(3, -1));
    QCOMPARE(Lines("make"), made);
    QCOMPARE(Lines("play").size(), 2);
    QCOMPARE(bench.thread->Effect(3) != nullptr, qtPlayback);
  }

  // Every player the thread made goes with it, whatever the slot.
  void theThreadFreesEveryPlayer_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::newRow("native") << false;
    QTest::newRow("qt") << true;
  }
  void theThreadFreesEveryPlayer() {
    QFETCH(bool, qtPlayback);
    Bench bench(qtPlayback);
    // Slot 1 and slot 8 among them, and a refresh waiting at the end.
    for (int slot : {1, 2, 3, 8}) QVERIFY(bench.thread->Play(slot, -1));
    bench.thread->Post(11);
    bench.thread.reset();
    QCOMPARE(Lines("make").size(), 4);
    QCOMPARE(Lines("free").size(), 4);
  }

  // Started, the thread plays what is posted on its own loop, and a play
  // asked for from another thread runs there too while the caller waits.
  void theRunningThreadPlaysOnItsOwnLoop() {
    Bench bench;
    bench.thread->SetGameInPlay(true);
    bench.thread->Start();
    bench.thread->Post(6);
    QTRY_COMPARE_WITH_TIMEOUT(bench.Played(), QStringList{"link.wav"}, 10000);
    QVERIFY(bench.thread->PlayAwaited(7, 0.5f));
    QVERIFY(!bench.thread->PlayAwaited(9, 0.5f));
    QCOMPARE(bench.Played(), (QStringList{"link.wav", "anchor.wav"}));
    QCOMPARE(Log().MadeOn().size(), 2);
    for (QThread* thread : Log().MadeOn()) QCOMPARE(thread, static_cast<QThread*>(bench.thread.get()));
    // Command 10 ends the loop; a play asked for afterwards runs on the
    // caller's thread.
    bench.thread->Post(10);
    QVERIFY(bench.thread->Wait(10000));
    QVERIFY(bench.thread->PlayAwaited(3, 0.5f));
    QCOMPARE(Log().MadeOn().last(), QThread::currentThread());
    // The players of the loop went with it.
    QCOMPARE(Lines("free").first(), QString("free link.wav"));
  }

  // A sound system that stalls inside a play holds the sound thread, not
  // the caller of an awaited play: the caller gives the play up, and the
  // play given up never sounds late.
  void aStalledThreadLetsTheAwaitingCallerGo() {
    StallGate::Get().Close();
    Bench bench;
    bench.thread.reset(new ThreadSounds(&bench.record, &MakeStallingPlayer));
    bench.thread->SetGameInPlay(true);
    bench.thread->SetAwaitLimit(50);
    bench.thread->Start();
    bench.thread->Post(7);
    QVERIFY(StallGate::Get().WaitEntered());
    QVERIFY(!bench.thread->PlayAwaited(3, 0.5f));
    StallGate::Get().Open();
    QTRY_COMPARE_WITH_TIMEOUT(bench.Played(), QStringList{"anchor.wav"}, 10000);
    bench.thread->Post(10);
    QVERIFY(bench.thread->Wait(10000));
    QCOMPARE(bench.Played(), QStringList{"anchor.wav"});
  }
};

class TestSoundPool : public QObject {
  Q_OBJECT

  static RecordingPlayer* Playing(const QString& name) {
    auto* player = new RecordingPlayer(name);
    player->Play();
    return player;
  }

 private slots:
  void init() {
    MacSoundPool::Clear();
    Log().Clear();
  }
  void cleanup() { MacSoundPool::Clear(); }

  // Each sound takes the first free place; finished ones are freed by the
  // next add, which then takes the first of them.
  void finishedSoundsAreFreedByTheNextAdd() {
    RecordingPlayer* first = Playing("a");
    RecordingPlayer* second = Playing("b");
    MacSoundPool::Add(std::unique_ptr<SoundPlayer>(first));
    MacSoundPool::Add(std::unique_ptr<SoundPlayer>(second));
    QCOMPARE(MacSoundPool::At(0), first);
    QCOMPARE(MacSoundPool::At(1), second);
    QCOMPARE(MacSoundPool::Top(), 1);
    first->playing = false;
    second->playing = false;
    RecordingPlayer* third = Playing("c");
    MacSoundPool::Add(std::unique_ptr<SoundPlayer>(third));
    QCOMPARE(MacSoundPool::At(0), third);
    QVERIFY(!MacSoundPool::At(1));
    QCOMPARE(Lines("free"), (QStringList{"free a", "free b"}));
    // The highest place used only grows.
    QCOMPARE(MacSoundPool::Top(), 1);
    // Without a sound the walk only frees.
    third->playing = false;
    MacSoundPool::Add(nullptr);
    QVERIFY(!MacSoundPool::At(0));
    QVERIFY(Lines("stop").isEmpty());
  }

  // With every used place playing, the sound in place 0 is stopped and the
  // new one takes its place; place 31 is never used.
  void aFullPoolStopsItsFirstSound() {
    for (int i = 0; i < MacSoundPool::UsedPlaces; ++i)
      MacSoundPool::Add(std::unique_ptr<SoundPlayer>(Playing(QString::number(i))));
    QCOMPARE(MacSoundPool::Top(), 30);
    RecordingPlayer* late = Playing("late");
    MacSoundPool::Add(std::unique_ptr<SoundPlayer>(late));
    QCOMPARE(MacSoundPool::At(0), late);
    QVERIFY(!MacSoundPool::At(31));
    QCOMPARE(Lines("stop"), QStringList{"stop 0"});
    QCOMPARE(Lines("free"), QStringList{"free 0"});
    for (int i = 1; i < MacSoundPool::UsedPlaces; ++i) QVERIFY(MacSoundPool::At(i));
  }

  // A player that still reads its sound leaves its place but is never
  // freed: freeing a sound effect then can wait for ever.
  void aPlayerStillLoadingIsKeptNotFreed() {
    RecordingPlayer* stuck = Playing("stuck");
    MacSoundPool::Add(std::unique_ptr<SoundPlayer>(stuck));
    stuck->playing = false;
    stuck->loading = true;
    MacSoundPool::Add(nullptr);
    QVERIFY(!MacSoundPool::At(0));
    QVERIFY(Lines("free").isEmpty());
    std::unique_ptr<SoundPlayer> loaded(Playing("loaded"));
    FreePlayer(loaded);
    QVERIFY(!loaded);
    QCOMPARE(Lines("free"), QStringList{"free loaded"});
  }

  // The native play: a negative volume plays nothing and frees what ended.
  void aNativePlayKeepsItsPlayer() {
    ShippedSounds sounds({"drop"});
    QVERIFY(MacPlaySound(String(sounds.Path("drop")), 0.5f, &MakeRecordingPlayer));
    QCOMPARE(Log().Lines(), (QStringList{"make drop.wav", "volume drop.wav 0.5", "play drop.wav"}));
    static_cast<RecordingPlayer*>(MacSoundPool::At(0))->playing = false;
    QVERIFY(!MacPlaySound(String(sounds.Path("drop")), -1.0f, &MakeRecordingPlayer));
    QVERIFY(!MacSoundPool::At(0));
    QCOMPARE(Lines("make").size(), 1);
    QVERIFY(!MacPlaySound(String(sounds.Path("none")), 0.5f, &MakeRecordingPlayer));
  }
};

class TestWavHeader : public QObject {
  Q_OBJECT

 private slots:
  void theHeaderNamesThePcmFormat_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("playable");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("dataSize");
    QTest::newRow("mono 16") << WavBytes(100) << true << 1 << 16 << qint64(200);
    QTest::newRow("stereo 8") << WavBytes(10, 2, 22050, 8) << true << 2 << 8 << qint64(20);
    QTest::newRow("24 bits") << WavBytes(4, 1, 48000, 24) << true << 1 << 24 << qint64(12);
    QTest::newRow("a chunk before fmt") << WavBytes(100, 1, 44100, 16, true) << true << 1 << 16 << qint64(200);
    QTest::newRow("cut short") << WavBytes(100).left(44 + 51) << true << 1 << 16 << qint64(50);
    QTest::newRow("empty") << QByteArray() << false << 0 << 0 << qint64(0);
    QTest::newRow("not RIFF") << QByteArray("RIFX").append(WavBytes().mid(4)) << false << 0 << 0 << qint64(0);
    QTest::newRow("not WAVE") << WavBytes().replace(8, 4, "AVI ") << false << 0 << 0 << qint64(0);
    QTest::newRow("no data") << WavBytes(0).left(36) << false << 0 << 0 << qint64(0);
    QTest::newRow("no samples") << WavBytes(0) << false << 0 << 0 << qint64(0);
    QByteArray floats = WavBytes();
    floats[20] = 3;
    QTest::newRow("float samples") << floats << false << 0 << 0 << qint64(0);
    QTest::newRow("12 bits") << WavBytes(10, 1, 44100, 12) << false << 0 << 0 << qint64(0);
    QTest::newRow("no channels") << WavBytes(10, 0) << false << 0 << 0 << qint64(0);
    QTest::newRow("no rate") << WavBytes(10, 1, 0) << false << 0 << 0 << qint64(0);
    QByteArray huge = WavBytes();
    huge.replace(16, 4, QByteArray("\xff\xff\xff\x7f", 4));
    QTest::newRow("fmt beyond the file") << huge << false << 0 << 0 << qint64(0);
    QByteArray dataFirst = WavBytes();
    dataFirst.replace(12, 4, "data");
    QTest::newRow("data before fmt") << dataFirst << false << 0 << 0 << qint64(0);
  }
  void theHeaderNamesThePcmFormat() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, playable);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(qint64, dataSize);
    WavFormat format;
    Error error = WavHeader::Read(bytes, format);
    QCOMPARE(error.IsOk(), playable);
    if (!playable) {
      QVERIFY(error.IsCode(IdNum(WavHeader::ErrNotPlayable)));
      error.MarkSeen();
      return;
    }
    QCOMPARE(format.channels, channels);
    QCOMPARE(format.bitsPerSample, bits);
    QCOMPARE(format.dataSize, dataSize);
    QVERIFY(format.dataOffset >= 44);
  }

  void aFileThatCannotBeOpenedIsNamed() {
    WavFormat format;
    Error error = WavHeader::ReadFile(String("/nonexistent/a.wav"), format);
    QVERIFY(error.IsCode(IdNum(WavHeader::ErrOpen)));
    QCOMPARE(QString(error.Detail()), QString("/nonexistent/a.wav"));
    error.MarkSeen();
  }
};

// The main thread posts, changes slot files and volumes and asks for
// immediate plays while the sound thread plays and trims the slots' paths:
// the thread sanitizer's case (scripts/tsan.sh).
class TestSoundThreadRaces : public QObject {
  Q_OBJECT

 private slots:
  void postsAndChangesMeetThePlayingThread_data() {
    QTest::addColumn<bool>("qtPlayback");
    QTest::newRow("native") << false;
    QTest::newRow("qt") << true;
  }
  void postsAndChangesMeetThePlayingThread() {
    QFETCH(bool, qtPlayback);
    Bench bench(qtPlayback);
    ThreadRole output(*bench.thread);
    AppRoleSet roles = AppRoles::Installed();
    const AppRoleSet kept = roles;
    roles.sound = &output;
    AppRoles::Install(roles);
    const QString mine = bench.sounds.Add("mine");
    bench.thread->SetGameInPlay(true);
    bench.thread->Start();
    for (int i = 0; i < 200; ++i) {
      SoundSlots::RequestPlay(1 + i % 8);
      if (i % 10 == 0) QVERIFY(bench.record.ChangeFile(3, String(i % 20 == 0 ? " " + mine + " " : mine), nullptr));
      if (i % 10 == 5) bench.record.SetCustomFile(6, String());
      bench.options.options.soundVolume.SetValue(Value(i % 101));
      output.SetGameInPlay(i % 2 == 0);
    }
    bench.thread->Post(10);
    QVERIFY(bench.thread->Wait(10000));
    AppRoles::Install(kept);
    QVERIFY(Lines("play").size() >= 20);
  }
};

ZE4_TEST(TestSoundThread)
ZE4_TEST(TestSoundThreadRaces)
ZE4_TEST(TestSoundPool)
ZE4_TEST(TestWavHeader)
#include "test_SoundThread.moc"
