#pragma once
// What the running operations, their window and their arrows share.

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/tRect.h"

class AWidget;

// The animated property of a widget's opacity.
constexpr int kOpacityProperty = 71;

// The main thread, or no application yet: where window work may be done.
bool OnDoingsThread();
// Screen 0's whole rectangle.
Rect DoingScreen();
// The interface's base size times the factor.
float DoingMeasure(float factor);
// A command of the number waits in the posted-event queue for any object.
bool IsCommandWaiting(int command);
// Animates the widget's opacity; with deleteAtEnd the widget is deleted
// when the fade ends.
void FadeOpacity(AWidget* widget, float from, float to, int ms, bool deleteAtEnd);
// The application refuses the command: it is left unhandled.
bool IsRefusedCommand(Evn& event);
