/*
 * Holds the file-local pointer behind WKwDesk::Get; it starts out null.
 */
#include "board/DeskWindow.h"

namespace {
WKwDesk* theDesk = nullptr;
}

WKwDesk* WKwDesk::Get() { return theDesk; }
