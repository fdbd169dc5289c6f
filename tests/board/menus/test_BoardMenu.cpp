/*
 * Checks the context menus of the board's windows without a menu ever opening on screen: which
 * entries a click brings up, how they look, and what choosing one does. MenuScene puts RunMenu in
 * place of the menu's own loop and saves the settings it touches. A test sets up the scene, then
 * calls ContextMenu on a window. RunMenu writes what it sees into the scene's MenuRun and triggers
 * the entry the test picked. The test then compares that record and the window's logs with its
 * table row. The scene must exist before ContextMenu is called, since RunMenu reads the run
 * through a global pointer.
 */
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Action.h"
#include "app/DefaultAnswers.h"
#include "app/KwApp.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRoles.h"
#include "tests/TestRegistry.h"
#include "tests/board/SpriteTestKit.h"

using spritetest::Scene;

namespace {

// One menu entry copied by value, so that it can be compared after the menu and its actions are
// gone. A param of 0 means that the entry carries no value, or that the value is 0.
struct Entry {
  int id = 0;
  QString text;
  bool checkable = false;
  bool checked = false;
  bool posts = false;
  qint64 param = 0;
};

// What the menu runner saw while the menu was open.
struct MenuRun {
  // Holds only entries that are an Action, so positions skip anything else in the menu, and the
  // position in a test row is an index into this list.
  QVector<Entry> entries;
  // The entry to choose (its position among the entries); -1: none.
  int choose = -1;
  // Counts the menus run, so a click that opens none, or a second one, shows.
  int runs = 0;
  // Stays -1 when there is no desk, which differs from both the 0 expected after a menu and the 1
  // expected during one.
  int countDuring = -1;
  QString helpDuring;
  bool pieceMenuOpenDuring = false;
  IdxPiece recordedDuring = -1;
  // Set by the test before the click. While it is null the recorded piece is not read and
  // recordedDuring stays -1.
  WPuz* recordingWindow = nullptr;
  // Where the pointer goes while the menu is open; none when unset.
  bool movePointer = false;
  Point pointerTo;
};
// The runner is a plain function without state of its own, so it finds its record here. It is
// valid only while a MenuScene lives, and one scene at a time can use it.
MenuRun* currentRun = nullptr;

// Takes the place of the menu's loop. It first notes the application's state, then the entries,
// then moves the pointer, and triggers the chosen entry last, because the command may delete what
// the earlier steps read. It returns the chosen action, or null when none is chosen or the action
// died with its menu.
QAction* RunMenu(Menu& menu) {
  MenuRun& run = *currentRun;
  ++run.runs;
  if (KwAppDesk* desk = KwAppDesk::Get()) run.countDuring = desk->contextMenus;
  run.helpDuring = Application::Get()->HelpTopic();
  run.pieceMenuOpenDuring = BoardRoles::Controls().IsPieceMenuOpen();
  if (run.recordingWindow) run.recordedDuring = run.recordingWindow->recordedPiece;
  QVector<QAction*> actions;
  for (QAction* entry : menu.actions()) {
    // An entry that is not an Action has no id or param, so it is left out of both lists, which
    // keeps their indexes equal.
    auto* action = dynamic_cast<Action*>(entry);
    if (!action) continue;
    actions << action;
    run.entries << Entry{int(action->id.Get()), action->text(), action->isCheckable(), action->isChecked(),
                         action->Posts(), action->MatchesParam() ? qint64(action->param) : 0};
  }
  // The pointer moves before any choice is made, as if the player had gone to an entry, so a later
  // warp back can be told apart from a pointer that never moved.
  if (run.movePointer) spritetest::Pointer() = run.pointerTo;
  // Both -1 and a position past the last entry count as a dismissed menu, so a wrong position in a
  // test sends no command instead of reading out of range.
  if (run.choose < 0 || run.choose >= actions.size()) return nullptr;
  // The command may take the window and the menu with it, as the menu's own
  // loop then answers no entry.
  QPointer<QAction> chosen = actions.at(run.choose);
  // Runs the connected handlers before it returns. If one of them deletes the action, the QPointer
  // turns null and the caller gets null instead of a dangling pointer.
  chosen->trigger();
  return chosen.data();
}

QVector<int> Ids(const MenuRun& run) {
  QVector<int> ids;
  for (const Entry& entry : run.entries) ids << entry.id;
  return ids;
}

// The help topics the windows opened.
QStringList& HelpOpened() {
  // Shared by all tests in the process; each MenuScene empties it on construction, so entries from
  // an earlier scene do not count.
  static QStringList topics;
  return topics;
}
void OpenHelp(const String& topic, AWindow*, bool) { HelpOpened() << QString(topic); }

QVector<Point>& Warps() {
  // Pointer moves asked for through WPuz::warpPointer end up here instead of moving the real
  // pointer. Each new MenuScene clears the list.
  static QVector<Point> warps;
  return warps;
}
void NoteWarp(const Point& at) { Warps() << at; }

// A loupe that counts how often it was shown again.
class CountingLoupe : public Loupe {
 public:
  // Counts the call and sets the shown flag itself, without calling the base class.
  void Show() override {
    ++shows;
    flags |= kShown;
  }
  int shows = 0;
};

// Where the click goes.
enum Where { kClock, kLoupe, kSelection, kTray, kPiece, kMiniImage, kBoard };

// One board scene with what the menus read, put back at the end.
struct MenuScene : Scene {
  // Saves each hook and setting before it changes it, so that the destructor can put them back.
  // Four pieces are placed with their corners at 100 and 300, which leaves the click points for
  // the board menu and the selection to other things.
  MenuScene() {
    currentRun = &run;
    Menu::SetRunner(&RunMenu);
    AWindow::SetHelpOpener(&OpenHelp);
    priorWarp = WPuz::warpPointer;
    WPuz::warpPointer = &NoteWarp;
    priorDeveloper = Piece::developerMode;
    Piece::developerMode = [] { return false; };
    HelpOpened().clear();
    Warps().clear();
    KwApp& app = *KwApp::Get();
    priorClock = app.User().clockInDesktop.AsValue();
    priorTime = app.User().time0_24.AsValue();
    priorHide = app.User().hideEmptyTrays.AsValue();
    priorAdjust = app.User().adjustMiniImage.AsValue();
    // Starts from the 12-hour form, so that the second clock entry, 12475, is the checked one
    // unless a test changes the setting.
    app.User().time0_24.SetValue(Value(0));
    // Texts of their own for the captions, so that a caption taken from
    // the wrong id shows.
    Translator* table = app.GetTranslator();
    // Without a translator a table is made for this scene, and ownTexts tells the destructor to
    // take it out again. A table that was there already stays, together with the texts added
    // below.
    if (!table) {
      table = new Translator;
      app.SetTranslator(table);
      ownTexts = true;
    }
    // Only ids without a text get one, for example "Text 12498" for 12498. Distinct captions
    // matter where an entry borrows another id's text, such as 13118 showing the text of 160.
    for (int id : {160, 164, 12470, 12474, 12475, 12498, 12508, 12516, 12517, 12566, 13016, 13029, 13030, 13032,
                   13065, 13115, 13118})
      if (Tr(IdNum(id)).isEmpty()) table->Add(String(QString("Text %1").arg(id)), id);
    main->clockSize = Size(80, 20);
    main->miniImagePos = Point(WPuz::kUnset, WPuz::kUnset);
    scene().Place(0, Point(100, 100));
    scene().Place(1, Point(300, 100));
    scene().Place(2, Point(300, 300));
    scene().Place(3, Point(100, 300));
  }
  // Runs while the base scene's window and puzzle still exist, since their members are cleaned up
  // here before Scene's own destructor.
  ~MenuScene() {
    KwApp& app = *KwApp::Get();
    app.User().clockInDesktop.SetValue(priorClock);
    app.User().time0_24.SetValue(priorTime);
    app.User().hideEmptyTrays.SetValue(priorHide);
    app.User().adjustMiniImage.SetValue(priorAdjust);
    app.giftPlayer = 0;
    if (ownTexts) app.SetTranslator(nullptr);
    // The selection rectangle made by Select is released here, and the pointer cleared so that the
    // window does not keep the address of a deleted object.
    if (main->trackRect) {
      delete main->trackRect;
      main->trackRect = nullptr;
    }
    // An end-of-tracking command left in the queue would otherwise be delivered by the next test
    // that dispatches posted commands.
    DropPostedCommands(IdNum(KwTrackRect::kCmdTrackingEnded));
    puzzle.history.Reset();
    KwAppDesk::Get()->SetLoupe(nullptr);
    gallery.reset();
    Piece::developerMode = priorDeveloper;
    WPuz::warpPointer = priorWarp;
    AWindow::SetHelpOpener(nullptr);
    Menu::SetRunner(nullptr);
    // Cleared after the runner is taken out, so RunMenu is not installed while there is no record
    // to write to.
    currentRun = nullptr;
  }
  Scene& scene() { return *this; }

