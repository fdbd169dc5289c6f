#pragma once
// The gallery's model under test: a small gallery window that makes the
// controls the model works with (offscreen), over a puzzles root of the
// test's own with shelf folders, puzzle files and saved games written on
// the spot, and, when asked, the real catalogue file in that root.

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPair>
#include <QtCore/QVector>
#include <QtTest/QtTest>
#include <atomic>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/catalogue/InfoDKwBatch.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/BaseGallery.h"
#include "gallery/model/GalleryMarks.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/gallery/catalogue/FolderKit.h"
#include "tests/gallery/folders/FoldersTestKit.h"

namespace gallerytest {

// A gallery window with the model's controls; it notes the loader's
// commands and takes their rows over as the real window does.
class TestGallery : public BaseGallery {
 public:
  explicit TestGallery(bool savedApart = false, const GalleryParms& parms = GalleryParms())
      : BaseGallery(IdNum(WindowId), nullptr, WPrms(), parms) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(640, 480);
    WPrms prms;
    button = new Button(IdNum(IdButton), this, prms);
    shelvesList = new ListBox(IdNum(IdShelves), this, prms);
    puzzlesList = new ListBox(IdNum(IdPuzzles), this, prms);
    puzzlesList->setGeometry(0, 0, 300, 400);
    if (savedApart) {
      savedList = new ListBox(IdNum(IdSavedGames), this, prms);
      savedList->setGeometry(320, 0, 300, 200);
      savedCaption = new Label(IdNum(IdSavedGamesCaption), this, prms);
      SetSavedApart(true);
    }
    description = new Label(IdNum(IdDescription), this, prms);
    showNewBox = new CheckBox(IdNum(IdShowNew), this, prms);
    inProgressBox = new CheckBox(IdNum(IdShowInProgress), this, prms);
    completedBox = new CheckBox(IdNum(IdShowCompleted), this, prms);
    filter = new Edit(IdNum(IdFilter), this, prms);
    player = new ComboBox(IdNum(IdPlayer), this, prms);
    sortName = new Label(IdNum(IdSortName), this, prms);
    shelvesList->SetModel(&shelves);
  }
  ~TestGallery() override {
    thumbs.StopRun(true);
    DropPostedCommands(IdNum(0), this);
  }

  bool NoSavedTint() override { return noTint; }
  Size GetThumbSize() override { return thumbSize; }

  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind.Value()) {
      auto& command = static_cast<EvnCommand&>(event);
      const int id = command.cmd.Value();
      if (id == ThreadLoadThumbs::CmdStarted || id == ThreadLoadThumbs::CmdItemLoaded ||
          id == ThreadLoadThumbs::CmdEnded) {
        commands << qMakePair(id, command.param);
        if (id == ThreadLoadThumbs::CmdItemLoaded && rowsByBase) return BaseGallery::Event(event);
        if (id == ThreadLoadThumbs::CmdItemLoaded && TakeLoadedRow(command.param2, int(command.param)))
          taken << int(command.param);
        return 1;
      }
    }
    return BaseGallery::Event(event);
  }

  // The shelves list shows these shelves; the first is selected.
  void SetShelves(const QStringList& specs) {
    arrShelf list;
    for (const QString& spec : specs) list.Append(Shelf(String(spec)));
    shelves.SetShelves(list);
    shelvesList->SetModel(&shelves);
    if (!specs.isEmpty()) shelvesList->SetValue(QVariant(0), ValueSetOpts());
  }
  // The titles of the puzzles list, in order.
  QStringList Titles() const {
    QStringList titles;
    for (int i = 0; i < items.Count(); ++i) titles << QString(items.At(i).header->title);
    return titles;
  }
  // The complete base names of the puzzles list's files, in order.
  QStringList Names() const {
    QStringList names;
    for (int i = 0; i < items.Count(); ++i)
      names << QFileInfo(QString(items.At(i).header->GetFilePath())).completeBaseName();
    return names;
  }
  // The loader's commands of the given id, their parameters in order.
  QVector<qint64> Commands(int id) const {
    QVector<qint64> params;
    for (const auto& command : commands)
      if (command.first == id) params << command.second;
    return params;
  }
  // Delivers what the queue holds that has fallen due.
  void Deliver() { DispatchPosted(Application::Get()); }
  // Waits until the last folder comparison ended; false after the limit.
  bool WaitFolderCheck(int limitMs = 20000) { return !FolderCheck() || FolderCheck()->Wait(limitMs); }
  // Waits (dispatching) until the loader's run ended; false after the limit.
  bool WaitForLoader(int limitMs = 20000) {
    if (!thumbs.Wait(limitMs)) return false;
    Deliver();
    return true;
  }

  Label* savedCaption = nullptr;
  CheckBox* showNewBox;
  CheckBox* inProgressBox;
  CheckBox* completedBox;
  Edit* filter;
  ComboBox* player;
  Label* sortName;
  bool noTint = false;
  // The loader's rows go to the model's own handling.
  bool rowsByBase = false;
  Size thumbSize{64, 48};
  QVector<QPair<int, qint64>> commands;
  QVector<int> taken;
};

