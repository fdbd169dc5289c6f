#pragma once
// The indices of a piece's neighbours, in the order the cut found them, kept
// inside the piece for the usual few and on the heap beyond them. A walk over
// a group of thousands reads every member's list: stored with the piece, it
// comes with the piece's other fields instead of costing a trip of its own
// to memory.

#include <QtCore/QtGlobal>

#include <algorithm>
#include <memory>

class NeighbourList {
 public:
  using Index = qint32;

  NeighbourList() = default;
  NeighbourList(const NeighbourList& other) { *this = other; }
  NeighbourList& operator=(const NeighbourList& other) {
    if (this == &other) return *this;
    RemoveAll();
    for (const Index index : other) Add(index);
    return *this;
  }

  int Count() const { return size; }
  Index At(int position) const { return Data()[position]; }
  void Add(Index index) {
    if (size == capacity) Grow();
    Data()[size++] = index;
  }
  void RemoveAll() {
    heap.reset();
    size = 0;
    capacity = kInline;
  }
  // The first position of the index, -1 when it is not in the list.
  int indexOf(Index index) const {
    const Index* at = std::find(begin(), end(), index);
    return at == end() ? -1 : int(at - begin());
  }
  int count(Index index) const { return int(std::count(begin(), end(), index)); }
  const Index* begin() const { return Data(); }
  const Index* end() const { return Data() + size; }

 private:
  enum : int { kInline = 8 };
  const Index* Data() const { return heap ? heap.get() : inlined; }
  Index* Data() { return heap ? heap.get() : inlined; }
  void Grow() {
    const int grown = capacity * 2;
    std::unique_ptr<Index[]> block(new Index[size_t(grown)]);
    std::copy(begin(), end(), block.get());
    heap = std::move(block);
    capacity = grown;
  }

  qint32 size = 0;
  qint32 capacity = kInline;
  Index inlined[kInline] = {};
  std::unique_ptr<Index[]> heap;
};
