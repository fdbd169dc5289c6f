#pragma once
// The puzzle creator's file writer: a picture with its title, its rows and
// columns and its shape becomes a puzzle file the game opens.

#include <QtGui/QImage>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

struct NewPuzzle {
  String title;
  // Shown as the picture's credit in the puzzle's information.
  String credit;
  QImage picture;
  int rows = 0;
  int cols = 0;
  // The shape type of the puzzle's pieces (a ShapeRecord type).
  int shape = 10;
};

enum : int {
  // The puzzle has no picture, or no rows or columns.
  ErrPuzzleIncomplete = 19150,
  // The file could not be written (the path follows).
  ErrPuzzleNotWritten = 19151,
};

// The puzzle file's bytes, enciphered as the creator's files are.
Error PuzzleFileOf(const NewPuzzle& puzzle, QByteArray& bytes);
// Writes the file through a temporary beside it, so that a failed write
// leaves any file of that name as it was.
Error WritePuzzleFile(const NewPuzzle& puzzle, const String& path);
