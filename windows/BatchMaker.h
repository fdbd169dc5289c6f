#pragma once
// The batch maker: makes the puzzles of a task file ("*.VaVazo", an INI
// script naming a pack, its folders and its puzzle entries) one after the
// other without the creator dialog. A task file writes into the folders it
// names, so it runs only on a puzzle maker's machine (the developer
// marker); anywhere else it is refused with a clear message.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "app/KwApp.h"

class VaVazo {
 public:
  enum : int { ErrNoBatchMaker = 19147, TextNotFound = 19764 };
  // Runs the task file; a refused one leaves the program running. The
  // error goes to the given place, else it is shown to the player.
  static CommandLineResult Run(const String& path, Error* error);
  static CommandLineResult Run(const String& path) { return Run(path, nullptr); }
  // Makes puzzle i of the task: fills the current puzzle from its line and
  // writes it; false when its line is empty or its picture is missing.
  static bool MakePuzzle(MakeTask& task, int i);
  // Fills the task's maker and the mini image's crop square while a task
  // is open.
  static void Install();
};
