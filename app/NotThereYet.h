#pragma once
// Commands of the menus, the action bar and the board's keys whose work
// belongs to a part of the program that is not built yet. Each is listed
// with the part that will do its work; meanwhile the player who asks for one
// gets a short notice that names it, not a silent nothing. A part that is
// built takes its commands out of the list.

#include "Ze4/sys/IdNum.h"

struct LaterCommand {
  int command;
  // The part of the program that will answer the command.
  int owner;
  const char* ownerName;
};

// The listed commands, in no particular order; the count through count.
const LaterCommand* LaterCommands(int& count);
// The command's entry, or null when the command's work is there already.
const LaterCommand* FindLaterCommand(IdNum command);

// Tells the player, by the application's notice, that what the command
// asks for is not in this version yet; the notice names the command's
// caption.
void ShowNotThereYet(IdNum command);
