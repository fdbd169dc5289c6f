// The common data folder as the application opens its settings, before the
// translator exists: it is the player's own data folder, made when missing,
// and one the program cannot write is shown to the player once, by the
// start's folder check, and by nothing else.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/sys/FileFinder.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/KwApp.h"
#include "gallery/KwDirLocations.h"
#include "gallery/PuzzleFolders.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;
using Pairs = QVector<QPair<QString, QString>>;

namespace {

// Problem texts in the order they arrive. The hooks are plain function pointers and cannot capture
// a test's locals, so what they note has to live at file scope.
QStringList shown;
void NoteProblem(const String& text) { shown << QString(text); }

QList<int> reported;
// Stands in for the error reporter: it keeps the numeric code and sets the record's Reported flag,
// showing nothing.
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

bool NoTranslatorYet() { return false; }

// XDG_DATA_HOME for one test.
class DataHome {
 public:
  // The old value is read in the initialiser, before the body overwrites the variable. Declare
  // this ahead of anything that asks for the data folder: locals are destroyed in reverse order,
  // so the redirection then outlasts them.
  explicit DataHome(const QString& path) : old(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
  }
  ~DataHome() { qputenv("XDG_DATA_HOME", old); }

 private:
  QByteArray old;
};

}  // namespace

class TestKwDirLocations : public QObject {
  Q_OBJECT