  // The desk takes ownership; the returned pointer is for setting flags and reading the count, and
  // must not be used once the desk's loupe is replaced or the scene has ended.
  CountingLoupe* AddLoupe() {
    auto made = std::make_unique<CountingLoupe>();
    CountingLoupe* loupe = made.get();
    KwAppDesk::Get()->SetLoupe(std::move(made));
    return loupe;
  }
  // A selection rectangle with its counts of selected and nailed pieces.
  void Select(const Rect& area, int selected, int nailed) {
    // The rectangle is filled in directly, with no mouse tracking: value1 holds the number of
    // selected pieces and value2 how many of them are nailed.
    TrackParms parms;
    auto* track = new KwTrackRect(main.get(), parms, Point(area.x, area.y));
    track->x = area.x;
    track->y = area.y;
    track->width = area.width;
    track->height = area.height;
    track->value1 = selected;
    track->value2 = nailed;
    main->trackRect = track;
  }
  void ShowGallery(bool visible) {
    gallery = std::make_unique<Window>(nullptr, WPrms());
    // The scene's unique_ptr owns this window. If closing it also deleted it, it would be freed
    // twice.
    gallery->setAttribute(Qt::WA_DeleteOnClose, false);
    if (visible) gallery->show();
    KwAppDesk::Get()->gallery = gallery.get();
  }
  // One recorded piece at a depth of one is enough to make entry 162 appear in the tray and board
  // menus.
  void AddHistory() {
    puzzle.history.AddDepth(1);
    puzzle.history.RecordPiece(*puzzle.GetPiece(0));
  }

