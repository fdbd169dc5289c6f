#pragma once
// Shelves kept in the order of their titles (letter case aside), with the
// texts a list box shows for them.

#include <QtCore/QStringList>
#include <memory>
#include <vector>

#include "gallery/Shelf.h"

class arrShelf {
 public:
  int Count() const { return int(shelves.size()); }
  Shelf& operator[](int i) { return *shelves[size_t(i)]; }
  const Shelf& operator[](int i) const { return *shelves[size_t(i)]; }
  // The shelves in their order; the array is empty afterwards.
  std::vector<Shelf> TakeShelves();

  // Inserts the shelf before the first one whose title is greater, after
  // every one with an equal title; returns its index. The title is the
  // shelf's own unless one is given (read once by a caller that has it).
  int AddShelf(const Shelf& shelf);
  int AddShelf(const Shelf& shelf, const String& title);
  // Puts the shelf at the end whatever its title.
  void Append(const Shelf& shelf);
  // The list box's texts, made afresh from each shelf's title.
  QStringList& ShelfTitles();

  QStringList texts;

 private:
  // Held by pointer: an insertion moves pointers, not shelves.
  std::vector<std::unique_ptr<Shelf>> shelves;
  // The title each shelf was ordered by; the first `ordered` are in title
  // order, the rest were appended.
  QStringList titles;
  int ordered = 0;
};
