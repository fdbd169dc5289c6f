#include "puzzle/files/ScoreRecord.h"

#include <QtCore/QUrl>
#include <algorithm>
#include <climits>
#include <cmath>

#include "Ze4/sys/Codec.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/MachineId.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"

namespace {

// The characters that would end or split a value in the texts the score
// travels in (the header's items, the web query), and the sequences that
// stand for them, in the order they are applied.
const char* const escapes[][2] = {
    {"/", "__1"}, {"[", "__2"}, {"]", "__3"}, {",", "__4"},
    {"=", "__5"}, {":", "__6"}, {"+", "__7"}, {"%", "__8"},
};

ScoreRecord::MirrorRefresh mirrorRefresh = nullptr;

// Posting decisions made while another runs (an update inside an update)
// do not post.
int updateDepth = 0;

// A reader of keyed items "<prefix>key<end>value". Quotes are plain
// characters: a player's alias may hold an apostrophe, which must not
// swallow the items after it.
String ItemValue(const String& text, const char* prefix, const char* keyEnd, const String& key) {
  StrParseParms options;
  options.SetSwitchPrefixes(String(prefix)).SetNameValueSeparators(String(keyEnd));
  options.SetLineEnds(String("\r\n")).SetNoQuotes(true);
  StrParser parser(text, options);
  String value;
  parser.GetParm(key, value);
  return value;
}

// A number as the text writes it: truncated toward zero to 32 bits. Values
// beyond that range (a play time of 2^31 ms or more) keep the nearest end of
// the range rather than wrapping into a wrong sign.
String WholeNumberText(double value) {
  if (std::isnan(value)) return String("0");
  if (value >= double(INT_MAX)) return String::FromInt(INT_MAX);
  if (value <= double(INT_MIN)) return String::FromInt(INT_MIN);
  return String::FromInt(qint32(value));
}

ByteArray MachineIdBytes() {
  if (Application* app = Application::Get()) {
    if (!app->MachineIdRecord().id.isEmpty()) return app->MachineIdRecord().id;
  }
  // Before the machine-id thread has reported, the platform's look-up is
  // asked directly, once: a failing look-up reports itself a single time.
  static const ByteArray fetched = MachineId().Fetch().id;
  return fetched;
}

String MachineIdText() {
  return String(QString::fromLatin1(ToBase64Safe(MachineIdBytes(), true, false)));
}

}  // namespace

// --- ScoreValue ---

ScoreValue::ScoreValue(const char* key, const char* type) : key(key) {
  const String t(type);
  isText = t.startsWith(QLatin1Char('S'));
  kept = t.contains(QLatin1Char('s'));
  cMark = t.contains(QLatin1Char('c'));
}

void ScoreValue::Clear() {
  text = String();
  number = 0;
}

String ScoreValue::ToString() const { return isText ? text : String::FromDouble(-1, number); }

ScoreValue& ScoreValue::SetFromString(const String& value) {
  if (isText) {
    text = value;
    return *this;
  }
  bool ok = false;
  const qint64 n = value.toLongLong(&ok, 10);
  number = ok ? double(n) : 0;
  return *this;
}

// --- Escapes ---

String ScoreEscape(const String& text) {
  String out(text);
  for (const auto& pair : escapes) out.Replace(String(pair[0]), String(pair[1]));
  return out;
}

String ScoreUnescape(const String& text) {
  String out(QUrl::fromPercentEncoding(text.toUtf8()));
  for (const auto& pair : escapes) out.Replace(String(pair[1]), String(pair[0]));
  return out;
}

// --- ScoreRecord ---

// The entries in the record's order, which is also the order of the text.
ScoreRecord::ScoreRecord()
    : entries{{"ve", "Isc"}, {"us", "Ssc"}, {"pz", "Sc"},  {"gm", "Ssc"}, {"gi", "I"},
              {"al", "Ssc"}, {"co", "Ssc"}, {"ps", "I"},   {"si", "I"},   {"sh", "S"},
              {"nr", "I"},   {"bw", "I"},   {"my", "I"},   {"mo", "Isc"}, {"tm", "Lsc"},
              {"hl", "Isc"}, {"rd", "Isc"}, {"cn", "Isc"}, {"cl", "Isc"}, {"cg", "Isc"},
              {"ec", "Isc"}, {"cs", "Isc"}, {"sc", "Isc"}, {"ss", "Isc"}, {"pt", "Ic"}} {
  Reset();
}

