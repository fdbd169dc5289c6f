// The gallery over the real catalogue and real shelf folders, as a player
// meets it across program runs: a profile with the stock shelf, a shelf of
// the player's own with its puzzles, a saved game and labels put on puzzles
// shows the same shelves and items after its catalogue file was deleted
// between two runs (the catalogue is rebuilt from the disk), and after a
// backup written from the gallery was opened in a fresh profile.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/ListBox.h"
#include "app/AppSeams.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskWindow.h"
#include "board/menus/ActionBar.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/folders/Backup.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/WLabels.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/game/WindowDriveKit.h"
#include "tests/gallery/catalogue/FolderKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/StockPuzzles.h"
#include "windows/install/WEula.h"
#include "windows/install/WInstallPuz.h"
#include "windows/install/WSplash.h"

namespace catbackup {

// The gallery's view commands: folders, labels, the fixed lists.
enum : int { kViewFolders = 12592, kViewLabels = 12593, kViewSpecial = 12597 };

// The gallery's last folder comparison, reached as the gallery keeps it.
struct GalleryPeek : WDir {
  using BaseGallery::FolderCheck;
};

// A player's profile on a machine the game has never run on: its own home
// folder (so its own documents folder), its own puzzles folder and shared
// settings, the program's catalogue as the catalogue role, and the
// questions before a game closes answered "OK".
struct Profile {
  Profile() {
    homeBefore = qgetenv("HOME");
    configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    root = puzzles.path();
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(root); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(Application::Get()->CommonSettings());
    };
    services.loadStartingPuzzle = nullptr;
    services.askCloseQuestion = [](CloseQuestion&) { return kAnswerOk; };
    services.sleepMs = [](int) {};
    services.refreshGalleryShelf = &WDir::RefreshOpenGallery;
    KwApp::SetServices(services);
    KwApp::Get()->Global().dirData.SetValue(Value(String(root)));
    UserOptions& user = KwApp::Get()->User();
    for (Option* option : {&user.lastSavedGame, &user.lastAutoSavedGame}) option->SetValue(Value(String()));
    for (Option* option : {&user.activeShelf, &user.activeShelfShelf, &user.activeShelfOrOwnedPack})
      option->SetValue(Value(String("Tesselmarquin")));
    user.noAnimations.SetValue(Value(1));
    rolesBefore = AppRoles::Installed();
    AppRoleSet roles = rolesBefore;
    roles.catalogue = &InfoDKw::AppCatalogue();
    AppRoles::Install(roles);
    InfoDKw::InstallSeams();
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
    WDir::InstallShelfChooser();
    WLoad::Install();
    WDir::InstallGallery();
    WInstallPuz::Install();
  }
  ~Profile() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) widget->hide();
    puzzle.Close(false);
    if (InfoDKw::Get()) InfoDKw::Close();
    KwAppDesk::Hooks().showGallery = nullptr;
    KwAppDesk::Hooks().hideGallery = nullptr;
    KwAppDesk::Hooks().openLoad = nullptr;
    KwAppDesk::Hooks().installPuzzle = nullptr;
    Puzzle::SetCurrent(priorPuzzle);
    AppRoles::Install(rolesBefore);
    KwApp::SetServices(previous);
    KwApp::Get()->Global().dirData.SetValue(Value(String()));
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    qputenv("HOME", homeBefore);
    if (configBefore.isEmpty())
      qunsetenv("XDG_CONFIG_HOME");
    else
      qputenv("XDG_CONFIG_HOME", configBefore);
  }
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  QString DatabaseFile() const { return root + "/" + QString(InfoDKw::MainFileName); }

  static constexpr int kAnswerOk = 130;
  static inline QString root;

  QTemporaryDir home;
  utiltest::CommonStore common;
  QTemporaryDir puzzles;
  KwAppServices previous;
  AppRoleSet rolesBefore;
  QByteArray homeBefore;
  QByteArray configBefore;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
  // The waits for windows still to open end with the test.
  QObject waiting;
};

using namespace windowdrive;

// Lets what is posted come due and the gallery's folder comparison end.
void Settle(testclock::ClockScope& clock) {
  for (int round = 0; round < 20; ++round) {
    if (WDir* gallery = WDir::OpenGallery())
      if (InfoDKwBatch* check = (gallery->*(&GalleryPeek::FolderCheck))()) check->Wait(-1);
    QCoreApplication::processEvents();
    clock.Advance(100);
    DispatchPosted(Application::Get(), true);
    if (KwApp* app = KwApp::Get()) app->OnTick();
  }
}

