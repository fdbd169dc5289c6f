/*
 * Evaluates macros as trees of operations: Evaluate walks a macro's children in order, Run picks
 * the action by type and modifier, and nested macros lead back into Evaluate. Arguments stay
 * unresolved until run time, when SolveMacroArg asks the application for dynamic variables and
 * MacroStore for ordinary ones. What no branch of Run takes goes to the game's hook. The store and
 * both hooks are shared by the whole program.
 */
#include "Ze4/obj/Macro.h"

#include <QtCore/QMetaType>

#include "Ze4/obj/AppLink.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

MacroOperId OpNone;
MacroOperId OpMacro;
MacroOperId OpSetVar;
MacroOperId OpMessageBox;
MacroOperId OpPostCommand;
MacroOperId OpReleaseEvent;
MacroOperId OpAppendMacro;
MacroOperId OpAssign;
MacroOperId OpRunMacro;
MacroOperId OpPostToAll;
MacroOperId OpPostCommandLater;
MacroOperId OpIfElse;
MacroOperId OpGreater;
MacroOperId OpLess;
MacroOperId OpIsTrue;
MacroOperId OpIsFalse;

DynaVarId DvContext;

EvnKind CmdSolveDynaVar::evnKind;
EvnKind EvnSetVar::evnKind;

namespace {
int VarRefType() {
  static const int type = qRegisterMetaType<MacroVarRef>("vt1");
  return type;
}
int DynaVarRefType() {
  static const int type = qRegisterMetaType<MacroDynaVarRef>("vd1");
  return type;
}

bool ReadRef(const Value& value, int type, int* id) {
  if (value.variant.userType() != type) return false;
  // Both reference types are a single int.
  if (id) *id = static_cast<const MacroVarRef*>(value.variant.constData())->id;
  return true;
}

GameMacroOperHook& GameHook() {
  static GameMacroOperHook hook;
  return hook;
}
MacroMessageBoxHook& MessageBoxHook() {
  static MacroMessageBoxHook hook;
  return hook;
}
}  // namespace

Value VarRef(int id) {
  const MacroVarRef ref{id};
  return Value(QVariant(VarRefType(), &ref));
}
Value DynaVarRef(int id) {
  const MacroDynaVarRef ref{id};
  return Value(QVariant(DynaVarRefType(), &ref));
}
bool IsVarRef(const Value& value, int* id) { return ReadRef(value, VarRefType(), id); }
bool IsDynaVarRef(const Value& value, int* id) { return ReadRef(value, DynaVarRefType(), id); }

void SetGameMacroOperHook(GameMacroOperHook hook) { GameHook() = std::move(hook); }
void RunGameMacroOper(Value& result, MacroOper& oper, const Value& context, const Value& previous) {
  if (GameHook()) GameHook()(result, oper, context, previous);
}
void SetMacroMessageBoxHook(MacroMessageBoxHook hook) { MessageBoxHook() = std::move(hook); }

// ---------------------------------------------------------------------------

MacroOper::MacroOper() : type(int(OpNone.Value())) {}
MacroOper::MacroOper(int type, const Value& a, const Value& b, const Value& c, const Value& d)
    : type(type), a(a), b(b), c(c), d(d) {}
MacroOper::MacroOper(int type, Value* target, const Value& b) : type(type), target(target), b(b) {}
MacroOper::MacroOper(const MacroOper& other)
    : type(other.type),
      modifier(other.modifier),
      target(other.target),
      a(other.a),
      b(other.b),
      c(other.c),
      d(other.d) {}
MacroOper::~MacroOper() = default;
Macro* MacroOper::AsMacro() { return nullptr; }

Macro::Macro() { type = int(OpMacro.Value()); }

// parent is not copied: the copy starts as a root, and AddCopy links it when it becomes a child.
// target is copied as a pointer, so original and copy assign to the same Value.
Macro::Macro(const Macro& other) : MacroOper(other), result(other.result), mode(other.mode) {
  MutexLocker lock(other.children.Mutex());
  for (int i = 0; i < other.children.Count(); ++i) AddCopy(*other.children.At(i));
}

// A child that was already the game's stays so: with a modifier of 0x10000 even active = true
// passes false on, and AddOper sets GameModifier again.
Macro::Macro(const MacroOper& oper, bool active) : Macro() {
  AddOper(oper, active && oper.modifier == 0);
}

// The owning array deletes the children last first, under its lock.
Macro::~Macro() = default;

Macro* Macro::AsMacro() { return this; }

