#pragma once
// The record of the program's command line and of the main thread, made by
// the program entry and kept for the whole run.

#include <QtCore/QThread>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"

class CmdLine {
 public:
  // argc is handed by reference to QApplication, which may lower it.
  CmdLine(int argc, char** argv);
  ~CmdLine();
  CmdLine(const CmdLine&) = delete;
  CmdLine& operator=(const CmdLine&) = delete;

  // The record made by the program entry, or null.
  static CmdLine* Current();

  // Appends a copy of each of QCoreApplication::arguments().
  void ReadArgs();
  // The arguments up to the argument count, from the program's name on or
  // after it, joined by " "; the first one that begins with "#" ends the text.
  String Text(bool withProgram) const;
  // Appends copies of the arguments after the program's name; returns how
  // many there are.
  int GetArgs(ArrayP<String>& out) const;

  int& ArgCount() { return argCount; }
  char** ArgVector() const { return argVector; }
  ArrayP<String>& Arguments() { return arguments; }
  Qt::HANDLE MainThread() const { return mainThread; }
  bool IsMainThread() const { return QThread::currentThreadId() == mainThread; }

 private:
  int argCount;
  char** argVector;
  ArrayP<String> arguments;
  Qt::HANDLE mainThread;
};
