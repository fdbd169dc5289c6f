// Help containers from any bytes. The first input byte chooses the form: 1,
// the rest is the file as stored (enciphered, as a built container); any
// other, the rest is the deciphered record stream, which is enciphered before
// the help reads it. Whatever loads must stay inside the file and keep its
// lists in step.

#include "Ze4/help/Help.h"
#include "Ze4/obj/Object.h"
#include "fuzz/FuzzSupport.h"

namespace {
class Stub : public Object {};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const bool stored = in.Byte() == 1;
  const QString path = ze4fuzz::TempPath("DE5en.hl");
  if (stored) {
    if (!ze4fuzz::WriteInput(path, in.RestBytes())) return 0;
  } else {
    FileEncr out(path, HelpKey(), 0);
    if (!out.Open(File::ModeReplace).Check()) return 0;
    const QByteArray bytes = in.RestBytes();
    out.Write(bytes.constData(), bytes.size()).MarkSeen();
    if (!out.Close().Check()) return 0;
  }

  Stub stub;
  Help help(String(ze4fuzz::TempPath("DE5***.hl")), "en", &stub);
  help.scaleFactor = [] { return 1.5f; };
  ZE4_FUZZ_CHECK(help.Load().Check(), "loading always succeeds");
  ZE4_FUZZ_CHECK(help.language == "en", "the language stays");
  const qint64 fileSize = QFileInfo(path).size();
  for (int i = 0; i < help.EntryCount(); ++i) {
    const HelpEntry& entry = help.EntryAt(i);
    ZE4_FUZZ_CHECK(entry.size >= 0 && entry.position >= 0 && entry.position + entry.size <= fileSize,
                   "every entry lies inside the file");
    ByteArray bytes;
    ZE4_FUZZ_CHECK(help.ReadEntry(i, bytes).Check() && bytes.size() == entry.size, "every entry reads whole");
  }
  ZE4_FUZZ_CHECK(help.contentsEntries.Count() == help.contentsLines.Count(), "contents in step");
  ZE4_FUZZ_CHECK(help.indexEntries.Count() == help.indexKeywords.Count(), "index in step");
  for (int i = 0; i < help.contentsEntries.Count(); ++i)
    ZE4_FUZZ_CHECK(help.contentsEntries.At(i) < help.EntryCount(), "contents entries exist");
  for (int i = 0; i < help.sortedKeywords.Count(); ++i) {
    ArrayP<String> names, titles;
    help.TopicsOfKeyword(*help.sortedKeywords[i], names, titles);
    ZE4_FUZZ_CHECK(names.Count() > 0 && names.Count() == titles.Count(), "every keyword has its topics");
    if (i > 0)
      ZE4_FUZZ_CHECK(help.sortedKeywords[i - 1]->compare(*help.sortedKeywords[i], Qt::CaseInsensitive) < 0,
                     "keywords sorted and distinct");
  }
  return 0;
}
