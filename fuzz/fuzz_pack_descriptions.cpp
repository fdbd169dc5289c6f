// The web service's pack descriptions ("dp"): any text gives entries keyed
// by their offered text, and each description reads into a title, a count
// and details that hold none of the separators.

#include "fuzz/FuzzSupport.h"
#include "gallery/catalogue/PackReplies.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const String reply = ze4fuzz::Text(data, size);
  const QMap<QString, QString> entries = ReadPackDescriptions(reply);
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
    ZE4_FUZZ_CHECK(!it.key().isEmpty() && !it.key().contains(QLatin1Char('}')), "an entry without its own key");
    ZE4_FUZZ_CHECK(!it.value().contains(QLatin1Char('}')), "a description runs into the next entry");
    const PackDescription read = ReadPackDescription(String(it.value()), String("en"));
    ZE4_FUZZ_CHECK(!read.title.contains(QLatin1Char(']')) && !read.title.contains(QLatin1Char('/')),
                   "a separator in a title");
    String name;
    int version = 0;
    SplitOfferedPack(String(it.key()), &name, &version);
    ZE4_FUZZ_CHECK(!name.contains(QLatin1Char('_')), "a version in a pack name");
  }
  return 0;
}
