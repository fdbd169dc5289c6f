// The installers: which file is a pack, the shelf of gift puzzles refused
// before anything is unpacked, the shelf chooser, a puzzle file installed
// and the load window opened on it, the puzzles of a pack brought onto the
// shelf as the catalogue knows them, damaged packs, and add-on packages
// copied into the global data folder.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/DirLocations.h"
#include "app/KwApp.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"
#include "tests/gallery/folders/PackTestKit.h"
#include "tests/windows/install/InstallTestKit.h"
#include "windows/StockPuzzles.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/install/WInstallPlugin.h"
#include "windows/install/WInstallPuz.h"

namespace {

// A folder of the test's own with the files the installers take and a
// shelf for them; the installer's pauses are skipped, the mystery rewrite
// goes through the writer and the chosen shelf comes from the test.
struct InstallWorld {
  InstallWorld() {
    QDir().mkpath(ShelfFolder());
    CreateShelfFolder(nullptr, String(ShelfFolder())).MarkSeen();
    KwApp::Get()->SetActiveShelfSpec(String(ShelfFolder()), 1);
    FolderOps::installPause = [](int) {};
    FolderOps::puzzleWriter = &RewriteForShelfOperation;
  }
  ~InstallWorld() {
    FolderOps::installPause = nullptr;
    FolderOps::puzzleWriter = nullptr;
    InstallSeams::chooseShelf = nullptr;
  }
  QString ShelfFolder() const { return dir.filePath("shelf"); }
  // A puzzle file of the title in the folder, named after the key.
  QString PuzzleFile(const QString& folder, const QString& key, const QString& title) const {
    QDir().mkpath(folder);
    const QByteArray utf8 = title.toUtf8();
    // A picture of the title's own: a puzzle's id comes from its picture.
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(qRgb(int(qHash(title) % 256), int((qHash(title) >> 8) % 256), 160));
    const QString picturePath = dir.filePath(title + ".png");
    picture.save(picturePath);
    const StockPuzzle stock = {"p.png", utf8.constData(), 5, 2, 3};
    const QString path = QDir(folder).filePath(key + ".KwzlPuzzle");
    WriteStockPuzzleFile(stock, String(picturePath), String(path)).MarkSeen();
    return path;
  }
  QByteArray PuzzleBytes(const QString& title) const {
    QFile file(PuzzleFile(dir.filePath("made"), title, title));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
  }
  // A pack of puzzles with the titles, entries named after them.
  QString Pack(const QString& name, const QStringList& titles, int cutAt = -1) const {
    QList<packtest::Entry> entries;
    for (const QString& title : titles) entries.append({title.toUtf8() + ".KwzlPuzzle", PuzzleBytes(title)});
    QByteArray plain = packtest::PlainPack(entries);
    if (cutAt >= 0) plain = plain.left(cutAt);
    const QString path = dir.filePath(name);
    packtest::WritePack(path, plain);
    return path;
  }
  // A pack of the files as they are, entries named after them.
  QString PackOf(const QString& name, const QStringList& files) const {
    QList<packtest::Entry> entries;
    for (const QString& path : files) {
      QFile file(path);
      file.open(QIODevice::ReadOnly);
      entries.append({QFileInfo(path).fileName().toUtf8(), file.readAll()});
    }
    const QString path = dir.filePath(name);
    packtest::WritePack(path, packtest::PlainPack(entries));
    return path;
  }
  QStringList ShelfPuzzles() const {
    return QDir(ShelfFolder()).entryList(QStringList{"*.KwzlPuzzle"}, QDir::Files, QDir::Name);
  }
  // The unpacking folders left in the temporary folder.
  static QStringList UnpackFolders() {
    return QDir(FolderOps::Get().GeneralFolder().absoluteFilePath(FolderOps::TempFolderName))
        .entryList(QStringList{"unpack*"}, QDir::Dirs | QDir::NoDotAndDotDot);
  }

