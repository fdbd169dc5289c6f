// The least form of the command line: no argument is read yet, and no pass
// asks the program to end.
#include "app/KwApp.h"

CommandLineResult KwApp::ReadCommandLine(bool firstPass) {
  Q_UNUSED(firstPass);
  return CommandLineResult();
}

void KwApp::RegisterProgramOptions() {}
