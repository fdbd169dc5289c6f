/*
 * Builds the desk's menu bar on a small fake window and compares its items, their states and their
 * command target with expected values. The tests that build a bar first create Hooks, which
 * answers the bar's two outside questions from static flags, then a FakeDesk and a DeskMenuBar on
 * it, and call Build with the playing mode. Whatever the bar reads while building, such as the
 * flags or the gift player, has to be set before that call. Items are recognised by their numeric
 * ids, not by captions.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/window/Action.h"
#include "board/menus/DeskMenuBar.h"
#include "tests/TestRegistry.h"
#include "tests/board/DeskTestApp.h"

namespace {

// The desk window: it notes the commands its menu items send.
class FakeDesk : public Window {
 public:
  FakeDesk() : Window(nullptr, WPrms()) {
    // The tests keep the desk on the stack, so Qt must not delete it when it is closed.
    setAttribute(Qt::WA_DeleteOnClose, false);
    new QVBoxLayout(this);
  }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      commands << command.cmd.Get();
      params << command.param;
      event.SetHandled();
      return 1;
    }
    return Window::Event(event);
  }
  QList<int> commands;
  QList<qint64> params;
};

// Menu titles, then per menu its item ids with 0 for a separator.
QList<QList<int>> Shape(QMenuBar* bar) {
  // One inner list per menu, in bar order. Captions are not recorded, so a wrong title does not
  // fail the comparison.
  QList<QList<int>> shape;
  for (QAction* entry : bar->actions()) {
    QMenu* menu = entry->menu();
    if (!menu) continue;
    QList<int> items;
    for (QAction* item : menu->actions()) {
      auto* action = dynamic_cast<Action*>(item);
      // Separators are tested first and give 0. An item that is not an Action gives -1, which no
      // expected list contains, so it makes the comparison fail.
      items << (item->isSeparator() ? 0 : action ? action->id.Get() : -1);
    }
    shape << items;
  }
  return shape;
}

// Installs the menu bar's hooks for one test and puts default ones back at its end. The flags are
// static because the lambdas capture nothing; they are read when a hook is called, so a test may
// set them after construction.
struct Hooks {
  static inline bool helps = false;
  static inline bool fullScreen = false;
  Hooks() {
    // Static flags outlive a test: the second row of itemStates leaves both true, and the next
    // test must start from false.
    helps = false;
    fullScreen = false;
    DeskMenuBar::Hooks hooks;
    hooks.helpsAllowed = [] { return helps; };
    hooks.fullScreen = [] { return fullScreen; };
    DeskMenuBar::SetHooks(hooks);
  }
  ~Hooks() { DeskMenuBar::SetHooks(DeskMenuBar::Hooks()); }
};

}  // namespace

class TestDeskMenuBar : public QObject {
  Q_OBJECT

 private slots:
  void init() { desktest::Shared()->Refresh(); }
  // A failed check returns from the test function at once, so the gift player is reset here, where
  // Qt Test comes after every data row, failed or not.
  void cleanup() {
    desktest::Shared()->giftPlayer = 0;
    desktest::Shared()->Refresh();
  }

  // Both sets through the mode's gate: the gift player has no new puzzle or
  // open, and gets the information item.
  void sets_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<QList<QList<int>>>("shape");
    // Idle has three menus. 13009 stands in two of them and is told apart by its parameter.
    QTest::newRow("idle") << false << false
                          << QList<QList<int>>{{13021, 13016, 13009, 0, 164},
                                               {12470, 0, 12522, 159},
                                               {169, 13009, 12481, 215}};
    QTest::newRow("playing") << true << false
                             << QList<QList<int>>{{13021, 13016, 13009, 0, 164},
                                                  {13026, 13032, 12456, 13088, 0, 13009},
                                                  {13027, 13024, 12502, 12542, 0, 12470, 0, 12522, 159},
                                                  {169, 13009, 12481, 215}};
    // Against the row above, the first menu loses 13021 and 13016, and 13063 joins the third menu
    // before 159.
    QTest::newRow("playing, gift player")
        << true << true
        << QList<QList<int>>{{13009, 0, 164},
                             {13026, 13032, 12456, 13088, 0, 13009},
                             {13027, 13024, 12502, 12542, 0, 12470, 0, 12522, 13063, 159},
                             {169, 13009, 12481, 215}};
  }
  void sets() {
    QFETCH(bool, playing);
    QFETCH(bool, gift);
    QFETCH(QList<QList<int>>, shape);
    Hooks hooks;
    desktest::Shared()->giftPlayer = gift ? 1 : 0;
    FakeDesk desk;
    DeskMenuBar menus(&desk, &desk);
    menus.Build(playing);
    QVERIFY(menus.Bar());
    QCOMPARE(menus.Bar()->parentWidget(), &desk);
    QCOMPARE(Shape(menus.Bar()), shape);
    QCOMPARE(menus.Mode(), playing ? int(DeskMenuBar::kPlaying) : int(DeskMenuBar::kIdle));
    QCOMPARE(DeskMenuBar::Current(), &menus);
  }

  // The same mode again keeps the bar and its checks; a change rebuilds.
  void rebuiltOnlyOnAModeChange() {
    Hooks hooks;
    FakeDesk desk;
    DeskMenuBar menus(&desk, &desk);
    menus.Build(true);
    // QPointer turns null when its bar is deleted, so the check after the mode change shows that
    // the old bar is destroyed and not just replaced.
    QPointer<QMenuBar> first = menus.Bar();
    // The check serves as a mark: 13024 starts unchecked, so a freshly built bar would have lost
    // it.
    QVERIFY(menus.SetCheck(IdNum(13024), true));
    menus.Build(true);
    QCOMPARE(menus.Bar(), first.data());
    QVERIFY(FindAction(menus.Bar(), IdNum(13024))->isChecked());
    menus.Build(false);
    QVERIFY(!first);
    QVERIFY(!FindAction(menus.Bar(), IdNum(13024)));
    // The idle set has no 13024, and SetCheck reports the missing item with false.
    QVERIFY(!menus.SetCheck(IdNum(13024), true));
  }

  // Checks and states as built.
  void itemStates_data() {
    QTest::addColumn<bool>("helps");
    QTest::addColumn<bool>("fullScreen");
    QTest::newRow("no helps, windowed") << false << false;
    QTest::newRow("helps, full screen") << true << true;
  }
  void itemStates() {
    QFETCH(bool, helps);
    QFETCH(bool, fullScreen);
    Hooks hooks;
    // Set after Hooks, whose constructor clears both flags, and before Build, which takes the item
    // states from them.
    Hooks::helps = helps;
    Hooks::fullScreen = fullScreen;
    FakeDesk desk;
    DeskMenuBar menus(&desk, &desk);
    menus.Build(true);
    Action* edges = FindAction(menus.Bar(), IdNum(13032));
    QVERIFY(edges && edges->isCheckable());
    QCOMPARE(edges->isEnabled(), helps);
    Action* full = FindAction(menus.Bar(), IdNum(12522));
    QVERIFY(full && full->isCheckable());
    QCOMPARE(full->isChecked(), fullScreen);
    QVERIFY(FindAction(menus.Bar(), IdNum(12542))->isChecked());
    QVERIFY(!FindAction(menus.Bar(), IdNum(13024))->isChecked());
    QCOMPARE(FindAction(menus.Bar(), IdNum(169))->shortcut(), QKeySequence(QKeySequence::HelpContents));
    QVERIFY(FindAction(menus.Bar(), IdNum(13016))->Posts());
  }

  // Every item commands the desk window; the options items carry their
  // topic as parameter.
  void itemsCommandTheDesk() {
    Hooks hooks;
    FakeDesk desk;
    DeskMenuBar menus(&desk, &desk);
    menus.Build(false);
    QList<qint64> topics;
    for (QAction* entry : menus.Bar()->actions()) {
      auto* menu = dynamic_cast<TQMenu*>(entry->menu());
      QVERIFY(menu);
      // The cast gives both sides the same type, which QCOMPARE needs.
      QCOMPARE(menu->Owner(), static_cast<Object*>(&desk));
      for (QAction* item : menu->actions()) {
        auto* action = dynamic_cast<Action*>(item);
        // In the idle set 13009 occurs in the first and the last menu, so two topics are
        // collected, in bar order: 12566, then 12572.
        if (action && action->id.Is(13009) && action->MatchesParam()) topics << action->param;
      }
    }
    QCOMPARE(topics, QList<qint64>({12566, 12572}));
  }

  void followedOptions() {
    // 12501 and 13033 stand in none of the menu sets above, yet they count as followed too.
    for (int id : {12501, 12502, 12522, 12542, 13024, 13027, 13032, 13033})
      QVERIFY(DeskMenuBar::FollowsOption(IdNum(id)));
    QVERIFY(!DeskMenuBar::FollowsOption(IdNum(164)));
  }
};

ZE4_TEST(TestDeskMenuBar)
#include "test_DeskMenuBar.moc"
