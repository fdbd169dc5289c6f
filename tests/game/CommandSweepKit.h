#pragma once
// Trying every command a player can reach in a game in play, as the player
// tries it, on the real desk application: the game and its desk started as
// the program starts them, a guard that stops a command going round in a
// loop, a closer for the modal boxes that notes what they said, a chooser
// for the board's context menus, and the check that the player saw
// something happen: a window or a box opened, the game, an option or the
// desk changed, or the screen did; or, for an entry whose work belongs to a
// part of the program not built yet, a notice that says so.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/DefaultAnswers.h"
#include "app/PendingSeams.h"
#include "app/graphics/Tray.h"
#include "app/options/GlobalOptions.h"
#include "app/options/UserOptions.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/DeskWindow.h"
#include "board/dialogs/BoardDialogs.h"
#include "board/input/Sprite.h"
#include "board/menus/ActionBar.h"
#include "board/menus/DeskMenuBar.h"
#include "board/windows/BoardWindows.h"
#include "app/AppSeams.h"
#include "gallery/catalogue/CatalogueSeams.h"
#include "gallery/catalogue/InfoDKw.h"
#include "gallery/folders/FolderOps.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/WDirWithPuzzles.h"
#include "gallery/model/WVerifyInstaller.h"
#include "gallery/windows/WDir.h"
#include "gallery/windows/WLoad.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/game/GameTestApp.h"
#include "windows/FirstStart.h"
#include "windows/StockPuzzles.h"
#include "puzzle/model/PuzzleSeams.h"
#include "windows/creator/PuzzleFileWriter.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/options/WOptions.h"

