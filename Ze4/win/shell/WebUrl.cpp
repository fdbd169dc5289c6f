/*
 * Shapes web addresses and stored texts for the shell. MakeWebUrl builds an address from the facts
 * and sends or posts it to a receiver as an event; OpenWebUrl checks an address and passes it to
 * the function held in urlOpener, which is shared by the whole program. UpdateDefaultsSeed keeps
 * the seed that BuildWebUrl can add to the version part, so it has to run before the facts are
 * taken if the address is to carry the current seed. The remaining functions cut named sections
 * and marked notices out of longer texts.
 */
#include "Ze4/win/shell/WebUrl.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QSysInfo>
#include <QtCore/QVersionNumber>
#include <QtGui/QDesktopServices>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ScrambledText.h"
#include "Ze4/sys/StoredLiteral.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Language.h"
#include "Ze4/win/shell/Settings.h"

namespace {

bool OpenWithDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

// Must never be null, because OpenWebUrl calls it unchecked; SetWebUrlOpener keeps this by putting
// OpenWithDesktop in place of null.
WebUrlOpenerFn urlOpener = OpenWithDesktop;

const QLatin1String NoticesOpen("ThirdParty{{{");
const QLatin1String NoticesClose("}}}ThirdParty");

}  // namespace

// Query items are collected first and joined at the end, so "?" and "&" appear only where there is
// something to introduce or separate. A page and a version together give "?p=m&v=1.2.3".
String BuildWebUrl(const WebUrlFacts& facts, const String& path, const WwwParms& parms) {
  String folder;
  if (!SameLanguage(facts.language, String("en")))
    folder = String("/" + NormalizeLanguageCode(facts.language));

  String address;
  bool complete;
  // An address taken as it stands gets no query, even if extra parameters were given; the anchor
  // is still appended.
  if (path.contains(QLatin1String("http:")) || path.contains(QLatin1String("https:"))) {
    address = path;
    complete = true;
  } else {
    address = String("http://" + facts.host + folder + "/" + path);
    complete = (parms.flags & WwwParms::Complete) != 0;
  }

  QStringList parts;
  if (!(parms.flags & WwwParms::NoPage)) {
    QString page = QStringLiteral("p=m");
    if (parms.flags & WwwParms::WithOsVersion)
      page += QString::number(facts.osMajor) + "." + QString::number(facts.osMinor);
    parts << page;
  }
  if (!(parms.flags & WwwParms::NoVersion)) {
    VersionParms versionParms;
    if (parms.flags & WwwParms::NoFourth) versionParms.flags = VersionNumber::NoFourthInParens;
    QString version = "v=" + VersionNumber::ToText(facts.version, versionParms);
    if (parms.seedMask != 0) {
      // Widened first: the complement of -seed must not overflow.
      const qint64 seed = facts.seed < 0 ? ~(-qint64(facts.seed)) : qint64(facts.seed);
      // A seed of 0x1234 with the mask 0xff adds ".34".
      version += "." + QString::number(quint32(seed & parms.seedMask), 16);
    }
    // The letter follows the version or seed directly, without a separator. Seed and origin belong
    // to this item, so NoVersion drops them as well.
    if (!parms.origin.isNull()) version += parms.origin;
    parts << version;
  }
  for (int i = 0; i < parms.extra.Count(); ++i) parts << *parms.extra.At(i);

  const QString query = parts.join(QLatin1Char('&'));
  if (!query.isEmpty() && !complete) address += String("?" + query);
  // The anchor has to come after the query, because everything behind "#" belongs to the fragment.
  if (!parms.anchor.isEmpty()) address += String("#" + parms.anchor);
  return address;
}