// The texts the gallery looks up, given by each test.
class GalleryTexts {
 public:
  GalleryTexts() : table(new Translator) {
    Application::Get()->SetTranslator(table);
    language = Application::Get()->translatorParms.language;
    Application::Get()->translatorParms.language = "en";
    Add(BaseGallery::TextAllPlayers, "All players");
  }
  ~GalleryTexts() {
    Application::Get()->SetTranslator(nullptr);
    Application::Get()->translatorParms.language = language;
  }
  void Add(int id, const QString& text) { table->Add(String(text), Translator::MakeId(0, id)); }
  // The name of an id, as the item store's messages store it.
  void AddName(int id, const QString& name) { table->Add(String(name), Translator::MakeId('x', id)); }

 private:
  Translator* table;
  String language;
};

// A header made in memory for a file (which need not exist): a saved game
// by its suffix, with the state bits given; the loader leaves it alone
// unless it is to load it.
inline PuzHeader* MakeHeader(const QString& path, const QString& title, quint32 state = 0, bool loadable = false) {
  auto* header = new PuzHeader;
  header->SetFile(String(path));
  if (header->IsSavedGame()) header->puzzleFile = String(path.section('.', 0, -2) + ".KwzlPuzzle");
  header->title = String(title);
  header->state = state | (loadable ? 0u : quint32(PuzHeader::NoThumb));
  return header;
}

// The program clock, stepped by the test (any thread reads it).
class SteppedClock {
 public:
  SteppedClock() {
    if (!System::Get()) own = std::make_unique<System>();
    ns.store(qint64(System::ElapsedNs()));
    System::Get()->SetClockSource([this] { return ns.load(); });
  }
  ~SteppedClock() { System::Get()->SetClockSource(nullptr); }
  void Advance(qint64 ms) { ns.fetch_add(ms * 1000000); }

 private:
  std::unique_ptr<System> own;
  std::atomic<qint64> ns{0};
};

// A puzzles root of the test's own under the game's application, the
// program's folder service and, when opened, the catalogue in that root.
class GalleryWorld {
 public:
  GalleryWorld() {
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    BaseGallery::ForgetCheckedFolders();
  }
  ~GalleryWorld() {
    CloseCatalogue();
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    CatalogueSeams::web = nullptr;
    BaseGallery::ForgetCheckedFolders();
  }
  QString Root() const { return folders.Data(); }
  // A shelf folder in the root, with its shelf file.
  QString MakeShelf(const QString& name, const QString& title = QString()) {
    return folderstest::MakeShelf(Root(), name, title);
  }
  // A puzzle file of its own picture (so of its own id) on the shelf,
  // titled "Puzzle <variant>" unless a title is given.
  QString WritePuzzle(const QString& shelf, const QString& name, int variant, const QString& title = QString()) {
    const QString path = Root() + "/" + shelf + "/" + name + ".KwzlPuzzle";
    cattest::WritePuzzle(path, variant);
    if (!title.isEmpty()) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      cattest::WriteTitled(&puzzlefile::Write, path, title, puzzlefile::GradientPng(8 + variant, 6));
    }
    return path;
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
  // Opens the catalogue file in the root, as the program does.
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
  UserOptions& Options() { return folders.App().User(); }

  folderstest::FolderWorld folders;
  GalleryTexts texts;
};

}  // namespace gallerytest
