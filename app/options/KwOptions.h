#pragma once
// The four game options: the user's choice for new games, and each game's
// own copy, which a puzzle header keeps and a saved game carries in its
// text form.

#include "app/options/Option.h"
#include "app/options/Options.h"

class KwOptions : public Options {
 public:
  explicit KwOptions(Object* owner = nullptr) : Options(owner) {}

  Option competition{"competition", 12499, Option::Switch, 0, *this};
  Option showScore{"showScore", 0, Option::WriteThrough, 1, *this};
  Option hideMiniImage{"hideMiniImage", 12501, Option::Switch, 0, *this};
  Option ghostImage{"ghostImage", 12510, Option::Switch, 0, *this};
};

// A game's copy of the four. Never loaded from the settings and never saved
// when it goes; but "showScore" keeps its write-through and shares the
// user's key, so each change of a game's copy reaches the user's setting.
class GameOptions : public KwOptions {
 public:
  GameOptions() = default;
};