ScoreRecord::~ScoreRecord() {
  if (miniScore) miniScore->ScoreGone();
}

void ScoreRecord::Reset() {
  legacyRead = false;
  pausedTotal = 0;
  pauseDepth = 0;
  clockState = ClockStopped;
  rankAll = Pair();
  rankSame = Pair();
  lastError = Error();
  for (ScoreValue& entry : entries) entry.Clear();
}

String ScoreRecord::ToText(const ScoreParms& parms) {
  entries[Ve].SetNum(TextVersion);
  String out;
  for (const ScoreValue& entry : entries) {
    if (entry.IsEmpty()) continue;
    bool write;
    if (parms.forHeader)
      write = entry.IsKept();
    else
      write = parms.newGame || parms.withTitle || parms.forWeb;
    if (!write) continue;
    out += "[" + String(entry.Key()) + "]";
    out += entry.IsText() ? ScoreEscape(entry.Text()) : WholeNumberText(entry.GetNum());
  }
  if (parms.forWeb) {
    if (puzzle && parms.withTitle) out += "[ti]" + ScoreEscape(TitleShown());
    const String user = UserCode();
    if (Text(Us) != user) out += "[nwu]" + user;
    // The check code covers everything written before it; the service
    // computes it again from the same slice of the digest.
    out += "[cr]" + ScoreEscape(DigestText(out, 0, 6));
  } else if (parms.forHeader && noSom) {
    // The mark belongs to the saved game only, never to the rankings.
    out += "[noSom]1";
  }
  return out;
}

void ScoreRecord::FromText(const String& text, const String& source, const Point* grid) {
  const int version = ItemValue(text, "[", "]", String("ve")).ToInt(10);
  if (version != 0) {
    for (ScoreValue& entry : entries)
      entry.SetFromString(ScoreUnescape(ItemValue(text, "[", "]", String(entry.Key()))));
    // Before version 3 the border filter's open sides were only marked; they
    // are counted from the puzzle's grid.
    if (version < 3 && grid && ItemValue(text, "[", "]", String("ed")).ToInt(10) != 0)
      entries[Ec].SetNum(2 * grid->y + 2 * grid->x - 4);
    return;
  }
  // The oldest form: a few counters under one-letter keys, and the links in
  // the header's own item.
  StrParser header(source);
  const int links = header.GetParmValue(String("ScNConn")).ToInt(10);
  if (links != 0) entries[Cn].SetNum(links);
  legacyRead = true;
  const struct {
    const char* key;
    Key entry;
  } oldKeys[] = {{"t", Tm}, {"H", Cl}, {"g", Cg}, {"e", Ec}, {"m", Mo}};
  for (const auto& old : oldKeys)
    entries[old.entry].SetFromString(ItemValue(text, "<", ">", String(old.key)));
}

void ScoreRecord::FromHeaderItem(const String& value, const String& source) {
  FromText(value, source, static_cast<const Point*>(nullptr));
  noSom = value.ContainsNoCase(String("[noSom]1"));
}

String ScoreRecord::MakeGameCode(const QDateTime& now) {
  DateTime epoch;
  epoch.FromString(String("19950725000000000"), "yyyyMMddHHmmsszzz");
  const qint64 seconds = epoch.msecsTo(now) / 1000;
  const quint32 low = quint32(seconds) & 0x7FFFFFFFu;
  QByteArray bytes(4, '\0');
  for (int k = 0; k < 4; ++k) bytes[k] = char((low >> (8 * k)) & 0xFF);
  return ToBase64(ByteArray(bytes), true);
}

// --- The clock ---

