// The score's text forms as headers bring them (the "/score:" item, and the
// header text around it for the oldest form): any text reads without harm,
// and what the record writes for the header reads back to the same text.

#include <QtCore/QRegularExpression>

#include "fuzz/FuzzSupport.h"
#include "puzzle/files/ScoreRecord.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

namespace {
String HeaderText(ScoreRecord& record) {
  ScoreParms parms;
  parms.forHeader = true;
  return record.ToText(parms);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t mode = in.Byte();
  // The first line is the score value, the rest the header text around it.
  const String all = in.RestText();
  const int cut = all.indexOf(QChar('\n'));
  const String value = cut < 0 ? all : String(all.left(cut));
  const String source = cut < 0 ? String() : String(all.mid(cut + 1));

  ScoreRecord record;
  const Point grid(mode & 0x0F, mode >> 4);
  if (mode & 1)
    record.FromText(value, source, &grid);
  else
    record.FromHeaderItem(value, source);
  record.RefreshPoints();
  ScoreParms web;
  web.forWeb = true;
  web.withTitle = (mode & 2) != 0;
  const String forWeb = record.ToText(web);
  ZE4_FUZZ_CHECK(forWeb.contains("[cr]"), "web text carries its check");

  const String first = HeaderText(record);
  ScoreRecord again;
  again.FromHeaderItem(first, String());
  const String second = HeaderText(again);
  // Values are read trimmed and end at a line end, which a percent escape
  // can bring in; any other text comes back as it was written.
  static const QRegularExpression loose(QStringLiteral("[\r\n]|\\]\\s|\\s\\[|\\s$"));
  if (!first.contains(loose)) ZE4_FUZZ_CHECK(second == first, "header text reads back");
  ScoreRecord third;
  third.FromHeaderItem(second, String());
  ZE4_FUZZ_CHECK(HeaderText(third) == second, "written text is stable");
  return 0;
}
