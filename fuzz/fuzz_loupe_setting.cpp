// The loupe's setting, "loupe": any text gives a size and a zoom above 0
// (so that no derived size divides by zero), and the text written back
// from it reads back to the same size and form with again a usable zoom.

#include <cmath>

#include "fuzz/FuzzSupport.h"
#include "board/windows/Loupe.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256) return 0;
  const String text = ze4fuzz::Text(data, size);
  const LoupeSetting read = LoupeSetting::Read(text, LoupeSetting::kDefaultSize);
  ZE4_FUZZ_CHECK(read.size > 0, "a size of no pixels");
  ZE4_FUZZ_CHECK(std::isfinite(read.zoom) && read.zoom > 0.0f, "a zoom that divides by zero");
  const LoupeSetting again = LoupeSetting::Read(read.Text(), LoupeSetting::kDefaultSize);
  ZE4_FUZZ_CHECK(again.size == read.size && again.docked == read.docked, "the written text reads back otherwise");
  ZE4_FUZZ_CHECK(std::isfinite(again.zoom) && again.zoom > 0.0f, "the written zoom is unusable");
  return 0;
}