WebUrlFacts WebUrlFactsOf(const Application& application) {
  WebUrlFacts facts;
  facts.language = application.translatorParms.language;
  facts.host = application.webHost;
  if (facts.host.isEmpty()) facts.host = UnscrambleLiteral(StoredLiterals::WebHost);
  facts.version = application.version;
  facts.seed = application.defaultsSeed;
  // A product version with a single number, such as "11", gives a minor version of 0; text that
  // does not start with a number gives 0 for both.
  const QVersionNumber system = QVersionNumber::fromString(QSysInfo::productVersion());
  facts.osMajor = system.majorVersion();
  facts.osMinor = system.minorVersion();
  return facts;
}

void MakeWebUrl(Application* application, const String& path, const WwwParms& parms) {
  if (application) MakeWebUrl(WebUrlFactsOf(*application), application, path, parms);
}

void MakeWebUrl(const WebUrlFacts& facts, Object* receiver, const String& path,
                const WwwParms& parms) {
  const String address = BuildWebUrl(facts, path, parms);
  if (!receiver) return;
  if (parms.flags & WwwParms::SendNow) {
    // Can live on the stack, as it is only needed during the SendEvn call. The posted event below
    // is delivered after this function has returned, so it is allocated on the heap.
    EvnGeneric event(OpenWebUrlEvent, address);
    SendEvn(event, receiver);
    return;
  }
  auto* event = new EvnGeneric(OpenWebUrlEvent, address);
  // Set on the posted event only; the SendNow branch has already returned, so Minimise has no
  // effect together with it.
  if (parms.flags & WwwParms::Minimise) event->n2 = 1;
  PostEvn(event, receiver, Ticks(700));
}

Error OpenWebUrl(const String& address) {
  // The escapes of an address are part of it: a title in a score link is
  // escaped so that its "&", "#" or "=" stay inside its value. Only an
  // address escaped as a whole, its scheme's colon too, is decoded (once).
  QString decoded = address;
  // Absolute paths are left out of the decoding so that a file name which really contains "%20"
  // keeps it.
  if (QUrl(address, QUrl::TolerantMode).scheme().isEmpty() && !QFileInfo(address).isAbsolute())
    decoded = QUrl::fromPercentEncoding(address.toUtf8());
  QUrl url(decoded, QUrl::TolerantMode);
  // A plain absolute path names a local file: it opens as a file URL, so the
  // desktop never guesses a scheme for it.
  if (url.scheme().isEmpty() && QFileInfo(decoded).isAbsolute()) url = QUrl::fromLocalFile(decoded);
  const QString scheme = url.scheme().toLower();
  // Stays false unless a case below grants it, so a scheme that is not listed, such as mailto, is
  // refused. A file has to exist at the moment of the call.
  bool allowed = false;
  if (url.isValid()) {
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
      allowed = !url.host().isEmpty();
    else if (scheme == QLatin1String("file"))
      allowed = url.isLocalFile() && QFileInfo::exists(url.toLocalFile());
  }
  if (!allowed) return Error(WebUrlRefusedCode, String("not an http, https or local file address: " + decoded));
  (void)urlOpener(url);
  // An empty Error means that the address was accepted and handed over; the opener's own answer is
  // not part of it.
  return Error();
}

WebUrlOpenerFn SetWebUrlOpener(WebUrlOpenerFn opener) {
  WebUrlOpenerFn previous = urlOpener;
  urlOpener = opener ? opener : OpenWithDesktop;
  return previous;
}

// At 00:20:34 the clock gives 1234 seconds, or 0x4d2; with the mask 0xff the seed is 0xd2 and
// "0xd2," plus the defaults text is stored. Later calls with the same defaults text return the
// stored seed unchanged, and a different mask alone does not renew it.
qint32 UpdateDefaultsSeed(QSettings& common, qint32 mask, const String& defaultsText,
                          const QTime& now) {
  const String value = ReadSettingText(common, String("def"));
  // Only the first comma splits the value, so the defaults text may contain commas itself.
  const int comma = value.indexOf(QLatin1Char(','));
  const String first(comma < 0 ? QString(value) : value.left(comma));
  const String second(comma < 0 ? QString() : value.mid(comma + 1));
  if (value.isEmpty() || second != defaultsText) {
    const qint32 seed = qint32(now.msecsSinceStartOfDay() / 1000) & mask;
    SetSettingValue(common, String("def"),
                    QString("0x" + QString::number(quint32(seed), 16) + "," + defaultsText));
    return seed;
  }
  return first.ToInt();
}

