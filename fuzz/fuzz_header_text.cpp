// The header text of keyed items as puzzle files and saved games bring it:
// any text reads without harm, and the texts a header writes read back to
// the same values, whatever the values hold.

#include "fuzz/FuzzSupport.h"
#include "puzzle/files/PuzHeader.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const bool full = (in.Byte() & 1) != 0;
  const String text = in.RestText();

  PuzHeader header;
  header.FromText(text, full);
  header.puzzleHeaderText = text;
  const String written = header.ToText(full, true);

  PuzHeader again;
  again.FromText(written, full);
  ZE4_FUZZ_CHECK(again.title == (full ? header.title : String()), "title reads back");
  ZE4_FUZZ_CHECK(again.savedTitle == header.savedTitle, "saved title reads back");
  ZE4_FUZZ_CHECK(again.player == header.player, "player reads back");
  ZE4_FUZZ_CHECK(again.password == header.password, "password reads back");
  ZE4_FUZZ_CHECK(again.credit2 == header.credit2, "second credit reads back");
  ZE4_FUZZ_CHECK(again.pictureProcessing == header.pictureProcessing, "processing reads back");
  ZE4_FUZZ_CHECK(again.options == header.options, "option flags read back");
  ZE4_FUZZ_CHECK(again.level.flags == header.level.flags, "level flags read back");
  ZE4_FUZZ_CHECK(again.mystery == header.mystery, "mystery reads back");
  ZE4_FUZZ_CHECK(again.state == header.state, "single-gift flag reads back");
  return 0;
}
