#pragma once
// The batch maker: makes puzzles from the pictures a task file names. This
// build has none; a task file given on the command line fails clearly.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"
#include "app/KwApp.h"

class VaVazo {
 public:
  enum : int { ErrNoBatchMaker = 19147 };
  // Runs the task file; the result leaves the program running. The error
  // goes to the given place, else it is shown to the player.
  static CommandLineResult Run(const String& path, Error* error);
  static CommandLineResult Run(const String& path) { return Run(path, nullptr); }
};
