// The tokenizer of keyed texts and separated lists, driven by a small script:
// the first bytes choose the reading options, the separators and a sequence of
// reading calls on one parser, the rest is the text. Every call must leave the
// parser inside its text and give substrings of it; reading a whole text
// token by token must end; and a list split at one plain separator must join
// back to the text it came from.

#include "fuzz/FuzzSupport.h"
#include "Ze4/sys/Array.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/sys/Stringable.h"

namespace {
using P = StrParseParms;

// A start outside the text is kept as given until a read clamps it; calls
// that find nothing to read leave it so.
int givenStart = 0;

void CheckPosition(const StrParser& parser) {
  const int len = parser.Text().size();
  const int pos = parser.Position();
  ZE4_FUZZ_CHECK((pos >= -1 && pos <= len) || pos == givenStart, "parser position inside its text");
}

// Without doubled separators a token is one piece of the text, trimmed at most.
void CheckToken(const StrParser& parser, const String& token, bool doubled) {
  CheckPosition(parser);
  if (!doubled) ZE4_FUZZ_CHECK(parser.Text().contains(token), "token is part of the text");
}

// Reads the whole text with one separator set; each call must make progress.
// A token that a bracket may end leaves the parser on the separator that ended
// it instead (unless AfterFound), for the caller's next read to see: a loop of
// such reads stops when it stands still, as the list operations do.
void ReadAll(const String& text, const String& seps, quint32 options, bool backward) {
  StrParser parser(text, seps, backward);
  const bool mayStay = (options & P::BracketEnds) && !(options & P::AfterFound);
  int calls = 0;
  while (!parser.AtEnd()) {
    const int before = parser.Position();
    const String token = parser.GetToken(String::Omitted(), P(options & ~P::Backward));
    if (mayStay && parser.Position() == before) break;
    ZE4_FUZZ_CHECK(text.contains(token), "token of a plain splitter is part of the text");
    ZE4_FUZZ_CHECK(++calls <= text.size() + 1, "reading a text token by token ends");
  }
}

// A list split at one plain separator joins back to its text (a separator at
// the very end gives no empty last item).
void CheckSplitJoin(String text, QChar sep) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  if (sep == QLatin1Char('\r') || sep == QLatin1Char('\n') || sep.isNull()) return;
  ArrayP<String> items;
  String::Split(text, String(QString(sep)), items, P::NoQuotes | P::OneSeparator | P::NoTrim);
  QStringList parts;
  for (int i = 0; i < items.Count(); ++i) parts << *items.At(i);
  const QString joined = parts.join(sep);
  const QString expected = text.endsWith(sep) ? text.left(text.size() - 1) : QString(text);
  if (joined != expected) {
    std::fprintf(stderr, "split of [%s] at '%s' joins to [%s]\n", text.toUtf8().constData(),
                 QString(sep).toUtf8().constData(), joined.toUtf8().constData());
  }
  ZE4_FUZZ_CHECK(joined == expected, "split and join give the text again");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  quint32 options = in.Byte();
  options |= quint32(in.Byte()) << 8;
  options |= quint32(in.Byte() & 0x3) << 16;
  const uint8_t mode = in.Byte();
  // Separators: up to seven Latin-1 characters.
  const int sepCount = in.Byte() % 8;
  String seps;
  for (int i = 0; i < sepCount; ++i) seps += QChar(in.Byte());
  // The calls, one byte each.
  const int opCount = in.Byte() % 24;
  QByteArray ops;
  for (int i = 0; i < opCount; ++i) ops += char(in.Byte());
  const String text = in.RestText();
  if (text.size() > 4096) return 0;

  const bool doubled = mode & 0x1;
  StrParseParms construct(options);
  const int start = (mode & 0x80) ? (mode & 0x7f) - 8 : 0;
  givenStart = start;
  construct.SetSeparators(seps).SetStart(start);
  StrParser parser(text, construct);
  parser.SetDoubledEscape(doubled).SetKeepDoubled(mode & 0x2);
  CheckPosition(parser);

  const String half1 = seps.left(seps.size() / 2), half2 = seps.mid(seps.size() / 2);
  for (char op : ops) {
    const quint32 callOptions = options ^ (quint32(uchar(op)) << 4);
    const StrParseParms call(callOptions);
    switch (uchar(op) % 12) {
      case 0:
        CheckToken(parser, parser.GetToken(seps, call), doubled);
        break;
      case 1:
        CheckToken(parser, parser.GetToken(), doubled);
        break;
      case 2: {
        int at = -1;
        parser.FindParm(seps, (op >> 4) & 0x6, &at);
        CheckPosition(parser);
        ZE4_FUZZ_CHECK(at >= -1 && at <= text.size(), "switch found inside the text");
        break;
      }
      case 3: {
        String value;
        parser.GetParm(seps, value);
        CheckPosition(parser);
        break;
      }
      case 4: {
        StrParseParms expr(callOptions);
        expr.SetExtraSeparators(half1).SetKeptChars(half2);
        parser.GetExprToken(expr);
        CheckPosition(parser);
        break;
      }
      case 5:
        parser.SkipTo(seps, call);
        CheckPosition(parser);
        break;
      case 6:
        ZE4_FUZZ_CHECK(text.contains(parser.GetUpTo(seps, call)), "text up to a mark is part of it");
        CheckPosition(parser);
        break;
      case 7: {
        int from = -1, to = -1;
        const String inner = parser.Between(half1, half2, &from, &to);
        CheckPosition(parser);
        if (!doubled) ZE4_FUZZ_CHECK(text.contains(inner), "text between marks is part of it");
        break;
      }
      case 8:
        parser.ReformatParms("<", ">", "=", ";");
        CheckPosition(parser);
        break;
      case 9: {
        MarkupTag tag;
        parser.ReadTag(tag, call);
        CheckPosition(parser);
        break;
      }
      case 10: {
        MarkupTag tag;
        tag.name = seps;
        tag.Find(text);
        break;
      }
      case 11: {
        float numbers[4];
        ReadFloats(text, seps.toUtf8().constData(), numbers, 1 + (uchar(op) >> 6));
        break;
      }
    }
  }

  // The list operations built on the tokenizer.
  ReadAll(text, seps, options, mode & 0x4);
  ArrayP<String> items;
  String::Split(text, seps, items, options);
  QStringList list;
  String::SplitToList(text, seps, list, "[", "]");
  ArrayR<int> numbers;
  String::SplitToInts(text, seps, numbers);
  String canonical;
  if (!seps.isEmpty()) String(seps.left(1)).IsInList(text, seps.mid(1), &canonical);
  CheckSplitJoin(text, seps.isEmpty() ? QChar(',') : seps.at(0));
  return 0;
}
