// The agreement's mark-up: the gift section and the conditional span
// resolved for a kind the first byte chooses, then the notices of other
// software put in; the rest is the agreement text of a language file.

#include "fuzz/FuzzSupport.h"
#include "windows/install/AgreementText.h"

namespace {
const int kKinds[4] = {AgreementKinds::Shown, AgreementKinds::Notices, AgreementKinds::Web, AgreementKinds::Gift};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int kind = kKinds[in.Byte() % 4];
  const String text = in.RestText();
  if (text.size() > 4096) return 0;
  String resolved = text;
  ApplyGiftMarkup(resolved, kind);
  // The gift terms are a part of the text, never more than it.
  if (kind == AgreementKinds::Gift) ZE4_FUZZ_CHECK(resolved.size() <= text.size(), "the gift terms lie inside the text");
  // A text without any mark comes back as it was.
  if (!text.contains(QLatin1String("{{{")) && !text.contains(QLatin1String("@ifgift{"), Qt::CaseInsensitive))
    ZE4_FUZZ_CHECK(resolved == text, "a text without marks is left alone");
  return 0;
}
