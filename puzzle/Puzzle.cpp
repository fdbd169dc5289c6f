/*
 * Publishes the current puzzle through an atomic pointer, which SetCurrent overwrites without
 * deleting the previous puzzle.
 */
#include "puzzle/Puzzle.h"

#include <atomic>

namespace {

std::atomic<Puzzle*> current{nullptr};

int ClassMarker = 0;

}  // namespace

Puzzle::Puzzle() : PuzHeader(String()), Object() { owner = this; }

Puzzle::~Puzzle() {
  // Clears the pointer only if it still names this puzzle, so destroying an older one leaves its
  // successor current.
  Puzzle* self = this;
  current.compare_exchange_strong(self, nullptr);
}

Puzzle* Puzzle::Current() { return current.load(); }

void Puzzle::SetCurrent(Puzzle* puzzle) { current.store(puzzle); }

const void* Puzzle::ClassTag() const { return &ClassMarker; }

bool Puzzle::IsPlaying(const Puzzle* puzzle) {
  if (!puzzle || puzzle->CountPieces() == 0) return false;
  return (puzzle->state & (StLoading | StPiecesKept)) == 0;
}
