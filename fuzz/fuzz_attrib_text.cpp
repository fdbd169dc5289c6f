// The attribute text of an item as it is read back from a database file that
// may be damaged: the first line is a key, the second a value, the rest the
// stored text. Reading any key of any text gives a value without the escape
// character; setting the key's item and reading it back gives the value as
// set (trimmed, "/" kept, "1" when empty); removing an item never lengthens
// the text.

#include "fuzz/FuzzSupport.h"
#include "gallery/itemdb/AttribText.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String input = ze4fuzz::Text(data, size);
  const int keyEnd = input.indexOf(QLatin1Char('\n'));
  const int valueEnd = keyEnd < 0 ? -1 : input.indexOf(QLatin1Char('\n'), keyEnd + 1);
  const String key = keyEnd < 0 ? input : input.Mid(0, keyEnd);
  const String value = valueEnd < 0 ? String() : input.Mid(keyEnd + 1, valueEnd - keyEnd - 1);
  const String text = valueEnd < 0 ? input : input.Mid(valueEnd + 1);
  const QChar esc(27);

  const String read = GetAttribValue(text, key);
  ZE4_FUZZ_CHECK(!read.contains(esc), "a value read holds no escape character");

  const String removed = RemoveAttribValue(text, key);
  ZE4_FUZZ_CHECK(removed.Length() <= text.Length(), "removing never lengthens the text");

  // A key holds no ":" (that starts its value); the rest of a line may.
  if (!key.contains(QLatin1Char(':'))) {
    const String set = SetAttribValue(text, key + ":" + value);
    String expected = value;
    expected.replace(esc, QLatin1Char('/'));
    expected = String::Trimmed(expected);
    if (expected.IsEmpty()) expected = "1";
    ZE4_FUZZ_CHECK(GetAttribValue(set, key) == expected, "an item set reads back as set");
  }
  return 0;
}
