#pragma once
// The window sizes and the board view a saved game records and restores.
//
// NullBoardLayoutRecord answers as if no window were shown: the model runs
// headless with it, and the board roles hand it out until the desk installs
// its own.

#include "Ze4/sys/tRect.h"

struct BoardViewRecord;

class BoardLayoutRecord {
 public:
  virtual ~BoardLayoutRecord() = default;
  // The size of the desk window that frames the board; empty without one.
  virtual Size DeskFrameSize() = 0;
  // The local sizes of the current board window and of the desk window;
  // empty without them.
  virtual Size BoardWindowSize() = 0;
  virtual Size DeskWindowSize() = 0;
  // The board view record from the board window, and back to it.
  virtual void FillBoardView(BoardViewRecord& view) = 0;
  virtual void ApplyBoardView(const BoardViewRecord& view) = 0;
};

class NullBoardLayoutRecord : public BoardLayoutRecord {
 public:
  Size DeskFrameSize() override { return Size(); }
  Size BoardWindowSize() override { return Size(); }
  Size DeskWindowSize() override { return Size(); }
  void FillBoardView(BoardViewRecord& view) override { (void)view; }
  void ApplyBoardView(const BoardViewRecord& view) override { (void)view; }
};
