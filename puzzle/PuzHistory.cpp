/*
 * Zeroes both counters, open file or not; seeking after the cut keeps the file position from lying
 * past the new end.
 */
#include "puzzle/PuzHistory.h"

void PuzHistory::Reset() {
  count = 0;
  position = 0;
  if (IsOpen()) {
    resize(0);
    Seek(0).MarkSeen();
  }
}
