// Every entry of the board's context menus in a game in play: the board's
// own menu on empty board, a piece's menu and a tray's, each opened by a
// right click and its entry chosen as the player chooses it.

#include "tests/game/CommandSweepKit.h"
#include "tests/TestRegistry.h"

using namespace sweeptest;

// Qt Test needs the metatype to store Where in a data column and to fetch it back in entry.
Q_DECLARE_METATYPE(Sweep::Where)

class TestBoardMenuEntries : public QObject {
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
  }

  void entry_data() {
    QTest::addColumn<Sweep::Where>("where");
    QTest::addColumn<int>("command");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<QString>("caption");
    const QVector<std::pair<Sweep::Where, QString>> menus{
        {Sweep::kOnBoard, QStringLiteral("board")},
        {Sweep::kOnPiece, QStringLiteral("piece")},
        {Sweep::kOnTray, QStringLiteral("tray")}};
    for (const auto& [where, name] : menus) {
      sweep->Fresh();
      MenuChoice listing;
      // Current points at a local object, so it is set just for the opening and put back to null
      // before listing goes out of scope. No command is set in listing, as only its entries are
      // read afterwards.
      MenuChoice::Current() = &listing;
      const bool clicked = sweep->OpenMenu(where);
      MenuChoice::Current() = nullptr;
      QVERIFY2(clicked && listing.opened, qPrintable(QStringLiteral("no %1 menu opened").arg(name)));
      for (const auto& [command, param, text] : listing.entries) {
        const QString caption = Caption(text);
        QString row = QStringLiteral("%1 menu: %2 (%3)").arg(name, caption).arg(command);
        // A non-zero param is added to the row's name, so entries that share a command stay apart:
        // command 7 with param 2 ends in "(7) with 2".
        if (param != 0) row += QStringLiteral(" with %1").arg(param);
        QTest::newRow(qPrintable(row)) << where << command << param << caption;
      }
    }
  }
  void entry() {
    QFETCH(Sweep::Where, where);
    QFETCH(int, command);
    QFETCH(qint64, param);
    QFETCH(QString, caption);
    MenuChoice choice;
    choice.command = command;
    choice.param = param;
    bool clicked = false;
    sweep->Check(
        command, caption,
        [&] {
          MenuChoice::Current() = &choice;
          clicked = sweep->OpenMenu(where);
          MenuChoice::Current() = nullptr;
        },
        [&] {
          // A known fault is expected only once the entry was really found, so it can't excuse a
          // menu that did not open or lacks the entry.
          if (!clicked || !choice.found) return;
          ExpectKnownFault(command);
        });
    // A failed check inside Check returns only from the function it stands in, so the failure has
    // to be asked for here before going on.
    if (QTest::currentTestFailed()) return;
    QVERIFY2(clicked && choice.found, "the entry is not in the menu");
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestBoardMenuEntries)
#include "test_BoardMenuEntries.moc"
