#pragma once
// Gift files: a puzzle given to the player, installed on the gift shelf.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

enum : int { ErrGiftUnavailable = 19112 };
// The shelf that gift puzzles are installed on.
constexpr const char* kGiftShelf = "_gift_puzzles";

// Installs the gift file on the gift shelf and shows it in the gallery. The
// application counts as the gift player while it does; a failure clears
// that again. This build cannot install gifts and fails with
// ErrGiftUnavailable, the path as its text.
Error OpenGiftFile(const String& path, int flag);
