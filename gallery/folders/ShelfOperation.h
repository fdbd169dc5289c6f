#pragma once
// The records the gallery hands to the shelf file operations and to the
// backup writer.

#include <memory>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "gallery/Shelf.h"
#include "gallery/folders/HeaderArray.h"

class AWindow;
class BaseGallery;

// One file operation on a shelf: the headers it was given and the buckets
// its gathering sorts them into, the undo lines it writes.
class ShelfOperation {
 public:
  enum : int { kOwnsGiven = 0x1 };

  ShelfOperation(const Shelf& shelf, BaseGallery* gallery);
  ~ShelfOperation();
  ShelfOperation(const ShelfOperation&) = delete;
  ShelfOperation& operator=(const ShelfOperation&) = delete;

  bool OwnsGiven() const { return (flags & kOwnsGiven) != 0; }
  // Hands the record an array; with `owns` the record deletes it (and the
  // headers the array owns) when it dies.
  void SetGiven(HeaderArray* headers, bool owns) {
    given = headers;
    flags = owns ? (flags | kOwnsGiven) : (flags & ~kOwnsGiven);
  }

  int flags = 0;
  Shelf shelf;
  // Only passed on; the gallery outlives the operation it asked for.
  BaseGallery* gallery = nullptr;
  // The window that shows the operation while one does.
  AWindow* window = nullptr;
  HeaderArray* given = nullptr;
  // Pack puzzles to download, puzzles to move, puzzles to delete; the
  // headers belong to `given`.
  HeaderArray downloads{false};
  HeaderArray moves{false};
  HeaderArray deletions{false};
  // The other shelves that hold puzzles to move.
  ArrayP<String> names;
  // Flagged puzzles kept because they have saved games.
  int keptForSavedGames = 0;
  // The undo lines ("DL", "MV").
  ArrayP<String> log;
  // The target's shelf spec when the operation runs without a window.
  String text;
};

// What the backup writer is handed; the writer fills and reads the fields.
class BackupRequest {
 public:
  BackupRequest();
  ~BackupRequest();

  String text;
  ArrayP<String> list1;
  int value1 = 0;
  ArrayP<String> list2;
  int value2 = 0;
  int value3 = 0;
};
