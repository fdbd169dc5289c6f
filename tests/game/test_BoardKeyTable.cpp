// Every key and click of the board's key table, pressed on the main board
// in a game in play, in the situation its row asks for: a piece under the
// pointer, or a piece carried.

#include "tests/game/CommandSweepKit.h"
#include "tests/TestRegistry.h"

using namespace sweeptest;

class TestBoardKeyTable : public QObject {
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

  void input_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("caption");
    sweep->Fresh();
    CommandBindings* table = gametest::Shared()->Bindings();
    QVERIFY(table && table->Count() > 0);
    QStringList tried;
    for (int i = 0; i < table->Count(); ++i) {
      const CommandBinding& row = *table->At(i);
      const bool mouse = row.IsMouse();
      // A row with no key only names its command's shortcut.
      if (!mouse && row.IsEmptyKey()) continue;
      const int modifiers = row.RequiredModifiers();
      const int code = mouse ? row.modifiers : row.code;
      const QString input = mouse ? QStringLiteral("%1%2 click")
                                        .arg(QString(KeyText(modifiers, 0)),
                                             code == 0 ? QStringLiteral("left") : QStringLiteral("right"))
                                  : QString(KeyText(modifiers, code));
      const quint32 situation = row.flags & (CommandBinding::kPieceUnder | CommandBinding::kDragging);
      // The same input in the same situation is the same try: the earlier
      // row answers it.
      const QString key = input + QLatin1Char('/') + QString::number(situation);
      if (tried.contains(key)) continue;
      tried << key;
      const QString caption = Caption(QString(Tr(row.command)));
      QString name = QStringLiteral("%1: %2 (%3)").arg(input, caption).arg(row.command.Get());
      if (row.flags & CommandBinding::kDragging)
        name += QLatin1String(" carrying");
      else if (row.flags & CommandBinding::kPieceUnder)
        name += QLatin1String(" on a piece");
      QTest::newRow(qPrintable(name)) << row.command.Get() << code << modifiers << mouse << uint(row.flags)
                                      << caption;
    }
  }
  void input() {
    QFETCH(int, command);
    QFETCH(int, code);
    QFETCH(int, modifiers);
    QFETCH(bool, mouse);
    QFETCH(uint, flags);
    QFETCH(QString, caption);
    QPointer<WPuz> board = gametest::Shared()->MainBoard();
    QVERIFY(board);
    // The pointer rests on a piece, as it mostly does in play, and many
    // commands need one; the unpin click needs a pinned one.
    // "Show the pieces underneath" needs a piece on top of others.
    QPoint at;
    if (command == 13080)
      QVERIFY(sweep->CoveringSpot(at));
    else
      QVERIFY(sweep->PieceSpot(at, command == 13090));
    sweep->PointAt(*board, at);
    if (flags & CommandBinding::kDragging) {
      sweep->Click(*board, Qt::LeftButton, at);
      QVERIFY2(sweep->Game().sprite, "no piece is carried");
    }
    sweep->Check(
        command, caption,
        [&] {
          if (!board) return;
          sweep->HoldModifiers(modifiers);
          const auto keys = Qt::KeyboardModifiers(modifiers);
          if (mouse)
            sweep->Click(*board, code == 0 ? Qt::LeftButton : Qt::RightButton, at, modifiers);
          else
            QTest::keyClick(board.data(), Qt::Key(code), keys);
          sweep->HoldModifiers(0);
        },
        [command, code, modifiers, mouse] { ExpectKnownFault(command, mouse ? 0 : code, modifiers); });
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestBoardKeyTable)
#include "test_BoardKeyTable.moc"