namespace sweeptest {

// The seam each command of the menus, the bar and the keys reaches when the
// part that does its work is not built; while the seam is pending the entry
// must tell the player so.
inline const char* SeamOfCommand(int command) {
  static const struct {
    int command;
    const char* seam;
  } seams[] = {
      {13009, "KwAppDesk::Hooks().openOptions"},
      {13063, "KwAppDesk::Hooks().openOptions"},
      {12470, "BoardSeams::openBkgChooser"},
      {13026, "KwAppDesk::Hooks().openZoomDialog"},
      {13065, "BoardSeams::openTrayOptions"},
      {13153, "BoardSeams::openScatterDialog"},
      {13033, "SoundsAndNotices::OpenFilterDialog"},
      {13272, "KwAppDesk::Hooks().openSaveAs"},
      {12482, "KwAppDesk::Hooks().showGallery"},
      {13016, "KwAppDesk::Hooks().showGallery"},
      {12435, "KwAppDesk::Hooks().showGallery"},
      {13021, "KwAppDesk::Hooks().openCreator"},
      {214, "KwAppDesk::Hooks().openFolderReport"},
  };
  for (const auto& row : seams)
    if (row.command == command) return row.seam;
  return nullptr;
}


using gametest::GameTestApp;

// A command that reaches anyone this often within one entry goes round in
// a loop: the guard stops it there and the row fails.
constexpr int kLoopBound = 48;
// More boxes than this for one entry is a box that keeps coming back.
constexpr int kBoxBound = 8;
// The most rounds of posted events and Qt events the desk gets to come to
// rest after a start or an entry.
constexpr int kSettleRounds = 60;

// What the player was told while one entry ran.
struct Told {
  QStringList notices;
  // Each box that opened: its class and its text.
  QStringList boxes;
  QStringList errorBoxes;
  int loops = 0;
};

inline Told*& CurrentTold() {
  static Told* told = nullptr;
  return told;
}

inline void NoteNotice(IdNum, const String& text, int, bool) {
  if (Told* told = CurrentTold()) told->notices << QString(text);
}

// The help's own tests show its window; here a request is what the entry
// is seen to do.
inline void NoteHelp(const String& topic, AWindow*, bool) {
  if (Told* told = CurrentTold()) told->notices << QStringLiteral("help: ") + QString(topic);
}

// A web page or a file the program asks the desktop to open, and a file
// it asks to show in the file browser: noted, never opened.
inline bool NoteUrl(const QUrl& url) {
  if (Told* told = CurrentTold()) told->notices << QStringLiteral("opens ") + url.toString();
  return true;
}
inline void NoteShownInFolder(const String& path) {
  if (Told* told = CurrentTold()) told->notices << QStringLiteral("shows in its folder ") + QString(path);
}

// Adds the game's English texts that the table lacks, read from the list
// the language file is made of: a run of the tests has no language file.
inline void AddEnglishTexts(Translator& table) {
  QFile list(QDir::cleanPath(QStringLiteral(ZE4_TEST_DATA_DIR "/../../../resources/lang/en.txt")));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  QTextStream in(&list);
  in.setCodec("UTF-8");
  while (!in.atEnd()) {
    const QString line = in.readLine();
    const int tab = line.indexOf(QLatin1Char('\t'));
    if (line.startsWith(QLatin1Char('#')) || tab <= 0) continue;
    // A group letter before the number names a text of that group: the
    // hints of a menu's entries among them.
    QString key = line.left(tab);
    int group = 0;
    if (key.at(0).isLetter()) {
      group = key.at(0).toLatin1();
      key = key.mid(1);
    }
    bool number = false;
    const int value = key.toInt(&number);
    const int id = Translator::MakeId(group, value);
    if (!number || table.IndexOfId(id) >= 0) continue;
    QString text = line.mid(tab + 1);
    text.replace(QLatin1String("\\n"), QLatin1String("\n")).replace(QLatin1String("\\t"), QLatin1String("\t"));
    table.Add(String(text), id);
  }
}

// The machine of a first start after the agreement, with an empty puzzles
// folder, the game's texts, and the plugs the program entry puts in before
// play; the questions before a game closes are answered "OK" and the
// notices are noted.
struct World {
  World() : common(String(settingsDir.filePath("common.ini")), true) {
    Folders() = this;
    // The texts first: the agreement's number is read from its text.
    Application* app = Application::Get();
    if (!app->GetTranslator()) {
      app->SetTranslator(new Translator);
      ownTexts = true;
    }
    Translator* table = app->GetTranslator();
    priorIds = table->Ids();
    priorOffsets = table->Offsets();
    priorPool = table->Pool();
    AddEnglishTexts(*table);
    SetSettingValue(common, String(FirstStart::kAgreementKey), QString::number(FirstStart::AgreementNumber()));
    SetSettingValue(common, String(FirstStart::kProgramKey), QString(FirstStart::ProgramVersionText()));
    InstallSignalBridge();
    InstallDefaultAnswers();
    InstallBoardDialogs();
    AWindow::SetHelpOpener(&NoteHelp);
    priorUrlOpener = SetWebUrlOpener(&NoteUrl);
    priorShowInFolder = GalleryCommandSeams::showInFolder;
    GalleryCommandSeams::showInFolder = &NoteShownInFolder;
    // The gallery finds its shelves under the same folder, as the
    // program's folder operations find them.
    KwApp::Get()->Global().dirData.SetValue(Value(String(puzzles.path())));
    KwApp::SetFolders(&FolderOps::Get());
    FolderOps::InstallCatalogueSeams();
    // The catalogue of the puzzles folder, which each start opens and each
    // end closes, as the program's do.
    rolesBefore = AppRoles::Installed();
    AppRoleSet roles = rolesBefore;
    roles.catalogue = &InfoDKw::AppCatalogue();
    AppRoles::Install(roles);
    InfoDKw::InstallSeams();
    // Puzzle files rewritten by the shelf operations and the mystery
    // marks, through the creator's writer.
    priorPuzzleWriter = FolderOps::puzzleWriter;
    priorRewrite = PuzzleSeams::rewritePuzzleFile;
    FolderOps::puzzleWriter = &RewriteForShelfOperation;
    PuzzleSeams::rewritePuzzleFile = [](const String& path, bool mystery) {
      return FolderOps::Get().RewritePuzzleFile(path, mystery);
    };
    // The gallery's puzzle-folder command and its new games, as the
    // program has them.
    GalleryCommandSeams::openPuzzleFolders = [](BaseGallery*) { WDirWithPuzzles::OpenOrRaise(); };
    WDir::InstallShelfChooser();
    WLoad::Install();
    WOptions::Install();
    WVerifyInstaller::Install();
    WCreaPuz::Install();
    previous = KwApp::Services();
    KwAppServices services = previous;
    services.dirPuzzles = [] { return String(Folders()->puzzles.path()); };
    services.makeFirstStart = []() -> std::unique_ptr<FirstStartRecord> {
      return std::make_unique<FirstStart>(&Folders()->common);
    };
    services.loadStartingPuzzle = [] { return LoadStartingPuzzle(); };
    services.askCloseQuestion = [](CloseQuestion&) { return int(BaseMessageBox::kOkId); };
    services.showNotice = &NoteNotice;
    KwApp::SetServices(services);
    priorPuzzle = Puzzle::Current();
    Puzzle::SetCurrent(&puzzle);
  }
  ~World() {
    puzzle.Close(false);
    if (InfoDKw::Get()) InfoDKw::Close();
    AppRoles::Install(rolesBefore);
    FolderOps::puzzleWriter = priorPuzzleWriter;
    PuzzleSeams::rewritePuzzleFile = priorRewrite;
    Puzzle::SetCurrent(priorPuzzle);
    if (ownTexts)
      Application::Get()->SetTranslator(nullptr);
    else if (Translator* table = Application::Get()->GetTranslator())
      table->SetTable(priorIds, priorOffsets, priorPool);
    KwApp::SetServices(previous);
    AWindow::SetHelpOpener(nullptr);
    SetWebUrlOpener(priorUrlOpener);
    GalleryCommandSeams::showInFolder = priorShowInFolder;
    GalleryCommandSeams::openPuzzleFolders = nullptr;
    KwApp::Get()->Global().dirData.SetValue(Value(String()));
    CatalogueSeams::listPuzzleFiles = nullptr;
    CatalogueSeams::collectAllShelves = nullptr;
    KwAppDesk::Hooks().openLoad = nullptr;
    Folders() = nullptr;
  }
  static World*& Folders() {
    static World* world = nullptr;
    return world;
  }

