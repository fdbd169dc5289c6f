// The gallery's commands on real shelf folders and a real catalogue file,
// with the program clock stepped by the test: the views, the row styles,
// the shelf and puzzle openings, the three menus and the folder shelf's
// deletion.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>
#include <functional>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/window/Action.h"
#include "app/AppSeams.h"
#include "app/KwWwwParms.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/itemdb/IDItem.h"
#include "gallery/itemdb/IDMessage.h"
#include "gallery/model/GalleryCommandSeams.h"
#include "gallery/model/ShelfDrawing.h"
#include "net/Cloud.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/model/GalleryTestKit.h"

using gallerytest::GalleryWorld;
using gallerytest::SteppedClock;
using gallerytest::TestGallery;

namespace {

// The entries of the last menu run: caption, what the entry stands for
// (its command's parameter), checked, enabled, and the command a click on
// it sends.
struct MenuEntry {
  QString caption;
  int data;
  bool checked;
  bool enabled;
  int sends = 0;
};
QVector<MenuEntry> menuSeen;
int menuRuns = 0;

QAction* NoteMenu(Menu& menu) {
  ++menuRuns;
  menuSeen.clear();
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      menuSeen.push_back({"-", 0, false, true});
      continue;
    }
    auto* entry = dynamic_cast<Action*>(action);
    menuSeen.push_back({action->text(), entry && entry->MatchesParam() ? int(entry->param) : 0, action->isChecked(),
                        action->isEnabled(), action->data().toInt()});
  }
  return nullptr;
}

QStringList MenuCaptions() {
  QStringList out;
  for (const MenuEntry& entry : menuSeen) out << entry.caption;
  return out;
}

// What the seams were asked.
struct SeamLog {
  QStringList calls;
  QVector<int> loadResults;
};
SeamLog* seamLog = nullptr;

// The world: folder shelves, the catalogue, the options put back after.
struct CommandWorld {
  CommandWorld() {
    seamLog = &log;
    world.MakeShelf("Birds");
    world.MakeShelf("Cats");
    world.MakeShelf("Empty");
    owl = world.WritePuzzle("Birds", "Owl", 1);
    owlGame = world.WriteGame(owl, "Owl");
    UserOptions& options = world.Options();
    viewBefore = options.viewInGallery.GetInt();
    styleBefore = options.modeDisplayShelves.GetString();
    optOutBefore = options.kwcloudOptout.GetString();
    sortBefore = options.sortOwnedPacks.GetInt();
    Menu::SetRunner(&NoteMenu);
    menuRuns = 0;
    menuSeen.clear();
    auto& desk = KwAppDesk::Hooks();
    priorDesk = desk;
    desk.openOptions = [](IdNum page) { seamLog->calls << QString("options %1").arg(page.Value()); };
    desk.deskWindow = nullptr;
    GalleryCommandSeams::openPuzzleFolders = [](BaseGallery*) { seamLog->calls << "folders"; };
    GalleryCommandSeams::cloudRefresh = [](const String& text) { seamLog->calls << "refresh " + QString(text); };
    GalleryCommandSeams::showInFolder = [](const String& path) { seamLog->calls << "show " + QString(path); };
    GalleryCommandSeams::openWebPage = [](const String& page, const KwWwwParms& parms) {
      seamLog->calls << "web " + QString(page);
      for (int i = 0; i < parms.extra.Count(); ++i) seamLog->calls << QString(*parms.extra.At(i));
    };
    desk.openLoad = [](const String& path) {
      seamLog->calls << "load " + QFileInfo(QString(path)).fileName();
      if (seamLog->loadResults.isEmpty()) return 130;
      return seamLog->loadResults.takeFirst();
    };
    desk.openGift = [](const String& path) {
      seamLog->calls << "gift " + QFileInfo(QString(path)).fileName();
      return Error();
    };
    GalleryCommandSeams::loadSavedGame = [](const String& path) {
      seamLog->calls << "saved " + QFileInfo(QString(path)).fileName();
      return Error();
    };
  }
  ~CommandWorld() {
    UserOptions& options = world.Options();
    options.viewInGallery.SetValue(Value(viewBefore));
    options.modeDisplayShelves.SetValue(Value(QVariant(QString(styleBefore))));
    options.kwcloudOptout.SetValue(Value(QVariant(QString(optOutBefore))));
    options.sortOwnedPacks.SetValue(Value(sortBefore));
    Menu::SetRunner(nullptr);
    KwAppDesk::Hooks() = priorDesk;
    GalleryCommandSeams::openPuzzleFolders = nullptr;
    GalleryCommandSeams::cloudRefresh = nullptr;
    GalleryCommandSeams::showInFolder = nullptr;
    GalleryCommandSeams::openWebPage = nullptr;
    GalleryCommandSeams::loadSavedGame = nullptr;
    BaseGallery::moveBox = nullptr;
    for (int id : {123, 13319, 13320, 13364}) DropPostedCommands(IdNum(id));
    seamLog = nullptr;
  }
  // Selects the shelf of the name in the folder view.
  void ShowFolders(TestGallery& gallery, const QString& name) {
    world.Options().viewInGallery.SetValue(Value(1));
    GalleryParms parms;
    parms.index = 0;
    gallery.BuildShelfList(parms);
    SelectNamed(gallery, name);
  }
  static void SelectNamed(TestGallery& gallery, const QString& name) {
    for (int i = 0; i < gallery.shelves.shelves.Count(); ++i)
      if (QString(gallery.shelves.shelves[i].GetName()) == name)
        gallery.shelvesList->SetValue(QVariant(i), ValueSetOpts());
  }

