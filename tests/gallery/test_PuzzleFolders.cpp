/*
 * Checks how shelves and puzzle folders are named, found, made, renamed and cleaned up, using real
 * files in temporary folders. A FolderWorld points the two folder settings at fresh directories
 * for as long as one test body runs, and MakeShelf or CreateShelf then fills them. QtTest runs a
 * slot once for each row its _data companion adds, so a FolderWorld made in the slot is new for
 * that row. Messages meant for the player are caught by plain functions that append to file-level
 * lists, so a test clears the list and installs the hook before the call and puts the old hook
 * back after it. The rename tests run the real box and press its buttons from steps set up
 * beforehand.
 */
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/sys/File.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/AddOnList.h"
#include "gallery/Backup.h"
#include "gallery/GiftFile.h"
#include "gallery/KwDirLocations.h"
#include "gallery/PuzzleFolders.h"
#include "gallery/Shelf.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {

// The data folder and the secondary shelves folder of one test.
class FolderWorld {
 public:
  // Members are built in the order they are declared, so the settings world and both temporary
  // directories already exist when this body writes their paths into the settings.
  FolderWorld() {
    App().Global().dirData.SetValue(Value(String(data.path())));
    App().User().secondaryDirShelves.SetValue(Value(String(second.path())));
  }
  // This body runs before the members are destroyed, so the settings stop naming the two
  // directories before QTemporaryDir deletes them and while the settings world is still alive.
  ~FolderWorld() {
    App().Global().dirData.SetValue(Value(String()));
    App().User().secondaryDirShelves.SetValue(Value(String()));
  }
  KwApp& App() { return world.App(); }
  // The path is cleaned because the tests compare paths as plain text, where a doubled or trailing
  // slash would count as a difference.
  QString Data() const { return QDir::cleanPath(data.path()); }

  SettingsWorld world;
  QTemporaryDir data;
  QTemporaryDir second;
};

// Without withFile the folder stays bare, which is how the tests get a folder that is not a shelf.
// The shelf file is made empty, and opening it for writing also empties one that was there before.
// A QVERIFY that fails here records the failure but returns only from this helper, so the calling
// test goes on.
void MakeShelf(const QString& root, const QString& name, bool withFile) {
  QVERIFY(QDir().mkpath(root + "/" + name));
  if (!withFile) return;
  QFile file(root + "/" + name + "/kwshelf.dat");
  QVERIFY(file.open(QIODevice::WriteOnly));
}

// A short write counts as failure too: the result is true only when the number of bytes accepted
// equals the number given. The file is closed when the local QFile goes out of scope.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The hook is a plain function pointer and can carry no state of its own, so what it receives has
// to land in a variable outside the test class. It keeps its content between rows until a test
// clears it.
QStringList shown;
void NoteProblem(const String& text) { shown << QString(text); }

}  // namespace

class TestPuzzleFolders : public QObject {
  Q_OBJECT

