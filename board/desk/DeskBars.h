#pragma once
// What the desk's bars (the action bar, the mini score and the menu bar)
// share: the display factor, the gift-player mode, the default text colour
// and the command gate that each of their windows asks first.

#include "Ze4/sys/Color.h"

class Evn;

namespace deskbars {

// The application's display factor; 1 without an application.
float Factor();
bool GiftPlayer();
// The framework's default text colour: the palette's window text.
Color DefaultTextColour();
// A command the application's mode refuses is left unhandled; true then,
// and the window returns at once. Any other event: false.
bool RefusedCommand(Evn& event);

}  // namespace deskbars
