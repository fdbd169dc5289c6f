#pragma once
// The routine that scrambles and unscrambles the program's stored literals:
// per byte, a fixed offset and one of a cycle of four addends, added or
// subtracted with 8-bit wrap-around. No escapes, no check, no caller's key.

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/String.h"

enum class ScrambleDirection { Scramble, Unscramble };

// The bytes of a NUL-terminated text, scrambled or unscrambled, up to the
// first byte that came out 0. No text gives an empty array.
ByteArray TextScrambler(const char* text, ScrambleDirection direction);

// The plain bytes of a stored literal (keys of enciphered files).
ByteArray UnscrambleLiteralBytes(const StoredLiteral& literal);

// The plain text of a stored literal, its bytes read as UTF-8.
String UnscrambleLiteral(const StoredLiteral& literal);