void ScoreRecord::Stop() {
  const bool ranUnpaused = RunsUnpaused();
  if (IsRunning()) entries[Tm].SetNum(double(CurrentTime(false)));
  startRef = 0;
  pausedTotal = 0;
  clockState = ClockStopped;
  if (ranUnpaused) {
    ScoreParms parms;
    parms.changed = true;
    Update(parms);
  }
  RefreshView();
}

void ScoreRecord::Update(const ScoreParms& parms) {
  if (!puzzle) return;
  if (IsRunning()) entries[Tm].SetNum(double(CurrentTime(false)));
  RefreshPoints();
  OfferPost(parms);
}

qint64 ScoreRecord::CurrentTime(bool stored) const {
  if (IsStopped() || stored) {
    const double tm = Num(Tm);
    if (std::isnan(tm)) return 0;
    return qint64(std::max(std::min(tm, 9.0e18), -9.0e18));
  }
  const qint64 now = Now();
  qint64 time = now - startRef - pausedTotal;
  if (pauseDepth != 0) time -= now - pauseStart;
  return time;
}

void ScoreRecord::Pause(int n) {
  if (n < 0) {
    Resume(-n);
    return;
  }
  if (IsRunning()) entries[Tm].SetNum(double(CurrentTime(false)));
  const int before = pauseDepth;
  pauseDepth += n;
  if (IsStopped()) return;
  // The pause begins when the depth leaves 0, also when it leaves it by
  // more than one at once.
  if (before == 0 && pauseDepth > 0) pauseStart = Now();
  RefreshView();
  if (pauseDepth < 2) RefreshMirrors();
}

void ScoreRecord::Resume(int n) {
  if (pauseDepth == 0) return;
  // More resumes than pauses end the pause; the depth never goes below 0,
  // where the clock would count as paused for ever.
  pauseDepth = std::max(0, pauseDepth - n);
  if (IsStopped()) return;
  if (pauseDepth == 0) {
    pausedTotal += Now() - pauseStart;
    RefreshMirrors();
  }
  RefreshView();
}

int ScoreRecord::PauseLength() const { return int(Now() - pauseStart); }

void ScoreRecord::SetClockRunning() {
  clockState = ClockRunning;
  // Pauses taken while the clock stood still count from now on.
  if (pauseDepth != 0) pauseStart = Now();
}

// --- Counters ---

namespace {
ScoreParms Changed() {
  ScoreParms parms;
  parms.changed = true;
  return parms;
}
}  // namespace

void ScoreRecord::AddDrop() {
  entries[Mo].SetNum(Num(Mo) + 1);
  Update(Changed());
}

void ScoreRecord::AddConnections(int n) {
  entries[Cn].SetNum(Num(Cn) + n);
  if (Num(Cs) != 0) entries[Sc].SetNum(Num(Sc) + n);
  Update(Changed());
}

void ScoreRecord::AddHelp(int n) {
  entries[Hl].SetNum(Num(Hl) + 1);
  entries[Cl].SetNum(Num(Cl) + n);
  if (Num(Cs) != 0) entries[Sc].SetNum(Num(Sc) - n);
  Update(Changed());
}

void ScoreRecord::AddTurnUpright() { entries[Rd].SetNum(Num(Rd) + 1); }

void ScoreRecord::SetScatterByColour() { entries[Cs].SetNum(1); }

void ScoreRecord::RefreshPoints() { entries[Pt].SetNum(formula.Points(*this)); }

void ScoreRecord::RefreshView() {
  if (miniScore) miniScore->RefreshScore();
}

void ScoreRecord::SetMirrorRefresh(MirrorRefresh refresh) { mirrorRefresh = refresh; }

void ScoreRecord::RefreshMirrors() {
  if (mirrorRefresh) mirrorRefresh();
}

// --- Posting ---

