#pragma once
// Step-by-step walks over a container that is not itself an array.

class Iterable;

// A position in a walk: starts at index 0 and advances by one per step.
struct IterPos {
  explicit IterPos(const Iterable* owner = nullptr) : owner(owner) {}
  const Iterable* owner;
  int index = 0;
};

class Iterable {
 public:
  virtual ~Iterable() = default;
  virtual bool IsEnd(const IterPos& pos) const = 0;
};
