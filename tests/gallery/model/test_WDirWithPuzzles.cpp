// The puzzle-folder window through its commands: its phases, the folders and
// puzzles of a finished search, the close question, the window brought back,
// the adding of selected puzzles and of a whole shelf folder, the thumbnail
// cells, the entry menu; and the folder report window.

#include <QtCore/QPointer>
#include <QtCore/QSemaphore>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/sys/File.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "gallery/model/WDirWithPuzzles.h"
#include "gallery/model/WVerifyInstaller.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/gallery/model/GalleryTestKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace {

QList<int> reportedCodes;
QStringList reportedTexts;
void NoteReport(ErrorData& record, const String&) {
  reportedCodes << int(record.Code().Value());
  reportedTexts << QString(record.Detail());
  record.SetFlag(ErrorData::Reported);
}

// Holds the scanning thread at its first progress until the test opens it.
class GatedWindow : public WDirWithPuzzles {
 public:
  GatedWindow() : WDirWithPuzzles(true) {}
  void Refresh() override {
    gate.acquire();
    gate.release();
    WDirWithPuzzles::Refresh();
  }
  QSemaphore gate{0};
};

// The window's texts and seams answered by the test: the boxes it shows
// and their answers, the folder chooser, the shelf picker, the file
// browser and the entry menu.
class FolderWindowWorld {
 public:
  FolderWindowWorld() {
    texts.Add(WDirWithPuzzles::TextAllFolders, "All folders");
    texts.Add(WDirWithPuzzles::IdAdd, "Add %1");
    texts.Add(WDirWithPuzzles::TextAdded, "%1 added");
    texts.Add(WDirWithPuzzles::TextConfirmClose, "Close now?");
    texts.Add(WDirWithPuzzles::TextNothingFound, "Nothing found");
    texts.Add(WDirWithPuzzles::IdMakeShelf, "Make %1 a shelf");
    texts.Add(WDirWithPuzzles::TextSummary, "%1 in %2");
    texts.Add(WDirWithPuzzles::TextCompleted, "Done");
    texts.Add(WDirWithPuzzles::TextNoTarget, "No shelf");
    WDirWithPuzzles::box = [this](AWindow*, const String& text, int kind) {
      boxes << QString("%1:%2").arg(kind).arg(QString(text));
      return answer;
    };
    WDirWithPuzzles::showInFolder = [this](const String& path) { shown << QString(path); };
    WDirWithPuzzles::runMenu = [this](WDirWithPuzzles&, int action) {
      ++menus;
      return action;
    };
    WDirWithPuzzles::pickShelf = [this](Shelf& picked) {
      if (pick.isEmpty()) return false;
      picked = Shelf(String(pick));
      return true;
    };
    prior = SetErrorReporter(&NoteReport);
    reportedCodes.clear();
    reportedTexts.clear();
    source = world.Root() + "/../found";
    QDir().mkpath(source);
    source = QDir::cleanPath(source);
  }
  ~FolderWindowWorld() {
    WDirWithPuzzles::box = nullptr;
    WDirWithPuzzles::showInFolder = nullptr;
    WDirWithPuzzles::runMenu = nullptr;
    WDirWithPuzzles::pickShelf = nullptr;
    WDirWithPuzzles::chooseFolder = nullptr;
    SetErrorReporter(prior);
    kwtest::Shared()->gallery = nullptr;
    QDir(source).removeRecursively();
  }

  // A found puzzle file outside the root.
  QString Found(const QString& relative, int width = 16) {
    const QString path = source + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    puzzlefile::Spec spec;
    spec.title = QFileInfo(path).completeBaseName();
    spec.headerText = "/Tit:" + spec.title;
    spec.picture = puzzlefile::GradientPng(width, 12);
    puzzlefile::Write(spec, path);
    return path;
  }
  // The folders of a finished search, as the scanning thread leaves them.
  void Fill(WDirWithPuzzles& window, const QStringList& files, const QStringList& shelves = QStringList()) {
    for (const QString& file : files) window.foundFiles.Add(new FoundFile(String(file)));
    SearcherPuzzles::GroupByFolder(window.folders, window.foundFiles, String(source));
    for (auto& folder : window.folders)
      if (shelves.contains(QFileInfo(folder.first).fileName())) folder.second.isShelf = true;
  }
  // Runs the action that shows the window modally; the step runs inside
  // the modal loop and the loop ends after it.
  void Modal(WDirWithPuzzles& window, const std::function<void()>& action, const std::function<void()>& step) {
    QTimer::singleShot(0, [&window, step] {
      step();
      window.EndModalLoop();
    });
    action();
  }

