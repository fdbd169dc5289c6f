#include <QtTest/QtTest>
#include <sys/utsname.h>

#include <QtGui/QDesktopServices>

#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Process.h"
#include "app/AppSeams.h"
#include "app/options/UserOptions.h"
#include "platform/Platform.h"
#include "platform/Sounds.h"
#include "tests/TestRegistry.h"
#include "tests/platform/SoundTestKit.h"

using soundtest::SoundOptions;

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

// Records the addresses the desktop was asked to open.
class UrlRecorder : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  void Open(const QUrl& url) { opened << url; }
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

  // The release's leading digits of its first three parts; what cannot be
  // read is 0.
  void aKernelReleaseGivesTheVersion_data() {
    QTest::addColumn<QString>("release");
    QTest::addColumn<QList<int>>("version");
    QTest::newRow("Debian") << "6.1.0-13-amd64" << QList<int>{6, 1, 0};
    QTest::newRow("two parts") << "5.15" << QList<int>{5, 15, 0};
    QTest::newRow("suffix in a part") << "4.19.260rc1-foo" << QList<int>{4, 19, 260};
    QTest::newRow("empty") << "" << QList<int>{0, 0, 0};
    QTest::newRow("no digits") << "abc.def" << QList<int>{0, 0, 0};
    QTest::newRow("huge") << "99999999999.1.2" << QList<int>{100000, 1, 2};
  }
  void aKernelReleaseGivesTheVersion() {
    QFETCH(QString, release);
    QFETCH(QList<int>, version);
    int major = -1, minor = -1, patch = -1;
    Platform::VersionOfRelease(release, &major, &minor, &patch);
    QCOMPARE((QList<int>{major, minor, patch}), version);
  }

  // The folder goes to the desktop through Qt's desktop services; the
  // framework's show-in-folder uses the hook once installed.
  void aFolderIsShownThroughTheDesktop() {
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    ze4test::WriteFile(file);
    QVERIFY(Platform::ShowInFolder(String(dir.path())));
    Platform::InstallHooks();
    ::ShowInFolder(String(file));
    ::ShowInFolder(String(dir.filePath("gone/b.txt")));
    SetPlatformShowFolder(nullptr);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QUrl folder = QUrl::fromLocalFile(dir.path());
    QCOMPARE(recorder.opened, (QList<QUrl>{folder, folder}));
  }

  // A gift's mail goes to the desktop's mail program with the file
  // attached; every text stays one argument, whatever it holds.
  void aMailCarriesItsFile() {
    const QString attachment = QStringLiteral("/tmp/Kwzl Gift/Sea & \"sky\".Kwzl5GiftPuzzle");
    QCOMPARE(Platform::MailCommand(String("A gift; for you"), String("Open it --now"), String(attachment)),
             (QStringList{"xdg-email", "--subject", "A gift; for you", "--body", "Open it --now", "--attach",
                          attachment}));
  }

  // The canonical form resolves symbolic links, "." and ".."; nothing
  // there gives an empty text.
  void aCanonicalPathResolvesLinks() {
    QTemporaryDir dir;
    const QString target = dir.filePath("real/a.wav");
    ze4test::WriteFile(target);
    QVERIFY(QFile::link(target, dir.filePath("link.wav")));
    const QString canonical = QFileInfo(target).canonicalFilePath();
    QCOMPARE(QString(CanonicalPath(String(dir.filePath("link.wav")))), canonical);
    QCOMPARE(QString(CanonicalPath(String(dir.filePath("real/./../real/a.wav")))), canonical);
    QVERIFY(CanonicalPath(String(dir.filePath("missing.wav"))).isEmpty());
  }

  // The program's sound thread: one at a time, and gone after its stop.
  void theProgramHasOneSoundThread() {
    SoundOptions o;
    Sounds::Play(3);
    Sounds::Stop(100);
    QVERIFY(!ThreadSounds::Get());
    Sounds::Start(int(QThread::InheritPriority));
    ThreadSounds* thread = ThreadSounds::Get();
    QVERIFY(thread);
    Sounds::Start(int(QThread::InheritPriority));
    QCOMPARE(ThreadSounds::Get(), thread);
    Sounds::Play(4);
    QCOMPARE(thread->Command(), 4);
    Sounds::Output().SetGameInPlay(true);
    QCOMPARE(thread->NextWakeMs(), int(ThreadSounds::WakePlayingMs));
    // Without the application's slots nothing can play.
    QVERIFY(!Sounds::Output().PlayNow(3, 0.5f));
    Sounds::Stop(10000);
    QVERIFY(!ThreadSounds::Get());
    QVERIFY(!Sounds::Output().PlayNow(3, 0.5f));
  }

  // The main thread changes the volume while the sound thread reads it.
  void theVolumeMayChangeWhileSoundsPlay() {
    SoundOptions o;
    Sounds::Start(int(QThread::InheritPriority));
    Sounds::Output().SetGameInPlay(true);
    for (int i = 0; i < 200; ++i) {
      Sounds::Play(i % 12);
      o.options.soundVolume.SetValue(Value(i % 101));
    }
    Sounds::Stop(10000);
    QVERIFY(!ThreadSounds::Get());
  }
};

ZE4_TEST(TestPlatformServices)
#include "test_PlatformServices.moc"