void UpdateDefaultsSeed(Application& application) {
  // Without common settings the seed the application already holds is kept.
  if (QSettings* common = application.CommonSettings())
    application.defaultsSeed =
        UpdateDefaultsSeed(*common, application.defaultsMask, application.defaultsText);
}

String ReadTextSection(const String& key, int& version, const String& scrambled, quint32 number) {
  ScrambledText plain(scrambled);
  plain.expectedCrc = number;
  plain.Decode(1);
  return TextSection(key, version, plain.text);
}

// Collects lines from the start, so the text before the first section is the answer when the key
// never turns up. With "A", section x holding "B" and section y holding "C", key y drops "A",
// skips "B" and returns "C"; key x returns "B"; an unknown key returns "A".
String TextSection(const String& key, int& version, const String& plain) {
  const QStringList lines = plain.split(QLatin1Char('\n'));

  version = 0;
  QString result;
  bool hasLine = false;
  bool inSection = false;
  bool stopped = false;
  for (const QString& line : lines) {
    if (line.startsWith(QLatin1String("@@@"))) {
      const QString rest = line.mid(3);
      if (rest.startsWith(QLatin1String("vers:"), Qt::CaseInsensitive)) {
        const QStringList tokens = rest.mid(5).simplified().split(QLatin1Char(' '));
        // Only the first word after the colon counts, and a later version line overrides an
        // earlier one.
        version = String(tokens.value(0)).ToInt();
      } else if (rest.startsWith(QLatin1String("lic"))) {
        const QString name = rest.mid(3).trimmed();
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
          // Discards what was gathered before the section and lifts a stop set by an earlier
          // section.
          result.clear();
          hasLine = false;
          inSection = true;
          stopped = false;
        } else if (!result.isEmpty()) {
          // Ends the whole scan, so a version line has to stand before the end of the wanted
          // section to be seen.
          if (inSection) break;
          stopped = true;
        }
      }
      continue;
    }
    if (stopped) continue;
    // Tests hasLine instead of an empty result, so blank lines at the start of a section are kept.
    if (hasLine) result += QLatin1Char('\n');
    result += QString(line).remove(QLatin1Char('\r'));
    hasLine = true;
  }
  result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return String(result);
}

// With the text "A ThirdParty{{{ n }}}ThirdParty B", mode 3 leaves "n" and any other mode gives "A
// n B".
void ThirdPartyNotices(String& text, int mode, const String& name) {
  const int open = text.indexOf(NoticesOpen);
  if (open <= 0) return;
  const int blockStart = open + NoticesOpen.size();
  const int close = text.indexOf(NoticesClose, blockStart);
  // Without its closing marker the region has no end: the text stays as it is.
  if (close < 0) return;
  QString block = text.mid(blockStart, close - blockStart).trimmed();
  if (!name.isEmpty()) {
    const QString partOpen = name + "{{{";
    const int partStart = block.indexOf(partOpen);
    // For the name "Foo", the block "Foo{{{bar}}}Foo" is cut to "bar". A name that is not found
    // leaves the whole block, and a part without its end runs to the end of the block.
    if (partStart >= 0) {
      const int from = partStart + partOpen.size();
      const int partEnd = block.indexOf("}}}" + name, from);
      block = partEnd < 0 ? block.mid(from) : block.mid(from, partEnd - from);
    }
  }
  if (mode == 3)
    text = String(block);
  else
    text.replace(open, close + NoticesClose.size() - open, block);
}