  KwAppDesk::HandlerHooks priorDesk;
  SteppedClock clock;
  GalleryWorld world;
  SeamLog log;
  QString owl;
  QString owlGame;
  int viewBefore = 1;
  String styleBefore;
  String optOutBefore;
  int sortBefore = 0;
};

// The board window: it notes the keys and commands it gets.
class NotingBoard : public Window {
 public:
  NotingBoard() : Window(IdNum(4711), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
  long Event(Evn& event) override {
    if (event.kind == EvnKey::evnKind.Value()) {
      ++keys;
      event.SetHandled();
      return 1;
    }
    if (event.kind == EvnCommand::evnKind.Value()) commands << static_cast<EvnCommand&>(event).cmd.Value();
    return Window::Event(event);
  }
  int keys = 0;
  QVector<int> commands;
};

// The version the web service reported, as the test sets it.
class FixedVersion : public VersionReport {
 public:
  bool Latest(VersionNumber* latest) override {
    if (!known) return false;
    *latest = version;
    return true;
  }
  bool known = false;
  VersionNumber version;
};

long Send(BaseGallery& gallery, int id, qint64 param = 0) {
  EvnCommand command{IdNum(id), param};
  return gallery.Event(command);
}

}  // namespace

class TestGalleryCommands : public QObject {
  Q_OBJECT

