// The search for puzzle files outside the player's root: copies recognised
// by id, by name without a copy number and by size, author and title; files
// that cannot be read; a stop in the middle; the grouping by folder; the
// exclusion file; links that lead back into the tree.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "gallery/folders/SearcherPuzzles.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/folders/FoldersTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace {

// Stands for the puzzle-folder window: sees the commands queued for it.
class SearchListener : public Object {
 public:
  ~SearchListener() override { DropPostedCommands(IdNum(0), this); }
  IdNum GetId() const override { return IdNum(SearcherPuzzles::WindowId); }
  int DoneCommands() const {
    int seen = 0;
    QMutexLocker lock(QueueLock());
    for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
      if (record->target != this || !record->event || record->event->kind != EvnCommand::evnKind.Value()) continue;
      const auto* command = static_cast<const EvnCommand*>(record->event);
      if (command->cmd.Get() == SearcherPuzzles::CmdDone && command->param == SearcherPuzzles::DoneParam) ++seen;
    }
    return seen;
  }
};

// Keeps what the search reports; asks the searcher to stop once the text
// names the folder given.
class StopReceiver : public ProgressReceiver {
 public:
  void Refresh() override {
    texts << QString(Text());
    if (searcher && !stopAt.isEmpty() && Text() == String("scan: ") + stopAt) searcher->Stop();
  }
  int Found() const { return Count(); }
  QStringList texts;
  SearcherPuzzles* searcher = nullptr;
  QString stopAt;
};

struct PuzzleMade {
  QString title = "Sunset";
  QString author = "Ann Painter";
  int width = 16;
  // The unique id written into the file; empty: one made of the title and
  // the width.
  QByteArray id;
};

void WritePuzzle(const QString& path, const PuzzleMade& made = PuzzleMade()) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  puzzlefile::Spec spec;
  spec.title = made.title;
  spec.headerText = "/Tit:" + made.title + "/(c):" + made.author + "/rows:3/cols:4";
  spec.picture = puzzlefile::GradientPng(made.width, 12);
  const QByteArray id = made.id.isEmpty() ? (made.title + QString::number(made.width)).toUtf8().leftJustified(12, '-') : made.id;
  PuzHeader::StoreId(spec.idBlock, ByteArray(id));
  puzzlefile::Write(spec, path);
}

QStringList Paths(const FoundFileList& list) {
  QStringList paths;
  for (int i = 0; i < list.Count(); ++i) paths << QFileInfo(list.At(i)->path).fileName();
  paths.sort();
  return paths;
}

// A puzzles root and a folder to search beside it.
class SearchWorld {
 public:
  SearchWorld() {
    root = QDir::cleanPath(folders.Data()) + "/Puzzles";
    other = QDir::cleanPath(outside.path());
    QDir().mkpath(root);
  }
  SearcherPuzzlesParms Parms(const QString& second) {
    SearcherPuzzlesParms parms;
    parms.SetFolder(String(root)).SetSecondFolder(String(second)).SetNewPuzzles(&newPuzzles).SetFolderMap(&map);
    parms.SetProgress(&receiver).AddExcluded(String(root));
    return parms;
  }
  folderstest::FolderWorld folders;
  QTemporaryDir outside;
  QString root;
  QString other;
  FoundFileList newPuzzles;
  FolderMap map;
  StopReceiver receiver;
  SearchListener listener;
};

}  // namespace

class TestSearcherPuzzles : public QObject {
  Q_OBJECT

