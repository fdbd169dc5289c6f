#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/folders/PuzzleMove.h"
#include "gallery/Shelf.h"
#include "puzzle/files/PuzGuidCoder.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "app/KwApp.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/folders/GalleryParms.h"
#include "gallery/folders/ShelfArray.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestFiles.h"
#include "tests/gallery/catalogue/FolderKit.h"
#include "tests/gallery/folders/FoldersTestKit.h"

namespace {

// A puzzles root of the test's own under the game's application, the
// program's folder service and, when opened, the catalogue in that root.
class GalleryWorld {
 public:
  GalleryWorld() {
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
  }
  ~GalleryWorld() {
    CloseCatalogue();
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
  }
  QString Root() const { return folders.Data(); }
  QString MakeShelf(const QString& name) { return folderstest::MakeShelf(Root(), name); }
  // A puzzle file of its own picture (so of its own id) on the shelf.
  QString WritePuzzle(const QString& shelf, const QString& name, int variant) {
    return cattest::WritePuzzle(Root() + "/" + shelf + "/" + name + ".KwzlPuzzle", variant);
  }
  // A copy of a file under another name on a shelf (the same puzzle id).
  QString CopyFile(const QString& from, const QString& shelf, const QString& name) {
    const QString path = Root() + "/" + shelf + "/" + name + "." + QFileInfo(from).suffix();
    QFile::remove(path);
    QFile::copy(from, path);
    return path;
  }
  // A saved game of the puzzle beside it.
  QString WriteGame(const QString& puzzle, const QString& name) {
    return cattest::WriteGame(QFileInfo(puzzle).absolutePath() + "/" + name + ".Kwzl5Save", puzzle);
  }
  // Opens the catalogue file in the root, as the program does: a new one
  // is built from the shelves.
  InfoDKw* OpenCatalogue() {
    InfoDKw::InstallSeams();
    InfoDKw::Close();
    if (!InfoDKw::Open(String(Root()), false).Check()) return nullptr;
    return InfoDKw::Get();
  }
  void CloseCatalogue() {
    InfoDKw::Close();
    PuzzleSeams::save = SaveHooks();
    PuzzleSeams::saveGalleryItem = nullptr;
    PuzzleSeams::catalogueHasSavedGames = nullptr;
    PuzzleSeams::storeFolderShelf = nullptr;
    PuzzleSeams::catalogueUpdate = nullptr;
    Shelf::deleteThumbs = nullptr;
  }

  folderstest::FolderWorld folders;
  cattest::Texts texts;
};

constexpr int kNobody = 65534;
// The child run's instructions: "<root>|<mode>|<step>|<index>", the mode
// one of kill (stopped at the step boundary), run and delete (both by an
// ordinary account).
constexpr const char* kChildVariable = "ZE4_PUZZLE_MOVE_CHILD";

bool Reads(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  PuzHeader header{String(path)};
  Error e = header.LoadHeader(KwParms().SetHeaderOnly());
  header.CloseFiles();
  e.MarkSeen();
  return e.IsOk();
}

QStringList Names(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList SavedGamesOf(const QString& puzzle) {
  QStringList games;
  FolderOps::Get().GetSavedGames(String(puzzle), &games);
  games.sort();
  return games;
}

int CodeOf(Error e) {
  e.MarkSeen();
  for (int code : {0, 357, 360, 364, 366, 367, 408, 13666, 13691})
    if (e.IsCode(code)) return code;
  return -1;
}

// Two shelves: "From" with the puzzle Tower and its two saved games and
// the puzzle Owl; "To" empty. The catalogue was built from them.
struct TwoShelves {
  explicit TwoShelves(GalleryWorld& world) : world(world) {
    from = world.MakeShelf("From");
    to = world.MakeShelf("To");
    tower = world.WritePuzzle("From", "Tower", 1);
    gameA = world.WriteGame(tower, "Tower by Ann");
    gameB = world.WriteGame(tower, "Tower by Bob");
    owl = world.WritePuzzle("From", "Owl", 2);
  }
  QStringList Files() const { return {tower, gameA, gameB, owl}; }
  QString In(const QString& folder, const QString& path) const {
    return folder + "/" + QFileInfo(path).fileName();
  }
  // Every puzzle of "From" with its saved games, planned into "To".
  Error Plan(PuzzleMove& move, bool quiet) const {
    move.AddWithSavedGames(String(tower));
    move.AddWithSavedGames(String(owl));
    int older = 0;
    Error e = move.PlanDestinations(String(to), quiet, older);
    move.Compact();
    return e;
  }

  GalleryWorld& world;
  QString from, to, tower, gameA, gameB, owl;
};

// The child's stop at a step boundary: it says where it is and waits for
// the end the parent gives it.
int childStep = 0;
int childIndex = -1;
void StopAtBoundary(int step, int index) {
  if (step != childStep || index != childIndex) return;
  std::printf("\nAT-BOUNDARY %d %d\n", step, index);
  std::fflush(stdout);
  for (;;) ::pause();
}

void ChownTree(const QString& root) {
  (void)::chown(QFile::encodeName(root).constData(), kNobody, kNobody);
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) (void)::chown(QFile::encodeName(it.next()).constData(), kNobody, kNobody);
}

}  // namespace