// The program's start as it reaches the gallery: the catalogue opened in
// the puzzles folder (rebuilt when its file is missing), the desk, the
// command line without arguments (the first start's agreement, welcome and
// stock puzzles), the start-up load that finds no game and opens the
// gallery.
void StartProgram(Profile& profile, testclock::ClockScope& clock, bool firstStart) {
  gametest::GameTestApp* app = gametest::Shared();
  Error opened = AppRoles::Catalogue().Open(String(Profile::root));
  QVERIFY2(opened.Check(), qPrintable(QString(opened.Text())));
  QVERIFY(InfoDKw::Get());
  bool agreementShown = false;
  bool welcomeShown = false;
  if (firstStart)
    OnceOpen<WEula>(
        profile.waiting,
        [&](WEula* agreement) {
          OnceOpen<WWelcome>(profile.waiting, [&](WWelcome* welcome) { ClickChild(welcome, WSplash::kOk); },
                             &welcomeShown);
          ClickChild(agreement, WEula::kAgree);
        },
        &agreementShown);
  QVERIFY(app->CreateDeskWindow());
  app->ShowDeskWindow();
  QVERIFY(!app->ReadCommandLine(false, QStringList()).Quits());
  QCOMPARE(agreementShown, firstStart);
  QCOMPARE(welcomeShown, firstStart);
  PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &profile.puzzle, Ticks(KwApp::DelayStartLoadMs));
  PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
  Settle(clock);
  QVERIFY(ShownGallery());
}

// The desk's quit, then the end of the program, which closes the catalogue.
void EndProgram(Profile& profile) {
  gametest::GameTestApp* app = gametest::Shared();
  app->quitDone = false;
  KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
  const auto priorClose = hooks.closeDesk;
  bool deskClosed = false;
  hooks.closeDesk = [&deskClosed] { deskClosed = true; };
  SendCommand(app, IdNum(KwAppDesk::CmdQuit));
  hooks.closeDesk = priorClose;
  app->SetTerminating(false);
  app->quitDone = false;
  QVERIFY(deskClosed);
  QVERIFY(!profile.puzzle.IsPlaying());
  // The quit asked the application's loop to end, which leaves every loop
  // begun afterwards ending at once; a loop of the application's own that
  // ends at its first turn clears that, as the next process starts afresh.
  QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  if (WDir* gallery = WDir::OpenGallery()) {
    gallery->hide();
    // What its picture loader still hands over arrives before the end.
    gallery->thumbs.StopRun(true);
    gallery->thumbs.Wait(-1);
  }
  DispatchPosted(Application::Get(), true);
  app->EndDeskWindow();
  if (AppRoles::Catalogue().IsOpen()) AppRoles::Catalogue().Close();
  QVERIFY(!InfoDKw::Get());
  // The next run compares every folder again.
  BaseGallery::ForgetCheckedFolders();
  InfoDKw::ForgetSyncedFolders(String("/"));
}

// The files the gallery lists, for a failure's message.
QString Listed(WDir& gallery) {
  QStringList files;
  for (int row = 0; row < gallery.items.Count(); ++row)
    if (gallery.items.At(row).header) files << QString(gallery.items.At(row).header->GetFilePath());
  return QString(gallery.GetCurrentShelf().GetSpec()) + ": " + files.join(", ");
}

int RowOf(WDir& gallery, const QString& path) {
  for (int row = 0; row < gallery.items.Count(); ++row)
    if (gallery.items.At(row).header && QString(gallery.items.At(row).header->GetFilePath()) == path) return row;
  return -1;
}

int ShelfRow(WDir& gallery, const Shelf& shelf) {
  for (int i = 0; i < gallery.shelves.shelves.Count(); ++i)
    if (gallery.shelves.shelves[i] == shelf) return i;
  return -1;
}

