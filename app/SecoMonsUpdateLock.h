#pragma once
// Batches the repaints of the mirror boards on further monitors: while a
// lock exists their repaint requests gather, and the outermost lock flushes
// them once when it ends.

class SecoMonsUpdateLock {
 public:
  // mode 1: repaint at once when flushed; 0: schedule a repaint.
  explicit SecoMonsUpdateLock(int mode = 1);
  ~SecoMonsUpdateLock();
  SecoMonsUpdateLock(const SecoMonsUpdateLock&) = delete;
  SecoMonsUpdateLock& operator=(const SecoMonsUpdateLock&) = delete;

  // How many locks exist; 0 when none.
  static int Nesting();
  // The desk's flush of the gathered repaints, with the final lock's mode;
  // null while there is no desk. Returns the one it replaces, so that a
  // caller that installs its own for a while can put the desk's back.
  using Flusher = void (*)(int mode);
  static Flusher SetFlusher(Flusher flusher);

 private:
  int mode;
};
