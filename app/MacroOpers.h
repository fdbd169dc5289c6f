#pragma once
// The game's macro operations and the dynamic variables they read. Their
// ids are drawn at start-up from the pool of event kinds, so none is fixed
// across runs. The framework's interpreter hands every operation type it
// does not know to RunAppMacroOper.

#include "Ze4/obj/EvnKind.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Value.h"

// Saves the current game with the flags in DynaVarSaveFlags.
extern MacroOperId MacroOperSavePuzzle;
// Drops the queued events of the kind in operand one.
extern MacroOperId MacroOperCancelPosted;
// Moves DynaVarMovePieces (a group object or a piece number) to
// DynaVarMovePoint in the coordinate space DynaVarMoveWinId.
extern MacroOperId MacroOperMovePieces;
// Opens the capture window; add-on packages name it "NewWCapture".
extern MacroOperId MacroOperNewWCapture;

extern DynaVarId DynaVarSaveFlags;
extern DynaVarId DynaVarMovePieces;
extern DynaVarId DynaVarMovePoint;
extern DynaVarId DynaVarMoveWinId;

// The game's part of the interpreter: the result is empty unless the
// operation yields one (the save gives its Error).
void RunAppMacroOper(Value& result, MacroOper& oper, const Value& context, const Value& data);
