#pragma once
// The undo journal of piece moves: records appended to a data file while a
// game runs, stepped back through one by one. Only what ending a game needs
// so far: the counts and the reset.

#include <QtCore/QtGlobal>

#include "Ze4/sys/File.h"

class PuzHistory : public File {
 public:
  PuzHistory() = default;

  // Back to no records; an open journal file is cut to 0 bytes.
  void Reset();

  int Count() const { return count; }

 protected:
  qint32 count = 0;
  qint32 position = 0;
};