  QTemporaryDir dir;
  packtest::KeyScope key;
  installtest::DeskRecorder desk;
};

// Runs the installer on the path with the body once it is open.
void RunInstaller(const QString& path, std::function<void(WInstallPuz*)> body, bool* found = nullptr) {
  utiltest::WhileOpen<WInstallPuz>(std::move(body), found);
  new WInstallPuz(String(path), nullptr);
  utiltest::Sweep();
}

}  // namespace

class TestInstallers : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { utiltest::Sweep(); }

  // The extension decides, in any letter case.
  void aPackIsKnownByItsExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pack");
    QTest::newRow("pack") << "a.KwzlPack" << true;
    QTest::newRow("pack in capitals") << "a.KWZLPACK" << true;
    QTest::newRow("backup") << "a.kwzlbackup" << true;
    QTest::newRow("puzzle") << "a.KwzlPuzzle" << false;
  }
  void aPackIsKnownByItsExtension() {
    QFETCH(QString, name);
    QFETCH(bool, pack);
    InstallWorld world;
    bool found = false;
    bool packButton = false, puzzleButton = false;
    QStringList labels;
    RunInstaller(world.dir.filePath(name), [&](WInstallPuz* window) {
      packButton = window->HasChild(IdNum(WInstallPuz::kInstallPack));
      puzzleButton = window->HasChild(IdNum(WInstallPuz::kInstallPuzzle));
      labels = utiltest::LabelTexts(window);
      SendCommand(window, IdNum(WBaseInstall::kCancel));
    }, &found);
    QVERIFY(found);
    QCOMPARE(packButton, pack);
    QCOMPARE(puzzleButton, !pack);
    QVERIFY(labels.contains(QString(Tr(IdNum(pack ? WInstallPuz::kPackIntro : WInstallPuz::kPuzzleIntro)))));
    // Cancel without a reply record opens the gallery.
    QCOMPARE(world.desk.events, QStringList{"gallery:"});
  }

  // The gift shelf takes nothing: 13332 and the chooser, whose cancel keeps
  // the shelf; nothing is unpacked or copied.
  void theGiftShelfIsRefused_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("a puzzle") << "x.KwzlPuzzle";
    QTest::newRow("a pack") << "x.KwzlPack";
  }
  void theGiftShelfIsRefused() {
    QFETCH(QString, file);
    InstallWorld world;
    const QString gift = world.dir.filePath(FolderOps::GiftFolderName);
    QDir().mkpath(gift);
    KwApp::Get()->SetActiveShelfSpec(String(gift), 1);
    const QString path = file.endsWith("Pack") ? world.Pack(file, {"One"}) : world.PuzzleFile(world.dir.path(), "x", "X");
    int chosen = 0;
    InstallSeams::chooseShelf = [&chosen](Shelf&) { ++chosen; };
    installtest::Reports reports;
    QString before, after;
    RunInstaller(path, [&](WInstallPuz* window) {
      before = QString(window->GetChildText(IdNum(WInstallPuz::kShelfTitle)));
      SendCommand(window, IdNum(file.endsWith("Pack") ? WInstallPuz::kInstallPack : WInstallPuz::kInstallPuzzle));
      after = QString(window->GetChildText(IdNum(WInstallPuz::kShelfTitle)));
      QVERIFY(window->isVisible());
    });
    QCOMPARE(installtest::Reports::Codes(), QList<int>{WInstallPuz::kGiftShelfRefused});
    QCOMPARE(chosen, 1);
    QCOMPARE(after, before);
    QVERIFY(QDir(gift).entryList(QDir::Files).isEmpty());
    QVERIFY(InstallWorld::UnpackFolders().isEmpty());
  }

  // A shelf chosen becomes the target and the active shelf.
  void aChosenShelfBecomesTheTarget() {
    InstallWorld world;
    const QString other = world.dir.filePath("other");
    QDir().mkpath(other);
    InstallSeams::chooseShelf = [other](Shelf& shelf) { shelf = Shelf(String(other)); };
    const QString path = world.PuzzleFile(world.dir.filePath("elsewhere"), "p", "Picked");
    QString title;
    RunInstaller(path, [&](WInstallPuz* window) {
      SendCommand(window, IdNum(WInstallPuz::kChooseShelf));
      title = QString(window->GetChildText(IdNum(WInstallPuz::kShelfTitle)));
      SendCommand(window, IdNum(WInstallPuz::kInstallPuzzle));
    });
    QCOMPARE(title, QString("other"));
    QVERIFY(QFileInfo::exists(QDir(other).filePath("p.KwzlPuzzle")));
    QCOMPARE(QString(KwApp::Get()->GetActiveShelfSpec()), QString("other"));
  }

  // A puzzle file lands on the shelf, the file opened stays, the load window
  // opens on the new file and then the gallery.
  void aPuzzleFileIsInstalled_data() {
    QTest::addColumn<bool>("mystery");
    QTest::newRow("as it is") << false;
    QTest::newRow("as a mystery puzzle") << true;
  }
  void aPuzzleFileIsInstalled() {
    QFETCH(bool, mystery);
    InstallWorld world;
    const QString path = world.PuzzleFile(world.dir.filePath("downloads"), "Lake", "Lake");
    bool closed = false;
    RunInstaller(path, [&](WInstallPuz* window) {
      window->SetChild(IdNum(WInstallPuz::kMystery), Value(QVariant(mystery ? 1 : 0)));
      SendCommand(window, IdNum(WInstallPuz::kInstallPuzzle));
      closed = !utiltest::OpenWindow<WInstallPuz>();
    });
    QVERIFY(closed);
    const QString installed = QDir(world.ShelfFolder()).filePath("Lake.KwzlPuzzle");
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(world.desk.events, (QStringList{"load:" + installed, "gallery:" + installed}));
    PuzHeader header(String{installed});
    QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
    QCOMPARE(header.IsMystery(), mystery);
  }

  // A failed install keeps the dialog open and tells why.
  void aFailedInstallKeepsTheDialog() {
    InstallWorld world;
    KwApp::Get()->SetActiveShelfSpec(String(world.dir.filePath("gone")), 1);
    const QString path = world.PuzzleFile(world.dir.filePath("downloads"), "Lake", "Lake");
    installtest::Reports reports;
    bool open = false;
    RunInstaller(path, [&](WInstallPuz* window) {
      SendCommand(window, IdNum(WInstallPuz::kInstallPuzzle));
      open = utiltest::OpenWindow<WInstallPuz>() == window;
    });
    QVERIFY(open);
    QCOMPARE(installtest::Reports::Codes().size(), 1);
    QVERIFY(world.desk.events.filter("load:").isEmpty());
  }

  // The puzzles of a pack land on the shelf (as mystery puzzles when asked),
  // the temporary folder goes, the gallery opens on the first.
  void aPackIsInstalled() {
    InstallWorld world;
    const QString pack = world.Pack("some.KwzlPack", {"Alpha", "Beta"});
    bool closed = false;
    RunInstaller(pack, [&](WInstallPuz* window) {
      window->SetChild(IdNum(WInstallPuz::kMystery), Value(QVariant(1)));
      SendCommand(window, IdNum(WInstallPuz::kInstallPack));
      closed = !utiltest::OpenWindow<WInstallPuz>();
    });
    QVERIFY(closed);
    QCOMPARE(world.ShelfPuzzles(), (QStringList{"Alpha.KwzlPuzzle", "Beta.KwzlPuzzle"}));
    QVERIFY(QFileInfo::exists(pack));
    QVERIFY(InstallWorld::UnpackFolders().isEmpty());
    QCOMPARE(world.desk.events, QStringList{"gallery:" + QDir(world.ShelfFolder()).filePath("Alpha.KwzlPuzzle")});
    for (const QString& name : world.ShelfPuzzles()) {
      PuzHeader header(String(QDir(world.ShelfFolder()).filePath(name)));
      QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
      QVERIFY2(header.IsMystery(), qPrintable(name));
    }
  }

  // A damaged pack installs nothing, keeps the dialog open and leaves no
  // unpacked file behind; entries that name other folders land nowhere.
  void aDamagedPackInstallsNothing_data() {
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("reported");
    const QByteArray whole = packtest::PlainPack({{"Good.KwzlPuzzle", QByteArray(300, 'g')}});
    QTest::newRow("cut in an entry's bytes") << whole.left(whole.size() - 40) << "Cut" << 0;
    QTest::newRow("cut before its end byte") << whole.left(whole.size() - 1) << "Cut" << 0;
    QTest::newRow("a parent step") << packtest::PlainPack({{"../x", "evil"}}) << "" << int(FolderOps::ErrPackEntryName);
    QTest::newRow("an absolute name") << packtest::PlainPack({{"/tmp/x", "evil"}}) << ""
                                      << int(FolderOps::ErrPackEntryName);
  }
  void aDamagedPackInstallsNothing() {
    QFETCH(QByteArray, plain);
    QFETCH(QString, box);
    QFETCH(int, reported);
    InstallWorld world;
    installtest::Texts texts({{WInstallPuz::kTruncated, "Cut"}});
    const QString pack = world.dir.filePath("bad.KwzlPack");
    QVERIFY(packtest::WritePack(pack, plain));
    installtest::Reports reports;
    installtest::Boxes boxes;
    bool open = false;
    RunInstaller(pack, [&](WInstallPuz* window) {
      SendCommand(window, IdNum(WInstallPuz::kInstallPack));
      open = utiltest::OpenWindow<WInstallPuz>() == window;
    });
    QVERIFY(open);
    QCOMPARE(boxes.texts, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(installtest::Reports::Codes(), reported ? QList<int>{reported} : QList<int>());
    QVERIFY(world.ShelfPuzzles().isEmpty());
    QVERIFY(InstallWorld::UnpackFolders().isEmpty());
    QVERIFY(!QFileInfo::exists(world.dir.filePath("x")));
    QVERIFY(world.desk.events.isEmpty());
  }

  // The message of the puzzles already there: six lines at most.
  void theMessageOfPuzzlesAlreadyThere_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("more");
    QTest::newRow("one") << 1 << 1 << false;
    QTest::newRow("six") << 6 << 6 << false;
    QTest::newRow("eight") << 8 << 6 << true;
  }
  void theMessageOfPuzzlesAlreadyThere() {
    QFETCH(int, count);
    QFETCH(int, lines);
    QFETCH(bool, more);
    installtest::Texts texts({{WInstallPuz::kAlreadyPresent, "There already"}});
    QStringList present;
    for (int i = 0; i < count; ++i) present << QString("Shelf - Title %1").arg(i);
    const QString message = QString(WInstallPuz::AlreadyPresentMessage(present));
    QVERIFY(message.startsWith("There already:\n* Shelf - Title 0"));
    QCOMPARE(message.count("\n* "), lines);
    QCOMPARE(message.endsWith("\n...."), more);
  }

  // With the catalogue: a puzzle it knows with saved games stays where it
  // is and is named; one without saved games moves onto the shelf with its
  // item; an item kept under the pack's path follows its puzzle.
  void aPackMeetsTheCatalogue() {
    cattest::CatalogueFixture catalogue;
    catalogue.UseAsPuzzlesFolder();
    QVERIFY(catalogue.Open());
    InstallWorld world;
    const QString oldShelf = catalogue.dir.filePath("old");
    const QString played = world.PuzzleFile(oldShelf, "Played", "Played");
    const QString known = world.PuzzleFile(oldShelf, "Known", "Known");
    for (const QString& path : {played, known}) {
      PuzHeader header{String(path)};
      QVERIFY(header.LoadHeader(KwParms().SetHeaderOnly()).Check());
      QVERIFY(InfoDKw::StoreHeaderItem(header).Check());
    }
    const QString playedPath = QFileInfo(played).absoluteFilePath();
    PuzzleSeams::catalogueHasSavedGames = [](const String& path) {
      return QFileInfo(path).completeBaseName() == "Played";
    };
    // The pack holds the same puzzles, and one the catalogue does not know.
    const QString fresh = world.PuzzleFile(world.dir.filePath("made"), "Fresh", "Fresh");
    const QString pack = world.PackOf("p.KwzlPack", {played, known, fresh});
    installtest::Boxes boxes;
    // Writing a puzzle file makes its shelf the active one.
    KwApp::Get()->SetActiveShelfSpec(String(world.ShelfFolder()), 1);
    RunInstaller(pack, [&](WInstallPuz* window) { SendCommand(window, IdNum(WInstallPuz::kInstallPack)); });
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().endsWith(":\n* old - Played"), qPrintable(boxes.texts.first()));
    QCOMPARE(world.ShelfPuzzles(), (QStringList{"Fresh.KwzlPuzzle", "Known.KwzlPuzzle"}));
    QVERIFY(QFileInfo::exists(playedPath));
    QVERIFY(!QFileInfo::exists(known));
    PuzHeader moved{String(QDir(world.ShelfFolder()).filePath("Known.KwzlPuzzle"))};
    QVERIFY(moved.LoadHeader(KwParms().SetHeaderOnly()).Check());
    String itemPath;
    QVERIFY(InfoDKw::Get()->FindItemOfHeader(moved, &itemPath));
    QCOMPARE(QFileInfo(itemPath).absoluteFilePath(), QFileInfo(moved.GetFilePath()).absoluteFilePath());
    PuzzleSeams::catalogueHasSavedGames = nullptr;
  }

  // An add-on is copied into the global data folder, over one of its name;
  // a load window that answers closes and keeps the gallery shut; Cancel
  // copies nothing.
  void anAddOnIsInstalled_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("loadWindowOpen");
    QTest::addColumn<bool>("copied");
    QTest::addColumn<QStringList>("desk");
    QTest::newRow("install") << int(WBaseInstall::kOk) << false << true << QStringList{"gallery:"};
    QTest::newRow("install with the load window open") << int(WBaseInstall::kOk) << true << true << QStringList();
    QTest::newRow("cancel") << int(WBaseInstall::kCancel) << false << false << QStringList{"gallery:"};
  }
  void anAddOnIsInstalled() {
    QFETCH(int, button);
    QFETCH(bool, loadWindowOpen);
    QFETCH(bool, copied);
    QFETCH(QStringList, desk);
    InstallWorld world;
    const QString global = QString(WInstallPlugin::GlobalDataFolder());
    QDir().mkpath(global);
    const QString installed = QDir(global).filePath("Shapes.KwzlAddOn");
    QFile old(installed);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    const QString package = world.dir.filePath("Shapes.KwzlAddOn");
    QFile fresh(package);
    QVERIFY(fresh.open(QIODevice::WriteOnly));
    fresh.write("the new package");
    fresh.close();
    // A load window answers the notice that the add-ons changed.
    struct LoadWindow : Object {
      long Event(Evn& event) override {
        if (event.kind == EvnGeneric::evnKind && static_cast<EvnGeneric&>(event).id.Is(WInstallPlugin::kAddOnsChanged)) {
          static_cast<EvnGeneric&>(event).value |= 1;
          ++heard;
        }
        return Object::Event(event);
      }
      int heard = 0;
    };
    std::unique_ptr<LoadWindow> load;
    if (loadWindowOpen) load = std::make_unique<LoadWindow>();
    const AddOnTexts* before = KwApp::Get()->AddOns();
    utiltest::WhileOpen<WInstallPlugin>([button](WInstallPlugin* window) { SendCommand(window, IdNum(button)); });
    new WInstallPlugin(String(package));
    utiltest::Sweep();
    QFile result(installed);
    QVERIFY(result.open(QIODevice::ReadOnly));
    QCOMPARE(result.readAll(), copied ? QByteArray("the new package") : QByteArray("old"));
    QCOMPARE(world.desk.events, desk);
    QCOMPARE(KwApp::Get()->AddOns() != before, copied);
    if (load) QCOMPARE(load->heard, 1);
    QFile::remove(installed);
  }
};

ZE4_TEST(TestInstallers)
#include "test_Installers.moc"
