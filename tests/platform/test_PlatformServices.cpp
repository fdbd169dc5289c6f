#include <QtTest/QtTest>
#include <sys/utsname.h>

#include "app/options/UserOptions.h"
#include "platform/Platform.h"
#include "platform/Sounds.h"
#include "tests/TestRegistry.h"

namespace {

// The leading number of each dot-separated part of the kernel release, as
// the system itself gives it.
QList<int> ReleaseNumbers() {
  utsname names{};
  if (uname(&names) != 0) return {};
  QList<int> numbers;
  for (const QString& part : QString::fromLatin1(names.release).split('.').mid(0, 3)) {
    int n = 0;
    for (QChar c : part) {
      if (!c.isDigit()) break;
      n = n * 10 + c.digitValue();
    }
    numbers << n;
  }
  while (numbers.size() < 3) numbers << 0;
  return numbers;
}

// The options the sound thread reads, for one test.
class SoundOptions {
 public:
  SoundOptions() : before(UserOptions::Current()) { UserOptions::SetCurrent(&options); }
  ~SoundOptions() { UserOptions::SetCurrent(before); }
  UserOptions options;

 private:
  UserOptions* before;
};

}  // namespace

class TestPlatformServices : public QObject {
  Q_OBJECT

 private slots:
  void theSystemVersionIsTheKernelRelease() {
    int major = -1, minor = -1, patch = -1;
    Platform::OsVersion(&major, &minor, &patch);
    QCOMPARE((QList<int>{major, minor, patch}), ReleaseNumbers());
    QVERIFY(major > 0);
    // A part nobody asks for is skipped.
    int onlyMajor = -1;
    Platform::OsVersion(&onlyMajor, nullptr, nullptr);
    QCOMPARE(onlyMajor, major);
  }

  void theWakeLockIsOnlyRemembered() {
    Platform::SetWakeLock(true);
    QVERIFY(Platform::WakeLockRequested());
    Platform::SetWakeLock(false);
    QVERIFY(!Platform::WakeLockRequested());
  }

  void aSoundWithoutTheThreadIsDropped() {
    QVERIFY(!ThreadSounds::Get());
    Sounds::Play(3);
    Sounds::Stop(100);
  }

  void theSoundThreadTakesEachSlot_data() {
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("soft");
    QTest::addColumn<float>("loudness");
    QTest::newRow("full") << 100 << false << 1.0f;
    QTest::newRow("soft") << 80 << true << 0.4f;
    QTest::newRow("over the top") << 250 << false << 1.0f;
    QTest::newRow("silent") << 0 << false << 0.0f;
  }
  void theSoundThreadTakesEachSlot() {
    QFETCH(int, volume);
    QFETCH(bool, soft);
    QFETCH(float, loudness);
    SoundOptions o;
    o.options.soundVolume.SetValue(Value(volume));
    o.options.softSounds.SetValue(Value(soft ? 1 : 0));
    o.options.alternateSound.SetValue(Value(1));
    Sounds::Start(int(QThread::InheritPriority));
    ThreadSounds* thread = ThreadSounds::Get();
    QVERIFY(thread);
    QCOMPARE(thread->FirstFactor(), 0.0f);
    Sounds::Start(int(QThread::InheritPriority));
    QCOMPARE(ThreadSounds::Get(), thread);
    Sounds::Play(1);
    Sounds::Play(10);
    QTRY_COMPARE_WITH_TIMEOUT(thread->Handled(), 2, 10000);
    QCOMPARE(thread->LastSlot(), 10);
    QVERIFY(qAbs(thread->LastLoudness() - loudness) < 0.002f);
    Sounds::Stop(10000);
    QVERIFY(!ThreadSounds::Get());
  }

  // The main thread changes the volume while the sound thread reads it.
  void theVolumeMayChangeWhileSoundsPlay() {
    SoundOptions o;
    Sounds::Start(int(QThread::InheritPriority));
    ThreadSounds* thread = ThreadSounds::Get();
    for (int i = 0; i < 200; ++i) {
      Sounds::Play(i % 12);
      o.options.soundVolume.SetValue(Value(i % 101));
    }
    QTRY_COMPARE_WITH_TIMEOUT(thread->Handled(), 200, 10000);
    Sounds::Stop(10000);
  }
};

ZE4_TEST(TestPlatformServices)
#include "test_PlatformServices.moc"
