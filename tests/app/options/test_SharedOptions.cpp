#include <QtCore/QThread>
#include <QtTest/QtTest>
#include <atomic>

#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
// Reads the two sound options the way the sound thread does until told to
// stop, and keeps every value that no writer ever set.
class SoundReader : public QThread {
 public:
  explicit SoundReader(UserOptions& options) : options(options) {}
  void run() override {
    while (!stop.load()) {
      const int volume = options.soundVolume.SharedInt();
      const bool soft = options.softSounds.SharedBool();
      if (volume != 50 && volume != 20 && volume != 80) strange = volume;
      lastSoft = soft;
      reads.fetch_add(1);
    }
  }

  UserOptions& options;
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0};
  std::atomic<int> strange{-1};
  std::atomic<bool> lastSoft{false};
};
}  // namespace

class TestSharedOptions : public QObject {
  Q_OBJECT

 private slots:
  // The sound thread reads "soundVolume" and "softSounds" while the main
  // thread sets them through every path a change takes.
  void soundOptionsReadSafelyOnAnotherThread() {
    SettingsWorld world;
    UserOptions user;
    user.SetWriteAtOnce();
    user.ReadAll();
    SoundReader reader(user);
    reader.start();
    // The reader is under way before the first write.
    while (reader.reads.load() == 0) QThread::yieldCurrentThread();
    for (int i = 0; i < 100; ++i) {
      const bool odd = (i % 2) != 0;
      user.soundVolume.SetValue(Value(QString(odd ? "20" : "80")));
      user.SetById(IdNum(12559), Value(odd ? 1 : 0));
      user.soundVolume.SetValue(Value(odd ? 80 : 20));
    }
    const int readsDuringWrites = reader.reads.load();
    reader.stop = true;
    QVERIFY(reader.wait());
    QVERIFY(readsDuringWrites > 0);
    QCOMPARE(reader.strange.load(), -1);
    QCOMPARE(user.soundVolume.SharedInt(), user.soundVolume.GetInt());
    QCOMPARE(user.softSounds.SharedBool(), user.softSounds.GetBool());
    QCOMPARE(world.FileValue("soundVolume").toString(), QString("80"));
  }

  // The shared reads convert like GetInt and GetBool.
  void sharedReadsConvertLikeTheGetters_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<bool>("asBool");
    QTest::newRow("number text") << QVariant("35") << 35 << true;
    QTest::newRow("hexadecimal text") << QVariant("0x10") << 16 << false;
    QTest::newRow("int") << QVariant(0) << 0 << false;
    QTest::newRow("no number") << QVariant("?3") << 0 << false;
  }
  void sharedReadsConvertLikeTheGetters() {
    QFETCH(QVariant, value);
    QFETCH(int, asInt);
    QFETCH(bool, asBool);
    SettingsWorld world;
    UserOptions user;
    user.soundVolume.SetValue(Value(value));
    QCOMPARE(user.soundVolume.SharedInt(), asInt);
    QCOMPARE(user.soundVolume.GetInt(), asInt);
    QCOMPARE(user.soundVolume.SharedBool(), asBool);
    QCOMPARE(user.soundVolume.GetBool(), asBool);
  }
};

ZE4_TEST(TestSharedOptions)
#include "test_SharedOptions.moc"