 private slots:
  // A command on a gallery in the view given, with "modeDisplayShelves"
  // and "kwcloudOptout" as given: the view and row-style texts after it,
  // and whether the please-wait end (123) was posted.
  void commands_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("optOut");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("viewAfter");
    QTest::addColumn<QString>("styleAfter");
    QTest::addColumn<int>("endWaits");
    QTest::newRow("to labels") << 1 << "f0l1p1P1s2" << false << 12593 << 2 << "f0l1p1P1s2" << 1;
    QTest::newRow("to special") << 1 << "f0l1p1P1s2" << false << 12597 << 10 << "f0l1p1P1s2" << 1;
    QTest::newRow("to packs") << 1 << "f0l1p1P1s2" << false << 12594 << 6 << "f0l1p1P1s2" << 1;
    QTest::newRow("packs opted out") << 1 << "f0l1p1P1s2" << true << 12594 << 1 << "f0l1p1P1s2" << 0;
    QTest::newRow("back to folders") << 2 << "f0l1p1P1s2" << false << 12592 << 1 << "f0l1p1P1s2" << 1;
    QTest::newRow("opt-out leaves packs") << 6 << "f0l1p1P1s2" << false << -12623 << 1 << "f0l1p1P1s2" << 1;
    QTest::newRow("folder thumbs") << 1 << "f0l1p1P1s2" << false << 12601 << 1 << "f1l1p1P1s2" << 1;
    QTest::newRow("special names") << 10 << "f0l1p1P1s2" << false << 12600 << 10 << "f0l1p1P1s0" << 1;
    QTest::newRow("letter appended") << 2 << "f0s2" << false << 12602 << 2 << "f0s2l2" << 1;
    QTest::newRow("current unchanged") << 1 << "f1l1p1P1s2" << false << 12601 << 1 << "f1l1p1P1s2" << 0;
  }
  void commands() {
    QFETCH(int, view);
    QFETCH(QString, style);
    QFETCH(bool, optOut);
    QFETCH(int, command);
    QFETCH(int, viewAfter);
    QFETCH(QString, styleAfter);
    QFETCH(int, endWaits);
    CommandWorld w;
    QVERIFY(w.world.OpenCatalogue());
    UserOptions& options = w.world.Options();
    options.viewInGallery.SetValue(Value(view));
    options.modeDisplayShelves.SetValue(Value(QVariant(style)));
    options.kwcloudOptout.SetValue(Value(QVariant(QString(optOut ? "1" : "0"))));
    TestGallery gallery;
    WPrms prms;
    auto* shelfFilter = new Edit(IdNum(BaseGallery::IdShelfFilter), &gallery, prms);
    shelfFilter->SetValue(QVariant(QString("x")), ValueSetOpts());
    DropPostedCommands(IdNum(123));
    // A negative command: 12623 with "switched off".
    const long handled = command < 0 ? Send(gallery, -command, 1) : Send(gallery, command);
    QVERIFY(handled != 0);
    QCOMPARE(options.viewInGallery.GetInt(), viewAfter);
    QCOMPARE(QString(options.modeDisplayShelves.GetString()), styleAfter);
    QCOMPARE(CountQueuedCommands(IdNum(123)), endWaits);
    if (viewAfter != view) {
      QCOMPARE(QString(gallery.GetChildText(IdNum(BaseGallery::IdShelfFilter))), QString());
      if (viewAfter != 6) QVERIFY(gallery.shelves.shelves.Count() > 0);
    }
    // The please-wait end falls due 150 ms later.
    w.clock.Advance(150);
    gallery.Deliver();
    QCOMPARE(CountQueuedCommands(IdNum(123)), 0);
  }

  // Showing the packs drops the gallery's pack news, and only those.
  void packsViewDropsPackNews() {
    CommandWorld w;
    InfoDKw* catalogue = w.world.OpenCatalogue();
    QVERIFY(catalogue);
    IDMsgParms news;
    news.SetContext(String("gallery")).SetMessage(IdNum(104), String("a"));
    QVERIFY(catalogue->StoreMessage(news));
    IDMsgParms elsewhere;
    elsewhere.SetContext(String("desk")).SetMessage(IdNum(104), String("b"));
    QVERIFY(catalogue->StoreMessage(elsewhere));
    w.world.Options().viewInGallery.SetValue(Value(1));
    TestGallery gallery;
    auto count = [&](const char* context) {
      IDMsgParms which;
      which.SetContext(String(context)).SetMessage(IdNum(104)).SetNoSuffix();
      arrIDItem found;
      catalogue->SelectMessages(found, which);
      return found.Count();
    };
    Send(gallery, 12593);
    QCOMPARE(count("gallery"), 1);
    Send(gallery, 12594);
    QCOMPARE(count("gallery"), 0);
    QCOMPARE(count("desk"), 1);
  }

  // The commands that go to windows and services above the gallery, and a
  // command the gallery does not know.
  void handedOn_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("call");
    QTest::newRow("options") << 12590 << "options 12570";
    QTest::newRow("puzzle folders") << 12730 << "folders";
    QTest::newRow("refresh") << 12617 << "refresh ";
    QTest::newRow("download") << 13369 << "web download";
    QTest::newRow("unknown") << 4242 << "";
  }
  void handedOn() {
    QFETCH(int, command);
    QFETCH(QString, call);
    CommandWorld w;
    TestGallery gallery;
    EvnCommand event{IdNum(command), 0};
    gallery.Event(event);
    QCOMPARE(event.IsHandled(), !call.isEmpty());
    QCOMPARE(w.log.calls, call.isEmpty() ? QStringList() : QStringList{call});
  }

  // The download link asks for the preview page when the reported
  // version is a beta or a build of 1000 or more.
  void downloadLink_data() {
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("fourth");
    QTest::addColumn<bool>("beta");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("none reported") << false << 0 << false << QStringList{"web download"};
    QTest::newRow("release") << true << 999 << false << QStringList{"web download"};
    QTest::newRow("build 1000") << true << 1000 << false << QStringList{"web download", "preview=1"};
    QTest::newRow("beta") << true << 3 << true << QStringList{"web download", "preview=1"};
  }
  void downloadLink() {
    QFETCH(bool, known);
    QFETCH(int, fourth);
    QFETCH(bool, beta);
    QFETCH(QStringList, calls);
    CommandWorld w;
    FixedVersion report;
    report.known = known;
    report.version = VersionNumber(9, 1, 0, fourth, beta);
    AppRoleSet roles;
    roles.versions = &report;
    AppRoles::Install(roles);
    TestGallery gallery;
    Send(gallery, 13369);
    AppRoles::Install(AppRoleSet());
    QCOMPARE(w.log.calls, calls);
  }

  // The arrow at the download link: only with a web session that reported
  // a newer version, and only while the link is shown.
  void pointAtDownloadLink_data() {
    QTest::addColumn<bool>("session");
    QTest::addColumn<int>("major");
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("arrows");
    QTest::newRow("newer, link shown") << true << 99 << true << 1;
    QTest::newRow("no session") << false << 99 << true << 0;
    QTest::newRow("not newer") << true << 0 << true << 0;
    QTest::newRow("no link") << true << 99 << false << 0;
  }
  void pointAtDownloadLink() {
    QFETCH(bool, session);
    QFETCH(int, major);
    QFETCH(bool, link);
    QFETCH(int, arrows);
    CommandWorld w;
    FixedVersion report;
    report.known = true;
    report.version = VersionNumber(major, 0, 0, 0, false);
    AppRoleSet roles;
    roles.versions = &report;
    AppRoles::Install(roles);
    auto* cloud = new Cloud;
    cloud->SetSessionOpen(session);
    static QList<QPair<int, RectF>> pointed;
    pointed.clear();
    GalleryCommandSeams::pointAt = [](int id, const RectF& target) { pointed << qMakePair(id, target); };
    TestGallery gallery;
    if (link) {
      WPrms prms;
      auto* button = new Button(IdNum(13369), &gallery, prms);
      button->setGeometry(10, 20, 30, 12);
    }
    Send(gallery, 13370);
    GalleryCommandSeams::pointAt = nullptr;
    delete cloud;
    AppRoles::Install(AppRoleSet());
    QCOMPARE(pointed.size(), arrows);
    if (arrows > 0) {
      QCOMPARE(pointed.first().first, 13370);
      QCOMPARE(int(pointed.first().second.width), 30);
    }
  }

  // Command 123 ends the window's busy cursor and forgets it.
  void endWaitEndsTheBusyCursor() {
    CommandWorld w;
    TestGallery gallery;
    Send(gallery, 123);
    QVERIFY(!gallery.pleaseWait);
    gallery.pleaseWait.reset(new OPleaseWait(0));
    Send(gallery, 123);
    QVERIFY(!gallery.pleaseWait);
  }

  // The pack orders keep the 0x8000 bit; 12609 sets and clears it.
  void packOrder() {
    CommandWorld w;
    TestGallery gallery;
    UserOptions& options = w.world.Options();
    options.sortOwnedPacks.SetValue(Value(0x8002));
    Send(gallery, 12608);
    QCOMPARE(options.sortOwnedPacks.GetInt(), 0x8004);
    Send(gallery, 12609, 0);
    QCOMPARE(options.sortOwnedPacks.GetInt(), 4);
    Send(gallery, 12606);
    Send(gallery, 12609, 1);
    QCOMPARE(options.sortOwnedPacks.GetInt(), 0x8001);
  }

  // Two shelf changes within 50 ms open the shelf once; the opening posts
  // the description and makes the shelf the active one.
  void shelfChangesOpenOnce() {
    CommandWorld w;
    TestGallery gallery;
    w.ShowFolders(gallery, "Birds");
    gallery.Deliver();
    DropPostedCommands(IdNum(13319));
    EvnCtlChanged first{IdNum(BaseGallery::IdShelves)};
    gallery.Event(first);
    QVERIFY(first.IsHandled());
    w.clock.Advance(20);
    CommandWorld::SelectNamed(gallery, "Cats");
    EvnCtlChanged second{IdNum(BaseGallery::IdShelves)};
    gallery.Event(second);
    QCOMPARE(CountQueuedCommands(IdNum(13319)), 1);
    w.clock.Advance(30);
    gallery.Deliver();
    QCOMPARE(CountQueuedCommands(IdNum(13319)), 0);
    QVERIFY(QString(KwApp::Get()->GetActiveShelfSpec()).endsWith("Cats"));
    // Another control's change is not the gallery's.
    EvnCtlChanged other{IdNum(4242)};
    gallery.Event(other);
    QVERIFY(!other.IsHandled());
  }

  // The chooser gets the chosen shelf itself, whatever title its shelf
  // file gives it.
  void chooserGetsTheShelf() {
    CommandWorld w;
    w.world.MakeShelf("Titled", "../x");
    Shelf picked;
    GalleryParms chooser;
    chooser.SetPickedShelf(&picked);
    TestGallery gallery(false, chooser);
    const String activeBefore = KwApp::Get()->GetActiveShelfSpec();
    w.ShowFolders(gallery, "Titled");
    Send(gallery, 13319);
    QCOMPARE(QString(picked.GetName()), QString("Titled"));
    QVERIFY(picked.SameAs(gallery.GetCurrentShelf()));
    QCOMPARE(QString(KwApp::Get()->GetActiveShelfSpec()), QString(activeBefore));
  }

  // 13364 sent synchronously is posted again and opens when it arrives: a
  // single gift through the gift opening, a saved game loaded directly, a
  // puzzle through the load window, which may reopen itself (163).
  void openPuzzle_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("singleGift");
    QTest::addColumn<QVector<int>>("loads");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("puzzle") << "Owl.KwzlPuzzle" << false << QVector<int>{130} << QStringList{"load Owl.KwzlPuzzle"};
    QTest::newRow("reopened") << "Owl.KwzlPuzzle" << false << QVector<int>{163, 163, 130}
                              << QStringList{"load Owl.KwzlPuzzle", "load Owl.KwzlPuzzle", "load Owl.KwzlPuzzle"};
    QTest::newRow("saved game") << "Owl.Kwzl5Save" << false << QVector<int>() << QStringList{"saved Owl.Kwzl5Save"};
    QTest::newRow("single gift") << "Owl.Kwzl5Save" << true << QVector<int>() << QStringList{"gift Owl.Kwzl5Save"};
  }
  void openPuzzle() {
    QFETCH(QString, file);
    QFETCH(bool, singleGift);
    QFETCH(QVector<int>, loads);
    QFETCH(QStringList, calls);
    CommandWorld w;
    TestGallery gallery;
    gallery.noTint = true;
    w.ShowFolders(gallery, "Birds");
    gallery.OpenShelf(gallery.GetCurrentShelf());
    int row = -1;
    for (int i = 0; i < gallery.items.Count(); ++i)
      if (QFileInfo(QString(gallery.items.At(i).header->GetFilePath())).fileName() == file) row = i;
    QVERIFY2(row >= 0, qPrintable(gallery.Names().join(",")));
    PuzHeader* header = gallery.items.At(row).header;
    if (singleGift) {
      header->kind |= PuzHeader::KindGift;
      header->state |= PuzHeader::StSingleGift;
    }
    gallery.puzzlesList->SetValue(QVariant(row), ValueSetOpts());
    w.log.loadResults = loads;
    DropPostedCommands(IdNum(13364));
    SendCommand(&gallery, IdNum(13364));
    QCOMPARE(w.log.calls, QStringList());
    QCOMPARE(CountQueuedCommands(IdNum(13364)), 1);
    gallery.Deliver();
    QCOMPARE(w.log.calls, calls);
    QCOMPARE(CountQueuedCommands(IdNum(13364)), 0);
  }

  // Keys, and keys of controls other than edits, go on to the board; an
  // opened puzzle hands the board its turn (124).
  void keysGoToTheBoard() {
    CommandWorld w;
    TestGallery gallery;
    EvnKey lone;
    gallery.Event(lone);
    NotingBoard board;
    static NotingBoard* shown;
    shown = &board;
    KwAppDesk::Hooks().deskWindow = [] { return static_cast<Window*>(shown); };
    EvnKey key;
    gallery.Event(key);
    QCOMPARE(board.keys, 1);
    EvnCtl fromList(gallery.puzzlesList, EvnCtl::FromKey);
    gallery.Event(fromList);
    QCOMPARE(board.keys, 2);
    WPrms prms;
    EvnCtl fromEdit(gallery.filter, EvnCtl::FromKey);
    gallery.Event(fromEdit);
    QCOMPARE(board.keys, 2);
    w.ShowFolders(gallery, "Birds");
    gallery.OpenShelf(gallery.GetCurrentShelf());
    gallery.puzzlesList->SetValue(QVariant(0), ValueSetOpts());
    PostCommand(&gallery, IdNum(13364));
    gallery.Deliver();
    QCOMPARE(w.log.calls.count(), 1);
    gallery.Deliver();
    QCOMPARE(board.commands, QVector<int>{124});
  }

  // A chooser opens no puzzle.
  void chooserOpensNothing() {
    CommandWorld w;
    Shelf picked;
    GalleryParms chooser;
    chooser.SetPickedShelf(&picked);
    TestGallery gallery(false, chooser);
    w.ShowFolders(gallery, "Birds");
    gallery.OpenShelf(gallery.GetCurrentShelf());
    gallery.puzzlesList->SetValue(QVariant(0), ValueSetOpts());
    SendCommand(&gallery, IdNum(13364));
    gallery.Deliver();
    QCOMPARE(w.log.calls, QStringList());
  }

  // The view menu: its four entries by the current view, the packs entry
  // disabled with its suffix when the web service is switched off; none in
  // a chooser.
  void viewMenu_data() {
    QTest::addColumn<bool>("optOut");
    QTest::newRow("on") << false;
    QTest::newRow("opted out") << true;
  }
  void viewMenu() {
    QFETCH(bool, optOut);
    CommandWorld w;
    QVERIFY(w.world.OpenCatalogue());
    w.world.texts.Add(12592, "Folders");
    w.world.texts.Add(12594, "Packs");
    w.world.texts.Add(12593, "Labels");
    w.world.texts.Add(12597, "Special");
    w.world.texts.Add(12596, "off");
    w.world.Options().kwcloudOptout.SetValue(Value(QVariant(QString(optOut ? "1" : "0"))));
    w.world.Options().viewInGallery.SetValue(Value(2));
    TestGallery gallery;
    Send(gallery, 13315);
    QCOMPARE(menuRuns, 1);
    const QString packs = optOut ? "Packs  (off)\tcmd+2" : "Packs\tcmd+2";
    QCOMPARE(MenuCaptions(), (QStringList{"Folders\tcmd+1", packs, "Labels\tcmd+4", "Special\tcmd+5"}));
    QCOMPARE(menuSeen[1].enabled, !optOut);
    QCOMPARE(menuSeen[2].checked, true);
    QCOMPARE(menuSeen[0].checked, false);
    QCOMPARE(menuSeen[3].data, 10);
    // A click on an entry sends its own command, not what it stands for.
    QCOMPARE(menuSeen[3].sends, 12597);
    QCOMPARE(menuSeen[0].sends, 12592);
    Shelf picked;
    GalleryParms chooser;
    chooser.SetPickedShelf(&picked);
    TestGallery choosing(false, chooser);
    Send(choosing, 13318);
    QCOMPARE(menuRuns, 1);
  }

  // The row-style menu: the three styles, the current one checked, and the
  // options entry; nothing without a catalogue.
  void rowStyleMenu() {
    CommandWorld w;
    w.world.texts.Add(12590, "Options");
    TestGallery closed;
    Send(closed, 13317);
    QCOMPARE(menuRuns, 0);
    QVERIFY(w.world.OpenCatalogue());
    w.world.Options().viewInGallery.SetValue(Value(1));
    w.world.Options().modeDisplayShelves.SetValue(Value(QVariant(QString("f1"))));
    TestGallery gallery;
    Send(gallery, 13317);
    QCOMPARE(menuRuns, 1);
    QCOMPARE(menuSeen.count(), 5);
    QCOMPARE(menuSeen[0].checked, false);
    QCOMPARE(menuSeen[1].checked, true);
    QCOMPARE(menuSeen[2].checked, false);
    QCOMPARE(menuSeen[3].caption, QString("-"));
    QCOMPARE(menuSeen[4].caption, QString("Options...\tF2"));
  }

  // The shelf menu by the kind of the shelf; nothing on an empty list.
  void shelfMenu() {
    CommandWorld w;
    w.world.texts.Add(13389, "Show");
    w.world.texts.Add(13391, "Rename");
    w.world.texts.Add(13390, "Delete");
    w.world.texts.Add(13395, "Save %1");
    w.world.texts.Add(13278, "shelf");
    TestGallery gallery;
    Send(gallery, 13387);
    QCOMPARE(menuRuns, 0);
    w.ShowFolders(gallery, "Birds");
    Send(gallery, 13387);
    QCOMPARE(menuRuns, 1);
    QCOMPARE(MenuCaptions(), (QStringList{"Show", "Rename", "Delete", "Save shelf\tCtrl+S"}));
    Send(gallery, 13389);
    QCOMPARE(w.log.calls.count(), 1);
    QVERIFY(w.log.calls[0].startsWith("show ") && w.log.calls[0].endsWith("Birds/"));
  }

  // Deleting a folder shelf: one holding a puzzle (13392) or another file
  // (13393) stays with its item; an empty one goes with its item and the
  // next shelf is selected.
  void deleteFolderShelf_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("message");
    QTest::addColumn<bool>("stays");
    QTest::newRow("puzzles") << "Birds" << 13392 << true;
    QTest::newRow("other file") << "Cats" << 13393 << true;
    QTest::newRow("empty") << "Empty" << 0 << false;
  }
  void deleteFolderShelf() {
    QFETCH(QString, name);
    QFETCH(int, message);
    QFETCH(bool, stays);
    CommandWorld w;
    QFile other(w.world.Root() + "/Cats/notes.txt");
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("x");
    other.close();
    QDir().mkpath(w.world.Root() + "/Empty/cache");
    QVERIFY(w.world.OpenCatalogue());
    w.world.texts.Add(13392, "Holds puzzles");
    w.world.texts.Add(13393, "Holds other files");
    static QStringList boxes;
    boxes.clear();
    BaseGallery::moveBox = [](BaseGallery*, const String& text, int, const String&) {
      boxes << QString(text);
      return 0;
    };
    TestGallery gallery;
    w.ShowFolders(gallery, name);
    Shelf shelf = gallery.GetCurrentShelf();
    QCOMPARE(QString(shelf.GetName()), name);
    const int row = int(gallery.shelvesList->GetDouble());
    const int listed = gallery.shelves.shelves.Count();
    IDItem item(0, InfoDKw::Get()->MainDatabase());
    QVERIFY(item.LoadByGuid(shelf.MakeGuid(), false));
    Send(gallery, 13390);
    IDItem after(0, InfoDKw::Get()->MainDatabase());
    const bool itemKept = after.LoadByGuid(shelf.MakeGuid(), false);
    if (message != 0)
      QCOMPARE(boxes, QStringList{message == 13392 ? "Holds puzzles" : "Holds other files"});
    else
      QVERIFY(boxes.isEmpty());
    if (stays) {
      QVERIFY(QDir(w.world.Root() + "/" + name).exists());
      QVERIFY(itemKept);
      QCOMPARE(gallery.shelves.shelves.Count(), listed);
    } else {
      QVERIFY(!QDir(w.world.Root() + "/" + name).exists());
      QVERIFY(!itemKept);
      QCOMPARE(gallery.shelves.shelves.Count(), listed - 1);
      QCOMPARE(int(gallery.shelvesList->GetDouble()), qMin(row, listed - 2));
    }
  }

  // The catalogue's update of the open folder shelf reloads it at the
  // active puzzle; with no shelf selected the lists stay as they are.
  void openShelfReloaded() {
    CommandWorld w;
    TestGallery loose;
    loose.OpenShelf(Shelf(String("Birds")));
    const int listed = loose.items.Count();
    QVERIFY(listed > 0);
    Send(loose, 13562);
    QCOMPARE(loose.items.Count(), listed);
    TestGallery gallery;
    w.ShowFolders(gallery, "Birds");
    gallery.OpenShelf(gallery.GetCurrentShelf());
    const int last = gallery.items.Count() - 1;
    gallery.puzzlesList->SetValue(QVariant(last), ValueSetOpts());
    const String active = gallery.GetCurrentItem()->header->GetFilePath();
    w.world.WritePuzzle("Birds", "Wren", 7);
    Send(gallery, 13562);
    QCOMPARE(gallery.items.Count(), listed + 1);
    QVERIFY(gallery.GetCurrentItem());
    QCOMPARE(QString(gallery.GetCurrentItem()->header->GetFilePath()), QString(active));
    QCOMPARE(gallery.dbSyncBlock, 0);
  }

  // Dropped shelf thumbnails ask for new ones when the rows are drawn.
  void droppedThumbsRearm() {
    CommandWorld w;
    TestGallery gallery;
    ShelfThumbRequestArmed.store(0);
    Send(gallery, 12422);
    QCOMPARE(ShelfThumbRequestArmed.load(), 1);
  }
};

ZE4_TEST(TestGalleryCommands)
#include "test_GalleryCommands.moc"
