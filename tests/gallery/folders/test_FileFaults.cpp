// Rewrites, installs and unpackings that stop part way: the disk fills up
// at each write in turn, a target cannot be written, or the program is
// killed at each step. The old file stays whole and no file is left cut
// short under a puzzle's or an entry's name.

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtTest/QtTest>
#include <cstdio>

#include "Ze4/sys/File.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/gallery/folders/PackTestKit.h"
#include "tests/gallery/folders/RewriteTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using rewritetest::Names;
using rewritetest::ReadBack;
using rewritetest::WritePuzzle;
using rewritetest::Writer;
using rewritetest::WriterScope;
using ze4test::ReadFile;

namespace {

// The most writes a case is stepped through.
constexpr int kMostWrites = 200;
// The child's step marker on its standard output.
const char* const kStepMarker = "FAULT-STEP ";
const char* const kChildVariable = "ZE4_FOLDER_FAULT_CHILD";

// Disarms the write fault however the case ends.
struct FaultOff {
  ~FaultOff() { File::FailNthWrite(0); }
};

// The puzzle files of a folder each read as a whole puzzle.
bool PuzzlesReadWhole(const QString& folder) {
  for (const QString& name : QDir(folder).entryList({"*.KwzlPuzzle", "*.puz"}, QDir::Files)) {
    ReadBack back(folder + "/" + name);
    if (!back.ok) return false;
  }
  return true;
}

// In the child: says the step is reached and waits to be killed.
void HoldAtStep(int step) {
  if (step != qEnvironmentVariable(kChildVariable).section(':', 0, 0).toInt()) return;
  std::printf("%s%d\n", kStepMarker, step);
  std::fflush(stdout);
  for (;;) std::getchar();
}

}  // namespace

