/*
 * Gives the window an AfterFill hook that does nothing.
 */
#include "gallery/windows/WDir.h"

void WDir::AfterFill() {}
