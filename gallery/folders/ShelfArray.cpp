/*
 * Keeps shelves, the titles they were ordered by and a count of the ordered front part in step.
 * AddShelf() inserts by title, while Append() leaves its shelf outside the ordered part.
 */
#include "gallery/folders/ShelfArray.h"

#include <algorithm>


std::vector<Shelf> arrShelf::TakeShelves() {
  std::vector<Shelf> taken;
  taken.reserve(shelves.size());
  for (auto& shelf : shelves) taken.push_back(std::move(*shelf));
  shelves.clear();
  titles.clear();
  texts.clear();
  ordered = 0;
  return taken;
}

int arrShelf::AddShelf(const Shelf& shelf) { return AddShelf(shelf, shelf.GetTitle()); }

int arrShelf::AddShelf(const Shelf& shelf, const String& title) {
  const auto less = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
  // The ordered part is searched by halves; shelves appended after it are
  // walked one by one.
  int at = int(std::upper_bound(titles.begin(), titles.begin() + ordered, QString(title), less) - titles.begin());
  if (at == ordered)
    while (at < titles.size() && titles[at].compare(title, Qt::CaseInsensitive) <= 0) ++at;
  shelves.insert(shelves.begin() + at, std::make_unique<Shelf>(shelf));
  titles.insert(at, title);
  // An insertion inside or right behind the ordered part extends it. With A and C ordered and B
  // appended, adding D passes B, lands at 3 and leaves the count at 2.
  if (at <= ordered) ++ordered;
  return at;
}

void arrShelf::Append(const Shelf& shelf) {
  shelves.push_back(std::make_unique<Shelf>(shelf));
  titles.append(shelf.GetTitle());
}

QStringList& arrShelf::ShelfTitles() {
  texts.clear();
  for (const auto& shelf : shelves) texts.append(shelf->GetTitle());
  return texts;
}
