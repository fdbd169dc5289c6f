// The help of the game's own container, opened from the desk of a game in
// play as the player opens it: the help key on the board, the Help menu's
// entry and the action bar's button.

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "tests/TestRegistry.h"
#include "tests/game/CommandSweepKit.h"

using namespace sweeptest;

// Checks that each of three ways of asking for help ends at the same page of the built help
// container. One Sweep serves all the rows: it is made once, brought to a fresh game in play
// before each row, and dropped after the last. Each row swaps in the real help opener, triggers
// its own control and then inspects the help window.
class TestDeskHelp : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#ifndef ZE4_BUILT_HELP
    // A skip in initTestCase skips every test function of the class, so none runs without a
    // container.
    QSKIP("no help container is built here");
#endif
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
  }
  void cleanupTestCase() { sweep.reset(); }
  void init() {
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
  }

  void fromTheDesk_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("the help key on the board") << "key";
    QTest::newRow("the Help menu") << "menu";
    QTest::newRow("the action bar's button") << "bar";
  }
  void fromTheDesk() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, how);
    // The language code in the file name gives way to three asterisks, DE5en.hl becoming
    // DE5***.hl, and the language is passed separately.
    Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en");
    help.Load();
    AWindow::SetHelpOpener(&ShowApplicationHelp);
    WKwDesk* desk = WKwDesk::Get();
    QVERIFY(desk);
    if (how == "key") {
      QWidget* board = gametest::Shared()->MainBoard();
      QVERIFY(board);
      QTest::keyClick(board, Qt::Key_F1);
    } else if (how == "menu") {
      QAction* chosen = nullptr;
      // Looks one level deep, so an entry inside a submenu is not found.
      for (QAction* menu : desk->MenuBar()->Bar()->actions())
        if (menu->menu())
          for (QAction* entry : menu->menu()->actions())
            if (auto* action = dynamic_cast<Action*>(entry))
              if (action->id.Is(169)) chosen = action;
      QVERIFY(chosen);
      chosen->trigger();
    } else {
      WAcBar* bar = desk->AcBar() ? desk->AcBar()->NormalBar() : nullptr;
      QVERIFY(bar);
      QToolButton* button = nullptr;
      for (QToolButton* each : bar->findChildren<QToolButton*>())
        if (auto* widget = dynamic_cast<AWidget*>(each))
          if (widget->GetId().Is(169)) button = each;
      // findChildren also returns hidden buttons, which a player could not click.
      QVERIFY(button && button->isVisible());
      QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    }
    sweep->Settle();
    // Put back before the checks, since a failing QVERIFY returns at once.
    AWindow::SetHelpOpener(&NoteHelp);
    QVERIFY(help.window);
    QVERIFY(help.window->isVisible());
    QCOMPARE(help.window->Browser()->source().toString(), QString("pieces.htm"));
    QCOMPARE(help.window->Browser()->documentTitle(), QString("Moving the pieces"));
#endif
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestDeskHelp)
#include "test_DeskHelp.moc"
