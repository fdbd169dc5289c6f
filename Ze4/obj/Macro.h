#pragma once
// Macros: small programs built at run time from operations, each yielding a
// Value, plus the program's macro variables. Operation arguments may name a
// variable ("vt1") or a dynamic variable ("vd1"), so a macro can be built
// before the values it works on exist. Operation type ids come from the
// shared id pool: types the framework does not know go to the game.
//
// Macros are built and evaluated on the main thread.

#include <functional>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnKind.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"

class Macro;
class Object;

// The framework's operation types.
extern MacroOperId OpNone;
extern MacroOperId OpMacro;
extern MacroOperId OpSetVar;
extern MacroOperId OpMessageBox;
extern MacroOperId OpPostCommand;
extern MacroOperId OpReleaseEvent;
extern MacroOperId OpAppendMacro;
extern MacroOperId OpAssign;
extern MacroOperId OpRunMacro;
extern MacroOperId OpPostToAll;
extern MacroOperId OpPostCommandLater;
extern MacroOperId OpIfElse;
extern MacroOperId OpGreater;
extern MacroOperId OpLess;
extern MacroOperId OpIsTrue;
extern MacroOperId OpIsFalse;

// The dynamic variable that stands for the context a macro runs with.
extern DynaVarId DvContext;

// Argument contents naming a variable or a dynamic variable by id; their
// variants are of the meta types "vt1" and "vd1".
struct MacroVarRef {
  int id = 0;
};
struct MacroDynaVarRef {
  int id = 0;
};

Value VarRef(int id);
Value DynaVarRef(int id);
// True and the id when the value is such a reference.
bool IsVarRef(const Value& value, int* id = nullptr);
bool IsDynaVarRef(const Value& value, int* id = nullptr);

class MacroOper {
 public:
  // An operation with this modifier is the game's, whatever its type.
  enum : int { GameModifier = 0x10000 };

  MacroOper();
  MacroOper(int type, const Value& a, const Value& b = Value(), const Value& c = Value(),
            const Value& d = Value());
  MacroOper(int type, Value* target, const Value& b);
  MacroOper(const MacroOper& other);
  MacroOper& operator=(const MacroOper&) = delete;
  virtual ~MacroOper();
  virtual Macro* AsMacro();

  // Runs one operation within the enclosing macro.
  static Value Run(MacroOper& oper, Macro* macro, const Value& context, const Value& previous);

  int type;
  int modifier = 0;
  Value* target = nullptr;
  Value a, b, c, d;
};

class Macro : public MacroOper {
 public:
  enum : quint16 { OrMode = 0x1, AndMode = 0x2 };

  Macro();
  Macro(const Macro& other);
  Macro(const MacroOper& oper, bool active);
  ~Macro() override;
  Macro* AsMacro() override;

  virtual Value Evaluate(const Value& context);

  // Appends a private copy; a macro is copied deeply.
  MacroOper* AddCopy(const MacroOper& oper);
  // AddCopy, then active (modifier 0) or the game's (GameModifier).
  MacroOper* AddOper(const MacroOper& oper, bool active);
  // Appends a new operation that the macro owns.
  MacroOper* AddNew(int type, const Value& a = Value(), const Value& b = Value(),
                    const Value& c = Value(), const Value& d = Value());

  Macro* parent = nullptr;
  ArrayP<MacroOper> children;
  Value result;
  quint16 mode = 0;
};

class MacroAND : public Macro {
 public:
  MacroAND() { mode |= AndMode; }
};

class MacroOR : public Macro {
 public:
  MacroOR() { mode |= OrMode; }
};

// The value an argument stands for: a dynamic variable asked of the
// application, a variable read from the store, else the argument itself.
Value SolveMacroArg(Macro* macro, const Value& argument);

// The program's macro variables, in the order of creation.
class MacroStore {
 public:
  struct Record {
    int id = 0;
    Value value;
  };

  static MacroStore& Instance();

  // The record of the id, appended with an empty value when there is none.
  Value& At(int id);
  void Set(int id, const Value& value);
  // A variable event still in the queue already counts as the value.
  Value Get(int id);

 private:
  ArrayR<Record> records;
};

// Asks whoever knows the dynamic variable to write it into *result.
class CmdSolveDynaVar : public Evn {
 public:
  static EvnKind evnKind;
  CmdSolveDynaVar(int id, Value* result) : Evn(evnKind), id(id), result(result) {}
  int id;
  Value* result;
};

// Sets a macro variable when it is delivered.
class EvnSetVar : public Evn {
 public:
  static EvnKind evnKind;
  EvnSetVar(int id, const Value& value) : Evn(evnKind), id(id), value(value) {}
  // The answer of every framework handler: marks a variable event handled
  // and, unless it is a probe, stores its value. False for other events.
  static bool Answer(Evn& event);
  int id;
  Value value;
};

// The game's operations: writes the result of an operation the framework
// does not know. Without a game the result stays empty.
using GameMacroOperHook =
    std::function<void(Value& result, MacroOper& oper, const Value& context, const Value& previous)>;
void SetGameMacroOperHook(GameMacroOperHook hook);
void RunGameMacroOper(Value& result, MacroOper& oper, const Value& context, const Value& previous);

// The message-box operation needs the window layer, which plugs in here: show
// the text of the id on the object (or the first that takes it), and when the
// command is not 0 send it to the receiver as the answer. Without it the
// operation does nothing.
using MacroMessageBoxHook =
    std::function<void(Object* showOn, IdNum textId, Object* receiver, IdNum command)>;
void SetMacroMessageBoxHook(MacroMessageBoxHook hook);
