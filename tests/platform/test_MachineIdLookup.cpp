#include <QtTest/QtTest>

#include <QtCore/QCryptographicHash>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/ProgramEntry.h"
#include "platform/MachineIdLookup.h"
#include "tests/TestRegistry.h"

namespace {
// 32 hexadecimal digits, which decode to the 16 bytes that are digested.
const char* const systemId = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";

// The file is closed when the function returns, so its content is on disk before the look-up opens
// it.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& content) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
  return path;
}

QByteArray Md5(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Md5); }

QString StandInKey() { return QString(kMachineIdGroup) + "/" + kMachineIdFallbackKey; }

// The machine ids posted to the target, with each one's due time.
struct PostedId {
  QByteArray id;
  qint64 due;
};
QList<PostedId> PostedIds(const Object* target) {
  QList<PostedId> found;
  // Other threads post to this queue, so the lock is held for the whole walk; otherwise the count
  // and the positions could change during it.
  QMutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    // A record may be missing, meant for another target or without an event, and is then passed
    // over.
    if (!record || record->target != target || !record->event) continue;
    if (record->event->kind != EvnGotMachineId::evnKind) continue;
    const MachineId* posted = static_cast<EvnGotMachineId*>(record->event)->record;
    found << PostedId{posted ? QByteArray(posted->id) : QByteArray("<none>"), record->due.Value()};
  }
  return found;
}
}  // namespace

class TestMachineIdLookup : public QObject {
  Q_OBJECT

