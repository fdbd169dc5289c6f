#pragma once
// Gift puzzles: a puzzle file one player made and sent to another. Opening
// one files it on the gift shelf (an identical copy there is reused, never
// copied twice) and starts it, or resumes its single-play saved game.

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

struct GiftPuzzles {
  // The shelf that gift puzzles are filed on.
  static constexpr const char* ShelfSpec = "_gift_puzzles";
  // The suffix of a copy named after its title.
  static constexpr const char* TitledSuffix = "KwzlGiftPuzzle";
  enum : int {
    // The gift needs a newer program (the version follows).
    ErrNeedsNewerProgram = 13682,
  };
  // The gallery lists its shelves anew; null while no gallery is shown.
  static inline void (*reloadGalleryShelves)() = nullptr;

  // Puts the application into its gift-player mode and files and starts the
  // gift; a failure is reported, ends that mode and shows the gallery.
  static Error OpenGift(String& path, bool skipSavedGames);
  // Files the gift on the gift shelf (path becomes the filed copy, or its
  // single-play saved game) and loads it into the current puzzle.
  static Error FileGiftPuzzle(String& path, bool skipSavedGames);
  // Opens the current gift puzzle again as a new game, keeping its saved
  // game file; giftPath becomes the current puzzle's file.
  static Error ReopenCurrentGift(String& giftPath);

  // Fills the application's gift road, the desk's opening of a gift file
  // and the board's reopening of a finished gift.
  static void Install();

  // A received file named generically: "kwgift" in its base name and the
  // suffix "puz", both in any letter case.
  static bool IsUnnamedGift(const String& path);
  // The name the gift's copy gets in the gift shelf: its own, or for an
  // unnamed gift the sanitised title with TitledSuffix.
  static String CopyName(const String& path, const String& title);
};