class TestFileFaults : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  // The disk fills up at the first write, then the second, and so on, until
  // the rewrite gets through.
  void aRewriteStoppedAtEachWrite() {
    FolderWorld world;
    WriterScope writer;
    FaultOff off;
    const QString folder = MakeShelf(world.Data(), "A");
    const QString path = folder + "/Cat.KwzlPuzzle";
    const QByteArray old = WritePuzzle(path, "Cat", 120);
    const QStringList before = Names(folder);
    int n = 1;
    for (; n < kMostWrites; ++n) {
      File::FailNthWrite(n);
      Error rewritten = ops.RewritePuzzleFile(String(path), true);
      const bool fired = File::WritesBeforeFault() == 0;
      File::FailNthWrite(0);
      if (rewritten.Check()) break;
      QVERIFY(fired);
      QCOMPARE(ReadFile(path), old);
      QCOMPARE(Names(folder), before);
    }
    QVERIFY(n > 2);
    QVERIFY(ReadBack(path).header.mystery);
    QCOMPARE(Names(folder), before);
  }

  // Installing three files, the same puzzle's old file among the targets:
  // what was installed before the fault stays, the file a failed copy would
  // replace stays whole, and no part of a copy is left.
  void anInstallStoppedAtEachWrite() {
    FolderWorld world;
    FaultOff off;
    const QString shelf = MakeShelf(world.Data(), "Shelf");
    const QString from = world.Data() + "/incoming";
    QDir().mkpath(from);
    QStringList sources;
    QList<QByteArray> bytes;
    for (const QString& title : {"Cat", "Dog", "Owl"}) {
      sources << from + "/" + title + ".KwzlPuzzle";
      bytes << WritePuzzle(sources.last(), title, 150);
    }
    QByteArray oldDog;
    int n = 1;
    for (; n < kMostWrites; ++n) {
      // Each round starts from the shelf with the old file alone.
      for (const QString& name : Names(shelf))
        if (name != "kwshelf.dat") QFile::remove(shelf + "/" + name);
      oldDog = WritePuzzle(shelf + "/Dog.KwzlPuzzle", "Dog", 150, true);
      File::FailNthWrite(n);
      KwFSParms parms;
      QStringList installed;
      Error result = ops.InstallPuzzleFiles(sources, Shelf(String("Shelf")), parms, &installed);
      File::FailNthWrite(0);
      if (result.Check()) break;
      QVERIFY(installed.size() < 3);
      for (int i = 0; i < installed.size(); ++i) QCOMPARE(ReadFile(installed.at(i)), bytes.at(i));
      const int failed = installed.size();
      const QString failedTarget = shelf + "/" + QFileInfo(sources.at(failed)).fileName();
      if (failed == 1)
        QCOMPARE(ReadFile(failedTarget), oldDog);
      else
        QVERIFY(!QFileInfo::exists(failedTarget));
      QStringList expected{"Dog.KwzlPuzzle", "kwshelf.dat"};
      for (const QString& done : installed) expected << QFileInfo(done).fileName();
      expected.removeDuplicates();
      expected.sort();
      QCOMPARE(Names(shelf), expected);
      QVERIFY(PuzzlesReadWhole(shelf));
    }
    QVERIFY(n > 3);
    QCOMPARE(ReadFile(shelf + "/Dog.KwzlPuzzle"), bytes.at(1));
  }

  // A target that cannot be written: the installation ends with the failure
  // and the source stays, also when it was to be removed.
  void anInstallIntoAReadOnlyShelf() {
    FolderWorld world;
    const QString shelf = MakeShelf(world.Data(), "Shelf");
    const QByteArray bytes = WritePuzzle(world.Data() + "/Cat.KwzlPuzzle", "Cat");
    const QFileDevice::Permissions was = QFile::permissions(shelf);
    QFile::setPermissions(shelf, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile probe(shelf + "/probe");
    const bool protects = !probe.open(QIODevice::WriteOnly);
    if (!protects) probe.remove();
    KwFSParms parms;
    parms.SetRemoveSource();
    Error result = ops.InstallPuzzleFiles({world.Data() + "/Cat.KwzlPuzzle"}, Shelf(String("Shelf")), parms);
    QFile::setPermissions(shelf, was);
    if (!protects) QSKIP("this run may write into any folder");
    QVERIFY(!result.Check());
    QCOMPARE(ReadFile(world.Data() + "/Cat.KwzlPuzzle"), bytes);
    QCOMPARE(Names(shelf), QStringList{"kwshelf.dat"});
  }

  // The entries before the fault are listed whole; the one it hit is not
  // there under its name.
  void anUnpackingStoppedAtEachWrite() {
    FolderWorld world;
    packtest::KeyScope key;
    FaultOff off;
    const QString pack = world.Data() + "/three.pack";
    const QList<packtest::Entry> entries = {{"A.puz", QByteArray(3000, 'a')},
                                            {"B.puz", QByteArray(2 << 20, 'b')},
                                            {"C.puz", QByteArray(10, 'c')}};
    QVERIFY(packtest::WritePack(pack, packtest::PlainPack(entries)));
    const QByteArray packBytes = ReadFile(pack);
    int n = 1;
    for (; n < kMostWrites; ++n) {
      File::FailNthWrite(n);
      QStringList files;
      KwFSParms parms;
      Error unpacked = ops.UnpackPackFile(String(pack), files, parms);
      File::FailNthWrite(0);
      const bool ok = unpacked.Check();
      QCOMPARE(ReadFile(pack), packBytes);
      if (!files.isEmpty()) {
        const QString folder = QFileInfo(files.first()).absolutePath();
        QStringList names;
        for (int i = 0; i < files.size(); ++i) {
          QCOMPARE(ReadFile(files.at(i)), entries.at(i).data);
          names << entries.at(i).name;
        }
        QCOMPARE(Names(folder), names);
        QVERIFY(ops.RemoveUnpackedFiles(files).Check());
      }
      if (ok) break;
      QVERIFY(files.size() < 3);
    }
    QVERIFY(n > 3);
  }

  // The program killed at each step of an in-place rewrite: before the
  // writer, with the new file written beside, and once it took the old
  // one's place. The folder holds the old puzzle or the new one, whole.
  void aRewriteKilledAtEachStep_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("writer starting") << 1 << false;
    QTest::newRow("new file beside the old") << 2 << false;
    QTest::newRow("new file in place") << 3 << true;
  }
  void aRewriteKilledAtEachStep() {
    QFETCH(int, step);
    QFETCH(bool, replaced);
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "A");
    const QString path = folder + "/Cat.KwzlPuzzle";
    const QByteArray old = WritePuzzle(path, "Cat", 60);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, QString("%1:%2").arg(step).arg(path));
    env.insert("ASAN_OPTIONS", "detect_leaks=0:halt_on_error=1:intercept_tls_get_addr=0");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"-class", "TestFileFaults", "childRewrite"});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    const QByteArray marker = kStepMarker + QByteArray::number(step);
    while (!out.contains(marker) && child.state() == QProcess::Running)
      if (child.waitForReadyRead(60000)) out += child.readAllStandardOutput();
    QVERIFY2(out.contains(marker), out.constData());
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(QFileInfo(path).isFile());
    ReadBack back(path);
    QVERIFY(back.ok);
    QCOMPARE(back.header.mystery, replaced);
    if (!replaced) QCOMPARE(ReadFile(path), old);
    QCOMPARE(QDir(folder).entryList({"*.KwzlPuzzle"}, QDir::Files), QStringList{"Cat.KwzlPuzzle"});
    QVERIFY(PuzzlesReadWhole(folder));
  }

  // The child's half of the case above: the rewrite, held at the step the
  // parent names until it is killed.
  void childRewrite() {
    if (qEnvironmentVariableIsEmpty(kChildVariable)) QSKIP("run by aRewriteKilledAtEachStep only");
    const QString path = qEnvironmentVariable(kChildVariable).section(':', 1);
    WriterScope writer;
    Writer().atStart = [] { HoldAtStep(1); };
    Writer().beforeRename = [] { HoldAtStep(2); };
    PuzzleSeams::save.updateCatalogueItem = [](PuzHeader&) { HoldAtStep(3); };
    ops.RewritePuzzleFile(String(path), true).MarkSeen();
    QFAIL("the rewrite ran past the step");
  }
};

ZE4_TEST(TestFileFaults)
#include "test_FileFaults.moc"
