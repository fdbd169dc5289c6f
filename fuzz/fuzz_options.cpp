// The text forms of the game's settings that arrive from outside: a game's
// options as a saved game carries them ("/key:value" items), and an
// account's flags text from the settings, and the piece counts of the
// option "piecesLevel". Any text reads without harm; a flags text written
// back reads as the same flags.

#include "app/CloudAccount.h"
#include "app/options/KwOptions.h"
#include "app/options/UserOptions.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const String text = in.RestText();

  if (mode & 1) {
    CloudAccount account(text, text);
    const String flags = account.FlagsText();
    CloudAccount again(text, flags);
    ZE4_FUZZ_CHECK(again.IsCurrent() == account.IsCurrent() && again.IsOk() == account.IsOk(),
                   "a flags text written back reads as the same flags");
    ZE4_FUZZ_CHECK(flags.isEmpty() || (flags.startsWith('-') && flags.endsWith('-')),
                   "a flags text is empty or closed by dashes");
    return 0;
  }

  if ((mode & 3) == 2) {
    UserOptions user;
    // Set as the settings hold it, without the change report and its save.
    user.piecesLevel.value = QVariant(QString(text));
    const ArrayR<int> levels = user.GetPiecesLevels();
    // The framework's tokenizer also ends a part at brackets and quotes, so
    // the bound is what each part consumes: one character at least.
    ZE4_FUZZ_CHECK(levels.Count() <= text.size() + 1, "one count at most per character");
    return 0;
  }

  GameOptions game;
  game.FromText(text);
  for (int i = 0; i < game.Count(); ++i) {
    const QVariant v = game.At(i)->value;
    ZE4_FUZZ_CHECK(v.type() == QVariant::Int || v.type() == QVariant::String,
                   "a game option holds 0 or the text of its item");
  }
  GameOptions copy;
  copy.FromText(game.ToText());
  copy.CopyFrom(game);
  ZE4_FUZZ_CHECK(copy.ToText() == game.ToText(), "a copy writes the same text");
  return 0;
}