 private slots:
  // A mark at the end of the spec picks the root and is cut from the name: '*' for the program's
  // shelves, '@' for the secondary folder, none for the puzzles folder. One mark is cut at most in
  // these rows, so "a*@" gives the name "a*" in the secondary folder.
  void aShelfSpecSaysWhereItsFolderIs_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("programData");
    QTest::addColumn<bool>("secondary");
    QTest::newRow("puzzles folder") << "Mine" << "Mine" << false << false;
    QTest::newRow("program data") << "Stock*" << "Stock" << true << false;
    QTest::newRow("secondary") << "Far@" << "Far" << false << true;
    QTest::newRow("only the last mark") << "a*@" << "a*" << false << true;
    QTest::newRow("mark alone") << "*" << "" << true << false;
  }
  void aShelfSpecSaysWhereItsFolderIs() {
    QFETCH(QString, spec);
    QFETCH(QString, name);
    QFETCH(bool, programData);
    QFETCH(bool, secondary);
    FolderWorld w;
    const Shelf shelf{String(spec)};
    QCOMPARE(QString(shelf.GetSpec()), spec);
    QCOMPARE(QString(shelf.GetName()), name);
    QCOMPARE(shelf.InProgramData(), programData);
    QCOMPARE(shelf.InSecondary(), secondary);
    QVERIFY(shelf.IsFolder());
    QVERIFY(!shelf.IsPack2());
    // The expected root starts as the puzzles folder and is replaced when a mark says otherwise. A
    // spec that is only a mark has an empty name and must give an empty path, not the bare root.
    QString root = w.Data();
    if (programData) root = GetDirProgramShelves();
    if (secondary) root = w.second.path();
    QCOMPARE(QString(shelf.GetPath()), name.isEmpty() ? QString() : root + "/" + name);
  }

  // An empty path is the answer for a label, for an empty spec and for "..*". The last one matters
  // most: joined to a root, ".." would name the folder above it.
  void aShelfWithoutAFolderHasNoPath_data() {
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("kind");
    QTest::newRow("label shelf") << "Red" << int(Shelf::KindLabel);
    QTest::newRow("empty") << "" << int(Shelf::KindFolder);
    QTest::newRow("dot dot") << "..*" << int(Shelf::KindFolder);
  }
  void aShelfWithoutAFolderHasNoPath() {
    QFETCH(QString, spec);
    QFETCH(int, kind);
    FolderWorld w;
    QVERIFY(Shelf(String(spec), kind).GetPath().isEmpty());
    QVERIFY(Shelf(String("Pack"), Shelf::KindPack2).IsPack2());
  }

  void thePuzzlesFolderFollowsTheSetting_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("existing folder") << true;
    QTest::newRow("missing folder counts as unset") << false;
  }
  void thePuzzlesFolderFollowsTheSetting() {
    QFETCH(bool, existing);
    FolderWorld w;
    if (!existing) w.App().Global().dirData.SetValue(Value(String(w.Data() + "/gone")));
    const QString folder = GetDirPuzzles();
    // A setting that names a missing folder is treated like no setting, so the expected answer
    // moves to the default folder under the common data folder. Both sides are compared as cleaned
    // text.
    QCOMPARE(folder, existing ? w.Data() : QDir::cleanPath(CommonDataFolder().FullPath() + "/Tesselmarquin/Puzzles"));
    // The folder handed out must exist in both rows, the default one included. The missing folder
    // from the setting must not be created along the way, which the next check confirms.
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(!QFileInfo::exists(w.Data() + "/gone"));
  }

  // A saved game lies beside its puzzle, except that the games of the pack
  // cache's puzzles go into the saved-games folder under the puzzles
  // folder, which is made for them.
  void aSavedGameGoesBesideItsPuzzle_data() {
    QTest::addColumn<QString>("puzzleFolder");
    QTest::addColumn<QString>("savedFolder");
    QTest::newRow("a shelf") << "Flowers" << "Flowers";
    QTest::newRow("the pack cache") << "_#_cache" << "_#_savedGames";
    QTest::newRow("a folder inside the cache") << "_#_cache/p1" << "_#_cache/p1";
    // Only the exact folder name "_#_cache" is redirected. A subfolder of it, or a longer name
    // that begins with it, keeps the game beside the puzzle, so a test by prefix would break these
    // two rows.
    QTest::newRow("a name like the cache's") << "_#_cache2" << "_#_cache2";
  }
  void aSavedGameGoesBesideItsPuzzle() {
    QFETCH(QString, puzzleFolder);
    QFETCH(QString, savedFolder);
    FolderWorld w;
    const String path = SavedGamePath(String(w.Data() + "/" + puzzleFolder), String("Tulips by Ann.Kwzl5Save"));
    QCOMPARE(QString(path), w.Data() + "/" + savedFolder + "/Tulips by Ann.Kwzl5Save");
    // The test never creates the puzzle folder, so a folder on disk is demanded only where the two
    // names differ. In the cache row SavedGamePath itself must have made "_#_savedGames".
    QVERIFY(QFileInfo(w.Data() + "/" + savedFolder).isDir() || savedFolder == puzzleFolder);
  }

  // With onlySet the question is just whether the setting has a text, so a missing folder counts.
  // Without it the folder must also exist. An empty setting gives false even with onlySet.
  void theSecondaryFolderCounts_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("onlySet");
    QTest::addColumn<bool>("has");
    QTest::newRow("existing") << "here" << false << true;
    QTest::newRow("missing") << "gone" << false << false;
    QTest::newRow("missing, only set") << "gone" << true << true;
    QTest::newRow("empty") << "" << true << false;
  }
  void theSecondaryFolderCounts() {
    QFETCH(QString, setting);
    QFETCH(bool, onlySet);
    QFETCH(bool, has);
    FolderWorld w;
    // The rows cannot hold the real path, since the temporary directory is made only when the slot
    // runs. They use the words "here" and "gone", which are turned into an existing and a missing
    // path at this point.
    const QString value = setting == "here" ? w.second.path() : setting == "gone" ? w.second.path() + "/gone" : "";
    w.App().User().secondaryDirShelves.SetValue(Value(String(value)));
    QCOMPARE(HasSecondaryDirShelves(onlySet), has);
  }

  void aShelfExistsWithItsFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("exists");
    QTest::newRow("with shelf file") << "Mine" << true << true;
    QTest::newRow("folder only") << "Mine" << false << false;
    // The work folder's name is refused even when a shelf file lies in it, so the name is judged
    // as well as the file.
    QTest::newRow("work folder") << "###temp" << true << false;
  }
  void aShelfExistsWithItsFile() {
    QFETCH(QString, name);
    QFETCH(bool, withFile);
    QFETCH(bool, exists);
    FolderWorld w;
    MakeShelf(w.Data(), name, withFile);
    // "Far" is made only under the secondary folder. It must be found with the secondary flag and
    // not without it, which shows that the lookup does not fall back from one root to the other.
    MakeShelf(w.second.path(), "Far", true);
    QCOMPARE(ShelfFolderExists(String(name), false, false), exists);
    QVERIFY(ShelfFolderExists(String("Far"), false, true));
    QVERIFY(!ShelfFolderExists(String("Far"), false, false));
    QVERIFY(!ShelfFolderExists(String("Nowhere"), false, false));
  }

  void aShelfFolderIsMade_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<int>("code");
    QTest::newRow("puzzles folder") << "New" << false << 0;
    QTest::newRow("secondary") << "New" << true << 0;
    // The four refused names give the same code. "a/b" and ".." would place the folder somewhere
    // other than directly under the root, and "###temp" is the work folder, which does not count
    // as a shelf.
    QTest::newRow("empty name") << "" << false << 19113;
    QTest::newRow("separator") << "a/b" << false << 19113;
    QTest::newRow("parent") << ".." << false << 19113;
    QTest::newRow("work folder") << "###temp" << false << 19113;
  }
  void aShelfFolderIsMade() {
    QFETCH(QString, name);
    QFETCH(bool, secondary);
    QFETCH(int, code);
    FolderWorld w;
    Error e = CreateShelf(nullptr, String(name), false, secondary);
    QVERIFY2(e.IsCode(IdNum(code)), qPrintable(QString(e.Text())));
    // Only rows that expect success go on to look for the folder. The second CreateShelf with the
    // same arguments must succeed as well, so an existing shelf is no error.
    if (code == 0) {
      QVERIFY(ShelfFolderExists(String(name), false, secondary));
      // Made again, it stays as it is.
      QVERIFY(CreateShelf(nullptr, String(name), false, secondary).IsOk());
    }
    e.MarkSeen();
  }

  void leftoverTempFilesGo() {
    const QString temp = GetDirTemp();
    // The nested folders make sure the cleaning goes down the tree, since a folder that still has
    // content cannot simply be removed.
    QVERIFY(QDir().mkpath(temp + "/job/inner"));
    QFile(temp + "/job/inner/a.tmp").open(QIODevice::WriteOnly);
    QFile(temp + "/b.tmp").open(QIODevice::WriteOnly);
    CleanTempFiles();
    QVERIFY(QFileInfo(temp).isDir());
    // The temp folder itself has to survive while its content goes. Hidden entries are listed too,
    // because a leftover whose name starts with a dot would otherwise go unnoticed.
    QVERIFY(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
  }

  // A save killed in the middle leaves its unfinished file beside the game;
  // the next start removes it wherever games are saved, and nothing else.
  void aKilledSaveLeavesNothingAfterTheNextStart_data() {
    QTest::addColumn<QString>("where");
    QTest::newRow("a shelf of the puzzles folder") << "puzzles/Stock";
    QTest::newRow("the puzzles folder") << "puzzles";
    QTest::newRow("a shelf of the secondary folder") << "second/Far";
    QTest::newRow("the folder of the last game") << "elsewhere";
  }
  void aKilledSaveLeavesNothingAfterTheNextStart() {
    QFETCH(QString, where);
    FolderWorld w;
    QTemporaryDir elsewhere;
    // The word before the slash picks the root and the rest is appended with its slash.
    // "second/Far" becomes the secondary folder plus "/Far", while "puzzles" has no slash and
    // stays the puzzles folder itself.
    QString folder = where == "elsewhere" ? elsewhere.path() : where.startsWith("second") ? w.second.path() : w.Data();
    if (where.contains('/')) folder += where.mid(where.indexOf('/'));
    QVERIFY(QDir().mkpath(folder));
    const QString game = folder + "/Meadow.Kwzl5Save";
    QFile old(game);
    // The text is 8 bytes long. The file is closed afterwards so that the old game is on disk
    // before the child process starts to replace it.
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old game") == 8);
    old.close();
    // This folder lies under neither root, so the path of the last game is what leads the cleaning
    // to it.
    if (where == "elsewhere") w.App().User().lastAutoSavedGame.SetValue(Value(String(game)));
    // Files of other kinds that look alike stay.
    for (const char* other : {"notes.tmp", ".photo.png.x1.tmp", ".Meadow.Kwzl5Save.keep"}) {
      QFile file(folder + "/" + other);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A fork copies text still waiting in the stdio buffers. Emptying them first keeps the child
    // from writing the parent's output a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    // The save runs in a child process because SIGKILL cannot be caught: no destructor and no exit
    // handler gets to tidy up, just as in a real kill. The parent lives on to look at what was
    // left behind.
    const pid_t child = ::fork();
    if (child == 0) {
      File save(game);
      // The flush pushes the six bytes out of the process, so the unfinished file really exists
      // when the kill comes. If a step fails the child leaves with _exit, which skips the exit
      // handlers copied from the parent, and the parent then fails the row because the child did
      // not die by SIGKILL.
      if (!save.Open(File::ModeReplace).IsOk() || !save.WriteBytes(QByteArray("new ga")).IsOk() || !save.flush())
        ::_exit(1);
      ::kill(::getpid(), SIGKILL);
      ::_exit(2);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // These four files must survive the cleaning. Both lists are sorted before they are compared,
    // because the order of a directory listing need not match the order of plain string sorting.
    QStringList alike{".Meadow.Kwzl5Save.keep", ".photo.png.x1.tmp", "Meadow.Kwzl5Save", "notes.tmp"};
    alike.sort();
    // One file more than the four, five in all, shows that the killed save did leave something.
    // Without this check the test would also pass if there were nothing to clean.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), alike.size() + 1);

    CleanTempFiles();
    QStringList kept = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    kept.sort();
    QCOMPARE(kept, alike);
    // The old content must be whole: the interrupted save may write only to its own unfinished
    // file and must not touch the game it was to replace.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old game"));
    // The FolderWorld destructor clears only its two folder settings, so this one is emptied by
    // hand.
    w.App().User().lastAutoSavedGame.SetValue(Value(String()));
  }

  // The services this build does not have fail clearly, never silently.
  void missingServicesFailClearly() {
    SettingsWorld world;
    Error backup = WriteBackup();
    QVERIFY(backup.IsCode(IdNum(ErrBackupUnavailable)));
    backup.MarkSeen();

    // The value is set before the call so that the check on the lowest bit further down tells
    // about this call and not about an earlier state.
    world.App().giftPlayer = 0;
    Error gift = OpenGiftFile(String("/g/x.KwzlGift"), 0);
    QVERIFY(gift.IsCode(IdNum(ErrGiftUnavailable)));
    QCOMPARE(QString(gift.Detail()), QString("/g/x.KwzlGift"));
    // A failed install leaves the program as no gift player.
    QCOMPARE(world.App().giftPlayer & 1, 0u);
    gift.MarkSeen();

    // An empty list is a valid result: the reload succeeds with no entries, an unknown id gives an
    // empty text and an unknown key gives false, so callers need no special case.
    AddOnList list;
    QVERIFY(list.Reload().IsOk());
    QCOMPARE(list.Count(), 0);
    QVERIFY(list.TextOf(IdNum(13000)).isEmpty());
    QVERIFY(!list.HasKey(String("qzn")));
  }

  void unusableFoldersAreShownInOneMessage_data() {
    QTest::addColumn<bool>("fixed");
    QTest::newRow("still unusable") << false;
    QTest::newRow("made usable since") << true;
  }
  void unusableFoldersAreShownInOneMessage() {
    QFETCH(bool, fixed);
    QTemporaryDir dir;
    // A plain file stands where the folder's parent should be.
    const QString blocker = dir.filePath("a");
    // A directory cannot be made below a plain file, so "a/b" stays unusable whatever rights the
    // user running the test has. The temporary QFile closes at the end of the statement, which
    // leaves an empty file.
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString gone = blocker + "/b";
    KwDirLocations locations(String("check.ini"));
    // Before the translator exists a problem waits in the pending list.
    locations.deferReports = true;
    QVERIFY(!locations.CheckFolder(FolderEntry(IdNum(210), String(gone)), true));
    if (fixed) {
      // The folder becomes usable after the check has already recorded it. The report therefore
      // has to look again and not trust the waiting list: in this row it returns true and shows
      // nothing.
      QVERIFY(QFile::remove(blocker));
      QVERIFY(QDir().mkpath(gone));
    }
    shown.clear();
    // SetProblemBox hands back the hook that was set before, which is put back as soon as the
    // report is done.
    const KwDirLocations::ProblemBox before = KwDirLocations::SetProblemBox(&NoteProblem);
    QCOMPARE(locations.ReportUnwritableFolders(), fixed);
    KwDirLocations::SetProblemBox(before);
    QCOMPARE(shown.size(), fixed ? 0 : 1);
    if (!fixed) {
      // The folder appears as a line of its own starting with "* ", after a line that ends in a
      // colon, and a blank line follows the list.
      QVERIFY(shown.first().contains(":\n* " + gone + "\n\n"));
      // The start marks the record seen when the check failed: the
      // player saw the message already.
      Error record = locations.ErrorRecord();
      QVERIFY(!record.IsOk());
      record.MarkSeen();
    }
  }

  // Which files count as the player's own puzzles, the ones the game may
  // write a new id into. where: "data", "second" or "outside" root, then
  // the path below it; link: the file is a link to the outside one.
  void onlyFilesInTheShelvesAreThePlayers_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("inShelves");
    QTest::newRow("a shelf of the puzzles folder") << "data" << "Mine/p.KwzlPuzzle" << false << true;
    QTest::newRow("a shelf of the secondary folder") << "second" << "More/p.KwzlPuzzle" << false << true;
    QTest::newRow("a folder elsewhere") << "outside" << "Any/p.KwzlPuzzle" << false << false;
    QTest::newRow("out of a shelf by ..") << "data" << "Mine/%ELSEWHERE%" << false << false;
    QTest::newRow("a link in a shelf to elsewhere") << "data" << "Mine/p.KwzlPuzzle" << true << false;
    QTest::newRow("a folder beside the puzzles folder, by name") << "data" << "@/p.KwzlPuzzle" << false << false;
  }
  void onlyFilesInTheShelvesAreThePlayers() {
    QFETCH(QString, where);
    QFETCH(QString, path);
    QFETCH(bool, link);
    QFETCH(bool, inShelves);
    FolderWorld folders;
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("x/p.KwzlPuzzle");
    QVERIFY(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
    QVERIFY(WriteFile(elsewhere, "puzzle"));
    QString root = where == "data" ? folders.Data() : where == "second" ? folders.second.path() : outside.path();
    // A folder whose name starts with the puzzles folder's is not inside it.
    const bool beside = path.startsWith('@');
    // With a puzzles folder "/tmp/q" the sibling is "/tmp/q-beside", whose text starts with the
    // same characters. Comparing path beginnings without the separator would wrongly take it as
    // inside. The '@' only marks the row and is cut off.
    if (beside) {
      root += "-beside";
      path.remove(0, 1);
      QVERIFY(QDir().mkpath(root));
    }
    // The shelf folder has to exist even for the ".." row, because the system follows "Mine/../"
    // only when "Mine" is really there.
    QVERIFY(QDir().mkpath(root + "/Mine"));
    // The placeholder becomes the way from the shelf to the outside file, such as
    // "../../other/x/p.KwzlPuzzle". The path then begins inside a shelf as text but ends outside
    // it, so ".." must be resolved before the decision.
    path.replace("%ELSEWHERE%", QDir(root + "/Mine").relativeFilePath(elsewhere));
    const QString file = root + "/" + path;
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    // The link lies in a shelf while its target does not, and the expected answer is false, so the
    // target decides. In the ".." row the file exists already and is not written again.
    if (link)
      QVERIFY(QFile::link(elsewhere, file));
    else if (!QFileInfo::exists(file))
      QVERIFY(WriteFile(file, "puzzle"));
    const bool found = IsInPlayerShelves(String(file));
    // The sibling folder is not inside either temporary directory, so nobody else deletes it. It
    // goes before the comparison because a failing QCOMPARE leaves the slot at once.
    if (beside) QDir(root).removeRecursively();
    QCOMPARE(found, inShelves);
  }
};

// Shelves named by their texts, their shelf files and the files put into
// them, on real folders under this run's roots.
class TestShelves : public QObject {
  Q_OBJECT

  // The folder a row's root word stands for.
  static QString Root(FolderWorld& w, const QString& word) {
    if (word == "puzzles") return w.Data();
    if (word == "program") return QDir::cleanPath(GetDirProgramShelves());
    if (word == "second") return QDir::cleanPath(w.second.path());
    return QString();
  }

 private slots:
  // A prefix that is already there is not added twice, but only when the letter matches exactly.
  // "#p#PZA" asked for with 'P' becomes "#P##p#PZA", so upper and lower case are different kinds.
  void kindPrefix_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("label") << "Birds" << "l" << "#l#Birds";
    QTest::newRow("already prefixed") << "#l#Birds" << "l" << "#l#Birds";
    QTest::newRow("another kind's prefix") << "#p#PZA" << "P" << "#P##p#PZA";
    QTest::newRow("empty name") << "" << "s" << "#s#";
  }
  void kindPrefix() {
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QTEST(QString(Shelf::AddKindPrefix(String(name), letter.at(0))), "expected");
  }

  // A text may be a name with marks, a path or a "#letter#" form. The back column is the spec the
  // shelf writes for itself, with the mark moved to the end: "*Animals" returns as "Animals*".
  // With both marks the program's wins, so "@Far*" returns as "Far*". A path to a puzzle file
  // gives the shelf it lies in.
  void aShelfComesBackFromItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("back");
    QTest::addColumn<QString>("title");
    QTest::newRow("a shelf of the puzzles root") << "Animals" << 1 << "Animals" << "puzzles" << "Animals" << "Animals" << "Wild animals";
    QTest::newRow("one of the program's, mark last") << "Animals*" << 1 << "Animals" << "program" << "Animals" << "Animals*" << "*Animals";
    QTest::newRow("one of the program's, mark first") << "*Animals" << 1 << "Animals" << "program" << "Animals" << "Animals*" << "*Animals";
    QTest::newRow("both marks: the program's") << "@Far*" << 1 << "Far" << "program" << "Far" << "Far*" << "*Far";
    QTest::newRow("a secondary shelf") << "Far@" << 1 << "Far" << "second" << "Far" << "Far@" << "@Far";
    QTest::newRow("the root by name") << "Tesselmarquin" << 1 << "Tesselmarquin" << "puzzles" << "" << "Tesselmarquin" << "Tesselmarquin";
    QTest::newRow("the root by path") << "<puzzles>" << 1 << "Tesselmarquin" << "puzzles" << "" << "Tesselmarquin" << "Tesselmarquin";
    QTest::newRow("a puzzle file's path") << "<puzzles>/Animals/Lion.KwzlPuzzle" << 1 << "Animals" << "puzzles" << "Animals" << "Animals" << "Wild animals";
    QTest::newRow("a secondary shelf by path") << "<second>/Far" << 1 << "Far" << "second" << "Far" << "Far@" << "@Far";
    QTest::newRow("a label") << "#l#Sunsets" << 2 << "Sunsets" << "" << "" << "#l#Sunsets" << "Sunsets";
    QTest::newRow("a special shelf") << "#s#13306" << 10 << "13306" << "" << "" << "#s#13306" << "13306";
    QTest::newRow("an unknown letter") << "#x#Foo" << 1 << "Foo" << "" << "" << "Foo" << "Foo";
    QTest::newRow("a pack without its item") << "#P#PZA" << 6 << "PZA" << "" << "" << "#P#PZA" << "PZA";
    QTest::newRow("the parent") << ".." << 1 << ".." << "" << "" << ".." << "..";
  }
  void aShelfComesBackFromItsText() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, root);
    QFETCH(QString, folder);
    QFETCH(QString, back);
    QFETCH(QString, title);
    FolderWorld w;
    MakeShelf(w.Data(), "Animals", true);
    QSettings(w.Data() + "/Animals/kwshelf.dat", QSettings::IniFormat).setValue("title", "Wild animals");
    MakeShelf(GetDirProgramShelves(), "Animals", true);
    // The program's shelf of the same name gets a different title on purpose. The rows expect
    // "*Animals" for it, so neither this title nor the one of the puzzles folder's shelf may show
    // through.
    QSettings(QString(GetDirProgramShelves()) + "/Animals/kwshelf.dat", QSettings::IniFormat).setValue("title", "Mine");
    QString given = text;
    // The temporary roots are unknown while the rows are built, so "<puzzles>" and "<second>" are
    // swapped for the real folders here.
    for (const QString& word : {QString("puzzles"), QString("second")}) given.replace("<" + word + ">", Root(w, word));
    const Shelf shelf{String(given)};
    QCOMPARE(shelf.GetKind(), kind);
    QCOMPARE(QString(shelf.GetName()), name);
    // An empty root word means the shelf has no path at all. An empty folder with a root word
    // means the path is the root itself.
    const QString path = root.isEmpty() ? QString() : folder.isEmpty() ? Root(w, root) : Root(w, root) + "/" + folder;
    QCOMPARE(QString(shelf.GetPath()), path);
    QCOMPARE(shelf.InProgramData(), root == "program");
    QCOMPARE(shelf.InSecondary(), root == "second");
    QCOMPARE(QString(shelf.GetSpec()), back);
    QCOMPARE(QString(shelf.GetTitle()), title);
    const Shelf again{shelf.GetSpec()};
    QCOMPARE(again.GetKind(), kind);
    QCOMPARE(QString(again.GetName()), name);
    // The path is not compared for '#' texts. "#x#Foo" has no path, yet its spec is plain "Foo",
    // which read again names a folder shelf. The two must still be equal, so equality does not
    // depend on the path.
    if (!text.startsWith('#')) QCOMPARE(QString(again.GetPath()), path);
    QVERIFY(again == shelf);
  }

  void theGiftShelfHasItsText() {
    FolderWorld w;
    QCOMPARE(QString(Shelf(String("_gift_puzzles")).GetTitle()), QString(Tr(IdNum(Shelf::TextGiftShelf))));
  }

  // The rows hold characters with a meaning in an INI file: separators, quotes, a backslash, outer
  // blanks, and a leading '@', which Qt uses to mark typed values. They must come back unchanged.
  void aShelfFileKeepsItsTexts_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("a title") << "" << "title" << "Garden birds";
    QTest::newRow("separators and quotes") << "" << "title" << "a, b; c = \"d\" \\ e";
    QTest::newRow("blanks at the ends") << "" << "title" << "  spaced  ";
    QTest::newRow("letters beyond ASCII") << "" << "title" << "Vögel – 鳥 1a";
    QTest::newRow("a leading @") << "" << "title" << "@Variant(x)";
    QTest::newRow("a grouped key") << "DeletedPuzzlesApp" << "Harbour at Dusk" << "1";
  }
  void aShelfFileKeepsItsTexts() {
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(QString, value);
    FolderWorld w;
    MakeShelf(w.Data(), "Birds", false);
    const Shelf shelf{String("Birds")};
    // The folder has no shelf file yet, and reading from it gives an empty text instead of a
    // failure.
    QCOMPARE(QString(ReadShelfValue(shelf, String(group), String(key))), QString());
    // A first key is written before the tested one, so the later read of "downloaded" proves that
    // the second write kept what was in the file. These writes also create the file, which turns
    // the folder into a shelf.
    WriteShelfKey(shelf, String("downloaded"), String("1"));
    WriteShelfValue(shelf, String(group), String(key), String(value));
    QVERIFY(IsShelfFolder(shelf.GetPath()));
    QCOMPARE(QString(ReadShelfValue(shelf, String(group), String(key))), value);
    QCOMPARE(QString(ReadShelfKey(shelf, String("downloaded"))), QString("1"));
    // Qt's own reader finds the same texts.
    QSettings qt(w.Data() + "/Birds/kwshelf.dat", QSettings::IniFormat);
    // An empty group means a key at the top level. With a group Qt expects "group/key", as in
    // "DeletedPuzzlesApp/Harbour at Dusk".
    QCOMPARE(qt.value(group.isEmpty() ? key : group + "/" + key).toString(), value);
    QCOMPARE(qt.value("downloaded").toString(), QString("1"));
  }

  // A typed value of a downloaded shelf file is no text, and writing keeps
  // the file's other texts.
  void aTypedValueReadsAsNoText() {
    FolderWorld w;
    MakeShelf(w.Data(), "Pack", false);
    // The title is stored in the form Qt uses for values that are not strings. It must not reach
    // the player as text, so the shelf falls back to its folder name "Pack".
    ze4test::WriteFile(w.Data() + "/Pack/kwshelf.dat",
                       "[General]\ntitle=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x5QRect)\npack=PZA\n");
    Shelf shelf{String("Pack")};
    QCOMPARE(QString(shelf.GetTitle()), QString("Pack"));
    WriteShelfKey(shelf, String("downloaded"), String("1"));
    QCOMPARE(QString(ReadShelfKey(shelf, String("pack"))), QString("PZA"));
  }

  void aShelfFolderIsOneWithItsFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<bool>("shelf");
    QTest::newRow("with its file") << "Birds" << true << true;
    QTest::newRow("without") << "Birds" << false << false;
    QTest::newRow("the work folder") << "###temp" << true << false;
  }
  void aShelfFolderIsOneWithItsFile() {
    QFETCH(QString, name);
    QFETCH(bool, withFile);
    QFETCH(bool, shelf);
    FolderWorld w;
    MakeShelf(w.Data(), name, withFile);
    QCOMPARE(IsShelfFolder(String(w.Data() + "/" + name)), shelf);
    QCOMPARE(ShelfFolderExists(String(name), false, false), shelf);
    QCOMPARE(ShelfFileName(), String("kwshelf.dat"));
  }

  // The marks choose the root the folder is looked for in.
  void aShelfFolderExistsInItsOwnRoot_data() {
    QTest::addColumn<bool>("programData");
    QTest::addColumn<bool>("secondary");
    QTest::addColumn<bool>("exists");
    QTest::newRow("the puzzles root") << false << false << false;
    QTest::newRow("the program's") << true << false << true;
    QTest::newRow("the secondary") << false << true << false;
  }
  void aShelfFolderExistsInItsOwnRoot() {
    QFETCH(bool, programData);
    QFETCH(bool, secondary);
    QFETCH(bool, exists);
    FolderWorld w;
    // The shelf exists in the program's root alone, so only the row with that flag may find it.
    // "New" is then made in the chosen root and looked for with the same flags.
    MakeShelf(GetDirProgramShelves(), "Only", true);
    QCOMPARE(ShelfFolderExists(String("Only"), programData, secondary), exists);
    const bool made = CreateShelf(nullptr, String("New"), programData, secondary).Check();
    QVERIFY(made);
    QVERIFY(ShelfFolderExists(String("New"), programData, secondary));
    QString root = programData ? QString(GetDirProgramShelves()) : secondary ? w.second.path() : w.Data();
    // CreateShelf writes the key "downloaded" as "0", which tells that the shelf file has content
    // and was put into the right root.
    QCOMPARE(QSettings(root + "/New/kwshelf.dat", QSettings::IniFormat).value("downloaded").toString(), QString("0"));
  }

  // A number in brackets at the end of the base name is a counter. With "Cat.puz" and "Cat(3).puz"
  // present, asking for "Cat(3).puz" gives "Cat(4).puz"; in an empty folder the counter is dropped
  // and "Cat.puz" is free. Digits without an opening bracket belong to the name, and so does
  // 99999999999, which is too large for a 32-bit int.
  void aFreeFileNameCountsOn_data() {
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("free");
    QTest::newRow("free as it is") << QStringList() << "Cat.puz" << "Cat.puz";
    QTest::newRow("taken") << QStringList{"Cat.puz"} << "Cat.puz" << "Cat(1).puz";
    QTest::newRow("two taken") << QStringList{"Cat.puz", "Cat(1).puz"} << "Cat.puz" << "Cat(2).puz";
    QTest::newRow("a number counts on") << QStringList{"Cat.puz", "Cat(3).puz"} << "Cat(3).puz" << "Cat(4).puz";
    QTest::newRow("a number on a free base") << QStringList() << "Cat(3).puz" << "Cat.puz";
    QTest::newRow("digits without a bracket") << QStringList{"Cat3).puz"} << "Cat3).puz" << "Cat3)(1).puz";
    QTest::newRow("no suffix") << QStringList{"Cat"} << "Cat" << "Cat(1)";
    QTest::newRow("a folder of the name") << QStringList{"dir:Cat.puz"} << "Cat.puz" << "Cat(1).puz";
    QTest::newRow("a huge number") << QStringList() << "Cat(99999999999).puz" << "Cat(99999999999).puz";
  }
  void aFreeFileNameCountsOn() {
    QFETCH(QStringList, present);
    QFETCH(QString, asked);
    QFETCH(QString, free);
    FolderWorld w;
    MakeShelf(w.Data(), "Cats", true);
    const QString folder = w.Data() + "/Cats";
    for (const QString& name : present) {
      // The prefix "dir:" asks for a folder instead of a file, and mid(4) cuts it off. A folder
      // blocks a name just as a file does.
      if (name.startsWith("dir:"))
        QVERIFY(QDir().mkpath(folder + "/" + name.mid(4)));
      else
        ze4test::WriteFile(folder + "/" + name);
    }
    // Both calls expect the same answer, so finding a free name must not create the file. The
    // second form takes a shelf and uses only the last part of the path it is given.
    QCOMPARE(QString(UniqueFileName(String(folder), String(asked))), folder + "/" + free);
    QCOMPARE(QString(UniqueFileName(Shelf(String("Cats")), String("/elsewhere/" + asked))), folder + "/" + free);
  }
};

