/*
 * Gives each event class's kind its storage, and defines the pick event's constructor and
 * destructor where Pieces is complete, as its unique_ptr needs.
 */
#include "puzzle/model/GameEvents.h"

#include "puzzle/model/Pieces.h"

EvnKind EvnKwMeta::evnKind;
EvnKind EvnKwPickPiece::evnKind;
EvnKind EvnKwDropPiece::evnKind;
EvnKind EvnKwNewPuzzle::evnKind;
EvnKind EvnKwResetPuzzle::evnKind;

EvnKw::~EvnKw() = default;

EvnKwPickPiece::EvnKwPickPiece(const KwParms& parms) : EvnKw(evnKind), parms(parms) {}

EvnKwPickPiece::~EvnKwPickPiece() = default;
