// The small text forms of the web-service client: account texts enciphered
// for the wire, the user id, the machine id and system version texts of the
// handshake, and the name normaliser.

#include <QtCore/QSet>

#include "Ze4/sys/Codec.h"
#include "net/Cloud.h"
#include "net/NetSettings.h"
#include "platform/Platform.h"

namespace {
// Indexed by the mode, like the keys in WireKey(): the mark at the end of a decoded text shows
// that the right key was used.
const char* const KeyMarks[2] = {"#k1", "#k2"};

ByteArray WireKey(int mode) {
  return mode == 0 ? NetSettings::QueryKey() : NetSettings::ReplyKey();
}

// The text of the cipher over bytes decoded from the cipher's text form, when
// it ends with the mark of that key.
bool DecodeUnder(const String& text, int mode, String& plain) {
  Rc4State state;
  const ByteArray key = WireKey(mode);
  // Without a key nothing can be decoded, so the caller goes on to the other key or keeps the text
  // as it is.
  if (key.isEmpty()) return false;
  const QByteArray bytes = Rc4Decrypt(&state, text.toLatin1(), key, true);
  // All of the bytes: a text may hold a zero character.
  const String decoded(QString::fromUtf8(bytes.constData(), bytes.size()));
  if (!decoded.endsWith(QLatin1String(KeyMarks[mode]))) return false;
  plain = decoded;
  return true;
}

// Matched by position with PlainLetters(): both strings must keep the same length and order, or
// FoldAccents() picks wrong letters or reads past the end.
const QString& AccentedLetters() {
  static const QString letters =
      QString::fromUtf8("àáâãäçèéêëìíîïñòóôõöùúûüýÿÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ");
  return letters;
}
const QString& PlainLetters() {
  static const QString letters =
      QStringLiteral("aaaaaceeeeiiiinooooouuuuyyAAAAACEEEEIIIINOOOOOUUUUY");
  return letters;
}
}  // namespace

String Cloud::EncodeText(const String& text, int mode) {
  // Mode 2 gives a digest, which DecodeText() cannot turn back. Modes 0 and 1 encipher with the
  // query or the reply key, and other modes give an empty text.
  if (mode == 2) return UserIdOf(text);
  if (mode != 0 && mode != 1) return String();
  Rc4State state;
  const ByteArray plain = (text + KeyMarks[mode]).toUtf8();
  return String(Rc4Encrypt(&state, plain, WireKey(mode), true));
}

String Cloud::DecodeText(const String& text) {
  String plain;
  // Both keys are tried in turn. A text that yields neither mark is taken as plain and returned
  // unchanged, so callers may pass either form.
  if (!DecodeUnder(text, 0, plain) && !DecodeUnder(text, 1, plain)) return text;
  const int mark = plain.indexOf(QLatin1Char('#'));
  return plain.left(mark);
}

// Lower case first, so "Anna" and "anna" share one id. Changing the digest window would change the
// ids sent for existing names.
String Cloud::UserIdOf(const String& userText) { return DigestText(userText.toLower(), 3, 8); }

String Cloud::MachineIdText(const ByteArray& bytes) {
  return String(ToBase64Safe(bytes, true, false));
}

String Cloud::OsVersionText() {
  int major = 0, minor = 0, patch = 0;
  Platform::OsVersion(&major, &minor, &patch);
  return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

String FoldAccents(const String& text) {
  String folded = text;
  const QString& from = AccentedLetters();
  const QString& to = PlainLetters();
  for (int i = 0; i < folded.size(); ++i) {
    const int at = from.indexOf(folded.at(i));
    if (at >= 0) folded[i] = to.at(at);
  }
  // A folded text containing a question mark is given up as a whole: "é?" comes back unchanged,
  // while "é" gives "e".
  if (folded != text && !folded.contains(QLatin1Char('?'))) return folded;
  return text;
}

String NormaliseName(const String& name) {
  if (name.isEmpty()) return String();
  const String folded = FoldAccents(name);
  ArrayP<String> words;
  String::Split(folded, String(" "), words);
  // The first letter joins as a word of its own. "Jean-Luc Émile" is thus handled as "jeanluc",
  // "emile" and "j", whose codes are joined by "/".
  words.Add(String(folded.left(1)));
  QSet<QString> handled;
  String result;
  for (int i = 0; i < words.Count(); ++i) {
    String word = words.At(i)->trimmed().toLower();
    word.remove(QLatin1Char('.')).remove(QLatin1Char('\'')).remove(QLatin1Char('-'));
    const QByteArray utf8 = word.toUtf8();
    // More bytes than characters means that letters outside ASCII are left after folding, such as
    // "ø" with two bytes; the word is then replaced by a Base64 form of its bytes.
    if (utf8.size() > word.size()) word = String(ToBase64Safe(utf8, true, true));
    // Repeated words count once: the name "J" yields "j" twice but a single code.
    if (handled.contains(word)) continue;
    handled.insert(word);
    // The last argument follows the word's length up to 20: "emile" passes -5 and a word of 30
    // letters passes -20.
    const String code = word.isEmpty() ? String() : DigestText(word, 7, -qMin(word.size(), 20));
    AppendWithSeparator(result, code, String("/"));
  }
  return result;
}

int CommonPartsLength(const String& a, const String& b) {
  const QStringList partsA = a.split(QLatin1Char('/'));
  const QStringList partsB = b.split(QLatin1Char('/'));
  int length = 0;
  for (const QString& part : partsA)
    if (partsB.contains(part)) length += part.size();
  return length;
}

void AppendWithSeparator(String& target, const String& text, const String& separator) {
  target = String::JoinWith(target, text, separator);
}
