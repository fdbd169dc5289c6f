#pragma once
// The answer every framework object gives to what it does not handle
// itself: the icons and captions controls ask for, the texts of tooltips,
// message boxes queued to run, button presses of message boxes, which
// become application commands, and values for macro variables. A window that wants another answer answers
// the query itself before it gets here.

#include "Ze4/sys/String.h"

class Evn;
class Image;
class Object;

// Installs the answer as every object's default and makes the built-in
// icons readable; the program entry calls it before any window exists.
void InstallDefaultAnswers();
// The built-in icons under ":/icons/".
void LoadIcons();

// The answer itself; what it does not take goes on to the framework's
// common handling.
long DefaultAnswer(Object& object, Evn& event);

// The keys that cancel a pick and that pick and drop from the keyboard:
// with "mouseByKeyboard" on, Return cancels and Space picks; otherwise the
// other way round.
int CancelKey();
int PickDropKey();
// A key's name as shortcuts are written ("Space", "Return").
String KeyName(int key);

// The load window's list painter: a new 48 x 48 picture for a command id,
// owned by the caller, or null. The gallery plugs it in; until then those
// ids get no picture.
using ListPicturePainter = Image* (*)(int commandId);
void SetListPicturePainter(ListPicturePainter painter);
