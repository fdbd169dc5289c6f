// Every entry of the desk's menu bar, chosen in a game in play as the
// player chooses it.

#include "tests/game/CommandSweepKit.h"
#include "tests/TestRegistry.h"

using namespace sweeptest;

// Builds one test row for each command entry found in the desk's menu bar, then triggers each
// entry in a freshly started game and leaves the judging to the shared Sweep. A row holds
// positions and a command id, not pointers, because every row starts a fresh game and looks its
// entry up again.
class TestMenuBarEntries : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
  }
  void cleanupTestCase() { sweep.reset(); }
  void init() {
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
    QVERIFY(WKwDesk::Get() && WKwDesk::Get()->MenuBar());
  }

  // Nothing done, nothing seen: the check of every row relies on it.
  void theDeskStandsStillWhenNothingIsDone() {
    const Seen before = Seen::Now();
    sweep->Settle();
    const Seen after = Seen::Now();
    QCOMPARE(after.game, before.game);
    QCOMPARE(after.pieces, before.pieces);
    QCOMPARE(after.options, before.options);
    QCOMPARE(after.desk, before.desk);
    QVERIFY(after.NewWindows(before).isEmpty());
    QVERIFY(after.screen == before.screen);
  }

  void entry_data() {
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    // Qt Test calls a data function before init(), so the game in play has to be set up here too.
    sweep->Fresh();
    DeskMenuBar* bar = WKwDesk::Get() ? WKwDesk::Get()->MenuBar() : nullptr;
    QVERIFY(bar && bar->Bar());
    QCOMPARE(bar->Mode(), int(DeskMenuBar::kPlaying));
    const QList<QAction*> menus = bar->Bar()->actions();
    for (int m = 0; m < menus.size(); ++m) {
      QMenu* menu = menus.at(m)->menu();
      if (!menu) continue;
      const QList<QAction*> entries = menu->actions();
      for (int e = 0; e < entries.size(); ++e) {
        auto* action = dynamic_cast<Action*>(entries.at(e));
        // Skipped entries still advance e, so it stays the index into actions(): with a separator
        // at 1, the rows get 0 and 2.
        if (!action || action->isSeparator()) continue;
        const QString caption = Caption(menus.at(m)->text()) + QLatin1String(" > ") + Caption(action->text());
        QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(caption).arg(action->id.Get())))
            << m << e << action->id.Get() << caption;
      }
    }
  }
  // The entry is triggered as a click on it in the open menu does.
  void entry() {
    QFETCH(int, menu);
    QFETCH(int, entry);
    QFETCH(int, command);
    QFETCH(QString, caption);
    QMenu* opened = WKwDesk::Get()->MenuBar()->Bar()->actions().value(menu)->menu();
    QVERIFY(opened);
    // QPointer turns null if the action is deleted, which the lambda below tests before
    // triggering.
    QPointer<QAction> action = opened->actions().value(entry);
    // The id must match the row's, or a menu built differently this time would have another
    // command checked under this caption.
    QVERIFY(action && dynamic_cast<Action*>(action.data()) && dynamic_cast<Action*>(action.data())->id.Is(command));
    sweep->Check(command, caption, [action] { if (action) action->trigger(); },
                 [command] { ExpectKnownFault(command); });
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestMenuBarEntries)
#include "test_MenuBarEntries.moc"
