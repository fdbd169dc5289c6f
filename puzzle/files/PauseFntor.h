#pragma once
// The pause the scores page gives the game while its animation runs: one
// more pause of the current puzzle's score clock, begun as long before as
// the animation lasts, so that the time it takes is not counted. A
// completed puzzle, or a player who does not pause when the game is
// inactive, gets none.

#include "Ze4/sys/Functor.h"

class pauseFntor : public Functor {
 public:
  // The page's animation lasts this long.
  enum : int { kPageAnimationMs = 300 };

  explicit pauseFntor(int amount) : amount(amount) {}
  ~pauseFntor() override = default;

  void Do(bool arg) override;

  // The milliseconds the animation lasts.
  int amount;
};
