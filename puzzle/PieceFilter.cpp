/*
 * Both filter commands have empty bodies, so calling them leaves the puzzle unchanged.
 */
#include "puzzle/Puzzle.h"

void Puzzle::BorderFilterCommand() {}

void Puzzle::OpenFilterDialog() {}
