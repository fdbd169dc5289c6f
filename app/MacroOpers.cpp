#include "app/MacroOpers.h"

#include "Ze4/obj/PostQueue.h"
#include "app/KwApp.h"

MacroOperId MacroOperSavePuzzle;
MacroOperId MacroOperCancelPosted;
MacroOperId MacroOperMovePieces;
MacroOperId MacroOperNewWCapture;

DynaVarId DynaVarSaveFlags;
DynaVarId DynaVarMovePieces;
DynaVarId DynaVarMovePoint;
DynaVarId DynaVarMoveWinId;

namespace {
Value DynaVar(const DynaVarId& id) { return MacroStore::Instance().Get(int(id.Value())); }
}  // namespace

void RunAppMacroOper(Value& result, MacroOper& oper, const Value&, const Value&) {
  result = Value();
  const quint32 type = quint32(oper.type + oper.modifier);
  KwApp* app = KwApp::Get();
  CurrentGame* game = app ? app->Game() : nullptr;
  if (type == MacroOperSavePuzzle.Value()) {
    const int flags = VariantToInt(DynaVar(DynaVarSaveFlags).variant);
    // Without a game there is nothing to save, and nothing was lost.
    result = Value(game ? game->SavePuz(flags) : Error());
  } else if (type == MacroOperCancelPosted.Value()) {
    CancelPostedOfKind(quint32(VariantToInt(oper.a.variant)));
  } else if (type == MacroOperMovePieces.Value()) {
    if (!game) return;
    const Value pieces = DynaVar(DynaVarMovePieces);
    const QPoint point = DynaVar(DynaVarMovePoint).variant.toPoint();
    const PosInWin position(Point(point.x(), point.y()), WinId(VariantToInt(DynaVar(DynaVarMoveWinId).variant)));
    if (Object* group = pieces.AsObject())
      game->MovePiecesTo(group, position);
    else
      game->MovePieceTo(VariantToInt(pieces.variant), position, 0.0f, 0);
  } else if (type == MacroOperNewWCapture.Value()) {
    if (KwApp::Services().openCapture) KwApp::Services().openCapture();
  }
}
