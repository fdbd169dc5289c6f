/*
 * ShowHint has an empty body, so a call changes nothing.
 */
#include "puzzle/Puzzle.h"

void Puzzle::ShowHint() {}