 private slots:
  void normalizedNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "Sunset.puz" << "Sunset";
    QTest::newRow("copy number") << "Sunset(2).puz" << "Sunset";
    QTest::newRow("blank before the bracket stays") << "Sunset (2).puz" << "Sunset ";
    QTest::newRow("signed number") << "Sunset(+3).KwzlPuzzle" << "Sunset";
    QTest::newRow("empty brackets") << "Sunset().puz" << "Sunset";
    QTest::newRow("no number") << "Sunset(big).puz" << "Sunset(big)";
    QTest::newRow("text after the bracket") << "Sunset(2)b.puz" << "Sunset(2)b";
    QTest::newRow("second bracket pair") << "Sun(1)(2).puz" << "Sun(1)(2)";
    QTest::newRow("last suffix only") << "Sea.view(4).puz" << "Sea.view";
  }
  void normalizedNames() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(QString(FoundFile::NormalizedNameOf(String("/x/" + file))), name);
  }

  // The root searched as the second folder is walked although it is
  // excluded; every file equals itself, so nothing is new, and the end is
  // announced to the window.
  void theOwnRootFindsNothingNew() {
    SearchWorld world;
    WritePuzzle(world.root + "/Nature/Sunset.puz");
    WritePuzzle(world.root + "/Nature/Lake.puz", PuzzleMade{"Lake", "Ann Painter", 20});
    world.newPuzzles.Add(new FoundFile(String("/old/entry.puz")));
    SearcherPuzzles searcher(world.Parms(world.root));
    searcher.RunHere();
    QCOMPARE(searcher.found.Count(), 2);
    QCOMPARE(world.newPuzzles.Count(), 0);
    QVERIFY(world.map.empty());
    QCOMPARE(searcher.phase, 3);
    QCOMPARE(world.receiver.Text(), String("complete"));
    QCOMPARE(world.listener.DoneCommands(), 1);
  }

  // Copies under another file name in one walk: the name without its copy
  // number and the picture's size, or the id alone.
  void copiesInOneWalk_data() {
    QTest::addColumn<QString>("copy");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("id");
    QTest::addColumn<int>("kept");
    QTest::newRow("Sunset(2), same picture size") << "Sunset(2).puz" << 16 << QByteArray("other-id-002") << 1;
    QTest::newRow("Sunset(2), same id") << "Sunset(2).puz" << 24 << QByteArray("Sunset16----") << 1;
    QTest::newRow("Sunset (2), same id") << "Sunset (2).puz" << 24 << QByteArray("Sunset16----") << 1;
    QTest::newRow("Sunset (2), same picture size: another name") << "Sunset (2).puz" << 16 << QByteArray("other-id-002") << 2;
    QTest::newRow("Sunset(x), same picture size: another name") << "Sunset(x).puz" << 16 << QByteArray("other-id-002") << 2;
  }
  void copiesInOneWalk() {
    QFETCH(QString, copy);
    QFETCH(int, width);
    QFETCH(QByteArray, id);
    QFETCH(int, kept);
    SearchWorld world;
    WritePuzzle(world.other + "/Sunset.puz");
    // The title differs from the first one's, so that only the picture
    // and the name can make the copy the same puzzle.
    WritePuzzle(world.other + "/" + copy, PuzzleMade{"Sunset", "Bob Other", width, id});
    SearcherPuzzles searcher(world.Parms(QString()));
    searcher.parms.SetFolder(String(world.other));
    searcher.Scan(String(), 0);
    QCOMPARE(searcher.found.Count(), kept);
  }

  // Pictures of other sizes under one name: the same puzzle when author and
  // title agree, not with the title alone, which leaves a log line.
  void sizesDiffer_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("same");
    QTest::newRow("author and title agree") << "Ann Painter" << true;
    QTest::newRow("title alone") << "Bob Other" << false;
    QTest::newRow("short author") << "Ann" << false;
  }
  void sizesDiffer() {
    QFETCH(QString, author);
    QFETCH(bool, same);
    SearchWorld world;
    world.folders.App().Log().SetLogging(true);
    const String before = world.folders.App().Log().Text();
    WritePuzzle(world.other + "/a/Sunset.puz", PuzzleMade{"Sunset", author.size() > 3 ? "Ann Painter" : author, 16});
    WritePuzzle(world.other + "/b/Sunset(3).puz", PuzzleMade{"Sunset", author, 30, "sunset-id-03"});
    FoundFile first(String(world.other + "/a/Sunset.puz"));
    FoundFile second(String(world.other + "/b/Sunset(3).puz"));
    QCOMPARE(first.IsSamePuzzle(second), same);
    const QString log = world.folders.App().Log().Text();
    world.folders.App().Log().SetLogging(false);
    const QRegularExpression line("Equ: Sunset - \\d+ diffSizeImage");
    QCOMPARE(log.count(line) - QString(before).count(line), same ? 0 : 1);
    QVERIFY(first.header && second.header);
  }

  // Files that cannot be read never equal anything, not even each other.
  void unreadableFilesAreNeverAlike() {
    SearchWorld world;
    ze4test::WriteFile(world.other + "/Broken.puz", QByteArray("not a puzzle"));
    ze4test::WriteFile(world.other + "/Broken(2).puz", QByteArray("not a puzzle"));
    SearcherPuzzles searcher(world.Parms(world.other));
    searcher.RunHere();
    QCOMPARE(Paths(world.newPuzzles), QStringList({"Broken(2).puz", "Broken.puz"}));
    FoundFile a(String(world.other + "/Broken.puz"));
    FoundFile b(String(world.other + "/Broken.puz"));
    QVERIFY(!a.IsSamePuzzle(b));
    QVERIFY(a.unreadable);
    QVERIFY(!b.IsSamePuzzle(a));
    QVERIFY(!b.LoadHeader());
    QVERIFY(b.unreadable && !b.header);
  }

  // The second walk keeps what the root does not hold, grouped by folder,
  // shelf folders marked; the found count is that walk's.
  void newPuzzlesAreGroupedByFolder() {
    SearchWorld world;
    WritePuzzle(world.root + "/Nature/Sunset.puz");
    WritePuzzle(world.other + "/x/Sunset(1).puz");
    WritePuzzle(world.other + "/x/Lake.puz", PuzzleMade{"Lake", "Ann Painter", 20});
    folderstest::MakeShelf(world.other, "shelf");
    WritePuzzle(world.other + "/shelf/Hill.puz", PuzzleMade{"Hill", "Ann Painter", 22});
    SearcherPuzzles searcher(world.Parms(world.other));
    searcher.RunHere();
    QCOMPARE(Paths(world.newPuzzles), QStringList({"Hill.puz", "Lake.puz"}));
    QCOMPARE(int(world.map.size()), 2);
    QCOMPARE(world.map.root, String(world.other + "/"));
    const FolderInfo& shelf = world.map.at(String(world.other + "/shelf"));
    QVERIFY(shelf.isShelf);
    QCOMPARE(*shelf.files.At(0), String(world.other + "/shelf/Hill.puz"));
    QVERIFY(!world.map.at(String(world.other + "/x")).isShelf);
    QCOMPARE(world.receiver.Found(), 3);
    QVERIFY(world.receiver.Maximum() >= 3);
  }

  // A stop during the second walk: no comparison, no end command, the
  // window's list as it was.
  void aStopDuringTheSecondWalkPostsNothing() {
    SearchWorld world;
    WritePuzzle(world.other + "/a/Sunset.puz");
    WritePuzzle(world.other + "/b/Lake.puz", PuzzleMade{"Lake", "Ann Painter", 20});
    world.newPuzzles.Add(new FoundFile(String("/old/entry.puz")));
    auto* searcher = new SearcherPuzzles(world.Parms(world.other));
    world.receiver.searcher = searcher;
    world.receiver.stopAt = world.other;
    searcher->Start();
    QVERIFY(searcher->Wait(-1));
    QCOMPARE(searcher->phase, 1);
    QCOMPARE(world.newPuzzles.Count(), 1);
    QCOMPARE(world.newPuzzles.At(0)->path, String("/old/entry.puz"));
    QCOMPARE(world.listener.DoneCommands(), 0);
    QVERIFY(!world.receiver.texts.contains("complete"));
    delete searcher;
  }

  // The root of the grouping always ends with one slash.
  void groupingRoots_data() {
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("stored");
    QTest::newRow("without slash") << "/media/disk" << "/media/disk/";
    QTest::newRow("with slash") << "/media/disk/" << "/media/disk/";
    QTest::newRow("every disk") << "*" << "*/";
  }
  void groupingRoots() {
    QFETCH(QString, root);
    QFETCH(QString, stored);
    FolderMap map;
    map[String("/gone")].files.Add(String("/gone/x.puz"));
    FoundFileList list;
    list.Add(new FoundFile(String("/media/disk/b/x.puz")));
    list.Add(new FoundFile(String("/media/disk/a/y.puz")));
    list.Add(new FoundFile(String("/media/disk/b/z.puz")));
    SearcherPuzzles::GroupByFolder(map, list, String(root));
    QCOMPARE(map.root, String(stored));
    QCOMPARE(int(map.size()), 2);
    QCOMPARE(map.begin()->first, String("/media/disk/a"));
    QCOMPARE(map.at(String("/media/disk/b")).files.Join(String("|")), String("/media/disk/b/x.puz|/media/disk/b/z.puz"));
    map.RemovePath(String("/media/disk/b/x.puz"));
    QCOMPARE(map.FileCount(), 2);
  }

  void exclusionFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("comments and blanks") << QByteArray("# mine\n\n   \n/srv/a  # old\n\t/srv/b\n#/srv/c\n")
                                         << QStringList({"/srv/a", "/srv/b"});
    QTest::newRow("stops at NUL") << QByteArray("/srv/a\n/srv/b\0/srv/c\n", 20) << QStringList({"/srv/a", "/srv/b"});
    QTest::newRow("relative") << QByteArray("rel/dir") << QStringList({QDir::current().absoluteFilePath("rel/dir")});
    QTest::newRow("windows line ends") << QByteArray("/srv/a\r\n/srv/b\r\n") << QStringList({"/srv/a", "/srv/b"});
  }
  void exclusionFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, folders);
    ArrayP<String> read;
    SearcherPuzzlesParms::ParseExclusions(bytes, read);
    QStringList got;
    for (int i = 0; i < read.Count(); ++i) got << *read.At(i);
    QCOMPARE(got, folders);
  }

  // The standard list: the root, the system's folders, the program's
  // folder and its exclusion file's lines.
  void standardExclusions() {
    QTemporaryDir program;
    ze4test::WriteFile(program.path() + "/ExcludeScanKw.dat", QByteArray("/srv/skip\n# no\n"));
    SearcherPuzzlesParms parms;
    parms.AddStandardExclusions(String("/home/p/Puzzles"), String(program.path()));
    QStringList got;
    for (int i = 0; i < parms.excluded.Count(); ++i) got << *parms.excluded.At(i);
    QCOMPARE(got, QStringList({"/home/p/Puzzles", "/System", "/Developer", "/proc", "/sys", "/dev", "/run",
                               program.path(), "/srv/skip"}));
  }

  // Excluded folders are skipped in the second walk, compared with case;
  // a link back to the parent ends the walk and finds each file once.
  void exclusionsAndLinks() {
    SearchWorld world;
    WritePuzzle(world.other + "/Skip/Sunset.puz");
    WritePuzzle(world.other + "/skip/Lake.puz", PuzzleMade{"Lake", "Ann Painter", 20});
    WritePuzzle(world.other + "/deep/Hill.puz", PuzzleMade{"Hill", "Ann Painter", 22});
    QVERIFY(QFile::link(world.other, world.other + "/deep/back"));
    SearcherPuzzlesParms parms = world.Parms(world.other);
    parms.AddExcluded(String(world.other + "/Skip"));
    SearcherPuzzles searcher(parms);
    searcher.RunHere();
    QCOMPARE(Paths(world.newPuzzles), QStringList({"Hill.puz", "Lake.puz"}));
  }

  // The receiver's part: a range given as one bound, the found count, and
  // the reset before a search.
  void progressReceiverCounts() {
    StopReceiver receiver;
    receiver.SetRange(40, -1);
    QCOMPARE(receiver.Minimum(), 0);
    QCOMPARE(receiver.Maximum(), 40);
    receiver.SetRange(3, 9);
    QCOMPARE(receiver.Minimum(), 3);
    receiver.AddCount(2);
    receiver.SetFractionText(5, String("scan: /x"));
    QCOMPARE(receiver.Found(), 2);
    QCOMPARE(receiver.texts.size(), 2);
    receiver.Reset();
    QCOMPARE(receiver.Found(), 0);
    QCOMPARE(receiver.Value(), 0.0f);
    QVERIFY(receiver.Text().isEmpty());
    QCOMPARE(receiver.Maximum(), 9);
  }
};

ZE4_TEST(TestSearcherPuzzles)
#include "test_SearcherPuzzles.moc"
