// A tray record of a saved game: any text reads into a tray without harm,
// and what the tray then writes reads back to the same tray and the same
// text.

#include "app/graphics/Tray.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = ze4fuzz::Text(data, size);
  Tray first(0);
  first.flags = Tray::kMinimized;
  first.FromText(text);
  ZE4_FUZZ_CHECK(first.flags == Tray::kMinimized, "the state is never read");
  const String written = first.ToText();

  Tray second(0);
  second.flags = Tray::kMinimized;
  second.FromText(written);
  ZE4_FUZZ_CHECK(!second.openRect.NotEquals(first.openRect), "the rectangle reads back");
  ZE4_FUZZ_CHECK(second.boxFlags == first.boxFlags, "the box flags read back");
  ZE4_FUZZ_CHECK(second.name == first.name, "the name reads back");
  ZE4_FUZZ_CHECK(second.ToText() == written, "the record writes the same again");
  return 0;
}