  gallerytest::GalleryWorld world;
  gallerytest::GalleryTexts texts;
  gallerytest::SteppedClock clock;
  QString source;
  QStringList boxes;
  QStringList shown;
  QString pick;
  int answer = WDirWithPuzzles::IdOk;
  int menus = 0;
  ReportErrorFn prior = nullptr;
};

bool Hidden(WDirWithPuzzles& window, int id) {
  QWidget* widget = AWidget::ToQWidget(window.FindChild(IdNum(id)));
  return !widget || widget->isHidden();
}

QStringList Entries(const ArrayP<String>& list) {
  QStringList out;
  for (int i = 0; i < list.Count(); ++i) out << QString(*list.At(i));
  return out;
}

QString ButtonText(WDirWithPuzzles& window, int id) {
  auto* button = qobject_cast<QAbstractButton*>(AWidget::ToQWidget(window.FindChild(IdNum(id))));
  return button ? button->text() : QString();
}

void Select(ListBox* list, const QList<int>& rows) {
  list->selectionModel()->clearSelection();
  for (int row : rows)
    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
}

}  // namespace

class TestWDirWithPuzzles : public QObject {
  Q_OBJECT

 private slots:
  // Choosing, searching, results: the start buttons go with the first
  // search and never come back in that window.
  void phases() {
    FolderWindowWorld world;
    world.Found("a/Lake.puz");
    GatedWindow window;
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdSearchAll));
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdSearchFolder));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdHide));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdProgress));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdFolderList));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdAdd));
    WDirWithPuzzles::chooseFolder = [&world](AWindow*, const String&) { return String(world.source); };
    SendCommand(&window, IdNum(WDirWithPuzzles::IdSearchFolder));
    QVERIFY(window.searcher && window.searcher->IsRunning());
    QCOMPARE(window.searcher->parms.secondFolder, String(world.source));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdSearchAll));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdSearchFolder));
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdHide));
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdProgress));
    window.gate.release();
    QVERIFY(window.searcher->Wait(-1));
    world.Modal(window, [] { DispatchPosted(Application::Get()); }, [] {});
    QCOMPARE(Entries(window.folderEntries), QStringList({world.source + "/a"}));
    QCOMPARE(Entries(window.puzzlePaths), QStringList({world.source + "/a/Lake.puz"}));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdSearchAll));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdHide));
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdFolderList));
    // No puzzle is current or selected yet.
    QVERIFY(Hidden(window, WDirWithPuzzles::IdAdd));
    QCOMPARE(window.GetChildText(IdNum(WDirWithPuzzles::IdLabel)), String("Done. 1 in 1"));
    // A cancelled chooser starts nothing.
    SearcherPuzzles* first = window.searcher;
    WDirWithPuzzles::chooseFolder = [](AWindow*, const String&) { return String(); };
    SendCommand(&window, IdNum(WDirWithPuzzles::IdSearchFolder));
    QCOMPARE(window.searcher, first);
    QVERIFY(Hidden(window, WDirWithPuzzles::IdSearchAll));
  }

  // One folder: one entry, row 0. Several: the all-folders entry last and
  // current, the puzzles of every folder in map order; shelf folders marked.
  void resultsListTheFolders_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("puzzles");
    QTest::newRow("one folder") << QStringList({"a/x.puz", "a/y.puz"}) << QStringList({"a"}) << 0
                                << QStringList({"a/x.puz", "a/y.puz"});
    QTest::newRow("several folders") << QStringList({"b/z.puz", "a/x.puz", "shelf/s.puz"})
                                     << QStringList({"a", "b", "* shelf", "*** All folders"}) << 3
                                     << QStringList({"a/x.puz", "b/z.puz", "shelf/s.puz"});
  }
  void resultsListTheFolders() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, entries);
    QFETCH(int, current);
    QFETCH(QStringList, puzzles);
    FolderWindowWorld world;
    WDirWithPuzzles window(true);
    QStringList paths;
    for (const QString& file : files) paths << world.Found(file);
    world.Fill(window, paths, {"shelf"});
    world.Modal(window, [&] { SendCommand(&window, IdNum(SearcherPuzzles::CmdDone), SearcherPuzzles::DoneParam); }, [] {});
    QStringList expected;
    for (const QString& entry : entries)
      expected << (entry.startsWith("***") ? entry : entry.startsWith("* ") ? "* " + world.source + "/" + entry.mid(2)
                                                                            : world.source + "/" + entry);
    QCOMPARE(Entries(window.folderEntries), expected);
    QCOMPARE(int(window.folderList->GetDouble()), current);
    QStringList listed;
    for (const QString& p : Entries(window.puzzlePaths)) listed << p.mid(world.source.size() + 1);
    QCOMPARE(listed, puzzles);
    // Another parameter of the end command is swallowed.
    SendCommand(&window, IdNum(SearcherPuzzles::CmdDone), 7);
    QCOMPARE(Entries(window.folderEntries), expected);
  }

  // Closing asks only once a search was made; a refusal keeps the window.
  void closingAsksAfterASearch() {
    FolderWindowWorld world;
    {
      QPointer<WDirWithPuzzles> window = new WDirWithPuzzles(true);
      SendCommand(window.data(), IdNum(WDirWithPuzzles::IdCancel));
      QVERIFY(world.boxes.isEmpty());
      QVERIFY(window.isNull() || window->isHidden());
      DispatchPosted(Application::Get(), true);
    }
    WDirWithPuzzles window(true);
    world.Fill(window, {world.Found("a/x.puz")});
    window.searcher = new SearcherPuzzles(SearcherPuzzlesParms());
    world.answer = WDirWithPuzzles::IdCancel;
    SendCommand(&window, IdNum(WDirWithPuzzles::IdCancel));
    QCOMPARE(world.boxes, QStringList({"50:Close now?"}));
    QVERIFY(!window.isHidden() || window.searcher);
    QVERIFY(FindObjectById(IdNum(WDirWithPuzzles::WindowId)) == &window);
  }

  // Opening again while the window exists brings that window back through
  // command 158, hiding the gallery; hiding shows the gallery again.
  void openingAgainBringsTheSameWindowBack() {
    FolderWindowWorld world;
    Window gallery(nullptr, WPrms());
    gallery.show();
    kwtest::Shared()->gallery = &gallery;
    WDirWithPuzzles window(true);
    WDirWithPuzzles::OpenOrRaise();
    int windows = 0;
    {
      QMutexLocker lock(Object::RegistryLock());
      ObjectList& all = Object::Registry();
      for (int i = 0; i < all.Count(); ++i)
        if (all.At(i) && all.At(i)->GetId().Get() == WDirWithPuzzles::WindowId) ++windows;
    }
    QCOMPARE(windows, 1);
    bool shownInLoop = false;
    bool galleryHiddenInLoop = false;
    world.Modal(window, [] { DispatchPosted(Application::Get()); },
                [&] {
                  shownInLoop = window.isVisible();
                  galleryHiddenInLoop = gallery.isHidden();
                });
    QVERIFY(shownInLoop);
    QVERIFY(galleryHiddenInLoop);
    QVERIFY(window.IsGalleryHidden());
    SendCommand(&window, IdNum(WDirWithPuzzles::IdHide));
    QVERIFY(!gallery.isHidden());
    QVERIFY(!window.IsGalleryHidden());
    QVERIFY(window.isHidden());
  }

  // Two selected files of one name: the first is added, the second reported
  // with 12752; the caption counts the selected rows.
  void addingSelectedPuzzles() {
    FolderWindowWorld world;
    const QString shelf = world.world.MakeShelf("Target");
    WDirWithPuzzles window(true);
    const QString a = world.Found("a/x.puz");
    const QString b = world.Found("b/x.puz", 20);
    const QString c = world.Found("b/y.puz", 24);
    world.Fill(window, {a, b, c});
    window.FillPuzzleList(String(world.source + "/a"));
    window.FillPuzzleList(String("*** All folders"));
    QCOMPARE(window.puzzlePaths.Count(), 3);
    window.UpdateControls();
    QCOMPARE(ButtonText(window, WDirWithPuzzles::IdAdd), QString("Add 0"));
    QVERIFY(Hidden(window, WDirWithPuzzles::IdAdd));
    window.puzzleList->SetValue(QVariant(2), ValueSetOpts());
    Select(window.puzzleList, {});
    window.UpdateControls();
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdAdd));
    Select(window.puzzleList, {0, 1});
    window.UpdateControls();
    QCOMPARE(ButtonText(window, WDirWithPuzzles::IdAdd), QString("Add 2"));
    // No target shelf yet: nothing changes.
    SendCommand(&window, IdNum(WDirWithPuzzles::IdAdd));
    QCOMPARE(world.boxes, QStringList({"24:No shelf"}));
    world.boxes.clear();
    world.pick = "Target";
    SendCommand(&window, IdNum(WDirWithPuzzles::IdChooseTarget));
    QCOMPARE(window.targetShelf.GetName(), String("Target"));
    SendCommand(&window, IdNum(WDirWithPuzzles::IdAdd));
    QCOMPARE(reportedCodes, QList<int>({WDirWithPuzzles::ErrSameName}));
    QCOMPARE(reportedTexts, QStringList({"x.puz"}));
    QCOMPARE(world.boxes, QStringList({"17:1 added"}));
    QVERIFY(QFile::exists(shelf + "/x.puz"));
    QCOMPARE(QFileInfo(shelf + "/x.puz").size(), QFileInfo(a).size());
    QVERIFY(QFile::exists(a));
    QCOMPARE(Entries(window.puzzlePaths), QStringList({b, c}));
    QCOMPARE(window.foundFiles.Count(), 2);
    QCOMPARE(window.folders.FileCount(), 2);
  }

  // Adding one file: a name already in the shelf (376), a move, a move
  // whose delete fails, a copy that fails half way.
  void addingOneFile() {
    FolderWindowWorld world;
    const QString shelfFolder = world.world.MakeShelf("Target");
    const Shelf shelf(String("Target"));
    WDirWithPuzzles window(true);
    const QString taken = world.Found("a/x.puz");
    ze4test::WriteFile(shelfFolder + "/x.puz", QByteArray("mine"));
    world.Fill(window, {taken});
    Error clash = window.AddPuzzleToShelf(String(taken), shelf);
    QVERIFY(clash.IsCode(IdNum(WDirWithPuzzles::ErrFileInShelf)));
    clash.MarkSeen();
    QCOMPARE(ze4test::ReadFile(shelfFolder + "/x.puz"), QByteArray("mine"));
    QVERIFY(QFile::exists(taken));

    // The move: the source goes.
    const QString moved = world.Found("b/m.puz");
    window.SetChild(IdNum(WDirWithPuzzles::IdMove), Value(QVariant(1)));
    QVERIFY(window.AddPuzzleToShelf(String(moved), shelf).IsOk());
    QVERIFY(!QFile::exists(moved));
    QVERIFY(QFile::exists(shelfFolder + "/m.puz"));

    // A delete that fails keeps both files and the lists; the next add
    // of the file fails with 376.
    const QString kept = world.Found("locked/k.puz");
    world.Fill(window, {taken, kept});
    QFile::setPermissions(world.source + "/locked", QFile::ReadOwner | QFile::ExeOwner);
    Error locked = window.AddPuzzleToShelf(String(kept), shelf);
    QFile::setPermissions(world.source + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!locked.IsOk());
    locked.MarkSeen();
    QVERIFY(QFile::exists(kept));
    QVERIFY(QFile::exists(shelfFolder + "/k.puz"));
    QVERIFY(window.foundFiles.IndexOf(String(kept)) >= 0);
    Error again = window.AddPuzzleToShelf(String(kept), shelf);
    QVERIFY(again.IsCode(IdNum(WDirWithPuzzles::ErrFileInShelf)));
    again.MarkSeen();

    // A copy that fails in its middle leaves nothing in the shelf.
    window.SetChild(IdNum(WDirWithPuzzles::IdMove), Value(QVariant(0)));
    const QString broken = world.Found("c/b.puz");
    File::FailNthWrite(1);
    Error failed = window.AddPuzzleToShelf(String(broken), shelf);
    File::FailNthWrite(0);
    QVERIFY(!failed.IsOk());
    failed.MarkSeen();
    QVERIFY(!QFile::exists(shelfFolder + "/b.puz"));
    QVERIFY(QFile::exists(broken));
    const QStringList left = QDir(shelfFolder).entryList(QDir::Files);
    QCOMPARE(left, QStringList({"k.puz", "kwshelf.dat", "m.puz", "x.puz"}));
  }

  // A "* " folder becomes a shelf of the root named after it, made with
  // "downloaded" "0"; the listed puzzles are copied, the last first.
  void aShelfFolderBecomesAShelf() {
    FolderWindowWorld world;
    WDirWithPuzzles window(true);
    const QString one = world.Found("Animals/Cat.puz");
    const QString two = world.Found("Animals/Dog.puz", 20);
    world.Fill(window, {one, two}, {"Animals"});
    world.Modal(window, [&] { SendCommand(&window, IdNum(SearcherPuzzles::CmdDone), SearcherPuzzles::DoneParam); }, [] {});
    QCOMPARE(Entries(window.folderEntries), QStringList({"* " + world.source + "/Animals"}));
    QVERIFY(!Hidden(window, WDirWithPuzzles::IdMakeShelf));
    QCOMPARE(ButtonText(window, WDirWithPuzzles::IdMakeShelf), QString("Make Animals a shelf"));
    ArrayP<String> added;
    QVERIFY(window.ImportShelfFolder(String("Animals"), added).IsOk());
    const QString shelf = world.world.Root() + "/Animals";
    QCOMPARE(Entries(added), QStringList({two, one}));
    QVERIFY(QFile::exists(shelf + "/Cat.puz") && QFile::exists(shelf + "/Dog.puz"));
    QCOMPARE(QString(ReadShelfKey(Shelf(String("Animals")), String("downloaded"))), QString("0"));
    QCOMPARE(window.puzzlePaths.Count(), 0);
  }

  // The cell is measured once from the list's size; a readable puzzle
  // fills it with its picture, a selected cell has the yellow frame, an
  // unreadable file only background and frame.
  void cellsAreMeasuredAndDrawn() {
    FolderWindowWorld world;
    WDirWithPuzzles window(true);
    const QString good = world.Found("a/Good.puz", 40);
    const QString bad = world.source + "/a/Bad.puz";
    ze4test::WriteFile(bad, QByteArray("not a puzzle"));
    world.Fill(window, {good, bad});
    window.FillPuzzleList(String(world.source + "/a"));
    window.puzzleList->setFixedSize(400, 300);
    QryMeasureItem query(window.puzzleList, ItemInfo());
    SendEvn(query, &window);
    const int e = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10;
    const int c1 = int((400 - 1.2 * e) / 4);
    const int c2 = (300 - 10) / 3;
    QCOMPARE(query.answer.x, qMax(c1, c2));
    QCOMPARE(query.answer.y, qMax(c1, c2));
    window.puzzleList->setFixedSize(800, 600);
    QryMeasureItem again(window.puzzleList, ItemInfo());
    SendEvn(again, &window);
    QCOMPARE(again.answer.x, query.answer.x);

    const auto draw = [&](int row, bool selected) {
      QImage image(100, 100, QImage::Format_ARGB32);
      image.fill(Qt::black);
      {
        Painter painter(static_cast<QPaintDevice*>(&image));
        ItemInfo info;
        info.row = row;
        info.selected = selected;
        info.wholeControl = false;
        CmdDrawItem command(window.puzzleList, &painter, Rect(0, 0, 100, 100), info);
        SendEvn(command, &window);
      }
      return image;
    };
    const QImage picture = draw(0, true);
    QCOMPARE(QColor(picture.pixel(3, 50)), QColor(240, 240, 15));
    // The centre shows the gradient picture, not the grey background.
    const QColor centre(picture.pixel(50, 60));
    QVERIFY2(centre.blue() == 96 || qAbs(centre.blue() - 96) < 20, qPrintable(centre.name()));
    const QImage unreadable = draw(1, false);
    QCOMPARE(QColor(unreadable.pixel(3, 50)), QColor(0x50, 0x60, 0xb0));
    const QColor background(unreadable.pixel(50, 60));
    QCOMPARE(background.red(), background.blue());
    QVERIFY(background.red() >= 140 && background.red() <= 190);
    QCOMPARE(QColor(unreadable.pixel(1, 1)), QColor(Qt::white));
  }

  // The entry menu: none without a current row; on a "* " folder it opens
  // that folder; on a puzzle the puzzle's path.
  void theEntryMenu() {
    FolderWindowWorld world;
    WDirWithPuzzles window(true);
    const QString one = world.Found("Animals/Cat.puz");
    world.Fill(window, {one}, {"Animals"});
    window.folderEntries.Add(String("* " + world.source + "/Animals"));
    window.folderList->SetStrings(&window.folderEntries);
    window.RunEntryMenu(WDirWithPuzzles::IdFolderList);
    QCOMPARE(world.menus, 0);
    window.folderList->SetValue(QVariant(0), ValueSetOpts());
    window.RunEntryMenu(WDirWithPuzzles::IdFolderList);
    QCOMPARE(world.menus, 1);
    QCOMPARE(world.shown, QStringList({world.source + "/Animals"}));
    window.FillPuzzleList(String(world.source + "/Animals"));
    window.RunEntryMenu(WDirWithPuzzles::IdPuzzleList);
    QCOMPARE(world.menus, 1);
    window.puzzleList->SetValue(QVariant(0), ValueSetOpts());
    window.RunEntryMenu(WDirWithPuzzles::IdPuzzleList);
    QCOMPARE(world.shown.last(), one);
  }

  // The small text helpers of the window.
  void textHelpers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("stripped");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("after");
    QTest::newRow("marked") << "* /a/b" << "* " << true << "/a/b" << "/a/b";
    QTest::newRow("unmarked") << "/a/* b" << "* " << false << "/a/* b" << "b";
    QTest::newRow("case counts") << "Ab" << "a" << false << "Ab" << "";
  }
  void textHelpers() {
    QFETCH(QString, text);
    QFETCH(QString, marker);
    QFETCH(bool, stripped);
    QFETCH(QString, rest);
    QFETCH(QString, after);
    String s(text);
    QCOMPARE(StripPrefix(s, String(marker)), stripped);
    QCOMPARE(QString(s), rest);
    QCOMPARE(QString(TextAfter(String(text), String(marker))), after);
  }

  // The folder report: five rows in order, the missing folder marked, the
  // report of five blocks on the clipboard, the "Open" buttons.
  void folderReport() {
    gallerytest::GalleryWorld world;
    QString opened;
    WVerifyInstaller::openFolder = [&opened](const String& folder) { opened = folder; };
    ArrayP<String> keys;
    ArrayP<String> folders;
    WVerifyInstaller::FolderTable(keys, folders);
    QCOMPARE(Entries(keys), QStringList({"DirProgramData", "DirGeneral", "FS.DirPuzzles", "FS.DirTempApp", "DirTemp"}));
    QCOMPARE(QString(*folders.At(2)), world.Root());
    QCOMPARE(QString(*folders.At(3)), QString(*folders.At(1)) + "/Temp");
    QDir(*folders.At(3)).removeRecursively();
    WVerifyInstaller window(true);
    const QStringList blocks = QString(window.report).split("\n\n");
    QCOMPARE(blocks.size(), 6);
    QVERIFY(blocks.first().isEmpty());
    QCOMPARE(blocks.at(3), "FS.DirPuzzles:" + world.Root() + " 1");
    QCOMPARE(blocks.at(4), "FS.DirTempApp:" + QString(*folders.At(3)) + " 0");
    QVERIFY(QString(window.LabelsText()).contains("****NO EXISTS ****"));
    QVERIFY(!window.FindChild(IdNum(WVerifyInstaller::IdFirstOpen + 3)));
    SendCommand(&window, IdNum(WVerifyInstaller::IdFirstOpen + 2));
    QCOMPARE(opened, world.Root());
    SendCommand(&window, IdNum(WVerifyInstaller::IdCopy));
    QCOMPARE(QGuiApplication::clipboard()->text(), QString(window.report));
    WVerifyInstaller::openFolder = nullptr;
  }
};

ZE4_TEST(TestWDirWithPuzzles)
#include "test_WDirWithPuzzles.moc"
