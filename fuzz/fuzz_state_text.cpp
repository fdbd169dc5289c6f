// The state and tray texts a saved game brings: any text reads into a game
// without harm, and the seed a game writes reads back.

#include "Ze4/obj/PostQueue.h"
#include "app/graphics/DeskWindows.h"
#include "fuzz/FuzzSupport.h"
#include "puzzle/model/Puzzle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DeskWindows desk;
  if (!DeskWindows::Current()) {
    for (int i = 0; i < 6; ++i) desk.trays.Add(new Tray(i));
    DeskWindows::SetCurrent(&desk);
  }
  ze4fuzz::Input in(data, size);
  const bool full = (in.Byte() & 1) != 0;
  const String text = in.RestText();

  {
    Puzzle puzzle;
    puzzle.ExchangeState(full, false, text);
    puzzle.ExchangeTrays(text);
    const String written = String(puzzle.ExchangeState(full, false) + puzzle.TraysToText());

    Puzzle again;
    again.ExchangeState(full, false, written);
    again.ExchangeTrays(written);
    ZE4_FUZZ_CHECK(!full || again.seed == puzzle.seed, "the seed reads back");
    ZE4_FUZZ_CHECK(full || again.storedSeed == puzzle.storedSeed, "the stored seed reads back");
  }
  // Closing a game posts its reset; nobody runs the queue here.
  DiscardQueue();
  return 0;
}
