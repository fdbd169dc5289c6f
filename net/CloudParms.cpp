/*
 * Builds the record of one web request through chained setters, turns it into query text and later
 * answers questions about the reply and its errors. Keys are held as "key:value" strings that the
 * lookup, the setters and the query builder share, so that spelling is the record's storage format
 * as well as its wire form. Input that would break the format is still stored, but clears a flag
 * which this code sets back only by assigning a whole new record. The two error records are kept
 * apart, with the transport error taking precedence when both are set.
 */
#include "net/CloudParms.h"

#include "Ze4/sys/Codec.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/options/UserOptions.h"
#include "net/Cloud.h"

namespace {
void InitParms(CloudParms& parms, bool detailed, const String& extra) {
  // Replaces the caller's whole record, so anything set on it earlier is lost; further setters
  // belong after this call.
  parms = CloudParms(0);
  parms.SetDetailed(detailed);
  // With the web service switched off, the client must not take the
  // account values, whatever the caller asked for.
  UserOptions* options = UserOptions::Current();
  if (options && options->kwcloudOptout.GetInt() != 0) parms.ClearDetailed();
  Application* app = Application::Get();
  const int runs = app ? app->appRuns.Runs() : 0;
  const int reruns = app ? app->appRuns.Reruns() : 0;
  // The descriptor tells what was asked, not what the opt-out left of it.
  String text(detailed ? "(" : "*");
  // With 12 runs, 3 reruns and the extra "menu", the detailed form gives "(12x3.menu" and the
  // other "*12.menu", which leaves the reruns out.
  text += String::FromInt(runs);
  if (detailed && reruns != 0) text += "x" + String::FromInt(reruns);
  if (!extra.isEmpty()) text += "." + extra;
  parms.SetExtraText(text);
}

// The detail of an error whose code has a text of its own follows that text
// after a blank.
String DetailAfterText(int code, const String& detail) {
  return Tr(IdNum(code)).isEmpty() ? detail : " " + detail;
}

// Entries are joined by "," without escaping, so a value "a,b" would read as two entries. A ":"
// matters only in a key, because the value is everything after the key's own colon.
bool ShapesTheQuery(const String& text, bool isKey) {
  return text.contains(QLatin1Char(',')) || (isKey && text.contains(QLatin1Char(':')));
}
}  // namespace

CloudParms::CloudParms(int kind) { SetServer(kind); }

CloudParms& CloudParms::SetServer(int index) {
  kind = index;
  // The address is copied now, replacing any base address set before; an explicit SetBaseAddress
  // must therefore come after this. Without a client the old one stays.
  if (Cloud* client = Cloud::Get()) baseAddress = client->ServerAddress(index);
  return *this;
}

CloudParms& CloudParms::SetBaseAddress(const String& address) {
  baseAddress = address;
  return *this;
}

CloudParms& CloudParms::SetFullAddress(const String& address) {
  fullAddress = address;
  return *this;
}

CloudParms& CloudParms::SetCommand(const String& text) {
  command = text;
  if (ShapesTheQuery(text, false)) wellFormed = false;
  return *this;
}

int CloudParms::IndexOfKey(const String& key) const {
  // The colon keeps a key from matching a longer one: "s:" does not find "sy:5".
  const String lead = key + ":";
  for (int i = 0; i < keys.Count(); ++i)
    if (keys.At(i)->startsWith(lead, Qt::CaseInsensitive)) return i;
  return -1;
}

CloudParms& CloudParms::SetKey(const String& key, const String& value) {
  const int found = IndexOfKey(key);
  // An empty value is never stored, so an empty result from GetKey means the key is absent.
  if (value.isEmpty()) {
    if (found >= 0) keys.Remove(found);
    return *this;
  }
  if (ShapesTheQuery(key, true) || ShapesTheQuery(value, false)) wellFormed = false;
  const String entry = key + ":" + value;
  if (found < 0)
    keys.Add(entry);
  else
    *keys.At(found) = entry;
  // Replacing keeps the entry's position but takes the new spelling: "U" with "7" turns "u:5" into
  // "U:7".
  return *this;
}

String CloudParms::GetKey(const String& key) const {
  const int found = IndexOfKey(key);
  return found < 0 ? String() : keys.At(found)->MidFrom(key.size() + 1);
}

String CloudParms::PlainQuery() const {
  // The comma follows the command even without keys: "iku" alone gives "iku,", with u as 5 and ru
  // as 7 "iku,u:5,ru:7".
  String query = command + ",";
  for (int i = 0; i < keys.Count(); ++i) {
    if (i > 0) query += ",";
    query += *keys.At(i);
  }
  return query;
}

