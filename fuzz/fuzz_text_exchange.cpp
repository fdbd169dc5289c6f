// The keyed text exchange: any text reads into every kind of value, and
// what it read writes out and reads back the same.

#include "Ze4/sys/tPoint.h"
#include "fuzz/FuzzSupport.h"
#include "puzzle/files/TextExchange.h"

namespace {

struct Values {
  String title;
  Point offset;
  Point origin;
  int count = 0;
  quint16 word = 0;
  quint8 flag = 0;

  void Exchange(TextExchange& x) {
    x.ExchangeString("/Tit:", title, true);
    x.ExchangeValue("/origin:", origin, false);
    x.ExchangeListEscaped("/offset:", offset);
    x.ExchangeInt("/n:", count, 0);
    x.ExchangeFlag16(word, 0x6, "/NoHelp");
    x.ExchangeFlag(flag, "/bw");
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const String source = ze4fuzz::Text(data, size);
  Values read;
  {
    TextExchange in(&source, nullptr);
    in.clearMissing = size % 2 == 1;
    read.Exchange(in);
    float real = 0.0f;
    in.ExchangeFloat("/zoom:", real, 0);
    Point list;
    in.ExchangeList("/res:", list);
  }
  String written;
  {
    TextExchange out(nullptr, &written);
    read.Exchange(out);
  }
  Values again;
  TextExchange back(&written, nullptr);
  again.Exchange(back);
  // A title's own blanks at its ends are not kept by the item reader.
  ZE4_FUZZ_CHECK(again.title == read.title.trimmed(), "the title came back changed");
  ZE4_FUZZ_CHECK(again.origin.x == read.origin.x && again.origin.y == read.origin.y, "the value came back changed");
  ZE4_FUZZ_CHECK(again.offset.x == read.offset.x && again.offset.y == read.offset.y, "the list came back changed");
  ZE4_FUZZ_CHECK(again.count == read.count, "the number came back changed");
  ZE4_FUZZ_CHECK((again.word & 0x6) == (read.word & 0x6) && (again.flag & 1) == (read.flag & 1),
                 "a switch came back changed");
  return 0;
}
