/*
 * Tests how macros, which are lists of operations that may hold further macros, are evaluated,
 * copied and joined, and what the built-in operations do with variables, events, commands and
 * message boxes. Game operations end in ProbeOperation, which answers with argument A and writes
 * argument B to a log, so a test can read there which operations ran and in what order. The log
 * belongs to the test class and is reached through a global pointer that init sets and cleanup
 * clears along with the hooks. Variables live in one shared store, so tests draw fresh ids from
 * NewVariableId.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/TestRegistry.h"

namespace {
// A game operation: its result is its argument A; B names the run in the log.
MacroOperId opProbe;
// A kind of its own for the plain events here, so that EvnSetVar::Answer has something to turn
// away.
EvnKind macroTestKind;

// The two lists grow together: entry i of both belongs to the same call of the hook.
struct GameLog {
  QVector<int> runs;
  QVector<QVariant> previous;
};
// Null outside a test. The hook is a plain function without access to the test object, so it finds
// the log through this pointer.
GameLog* gameLog = nullptr;

// Whatever operation arrives is logged, but a result is set just for opProbe. An operation of
// another type sent here, as in the game modifier test, leaves its trace in the log and the result
// untouched.
void ProbeOperation(Value& result, MacroOper& oper, const Value&, const Value& previous) {
  if (gameLog) {
    gameLog->runs.append(oper.b.variant.toInt());
    gameLog->previous.append(previous.variant);
  }
  if (oper.type == int(opProbe.Value())) result = oper.a;
}

// Shows whether an event was deleted: its destructor adds one to a counter that belongs to the
// test.
class DyingEvn : public Evn {
 public:
  explicit DyingEvn(int* deaths) : Evn(macroTestKind), deaths(deaths) {}
  ~DyingEvn() override { ++*deaths; }
  // Not owned. The counter has to outlive the event, because the destructor writes to it.
  int* deaths;
};

// Hands out 5001, 5002 and so on for the whole run. The store is shared and init does not empty
// it, so a reused id could bring in a value from an earlier test.
int NewVariableId() {
  static int next = 5000;
  return ++next;
}
}  // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every row starts
// with an empty log and the probe hook in place.
class TestMacro : public QObject {
  Q_OBJECT

  GameLog log;

 private slots:
  void init() {
    log = GameLog();
    gameLog = &log;
    SetGameMacroOperHook(ProbeOperation);
  }
  void cleanup() {
    SetGameMacroOperHook(nullptr);
    // The message box test installs a hook that holds references to its local variables. It must
    // be gone before anything else could call it.
    SetMacroMessageBoxHook(nullptr);
    gameLog = nullptr;
    queuetest::DrainQueue();
  }

  // Mode 0 is a plain macro. The children column holds the answers of the child operations, and
  // ran is how many of them may run before the macro stops.
  void EvaluateShortCircuits_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("children");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<int>("ran");
    QTest::newRow("plain, no children") << 0 << QList<int>{} << QVariant() << 0;
    QTest::newRow("plain, last result") << 0 << QList<int>{1, 0, 5} << QVariant(5) << 3;
    // With nothing to decide otherwise, AND stays at 1 and OR, further down, at 0.
    QTest::newRow("AND, no children") << int(Macro::AndMode) << QList<int>{} << QVariant(1) << 0;
    QTest::newRow("AND, all true") << int(Macro::AndMode) << QList<int>{1, 7} << QVariant(1) << 2;
    // The answers 1 and 0 are read, the 0 settles the outcome, and the third child does not run:
    // two runs, result 0.
    QTest::newRow("AND stops at second false")
        << int(Macro::AndMode) << QList<int>{1, 0, 1} << QVariant(0) << 2;
    QTest::newRow("OR, no children") << int(Macro::OrMode) << QList<int>{} << QVariant(0) << 0;
    QTest::newRow("OR, all false") << int(Macro::OrMode) << QList<int>{0, 0} << QVariant(0) << 2;
    // The 3 ends the run after two children. The result is the truth value 1, not the 3 itself.
    QTest::newRow("OR stops at first true") << int(Macro::OrMode) << QList<int>{0, 3, 0} << QVariant(1) << 2;
  }
  void EvaluateShortCircuits() {
    QFETCH(int, mode);
    QFETCH(QList<int>, children);
    QFETCH(QVariant, expected);
    QFETCH(int, ran);
    Macro macro;
    macro.mode = quint16(mode);
    // A is the child's answer and B its index, so the log would also show which children ran.
    for (int i = 0; i < children.size(); ++i) macro.AddNew(int(opProbe.Value()), Value(children[i]), Value(i));
    const Value result = macro.Evaluate(Value());
    QCOMPARE(result.variant, expected);
    // The outcome is both returned and kept in the macro.
    QCOMPARE(macro.result.variant, expected);
    QCOMPARE(log.runs.size(), ran);
  }

  // Without children the two modes give different answers, so an empty macro is enough to tell
  // which mode the constructor chose.
  void AndOrClassesSetTheirModes() {
    MacroAND both;
    MacroOR either;
    QCOMPARE(both.Evaluate(Value()).variant, QVariant(1));
    QCOMPARE(either.Evaluate(Value()).variant, QVariant(0));
    QCOMPARE(both.type, int(OpMacro.Value()));
  }

  // Plain operations see the running value; a child macro starts fresh.
  void ChildrenGetTheRunningValueAsPrevious() {
    Macro inner;
    inner.AddNew(int(opProbe.Value()), Value(8), Value(2));
    Macro macro;
    macro.AddNew(int(opProbe.Value()), Value(4), Value(0));
    macro.AddNew(int(opProbe.Value()), Value(6), Value(1));
    macro.AddCopy(inner);
    QCOMPARE(macro.Evaluate(Value()).variant, QVariant(8));
    QCOMPARE(log.runs, (QVector<int>{0, 1, 2}));
    // The second probe sees the 4 left by the first. The probe inside the child macro sees an
    // empty value, not the 6 that came just before it.
    QCOMPARE(log.previous, (QVector<QVariant>{QVariant(), QVariant(4), QVariant()}));
  }

  void ComparisonsAndTruthTests_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<int>("expected");
    // Compared as texts, "10" would sort before "9". The expected 1 needs both sides to be read as
    // numbers.
    QTest::newRow("texts 10 > 9 as numbers") << "greater" << QVariant(QString("10")) << QVariant(QString("9")) << 1;
    QTest::newRow("2 > 10") << "greater" << QVariant(2) << QVariant(10) << 0;
    QTest::newRow("equal not greater") << "greater" << QVariant(3) << QVariant(3.0) << 0;
    QTest::newRow("2 < 10") << "less" << QVariant(2) << QVariant(10) << 1;
    QTest::newRow("equal not less") << "less" << QVariant(3) << QVariant(3) << 0;
    // A point has no numeric value, so there is no order between the two. Both comparisons answer
    // 0, even where the coordinates would suggest 1.
    QTest::newRow("neither converts: not greater")
        << "greater" << QVariant(QPoint(5, 5)) << QVariant(QPoint(1, 1)) << 0;
    QTest::newRow("neither converts: not less")
        << "less" << QVariant(QPoint(1, 1)) << QVariant(QPoint(5, 5)) << 0;
    QTest::newRow("is true 2") << "true" << QVariant(2) << QVariant() << 1;
    QTest::newRow("is true empty") << "true" << QVariant() << QVariant() << 0;
    QTest::newRow("is false 0") << "false" << QVariant(0) << QVariant() << 1;
    QTest::newRow("is false text 1") << "false" << QVariant(QString("1")) << QVariant() << 0;
  }
  void ComparisonsAndTruthTests() {
    QFETCH(QString, operation);
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(int, expected);
    const QMap<QString, int> types{{"greater", int(OpGreater.Value())},
                                   {"less", int(OpLess.Value())},
                                   {"true", int(OpIsTrue.Value())},
                                   {"false", int(OpIsFalse.Value())}};
    MacroOper oper(types.value(operation), Value(a), Value(b));
    QCOMPARE(MacroOper::Run(oper, nullptr, Value(), Value()).variant, QVariant(expected));
    // Built-in operations are worked out without asking the game, so the probe must not have run.
    QVERIFY(log.runs.isEmpty());
  }

  void ComparisonsReadVariables() {
    const int id = NewVariableId();
    MacroStore::Instance().Set(id, Value(20));
    // The variable's 20 is fetched before comparing, and the text 9 is read as a number: 20 > 9
    // gives 1.
    MacroOper oper(int(OpGreater.Value()), VarRef(id), Value(QString("9")));
    QCOMPARE(MacroOper::Run(oper, nullptr, Value(), Value()).variant, QVariant(1));
  }

  // The operation's own type would answer 1 for the argument 1. An empty result and a logged 77
  // show that the modifier overrides the type and that the hook decides.
  void TheGameModifierSendsAnOperationToTheGame() {
    MacroOper oper(int(OpIsTrue.Value()), Value(1), Value(77));
    oper.modifier = MacroOper::GameModifier;
    QVERIFY(MacroOper::Run(oper, nullptr, Value(), Value(5)).IsEmpty());
    QCOMPARE(log.runs, QVector<int>{77});
    // The last argument of Run reaches the hook as the previous value.
    QCOMPARE(log.previous, QVector<QVariant>{QVariant(5)});
    // Without a game, unknown operations leave the result empty.
    SetGameMacroOperHook(nullptr);
    MacroOper unknown(int(opProbe.Value()), Value(3));
    QVERIFY(MacroOper::Run(unknown, nullptr, Value(), Value()).IsEmpty());
  }

  void SetVarStoresSolvedValuesAndTheContext() {
    const int id = NewVariableId();
    const int source = NewVariableId();
    MacroStore& store = MacroStore::Instance();
    store.Set(source, Value(11));
    Macro macro;
    macro.AddNew(int(OpSetVar.Value()), VarRef(id), Value(QString("x")));
    macro.Evaluate(Value());
    QCOMPARE(store.Get(id).variant, QVariant(QString("x")));

    // A reference to the context variable stores the context; any other
    // variable reference stores nothing.
    MacroOper fromContext(int(OpSetVar.Value()), VarRef(id), VarRef(int(DvContext.Value())));
    MacroOper::Run(fromContext, &macro, Value(42), Value());
    QCOMPARE(store.Get(id).variant, QVariant(42));
    MacroOper fromOther(int(OpSetVar.Value()), VarRef(id), VarRef(source));
    MacroOper::Run(fromOther, &macro, Value(42), Value());
    // The earlier 42 is replaced by an empty value. It is neither kept nor exchanged for the 11
    // held by the source variable.
    QVERIFY(store.Get(id).IsEmpty());
  }

  void GetOfAnUnknownIdCreatesAnEmptyVariable() {
    const int id = NewVariableId();
    MacroStore& store = MacroStore::Instance();
    QVERIFY(store.Get(id).IsEmpty());
    // At gives access to the stored value itself, so an assignment through it is seen by the next
    // Get.
    store.At(id) = Value(3);
    QCOMPARE(store.Get(id).variant, QVariant(3));
  }

  // Get looks at waiting EvnSetVar records before the store, while At reads the store alone. The
  // first record in the queue for the id wins, whatever its due time: 2 is due 500 ticks later
  // than 3 but was posted earlier, so Get gives 2.
  void AQueuedVariableEventIsAlreadyTheValue() {
    queuetest::ManualClock clock;
    const int id = NewVariableId();
    const int other = NewVariableId();
    MacroStore& store = MacroStore::Instance();
    store.Set(id, Value(1));
    ProbeObject target;
    PostEvn(new EvnSetVar(other, Value(99)), &target);
    PostEvn(new EvnSetVar(id, Value(2)), &target, Ticks(500));
    PostEvn(new EvnSetVar(id, Value(3)), &target);
    QCOMPARE(store.Get(id).variant, QVariant(2));
    QCOMPARE(store.At(id).variant, QVariant(1));
    // This variable was not set in the store; its 99 exists just in the queue. The operation still
    // finds it true, so solving a reference looks there as well.
    MacroOper read(int(OpIsTrue.Value()), VarRef(other));
    QCOMPARE(MacroOper::Run(read, nullptr, Value(), Value()).variant, QVariant(1));
    queuetest::DrainQueue();
    // With the queue drained the stored 1 shows again, so draining did not carry out the waiting
    // events.
    QCOMPARE(store.Get(id).variant, QVariant(1));
  }

  void HandlersStoreVariableEventsUnlessProbing() {
    const int id = NewVariableId();
    // A probing event asks whether somebody would take it. Answer accepts it and marks it handled
    // but must leave the store alone.
    EvnSetVar probe(id, Value(5));
    probe.SetProbing();
    QVERIFY(EvnSetVar::Answer(probe));
    QVERIFY(probe.IsHandled());
    QVERIFY(MacroStore::Instance().Get(id).IsEmpty());
    EvnSetVar real(id, Value(6));
    QVERIFY(EvnSetVar::Answer(real));
    QCOMPARE(MacroStore::Instance().Get(id).variant, QVariant(6));
    // An event of another kind is refused and left unhandled, so that others can still answer it.
    Evn unrelated(macroTestKind);
    QVERIFY(!EvnSetVar::Answer(unrelated));
    QVERIFY(!unrelated.IsHandled());
  }

  void DynamicVariablesAreAskedOfTheApplication() {
    const int known = NewVariableId();
    ProbeObject application;
    // Stands in for an application that knows one dynamic variable. The kind is checked before the
    // cast, and the answer is written through the pointer carried by the query.
    application.onEvent = [known](Evn& event) -> long {
      if (event.kind != CmdSolveDynaVar::evnKind) return 0;
      auto& query = static_cast<CmdSolveDynaVar&>(event);
      if (query.id != known) return 0;
      *query.result = Value(QString("answer"));
      event.SetHandled();
      return 1;
    };
    // The global pointer is borrowed for three look-ups and put back before the first check. A
    // failing QCOMPARE returns at once and would otherwise leave it pointing at a destroyed local
    // object.
    Object* before = AppLink::application.exchange(&application);
    const Value solved = SolveMacroArg(nullptr, DynaVarRef(known));
    const Value unanswered = SolveMacroArg(nullptr, DynaVarRef(known + 1));
    AppLink::application.store(nullptr);
    const Value withoutApplication = SolveMacroArg(nullptr, DynaVarRef(known));
    AppLink::application.store(before);
    QCOMPARE(solved.variant, QVariant(QString("answer")));
    QVERIFY(unanswered.IsEmpty());
    QVERIFY(withoutApplication.IsEmpty());
    QCOMPARE(SolveMacroArg(nullptr, Value(4)).variant, QVariant(4));
  }

  // The runs column uses the numbers given below: 0 for the condition, 1 for the branch taken when
  // true, 2 for the else branch.
  void IfElseRunsOneBranch_data() {
    QTest::addColumn<int>("test");
    QTest::addColumn<bool>("withElse");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QVector<int>>("runs");
    QTest::newRow("true") << 1 << true << QVariant(10) << QVector<int>{0, 1};
    QTest::newRow("false with else") << 0 << true << QVariant(20) << QVector<int>{0, 2};
    // With a false test and no else macro, just the condition runs and the result is empty. The
    // condition's own 0 is not passed on.
    QTest::newRow("false without else") << 0 << false << QVariant() << QVector<int>{0};
  }
  void IfElseRunsOneBranch() {
    QFETCH(int, test);
    QFETCH(bool, withElse);
    QFETCH(QVariant, expected);
    QFETCH(QVector<int>, runs);
    Macro condition, then, otherwise;
    condition.AddNew(int(opProbe.Value()), Value(test), Value(0));
    then.AddNew(int(opProbe.Value()), Value(10), Value(1));
    otherwise.AddNew(int(opProbe.Value()), Value(20), Value(2));
    MacroOper oper(int(OpIfElse.Value()), Value(&condition), Value(&then),
                   withElse ? Value(&otherwise) : Value());
    QCOMPARE(MacroOper::Run(oper, nullptr, Value(), Value()).variant, expected);
    QCOMPARE(log.runs, runs);
  }

  void IfElseWithoutMacrosDoesNothing() {
    MacroOper oper(int(OpIfElse.Value()), Value(1), Value(2));
    // Besides hiding the expected warning, this makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, "Macro: if-else operation without its test or its branch");
    QVERIFY(MacroOper::Run(oper, nullptr, Value(), Value()).IsEmpty());
  }

  // A points to the value to be written. It receives the reference to the variable, not the 9
  // stored there, so a later reader would still follow the variable.
  void AssignTakesTheArgumentUnsolved() {
    const int id = NewVariableId();
    MacroStore::Instance().Set(id, Value(9));
    Value target;
    MacroOper oper(int(OpAssign.Value()), &target, VarRef(id));
    QVERIFY(MacroOper::Run(oper, nullptr, Value(), Value()).IsEmpty());
    int read = 0;
    QVERIFY(IsVarRef(target, &read));
    QCOMPARE(read, id);
  }

  // The inner macro would give 5. The log shows that it ran, and the empty result that its answer
  // is not handed on.
  void RunMacroDropsTheResult() {
    Macro run;
    run.AddNew(int(opProbe.Value()), Value(5), Value(3));
    MacroOper oper(int(OpRunMacro.Value()), Value(&run));
    QVERIFY(MacroOper::Run(oper, nullptr, Value(), Value()).IsEmpty());
    QCOMPARE(log.runs, QVector<int>{3});
  }

  void AppendMacroCopiesChildrenWithTheirState() {
    Macro into, from;
    from.AddNew(int(opProbe.Value()), Value(1), Value(0));
    MacroOper inactive(int(opProbe.Value()), Value(2), Value(1));
    // False adds the operation with the game modifier set, while the child from AddNew has
    // modifier 0. Appending has to keep that difference.
    from.AddOper(inactive, false);
    MacroOper append(int(OpAppendMacro.Value()), Value(&into), Value(&from));
    MacroOper::Run(append, nullptr, Value(), Value());
    QCOMPARE(into.children.Count(), 2);
    QCOMPARE(into.children.At(0)->modifier, 0);
    QCOMPARE(into.children.At(1)->modifier, int(MacroOper::GameModifier));
    // Different addresses mean that the two macros do not share a child.
    QVERIFY(into.children.At(0) != from.children.At(0));

    // Appending a macro to itself copies each child once.
    MacroOper self(int(OpAppendMacro.Value()), Value(&from), Value(&from));
    MacroOper::Run(self, nullptr, Value(), Value());
    // Two children become four. The walk must stop at the children present at the start, since
    // following the growing list would not end.
    QCOMPARE(from.children.Count(), 4);
  }

  void CopiesAreDeepAndPrivate() {
    auto* original = new Macro;
    original->mode = Macro::AndMode;
    original->AddNew(int(opProbe.Value()), Value(1), Value(0));
    Macro child;
    child.AddNew(int(opProbe.Value()), Value(2), Value(1));
    original->AddCopy(child);
    QCOMPARE(original->children.At(1)->AsMacro()->parent, original);

    Macro copy(*original);
    // The original goes first, so a child shared with the copy would be freed memory in the checks
    // below.
    delete original;
    QCOMPARE(copy.mode, quint16(Macro::AndMode));
    QCOMPARE(copy.children.Count(), 2);
    // The parent pointer of a nested macro has to name the copy. If taken over unchanged it would
    // point at the deleted original.
    QCOMPARE(copy.children.At(1)->AsMacro()->parent, &copy);
    QCOMPARE(copy.Evaluate(Value()).variant, QVariant(1));
    QCOMPARE(log.runs, (QVector<int>{0, 1}));

    MacroOper game(int(opProbe.Value()), Value(1));
    game.modifier = MacroOper::GameModifier;
    // True does not clear a modifier the operation already has; false sets the game modifier on a
    // plain one.
    QCOMPARE(Macro(game, true).children.At(0)->modifier, int(MacroOper::GameModifier));
    MacroOper plain(int(opProbe.Value()), Value(1));
    QCOMPARE(Macro(plain, true).children.At(0)->modifier, 0);
    QCOMPARE(Macro(plain, false).children.At(0)->modifier, int(MacroOper::GameModifier));
  }

  // An idle event is deleted on the spot. One being dispatched is still in use by its sender, so
  // it is just marked as owned by the queue and the counter stays at 1.
  void ReleaseEventDeletesOrHandsOver() {
    int deaths = 0;
    auto* idle = new DyingEvn(&deaths);
    MacroOper release(int(OpReleaseEvent.Value()), Value(static_cast<Evn*>(idle)));
    MacroOper::Run(release, nullptr, Value(), Value());
    QCOMPARE(deaths, 1);

    DyingEvn dispatching(&deaths);
    dispatching.SetDispatching();
    MacroOper handOver(int(OpReleaseEvent.Value()), Value(static_cast<Evn*>(&dispatching)));
    MacroOper::Run(handOver, nullptr, Value(), Value());
    QCOMPARE(deaths, 1);
    QVERIFY(dispatching.IsQueueOwned());
    dispatching.ClearDispatching();
  }

  // The two operations take their arguments in different order: target then command for the first,
  // command then target for the later one.
  void PostingOperationsQueueCommands() {
    queuetest::ManualClock clock;
    ProbeObject target;
    MacroOper post(int(OpPostCommand.Value()), Value(&target), Value(321));
    MacroOper::Run(post, nullptr, Value(), Value());
    MacroOper later(int(OpPostCommandLater.Value()), Value(322), Value(&target), Value(250));
    MacroOper::Run(later, nullptr, Value(), Value());
    QCOMPARE(queuetest::RecordsFor(&target), 2);
    QVector<int> commands;
    {
      // The lock is held for the whole walk, because another thread's change could shift the
      // indices. The cast relies on the target having received nothing but commands here.
      MutexLocker lock(QueueLock());
      for (int i = 0; i < QueueCount(); ++i)
        if (QueueRecordAt(i)->target == &target)
          commands.append(static_cast<EvnCommand*>(QueueRecordAt(i)->event)->cmd.Get());
    }
    QCOMPARE(commands, (QVector<int>{321, 322}));
  }

  void MessageBoxGoesThroughTheWindowLayer() {
    ProbeObject showOn, receiver;
    QVector<int> seen;
    Object* seenShowOn = nullptr;
    Object* seenReceiver = nullptr;
    // The arguments arrive in the operation's order A to D: where to show the box, the text id,
    // the receiver, and the command for it.
    SetMacroMessageBoxHook([&](Object* on, IdNum text, Object* to, IdNum command) {
      seenShowOn = on;
      seenReceiver = to;
      seen << text.Get() << command.Get();
    });
    MacroOper box(int(OpMessageBox.Value()), Value(&showOn), Value(1500), Value(&receiver), Value(131));
    QVERIFY(MacroOper::Run(box, nullptr, Value(), Value()).IsEmpty());
    QCOMPARE(seenShowOn, static_cast<Object*>(&showOn));
    QCOMPARE(seenReceiver, static_cast<Object*>(&receiver));
    QCOMPARE(seen, (QVector<int>{1500, 131}));
    QVERIFY(log.runs.isEmpty());
  }
};

ZE4_TEST(TestMacro)
#include "test_Macro.moc"
