// The web service's list of a pack's puzzles ("pp"): any text gives records
// whose file ids are neither empty nor hold a record or field separator.

#include "fuzz/FuzzSupport.h"
#include "gallery/catalogue/PackReplies.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const String reply = ze4fuzz::Text(data, size);
  const QVector<PackPuzzleRecord> records = ReadPackPuzzleList(reply);
  ZE4_FUZZ_CHECK(records.size() <= reply.count(QLatin1Char('}')) + 1, "more records than the text has");
  for (const PackPuzzleRecord& record : records) {
    ZE4_FUZZ_CHECK(!record.fileId.isEmpty(), "a record without a file id");
    ZE4_FUZZ_CHECK(!record.fileId.contains(QLatin1Char('}')) && !record.fileId.contains(QLatin1Char(']')),
                   "a separator in a file id");
    ZE4_FUZZ_CHECK(!record.title.contains(QLatin1Char('}')) && !record.title.contains(QLatin1Char(']')),
                   "a separator in a title");
  }
  return 0;
}