  QTemporaryDir puzzles;
  QTemporaryDir settingsDir;
  Settings common;
  KwAppServices previous;
  AppRoleSet rolesBefore;
  FolderOps::PuzzleWriter priorPuzzleWriter = nullptr;
  Error (*priorRewrite)(const String& path, bool mystery) = nullptr;
  WebUrlOpenerFn priorUrlOpener = nullptr;
  void (*priorShowInFolder)(const String& path) = nullptr;
  Puzzle puzzle;
  Puzzle* priorPuzzle = nullptr;
  bool ownTexts = false;
  QVector<int> priorIds;
  QVector<int> priorOffsets;
  QVector<QChar> priorPool;
};

// Sees every command sent to anyone before its target does, and stops one
// that keeps coming back, so that a loop ends in a failed row instead of an
// overflowed stack.
class LoopGuard : public Object {
 public:
  explicit LoopGuard(int command) : command(command) { Application::Get()->PreHandlers().Add(this); }
  ~LoopGuard() override { Application::Get()->PreHandlers().RemoveAll(this); }
  void HandlerEvent(Evn& event) override {
    if (event.kind != EvnCommand::evnKind || !static_cast<EvnCommand&>(event).cmd.Is(command)) return;
    if (++seen <= kLoopBound) return;
    if (Told* told = CurrentTold()) ++told->loops;
    event.SetHandled();
  }

 private:
  int command;
  int seen = 0;
};

// A notice that what the entry would open is not there yet: none is left
// in the program, so one shown is a fault of the entry.
inline bool SaysNotThereYet(const QString& notice) {
  for (int id : {int(PendingSeams::NoticeGallery), int(PendingSeams::NoticeOptions), int(PendingSeams::NoticeHelp),
                 int(PendingSeams::NoticeDialog), int(PendingSeams::NoticeCreator), int(PendingSeams::NoticeInstall),
                 int(PendingSeams::NoticeUtility)})
    if (notice == QString(Tr(IdNum(id)))) return true;
  return false;
}

inline bool LooksLikeError(const QString& text) {
  static const QRegularExpression words(QStringLiteral("error|failed|cannot|could not|crash"),
                                        QRegularExpression::CaseInsensitiveOption);
  return text.contains(words);
}

// Closes each modal box as soon as its loop waits for the player, noting
// what it said.
class BoxCloser : public QObject {
 public:
  BoxCloser() {
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [this] { Tick(); });
    timer.start();
  }

 private:
  void Tick() {
    QWidget* box = boxtest::OpenModal();
    // A window that runs its own modal loop without being modal to Qt (the
    // puzzle-folder search) is closed as a box is.
    if (!box)
      if (Application* app = Application::Get(); app && app->ModalWindows().Count() > 0)
        if (auto* window = dynamic_cast<AWindow*>(app->ModalWindows().At(app->ModalWindows().Count() - 1));
            window && window->ModalLoop())
          box = AWidget::ToQWidget(window);
    Told* told = CurrentTold();
    if (!box || !told) return;
    QString text;
    bool error = false;
    if (auto* message = qobject_cast<QMessageBox*>(box)) {
      text = message->text() + QLatin1Char(' ') + message->informativeText();
      error = message->icon() == QMessageBox::Critical;
    } else if (auto* window = dynamic_cast<AWindow*>(box)) {
      text = QString(window->LabelsText());
    }
    text = text.simplified();
    const QString seen = QStringLiteral("%1: %2").arg(QLatin1String(box->metaObject()->className()), text);
    told->boxes << seen;
    if (error || LooksLikeError(text)) told->errorBoxes << seen;
    if (told->boxes.size() > kBoxBound) timer.stop();
    // A box of the program's own is answered as its Cancel button answers
    // it: its owner still has it and deletes it; another window closes.
    if (auto* question = dynamic_cast<MUBox*>(box))
      SendCommand(question, IdNum(BaseMessageBox::kCancelId));
    else if (auto* window = dynamic_cast<AWindow*>(box))
      window->CloseWithResult(IdNum(BaseMessageBox::kCancelId));
    else if (auto* dialog = qobject_cast<QDialog*>(box))
      dialog->reject();
    else
      box->close();
  }