  // Sets up what the modifiers name and returns the window and the point
  // of the click.
  WPuz* Prepare(int where, const QStringList& mods, Point& at) {
    // Modifiers are matched by their exact text and unknown ones are ignored, so a misspelt
    // modifier gives the plain scene without any error. "beside" is not handled here; entries()
    // moves the click for it.
    KwApp& app = *KwApp::Get();
    if (mods.contains("gift")) app.giftPlayer = 1;
    if (mods.contains("no clock")) app.User().clockInDesktop.SetValue(Value(0));
    if (mods.contains("gallery shown")) ShowGallery(true);
    if (mods.contains("gallery hidden")) ShowGallery(false);
    if (mods.contains("history")) AddHistory();
    if (mods.contains("not rotatable")) puzzle.level.flags |= PuzLevel::NoRotation;
    if (mods.contains("no helps")) puzzle.options |= PuzHeader::OptNoHelps;
    if (mods.contains("not playing")) puzzle.state |= PuzHeader::StLoading;
    if (mods.contains("completed")) puzzle.state |= PuzHeader::StCompleted;
    // Has an effect in the table only together with "completed": entry 13086 then takes the place
    // of 13085.
    if (mods.contains("other picture")) puzzle.state |= 0x20000;
    if (mods.contains("edge filter")) puzzle.state |= 0x8;
    if (mods.contains("nailed")) puzzle.GetPiece(0)->SetFlag(Piece::kNailed, true);
    if (mods.contains("covers")) puzzle.GetPiece(0)->SetFlag(Piece::kCoversOthers, true);
    if (mods.contains("developer")) Piece::developerMode = [] { return true; };
    if (mods.contains("linked")) puzzle.GetPiece(0)->linkMask = 1;
    if (mods.contains("hide empty")) app.User().hideEmptyTrays.SetValue(Value(1));
    if (mods.contains("no adjust")) app.User().adjustMiniImage.SetValue(Value(0));
    switch (where) {
      case kClock: {
        // The rectangle is asked for even when "no clock" is set, so the click falls on the same
        // spot and has to reach the board menu instead.
        const Rect clock = main->ClockRect();
        at = Point(clock.x + clock.width / 2, clock.y + clock.height / 2);
        return main.get();
      }
      case kLoupe: {
        // The loupe is installed but not marked as shown, so the click goes to its icon in the
        // main window.
        CountingLoupe* loupe = AddLoupe();
        if (mods.contains("docked")) loupe->flags |= Loupe::kDocked;
        const Rect icon = main->LoupeIconRect(false);
        at = Point(icon.x + icon.width / 2, icon.y + icon.height / 2);
        return main.get();
      }
      case kSelection: {
        const bool small = mods.contains("small");
        // Of three selected pieces, 3, 1 or 0 are nailed. The table expects 13098 once at least
        // one is nailed, and 13097 as long as at least one is not.
        const int nailed = mods.contains("all nailed") ? 3 : mods.contains("some nailed") ? 1 : 0;
        // The small rectangle ends at 405, so the click at 450 lies outside it. The selection menu
        // is expected all the same, only without 13092.
        Select(small ? Rect(400, 400, 5, 5) : Rect(400, 400, 200, 100), 3, nailed);
        at = Point(450, 450);
        return main.get();
      }
      case kTray: {
        // The click points are in the tray window's own coordinates: 30, 30 hits piece 0, placed
        // at 20, 20, and 200, 150 falls on empty space.
        boardtest::TrayWindow* window = AddTray(2, Rect(900, 300, 300, 200));
        Tray& tray = window->GetTray();
        if (mods.contains("minimised")) tray.flags |= Tray::kMinimized;
        if (mods.contains("second state")) tray.flags |= Tray::kSecondState;
        if (mods.contains("piece")) {
          scene().Place(0, Point(20, 20), WinId(2));
          tray.count = 1;
          at = Point(30, 30);
        } else {
          at = Point(200, 150);
        }
        return window;
      }
      case kPiece:
        at = Point(110, 110);
        return main.get();
      case kMiniImage:
        // The position decides the entries: 0, 0 drops 12509, 40, 8 drops 12508, and 3, 3 keeps
        // both. "moved" wins if "at home" is given too.
        main->miniImagePos = mods.contains("moved") ? Point(40, 8) : mods.contains("at home") ? Point(0, 0)
                                                                                              : Point(3, 3);
        // A mini image of 122 x 92: half the picture, grown by 2.
        puzzle.workingPicture.reset(spritetest::SolidPicture(240, 180, Color(240, 240, 240, 255)));
        puzzle.gameOptions.hideMiniImage.SetValue(::Value(QVariant(0)));
        {
          // The centre is computed last, because the rectangle depends on the position, the
          // picture and the option set just before.
          const PointF centre = main->GetMiniImageRect().CenterF();
          at = Point(int(centre.x), int(centre.y));
        }
        return main.get();
      default:
        at = Point(600, 50);
        return main.get();
    }
  }

