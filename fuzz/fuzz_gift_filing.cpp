// The name a received gift's copy gets on the gift shelf: the file's own
// name, or for a generically named gift its title, which comes from the
// file. Whatever the title, the name is one plain file name in the folder.

#include "fuzz/FuzzSupport.h"
#include "gallery/folders/GiftPuzzles.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  ze4fuzz::Input input(data, size);
  const bool unnamed = (input.Byte() & 1) != 0;
  const String title = ze4fuzz::Utf16Text(input.Data(), input.Size());
  const String received(unnamed ? "/mail/KWGIFT.PUZ" : "/mail/Harbour.puz");
  const QString name = GiftPuzzles::CopyName(received, title);
  ZE4_FUZZ_CHECK(!name.isEmpty(), "an empty name");
  ZE4_FUZZ_CHECK(name != "." && name != "..", "a name of the folder itself");
  ZE4_FUZZ_CHECK(!name.contains('/') && !name.contains('\\'), "a name with a separator");
  for (const QChar c : name) ZE4_FUZZ_CHECK(c.unicode() >= 0x20, "a control character in the name");
  ZE4_FUZZ_CHECK(!name.startsWith(' ') && !name.endsWith(' '), "blanks at the ends");
  if (!unnamed) ZE4_FUZZ_CHECK(name == "Harbour.puz", "a named gift lost its name");
  return 0;
}
