// Program entry. The game's application object and its windows are built over
// the framework step by step; until the desk window exists this entry starts
// the Qt application, reports what the framework can do so far, and ends.

#include <QtWidgets/QApplication>
#include <cstdio>

#include "Ze4/sys/String.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const String name("Tesselmarquin");
  std::printf("%s: framework core library loaded; the game window is not built yet.\n",
              qPrintable(name));
  return 0;
}
