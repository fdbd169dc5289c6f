/*
 * Deletes shelf folders through FolderOps and checks on disk what went and what stayed. Each test
 * builds its own FolderWorld, makes the shelf Birds in it, adds files beside it and then calls
 * DeleteShelfFolder. Some tests expect the whole folder to go, some a refusal with code 374 that
 * leaves the files in place, and some a deletion that fails halfway because ReadOnly has locked a
 * folder. Errors that a test expects are marked as seen before they are compared.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "gallery/folders/FolderOps.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using ze4test::ReadFile;
using ze4test::WriteFile;

namespace {

// Takes the write permission of a folder away while it lives.
class ReadOnly {
 public:
  // The old permissions are read before the body changes them, so the destructor can put back
  // exactly what was there.
  explicit ReadOnly(const QString& path) : path(path), was(QFile::permissions(path)) {
    // Execute permission stays because a folder without it cannot be entered, and the files inside
    // must remain reachable.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  }
  ~ReadOnly() { QFile::setPermissions(path, was); }

 private:
  QString path;
  QFileDevice::Permissions was;
};

// Run without root's power over every file, a folder without write
// permission cannot be changed; a run that could would prove nothing.
bool Protects(const QString& folder) {
  // Opening for writing creates the file, so success shows the lock has no effect; the probe is
  // then removed to leave the folder as it was.
  QFile probe(folder + "/probe");
  const bool written = probe.open(QIODevice::WriteOnly);
  if (written) probe.remove();
  return !written;
}

}  // namespace

class TestShelfRemoval : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  void aShelfFolderGoesWithItsCompanions() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds");
    WriteFile(folder + "/cache/a.jpg");
    WriteFile(folder + "/score/a.score");
    Error removed = ops.DeleteShelfFolder(Shelf("Birds"));
    QVERIFY(removed.Check());
    QVERIFY(!QFileInfo::exists(folder));
  }

  // Nothing goes when anything would stay: the shelf keeps its shelf file
  // and stays in the gallery.
  void aFolderThatWouldStayLosesNothing_data() {
    QTest::addColumn<QString>("kept");
    QTest::newRow("a puzzle") << "a.puz";
    QTest::newRow("a note") << "notes.txt";
    QTest::newRow("a copy of the download cache") << "_#_cache/a.KwzlPuzzle";
    // A picture cache may hold a.jpg and still go, as the first test shows, but a.png in the same
    // place blocks the deletion.
    QTest::newRow("other files among the pictures") << "cache/a.png";
  }
  void aFolderThatWouldStayLosesNothing() {
    QFETCH(QString, kept);
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds", "My birds");
    // This file alone would not stop the deletion, so finding it afterwards shows that nothing was
    // removed before the refusal.
    WriteFile(folder + "/cache/b.jpg");
    WriteFile(folder + "/" + kept);
    const QByteArray shelfFile = ReadFile(folder + "/kwshelf.dat");
    Error removed = ops.DeleteShelfFolder(Shelf("Birds"));
    removed.MarkSeen();
    QVERIFY(removed.IsCode(IdNum(374)));
    QCOMPARE(ReadFile(folder + "/kwshelf.dat"), shelfFile);
    QVERIFY(QFileInfo::exists(folder + "/" + kept));
    QVERIFY(QFileInfo::exists(folder + "/cache/b.jpg"));
  }

  void aPuzzleAddedAfterTheCheckStopsTheDeletion() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds", "My birds");
    // Starting at -1 makes the 0 below proof that the call wrote the count.
    int other = -1;
    QVERIFY(ops.CanDeleteShelfFolder(Shelf("Birds"), &other));
    QCOMPARE(other, 0);
    // The earlier yes no longer holds once this puzzle exists, so DeleteShelfFolder has to look at
    // the folder again itself.
    WriteFile(folder + "/new.KwzlPuzzle");
    Error removed = ops.DeleteShelfFolder(Shelf("Birds"));
    removed.MarkSeen();
    QVERIFY(removed.IsCode(IdNum(374)));
    QVERIFY(QFileInfo::exists(folder + "/new.KwzlPuzzle"));
    QCOMPARE(QString(Shelf("Birds").GetTitle()), QString("My birds"));
  }

  // The shelf file can go but the folder cannot: the shelf file comes back.
  void aFolderThatCannotGoGetsItsShelfFileBack() {
    FolderWorld world;
    // Removing a folder needs write permission on its parent. Locking this extra level keeps Birds
    // in place while its own contents can still be deleted.
    const QString root = world.Data() + "/locked";
    const QString folder = MakeShelf(root, "Birds", "My birds");
    WriteFile(folder + "/score/a.score");
    const QByteArray shelfFile = ReadFile(folder + "/kwshelf.dat");
    world.UseData(root);
    Error removed;
    {
      // The block ends the lock before the checks; a failed QVERIFY2 returns early, and the
      // destructor still restores the permissions.
      ReadOnly locked(root);
      QVERIFY2(Protects(root), "the test runs with the power to write any folder");
      removed = ops.DeleteShelfFolder(Shelf("Birds"));
    }
    removed.MarkSeen();
    QVERIFY(!removed.IsOk());
    QCOMPARE(ReadFile(folder + "/kwshelf.dat"), shelfFile);
    QVERIFY(QFileInfo(folder).isDir());
  }

  void aShelfFileThatCannotGoIsTheAnswer() {
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "Birds", "My birds");
    Error removed;
    {
      // Here the shelf folder itself is locked, so kwshelf.dat inside it cannot be removed, and
      // the answer is 366 instead of a later failure to remove the folder.
      ReadOnly locked(folder);
      QVERIFY2(Protects(folder), "the test runs with the power to write any folder");
      removed = ops.DeleteShelfFolder(Shelf("Birds"));
    }
    removed.MarkSeen();
    QVERIFY(removed.IsCode(IdNum(366)));
    QVERIFY(QFileInfo::exists(folder + "/kwshelf.dat"));
  }
};

ZE4_TEST(TestShelfRemoval)
#include "test_ShelfRemoval.moc"
