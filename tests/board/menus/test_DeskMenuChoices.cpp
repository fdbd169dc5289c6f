// The desk window's menus chosen as a player chooses them: the real desk
// window with its board, the program's English captions and the board's key
// table; an entry is triggered or its key pressed, and what reaches the
// player is checked.

#include <QtCore/QRegularExpression>
#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/window/CommandBinding.h"
#include "board/menus/DeskMenuBar.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/board/DeskTestApp.h"
#include "tests/board/LangTestKit.h"

namespace {

// The desk window, counting the commands of one id that reach it.
class CountingDesk : public WKwDesk {
 public:
  explicit CountingDesk(int counted) : WKwDesk(nullptr, false), counted(counted) {}
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind && static_cast<EvnCommand&>(event).cmd.Is(counted)) ++arrivals;
    return WKwDesk::Event(event);
  }
  int counted;
  int arrivals = 0;
};

// The desk as the program starts it, with the English captions and the
// board's keys, which the menus show. With pages noted, the options window
// is a stand-in that notes the page it is opened on.
struct Desk {
  explicit Desk(int counted = 0, bool notePages = true)
      : screens(Rect(0, 0, 1600, 1000), 0.25f), priorOptions(KwAppDesk::Hooks().openOptions) {
    desktest::DeskTestApp& app = *desktest::Shared();
    app.Refresh();
    DiscardQueue();
    app.UserSettings()->remove(QStringLiteral("posBoard"));
    auto* table = new CommandBindings;
    KwAppDesk::BuildBoardKeys(*table, false);
    app.SetBindings(table);
    KwAppDesk::Hooks().openOptions = nullptr;
    if (notePages) KwAppDesk::Hooks().openOptions = [this](IdNum page) { pages << page.Get(); };
    window = std::make_unique<CountingDesk>(counted);
    QApplication::setActiveWindow(window.get());
  }
  ~Desk() {
    window.reset();
    KwAppDesk::Hooks().openOptions = priorOptions;
    DiscardQueue();
    desktest::Shared()->Refresh();
  }

  // The actions of the menu with the title, in order.
  QList<QAction*> Menu(int title) const {
    for (QAction* entry : window->MenuBar()->Bar()->actions())
      if (entry->menu() && entry->text() == QString(Tr(IdNum(title)))) return entry->menu()->actions();
    return {};
  }
  // Every action of every menu whose key is the sequence.
  QList<QAction*> WithKey(const QKeySequence& key) const {
    QList<QAction*> found;
    for (QAction* entry : window->MenuBar()->Bar()->actions())
      if (entry->menu())
        for (QAction* item : entry->menu()->actions())
          if (item->shortcut() == key) found << item;
    return found;
  }

  langtest::EnglishScope english;
  testscreen::ScreenScope screens;
  std::function<void(IdNum)> priorOptions;
  std::unique_ptr<CountingDesk> window;
  QList<int> pages;
};

enum : int { kHelpMenu = 12480, kFileMenu = 12476, kHelpsMenu = 12479 };

QAction* Captioned(const QList<QAction*>& actions, const QString& start) {
  for (QAction* action : actions)
    if (action->text().startsWith(start)) return action;
  return nullptr;
}

}  // namespace

class TestDeskMenuChoices : public QObject {
  Q_OBJECT

 private slots:
  // Menu entries and buttons reach their windows as in the program.
  void initTestCase() { InstallSignalBridge(); }

  // Help > About names the program and its version in a box over the desk
  // while there is no options window to show its About page, and the box
  // closes with its one button.
  void aboutShowsTheProgramAndItsVersion() {
    Desk desk(0, false);
    QVERIFY(desk.english.count > 0);
    KwAppDesk& app = *desktest::Shared();
    QAction* about = Captioned(desk.Menu(kHelpMenu), QStringLiteral("About "));
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("About ") + QString(app.appName));
    QString title, text, details;
    QStringList buttons;
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      if (!box) return;
      title = box->windowTitle();
      text = box->text();
      details = box->informativeText();
      for (QAbstractButton* button : box->buttons()) buttons << button->text().trimmed();
      box->buttons().first()->click();
    }});
    about->trigger();
    QCOMPARE(driver.Left(), 0);
    QCOMPARE(title, about->text());
    QCOMPARE(text, QString(Application::AppName(&app, true)));
    const QString version = VersionNumber::ToText(app.version, VersionParms());
    QVERIFY(version.contains(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+"))));
    QCOMPARE(details, QStringLiteral("Version: ") + version);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QVERIFY(!boxtest::OpenModal());
  }

  // A command that no part of the desk takes comes back to where it was
  // sent from and ends there: from a Help menu entry, or sent to the
  // application as a key's command is, it reaches the desk window once.
  void anUntakenCommandEndsWhereItStarted_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("toApplication");
    QTest::newRow("the Help menu's 215") << 215 << false;
    QTest::newRow("215 to the application") << 215 << true;
    QTest::newRow("the Help menu's tips") << 12481 << false;
  }
  void anUntakenCommandEndsWhereItStarted() {
    QFETCH(int, command);
    QFETCH(bool, toApplication);
    Desk desk(command);
    if (toApplication) {
      SendCommand(desktest::Shared(), IdNum(command));
    } else {
      QAction* entry = nullptr;
      for (QAction* action : desk.Menu(kHelpMenu))
        if (auto* framework = dynamic_cast<Action*>(action); framework && framework->id.Is(command)) entry = action;
      QVERIFY(entry);
      entry->trigger();
    }
    QCOMPARE(desk.window->arrivals, 1);
    QVERIFY(desk.pages.isEmpty());
  }

  // Options stands in two menus while a game is played; its key F3 runs
  // one entry once, and both entries show the key.
  void theOptionsKeyRunsOneEntry() {
    Desk desk;
    desk.window->MenuBar()->Build(true);
    const QKeySequence f3(Qt::Key_F3);
    QCOMPARE(desk.WithKey(f3).size(), 1);
    QAction* inFile = Captioned(desk.Menu(kFileMenu), QString(Tr(IdNum(12566))));
    QAction* inHelps = Captioned(desk.Menu(kHelpsMenu), QString(Tr(IdNum(12566))));
    QVERIFY(inFile && inHelps);
    for (QAction* entry : {inFile, inHelps})
      QVERIFY2(entry->shortcut() == f3 || entry->text().endsWith(QStringLiteral("\tF3")), qPrintable(entry->text()));
    QTest::keyClick(WKwDesk::MainBoard(), Qt::Key_F3);
    QCOMPARE(desk.pages, QList<int>{12566});
  }
};

ZE4_TEST(TestDeskMenuChoices)
#include "test_DeskMenuChoices.moc"