// A click on the row of the puzzles list, then a double click when asked,
// as the system delivers them.
void ClickRow(WDir& gallery, int row, bool twice) {
  QWidget* viewport = gallery.puzzlesList->viewport();
  const QPoint at = gallery.puzzlesList->visualRect(gallery.items.index(row)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  if (twice) QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the shelf's row of the shelves list, which opens it.
bool ClickShelf(WDir& gallery, const Shelf& shelf, testclock::ClockScope& clock) {
  const int row = ShelfRow(gallery, shelf);
  if (row < 0) return false;
  QWidget* viewport = gallery.shelvesList->viewport();
  gallery.shelvesList->scrollTo(gallery.shelves.index(row));
  const QPoint at = gallery.shelvesList->visualRect(gallery.shelves.index(row)).center();
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  Settle(clock);
  return gallery.GetCurrentShelf() == shelf;
}

// A path as the profile's root sees it, so that two profiles compare.
QString FromRoot(const QString& path) {
  const QString relative = QDir(Profile::root).relativeFilePath(path);
  return relative.startsWith("..") ? path : relative;
}

// What the gallery shows in each of its views of shelves that work without
// the web service (the folders, the labels, the fixed lists), each chosen
// with the view's command as its key sends it: each shelf of the list
// (kind, name, title) and, with the shelf open, its puzzles and saved games
// (file from the root, title), sorted within the shelf, for the listing's
// order follows the files' times, which a restore makes new.
QStringList Shown(WDir& gallery, testclock::ClockScope& clock) {
  QStringList lines;
  for (const int view : {kViewFolders, kViewLabels, kViewSpecial}) {
    // The gallery is in the view of the folders: its list is the one it
    // made itself, not one the command makes afresh.
    if (view != kViewFolders) SendCommand(&gallery, IdNum(view));
    Settle(clock);
    lines << QStringLiteral("view %1").arg(view);
    std::vector<Shelf> shelves;
    for (int i = 0; i < gallery.shelves.shelves.Count(); ++i) shelves.push_back(gallery.shelves.shelves[i]);
    for (const Shelf& shelf : shelves) {
      const char kind = shelf.KindLetter();
      lines << QStringLiteral("shelf %1 %2 \"%3\"").arg(QString(QChar(kind ? kind : '?')), QString(shelf.GetName()),
                                                        QString(shelf.GetTitle()));
      if (!ClickShelf(gallery, shelf, clock)) {
        lines << QStringLiteral("  (does not open)");
        continue;
      }
      QStringList items;
      for (const arrGalleryItem* list : {&gallery.items, &gallery.savedItems})
        for (int row = 0; row < list->Count(); ++row) {
          const PuzHeader* header = list->At(row).header;
          if (!header) continue;
          items << QStringLiteral("  %1 %2 \"%3\"").arg(header->IsSavedGame() ? "game" : "puzzle",
                                                        FromRoot(QString(header->GetFilePath())), QString(header->title));
        }
      items.sort();
      lines << items;
    }
  }
  SendCommand(&gallery, IdNum(kViewFolders));
  Settle(clock);
  return lines;
}

// The labels window of the gallery's selected puzzle, its text replaced by
// the labels, one a line, and OK.
void PutLabels(Profile& profile, WDir& gallery, int row, const QStringList& labels, testclock::ClockScope& clock) {
  ClickRow(gallery, row, false);
  bool shown = false;
  OnceOpen<WLabels>(
      profile.waiting,
      [&](WLabels* window) {
        TextEdit* edit = window->TextField();
        QVERIFY(edit);
        edit->setPlainText(labels.join('\n'));
        ClickChild(window, WLabels::IdOk);
      },
      &shown);
  SendCommand(&gallery, IdNum(13374));
  Settle(clock);
  QVERIFY(shown);
}

// A game of the puzzle of the row begun in the load window and saved by the
// gallery button during play, as the player leaves it for the gallery.
QString SaveGameOf(Profile& profile, WDir& gallery, int row, testclock::ClockScope& clock) {
  bool loadShown = false;
  OnceOpen<WLoad>(
      profile.waiting,
      [&](WLoad* load) {
        // A count of the player's own: the puzzle file names none.
        StartWithOwnCount(load, clock, QStringLiteral("12"));
      },
      &loadShown);
  ClickRow(gallery, row, true);
  Settle(clock);
  if (!loadShown || !profile.puzzle.IsPlaying()) return QString();
  WKwDesk* desk = WKwDesk::Get();
  WAcBar* bar = desk && desk->AcBar() ? desk->AcBar()->NormalBar() : nullptr;
  QToolButton* button = nullptr;
  if (bar)
    for (QToolButton* candidate : bar->findChildren<QToolButton*>()) {
      auto* widget = dynamic_cast<AWidget*>(candidate);
      if (widget && widget->GetId().Get() == KwAppDesk::CmdGallery2 && candidate->isVisible()) button = candidate;
    }
  if (!button) return QString();
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
  Settle(clock);
  return QString(KwApp::Get()->User().lastSavedGame.GetString());
}

// The windows' own loops run while the test waits in them; each turn moves
// the stopped clock on, so that what they post comes due.
struct Ticker {
  explicit Ticker(testclock::ClockScope& clock) {
    QObject::connect(&timer, &QTimer::timeout, [&clock] { clock.Advance(50); });
    timer.start(0);
  }
  QTimer timer;
};

// The player's own shelf "Sea shore" with two puzzles of their own.
struct OwnShelf {
  static constexpr const char* kFolder = "Shore";
  static constexpr const char* kTitle = "Sea shore";
  QString first, second;
  void Make() {
    QVERIFY(CreateShelf(nullptr, String(kFolder), false, false).Check());
    const Shelf shelf{String(kFolder)};
    QCOMPARE(QString(shelf.GetPath()), Profile::root + "/" + kFolder);
    WriteShelfKey(shelf, String("title"), String(kTitle));
    first = QString(shelf.GetPath()) + "/Dunes.KwzlPuzzle";
    second = QString(shelf.GetPath()) + "/Rocks.KwzlPuzzle";
    // Pictures large enough for a game of a dozen pieces, each of its own
    // size, so of its own id.
    cattest::WriteTitled(&puzzlefile::Write, first, "Dunes", puzzlefile::GradientPng(321, 240));
    cattest::WriteTitled(&puzzlefile::Write, second, "Rocks", puzzlefile::GradientPng(322, 240));
  }
};

// The first profile as the player made it over one run: the stock shelf,
// the own shelf, a game saved of one of its puzzles, the label "sea" on a
// stock puzzle and on an own one, which also carries "boat".
QStringList MakeFirstProfile(Profile& profile, testclock::ClockScope& clock, OwnShelf& own) {
  StartProgram(profile, clock, true);
  if (QTest::currentTestFailed()) return {};
  own.Make();
  WDir* gallery = ShownGallery();
  if (!gallery) return {};
  gallery->RefreshAfterFolderChange();
  Settle(clock);
  const Shelf ownShelf{String(OwnShelf::kFolder)};
  if (ShelfRow(*gallery, ownShelf) < 0) return {QStringLiteral("the own shelf is not listed")};

  const QString stockFile = QString(StockPuzzlePath(StockShelfFolder(), StockPuzzles().front()));
  if (!ClickShelf(*gallery, Shelf(String(Shelf::RootShelfName)), clock)) return {QStringLiteral("no stock shelf")};
  const int stockRow = RowOf(*gallery, stockFile);
  if (stockRow < 0) return {QStringLiteral("no stock puzzle ") + stockFile + " in " + Listed(*gallery)};
  PutLabels(profile, *gallery, stockRow, {"sea"}, clock);

  if (!ClickShelf(*gallery, ownShelf, clock)) return {QStringLiteral("the own shelf does not open")};
  const int rocks = RowOf(*gallery, own.second);
  if (rocks < 0) return {QStringLiteral("no own puzzle ") + own.second + " in " + Listed(*gallery)};
  PutLabels(profile, *gallery, rocks, {"sea", "boat"}, clock);

  const int dunes = RowOf(*gallery, own.first);
  if (dunes < 0) return {QStringLiteral("no own puzzle ") + own.first + " in " + Listed(*gallery)};
  const QString saved = SaveGameOf(profile, *gallery, dunes, clock);
  if (saved.isEmpty() || !QFileInfo::exists(saved)) return {QStringLiteral("no saved game")};
  gallery = ShownGallery();
  if (!gallery) return {QStringLiteral("no gallery after the save")};
  return Shown(*gallery, clock);
}

// The first profile's gallery shows what was made: the own shelf with its
// title, its two puzzles and the game, the two label shelves with the
// puzzles that carry them, the game among those in progress.
void CheckMadeAsTold(const QStringList& shown) {
  const QString text = shown.join('\n');
  const StockPuzzle& stock = StockPuzzles().front();
  const QString stockLine = QStringLiteral("  puzzle %1%2 \"%1\"").arg(QString(stock.title), QString(kStockSuffix));
  const QStringList blocks{
      "shelf f Shore \"Sea shore\"\n  game Shore/Dunes.Kwzl5Save \"Dunes\"\n  puzzle Shore/Dunes.KwzlPuzzle \"Dunes\"\n"
      "  puzzle Shore/Rocks.KwzlPuzzle \"Rocks\"\nshelf f Tesselmarquin",
      "shelf l boat \"boat\"\n  puzzle Shore/Rocks.KwzlPuzzle \"Rocks\"\nshelf l sea \"sea\"\n" + stockLine +
          "\n  puzzle Shore/Rocks.KwzlPuzzle \"Rocks\"\nshelf",
      "shelf s 13306 \"13306\"\n  game Shore/Dunes.Kwzl5Save \"Dunes\"\n  puzzle Shore/Dunes.KwzlPuzzle \"Dunes\"\nshelf"};
  for (const QString& block : blocks) QVERIFY2(text.contains(block), qPrintable(block + "\n--- not in ---\n" + text));
  QVERIFY2(text.contains(stockLine), qPrintable(text));
}

}  // namespace catbackup

using namespace catbackup;

class TestCatalogueAndBackup : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // The catalogue's file deleted between two runs: the next start rebuilds
  // it from the shelf folders, and the gallery shows every shelf, puzzle,
  // saved game and label shelf as before.
  void theCatalogueRebuiltFromTheDiskShowsTheSameGallery() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    Ticker ticker(clock);
    Profile profile;
    OwnShelf own;
    const QStringList before = MakeFirstProfile(profile, clock, own);
    if (QTest::currentTestFailed()) return;
    CheckMadeAsTold(before);
    EndProgram(profile);
    if (QTest::currentTestFailed()) return;

    QVERIFY(QFile::remove(profile.DatabaseFile()));
    StartProgram(profile, clock, false);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(QSettings(Profile::root + "/kwshelf.dat", QSettings::IniFormat).value("builtDb").toInt(), 1);
    WDir* gallery = ShownGallery();
    QVERIFY(gallery);
    const QStringList after = Shown(*gallery, clock);
    QCOMPARE(after.join('\n'), before.join('\n'));
    EndProgram(profile);
  }

  // A backup written with the gallery's backup command and opened in a
  // fresh profile brings back the same shelves, puzzles, saved games and
  // labels.
  void aBackupOpenedInAFreshProfileShowsTheSameGallery() {
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    Ticker ticker(clock);
    QTemporaryDir away;
    const QString backupFile = away.filePath("mine.KwzlBackup");
    QStringList before;
    {
      Profile profile;
      OwnShelf own;
      before = MakeFirstProfile(profile, clock, own);
      if (QTest::currentTestFailed()) return;
      CheckMadeAsTold(before);
      if (QTest::currentTestFailed()) return;
      WDir* gallery = ShownGallery();
      QVERIFY(gallery);
      TheBackupHooks().askFileName = [backupFile](const String&, const String&) { return String(backupFile); };
      SendCommand(gallery, IdNum(13463));
      TheBackupHooks().askFileName = nullptr;
      QVERIFY(QFileInfo(backupFile).size() > 0);
      EndProgram(profile);
      if (QTest::currentTestFailed()) return;
    }

    Profile fresh;
    StartProgram(fresh, clock, true);
    if (QTest::currentTestFailed()) return;
    bool installerShown = false;
    OnceOpen<WInstallPuz>(
        fresh.waiting,
        [&](WInstallPuz* installer) {
          // The player reads the dialog first: what its opening posted
          // comes due.
          DispatchPosted(Application::Get(), true);
          QCoreApplication::processEvents();
          ClickChild(installer, WInstallPuz::kInstallPack);
        },
        &installerShown);
    auto* request = new EvnSysOpenFile(String(backupFile));
    request->value2 = 1;
    PostEvn(request, gametest::Shared());
    Settle(clock);
    QVERIFY(installerShown);
    WDir* gallery = ShownGallery();
    QVERIFY(gallery);
    const QStringList after = Shown(*gallery, clock);
    QCOMPARE(after.join('\n'), before.join('\n'));
    EndProgram(fresh);
  }
};

ZE4_TEST(TestCatalogueAndBackup)
#include "test_CatalogueAndBackup.moc"