  QTimer timer;
};

// The entry a context menu is to choose; a menu that has none closes
// without a choice. The entries of the last menu run are noted.
struct MenuChoice {
  int command = 0;
  qint64 param = 0;
  // Where entries share their command and parameter (a sort menu's
  // orders), the caption tells them apart; empty matches any.
  QString caption;
  bool found = false;
  bool opened = false;
  // command, param and caption of each entry.
  QVector<std::tuple<int, qint64, QString>> entries;
  // The entries' captions that are disabled.
  QStringList disabled;

  static MenuChoice*& Current() {
    static MenuChoice* choice = nullptr;
    return choice;
  }
  // The menus' runner: it chooses as a click on the entry does.
  static QAction* Choose(Menu& menu) {
    MenuChoice* choice = Current();
    if (!choice) return nullptr;
    choice->opened = true;
    choice->entries.clear();
    choice->disabled.clear();
    QAction* chosen = nullptr;
    for (QAction* action : menu.actions()) {
      auto* entry = dynamic_cast<Action*>(action);
      if (!entry || action->isSeparator() || entry->id.Get() == 0) continue;
      choice->entries << std::make_tuple(entry->id.Get(), qint64(entry->param), action->text());
      if (!action->isEnabled()) choice->disabled << action->text();
      if (!chosen && entry->id.Is(choice->command) && entry->param == choice->param &&
          (choice->caption.isEmpty() || choice->caption == action->text()))
        chosen = action;
    }
    // A button whose work is to open a menu did it.
    if (choice->command == 0)
      if (Told* told = CurrentTold()) told->notices << QStringLiteral("menu of %1 entries").arg(choice->entries.size());
    if (chosen) {
      choice->found = true;
      chosen->trigger();
    }
    return chosen;
  }
};

// A caption as the player reads it: no mnemonic, no shortcut.
inline QString Caption(QString text) {
  text = text.section(QLatin1Char('\t'), 0, 0);
  text.remove(QLatin1Char('&'));
  return text.simplified();
}

// Everything a player could see change: the pieces, the options, the desk's
// state, the windows that are up and the desk's picture.
struct Seen {
  QStringList game;
  QStringList pieces;
  QString options;
  // The sounds the player chose: each slot's off flag and own file.
  QString sounds;
  QStringList desk;
  QList<QPointer<QWidget>> windows;
  QImage screen;
  // The gallery's picture while it is up.
  QImage gallery;

