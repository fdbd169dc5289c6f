/*
 * Writes small packs with PackTestKit, unpacks them through FolderOps and compares what lands on
 * disk with what went in. A test that writes a pack holds a KeyScope while it does so and while it
 * unpacks. UnpackPackFile adds each file to the list as it lands, so the list can hold files even
 * when the call fails, and it is what RemoveUnpackedFiles needs to clear the folder afterwards.
 * The damage rows feed faulty pack bytes into one test, which checks the error code, the length of
 * the list and that no stray file has landed outside.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/gallery/folders/PackTestKit.h"

using folderstest::FolderWorld;
using packtest::Entry;
using packtest::PlainPack;
using packtest::WritePack;
using ze4test::ReadFile;
using ze4test::WriteFile;

namespace {

// Remembers what a progress receiver was told.
class Recorder : public ProgressReceiver {
 public:
  // The base class still gets the call; only the text is kept, one entry per call.
  void SetFractionText(float value, const String& text) override {
    ProgressReceiver::SetFractionText(value, text);
    texts << QString(text);
  }
  void Refresh() override {}
  QStringList texts;
};

// The path comes from FolderOps alone; the unused parameter only ties the call to a place where a
// FolderWorld exists.
QString TempRoot(FolderWorld&) {
  return QString(FolderOps::Get().GeneralFolder().absoluteFilePath(FolderOps::TempFolderName));
}

}  // namespace

class TestPackUnpacking : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  void everyEntryLandsInANewFolder() {
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/birds.pack";
    // One short entry, one larger than 64 KiB and one empty, which must still give a file.
    QVERIFY(WritePack(pack, PlainPack({{"Owl.KwzlPuzzle", "owl bytes"}, {"Jay.puz", QByteArray(70000, 'j')},
                                        {"Empty.KwzlPuzzle", ""}})));
    // Starts at 5 to show that the counter is added to, not set: 5 + 9 for the owl bytes + 70000 +
    // 0 makes 70014.
    qint32 counted = 5;
    Recorder progress;
    KwFSParms parms;
    parms.SetByteCounter(&counted).SetProgress(&progress);
    QStringList files;
    QVERIFY(ops.UnpackPackFile(String(pack), files, parms).Check());
    QCOMPARE(files.size(), 3);
    const QString folder = QFileInfo(files.first()).absolutePath();
    QVERIFY(folder.startsWith(TempRoot(world)));
    QCOMPARE(QFileInfo(files.at(0)).fileName(), QString("Owl.KwzlPuzzle"));
    QCOMPARE(ReadFile(files.at(0)), QByteArray("owl bytes"));
    QCOMPARE(ReadFile(files.at(1)), QByteArray(70000, 'j'));
    QCOMPARE(QFileInfo(files.at(2)).size(), qint64(0));
    QCOMPARE(counted, qint32(5 + 9 + 70000));
    QCOMPARE(progress.texts.size(), 3);
    QCOMPARE(progress.texts.first(), QString(Tr(IdNum(FolderOps::TextUnpacking))) + "Owl.KwzlPuzzle");

    // A second pack never shares the first one's folder.
    QStringList again;
    KwFSParms plain;
    QVERIFY(ops.UnpackPackFile(String(pack), again, plain).Check());
    QVERIFY(QFileInfo(again.first()).absolutePath() != folder);

    // The paths in the list are enough to find the folder; the removal takes it along with the
    // files.
    QVERIFY(ops.RemoveUnpackedFiles(files).Check());
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(ops.RemoveUnpackedFiles(again).Check());
  }

  // A name that begins with ":" is a plain name here, not a path of its
  // own: its file lands in the unpacking folder, none in the working one.
  void aNameWithALeadingColonStaysInTheFolder() {
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/colon.pack";
    QVERIFY(WritePack(pack, PlainPack({{":Owl.KwzlPuzzle", "owl bytes"}})));
    // Qt reads a path that begins with a colon as a resource path, so joining such a name to a
    // folder could lose the folder. The empty working folder would show a file that strayed there.
    QTemporaryDir working;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(working.path()));
    QStringList files;
    KwFSParms parms;
    // The result is kept and the old working folder restored before the check, since a failed
    // QVERIFY returns at once.
    const bool unpacked = ops.UnpackPackFile(String(pack), files, parms).Check();
    QDir::setCurrent(before);
    QVERIFY(unpacked);
    QCOMPARE(files.size(), 1);
    QVERIFY(QFileInfo(files.first()).absolutePath().startsWith(TempRoot(world)));
    QCOMPARE(QFileInfo(files.first()).fileName(), QString(":Owl.KwzlPuzzle"));
    QCOMPARE(ReadFile(files.first()), QByteArray("owl bytes"));
    QVERIFY(QDir(working.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QVERIFY(ops.RemoveUnpackedFiles(files).Check());
  }

  void aPackWithoutEntriesGivesNoFiles() {
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/none.pack";
    // No entries is not damage: the call succeeds and the list stays empty.
    QVERIFY(WritePack(pack, PlainPack({})));
    QStringList files;
    KwFSParms parms;
    QVERIFY(ops.UnpackPackFile(String(pack), files, parms).Check());
    QVERIFY(files.isEmpty());
  }

  // Damage ends the unpacking with a clear failure; what was unpacked
  // before stays listed for the removal, and nothing lands outside.
  void damageEndsTheUnpacking_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("listed");
    const Entry good{"Good.puz", "good"};
    // Good.puz comes first and lands before the bad name is met, so one file is listed; rows whose
    // first entry is bad list none.
    QTest::newRow("a parent step") << PlainPack({good, {"../x", "evil"}}) << int(FolderOps::ErrPackEntryName) << 1;
    QTest::newRow("a path") << PlainPack({{"a/x", "evil"}}) << int(FolderOps::ErrPackEntryName) << 0;
    QTest::newRow("a backslash") << PlainPack({{"..\\x", "evil"}}) << int(FolderOps::ErrPackEntryName) << 0;
    QTest::newRow("a dot") << PlainPack({{".", "evil"}}) << int(FolderOps::ErrPackEntryName) << 0;
    QTest::newRow("two dots") << PlainPack({{"..", "evil"}}) << int(FolderOps::ErrPackEntryName) << 0;
    QTest::newRow("a NUL") << PlainPack({{QByteArray("x\0y", 3), "evil"}}) << int(FolderOps::ErrPackEntryName) << 0;
    Entry negative{"Neg.puz", "data", true, -1};
    QTest::newRow("a negative size") << PlainPack({good, negative}) << int(FolderOps::ErrPackDamaged) << 1;
    // Claims 5 bytes but has 4. The end byte is left off as well, or it would be taken for the
    // fifth.
    Entry past{"Past.puz", "data", true, 5};
    QTest::newRow("a size past the end") << PlainPack({past}, false) << int(FolderOps::ErrPackDamaged) << 0;
    // Good.puz is whole and stays listed; only then is the end found missing.
    QTest::newRow("no end byte") << PlainPack({good}, false) << 362 << 1;
    // Cut inside the first entry's size, so the entry never gets as far as the list.
    QTest::newRow("a size cut short") << PlainPack({good}).left(13) << 362 << 0;
  }
  void damageEndsTheUnpacking() {
    QFETCH(QByteArray, plain);
    QFETCH(int, code);
    QFETCH(int, listed);
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/bad.pack";
    QVERIFY(WritePack(pack, plain));
    QStringList files;
    KwFSParms parms;
    Error unpacked = ops.UnpackPackFile(String(pack), files, parms);
    unpacked.MarkSeen();
    QVERIFY2(unpacked.IsCode(IdNum(code)), qPrintable(QString::number(unpacked.IsOk() ? 0 : 1) + unpacked.Text()));
    QCOMPARE(files.size(), listed);
    // A step up from the unpacking folder leads to the temporary root, so that is where x would
    // land.
    QVERIFY(!QFileInfo::exists(TempRoot(world) + "/x"));
    QVERIFY(!QFileInfo::exists(world.Data() + "/x"));
    if (!files.isEmpty()) QVERIFY(ops.RemoveUnpackedFiles(files).Check());
  }

  // An entry is made new: a link planted under its name is never written
  // through, and a second entry of one name is refused.
  void entriesAreMadeExclusively() {
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/twice.pack";
    QVERIFY(WritePack(pack, PlainPack({{"A.puz", "first"}, {"A.puz", "second"}})));
    QStringList files;
    KwFSParms parms;
    Error unpacked = ops.UnpackPackFile(String(pack), files, parms);
    QVERIFY(!unpacked.Check());
    QCOMPARE(files.size(), 1);
    QCOMPARE(ReadFile(files.first()), QByteArray("first"));
    // Hidden files count too, so the refused second entry has left nothing beside the first under
    // another name.
    QCOMPARE(QDir(QFileInfo(files.first()).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"A.puz"});
    QVERIFY(ops.RemoveUnpackedFiles(files).Check());
  }

  void aWrongKeyReadsAsDamage() {
    FolderWorld world;
    packtest::KeyScope key;
    const QString pack = world.Data() + "/other.pack";
    // Bytes read with another key can go wrong at different points, so only the failure is asked
    // for, not its code or the number of files.
    QVERIFY(WritePack(pack, PlainPack({{"Owl.puz", QByteArray(300, 'o')}}), "OtherKeyZZ"));
    QStringList files;
    KwFSParms parms;
    Error unpacked = ops.UnpackPackFile(String(pack), files, parms);
    QVERIFY(!unpacked.Check());
    if (!files.isEmpty()) ops.RemoveUnpackedFiles(files).MarkSeen();
    QVERIFY(!QFileInfo::exists(world.Data() + "/Owl.puz"));
  }

  void aMissingPackFailsClearly() {
    FolderWorld world;
    QStringList files;
    KwFSParms parms;
    Error unpacked = ops.UnpackPackFile(String(world.Data() + "/gone.pack"), files, parms);
    QVERIFY(!unpacked.Check());
    QVERIFY(files.isEmpty());
  }

  // The removal takes the folder too; what else lies there of the files'
  // kind goes with it, anything of another kind keeps the folder.
  void theRemovalClearsTheFolder_data() {
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("folderGoes");
    QTest::newRow("nothing else") << "" << true;
    QTest::newRow("another file of the kind") << "Left.puz" << true;
    QTest::newRow("a file of another kind") << "notes.txt" << false;
  }
  void theRemovalClearsTheFolder() {
    QFETCH(QString, extra);
    QFETCH(bool, folderGoes);
    FolderWorld world;
    const QString folder = world.Data() + "/Temp/unpacked";
    WriteFile(folder + "/A.puz");
    WriteFile(folder + "/B.puz");
    if (!extra.isEmpty()) WriteFile(folder + "/" + extra);
    // Gone.puz does not exist, and the first two rows still succeed: a listed file that is already
    // gone is no error.
    Error removed = ops.RemoveUnpackedFiles({folder + "/A.puz", folder + "/B.puz", folder + "/Gone.puz"});
    removed.MarkSeen();
    // notes.txt keeps the folder and makes the removal report a failure, yet the listed files are
    // gone in that case too.
    QCOMPARE(removed.IsOk(), folderGoes);
    QCOMPARE(QFileInfo::exists(folder), !folderGoes);
    QVERIFY(!QFileInfo::exists(folder + "/A.puz"));
    QVERIFY(ops.RemoveUnpackedFiles({}).Check());
  }
};

ZE4_TEST(TestPackUnpacking)
#include "test_PackUnpacking.moc"