  // Filled by RunMenu through currentRun; a test sets choose and the pointer fields before it
  // opens the menu.
  MenuRun run;
  bool ownTexts = false;
  std::unique_ptr<Window> gallery;
  Value priorClock, priorTime, priorHide, priorAdjust;
  void (*priorWarp)(const Point&) = nullptr;
  bool (*priorDeveloper)() = nullptr;
};

}  // namespace

// Each test pairs a _data method, whose rows Qt Test feeds in one at a time, with a method that
// builds a fresh MenuScene for the row. State changed by one row is therefore put back before the
// next.
class TestBoardMenu : public QObject {
  Q_OBJECT

 private slots:
  // The menus' entries reach their windows through the signal bridge, as
  // in the program.
  void initTestCase() {
    LoadIcons();
    InstallSignalBridge();
  }

  // What lies under the click decides the menu; each menu holds its
  // entries in their order, raises the application's count of context
  // menus while it is open and names its help topic.
  void entries_data() {
    // The ids column lists the entries from top to bottom, and an empty help column means that the
    // menu names no topic. 13009 stands twice in the board menu because its two entries differ
    // only in value and caption, which entryStates checks.
    QTest::addColumn<int>("where");
    QTest::addColumn<QStringList>("mods");
    QTest::addColumn<QVector<int>>("ids");
    QTest::addColumn<QString>("help");
    using L = QStringList;
    using V = QVector<int>;
    QTest::newRow("clock") << int(kClock) << L() << V{12474, 12475} << "";
    QTest::newRow("clock not on the desk: board menu")
        << int(kClock) << L{"no clock"}
        << V{13016, 13021, 13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 159, 169, 164} << "";
    QTest::newRow("loupe") << int(kLoupe) << L() << V{13029, 13030, 169} << "";
    QTest::newRow("selection") << int(kSelection) << L() << V{13091, 13092, 13097, 169, 13139} << "multispuz";
    QTest::newRow("selection, some nailed")
        << int(kSelection) << L{"some nailed"} << V{13091, 13092, 13097, 13098, 169, 13139} << "multispuz";
    QTest::newRow("selection, all nailed")
        << int(kSelection) << L{"all nailed"} << V{13091, 13092, 13098, 169, 13139} << "multispuz";
    QTest::newRow("selection smaller than a piece")
        << int(kSelection) << L{"small"} << V{13091, 13097, 169, 13139} << "multispuz";
    QTest::newRow("selection, not rotatable")
        << int(kSelection) << L{"not rotatable"} << V{13091, 13092, 13097, 169} << "multispuz";
    QTest::newRow("selection, no helps")
        << int(kSelection) << L{"no helps"} << V{13091, 13092, 13097, 169} << "multispuz";
    QTest::newRow("tray, empty space")
        << int(kTray) << L() << V{13115, 13065, 12470, 12456, 13118, 169} << "";
    QTest::newRow("tray with history")
        << int(kTray) << L{"history"} << V{13115, 13065, 12470, 12456, 162, 13118, 169} << "";
    QTest::newRow("tray holding a piece, beside it")
        << int(kTray) << L{"piece", "beside"} << V{13115, 13065, 12470, 12456, 13117, 13118, 169} << "";
    // On a minimised tray the piece under the click is passed over and the tray's own short menu
    // comes up.
    QTest::newRow("minimised tray, on a piece")
        << int(kTray) << L{"minimised", "piece"} << V{13100, 13065, 12516, 169} << "";
    QTest::newRow("tray piece: piece menu")
        << int(kTray) << L{"piece"} << V{13077, 13078, 13089, 13083, 169} << "";
    QTest::newRow("piece") << int(kPiece) << L() << V{13077, 13078, 13089, 13083, 169} << "";
    // Without rotation 13077 and 13078 go. A nailed piece loses them as well and shows 13090 in
    // place of 13089.
    QTest::newRow("piece, not rotatable") << int(kPiece) << L{"not rotatable"} << V{13089, 13083, 169} << "";
    QTest::newRow("nailed piece") << int(kPiece) << L{"nailed"} << V{13090, 13083, 169} << "";
    QTest::newRow("piece covering others")
        << int(kPiece) << L{"covers"} << V{13077, 13078, 13089, 13080, 13083, 169} << "";
    QTest::newRow("piece of a completed puzzle")
        << int(kPiece) << L{"completed"} << V{13077, 13078, 13089, 13085, 13083, 169} << "";
    QTest::newRow("completed, other picture")
        << int(kPiece) << L{"completed", "other picture"} << V{13077, 13078, 13089, 13086, 13083, 169} << "";
    QTest::newRow("piece, no helps") << int(kPiece) << L{"no helps"} << V{13077, 13078, 13089, 169} << "";
    // 13079 needs both developer mode and a joined piece; the next row has only the first and gets
    // the ordinary menu.
    QTest::newRow("developer, joined piece")
        << int(kPiece) << L{"developer", "linked"} << V{13079, 13077, 13078, 13089, 13083, 169} << "";
    QTest::newRow("developer, loose piece")
        << int(kPiece) << L{"developer"} << V{13077, 13078, 13089, 13083, 169} << "";
    QTest::newRow("mini image") << int(kMiniImage) << L() << V{12501, 12509, 12508, 169} << "miniimage";
    QTest::newRow("mini image at home") << int(kMiniImage) << L{"at home"} << V{12501, 12508, 169} << "miniimage";
    QTest::newRow("mini image moved") << int(kMiniImage) << L{"moved"} << V{12501, 12509, 169} << "miniimage";
    QTest::newRow("mini image, gift") << int(kMiniImage) << L{"gift"} << V{12509, 12508, 169} << "miniimage";
    QTest::newRow("board")
        << int(kBoard) << L()
        << V{13016, 13021, 13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 159, 169, 164} << "";
    QTest::newRow("board, gift player")
        << int(kBoard) << L{"gift"}
        << V{12482, 13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 13063, 159, 169, 164} << "";
    QTest::newRow("board, gallery shown")
        << int(kBoard) << L{"gallery shown"}
        << V{13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 159, 169, 164} << "";
    // A gallery window that exists but is hidden counts as no gallery, so 13016 and 13021 are
    // back, unlike in the row above.
    QTest::newRow("board, gallery hidden")
        << int(kBoard) << L{"gallery hidden"}
        << V{13016, 13021, 13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 159, 169, 164} << "";
    QTest::newRow("board, history")
        << int(kBoard) << L{"history"}
        << V{13016, 13021, 13009, 13009, 12470, 13272, 13026, 13024, 13032, 13088, 12456, 162, 159, 169, 164} << "";
    QTest::newRow("board, no helps")
        << int(kBoard) << L{"no helps"}
        << V{13016, 13021, 13009, 13009, 12470, 13272, 13026, 13024, 13088, 12456, 159, 169, 164} << "";
    // Without a running game six entries drop out, from 13272 to 12456, which leaves 8 of the
    // usual 14.
    QTest::newRow("board, no game") << int(kBoard) << L{"not playing"}
                                    << V{13016, 13021, 13009, 13009, 12470, 159, 169, 164} << "";
  }
  // Opens the menu and dismisses it, as choose stays -1, so only its contents and the state around
  // it are compared.
  void entries() {
    QFETCH(int, where);
    QFETCH(QStringList, mods);
    QFETCH(QVector<int>, ids);
    QFETCH(QString, help);
    MenuScene scene;
    Point at;
    WPuz* window = scene.Prepare(where, mods, at);
    // The "piece" modifier puts the click on the piece, so for a click beside it the point is
    // moved after Prepare.
    if (mods.contains("beside")) at = Point(200, 150);
    window->ContextMenu(at);
    QCOMPARE(scene.run.runs, 1);
    QCOMPARE(Ids(scene.run), ids);
    QCOMPARE(scene.run.countDuring, 1);
    // The count and the help topic must go back to 0 and empty once the menu has closed, even
    // though nothing was chosen.
    QCOMPARE(KwAppDesk::Get()->contextMenus, 0);
    QCOMPARE(scene.run.helpDuring, help);
    QCOMPARE(Application::Get()->HelpTopic(), String());
  }

