// Language files from any bytes. The first input byte picks the key: the
// language-file key, or none so that the fuzzer sees the fields as they are;
// the rest is the file. A file that reads is written again and must read back
// to the same table, and every look-up in it stays inside the pool.

#include <QtCore/QFile>

#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Translator.h"
#include "fuzz/FuzzSupport.h"

namespace {

const VersionNumber kVersion(5, 2, 4, 5);
// Look-ups walk the pool text by text; a few hundred show every path.
constexpr int kMaxLookups = 200;

bool SameTable(const Translator& a, const Translator& b) {
  if (a.Count() != b.Count() || a.FileValue() != b.FileValue()) return false;
  for (int i = 0; i < a.Count(); ++i)
    if (a.IdAt(i) != b.IdAt(i) || a.TextAt(i) != b.TextAt(i)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  const ByteArray key = (mode & 1) ? DixKey() : ByteArray();
  const QString path = ze4fuzz::TempPath("in.dix");
  const QString copyPath = ze4fuzz::TempPath("again.dix");
  if (!ze4fuzz::WriteInput(path, in.RestBytes())) return 0;

  Translator table;
  table.Add(String("before"), 1);
  Error e = ReadDixFile(table, String(path), key, kVersion);
  if (!e.Check()) {
    // A file that does not read leaves the table as it was.
    ZE4_FUZZ_CHECK(table.Count() == 1 && table.TextAt(0) == "before", "a failed read keeps the table");
    return 0;
  }

  const int lookups = qMin(table.Count(), kMaxLookups);
  for (int i = 0; i < lookups; ++i) {
    const QChar* where = nullptr;
    const int id = table.IdAt(i);
    const String text = LookupText(&table, qint8(quint32(id) >> 24), id & 0xffffff, &where);
    ZE4_FUZZ_CHECK(where != nullptr, "every entry's id finds a text");
    ZE4_FUZZ_CHECK(table.FindText(table.TextAt(i)) >= 0, "every entry's text is found");
    TrContext context;
    TranslateWith(&table, IdNum(id), TrParms().SetAddPeriod(mode & 2).SetGroupS(mode & 4), context);
  }
  if (table.Count() > 0) {
    table.ReplaceText(table.IdAt(0), String("replaced"));
    ZE4_FUZZ_CHECK(table.TextOfId(table.IdAt(0)) != nullptr, "a replaced text is still found");
  }

  const bool little = mode & 8;
  e = WriteDixFile(table, String(copyPath), key, kVersion, little);
  ZE4_FUZZ_CHECK(e.Check(), "a table that was read can be written");
  Translator again;
  e = ReadDixFile(again, String(copyPath), key, kVersion);
  ZE4_FUZZ_CHECK(e.Check(), "a written file reads back");
  ZE4_FUZZ_CHECK(SameTable(table, again), "a written file reads back to the same table");
  return 0;
}
