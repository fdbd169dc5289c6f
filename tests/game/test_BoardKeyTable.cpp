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
    QTest::addColumn<int>("param");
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
      QTest::newRow(qPrintable(name)) << row.command.Get() << int(row.param) << code << modifiers << mouse << uint(row.flags)
                                      << caption;
    }
  }
  void input() {
    QFETCH(int, command);
    QFETCH(int, param);
    QFETCH(int, code);
    QFETCH(int, modifiers);
    QFETCH(bool, mouse);
    QFETCH(uint, flags);
    QFETCH(QString, caption);
    QPointer<WPuz> board = gametest::Shared()->MainBoard();
    QVERIFY(board);
    // The situation the row's command needs, then a carried piece for the
    // rows that put one down.
    QPoint at;
    QPointer<QWidget> window = board.data();
    const bool prepared = Prepare(command, param, window, at);
    // Whether a piece can be carried onto another without joining or
    // being moved off it depends on where the start scattered them.
    if (!prepared && command == 13080) QSKIP("no piece could be laid on another in this game's scatter");
    QVERIFY2(prepared, "the row's situation could not be made");
    sweep->PointAt(*window, at);
    if (flags & CommandBinding::kDragging) {
      sweep->Click(*board, Qt::LeftButton, at);
      QVERIFY2(sweep->Game().sprite, "no piece is carried");
    }
    sweep->Check(
        command, caption,
        [&] {
          if (!window) return;
          sweep->HoldModifiers(modifiers);
          const auto keys = Qt::KeyboardModifiers(modifiers);
          if (mouse)
            sweep->Click(*window, code == 0 ? Qt::LeftButton : Qt::RightButton, at, modifiers);
          else
            QTest::keyClick(window.data(), Qt::Key(code), keys);
          sweep->HoldModifiers(0);
        },
        [command, code, modifiers, mouse] { ExpectKnownFault(command, mouse ? 0 : code, modifiers); });
  }

 private:
  // The situation in which the row's command has something to do: the
  // pointer rests on a loose piece, as it mostly does in play (a pinned one
  // for the unpin click), unless the command needs more. The window the
  // input goes to and the point.
  bool Prepare(int command, int param, QPointer<QWidget>& window, QPoint& at) {
    GameTestApp* app = gametest::Shared();
    Tray* tray = app->Windows().trays.Count() > 0 ? app->Windows().trays.At(0) : nullptr;
    switch (command) {
      case 13080:  // show the pieces underneath: a piece on top of others
        return sweep->CoveringSpot(at);
      case 13081:  // send a piece to a window: to the board from a tray
        if (param != WinId::kMainBoard) break;
        window = sweep->PieceInOpenTray(at);
        return window != nullptr;
      case 13118:  // maximise a tray: in an open tray's window
        if (!tray) return false;
        tray->Open();
        sweep->Settle();
        window = tray->GetWindow();
        if (!window) return false;
        at = QPoint(window->width() / 2, window->height() / 2);
        return true;
      case 13119:  // minimise the open trays: one is open
        if (!tray) return false;
        tray->Open();
        sweep->Settle();
        break;
      case 162:  // undo: a step to take back, the player's scatter
        SendCommand(app->MainBoard(), IdNum(12456));
        sweep->Settle();
        if (!Puzzle::Current() || Puzzle::Current()->history.IsEmpty()) return false;
        break;
      case 13155:  // put the solution frame under the picture's window
        SendCommand(app->MainBoard(), IdNum(KwAppDesk::CmdShowMiniImage));
        sweep->Settle();
        if (!app->miniImage || !app->miniImage->isVisible()) return false;
        break;
      default:
        break;
    }
    return sweep->PieceSpot(at, command == 13090);
  }

  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestBoardKeyTable)
#include "test_BoardKeyTable.moc"
