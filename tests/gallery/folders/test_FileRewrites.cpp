/*
 * Runs FolderOps through rewriting a puzzle in place or to a second path, retitling it onto the
 * active shelf and comparing two puzzles by title, then checks what is left on disk. Each case
 * builds its own folder world. The cases that rewrite also hold a WriterScope, because the writer
 * hangs on static state, FolderOps::puzzleWriter and Writer(), which they change to fail a write
 * or to run code before the rename. Results are judged by reading headers back, comparing bytes
 * and comparing whole folder listings, so a leftover temporary or backup shows up as an extra
 * name.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "gallery/Shelf.h"
#include "gallery/folders/FolderOps.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/gallery/folders/RewriteTestKit.h"

using folderstest::FolderWorld;
using folderstest::MakeShelf;
using rewritetest::Names;
using rewritetest::ReadBack;
using rewritetest::WritePuzzle;
using rewritetest::Writer;
using rewritetest::WriterScope;
using ze4test::ReadFile;
using ze4test::WriteFile;

class TestFileRewrites : public QObject {
  Q_OBJECT

  FolderOps& ops = FolderOps::Get();

 private slots:
  void aRewriteInPlaceReplacesTheFile_data() {
    QTest::addColumn<bool>("mystery");
    QTest::newRow("made a mystery") << true;
    QTest::newRow("shown again") << false;
  }
  void aRewriteInPlaceReplacesTheFile() {
    QFETCH(bool, mystery);
    FolderWorld world;
    WriterScope writer;
    const QString folder = MakeShelf(world.Data(), "A");
    const QString path = folder + "/Cat.KwzlPuzzle";
    // The puzzle starts with the opposite flag: for mystery true it is written with false. The
    // flag read back below can then only come from the rewrite.
    WritePuzzle(path, "Cat", 16, !mystery);
    // A file of the temporary's usual name is someone else's: it stays.
    WriteFile(folder + "/tempRenaming.tmp", "other");
    // Taken after the foreign tempRenaming.tmp is in place, so an equal listing afterwards shows
    // both that this file is still there and that the rewrite's own temporary is gone.
    const QStringList before = Names(folder);
    QVERIFY(ops.RewritePuzzleFile(String(path), mystery).Check());
    QCOMPARE(Names(folder), before);
    QCOMPARE(ReadFile(folder + "/tempRenaming.tmp"), QByteArray("other"));
    ReadBack back(path);
    QVERIFY(back.ok);
    QCOMPARE(back.header.mystery, mystery);
    QCOMPARE(QString(back.header.title), QString("Cat"));
  }

  // With a third argument the result goes to that path instead of replacing the source, so the
  // source has to keep its exact bytes while the copy carries the mystery flag.
  void aRewriteToATargetKeepsTheSource() {
    FolderWorld world;
    WriterScope writer;
    const QString folder = MakeShelf(world.Data(), "A");
    const QByteArray old = WritePuzzle(folder + "/Cat.KwzlPuzzle", "Cat");
    QVERIFY(ops.RewritePuzzleFile(String(folder + "/Cat.KwzlPuzzle"), true, String(folder + "/Copy.KwzlPuzzle")).Check());
    QCOMPARE(ReadFile(folder + "/Cat.KwzlPuzzle"), old);
    QVERIFY(ReadBack(folder + "/Copy.KwzlPuzzle").header.mystery);
  }

  // A failed write, or none to write with, leaves the old file as it was
  // and nothing of the attempt.
  void aFailedRewriteLeavesTheFileWhole_data() {
    QTest::addColumn<bool>("withWriter");
    QTest::newRow("the write fails") << true;
    QTest::newRow("no writer") << false;
  }
  void aFailedRewriteLeavesTheFileWhole() {
    QFETCH(bool, withWriter);
    FolderWorld world;
    WriterScope writer;
    // Both rows set the fail switch, but without a writer nothing can reach it. The error then has
    // to be ErrNoPuzzleWriter.
    if (!withWriter) FolderOps::puzzleWriter = nullptr;
    Writer().fail = true;
    const QString folder = MakeShelf(world.Data(), "A");
    const QString path = folder + "/Cat.KwzlPuzzle";
    const QByteArray old = WritePuzzle(path, "Cat");
    const QStringList before = Names(folder);
    Error rewritten = ops.RewritePuzzleFile(String(path), true);
    QVERIFY(!rewritten.Check());
    // Only the missing writer has a fixed code here; a failed write merely has to report some
    // error.
    if (!withWriter) QVERIFY(rewritten.IsCode(IdNum(FolderOps::ErrNoPuzzleWriter)));
    QCOMPARE(ReadFile(path), old);
    QCOMPARE(Names(folder), before);
  }

  // Two rewrites in one folder never meet in one temporary file.
  void twoRewritesTakeTwoTemporaries() {
    FolderWorld world;
    WriterScope writer;
    const QString folder = MakeShelf(world.Data(), "A");
    WritePuzzle(folder + "/Cat.KwzlPuzzle", "Cat");
    WritePuzzle(folder + "/Dog.KwzlPuzzle", "Dog");
    // The hook below captures nothing, so it reaches the folder through static storage. Statics
    // outlive a run of the case, hence they are set anew before use.
    static QString inner;
    static QStringList seen;
    inner = folder;
    seen.clear();
    // While the first is written, the second runs to its end.
    Writer().beforeRename = [] {
      seen << Names(inner);
      // The hook unhooks itself before starting the inner rewrite. Otherwise that rewrite would
      // reach the same hook on its way to the rename and start yet another one, without end.
      Writer().beforeRename = nullptr;
      // A failing QVERIFY in here leaves only the hook, not the case, so the outer rewrite still
      // goes on and the checks after it still run.
      QVERIFY(FolderOps::Get().RewritePuzzleFile(String(inner + "/Dog.KwzlPuzzle"), true).Check());
    };
    QVERIFY(ops.RewritePuzzleFile(String(folder + "/Cat.KwzlPuzzle"), true).Check());
    QVERIFY(ReadBack(folder + "/Cat.KwzlPuzzle").header.mystery);
    QVERIFY(ReadBack(folder + "/Dog.KwzlPuzzle").header.mystery);
    // Dog finishes while Cat's new file still waits for its rename. Had they shared a temporary,
    // one puzzle's content could have landed under the other's name, which the title would show.
    QCOMPARE(QString(ReadBack(folder + "/Dog.KwzlPuzzle").header.title), QString("Dog"));
    QCOMPARE(Names(folder), QStringList({"Cat.KwzlPuzzle", "Dog.KwzlPuzzle", "kwshelf.dat"}));
  }

  void aRetitleMovesThePuzzleToTheActiveShelf_data() {
    QTest::addColumn<bool>("taken");
    QTest::newRow("a free name") << false;
    QTest::newRow("the name taken") << true;
  }
  // The colon of the title cannot stay in the file name: "Big: Cat" is filed as "Big_
  // Cat.KwzlPuzzle", while the header keeps the title as given. If that name is taken on shelf B,
  // the new file becomes "Big_ Cat(1).KwzlPuzzle" and the other one is not touched.
  void aRetitleMovesThePuzzleToTheActiveShelf() {
    QFETCH(bool, taken);
    FolderWorld world;
    WriterScope writer;
    const QString from = MakeShelf(world.Data(), "A");
    const QString to = MakeShelf(world.Data(), "B");
    // The retitle call names no target folder; it goes by the active shelf, so this must be set
    // first.
    world.App().SetActiveShelfSpec(String("B"), Shelf::KindFolder);
    WritePuzzle(from + "/Cat.KwzlPuzzle", "Cat");
    if (taken) WriteFile(to + "/Big_ Cat.KwzlPuzzle", "another puzzle");
    QVERIFY(ops.RetitlePuzzleFile(String(from + "/Cat.KwzlPuzzle"), String("Big: Cat")).Check());
    const QString written = to + (taken ? "/Big_ Cat(1).KwzlPuzzle" : "/Big_ Cat.KwzlPuzzle");
    QCOMPARE(QString(ReadBack(written).header.title), QString("Big: Cat"));
    // Only the shelf's own data file remains, so the puzzle was moved and neither a copy nor a
    // backup stayed behind.
    QCOMPARE(Names(from), QStringList({"kwshelf.dat"}));
    if (taken) QCOMPARE(ReadFile(to + "/Big_ Cat.KwzlPuzzle"), QByteArray("another puzzle"));
  }

  // A failed retitle puts the old file back and removes only what it made.
  void aFailedRetitleBringsTheOldFileBack() {
    FolderWorld world;
    WriterScope writer;
    Writer().fail = true;
    const QString from = MakeShelf(world.Data(), "A");
    const QString to = MakeShelf(world.Data(), "B");
    world.App().SetActiveShelfSpec(String("B"), Shelf::KindFolder);
    const QByteArray old = WritePuzzle(from + "/Cat.KwzlPuzzle", "Cat");
    // A foreign file with the puzzle's base name and the .bkPuz extension. A retitle that took
    // this name for its own backup would overwrite or remove it.
    WriteFile(from + "/Cat.bkPuz", "someone's backup");
    Error retitled = ops.RetitlePuzzleFile(String(from + "/Cat.KwzlPuzzle"), String("Big: Cat"));
    QVERIFY(!retitled.Check());
    QCOMPARE(ReadFile(from + "/Cat.KwzlPuzzle"), old);
    QCOMPARE(ReadFile(from + "/Cat.bkPuz"), QByteArray("someone's backup"));
    QCOMPARE(Names(from), QStringList({"Cat.KwzlPuzzle", "Cat.bkPuz", "kwshelf.dat"}));
    // The failed attempt must leave nothing on the target shelf either, not even a partly written
    // file.
    QCOMPARE(Names(to), QStringList({"kwshelf.dat"}));
  }

  void theSamePuzzleGoesByTitle_data() {
    QTest::addColumn<QString>("secondTitle");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal titles, other pictures") << "Cat" << true;
    QTest::newRow("another letter case") << "cat" << false;
    QTest::newRow("another title") << "Dog" << false;
  }
  // The sizes 16 and 20 make the two files differ even when the titles agree, so "Cat" against
  // "Cat" is the same puzzle and "cat" is not: the title alone decides, letter case included.
  void theSamePuzzleGoesByTitle() {
    QFETCH(QString, secondTitle);
    QFETCH(bool, same);
    FolderWorld world;
    const QString folder = MakeShelf(world.Data(), "A");
    WritePuzzle(folder + "/1.KwzlPuzzle", "Cat", 16);
    WritePuzzle(folder + "/2.KwzlPuzzle", secondTitle, 20);
    QStringList info;
    QCOMPARE(ops.IsSamePuzzle(String(folder + "/1.KwzlPuzzle"), String(folder + "/2.KwzlPuzzle"), &info), same);
    // The details are filled in whatever the answer is, three entries with the second file's title
    // first.
    QCOMPARE(info.size(), 3);
    QCOMPARE(info.first(), secondTitle);
  }
};

ZE4_TEST(TestFileRewrites)
#include "test_FileRewrites.moc"
