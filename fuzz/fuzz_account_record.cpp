// A stored web-service account, "name/flags": any text splits into a name
// without "/" and the flags text, the two give the record back, and the
// account's flags text reads back to the same flags.

#include "app/CloudAccount.h"
#include "app/KwApp.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 512) return 0;
  const String record = ze4fuzz::Text(data, size);
  String name, flags;
  KwApp::SplitAccountRecord(record, name, flags);
  ZE4_FUZZ_CHECK(!name.contains(QLatin1Char('/')), "a name with a slash");
  const String joined = record.contains(QLatin1Char('/')) ? name + "/" + flags : name;
  ZE4_FUZZ_CHECK(joined == record, "the parts do not give the record back");
  const CloudAccount account(name, flags);
  const CloudAccount again(name, account.FlagsText());
  ZE4_FUZZ_CHECK(again.IsCurrent() == account.IsCurrent() && again.IsOk() == account.IsOk(),
                 "the flags text does not read back");
  return 0;
}
