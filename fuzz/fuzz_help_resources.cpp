// The names the help browser is asked to load come from the links and
// pictures of the pages. Any name, of any of the three resource types, is
// answered from a small container without reading outside its entries, and
// the history keeps its bound whatever is visited.

#include "Ze4/help/Help.h"
#include "Ze4/obj/Object.h"
#include "fuzz/FuzzSupport.h"

namespace {
class Stub : public Object {};

Help& TheHelp() {
  static Stub stub;
  static Help* help = [] {
    const QList<HelpSource> entries = {
        {String("toc.toc"), String(), QByteArray("One;p_q.htm\n*Two;p.htm\n")},
        {String("p.htm"), String("P"), QByteArray("<html><popup display='a'>x</popup><popup>y</popup></html>")},
        {String("p_q.htm"), String("Q"), QByteArray("<html>@ico_undo ${RELATED:p.htm}</html>")},
        {String("s.css"), String(), QByteArray(".popup{ color: red }")},
    };
    WriteHelpContainer(String(ze4fuzz::TempPath("DE5en.hl")), entries, HelpKey()).Check();
    auto* made = new Help(String(ze4fuzz::TempPath("DE5***.hl")), "en", &stub);
    made->Load();
    return made;
  }();
  return *help;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  TheHelp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int type = in.Byte() % 4;
  const String name(QString::fromUtf8(in.RestBytes()));
  Help& help = TheHelp();
  const QVariant loaded = help.LoadResource(type, name);
  ZE4_FUZZ_CHECK(loaded.isValid(), "every name has an answer");
  help.AddToHistory(name);
  help.SelectInContents(name);
  ZE4_FUZZ_CHECK(help.history.Count() <= Help::kHistoryMax, "the history keeps its bound");
  ZE4_FUZZ_CHECK(help.historyPos >= 0 && help.historyPos < help.history.Count(), "the position is in the history");
  const int row = help.ContentsIndexOf(name);
  ZE4_FUZZ_CHECK(row < help.contentsLines.Count(), "a contents line that exists");
  return 0;
}
