/*
 * Loads the agreement text and cuts it to the variant the caller wants. The text comes from
 * TextSection, which also fills in the version, and then passes through the gift markup, where one
 * section and one conditional span are resolved. The notices go in last, and not into the gift
 * terms.
 */
#include "windows/install/AgreementText.h"

#include "Ze4/sys/StrParser.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"

namespace {

const QLatin1String kGiftOpen("gift{{{");
const QLatin1String kGiftClose("}}}gift");
const QLatin1String kSpanOpen("@ifgift{");

}  // namespace

void ApplyGiftMarkup(String& text, int kind) {
  // A text that begins with the gift mark has no agreement before it: it
  // stays whole.
  const int gift = text.indexOf(kGiftOpen);
  if (gift > 0) {
    const int end = text.indexOf(kGiftClose);
    if (kind == AgreementKinds::Gift) {
      const int from = gift + kGiftOpen.size();
      // Without a closing mark indexOf gives -1, the length turns negative, and the section runs
      // to the end of the text.
      const int length = end - from;
      String section = length < 0 ? text.Mid(from) : text.Mid(from, length);
      // The rest of the mark's own line is its heading, not part of the terms.
      const int lineEnd = section.indexOf(QLatin1Char('\n'));
      if (lineEnd >= 0) section.remove(0, lineEnd + 1);
      text = String(section.trimmed());
    } else {
      text = String(text.left(gift));
    }
  }
  const int span = text.indexOf(kSpanOpen, 0, Qt::CaseInsensitive);
  if (span >= 0) {
    StrParser parser(text, StrParseParms(StrParseParms::NoQuotes).SetStart(span));
    const String token = parser.GetToken();
    const int end = std::max(span, parser.TokenEnd());
    // The token carries the opening mark and one closing character: "@ifgift{abc}" has 12
    // characters, so mid(8, 3) leaves "abc".
    const QString inner = token.size() > kSpanOpen.size() ? token.mid(kSpanOpen.size(), token.size() - kSpanOpen.size() - 1)
                                                          : QString();
    text.replace(span, end - span, inner);
  }
  if (kind == AgreementKinds::Gift) return;
  ThirdPartyNotices(text, kind, String(kind == AgreementKinds::Web ? "Web" : "Qt5"));
}

String AgreementText(int& version, bool gift, int kind) {
  String text = TextSection(String(), version, Tr(IdNum(kAgreementTextId)));
  ApplyGiftMarkup(text, gift ? int(AgreementKinds::Gift) : kind);
  return text;
}

int AgreementNumber() {
  int version = 0;
  TextSection(String(), version, Tr(IdNum(kAgreementTextId)));
  return version;
}