class TestPuzzleMove : public QObject {
  Q_OBJECT

  // Runs this executable's childMove on the root; the child's output.
  QByteArray RunChild(const QString& root, const QString& mode, int step, int index) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildVariable, QString("%1|%2|%3|%4").arg(root, mode).arg(step).arg(index));
    // The child's own temporary folders: it ends without tidying (killed,
    // or _exit under another account), so they go with this one.
    QTemporaryDir childTemp;
    QFile::setPermissions(childTemp.path(), QFileDevice::Permissions(0x7777));
    env.insert("TMPDIR", childTemp.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"-class", "TestPuzzleMove", "childMove"});
    if (!child.waitForStarted(30000)) return "not started";
    QByteArray out;
    if (mode == "kill") {
      while (!out.contains("AT-BOUNDARY") && child.state() == QProcess::Running)
        if (child.waitForReadyRead(60000)) out += child.readAllStandardOutput();
        else break;
      if (out.contains("AT-BOUNDARY")) child.kill();
    }
    child.waitForFinished(60000);
    out += child.readAllStandardOutput();
    if (child.state() != QProcess::NotRunning) {
      child.kill();
      child.waitForFinished(10000);
    }
    return out;
  }

 private slots:
  void cleanup() {
    File::FailNthWrite(0);
    PuzzleMove::stepHook = nullptr;
  }

  // Moving a saved game alone moves its puzzle and the puzzle's other
  // saved games; the catalogue follows every file.
  void aSavedGameTakesItsPuzzleAndSiblings() {
    GalleryWorld world;
    TwoShelves s(world);
    QVERIFY(world.OpenCatalogue());
    QCOMPARE(SavedGamesOf(s.tower), (QStringList{s.gameA, s.gameB}));
    PuzzleMove move;
    QCOMPARE(QString(move.AddWithSavedGames(String(s.gameB))), s.tower);
    QCOMPARE(move.sources.first(), s.tower);
    QCOMPARE(QSet<QString>(move.sources.begin(), move.sources.end()), (QSet<QString>{s.tower, s.gameA, s.gameB}));
    int older = -1;
    QVERIFY(move.PlanDestinations(String(s.to), false, older).Check());
    QCOMPARE(older, 0);
    move.Compact();
    QVERIFY(PuzzleMove::ProbeFreeSpace(String(s.to), move.sources).Check());
    QVERIFY(move.Run().Check());

    QCOMPARE(Names(s.from), (QStringList{"Owl.KwzlPuzzle", "kwshelf.dat"}));
    QCOMPARE(Names(s.to), (QStringList{"Tower by Ann.Kwzl5Save", "Tower by Bob.Kwzl5Save", "Tower.KwzlPuzzle", "kwshelf.dat"}));
    const QString moved = s.In(s.to, s.tower);
    QCOMPARE(SavedGamesOf(moved), (QStringList{s.In(s.to, s.gameA), s.In(s.to, s.gameB)}));
    QVERIFY(SavedGamesOf(s.tower).isEmpty());
    QCOMPARE(move.movedFrom, move.sources);
    QCOMPARE(move.movedTo, move.destinations);
    QCOMPARE(move.touched, QStringList{s.tower});
    for (const QString& path : move.destinations) QVERIFY2(Reads(path), qPrintable(path));
  }

  // A taken name gets the next "(n)"; the saved games that follow their
  // renamed puzzle are rewritten to name its new file.
  void aRenamedPuzzleIsNamedByItsSavedGames() {
    GalleryWorld world;
    TwoShelves s(world);
    const QString other = world.WritePuzzle("To", "Tower", 7);
    QVERIFY(world.OpenCatalogue());
    PuzzleMove move;
    move.AddWithSavedGames(String(s.tower));
    int older = 0;
    QVERIFY(move.PlanDestinations(String(s.to), false, older).Check());
    QVERIFY(move.Run().Check());
    const QString renamed = s.to + "/Tower(1).KwzlPuzzle";
    QCOMPARE(move.destinations.first(), renamed);
    for (const QString& game : {s.gameA, s.gameB}) {
      const QString moved = s.In(s.to, game);
      QVERIFY(Reads(moved));
      QCOMPARE(QString(FolderOps::Get().PuzzleOfSavedGame(String(moved))), renamed);
    }
    QCOMPARE(SavedGamesOf(renamed), (QStringList{s.In(s.to, s.gameA), s.In(s.to, s.gameB)}));
    QVERIFY(Reads(other));
    QVERIFY(SavedGamesOf(other).isEmpty());
  }

  // A saved game names its puzzle freely: a file that is no puzzle file in
  // a shelf of the puzzle roots never joins the move, and stays in place.
  void aSavedGameBringsNoOtherFileIntoAMove_data() {
    QTest::addColumn<QString>("named");
    QTest::newRow("a puzzle outside the roots") << "outside";
    QTest::newRow("a file that is no puzzle") << "notes";
  }
  void aSavedGameBringsNoOtherFileIntoAMove() {
    QFETCH(QString, named);
    GalleryWorld world;
    TwoShelves s(world);
    QTemporaryDir outside;
    QString target;
    if (named == "outside") {
      target = outside.filePath("Far.KwzlPuzzle");
      cattest::WritePuzzle(target, 5);
    } else {
      target = s.from + "/notes.txt";
      ze4test::WriteFile(target, "keep me");
    }
    const QString game = cattest::WriteGameWith(s.from + "/Stray.Kwzl5Save",
                                                   cattest::Escaped(QDir(s.from).relativeFilePath(target)) + "/Tit:Game");
    QVERIFY(!game.isEmpty());
    QVERIFY(world.OpenCatalogue());
    PuzzleMove move;
    QCOMPARE(QString(move.AddWithSavedGames(String(game))), QString());
    QCOMPARE(move.sources, QStringList{game});
    int older = 0;
    QVERIFY(move.PlanDestinations(String(s.to), true, older).Check());
    QVERIFY(move.Run().Check());
    QVERIFY(QFileInfo::exists(target));
    QVERIFY(!QFileInfo::exists(game));
    QVERIFY(QFileInfo::exists(s.to + "/Stray.Kwzl5Save"));
    QVERIFY(!QFileInfo::exists(s.to + "/" + QFileInfo(target).fileName()));
  }

  // Quiet moves skip the puzzle already in place; a different puzzle, or
  // one with saved games, under the same name stops the move.
  void quietMovesAndFilesAlreadyThere_data() {
    QTest::addColumn<QString>("there");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("planned");
    QTest::newRow("the same puzzle") << "same" << 0 << 3;
    QTest::newRow("another puzzle") << "other" << 13666 << -1;
    QTest::newRow("a puzzle with saved games") << "games" << 13666 << -1;
  }
  void quietMovesAndFilesAlreadyThere() {
    QFETCH(QString, there);
    QFETCH(int, code);
    QFETCH(int, planned);
    GalleryWorld world;
    TwoShelves s(world);
    if (there == "same") world.CopyFile(s.owl, "To", "Owl");
    if (there == "other") world.WritePuzzle("To", "Owl", 9);
    if (there == "games") world.CopyFile(s.tower, "To", "Tower");
    QVERIFY(world.OpenCatalogue());
    PuzzleMove move;
    QCOMPARE(CodeOf(s.Plan(move, true)), code);
    if (planned >= 0) {
      QCOMPARE(move.sources.size(), planned);
      QVERIFY(!move.sources.contains(s.owl));
    }
  }

  // Older saved games are counted: they are never moved.
  void olderSavedGamesAreCounted() {
    GalleryWorld world;
    TwoShelves s(world);
    PuzzleMove move;
    move.sources = QStringList{s.tower, s.from + "/Old.KwzlSave", s.from + "/Older.sav"};
    int older = 0;
    QVERIFY(move.PlanDestinations(String(s.to), false, older).Check());
    QCOMPARE(older, 2);
  }

  // A full disk at any copy: the copies made go, every file stays in its
  // source and the catalogue is as it was.
  void aCopyThatFailsLeavesNoCopyBehind_data() {
    QTest::addColumn<int>("failingWrite");
    for (int n : {1, 2, 3, 4}) QTest::newRow(qPrintable(QString("write %1").arg(n))) << n;
  }
  void aCopyThatFailsLeavesNoCopyBehind() {
    QFETCH(int, failingWrite);
    GalleryWorld world;
    TwoShelves s(world);
    world.WritePuzzle("To", "Tower", 7);
    QVERIFY(world.OpenCatalogue());
    PuzzleMove move;
    QVERIFY(s.Plan(move, false).Check());
    QCOMPARE(move.sources.size(), 4);
    const QStringList before = Names(s.to);
    File::FailNthWrite(failingWrite);
    const int code = CodeOf(move.Run());
    const bool fired = File::WritesBeforeFault() == 0;
    File::FailNthWrite(0);
    QVERIFY(fired);
    QCOMPARE(code, 360);
    QCOMPARE(Names(s.to), before);
    for (const QString& path : s.Files()) QVERIFY2(Reads(path), qPrintable(path));
    QCOMPARE(SavedGamesOf(s.tower), (QStringList{s.gameA, s.gameB}));
    QVERIFY(move.movedFrom.isEmpty());
  }

  // Folders the move may not write: a read-only target stops it before
  // anything is copied; a source folder that keeps its files keeps them
  // all, and their copies go. Run by an ordinary account, since the
  // superuser writes every folder.
  void foldersTheMoveMayNotChange_data() {
    QTest::addColumn<QString>("locked");
    QTest::addColumn<int>("code");
    QTest::newRow("read-only target") << "To" << 364;
    QTest::newRow("read-only source") << "From" << 366;
  }
  void foldersTheMoveMayNotChange() {
    QFETCH(QString, locked);
    QFETCH(int, code);
    GalleryWorld world;
    TwoShelves s(world);
    QVERIFY(world.OpenCatalogue());
    world.CloseCatalogue();
    if (::geteuid() == 0) ChownTree(world.Root());
    QVERIFY(QFile::setPermissions(world.Root() + "/" + locked, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray out = RunChild(world.Root(), "run", 0, -1);
    QVERIFY(QFile::setPermissions(world.Root() + "/" + locked,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(out.contains("RESULT " + QByteArray::number(code)), out.constData());
    QCOMPARE(Names(s.to), QStringList{"kwshelf.dat"});
    for (const QString& path : s.Files()) QVERIFY2(Reads(path), qPrintable(path));
    QVERIFY(world.OpenCatalogue());
    QCOMPARE(SavedGamesOf(s.tower), (QStringList{s.gameA, s.gameB}));
  }

  // The program ended at any boundary between copies, removals and
  // catalogue updates: every puzzle and saved game still reads in its
  // source or its target, and no part of a copy is left.
  void aMoveEndedAtAnyStep_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("index");
    const QPair<int, const char*> steps[] = {{PuzzleMove::StepCopied, "copied"},
                                             {PuzzleMove::StepRemoved, "removed"},
                                             {PuzzleMove::StepCatalogued, "catalogued"}};
    for (const auto& step : steps)
      for (int i = 0; i < 4; ++i)
        QTest::newRow(qPrintable(QString("%1 %2").arg(step.second).arg(i))) << step.first << i;
  }
  void aMoveEndedAtAnyStep() {
    QFETCH(int, step);
    QFETCH(int, index);
    GalleryWorld world;
    TwoShelves s(world);
    world.WritePuzzle("To", "Tower", 7);
    QVERIFY(world.OpenCatalogue());
    world.CloseCatalogue();
    const QByteArray out = RunChild(world.Root(), "kill", step, index);
    QVERIFY2(out.contains(QString("AT-BOUNDARY %1 %2").arg(step).arg(index).toUtf8()), out.constData());
    for (const QString& path : s.Files()) {
      const QString moved = path == s.tower ? s.to + "/Tower(1).KwzlPuzzle" : s.In(s.to, path);
      QVERIFY2(Reads(path) || Reads(moved), qPrintable(path));
    }
    for (const QString& folder : {s.from, s.to})
      for (const QString& name : Names(folder))
        QVERIFY2(!name.startsWith(".") && name != PuzzleMove::ProbeName, qPrintable(name));
  }

  // Each file goes before its catalogue item; a stock puzzle that went is
  // recorded in its shelf file, its saved game is not; a file that had
  // already vanished loses its item.
  void deletedFilesLoseTheirItems() {
    GalleryWorld world;
    TwoShelves s(world);
    puzzlefile::Spec stock;
    stock.title = "Free";
    stock.picture = puzzlefile::GradientPng(21, 9);
    QVERIFY(PuzGuidCoder::WriteText("FreePuzzle", 7, stock.secondBlock.data(), int(stock.secondBlock.size())));
    const QString free = s.from + "/Free.KwzlPuzzle";
    puzzlefile::Write(stock, free);
    const QString freeGame = world.WriteGame(free, "Free game");
    QVERIFY(world.OpenCatalogue());
    QVERIFY(QFile::remove(s.owl));
    QStringList gone;
    // A pack puzzle has no file here: only its item goes.
    const QString packed = ":pk:PZA/f1";
    const QStringList files{s.tower, s.gameA, free, freeGame, s.owl, packed};
    QVERIFY(PuzzleMove::DeleteFiles(files, [&gone](const String& path) { gone << path; }).Check());
    QCOMPARE(gone, files);
    QCOMPARE(Names(s.from), (QStringList{"Tower by Bob.Kwzl5Save", "kwshelf.dat"}));
    for (const QString& path : files.mid(0, 5)) QCOMPARE(CodeOf(InfoDKw::Get()->ItemFileDeleted(String(path))), 408);
    const Shelf shelf = Shelf::OfFile(String(free));
    QCOMPARE(QString(ReadShelfValue(shelf, PuzzleMove::DeletedStockGroup, "Free")), QString("1"));
    QVERIFY(ReadShelfValue(shelf, PuzzleMove::DeletedStockGroup, "Free game").isEmpty());
    QVERIFY(ReadShelfValue(shelf, PuzzleMove::DeletedStockGroup, "Tower").isEmpty());
  }

  // Files that cannot be removed keep their catalogue items; the first
  // failure is the result. Run by an ordinary account.
  void filesThatStayKeepTheirItems() {
    GalleryWorld world;
    TwoShelves s(world);
    QVERIFY(world.OpenCatalogue());
    world.CloseCatalogue();
    if (::geteuid() == 0) ChownTree(world.Root());
    QVERIFY(QFile::setPermissions(s.from, QFile::ReadOwner | QFile::ExeOwner));
    const QByteArray out = RunChild(world.Root(), "delete", 0, -1);
    QVERIFY(QFile::setPermissions(s.from, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(out.contains("RESULT 366"), out.constData());
    QVERIFY2(out.contains("REMOVED 0"), out.constData());
    for (const QString& path : s.Files()) QVERIFY2(Reads(path), qPrintable(path));
    QVERIFY(world.OpenCatalogue());
    QCOMPARE(SavedGamesOf(s.tower), (QStringList{s.gameA, s.gameB}));
  }

  // The child of the tests above: the move of every puzzle of "From"
  // into "To", quiet, as a shelf operation makes it.
  void childMove() {
    const QStringList parts = qEnvironmentVariable(kChildVariable).split('|');
    if (parts.size() != 4) QSKIP("run by the tests above in a child process");
    const QString root = parts[0];
    if (parts[1] != "kill" && ::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      QFAIL("no ordinary account");
    childStep = parts[2].toInt();
    childIndex = parts[3].toInt();
    GalleryWorld world;
    world.folders.UseData(root);
    QVERIFY(InfoDKw::Open(String(root), false).Check());
    if (parts[1] == "delete") {
      QStringList files;
      for (const QFileInfo& file : QDir(root + "/From").entryInfoList({"*.KwzlPuzzle", "*.Kwzl5Save"}, QDir::Files, QDir::Name))
        files << file.absoluteFilePath();
      int removed = 0;
      Error deleted = PuzzleMove::DeleteFiles(files, [&removed](const String&) { ++removed; });
      std::printf("\nRESULT %d\nREMOVED %d\n", CodeOf(deleted), removed);
      std::fflush(stdout);
      ::_exit(0);
    }
    PuzzleMove move;
    for (const QFileInfo& puzzle : QDir(root + "/From").entryInfoList({"*.KwzlPuzzle"}, QDir::Files, QDir::Name))
      move.AddWithSavedGames(String(puzzle.absoluteFilePath()));
    int older = 0;
    Error result = move.PlanDestinations(String(root + "/To"), false, older);
    move.Compact();
    if (result.IsOk()) result = PuzzleMove::ProbeFreeSpace(String(root + "/To"), move.sources);
    PuzzleMove::stepHook = &StopAtBoundary;
    if (result.IsOk()) result = move.Run();
    PuzzleMove::stepHook = nullptr;
    std::printf("\nRESULT %d\n", CodeOf(result));
    std::fflush(stdout);
    // An ordinary account cannot leave the superuser's run folder tidy.
    if (parts[1] == "run") ::_exit(0);
  }
};

ZE4_TEST(TestPuzzleMove)
#include "test_PuzzleMove.moc"
