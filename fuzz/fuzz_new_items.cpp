// The text of the catalogue's news of new packs, as the web service's pack
// list makes it ('names|count'): every name read is trimmed, not empty and
// holds neither a comma nor the bar, and there are never more names than
// commas and one.

#include "app/KwApp.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const String text(QString::fromUtf8(reinterpret_cast<const char*>(data), int(size)));
  const QStringList names = KwApp::NewItemNames(text);
  ZE4_FUZZ_CHECK(names.size() <= text.count(QLatin1Char(',')) + 1, "no more names than commas and one");
  for (const QString& name : names) {
    ZE4_FUZZ_CHECK(!name.isEmpty(), "no empty name");
    ZE4_FUZZ_CHECK(name == name.trimmed(), "every name trimmed");
    ZE4_FUZZ_CHECK(!name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('|')), "no separator in a name");
  }
  return 0;
}
