/*
 * Keeps named texts in scrambled form and switches each holder between its built-in text and a
 * run-time replacement. Every holder enters one registry when it is constructed, and Find and
 * Names walk that list. SetPlain scrambles new bytes, stores them in a map and points the holder
 * at them; Restore points back and drops them; Scrambled hands out a copy. One lock covers the
 * text pointers and the map, but not the registry, so holders must be built before other threads
 * look up names.
 */
#include "Ze4/sys/StoredLiteral.h"

#include <QtCore/QMutex>
#include <map>
#include <vector>

#include "Ze4/sys/TextScrambler.h"

namespace {
// Holders are read from worker threads (the web-service client) while the
// settings layer may replace values on the main thread.
QMutex& LiteralLock() {
  static QMutex lock;
  return lock;
}

std::vector<StoredLiteral*>& Registry() {
  // A function's static is built at its first call, so holders defined in any source file can
  // register during static initialisation, whatever order the files start in.
  static std::vector<StoredLiteral*> holders;
  return holders;
}

// The scrambled replacements, owned here so that a holder's pointer stays
// valid until the next replacement of the same holder.
std::map<const StoredLiteral*, QByteArray>& Replacements() {
  // Adding an entry to a std::map does not move the others, so replacing one holder's text leaves
  // the pointers of the rest good.
  static std::map<const StoredLiteral*, QByteArray> replacements;
  return replacements;
}
}  // namespace

// Only the pointers are kept, so both strings must live as long as the holder; string literals do.
StoredLiteral::StoredLiteral(const char* name, const char* scrambled)
    : name(name), builtIn(scrambled), text(scrambled) {
  Registry().push_back(this);
}

ByteArray StoredLiteral::Scrambled() const {
  QMutexLocker locker(&LiteralLock());
  // The copy is finished before the lock opens, so the caller may keep it after the bytes behind
  // text are freed. It ends at the first 0 byte.
  return QByteArray(text);
}

bool StoredLiteral::SetPlain(const ByteArray& plain) {
  // Only a C string goes in, so what follows a 0 byte is lost: of 5 bytes with a 0 at index 2 only
  // 2 are scrambled, and the sizes differ.
  QByteArray scrambled = TextScrambler(plain.constData(), ScrambleDirection::Scramble);
  if (scrambled.size() != plain.size()) return false;
  QMutexLocker locker(&LiteralLock());
  QByteArray& held = Replacements()[this];
  // This frees the previous replacement, to which text may still point until the next line; the
  // lock keeps readers out meanwhile.
  held = std::move(scrambled);
  text = held.constData();
  return true;
}

void StoredLiteral::Restore() {
  QMutexLocker locker(&LiteralLock());
  // text turns away from the replacement before erase frees it; without a replacement both steps
  // change nothing.
  text = builtIn;
  Replacements().erase(this);
}

StoredLiteral* StoredLiteral::Find(const String& name) {
  for (StoredLiteral* holder : Registry())
    if (name == QLatin1String(holder->name)) return holder;
  return nullptr;
}

QStringList StoredLiteral::Names() {
  QStringList names;
  for (const StoredLiteral* holder : Registry()) names << QString::fromLatin1(holder->name);
  return names;
}

