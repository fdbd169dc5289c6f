// The account texts in their wire form: any text decodes without harm, and
// every text comes back from both enciphered forms, up to its first "#".

#include "fuzz/FuzzSupport.h"
#include "net/Cloud.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text = ze4fuzz::Text(data, size);
  Cloud::DecodeText(text);
  const String head = text.left(text.indexOf('#'));
  for (int mode = 0; mode < 2; ++mode) {
    const String wire = Cloud::EncodeText(text, mode);
    ZE4_FUZZ_CHECK(!wire.contains(',') && !wire.contains(':'), "a wire form would cut the query");
    ZE4_FUZZ_CHECK(Cloud::DecodeText(wire) == head, "a wire form did not come back");
  }
  return 0;
}