  // How entries look and what they carry: checks, captions of other ids,
  // tray numbers, posting.
  void entryStates_data() {
    QTest::addColumn<int>("where");
    QTest::addColumn<QStringList>("mods");
    // Position counts from 0 among the recorded entries; caption is the id whose text the entry
    // shows, which may differ from its own id.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("posts");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<int>("caption");
    using L = QStringList;
    QTest::newRow("12-hour clock checked") << int(kClock) << L() << 1 << 12475 << true << false << qint64(0) << 12475;
    QTest::newRow("24-hour clock unchecked") << int(kClock) << L() << 0 << 12474 << false << false << qint64(0) << 12474;
    QTest::newRow("free loupe checked") << int(kLoupe) << L() << 0 << 13029 << true << false << qint64(0) << 13029;
    QTest::newRow("docked loupe checked") << int(kLoupe) << L{"docked"} << 1 << 13030 << true << false << qint64(0)
                                          << 13030;
    QTest::newRow("tray entry carries the tray") << int(kTray) << L() << 0 << 13115 << false << false << qint64(2)
                                                 << 13115;
    QTest::newRow("tray options carry the tray") << int(kTray) << L() << 1 << 13065 << false << false << qint64(2)
                                                 << 13065;
    QTest::newRow("tray to board carries the tray") << int(kTray) << L() << 2 << 12470 << false << false
                                                    << qint64(2) << 12470;
    // The same entry, 12516, changes its caption with the setting: its own text while empty trays
    // are shown, that of 12517 while they are hidden.
    QTest::newRow("hide empty trays") << int(kTray) << L{"minimised"} << 2 << 12516 << false << false << qint64(0)
                                      << 12516;
    QTest::newRow("show empty trays") << int(kTray) << L{"minimised", "hide empty"} << 2 << 12516 << false << false
                                      << qint64(0) << 12517;
    QTest::newRow("restore tray") << int(kTray) << L{"second state"} << 4 << 13118 << false << false << qint64(0)
                                  << 160;
    QTest::newRow("adjust mini image") << int(kMiniImage) << L() << 2 << 12508 << true << false << qint64(0) << 12508;
    QTest::newRow("adjust mini image off") << int(kMiniImage) << L{"no adjust"} << 2 << 12508 << false << false
                                           << qint64(0) << 12508;
    QTest::newRow("open is posted") << int(kBoard) << L() << 0 << 13016 << false << true << qint64(0) << 13016;
    // Both options entries send 13009; the value, 12565 or 12566, tells them apart, and the first
    // takes its caption from 12498.
    QTest::newRow("game options") << int(kBoard) << L() << 2 << 13009 << false << false << qint64(12565) << 12498;
    QTest::newRow("program options") << int(kBoard) << L() << 3 << 13009 << false << false << qint64(12566)
                                     << 12566;
    QTest::newRow("edge filter") << int(kBoard) << L{"edge filter"} << 8 << 13032 << true << false << qint64(0)
                                 << 13032;
    QTest::newRow("quit is posted") << int(kBoard) << L() << 13 << 164 << false << true << qint64(0) << 164;
  }
  void entryStates() {
    QFETCH(int, where);
    QFETCH(QStringList, mods);
    QFETCH(int, position);
    QFETCH(int, id);
    QFETCH(bool, checked);
    QFETCH(bool, posts);
    QFETCH(qint64, param);
    QFETCH(int, caption);
    MenuScene scene;
    Point at;
    WPuz* window = scene.Prepare(where, mods, at);
    window->ContextMenu(at);
    // Stops the test before the entry is read, should the menu be shorter than the row expects.
    QVERIFY(position < scene.run.entries.size());
    const Entry& entry = scene.run.entries.at(position);
    QCOMPARE(entry.id, id);
    QCOMPARE(entry.checked, checked);
    QCOMPARE(entry.posts, posts);
    QCOMPARE(entry.param, param);
    // Two missing texts would compare as equal, so the expected caption must not be empty.
    QVERIFY(!QString(Tr(IdNum(caption))).isEmpty());
    // In a Qt action's text a shortcut may follow a tab, so only the part before it is compared.
    QCOMPARE(entry.text.section('\t', 0, 0), QString(Tr(IdNum(caption))));
  }