  static Seen Now() {
    Seen seen;
    if (Puzzle* puzzle = Puzzle::Current()) {
      int nailed = 0;
      int anchored = 0;
      for (int i = 0; i < puzzle->CountPieces(); ++i) {
        nailed += puzzle->GetPiece(i)->IsNailed() ? 1 : 0;
        anchored += puzzle->GetPiece(i)->IsAnchored() ? 1 : 0;
      }
      seen.game << QStringLiteral("nailed %1 anchored %2").arg(nailed).arg(anchored);
      seen.game << QStringLiteral("playing %1 completed %2 paused %3 state %4 carried %5")
                       .arg(puzzle->IsPlaying())
                       .arg(puzzle->IsCompleted())
                       .arg(puzzle->score.IsPaused())
                       .arg(puzzle->state, 0, 16)
                       .arg(puzzle->sprite != nullptr);
      seen.game << QString(puzzle->gameOptions.ToText());
      // The marks of its header the options window sets: helps given up,
      // and the score kept out of the rankings.
      seen.game << QStringLiteral("no helps %1 out of rankings %2")
                       .arg((puzzle->options & PuzHeader::OptNoHelps) != 0)
                       .arg(puzzle->IsRankingOptOut());
      for (int i = 0; i < puzzle->CountPieces(); ++i) {
        Piece* piece = puzzle->GetPiece(i);
        Pieces group(puzzle, piece);
        const Rect r = piece->GetRect();
        seen.pieces << QStringLiteral("%1: %2,%3 %4x%5 turned %6 window %7 flags %8 group %9")
                           .arg(i)
                           .arg(r.x)
                           .arg(r.y)
                           .arg(r.width)
                           .arg(r.height)
                           .arg(piece->GetRotation())
                           .arg(piece->GetWindow().Value())
                           .arg(piece->flags, 0, 16)
                           .arg(group.Count());
      }
    }
    if (KwApp* app = KwApp::Get()) {
      seen.options = QString(app->User().ToText()) + QString(app->Global().ToText());
      // The player's web-service accounts, which the options window keeps.
      const CloudAccountList& accounts = app->Accounts();
      for (int i = 0; i < accounts.Count(); ++i)
        seen.options += QStringLiteral("/account:%1 current %2")
                            .arg(QString(accounts.At(i).Name()))
                            .arg(accounts.At(i).IsCurrent());
      SoundSlots& record = app->Sounds();
      for (int slot = 0; slot < record.Muted.Count(); ++slot)
        seen.sounds +=
            QStringLiteral("%1:%2,%3;").arg(slot).arg(record.Muted.At(slot)).arg(QString(record.CustomPath(slot)));
    }
    if (WKwDesk* desk = WKwDesk::Get()) {
      seen.desk << QStringLiteral("desk full %1 minimised %2 bar %3")
                       .arg(desk->isFullScreen())
                       .arg(desk->isMinimized())
                       .arg(desk->AcBar() && desk->AcBar()->isVisible());
      seen.screen = desk->grab().toImage();
    }
    if (KwAppDesk* app = KwAppDesk::Get()) {
      seen.desk << QStringLiteral("mini %1 loupe %2 docked %3 gallery %4")
                       .arg(app->miniImage && app->miniImage->isVisible())
                       .arg(app->GetLoupe() && app->GetLoupe()->IsShown())
                       .arg(app->GetLoupe() && app->GetLoupe()->IsDocked())
                       .arg(app->gallery && app->gallery->isVisible());
      if (app->gallery && app->gallery->isVisible()) {
        seen.gallery = app->gallery->grab().toImage();
        // The marks of its puzzles, which their thumbnails show once they
        // are read again.
        if (auto* dir = dynamic_cast<WDir*>(app->gallery.data())) {
          QString marks;
          for (int i = 0; i < dir->items.Count(); ++i)
            if (const PuzHeader* header = dir->items.At(i).header) marks += header->IsMystery() ? 'M' : '-';
          seen.desk << QStringLiteral("gallery marks ") + marks;
        }
      }
      for (int i = 0; i < app->Windows().trays.Count(); ++i) {
        Tray* tray = app->Windows().trays.At(i);
        seen.desk << QStringLiteral("tray %1 open %2").arg(i).arg(tray && tray->IsOpen());
      }
    }
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible()) seen.windows << widget;
    return seen;
  }

  // The classes of the windows up now that were not up before.
  QStringList NewWindows(const Seen& before) const {
    QStringList made;
    for (const QPointer<QWidget>& window : windows) {
      if (!window) continue;
      bool known = false;
      for (const QPointer<QWidget>& old : before.windows) known = known || old.data() == window.data();
      if (!known) made << QLatin1String(window->metaObject()->className());
    }
    return made;
  }
  // The same desk a fresh start gives: nothing but the pieces differ.
  bool SameDesk(const Seen& other) const {
    return game == other.game && options == other.options && desk == other.desk && NewWindows(other).isEmpty();
  }
};

// The program started once for the class, and again for any row after
// which the desk is no longer the one a fresh start gives.
class Sweep {
 public:
  Sweep() {
    world = std::make_unique<World>();
    clock = std::make_unique<testclock::ClockScope>();
    screen = std::make_unique<testscreen::ScreenScope>(Rect(0, 0, 1600, 1000), 0.25f);
    input = std::make_unique<desktest::InputScope>(Point(), 0);
    GameTestApp* app = gametest::Shared();
    // The desk's clock follows the real time of day, which the test does
    // not step: with it off, the screen changes only by what is done.
    priorClock = app->User().clockInDesktop.AsValue();
    app->User().clockInDesktop.SetValue(Value(0));
    // The first start installs the stock puzzles on the shelf.
    ok = !app->ReadCommandLine(false, QStringList()).Quits();
    Menu::SetRunner(&MenuChoice::Choose);
    // A turn runs its frames in a loop of its own until its time is up:
    // each pass of an event loop moves the stopped clock on.
    QObject::connect(&ticker, &QTimer::timeout, [this] { clock->Advance(50); });
    ticker.start(0);
  }
  ~Sweep() {
    ticker.stop();
    Menu::SetRunner(nullptr);
    EndProgram();
    gametest::Shared()->User().clockInDesktop.SetValue(priorClock);
  }
  Sweep(const Sweep&) = delete;
  Sweep& operator=(const Sweep&) = delete;

  bool ok = false;
  Puzzle& Game() { return world->puzzle; }

  // A game in play on a desk as a fresh start leaves it.
  void Fresh() {
    if (started && WKwDesk::Get() && Game().IsPlaying() && Seen::Now().SameDesk(startSeen)) return;
    EndProgram();
    StartProgram();
  }

  // The program ended by the desk's quit, which saves the game in play,
  // and started again; the new run reads the options and the accounts from
  // the settings, as a start of the program does. The end's last writing
  // of every option is left out: a change must have been written when it
  // was made, or it is lost as it would be when the program did not end
  // in order.
  void Restart() {
    GameTestApp* app = gametest::Shared();
    app->quitDone = false;
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto priorClose = hooks.closeDesk;
    hooks.closeDesk = [] {};
    SendCommand(app, IdNum(KwAppDesk::CmdQuit));
    hooks.closeDesk = priorClose;
    EndProgram();
    if (Settings* settings = app->UserSettings()) SyncSettings(*settings);
    TakeTheStored<GlobalOptions>(app->Global());
    TakeTheStored<UserOptions>(app->User());
    app->LoadAccounts();
    // What the application's construction takes from the options.
    app->Tips().SetOff(!app->User().showToolTips.GetBool());
    StartProgram();
  }

