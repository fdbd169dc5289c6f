#pragma once
// Shelves kept in the order of their titles (letter case aside), with the
// texts a list box shows for them.

#include <QtCore/QStringList>
#include <vector>

#include "gallery/Shelf.h"

class arrShelf {
 public:
  int Count() const { return int(shelves.size()); }
  Shelf& operator[](int i) { return shelves[size_t(i)]; }
  const Shelf& operator[](int i) const { return shelves[size_t(i)]; }
  const std::vector<Shelf>& Shelves() const { return shelves; }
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
  std::vector<Shelf> shelves;
  // The title each shelf was ordered by.
  QStringList titles;
};