 private slots:
  void theIdIsTheDigestOfTheFirstWellFormedFile_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<bool>("found");
    const QByteArray id = QByteArray(systemId) + "\n";
    // Both files are well formed here, so the row shows that the first one wins.
    QTest::newRow("the first file")
        << id << QByteArray("ffffffffffffffffffffffffffffffff\n") << true;
    QTest::newRow("no first file") << QByteArray() << id << true;
    // Six digits are too few, so the look-up moves on to the second file instead of failing.
    QTest::newRow("a short first file") << QByteArray("0f1e2d\n") << id << true;
    QTest::newRow("capitals") << QByteArray(systemId).toUpper() << QByteArray() << true;
    // The length of 32 is right, but "zz" is not hexadecimal and there is no second file to turn
    // to.
    QTest::newRow("not hexadecimal")
        << QByteArray("zz1e2d3c4b5a69788796a5b4c3d2e1f0") << QByteArray() << false;
    QTest::newRow("neither") << QByteArray() << QByteArray() << false;
  }
  void theIdIsTheDigestOfTheFirstWellFormedFile() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QStringList files;
    // Empty content in the table means that the file does not exist, not that it is empty.
    files << (first.isEmpty() ? dir.filePath("missing") : Write(dir, "machine-id", first));
    files << (second.isEmpty() ? dir.filePath("gone") : Write(dir, "dbus-id", second));
    MachineId record;
    Error error = LookUpMachineId(record, files);
    if (!found) {
      QVERIFY(error.IsCode(IdNum(357)));
      QVERIFY(record.id.isEmpty());
      // The message names the files, never what they hold.
      QVERIFY(error.Detail().contains(files[0]));
      QVERIFY(!error.Detail().contains("zz1e"));
      error.MarkSeen();
      return;
    }
    QVERIFY(error.IsOk());
    // The digest is taken over the 16 decoded bytes, not over the 32 characters, so capitals and
    // the line end make no difference.
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray::fromHex(systemId), QCryptographicHash::Md5);
    QCOMPARE(QByteArray(record.id), expected);
    QCOMPARE(record.id.size(), 16);
  }

  void aSkippedRecordStaysEmpty() {
    QTemporaryDir dir;
    MachineId record;
    record.skip = true;
    // The file is well formed, but a record marked to be skipped succeeds without an id.
    QVERIFY(LookUpMachineId(record, {Write(dir, "machine-id", systemId)}).IsOk());
    QVERIFY(record.id.isEmpty());
  }

  // Without an id file the stand-in is made once, kept in the settings and
  // digested like a system id; a stand-in that is no id is made anew.
  void aMachineWithoutAnIdFileKeepsAStandIn_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("none yet") << QString() << false;
    QTest::newRow("kept") << QString(systemId) << true;
    QTest::newRow("not an id") << QString("12ab") << false;
  }
  void aMachineWithoutAnIdFileKeepsAStandIn() {
    QFETCH(QString, stored);
    QFETCH(bool, kept);
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath("common.ini");
    // The temporary QSettings object writes its value to the file as it is destroyed at the end of
    // this statement.
    if (!stored.isEmpty()) QSettings(settingsFile, QSettings::IniFormat).setValue(StandInKey(), stored);
    const QStringList none{dir.filePath("missing")};
    QByteArray first;
    for (int run = 0; run < 2; ++run) {
      QSettings store(settingsFile, QSettings::IniFormat);
      MachineId record;
      QVERIFY(LookUpMachineId(record, none, store).IsOk());
      const QByteArray standIn = QByteArray::fromHex(store.value(StandInKey()).toString().toLatin1());
      QCOMPARE(standIn.size(), 16);
      QCOMPARE(QByteArray(record.id), Md5(standIn));
      if (kept) QCOMPARE(standIn, QByteArray::fromHex(systemId));
      if (run == 0) first = record.id;
      QCOMPARE(QByteArray(record.id), first);
    }
    // An id file, once there, wins and leaves the stand-in alone.
    QSettings store(settingsFile, QSettings::IniFormat);
    const QString before = store.value(StandInKey()).toString();
    MachineId record;
    QVERIFY(LookUpMachineId(record, {Write(dir, "machine-id", "ffffffffffffffffffffffffffffffff")}, store).IsOk());
    // 32 digits "f" decode to 16 bytes of ff.
    QCOMPARE(QByteArray(record.id), Md5(QByteArray(16, char(0xff))));
    QCOMPARE(store.value(StandInKey()).toString(), before);
    // A skipped record gets nothing, stand-in or not.
    MachineId skipped;
    skipped.skip = true;
    QVERIFY(LookUpMachineId(skipped, none, store).IsOk());
    QVERIFY(skipped.id.isEmpty());
  }

  // Each run of the thread posts the digest to its target, due 97 ms after
  // the post, and announces its end.
  void theThreadPostsTheIdLater() {
    QTemporaryDir dir;
    const QStringList files{Write(dir, "machine-id", QByteArray(systemId) + "\n")};
    Object target;
    // The queue starts empty, so the number of posts counted below is that of this test's runs.
    DiscardQueue();
    for (int run = 0; run < 2; ++run) {
      const qint64 before = Ticks::NowMs();
      ThreadGetMachineId thread(&target, false, files, dir.filePath("common.ini"), QSettings::IniFormat);
      thread.Start();
      // The thread must have ended before the queue is read; the wait gives up after ten seconds.
      QVERIFY(thread.Wait(10000));
      const qint64 after = Ticks::NowMs();
      const QList<PostedId> posted = PostedIds(&target);
      // Nothing handles the queue between the runs, so the first post is still there and the
      // second run finds two.
      QCOMPARE(posted.size(), run + 1);
      QCOMPARE(posted.last().id, Md5(QByteArray::fromHex(systemId)));
      // The moment of the post lies between the two clock readings, so its due time has the same
      // bounds plus the delay: readings of 1000 and 1005 allow 1097 to 1102.
      QVERIFY(posted.last().due >= before + ThreadGetMachineId::PostDelayMs);
      QVERIFY(posted.last().due <= after + ThreadGetMachineId::PostDelayMs);
    }
    // The queued records point to the local target, so they are removed before it goes.
    DiscardQueue();
  }

  // The program's start-up starts the machine-id thread once the look-up
  // is installed.
  void theStartUpStartsTheThread() {
    const auto kept = Startup().startMachineIdThread;
    // Cleared first, so the check cannot pass on a hook that was installed earlier.
    Startup().startMachineIdThread = nullptr;
    InstallMachineIdLookup();
    QVERIFY(Startup().startMachineIdThread);
    // The hook and the look-up belong to the whole program, so both are reset for the tests that
    // follow.
    Startup().startMachineIdThread = kept;
    MachineId::SetLookup(nullptr);
  }

  void theSystemsFilesAreLookedInInOrder() {
    // The order matters because the first well-formed file decides the id.
    QCOMPARE(MachineIdFiles(), (QStringList{"/etc/machine-id", "/var/lib/dbus/machine-id"}));
  }
};

ZE4_TEST(TestMachineIdLookup)
#include "test_MachineIdLookup.moc"