  // The options of a new run: what the settings hold, else the defaults; a
  // change that was never written is gone.
  template <class O>
  static void TakeTheStored(O& live) {
    O stored;
    stored.ReadAll();
    for (int i = 0; i < live.Count() && i < stored.Count(); ++i) {
      const QVariant value = stored.At(i)->Value();
      if (live.At(i)->Value() != value) live.At(i)->SetValue(value);
    }
    // The list options read their entries afresh.
    live.ReadAll();
  }

  // Runs the entry as the player does and checks that the player saw it:
  // no loop, no error box, and either an effect or, for an entry whose work
  // is not there yet, a notice.
  void Check(int command, const QString& caption, const std::function<void()>& trigger,
             const std::function<void()>& expectFault) {
    Told heard;
    CurrentTold() = &heard;
    const Seen before = Seen::Now();
    {
      LoopGuard guard(command);
      BoxCloser boxes;
      trigger();
      Settle();
    }
    const Seen after = Seen::Now();
    CurrentTold() = nullptr;
    const QStringList made = after.NewWindows(before);
    const QString what = QStringLiteral(" (boxes [%1] notices [%2] new windows [%3])")
                             .arg(heard.boxes.join(QLatin1String("; ")), heard.notices.join(QLatin1String("; ")),
                                  made.join(QLatin1String(", ")));
    QString fault;
    if (heard.loops > 0)
      fault = QStringLiteral("the command came back more than %1 times").arg(kLoopBound);
    else if (!heard.errorBoxes.isEmpty())
      fault = QStringLiteral("an error box: ") + heard.errorBoxes.join(QLatin1String("; "));
    else if (heard.boxes.size() > kBoxBound)
      fault = QStringLiteral("the box keeps coming back");
    else if (std::any_of(heard.notices.begin(), heard.notices.end(), SaysNotThereYet))
      fault = QStringLiteral("a notice that it is not there yet");
    else if (PendingSeams::IsPending(SeamOfCommand(command)))
      // A stand-in such as the About box answers the player too.
      fault = heard.notices.isEmpty() && heard.boxes.isEmpty() && made.isEmpty()
                  ? QStringLiteral("no notice that it is not there yet")
                  : QString();
    else if (heard.boxes.isEmpty() && heard.notices.isEmpty() && made.isEmpty() && after.game == before.game &&
             after.pieces == before.pieces && after.options == before.options && after.sounds == before.sounds &&
             after.desk == before.desk && after.screen == before.screen && after.gallery == before.gallery)
      fault = QStringLiteral("nothing to be seen happened");
    if (expectFault) expectFault();
    QVERIFY2(fault.isEmpty(), qPrintable(caption + QLatin1String(": ") + fault + what));
  }

