/*
 * Runs application macro operations by type id and checks their effect on a fake game, the
 * posted-command queue or a service callback. An operation takes at most one operand here, so
 * further inputs go into dyna variables, which must be set before the operation runs. The outcome
 * is then read from the returned value or from what the fake recorded.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "app/KwApp.h"
#include "app/MacroOpers.h"
#include "tests/TestRegistry.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using kwtest::FakeGame;
using kwtest::FreshKwApp;
using kwtest::ServicesScope;

namespace {

int captures = 0;
void OpenCapture() { ++captures; }

// Evaluates with a null object and two empty values, so an operation can draw only on its operand,
// the dyna variables and the application.
Value Run(MacroOperId& type, const Value& a = Value()) {
  MacroOper oper(int(type.Value()), a);
  return MacroOper::Run(oper, nullptr, Value(), Value());
}

void SetDynaVar(DynaVarId& id, const Value& value) { MacroStore::Instance().Set(int(id.Value()), value); }

// An object that hears nothing; only a target for posted events.
class Quiet : public Object {};

}  // namespace

class TestMacroOpers : public QObject {
  Q_OBJECT

 private slots:
  void anUnknownTypeGivesNothing() {
    FreshKwApp fresh;
    FakeGame game;
    fresh.App().SetGame(&game);
    MacroOperId unknown;
    // Starts as 5 so that a result left untouched would fail the check for an invalid variant.
    Value result(5);
    MacroOper oper(int(unknown.Value()), Value());
    RunAppMacroOper(result, oper, Value(), Value());
    QVERIFY(!result.variant.isValid() && !result.IsError());
    QVERIFY(game.savedWith.isEmpty());
  }

  void theSaveYieldsItsError_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("saved") << false;
    QTest::newRow("failed") << true;
  }
  void theSaveYieldsItsError() {
    QFETCH(bool, fails);
    FreshKwApp fresh;
    FakeGame game;
    if (fails) game.saveResult = Error(IdNum(360), String("/games/last.KwzlPuzzle"));
    fresh.App().SetGame(&game);
    SetDynaVar(DynaVarSaveFlags, Value(16));
    Value result = Run(MacroOperSavePuzzle);
    QCOMPARE(game.savedWith, QList<int>{16});
    // The result holds an Error in both rows, so IsError is true even after a good save; whether
    // the save worked is told by IsOk on that error.
    QVERIFY(result.IsError());
    QCOMPARE(result.error.IsOk(), !fails);
    if (fails) QVERIFY(result.error.IsCode(IdNum(360)));
    result.error.MarkSeen();
    game.saveResult.MarkSeen();
  }

  void cancelPostedDropsTheKind() {
    FreshKwApp fresh;
    Quiet target;
    PostCommand(&target, IdNum(12001), 0, 1000);
    PostCommand(&target, IdNum(12002), 0, 1000);
    QCOMPARE(CountQueuedCommands(IdNum(12001)), 1);
    // The operand is an event kind, not a command id, so one run drops both 12001 and 12002.
    Run(MacroOperCancelPosted, Value(int(EvnCommand::evnKind)));
    QCOMPARE(CountQueuedCommands(IdNum(12001)), 0);
    QCOMPARE(CountQueuedCommands(IdNum(12002)), 0);
  }

  void movePiecesTakesAGroupOrANumber() {
    FreshKwApp fresh;
    FakeGame game;
    fresh.App().SetGame(&game);
    Quiet group;
    SetDynaVar(DynaVarMovePieces, Value(&group));
    SetDynaVar(DynaVarMovePoint, Value(QVariant(QPoint(40, 30))));
    SetDynaVar(DynaVarMoveWinId, Value(3));
    Run(MacroOperMovePieces);
    QCOMPARE(game.moved, &group);
    QCOMPARE(game.to, QPoint(40, 30));
    QCOMPARE(game.in, 3);
    QCOMPARE(game.piece, -1);

    // A number in the same variable selects one piece: piece goes from -1 to 17. It also replaces
    // the pointer to the local group in the store.
    SetDynaVar(DynaVarMovePieces, Value(17));
    SetDynaVar(DynaVarMoveWinId, Value(-1));
    Run(MacroOperMovePieces);
    QCOMPARE(game.piece, 17);
    QCOMPARE(game.in, -1);
    QCOMPARE(game.turn, 0.0f);
    QCOMPARE(game.movedOption, 0);
    SetDynaVar(DynaVarMovePieces, Value());
  }

  void theCaptureOperationOpensTheCaptureWindow() {
    FreshKwApp fresh;
    KwAppServices services;
    services.openCapture = &OpenCapture;
    ServicesScope scope(services);
    captures = 0;
    Run(MacroOperNewWCapture);
    QCOMPARE(captures, 1);
  }
};

ZE4_TEST(TestMacroOpers)
#include "test_MacroOpers.moc"
