/*
 * Runs FolderOps::InstallPuzzleFiles on puzzle files written to disk and checks what lands on the
 * shelf, what is reported and what happens to the sources. Each test builds a fresh FolderWorld,
 * puts an InstallScope over it, makes a shelf, writes its sources outside that shelf and then
 * compares names and bytes. InstallScope swaps the clock, the pause and the message for recorders,
 * so no test really waits or depends on real time. The recorders are shared statics, so the scope
 * must exist before the installation starts.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Translator.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"
#include "tests/SystemHolder.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/gallery/folders/RewriteTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using rewritetest::Names;
using rewritetest::ReadBack;
using rewritetest::WritePuzzle;
using rewritetest::WriterScope;
using ze4test::ReadFile;
using ze4test::WriteFile;

namespace {

// The program clock stands still but for the pauses, which step it and are
// kept; the message about a same-title puzzle is kept too.
struct InstallScope {
  InstallScope() {
    // The source is asked for nanoseconds while NowMs counts milliseconds: 1000 becomes
    // 1000000000. It reads NowMs at each call, so a later step shows at once.
    System::Get()->SetClockSource([] { return NowMs() * 1000000; });
    NowMs() = 1000;
    // The lists outlive the scope, so entries of an earlier test would otherwise be counted in
    // this one.
    Pauses().clear();
    Messages().clear();
    FolderOps::installPause = [](int ms) {
      Pauses() << ms;
      // Stepping the clock by the pause makes it look as if the wait took place: after a pause of
      // 150 ms the clock reads 1150.
      NowMs() += ms;
    };
    FolderOps::sameTitleMessage = [](const String& text) { Messages() << QString(text); };
  }
  // The hooks are static members; left set, they would go on recording for whatever runs later in
  // the same process.
  ~InstallScope() {
    FolderOps::installPause = nullptr;
    FolderOps::sameTitleMessage = nullptr;
    System::Get()->SetClockSource(nullptr);
  }
  // Function-local statics let the hooks reach the state without capturing the scope object.
  static qint64& NowMs() {
    static qint64 now = 0;
    return now;
  }
  static QList<int>& Pauses() {
    static QList<int> pauses;
    return pauses;
  }
  static QStringList& Messages() {
    static QStringList messages;
    return messages;
  }
};

}  // namespace

class TestPuzzleInstall : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();
  // InstallScope calls System::Get() in both its constructor and destructor, and both run while
  // this member lives.
  ze4test::SystemHolder system;

 private slots:
  // Where a source lands: a "puz" file as "KwzlPuzzle", a taken name
  // numbered, the same puzzle's file written over.
  void eachSourceFindsItsName_data() {
    // An empty "there" means a bare shelf; a "there" with an empty "thereTitle" is a file that is
    // no puzzle.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("thereTitle");
    QTest::addColumn<QString>("target");
    QTest::newRow("a puz file") << "Cat.puz" << "" << "" << "Cat.KwzlPuzzle";
    QTest::newRow("its name taken by another puzzle") << "Cat.KwzlPuzzle" << "Cat.KwzlPuzzle" << "Dog"
                                                       << "Cat(1).KwzlPuzzle";
    // The new suffix is applied before the name is checked: Cat.puz becomes Cat.KwzlPuzzle, which
    // is taken, so Cat(1).KwzlPuzzle results.
    QTest::newRow("a puz file whose new name is taken") << "Cat.puz" << "Cat.KwzlPuzzle" << "Dog"
                                                         << "Cat(1).KwzlPuzzle";
    // Only the full file name counts as taken, so Cat.txt does not force a number.
    QTest::newRow("its name taken by another file") << "Cat.KwzlPuzzle" << "Cat.txt" << ""
                                                     << "Cat.KwzlPuzzle";
    QTest::newRow("the same puzzle there") << "Cat.KwzlPuzzle" << "Cat.KwzlPuzzle" << "Cat" << "Cat.KwzlPuzzle";
    // The copy under the old name is neither replaced nor removed; both files are on the shelf
    // afterwards.
    QTest::newRow("the same puzzle under another name") << "Cat.KwzlPuzzle" << "Old.KwzlPuzzle" << "Cat"
                                                         << "Cat.KwzlPuzzle";
  }
  void eachSourceFindsItsName() {
    QFETCH(QString, source);
    QFETCH(QString, there);
    QFETCH(QString, thereTitle);
    QFETCH(QString, target);
    FolderWorld world;
    // Declared after the world, so the hooks are taken out before the world's folders go.
    InstallScope scope;
    const QString shelfFolder = MakeShelf(world.Data(), "Shelf");
    const QString from = world.Data() + "/incoming";
    QDir().mkpath(from);
    const QByteArray bytes = WritePuzzle(from + "/" + source, "Cat");
    QByteArray thereBytes = "an unrelated file";
    if (!there.isEmpty()) {
      if (thereTitle.isEmpty())
        WriteFile(shelfFolder + "/" + there, thereBytes);
      else
        thereBytes = WritePuzzle(shelfFolder + "/" + there, thereTitle, thereTitle == "Cat" ? 16 : 24, true);
    }
    QStringList installed;
    KwFSParms parms;
    QVERIFY(ops.InstallPuzzleFiles({from + "/" + source}, Shelf(String("Shelf")), parms, &installed).Check());
    QCOMPARE(installed, QStringList{QFileInfo(shelfFolder + "/" + target).absoluteFilePath()});
    // A plain installation keeps the bytes as they are, even where a puz file gets the other
    // suffix.
    QCOMPARE(ReadFile(shelfFolder + "/" + target), bytes);
    // When both names are equal the file was written over, and the comparison above has covered
    // it.
    if (!there.isEmpty() && there != target) QCOMPARE(ReadFile(shelfFolder + "/" + there), thereBytes);
    // The parms do not ask for removal, so the source has to stay.
    QVERIFY(QFileInfo::exists(from + "/" + source));
  }

  // Another puzzle of the title on the shelf stops the installation after
  // the message; what was installed before stays.
  void aDifferentPuzzleOfTheTitleStops() {
    FolderWorld world;
    InstallScope scope;
    const QString shelfFolder = MakeShelf(world.Data(), "Shelf");
    const QString from = world.Data() + "/incoming";
    QDir().mkpath(from);
    WritePuzzle(from + "/Dog.KwzlPuzzle", "Dog");
    WritePuzzle(from + "/Cat.KwzlPuzzle", "Cat", 16);
    WritePuzzle(from + "/Owl.KwzlPuzzle", "Owl");
    // Same title as the second source but 30 instead of 16, which makes it a different puzzle
    // under a file name that does not clash.
    const QByteArray theirs = WritePuzzle(shelfFolder + "/Mine.KwzlPuzzle", "Cat", 30);
    QStringList installed;
    KwFSParms parms;
    // The order matters: Dog goes in, Cat stops the run, and Owl is never reached.
    Error result = ops.InstallPuzzleFiles({from + "/Dog.KwzlPuzzle", from + "/Cat.KwzlPuzzle", from + "/Owl.KwzlPuzzle"},
                                          Shelf(String("Shelf")), parms, &installed);
    result.MarkSeen();
    QVERIFY(result.IsCancelled());
    QCOMPARE(installed.size(), 1);
    // Comparing the whole list also proves that the message came exactly once: the title, a line
    // break, then the translated text.
    QCOMPARE(InstallScope::Messages(), QStringList{"Cat\n" + QString(Tr(IdNum(FolderOps::TextSameTitleOnShelf)))});
    QCOMPARE(ReadFile(shelfFolder + "/Mine.KwzlPuzzle"), theirs);
    QCOMPARE(Names(shelfFolder), QStringList({"Dog.KwzlPuzzle", "Mine.KwzlPuzzle", "kwshelf.dat"}));
  }

  // As mysteries the files are rewritten; the rewrite's failure is the
  // installation's, and the sources stay.
  void mysteriesAreRewritten_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("written") << false;
    QTest::newRow("the write fails") << true;
  }
  void mysteriesAreRewritten() {
    QFETCH(bool, fails);
    FolderWorld world;
    InstallScope scope;
    WriterScope writer;
    rewritetest::Writer().fail = fails;
    const QString shelfFolder = MakeShelf(world.Data(), "Shelf");
    const QString from = world.Data() + "/incoming";
    QDir().mkpath(from);
    const QByteArray bytes = WritePuzzle(from + "/Cat.puz", "Cat");
    QStringList installed;
    KwFSParms parms;
    // Removal is asked for in both rows, so the failing row shows that a source goes only once its
    // rewrite has succeeded.
    parms.SetAsMystery().SetRemoveSource();
    Error result = ops.InstallPuzzleFiles({from + "/Cat.puz"}, Shelf(String("Shelf")), parms, &installed);
    QCOMPARE(result.Check(), !fails);
    QCOMPARE(installed.size(), fails ? 0 : 1);
    if (fails) {
      QCOMPARE(ReadFile(from + "/Cat.puz"), bytes);
      // Only the shelf's own kwshelf.dat may be left, so a failed write leaves no partial puzzle
      // behind.
      QCOMPARE(Names(shelfFolder), QStringList({"kwshelf.dat"}));
    } else {
      QVERIFY(ReadBack(shelfFolder + "/Cat.KwzlPuzzle").header.mystery);
      QVERIFY(!QFileInfo::exists(from + "/Cat.puz"));
    }
  }

  // Between two files the installation pauses 120 to 319 ms less the time
  // the file took.
  void theInstallationPausesBetweenFiles() {
    FolderWorld world;
    InstallScope scope;
    const QString shelfFolder = MakeShelf(world.Data(), "Shelf");
    const QString from = world.Data() + "/incoming";
    QDir().mkpath(from);
    QStringList sources;
    for (int i = 0; i < 5; ++i) {
      sources << from + QString("/P%1.KwzlPuzzle").arg(i);
      // Title and last argument differ for each file, so no source meets a puzzle of its own
      // title.
      WritePuzzle(sources.last(), QString("P%1").arg(i), 16 + i);
    }
    KwFSParms parms;
    QVERIFY(ops.InstallPuzzleFiles(sources, Shelf(String("Shelf")), parms).Check());
    // Five sources give five pauses, not four: the last file is followed by one as well.
    QCOMPARE(InstallScope::Pauses().size(), 5);
    // The clock stands still while a file is installed, so nothing is subtracted and the full
    // range of 120 to 319 must show.
    for (int ms : InstallScope::Pauses()) QVERIFY2(ms >= 120 && ms < 320, qPrintable(QString::number(ms)));
    // Five puzzles and kwshelf.dat.
    QCOMPARE(Names(shelfFolder).size(), 6);
  }

  // A source whose header does not read ends the installation unchanged.
  void anUnreadableSourceStops() {
    FolderWorld world;
    InstallScope scope;
    const QString shelfFolder = MakeShelf(world.Data(), "Shelf");
    WriteFile(world.Data() + "/Bad.KwzlPuzzle", "not a puzzle");
    KwFSParms parms;
    Error result = ops.InstallPuzzleFiles({world.Data() + "/Bad.KwzlPuzzle"}, Shelf(String("Shelf")), parms);
    QVERIFY(!result.Check());
    QCOMPARE(Names(shelfFolder), QStringList({"kwshelf.dat"}));
  }
};

ZE4_TEST(TestPuzzleInstall)
#include "test_PuzzleInstall.moc"
