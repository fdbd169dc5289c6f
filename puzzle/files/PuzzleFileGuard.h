#pragma once
// The puzzle files that headers of this program hold open for reading, by
// canonical path, across all threads. The reader that wants to write a fresh
// id into a file asks first: while any other header reads the file, the
// write waits for another load and the id lives in memory only.

#include <functional>

#include "Ze4/sys/String.h"

class PuzzleFileHold {
 public:
  PuzzleFileHold() = default;
  ~PuzzleFileHold() { Leave(); }
  PuzzleFileHold(const PuzzleFileHold&) = delete;
  PuzzleFileHold& operator=(const PuzzleFileHold&) = delete;

  // Counts this holder as a reader of the file; an earlier file is left first.
  void Enter(const String& path);
  void Leave();
  bool IsHeld() const { return held.NotEmpty(); }
  // How many holders other than this one read the file now.
  int OthersHolding() const;
  // Runs work while no other holder reads the file, and keeps any from
  // entering until it is done; false, without running it, when one does.
  bool RunIfAlone(const std::function<void()>& work) const;

  // How many holders read the file at path now.
  static int Holders(const String& path);

 private:
  String held;  // canonical path, empty when none
};
