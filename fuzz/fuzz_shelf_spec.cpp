// A shelf's spec text: a folder shelf's text gives back its spec text as it
// was, a name that is that text without at most one trailing place mark, and
// at most one place; a text with a kind prefix gives the rest as the name,
// in no place of its own.

#include "fuzz/FuzzSupport.h"
#include "gallery/Shelf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const String spec = ze4fuzz::Text(data, size);
  const Shelf shelf(spec);
  if (spec.size() >= 3 && spec.At(0) == QLatin1Char('#') && spec.At(2) == QLatin1Char('#')) {
    ZE4_FUZZ_CHECK(shelf.GetName() == spec.Mid(3), "the name is not the text after the prefix");
    ZE4_FUZZ_CHECK(!shelf.InProgramData() && !shelf.InSecondary(), "a prefixed shelf in a place");
    const Shelf again(shelf.GetSpec());
    ZE4_FUZZ_CHECK(shelf.IsFolder() || again.GetKind() == shelf.GetKind(), "its spec names another kind");
    return 0;
  }
  ZE4_FUZZ_CHECK(shelf.GetSpec() == spec, "its text changed");
  ZE4_FUZZ_CHECK(!(shelf.InProgramData() && shelf.InSecondary()), "two places at once");
  const int marks = (shelf.InProgramData() || shelf.InSecondary()) ? 1 : 0;
  ZE4_FUZZ_CHECK(shelf.GetName().size() == spec.size() - marks, "the name lost more than its mark");
  ZE4_FUZZ_CHECK(spec.startsWith(shelf.GetName()), "the name is not where its text starts");
  ZE4_FUZZ_CHECK(shelf.IsFolder() && !shelf.IsPack2(), "a spec alone names another kind");
  return 0;
}