void ScoreRecord::OfferPost(const ScoreParms& parms) {
  struct Depth {
    Depth() { ++updateDepth; }
    ~Depth() { --updateDepth; }
  } depth;
  if (updateDepth > 1) return;
  ScoreClient* client = ScoreClient::Get();
  const PuzHeader* header = Header();
  if (!client || !RankingsOn(header)) return;

  const qint64 intervalMs = qint64(client->PostInterval()) * 1000;
  int count = 0;
  if (parms.changed || parms.completedNow || lastPost.Elapsed() >= intervalMs) count = 1;
  if (parms.completedNow || parms.rankingChanged) ++count;
  UserOptions* options = UserOptions::Current();
  if ((options && (options->kwcloudOptout.GetBool() || options->rankingOptoutAll.GetBool())) ||
      HeaderOptedOut(header) || parms.noPost)
    count = 0;
  if (count == 0) return;
  if (lastPost.Elapsed() > 1000) {
    Post(parms);
    lastPost = TimeMark();
  } else {
    // Too soon after the last post: the next update one second after that
    // post finds the interval elapsed.
    lastPost = TimeMark(lastPost.Ms() - (intervalMs - 1000));
  }
}

ScoreReply ScoreRecord::Post(const ScoreParms& parms) {
  ScoreParms copy(parms);
  copy.forWeb = true;
  ScoreReply reply;
  ScoreClient* client = ScoreClient::Get();
  if (!client) return reply;
  copy.requestId = client->ScoreRequest(ToText(copy), copy.synchronous, reply);
  requestId = copy.requestId;
  reply.requestId = copy.requestId;
  // The header was read in the oldest form: the next save writes it anew.
  if (legacyRead) MarkHeaderModified();
  return reply;
}

void ScoreRecord::ApplyReply(ScoreReply& reply) {
  if (reply.requestId != requestId) return;
  ParseReply(reply);
}

QList<ScoreRecord::Ranking> ScoreRecord::ParseReply(ScoreReply& reply) {
  QList<Ranking> list;
  const QStringList items = reply.text.split(QLatin1Char('-'), Qt::SkipEmptyParts);
  for (const QString& item : items) {
    const QStringList parts = item.split(QLatin1Char(':'));
    if (parts.size() < 2) continue;
    if (!parts[0].startsWith(QLatin1Char('T'))) continue;
    const QStringList values = parts[1].split(QLatin1Char('#'));
    if (values.size() < 2) continue;
    Ranking ranking;
    ranking.name = parts[0].mid(1);
    ranking.first = String(values[0]).ToInt(10);
    ranking.second = String(values[1]).ToInt(10);
    list.append(ranking);
  }
  lastError = Error();
  if (reply.Failed()) {
    lastError = reply.error;
    lastError.MarkSeen();
    reply.errorTaken = true;
    return list;
  }
  for (const Ranking& ranking : list) {
    if (ranking.name == QLatin1String("osprb"))
      rankSame = Pair{ranking.first, ranking.second};
    else if (ranking.name == QLatin1String("o"))
      rankAll = Pair{ranking.first, ranking.second};
  }
  return list;
}

// --- The player ---

String AccountName(bool withMachineFallback) {
  if (KwApp* app = KwApp::Get()) {
    if (app->Accounts().Count() > 0) return app->Accounts().At(0).Name();
  }
  return withMachineFallback ? MachineIdText() : String();
}

String UserCode() {
  const String name = AccountName(false);
  if (name.isEmpty()) return DigestText(MachineIdText(), 0, -8);
  return DigestText(name, 1, -7);
}

// --- PauseGuard ---

PauseGuard::PauseGuard() {
  KwApp* app = KwApp::Get();
  game = app ? app->Game() : nullptr;
  if (game) game->PauseScore(1);
}

PauseGuard::~PauseGuard() { Release(); }

void PauseGuard::Release() {
  if (!game) return;
  KwApp* app = KwApp::Get();
  // The game paused may have closed meanwhile; its successor's clock was
  // never paused by this guard.
  if (app && app->Game() == game) game->ResumeScore(1);
  game = nullptr;
}

// --- The client seam ---

namespace {
ScoreClient* theClient = nullptr;
}

ScoreClient* ScoreClient::Get() { return theClient; }

void ScoreClient::Set(ScoreClient* client) { theClient = client; }
