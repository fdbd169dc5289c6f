// The background's text forms as saved games, puzzle files and the clipboard
// bring them: any text reads without harm, and what a background writes reads
// back to the same text.

#include "fuzz/FuzzSupport.h"
#include "app/graphics/Bkg.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  // No texture files: the list would otherwise depend on the machine.
  TextureFiles::Set(QStringList());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const String text = in.RestText();

  Bkg bkg(WinId(mode % 8), 0);
  switch (mode % 3) {
    case 0: bkg.FromText(text, String(), mode & 8); break;
    case 1: bkg.FromAltText(text); break;
    default: bkg.FromClipboardText(text); break;
  }
  // An unknown texture is written without a name and reads back as the
  // default; from then on the text stays as it is.
  Bkg again(WinId(-1), 0);
  again.FromText(bkg.ToText());
  const String written = again.ToText();
  Bkg third(WinId(-1), 0);
  third.FromText(written);
  ZE4_FUZZ_CHECK(third.ToText() == written, "written background reads back");
  // The second form ends the texture part at a comma.
  const String part = TexturePartText(bkg);
  if (bkg.tex.kind != TexId::Unknown && !part.contains(QChar(','))) {
    Bkg pasted(WinId(-1), 0);
    pasted.FromClipboardText(bkg.ClipboardText());
    ZE4_FUZZ_CHECK(TexturePartText(pasted) == part, "clipboard keeps the texture");
  }
  return 0;
}
