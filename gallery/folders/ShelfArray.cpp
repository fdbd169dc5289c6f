#include "gallery/folders/ShelfArray.h"

#include <utility>

std::vector<Shelf> arrShelf::TakeShelves() {
  titles.clear();
  texts.clear();
  return std::exchange(shelves, {});
}

int arrShelf::AddShelf(const Shelf& shelf) { return AddShelf(shelf, shelf.GetTitle()); }

int arrShelf::AddShelf(const Shelf& shelf, const String& title) {
  int at = 0;
  while (at < titles.size() && titles[at].compare(title, Qt::CaseInsensitive) <= 0) ++at;
  shelves.insert(shelves.begin() + at, shelf);
  titles.insert(at, title);
  return at;
}

void arrShelf::Append(const Shelf& shelf) {
  shelves.push_back(shelf);
  titles.append(shelf.GetTitle());
}

QStringList& arrShelf::ShelfTitles() {
  texts.clear();
  for (const Shelf& shelf : shelves) texts.append(shelf.GetTitle());
  return texts;
}