String CloudParms::QueryText(const ByteArray& queryKey) const {
  const String plain = PlainQuery();
  if (!encipheredQuery) return plain;
  Rc4State state;
  // The "k1," mark stays outside the cipher, and the state is local, so no query depends on an
  // earlier one.
  return "k1," + String(Rc4Encrypt(&state, plain.toUtf8(), queryKey, true));
}

CloudParms& CloudParms::SetReceiver(Object* object) {
  receiver = object;
  return *this;
}

CloudParms& CloudParms::SetExtraText(const String& text) {
  extraText = text;
  return *this;
}

CloudParms& CloudParms::SetUserText(const String& text) {
  userText = text;
  return *this;
}

CloudParms& CloudParms::SetItemId(const String& id) {
  itemId = id;
  return *this;
}

CloudParms& CloudParms::SetPackageFolder(const String& folder) {
  packageFolder = folder;
  package = true;
  return *this;
}

CloudParms& CloudParms::SetDownloadFile(const String& path) {
  downloadFile = path;
  return *this;
}

CloudParms& CloudParms::SetCipherLevel(int level) {
  // Both flags are overwritten, so the single setters take effect only when called afterwards.
  encipheredQuery = level != 0;
  encipheredReply = level > 1;
  return *this;
}

CloudParms& CloudParms::SetEncipheredQuery(bool on) {
  encipheredQuery = on;
  return *this;
}

CloudParms& CloudParms::SetEncipheredReply(bool on) {
  encipheredReply = on;
  return *this;
}

CloudParms& CloudParms::SetQuiet(bool on) {
  quiet = on;
  return *this;
}

CloudParms& CloudParms::SetSync(bool on) {
  sync = on;
  return *this;
}

CloudParms& CloudParms::SetPackage(bool on) {
  package = on;
  return *this;
}

CloudParms& CloudParms::SetRawReply(bool on) {
  rawReply = on;
  return *this;
}

CloudParms& CloudParms::SetTimeout(int ms) {
  timeoutMs = ms;
  return *this;
}

CloudParms& CloudParms::SetInterrupt(std::atomic<qint32>* flag) {
  interrupt = flag;
  return *this;
}

CloudParms& CloudParms::SetProgress(ProgressReceiver* receiver) {
  progress = receiver;
  return *this;
}

String CloudParms::GetReplyValue(const String& name) const {
  StrParser items(replyText, String("-"), String(":"), String("-"));
  return items.GetParmValue(name).trimmed();
}

String CloudParms::ReplyHeader(const String& name) const {
  const int count = replyHeaders.size();
  for (int n = 0; n < count; ++n) {
    // With three headers and the last hit at 2, the order is 2, 0, 1. An empty list never enters
    // the loop, so the remainder by zero is not reached.
    const int i = (lastHeaderHit + n) % count;
    if (replyHeaders.at(i).first == name) {
      lastHeaderHit = i;
      return replyHeaders.at(i).second;
    }
  }
  return String();
}

bool CloudParms::Failed() const { return !serverError.IsOk() || !transportError.IsOk(); }

bool CloudParms::Failed(bool markSeen) {
  const bool failed = !serverError.IsOk() || !transportError.IsOk();
  // Only the error GetError picks is marked; when both are set, the server error stays unseen.
  if (failed && markSeen) GetError().MarkSeen();
  return failed;
}

Error& CloudParms::GetError() { return transportError.IsOk() ? serverError : transportError; }

void CloudParms::ClearErrors() {
  // Fresh records: whoever shares the old ones keeps what they said.
  serverError = Error();
  transportError = Error();
}

CloudParms& CloudParms::SetServerError(int code, const String& detail, bool asIs) {
  String text = detail;
  // A detail whose length equals the recorded error text length passes unchanged; any other is
  // quoted as unrecognized unless the caller asks for it as it is.
  if (!asIs && detail.size() != errorTextLength) text = "Unrecognized response \"" + detail + "\"";
  serverError.Set(IdNum(code), DetailAfterText(code, text));
  return *this;
}

CloudParms& CloudParms::SetServerError(const Error& error) {
  serverError = error;
  return *this;
}

CloudParms& CloudParms::SetTransportError(int code, const String& detail) {
  transportError.Set(IdNum(code), DetailAfterText(code, detail));
  return *this;
}

CloudParms& CloudParms::SetTimedOut() {
  transportError.Set(IdNum(390), String());
  return *this;
}

Error CloudParms::MakeError(int code, const String& detail) {
  return Error(IdNum(code), DetailAfterText(code, detail));
}

void CloudParms::InitForApp(CloudParms& parms, const String& extra) {
  InitParms(parms, false, extra);
}

void CloudParms::InitForAppDetailed(CloudParms& parms, const String& extra) {
  InitParms(parms, true, extra);
}