// Asks AsMacro first because new MacroOper on a macro would drop its children. Subclasses come out
// as plain Macro; MacroAND and MacroOR keep working since their behaviour lies in mode, which is
// copied.
MacroOper* Macro::AddCopy(const MacroOper& oper) {
  MacroOper* copy;
  if (Macro* macro = const_cast<MacroOper&>(oper).AsMacro()) {
    Macro* child = new Macro(*macro);
    child->parent = this;
    copy = child;
  } else {
    copy = new MacroOper(oper);
  }
  children.Add(copy);
  return copy;
}

MacroOper* Macro::AddOper(const MacroOper& oper, bool active) {
  MacroOper* copy = AddCopy(oper);
  copy->modifier = active ? 0 : GameModifier;
  return copy;
}

MacroOper* Macro::AddNew(int type, const Value& a, const Value& b, const Value& c, const Value& d) {
  MacroOper* oper = new MacroOper(type, a, b, c, d);
  children.Add(oper);
  return oper;
}

// Without a mode the result is the last child's value. OrMode stops at the first true child with
// 1, AndMode at the first that is not true with 0; run to the end they give 0 and 1, so an empty
// OR is 0 and an empty AND is 1. Count is read afresh each round, so children appended by a
// running operation run too.
Value Macro::Evaluate(const Value& context) {
  Value running;
  for (int i = 0; i < children.Count(); ++i) {
    MacroOper* child = children.At(i);
    running = MacroOper::Run(*child, this, context, child->AsMacro() ? Value() : running);
    if ((mode & OrMode) && running.IsTrue()) {
      result = Value(1);
      return result;
    }
    if ((mode & AndMode) && !running.IsTrue()) {
      result = Value(0);
      return result;
    }
  }
  if (mode & OrMode)
    result = Value(0);
  else if (mode & AndMode)
    result = Value(1);
  else
    result = running;
  return result;
}

// ---------------------------------------------------------------------------

Value SolveMacroArg(Macro*, const Value& argument) {
  int id = 0;
  if (IsDynaVarRef(argument, &id)) {
    Value answer;
    // The query points at the local answer, which stays empty when there is no application or
    // nobody writes to it.
    CmdSolveDynaVar query(id, &answer);
    if (Object* application = AppLink::application.load()) SendEvn(query, application);
    return answer;
  }
  // Resolves a single step: a variable that holds a reference yields that reference.
  if (IsVarRef(argument, &id)) return MacroStore::Instance().Get(id);
  return argument;
}

namespace {
int IntOf(const Value& value) { return VariantToInt(value.variant); }
Value Flag(bool on) { return Value(on ? 1 : 0); }
}  // namespace