QList<int> refusals;
void NoteRefusal(int textId) { refusals << textId; }

// Boxes are found by object name among the top-level widgets. Visibility is tested too, because a
// closed box may still be in that list. The result is null while no box is open.
QWidget* RenameBox() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->objectName() == "renameshelf" && top->isVisible()) return top;
  return nullptr;
}

// The rename box, run offscreen with its buttons pressed by the steps.
class TestRenameShelf : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this once before the first test of the class, so the bridge is in place before a
  // box opens.
  void initTestCase() { InstallSignalBridge(); }

  // The stored column is the title left in the shelf file. A refused name leaves the old title
  // alone, so "Old" stays. Choosing the folder name, typed or by the button, stores an empty
  // title, and the shelf then shows its folder name "Birds".
  void aShelfGetsANewTitle_data() {
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("folderName");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QList<int>>("refused");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a new title") << "" << "Garden birds" << false << true << QList<int>{} << "Garden birds";
    QTest::newRow("the main shelf's name") << "" << "Tesselmarquin" << false << false << QList<int>{13690} << "";
    QTest::newRow("another shelf's name") << "Old" << "Cats" << false << false << QList<int>{13689} << "Old";
    QTest::newRow("its folder name by the button") << "Garden birds" << "" << true << true << QList<int>{} << "";
    QTest::newRow("its folder name typed") << "Garden birds" << "Birds" << false << true << QList<int>{} << "";
  }
  void aShelfGetsANewTitle() {
    QFETCH(QString, own);
    QFETCH(QString, typed);
    QFETCH(bool, folderName);
    QFETCH(bool, renamed);
    QFETCH(QList<int>, refused);
    QFETCH(QString, stored);
    FolderWorld w;
    QVERIFY(CreateShelf(nullptr, String("Birds"), false, false).Check());
    QVERIFY(CreateShelf(nullptr, String("Cats"), false, false).Check());
    if (!own.isEmpty()) WriteShelfKey(Shelf(String("Birds")), String("title"), String(own));
    Shelf shelf{String("Birds")};
    refusals.clear();
    const auto prior = renameShelfRefusal;
    renameShelfRefusal = &NoteRefusal;
    bool buttonRow = false;
    bool openWhileEmpty = false;
    // The steps are handed over before RenameShelf is called, since that call runs the box and
    // returns only afterwards. What they see is kept in local variables and checked once the box
    // is gone.
    boxtest::LoopDriver driver({[&] {
                                  buttonRow = RenameButton(13019) != nullptr;
                                  // An empty title keeps the box open.
                                  RenameButton(130)->click();
                                },
                                [&] {
                                  openWhileEmpty = RenameBox() != nullptr;
                                  // Pressing the folder-name button finishes the renaming by
                                  // itself, so the step ends here without typing or confirming.
                                  if (folderName) {
                                    RenameButton(13019)->click();
                                    return;
                                  }
                                  RenameBox()->findChild<QLineEdit*>()->setText(typed);
                                  RenameButton(130)->click();
                                }});
    QCOMPARE(RenameShelf(shelf, nullptr), renamed);
    renameShelfRefusal = prior;
    QVERIFY(openWhileEmpty);
    // The button for returning to the folder name is there only when the shelf has a title of its
    // own.
    QCOMPARE(buttonRow, !own.isEmpty());
    QCOMPARE(refusals, refused);
    // A newly made shelf reads the title from disk, while the last check uses the object given to
    // RenameShelf. Both must agree, so the call has to update that object as well as the file.
    QCOMPARE(QString(ReadShelfKey(Shelf(String("Birds")), String("title"))), stored);
    QCOMPARE(QString(Shelf(String("Birds")).GetTitle()), stored.isEmpty() ? QString("Birds") : stored);
    if (renamed) QCOMPARE(QString(shelf.GetTitle()), stored.isEmpty() ? QString("Birds") : stored);
  }

  void theTitleStopsAtEighteenCharacters() {
    FolderWorld w;
    QVERIFY(CreateShelf(nullptr, String("Birds"), false, false).Check());
    Shelf shelf{String("Birds")};
    int length = 0;
    boxtest::LoopDriver driver({[&] {
      QLineEdit* edit = RenameBox()->findChild<QLineEdit*>();
      // Twenty-five characters are typed as key presses, the way a player would enter them, and
      // the field keeps the first 18. The box is then left by the other button, for which
      // RenameShelf returns false.
      QTest::keyClicks(edit, QString(25, QLatin1Char('b')));
      length = edit->text().size();
      RenameButton(131)->click();
    }});
    QVERIFY(!RenameShelf(shelf, nullptr));
    QCOMPARE(length, 18);
  }

 private:
  // The buttons are known by number within the toolkit's own window and not by Qt object name, so
  // the Qt widget is first cast to MUBox and the child found is turned back into a QPushButton.
  // The result is null when the box is closed or has no such button, which one test uses to see
  // whether a button exists.
  static QPushButton* RenameButton(int id) {
    QWidget* box = RenameBox();
    if (!box) return nullptr;
    auto* window = dynamic_cast<MUBox*>(box);
    return window ? qobject_cast<QPushButton*>(AWidget::ToQWidget(window->FindChild(IdNum(id)))) : nullptr;
  }
};

// Classes with Q_OBJECT that are defined in a .cpp file need their generated .moc file included,
// and it must come after the class definitions because it refers to them.
ZE4_TEST(TestPuzzleFolders)
ZE4_TEST(TestShelves)
ZE4_TEST(TestRenameShelf)
#include "test_PuzzleFolders.moc"
