/*
 * Defines the static kinds by which receivers recognise each game event, and the events' shared
 * destructor.
 */
#include "puzzle/GameEvents.h"

EvnKind EvnKwMeta::evnKind;
EvnKind EvnKwPickPiece::evnKind;
EvnKind EvnKwDropPiece::evnKind;
EvnKind EvnKwNewPuzzle::evnKind;
EvnKind EvnKwResetPuzzle::evnKind;

EvnKw::~EvnKw() = default;
