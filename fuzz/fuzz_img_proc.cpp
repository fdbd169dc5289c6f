// The picture-adjustment text of a puzzle header ("b_0.25,s_-0.5"): any text
// reads without harm, and what it reads writes a text that reads back to the
// same text.

#include "fuzz/FuzzSupport.h"
#include "app/KwImgParms.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KwImgParms parms(-1);
  parms.FromText(ze4fuzz::Text(data, size));
  ZE4_FUZZ_CHECK(!parms.adjusted, "reading the text is no adjustment by the player");
  const String written = parms.ToText();
  ZE4_FUZZ_CHECK(!written.startsWith(','), "no leading comma");
  KwImgParms back(-1);
  back.FromText(written);
  ZE4_FUZZ_CHECK(back.ToText() == written, "the written text reads back to itself");
  return 0;
}