  // A chosen entry reaches the window's handler: at once, or from the queue
  // when it is posted, with its value; a dismissed menu sends nothing.
  void choiceReachesTheWindow_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<qint64>("param");
    QTest::newRow("sent") << 12470 << 4 << false << qint64(0);
    QTest::newRow("sent with its value") << 13009 << 3 << false << qint64(12566);
    QTest::newRow("posted") << 13016 << 0 << true << qint64(0);
    QTest::newRow("dismissed") << 0 << -1 << false << qint64(0);
  }
  void choiceReachesTheWindow() {
    QFETCH(int, id);
    QFETCH(int, position);
    QFETCH(bool, posted);
    QFETCH(qint64, param);
    MenuScene scene;
    scene.run.choose = position;
    scene.main->ContextMenu(Point(600, 50));
    const QVector<int> expected = id == 0 ? QVector<int>() : QVector<int>{id};
    // A posted command must not have arrived yet at this point, while a sent one must be there
    // already.
    QCOMPARE(scene.main->log.commands, posted ? QVector<int>() : expected);
    // Delivers what is queued. The log is then compared whole, so a sent command that was also
    // posted would show up twice and fail.
    DispatchPosted(Application::Get(), true);
    QCOMPARE(scene.main->log.commands, expected);
    if (id != 0) QCOMPARE(scene.main->log.params.last(), param);
    QCOMPARE(KwAppDesk::Get()->contextMenus, 0);
  }

  // The clock menu sets the clock's form and repaints the clock's
  // surroundings; dismissed, it changes and repaints nothing.
  void clockChoice_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("time24");
    QTest::newRow("24 hours") << 0 << 1;
    QTest::newRow("12 hours") << 1 << 0;
    QTest::newRow("dismissed") << -1 << -1;
  }
  void clockChoice() {
    QFETCH(int, position);
    QFETCH(int, time24);
    MenuScene scene;
    // Starts from the opposite of the form to be chosen: choosing 12 hours begins with 1 and must
    // end with 0, choosing 24 hours goes from 0 to 1. A menu that did nothing would fail.
    KwApp::Get()->User().time0_24.SetValue(Value(position == 1 ? 1 : 0));
    const int before = KwApp::Get()->User().time0_24.GetInt();
    scene.run.choose = position;
    Point at;
    scene.Prepare(kClock, {}, at);
    scene.main->ContextMenu(at);
    // A time24 of -1 marks the dismissed row, where the setting must keep its value and nothing
    // may be repainted.
    if (time24 < 0) {
      QCOMPARE(KwApp::Get()->User().time0_24.GetInt(), before);
      QVERIFY(scene.main->log.invalidations.isEmpty());
      return;
    }
    QCOMPARE(KwApp::Get()->User().time0_24.GetInt(), time24);
    Rect grown = scene.main->ClockRect();
    // The repainted area is the clock's rectangle grown by 200 and 400 about its centre; the log
    // must hold exactly this rectangle, among others if need be.
    grown.Inflate(200, 400, Rect::kInflateCentre);
    QVERIFY(scene.main->log.invalidations.contains(grown));
  }

  // The loupe menu switches between docked and free, or, for the mode the
  // loupe is in, shows it again; its help opens the loupe's topic.
  void loupeChoice_data() {
    QTest::addColumn<bool>("docked");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("switches");
    QTest::addColumn<int>("shows");
    QTest::addColumn<QStringList>("help");
    QTest::newRow("free the docked loupe") << true << 0 << true << 0 << QStringList();
    QTest::newRow("dock the free loupe") << false << 1 << true << 0 << QStringList();
    QTest::newRow("free loupe chosen again") << false << 0 << false << 1 << QStringList();
    QTest::newRow("docked loupe chosen again") << true << 1 << false << 1 << QStringList();
    QTest::newRow("help") << false << 2 << false << 0 << QStringList{"loupe"};
    QTest::newRow("dismissed") << false << -1 << false << 0 << QStringList();
  }
  void loupeChoice() {
    QFETCH(bool, docked);
    QFETCH(int, position);
    QFETCH(bool, switches);
    QFETCH(int, shows);
    QFETCH(QStringList, help);
    MenuScene scene;
    scene.run.choose = position;
    Point at;
    scene.Prepare(kLoupe, docked ? QStringList{"docked"} : QStringList(), at);
    // The cast holds because Prepare has just given the desk a CountingLoupe.
    auto* loupe = static_cast<CountingLoupe*>(KwAppDesk::Get()->GetLoupe());
    scene.main->ContextMenu(at);
    // Both directions go through the one command 13028, so choosing the mode the loupe is already
    // in must not send it; that would switch the mode. Show is called once instead.
    QCOMPARE(scene.main->log.commands.contains(13028), switches);
    QCOMPARE(loupe->shows, shows);
    QCOMPARE(HelpOpened(), help);
  }

  // The piece menu keeps the piece and the point for the commands while it
  // is open and lets them go after; a piece lying in another window gets
  // that window's menu, at the point in its coordinates.
  void pieceMenuRecordsThePiece_data() {
    QTest::addColumn<bool>("onMirror");
    QTest::newRow("own window") << false;
    QTest::newRow("piece on the mirror board") << true;
  }
  void pieceMenuRecordsThePiece() {
    QFETCH(bool, onMirror);
    MenuScene scene;
    WPuz* owner = scene.main.get();
    Point click(110, 110);
    Point inOwner(110, 110);
    if (onMirror) {
      scene.Place(0, Point(50, 50), WinId::MirrorBoard(1));
      owner = scene.mirror.get();
      click = Point(860, 60);
      // The expected point is worked out with the same conversion between windows, from the main
      // board's coordinates to the mirror board's.
      inOwner = PosInWin(click, WinId(WinId::kMainBoard)).ToWin(WinId::MirrorBoard(1));
    }
    scene.run.recordingWindow = owner;
    scene.run.choose = 0;
    scene.main->ContextMenu(click);
    // The piece is read by RunMenu while the menu is open, as it is back to -1 when ContextMenu
    // returns. The recorded pointer, in contrast, is still there afterwards.
    QCOMPARE(scene.run.recordedDuring, IdxPiece(0));
    QVERIFY(scene.run.pieceMenuOpenDuring);
    QCOMPARE(owner->recordedPiece, IdxPiece(-1));
    QVERIFY(!BoardRoles::Controls().IsPieceMenuOpen());
    QCOMPARE(owner->recordedPointer.point, inOwner);
    QCOMPARE(static_cast<boardtest::Board*>(owner)->log.commands, QVector<int>{13077});
    // The click came in on the main board, yet the command must go to the window that holds the
    // piece and to no other.
    if (onMirror) QVERIFY(scene.main->log.commands.isEmpty());
  }

  // With the loupe shown, the pointer goes back to where the menu opened
  // after the board, selection and piece menus; not after the clock menu,
  // and not without the loupe.
  void pointerComesBack_data() {
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("loupeShown");
    QTest::addColumn<bool>("restored");
    QTest::newRow("board") << int(kBoard) << true << true;
    QTest::newRow("selection") << int(kSelection) << true << true;
    QTest::newRow("piece") << int(kPiece) << true << true;
    QTest::newRow("clock") << int(kClock) << true << false;
    QTest::newRow("board, loupe hidden") << int(kBoard) << false << false;
  }
  void pointerComesBack() {
    QFETCH(int, where);
    QFETCH(bool, loupeShown);
    QFETCH(bool, restored);
    MenuScene scene;
    Point at;
    scene.Prepare(where, {}, at);
    // Added after Prepare and for every row, so that the rows differ in the loupe's shown flag and
    // not in whether a loupe exists.
    CountingLoupe* loupe = scene.AddLoupe();
    if (loupeShown) loupe->flags |= Loupe::kShown;
    spritetest::Pointer() = Point(320, 240);
    scene.run.movePointer = true;
    scene.run.pointerTo = Point(380, 300);
    scene.main->ContextMenu(at);
    // The warp goes to where the pointer stood when the menu opened, 320, 240, and not to the
    // click point passed to ContextMenu. The list must hold that one move or none.
    QCOMPARE(Warps(), restored ? QVector<Point>{Point(320, 240)} : QVector<Point>());
  }

  // A chosen command that closes the window (and the menu with it) ends
  // the menu's call without touching either again.
  void commandClosingTheWindow_data() {
    QTest::addColumn<bool>("onPiece");
    QTest::newRow("tray menu") << false;
    QTest::newRow("piece menu") << true;
  }
  void commandClosingTheWindow() {
    QFETCH(bool, onPiece);
    MenuScene scene;
    auto* tray = new Tray(3);
    KwAppDesk::Get()->Windows().trays.Add(tray);
    // Held by a QPointer alone, because the window deletes itself when a command reaches it; an
    // owning pointer would delete it again.
    QPointer<boardtest::TrayWindow> window = new boardtest::TrayWindow(Rect(900, 300, 300, 200), *tray, nullptr, WPrms());
    window->deleteOnCommand = true;
    if (onPiece) scene.Place(0, Point(20, 20), WinId(3));
    scene.run.choose = 0;
    window->ContextMenu(onPiece ? Point(30, 30) : Point(200, 150));
    QVERIFY(window.isNull());
    // The count and the piece menu's open state have to be put back even though the window that
    // opened the menu no longer exists.
    QCOMPARE(KwAppDesk::Get()->contextMenus, 0);
    QVERIFY(!BoardRoles::Controls().IsPieceMenuOpen());
  }

  // The spare entry stands in for a command the mode refuses: it belongs
  // to no menu, so nothing of it shows.
  void refusedEntryGetsTheSpare() {
    MenuScene scene;
    KwMenu menu(scene.main.get(), scene.main.get());
    // 13063 is offered in the gift player's board menu and refused here. The caller still gets a
    // usable action and can set its state without checking for null.
    QAction* refused = menu.AddEntry(IdNum(13063), WPrms());
    QCOMPARE(refused, static_cast<QAction*>(&menu.action));
    QVERIFY(menu.actions().isEmpty());
    QAction* allowed = menu.AddEntry(IdNum(13091), WPrms());
    QVERIFY(allowed != &menu.action);
    QCOMPARE(menu.actions().size(), 1);
  }
};

// The include below is needed because a class with Q_OBJECT is defined in this source file rather
// than in a header.
ZE4_TEST(TestBoardMenu)
#include "test_BoardMenu.moc"