 private slots:
  void theCommonFolderIsCheckedAsTheSettingsOpen_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("a folder of the player's, made anew") << true;
    QTest::newRow("a folder no account can make") << false;
  }
  void theCommonFolderIsCheckedAsTheSettingsOpen() {
    QFETCH(bool, writable);
    QTemporaryDir dir;
    // A plain file where the folder's parent should be stops root as well.
    const QString blocker = dir.filePath("plain");
    ze4test::WriteFile(blocker);
    // In the writable row neither "own" nor "own/data" exists yet, so the parent has to be made
    // along with the folder itself.
    const QString folder = writable ? dir.filePath("own/data") : blocker + "/data";
    DataHome home(folder);
    KwDirLocations locations(String("Tesselmarquin.ini"));
    // Constructing the object is enough to make it the current one; the static folder check
    // further down is given no object to work on.
    QCOMPARE(DirLocations::Get(), static_cast<DirLocations*>(&locations));

    DirLocations::Services early;
    early.hasTranslator = &NoTranslatorYet;
    const DirLocations::Services priorServices = DirLocations::SetServices(early);
    const ReportErrorFn priorReporter = SetErrorReporter(&NoteReport);
    const KwDirLocations::ProblemBox priorBox = KwDirLocations::SetProblemBox(&NoteProblem);
    // Both data rows share these lists, so what the first row left would be counted in the second.
    shown.clear();
    reported.clear();
    bool usable = false;
    {
      // The inner scope ends the settings world while the noting hooks are still installed, so
      // anything reported during its teardown is noted too.
      SettingsWorld world;
      // As the application's construction finds it: no settings yet.
      world.App().CommonSettingsSlot().reset();
      { Error opened = OpenSettings(world.App()); }
      DiscardQueue();
      // The start's folder check, once the translator is there.
      usable = KwDirLocations::CheckRegistered();
    }
    KwDirLocations::SetProblemBox(priorBox);
    SetErrorReporter(priorReporter);
    DirLocations::SetServices(priorServices);

    QCOMPARE(usable, writable);
    // Holds for both rows: even the folder that cannot be made does not pass through the error
    // reporter, only through the problem box.
    QCOMPARE(reported, QList<int>());
    if (writable) {
      QCOMPARE(shown, QStringList());
      QVERIFY(QFileInfo(folder + "/Tesselmarquin.ini").isFile());
    } else {
      // Exactly one text, although both the opening of the settings and the folder check met the
      // bad folder.
      QCOMPARE(shown.size(), 1);
      QVERIFY2(shown.first().contains("* " + folder + "\n"), qPrintable(shown.first()));
    }
  }

  // Where the puzzles root is, and what the diagnostics hear of it.
  void thePuzzlesRootIsFoundOnce_data() {
    // The setting is a folder name below the temporary directory, or empty for unset. "own" is
    // created by the test and "gone" never is, so "gone" has to end at the default folder just as
    // an unset one does.
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("defaultExists");
    QTest::addColumn<bool>("shelfFile");
    QTest::newRow("unset, no default yet") << "" << false << false;
    QTest::newRow("unset, default there") << "" << true << false;
    QTest::newRow("unset, default a shelf") << "" << true << true;
    QTest::newRow("an existing folder") << "own" << false << false;
    QTest::newRow("a missing folder") << "gone" << false << false;
  }
  void thePuzzlesRootIsFoundOnce() {
    QFETCH(QString, setting);
    QFETCH(bool, defaultExists);
    QFETCH(bool, shelfFile);
    QTemporaryDir dir;
    DataHome home(dir.filePath("data"));
    const QString fallback = QDir::cleanPath(QString(CommonDataFolder().FullPath()) + "/Tesselmarquin/Puzzles");
    // Guards the real data folder: the test creates folders here and later removes the root with
    // all its contents, so it must stop now if the redirection did not take effect.
    QVERIFY(fallback.startsWith(dir.path()));
    if (defaultExists) QVERIFY(QDir().mkpath(fallback));
    if (shelfFile) ze4test::WriteFile(fallback + "/kwshelf.dat");
    QVERIFY(QDir().mkpath(dir.filePath("own")));
    SettingsWorld world;
    world.App().Global().dirData.SetValue(Value(setting.isEmpty() ? String() : String(dir.filePath(setting))));
    KwDirLocations locations(String("Tesselmarquin.ini"));
    const bool own = setting == "own";
    const QString root = locations.DirPuzzles();
    QCOMPARE(root, own ? dir.filePath("own") : fallback);
    // The default is created on demand. With no default yet, the report still says "NOT Exists",
    // because it describes what was found before the folder was made.
    QVERIFY(QFileInfo(root).isDir());
    QCOMPARE(locations.PuzzlesRoot().filePresent, shelfFile);
    QCOMPARE(int(locations.PuzzlesRoot().role.Value()), int(KwDirLocations::RolePuzzlesRoot));
    // With the default there and a shelf in it, three lines are expected: the folder "Exists", its
    // kwshelf.dat "Exists", then DirPuzzles "Documents". A missing default drops the file line and
    // leaves two. A setting that names a missing folder gets no line of its own.
    Pairs expected;
    if (own) {
      expected << qMakePair(QString("DirPuzzles"), QString("User"));
    } else {
      expected << qMakePair("Dir " + fallback, QString(defaultExists ? "Exists" : "NOT Exists"));
      if (defaultExists)
        expected << qMakePair("File " + fallback + "/kwshelf.dat", QString(shelfFile ? "Exists" : "NOT Exists"));
      expected << qMakePair(QString("DirPuzzles"), QString("Documents"));
    }
    Pairs lines;
    for (const auto& line : locations.ReportLines()) lines << qMakePair(QString(line.first), QString(line.second));
    QCOMPARE(lines, expected);
    // Only the first use looks and makes: a removed root is not made again,
    // and a changed setting waits for new locations.
    QVERIFY(QDir(root).removeRecursively());
    // "own" still exists in the rows that used the default, so a fresh lookup would return it;
    // getting the old root back shows the first answer is kept.
    world.App().Global().dirData.SetValue(Value(String(dir.filePath("own"))));
    QCOMPARE(QString(locations.DirPuzzles()), root);
    QVERIFY(!QFileInfo::exists(root));
    QCOMPARE(locations.ReportLines().size(), expected.size());
    QVERIFY(locations.Pending().isEmpty());
    world.App().Global().dirData.SetValue(Value(String()));
  }

  // The strings are compared whole, so the order of the patterns counts too. The folder filter is
  // the puzzle patterns plus two more, and true appends the save pattern at the end.
  void theFilePatternsNameEveryPuzzleKind() {
    QCOMPARE(QString(GetPuzzleFilePatterns()), QString("*.KwzlPuzzle|*.puz|*.Kwzl5GiftPuzzle|*.KwzlGiftPuzzle"));
    QCOMPARE(QString(GetPuzzleFolderFilter(false)),
             QString("*.KwzlPuzzle|*.puz|*.Kwzl5GiftPuzzle|*.KwzlGiftPuzzle|*.sav|kwshelf.dat"));
    QCOMPARE(QString(GetPuzzleFolderFilter(true)),
             QString("*.KwzlPuzzle|*.puz|*.Kwzl5GiftPuzzle|*.KwzlGiftPuzzle|*.sav|kwshelf.dat|*.Kwzl5Save"));
  }

  // A folder tree's files, its own first, each folder once however links
  // lead back into it.
  void aTreeIsListedOnceThroughItsLinks() {
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QVERIFY(QDir().mkpath(top + "/a/b"));
    for (const char* name : {"/one.puz", "/a/two.KwzlPuzzle", "/a/b/three.puz", "/a/b/notes.txt", "/a/kwshelf.dat"})
      ze4test::WriteFile(top + name);
    // Makes a cycle: following "back" leads from the deepest folder to the top again.
    QVERIFY(QFile::link(top, top + "/a/b/back"));
    QVERIFY(QFile::link(top + "/one.puz", top + "/a/linked.puz"));
    QTemporaryDir outside;
    ze4test::WriteFile(outside.filePath("far.puz"));
    QVERIFY(QFile::link(outside.path(), top + "/far"));
    FileFinder finder{String(top)};
    ArrayP<String> files;
    files.Add(new String("before"));
    // Six is the length of the whole list: the entry already there plus five found files.
    // notes.txt matches no pattern and linked.puz, a link to a listed file, is not added, while
    // the linked folder "far" is entered and its file is named by the path through the link.
    QCOMPARE(FindFilesInTree(finder, files, GetPuzzleFolderFilter(false)), 6);
    QStringList found;
    for (int i = 0; i < files.Count(); ++i) found << *files.At(i);
    QCOMPARE(found.first(), QString("before"));
    QCOMPARE(found.at(1), top + "/one.puz");
    found.removeFirst();
    // Only the top folder's own file has a checked position; sorting both lists leaves the order
    // among the subfolders open.
    found.sort();
    QStringList expected{top + "/a/b/three.puz", top + "/a/kwshelf.dat", top + "/a/two.KwzlPuzzle",
                         top + "/far/far.puz", top + "/one.puz"};
    expected.sort();
    QCOMPARE(found, expected);
  }

  // A folder inside one already listed is left out of the start's message.
  void theMessageListsEachProblemOnce() {
    QTemporaryDir dir;
    const QString outer = dir.filePath("outer");
    const QString inner = outer + "/inner";
    QVERIFY(QDir().mkpath(inner));
    const QString missing = dir.filePath("plain/none");
    ze4test::WriteFile(dir.filePath("plain"));
    QVector<FolderEntry> queued{FolderEntry(IdNum(210), String(outer)), FolderEntry(IdNum(211), String(inner)),
                                FolderEntry(IdNum(12418), String(missing))};
    const QString text = KwDirLocations::ProblemText(queued);
    // The line breaks right after the path matter: the inner folder's path begins with the outer
    // one and would satisfy a bare search for it.
    QVERIFY2(text.contains("* " + outer + "\n\n"), qPrintable(text));
    QVERIFY2(!text.contains(inner), qPrintable(text));
    QVERIFY2(text.contains("* " + missing + "\n\n"), qPrintable(text));
  }

  void aWritableFolderIsKeptElseTheGlobalOneServes() {
    QTemporaryDir dir;
    DataHome home(dir.filePath("data"));
    KwDirLocations locations(String("Tesselmarquin.ini"));
    QVERIFY(QDir().mkpath(dir.filePath("mine")));
    QCOMPARE(QString(locations.WritableDirOr(String(dir.filePath("mine")), String("Gift puzzles"))), dir.filePath("mine"));
    const QString fallback = QDir(locations.DataFolder()).absoluteFilePath("Gift puzzles");
    // "none" was never created, so the answer is the named subfolder of the data folder, which
    // exists by the time the call returns.
    QCOMPARE(QString(locations.WritableDirOr(String(dir.filePath("none")), String("Gift puzzles"))), fallback);
    QVERIFY(QFileInfo(fallback).isDir());
  }
};

// The moc output is included below because a Q_OBJECT class declared in a source file needs its
// generated code in the same translation unit.
ZE4_TEST(TestKwDirLocations)
#include "test_KwDirLocations.moc"