  // A right click on the spot of the board where the menu opens: empty
  // board, a piece, or the first tray's square.
  enum Where { kOnBoard, kOnPiece, kOnTray };
  bool OpenMenu(Where where) {
    GameTestApp* app = gametest::Shared();
    QWidget* target = app->MainBoard();
    QPoint at;
    if (where == kOnTray) {
      Tray* tray = app->Windows().trays.Count() > 0 ? app->Windows().trays.At(0) : nullptr;
      if (!tray || !tray->GetWindow()) return false;
      target = tray->GetWindow();
      at = QPoint(target->width() / 2, target->height() / 2);
    } else if (!(where == kOnPiece ? PieceSpot(at, false) : EmptySpot(at))) {
      return false;
    }
    PointAt(*target, at);
    QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, at);
    return true;
  }

  // A point of the main board where a loose piece lies on top, one the
  // player can pick up; a nailed one when asked, nailed here for the
  // purpose.
  bool PieceSpot(QPoint& at, bool nailed) {
    Puzzle& puzzle = Game();
    for (int index = 0; index < puzzle.CountPieces(); ++index) {
      Piece* piece = puzzle.GetPiece(index);
      if (!piece || piece->GetWindow() != WinId(WinId::kMainBoard) || piece->IsAnchored() || piece->IsNailed())
        continue;
      if (Pieces(&puzzle, piece).Count() > 1) continue;
      const Rect r = piece->GetRect();
      const QPoint centre(r.x + r.width / 2, r.y + r.height / 2);
      KwParms parms;
      parms.window = WinId(WinId::kMainBoard);
      parms.point = PointF(centre.x(), centre.y());
      if (puzzle.PieceAt(parms) != index) continue;
      if (nailed) {
        piece->SetFlag(Piece::kNailHolder, true);
        piece->SetNailed(true, true);
      }
      at = centre;
      return true;
    }
    return false;
  }

  // A point of the main board where a piece lies on top of another: one
  // that covers others already, else one carried onto another and put
  // down there.
  bool CoveringSpot(QPoint& at) {
    Puzzle& puzzle = Game();
    QPoint from;
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The piece carried on the last attempt lies elsewhere now.
      if (!PieceSpot(from, false)) return false;
      // The answer is asked afresh: a piece keeps its last one.
      for (int index = 0; index < puzzle.CountPieces(); ++index)
        if (Piece* piece = puzzle.GetPiece(index)) piece->ClearCoverCache();
      for (int index = 0; index < puzzle.CountPieces(); ++index) {
        Piece* piece = puzzle.GetPiece(index);
        if (!piece || piece->GetWindow() != WinId(WinId::kMainBoard) || !piece->CoversOthers()) continue;
        const Rect r = piece->GetRect();
        at = QPoint(r.x + r.width / 2, r.y + r.height / 2);
        KwParms parms;
        parms.window = WinId(WinId::kMainBoard);
        parms.point = PointF(at.x(), at.y());
        if (puzzle.PieceAt(parms) == index) return true;
      }
      // Carry the top piece onto another one that does not join it.
      WPuz* board = gametest::Shared()->MainBoard();
      Piece* under = nullptr;
      KwParms fromParms;
      fromParms.window = WinId(WinId::kMainBoard);
      fromParms.point = PointF(from.x(), from.y());
      const int carried = puzzle.PieceAt(fromParms);
      // Not a neighbour of the carried piece, which it would join instead.
      const Piece* top = carried >= 0 ? puzzle.GetPiece(carried) : nullptr;
      auto neighbours = [top](int index) {
        for (int i = 0; top && i < top->CountNeighbours(); ++i)
          if (top->GetNeighbour(i) == index) return true;
        return false;
      };
      for (int index = puzzle.CountPieces() - 1; index >= 0 && !under; --index)
        if (index != carried && !neighbours(index) && puzzle.GetPiece(index)->GetWindow() == WinId(WinId::kMainBoard))
          under = puzzle.GetPiece(index);
      if (!under) return false;
      Click(*board, Qt::LeftButton, from);
      if (!Game().sprite) return false;
      // Put down where its cell lies on the other's: it covers it whole.
      const Point grab = Game().sprite->grabOffset;
      const Rect cell = top->GetRotatedCellRect();
      const Rect place = top->GetRect();
      const Rect target = under->GetRotatedCellRect();
      const QPoint onto(target.x - (cell.x - place.x) + grab.x, target.y - (cell.y - place.y) + grab.y);
      Move(*board, onto);
      Click(*board, Qt::LeftButton, onto);
    }
    return false;
  }

  // A piece sent into the first tray, which is then opened: the point of
  // the tray's window where the piece lies, and the window.
  QWidget* PieceInOpenTray(QPoint& at) {
    GameTestApp* app = gametest::Shared();
    WPuz* board = app->MainBoard();
    Tray* tray = app->Windows().trays.Count() > 0 ? app->Windows().trays.At(0) : nullptr;
    QPoint onBoard;
    if (!board || !tray || !PieceSpot(onBoard, false)) return nullptr;
    KwParms parms;
    parms.window = WinId(WinId::kMainBoard);
    parms.point = PointF(onBoard.x(), onBoard.y());
    Piece* piece = Game().GetPiece(Game().PieceAt(parms));
    PointAt(*board, onBoard);
    SendCommand(board, IdNum(13081), tray->number);
    Settle();
    tray->Open();
    Settle();
    QWidget* window = tray->GetWindow();
    if (!piece || !window || piece->GetWindow() != WinId(tray->number)) return nullptr;
    const Rect r = piece->GetRect();
    at = QPoint(r.x + r.width / 2, r.y + r.height / 2);
    return window;
  }

  // A press and a release of the button at the point, as the system
  // delivers them, then the desk settles.
  void Click(QWidget& window, Qt::MouseButton button, const QPoint& at, int modifiers = 0) {
    PointAt(window, at);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    QMouseEvent press(QEvent::MouseButtonPress, at, window.mapToGlobal(at), button, button, keys);
    QApplication::sendEvent(&window, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window.mapToGlobal(at), button, Qt::NoButton, keys);
    QApplication::sendEvent(&window, &release);
    Settle();
  }
  // The pointer moved across the window in steps, no button held.
  void Move(QWidget& window, const QPoint& to) {
    const QPoint from = window.mapFromGlobal(QPoint(input->pointer.x, input->pointer.y));
    for (int step = 1; step <= 4; ++step) {
      const QPoint at = from + (to - from) * step / 4;
      PointAt(window, at);
      QMouseEvent move(QEvent::MouseMove, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&window, &move);
    }
    Settle();
  }

  // A point of the main board with no piece and no mini image.
  bool EmptySpot(QPoint& at) {
    WPuz* board = gametest::Shared()->MainBoard();
    for (int y = board->height() - 80; y > 80; y -= 23)
      for (int x = board->width() / 3; x < board->width() - 80; x += 29) {
        KwParms parms;
        parms.window = WinId(WinId::kMainBoard);
        parms.point = PointF(x, y);
        if (Game().PieceAt(parms) >= 0) continue;
        if (board->ShowsMiniImage() && board->GetMiniImageRect().Contains(Point(x, y))) continue;
        at = QPoint(x, y);
        return true;
      }
    return false;
  }

  void PointAt(QWidget& window, const QPoint& at) {
    const QPoint global = window.mapToGlobal(at);
    input->pointer = Point(global.x(), global.y());
    QCursor::setPos(global);
  }
  void HoldModifiers(int modifiers) { input->modifiers = modifiers; }

  // Posted events, the game's tick and Qt's events, with the clock moved
  // on, until the animations have ended.
  void Settle() {
    GameTestApp* app = gametest::Shared();
    for (int round = 0; round < kSettleRounds; ++round) {
      clock->Advance(100);
      DispatchPosted(app, true);
      app->OnTick();
      QCoreApplication::processEvents();
      AnimatorList* running = app->RunningAnimators();
      AnimationDriver* driver = AnimationDriver::Get(false);
      if (round >= 10 && (!running || running->IsEmpty()) && (!driver || driver->GroupCount() == 0)) break;
    }
  }

 private:
  // As the program's start does it: the desk, the start-up load it posts
  // and the save macro it fills.
  void StartProgram() {
    GameTestApp* app = gametest::Shared();
    if (!AppRoles::Catalogue().IsOpen()) {
      Error opened = AppRoles::Catalogue().Open(String(world->puzzles.path()));
      if (!opened.IsOk()) return;
    }
    if (!app->CreateDeskWindow()) return;
    app->ShowDeskWindow();
    PostEvn(new EvnCommand(IdNum(KwApp::CmdStartLoad), 0), &Game(), Ticks(KwApp::DelayStartLoadMs));
    PostEvn(new EvnCommand(IdNum(KwApp::CmdFillSaveMacro), 0), app, Ticks(KwApp::DelaySaveMacroMs));
    for (int round = 0; round < 10; ++round) {
      QCoreApplication::processEvents();
      clock->Advance(100);
      DispatchPosted(app, true);
    }
    Settle();
    // The gallery comes in once the start has put a game on the desk, as
    // a player meets it who picked a puzzle; the start without one opens
    // the gallery in place of the game (the first-start tests).
    WDir::InstallGallery();
    started = true;
    startSeen = Seen::Now();
  }

  // Back to no desk and no game, whatever the entry left: a quit, a
  // window, full screen.
  void EndProgram() {
    if (!started) return;
    GameTestApp* app = gametest::Shared();
    app->CloseWarning(true);
    KwAppDesk::Hooks().showGallery = nullptr;
    KwAppDesk::Hooks().hideGallery = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && widget != WKwDesk::Get()) widget->hide();
    Game().Close(false);
    app->EndDeskWindow();
    app->SetTerminating(false);
    app->quitDone = false;
    // A quit the row asked for leaves Qt's quit mark set, which ends every
    // later modal loop at once; the application's own loop clears it when
    // it returns, as the program's run would.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    for (int round = 0; round < 5; ++round) {
      clock->Advance(100);
      DispatchPosted(app, true);
      QCoreApplication::processEvents();
    }
    if (WDir* gallery = WDir::OpenGallery()) {
      // What its picture loader still hands over arrives before the end.
      gallery->thumbs.StopRun(true);
      gallery->thumbs.Wait(-1);
    }
    if (AppRoles::Catalogue().IsOpen()) AppRoles::Catalogue().Close();
    started = false;
  }

  std::unique_ptr<World> world;
  std::unique_ptr<testclock::ClockScope> clock;
  std::unique_ptr<testscreen::ScreenScope> screen;
  std::unique_ptr<desktest::InputScope> input;
  Value priorClock;
  QTimer ticker;
  bool started = false;
  Seen startSeen;
};

// The key that the board's key table binds to a command that no part of
// the program answers: a known gap, not a fault of an entry.
inline void ExpectKnownFault(int command, int key = 0, int modifiers = 0) {
  (void)key, (void)modifiers;
  switch (command) {
    case 13062:
      QEXPECT_FAIL("", "the key table binds the command, but no part of the program answers it", Abort);
      break;
    default:
      break;
  }
}

}  // namespace sweeptest