// The build's defaults, in scrambled form.
namespace StoredLiterals {
// An octal escape takes at most three digits, so writing all three keeps each byte apart from a
// digit that follows.
StoredLiteral WebHost(
    "WebHost",
    "\165\164\154\200\063\174\160\172\170\155\167\164\146\172\174\174\156\166\071\154"
    "\175\151\170\167\161\155");
StoredLiteral WebSite(
    "WebSite",
    "\155\174\177\167\170\102\072\066\165\164\154\200\063\174\160\172\170\155\167\164"
    "\146\172\174\174\156\166\071\154\175\151\170\167\161\155");
StoredLiteral WebServerPath0(
    "WebServerPath0",
    "\170\155\175\175\156\153\160\066\173\075\072\170\172\155\175\200\063\170\163\167");
StoredLiteral WebLookup0(
    "WebLookup0",
    "\155\174\177\167\170\102\072\066\165\164\154\200\063\174\160\172\170\155\167\164"
    "\146\172\174\174\156\166\071\154\175\151\170\167\161\155\072\157\164\173\177\172"
    "\064\173\160\171\173\155\175\067\063\174\203\173");
StoredLiteral WebLookup1(
    "WebLookup1",
    "\155\174\177\167\170\102\072\066\165\164\154\200\063\174\160\172\170\155\167\164"
    "\146\172\174\174\156\166\071\154\175\151\170\167\161\155\072\157\164\173\177\172"
    "\064\173\160\171\173\155\175\070\063\174\203\173");
StoredLiteral AboutWebLink(
    "AboutWebLink",
    "\155\174\177\167\170\102\072\066\174\177\202\065\171\155\176\172\152\164\170\150"
    "\167\171\200\160\163\066\160\177\146\165\173\163\152");
StoredLiteral CloudQueryKey("CloudQueryKey",
                            "\170\072\160\125\172\141\134\124\146\170\170\160\126\123\202\070\156");
StoredLiteral CloudReplyKey("CloudReplyKey",
                            "\072\202\102\176\115\136\154\075\074\135\164\110\175\170\130\113");
StoredLiteral CloudHostKey(
    "CloudHostKey",
    "\135\126\160\154\157\142\140\111\130\131\103\113\167\111\122\135\124\121\200\074");
StoredLiteral HelpKey(
    "HelpKey",
    "\075\127\167\174\173\111\075\126\076\124\170\136\157\140\173\150\137\152\131\127"
    "\157\202");
StoredLiteral LanguageFileKey(
    "LanguageFileKey",
    "\123\111\103\074\172\077\201\135\132\117\202\174\071\120\164\123\071\173\204\070"
    "\162\171\127\177");
StoredLiteral PuzzleKeyA(
    "PuzzleKeyA",
    "\162\167\205\162\126\112\205\122\162\112\123\077\157\131\133\160\070\124\157\070"
    "\161\164\161\132");
StoredLiteral PuzzleKeyB(
    "PuzzleKeyB",
    "\153\137\173\167\155\140\175\167\076\154\115\136\147\201\076\167\146\100\103\200"
    "\172\172\124\136\111\133\076\072\106\075\165\130\117\135\144");
StoredLiteral PuzzleKeyC(
    "PuzzleKeyC",
    "\125\076\142\174\116\161\116\124\163\115\131\131\070\166\134\074\153\072\162\163"
    "\163\200\174\130\070");
StoredLiteral SavedGameKey(
    "SavedGameKey",
    "\124\164\157\154\163\050\121\160\170\163\154\176\152\164\167\173\167\167\173\047"
    "\117\167\175\175\156\163");
StoredLiteral PackKey("PackKey", "\114\156\167\133\166\112\166\176\154\173");
StoredLiteral PackageKey("PackageKey", "\126\151\171\153\164\172\164\164\173\155\167");
StoredLiteral DeveloperMarkerFile(
    "DeveloperMarkerFile",
    "\171\155\176\172\152\164\170\150\167\171\200\160\163\065\157\154\173\155\167\166"
    "\165\155\175\065\156\166\164");
StoredLiteral MakerCreditName(
    "MakerCreditName",
    "\131\155\176\172\152\164\170\150\167\171\200\160\163\050\136\173\172\154\164\166");
StoredLiteral CreditFixName(
    "CreditFixName",
    "\122\151\175\170\172\161\171\047\125\161\156\173\172\172\160\047\106\172\156\157"
    "\156\176\160");
// The two halves are separate holders, so replacing the whole credit takes two SetPlain calls.
StoredLiteral CreditFixFirst("CreditFixFirst",
                             "\131\155\176\172\152\164\170\150\167\171\200\160\163");
StoredLiteral CreditFixSecond("CreditFixSecond",
                              "\125\161\156\173\172\172\160\047\121\161\155\171\146\172\204");
StoredLiteral ReleaseNoticeFirst(
    "ReleaseNoticeFirst",
    "\307\261\053\133\152\173\176\154\161\165\154\171\166\175\164\165\045\117\154\164"
    "\152\173");
StoredLiteral ReleaseNoticeSecond(
    "ReleaseNoticeSecond",
    "\106\164\167\047\167\161\162\157\171\173\053\171\152\173\160\171\173\155\157\065");
}  // namespace StoredLiterals