Value MacroOper::Run(MacroOper& oper, Macro* macro, const Value& context, const Value& previous) {
  // Type ids are drawn at run time, so they are compared one by one instead of in a switch. The
  // modifier moves the number away from its own branch: an OpSetVar drawn as 500 with GameModifier
  // gives 500 + 65536 = 66036 and so normally reaches the game's hook.
  const int op = oper.type + oper.modifier;
  auto solve = [macro](const Value& argument) { return SolveMacroArg(macro, argument); };

  if (op == int(OpMacro.Value())) {
    Macro* child = oper.AsMacro();
    return child ? child->Evaluate(context) : Value();
  }
  if (op == int(OpSetVar.Value())) {
    int id = 0;
    // The id itself is needed, so a is not solved; solving would give the variable's present
    // value.
    IsVarRef(oper.a, &id);
    int sourceId = 0;
    Value value;
    if (IsVarRef(oper.b, &sourceId))
      value = sourceId == int(DvContext.Value()) ? context : Value();
    else
      value = solve(oper.b);
    MacroStore::Instance().Set(id, value);
    return Value();
  }
  if (op == int(OpMessageBox.Value())) {
    if (MessageBoxHook())
      MessageBoxHook()(solve(oper.a).AsObject(), IdNum(IntOf(solve(oper.b))), solve(oper.c).AsObject(),
                       IdNum(IntOf(solve(oper.d))));
    return Value();
  }
  if (op == int(OpPostCommand.Value())) {
    PostCommand(solve(oper.a).AsObject(), IdNum(IntOf(solve(oper.b))), 0, 0);
    return Value();
  }
  if (op == int(OpReleaseEvent.Value())) {
    if (Evn* event = solve(oper.a).AsEvn()) {
      // While the event is being dispatched, callers up the stack still use it, so it is marked as
      // the queue's instead of deleted.
      if (event->IsDispatching())
        event->SetQueueOwned();
      else
        event->Delete();
    } else {
      qWarning("Macro: release-event operation without an event");
    }
    return Value();
  }
  if (op == int(OpAppendMacro.Value())) {
    Macro* into = solve(oper.a).AsMacro();
    Macro* from = solve(oper.b).AsMacro();
    if (into && from) {
      // Appending a macro to itself must not run into its own new children.
      const int count = from->children.Count();
      for (int i = 0; i < count; ++i) {
        MacroOper* child = from->children.At(i);
        // AddOper overwrites the modifier, so the child's own state is passed on to keep it.
        into->AddOper(*child, child->modifier == 0);
      }
    }
    return Value();
  }
  if (op == int(OpAssign.Value())) {
    // b is stored unsolved, references included. The target must still exist whenever the macro or
    // a copy of it runs.
    if (oper.target) *oper.target = oper.b;
    return Value();
  }
  if (op == int(OpRunMacro.Value())) {
    if (Macro* run = solve(oper.a).AsMacro()) run->Evaluate(Value());
    return Value();
  }
  if (op == int(OpPostToAll.Value())) {
    const Value text = solve(oper.b);
    EvnCommand* command = new EvnCommand(IdNum(IntOf(solve(oper.a))), String(text.variant.toString()), 0, 0);
    PostEvnToAll(command, Ticks(IntOf(solve(oper.c))), IntOf(solve(oper.d)));
    return Value();
  }
  if (op == int(OpPostCommandLater.Value())) {
    EvnCommand* command = new EvnCommand(IdNum(IntOf(solve(oper.a))));
    Object* to = solve(oper.b).AsObject();
    const Ticks delay(IntOf(solve(oper.c)));
    if (to)
      PostEvn(command, to, delay);
    else
      PostEvnToHandler(command, delay);
    return Value();
  }
  if (op == int(OpIfElse.Value())) {
    // Test and branch are solved before the test runs, the else macro only after it fails, so a
    // variable set by the test can still choose the else macro but not this branch.
    Macro* test = solve(oper.a).AsMacro();
    Macro* then = solve(oper.b).AsMacro();
    if (!test || !then) {
      qWarning("Macro: if-else operation without its test or its branch");
      return Value();
    }
    if (test->Evaluate(context).IsTrue()) return then->Evaluate(context);
    if (Macro* otherwise = solve(oper.c).AsMacro()) return otherwise->Evaluate(context);
    return Value();
  }
  if (op == int(OpGreater.Value()))
    return Flag(CompareVariants(solve(oper.a).variant, solve(oper.b).variant) > 0);
  if (op == int(OpLess.Value()))
    return Flag(CompareVariants(solve(oper.a).variant, solve(oper.b).variant) < 0);
  if (op == int(OpIsTrue.Value())) return Flag(solve(oper.a).IsTrue());
  if (op == int(OpIsFalse.Value())) return Flag(!solve(oper.a).IsTrue());

  // OpNone ends up here too. previous matters only on this path; the framework's own operations
  // ignore it.
  Value result;
  RunGameMacroOper(result, oper, context, previous);
  return result;
}

// ---------------------------------------------------------------------------

MacroStore& MacroStore::Instance() {
  static MacroStore store;
  return store;
}

Value& MacroStore::At(int id) {
  MutexLocker lock(records.Mutex());
  for (int i = 0; i < records.Count(); ++i)
    if (records.At(i).id == id) return records.At(i).value;
  Record record;
  record.id = id;
  return records.At(records.Add(record)).value;
}

void MacroStore::Set(int id, const Value& value) { At(id) = value; }

Value MacroStore::Get(int id) {
  {
    // The queue stays locked until the value found is copied out. The block ends before At, so the
    // store's lock is not taken under this one.
    MutexLocker lock(QueueLock(), "MacroStore::Get");
    QueueFilter filter(EvnSetVar::evnKind);
    // Each search resumes after the last hit, so events for other ids are passed over instead of
    // found again.
    filter.next = QueueFilter::NextAfterLast;
    while (FindQueueRecord(filter, true) >= 0) {
      const EvnSetVar* event = static_cast<const EvnSetVar*>(QueueRecordAt(filter.last)->event);
      if (event && event->id == id) return event->value;
    }
  }
  // Reading an unknown id also creates its record, with an empty value.
  return At(id);
}

bool EvnSetVar::Answer(Evn& event) {
  if (event.kind != evnKind) return false;
  event.SetHandled();
  // A probe learns that the event would be taken, without changing the variable.
  if (!event.IsProbing()) {
    EvnSetVar& variable = static_cast<EvnSetVar&>(event);
    MacroStore::Instance().Set(variable.id, variable.value);
  }
  return true;
}
