#include "app/SecoMonsUpdateLock.h"

namespace {

// Locks are taken and released on the GUI thread only, where the boards
// paint.
int nesting = 0;
SecoMonsUpdateLock::Flusher flusher = nullptr;

}  // namespace

SecoMonsUpdateLock::SecoMonsUpdateLock(int mode) : mode(mode) { ++nesting; }

SecoMonsUpdateLock::~SecoMonsUpdateLock() {
  if (--nesting == 0 && flusher) flusher(mode);
}

int SecoMonsUpdateLock::Nesting() { return nesting; }

SecoMonsUpdateLock::Flusher SecoMonsUpdateLock::SetFlusher(Flusher f) {
  const Flusher previous = flusher;
  flusher = f;
  return previous;
}
