#pragma once
// The score record of one game: its counters, play clock and points, and the
// text of bracketed keys it travels in (the header's "/score:" item and the
// score sent to the rankings).

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/tPoint.h"
#include "app/KwApp.h"
#include "puzzle/files/ScoreClient.h"
#include "puzzle/files/ScoreFormula.h"

class CurrentGame;
class PuzHeader;
class Puzzle;

// The parameters of a score text or a score update.
struct ScoreParms : public Parameters {
  ScoreParms() = default;
  ScoreParms(const ScoreParms& other) : Parameters() { *this = other; }
  ScoreParms& operator=(const ScoreParms& other) = default;

  bool noPost = false;
  // Text for the web service: with the items "[ti]", "[nwu]" and "[cr]".
  bool forWeb = false;
  // Text for the header: kept entries only, plus "[noSom]1".
  bool forHeader = false;
  bool newGame = false;
  bool withTitle = false;
  // The counters changed: post at once, within the posting rules.
  bool changed = false;
  bool completedNow = false;
  bool rankingChanged = false;
  // The post's request runs on the calling thread; its reply is there on return.
  bool synchronous = false;
  // Receives the id of the request the post made.
  qint32 requestId = 0;

  ScoreParms& SetWaitForReply(bool on) { synchronous = on; return *this; }
};

// One entry of the record: a number or a text under a two-letter key.
class ScoreValue {
 public:
  // The type text: "S..." makes a text entry, "I..." and "L..." numbers; a
  // lower-case "s" marks it kept in the header, a "c" sets the c mark.
  ScoreValue(const char* key, const char* type);

  const char* Key() const { return key; }
  bool IsText() const { return isText; }
  bool IsKept() const { return kept; }
  bool HasCMark() const { return cMark; }

  bool IsEmpty() const { return isText ? text.isEmpty() : number == 0; }
  void Clear();
  double GetNum() const { return number; }
  void SetNum(double value) { number = value; }
  const String& Text() const { return text; }
  void SetText(const String& value) { text = value; }

  // A text entry's text; a number as fixed-point text ("12.0").
  String ToString() const;
  // A text entry takes the text as it is; a number entry reads a base-10
  // 64-bit integer, 0 for anything else.
  ScoreValue& SetFromString(const String& value);

 private:
  bool isText = false;
  bool kept = false;
  bool cMark = false;
  const char* key;
  double number = 0;
  String text;
};

// The window that shows a record (the mini score window) registers itself
// here; the record tells it when to redraw and when the record goes.
class ScoreView {
 public:
  virtual ~ScoreView() = default;
  virtual void RefreshScore() = 0;
  virtual void ShowScore() = 0;
  virtual void ScoreGone() = 0;
};

class ScoreRecord {
 public:
  // The entries, in the record's order.
  // clang-format off
  enum Key : int {
    Ve, Us, Pz, Gm, Gi, Al, Co, Ps, Si, Sh, Nr, Bw, My,
    Mo, Tm, Hl, Rd, Cn, Cl, Cg, Ec, Cs, Sc, Ss, Pt,
    KeyCount
  };
  // clang-format on
  // The clock's states.
  enum : int { ClockRunning = 29, ClockStopped = 30 };
  // The version of the text form that the writer writes.
  static constexpr int TextVersion = 4;

  struct Ranking {
    String name;
    qint32 first = 0;
    qint32 second = 0;
  };
  struct Pair {
    qint32 first = 0;
    qint32 second = 0;
  };

  ScoreRecord();
  ~ScoreRecord();
  ScoreRecord(const ScoreRecord&) = delete;
  ScoreRecord& operator=(const ScoreRecord&) = delete;

  // Clears the counters and the rankings and stops the clock.
  void Reset();

  ScoreValue& Entry(Key key) { return entries[key]; }
  const ScoreValue& Entry(Key key) const { return entries[key]; }
  double Num(Key key) const { return entries[key].GetNum(); }
  const String& Text(Key key) const { return entries[key].Text(); }

  // --- The text form ---
  String ToText(const ScoreParms& parms);
  // Reads a text form; source is the whole header text the value came from,
  // which the oldest form needs. The puzzle is given when a game begins.
  void FromText(const String& text, const String& source, const Puzzle* puzzle);
  // The same with the columns (x) and rows (y) of the puzzle's current level,
  // or null for no puzzle.
  void FromText(const String& text, const String& source, const Point* grid);
  // Reads the value of a header's "/score:" item, then the "[noSom]1" mark.
  void FromHeaderItem(const String& value, const String& source);
  // The 6-character game code of a game begun at that moment.
  static String MakeGameCode(const QDateTime& now);

  // --- The game and its clock ---
  // At game start: ties the record to the puzzle and fills it.
  void Start(Puzzle* puzzle);
  void Stop();
  // Refreshes the time and the points, then offers the score for posting.
  void Update(const ScoreParms& parms);
  // The play time in ms; the stored one when stored is set or the clock is stopped.
  qint64 CurrentTime(bool stored) const;
  // Pauses nest; only the outermost counts time. A negative n resumes.
  void Pause(int n = 1);
  void Resume(int n = 1);
  bool IsPaused() const;
  int PauseLength() const;
  // The running pause counts as begun ms later (earlier when negative).
  void ShiftPauseStart(qint64 ms) { pauseStart += ms; }
  bool IsRunning() const { return clockState.Is(ClockRunning); }
  bool IsStopped() const { return !IsRunning(); }
  bool RunsUnpaused() const { return IsRunning() && pauseDepth == 0; }
  int PauseDepth() const { return pauseDepth; }

  void AddDrop();
  void AddConnections(int n);
  void AddHelp(int n);
  void AddTurnUpright();
  void SetScatterByColour();
  void CountBorderSides(const Puzzle* puzzle);
  void RefreshPoints();

  // --- Posting and rankings ---
  static bool RankingsOn(const PuzHeader* header);
  ScoreReply Post(const ScoreParms& parms);
  // A reply to a score request: read when it answers the last one posted.
  void ApplyReply(ScoreReply& reply);
  QList<Ranking> ParseReply(ScoreReply& reply);

  // --- Fields the game and the windows read ---
  Puzzle* GetPuzzle() const { return puzzle; }
  void SetPuzzle(Puzzle* game) { puzzle = game; }
  const ScoreFormula& Formula() const { return formula; }
  ScoreFormula& Formula() { return formula; }
  qint32 BorderCount() const { return borderCount; }
  void SetBorderCount(qint32 count) { borderCount = count; }
  bool LegacyRead() const { return legacyRead; }
  bool NoSom() const { return noSom; }
  void SetNoSom(bool on) { noSom = on; }
  qint32 RequestId() const { return requestId; }
  const Pair& RankAll() const { return rankAll; }
  const Pair& RankSame() const { return rankSame; }
  const Error& LastError() const { return lastError; }
  const TimeMark& LastPost() const { return lastPost; }
  ScoreView* MiniScore() const { return miniScore; }
  void SetMiniScore(ScoreView* view) { miniScore = view; }

  // The closed links of the piece in a column and row of the current level,
  // which the puzzle model plugs in; without it every piece counts none.
  using ClosedLinksAt = int (*)(const Puzzle& puzzle, int column, int row);
  static void SetClosedLinksAt(ClosedLinksAt count);

  // The mirror boards' refresh, which the desk plugs in; null while none.
  using MirrorRefresh = void (*)();
  static void SetMirrorRefresh(MirrorRefresh refresh);

 private:
  static qint64 Now() { return qint64(System::ElapsedMs()); }
  void Begin(const PuzHeader& header, ScoreParms& parms);
  void SetClockRunning();
  // The header of the record's puzzle, or null.
  const PuzHeader* Header() const;
  static bool HeaderOptedOut(const PuzHeader* header);
  void MarkHeaderModified();
  String TitleShown() const;
  void OfferPost(const ScoreParms& parms);
  void RefreshView();
  static void RefreshMirrors();

  ScoreValue entries[KeyCount];
  qint32 borderCount = 0;
  bool legacyRead = false;
  Puzzle* puzzle = nullptr;
  ScoreFormula formula;
  qint64 startRef = 0;
  qint32 pauseDepth = 0;
  qint64 pauseStart = 0;
  qint64 pausedTotal = 0;
  IdNum clockState;
  TimeMark lastPost;
  qint32 requestId = 0;
  bool noSom = false;
  Pair rankAll;
  Pair rankSame;
  Error lastError;
  ScoreView* miniScore = nullptr;
};

String ScoreEscape(const String& text);
String ScoreUnescape(const String& text);

// The player's account name for the web service: the first account, else,
// with the fallback, the machine id in its URL-safe Base64 form.
String AccountName(bool withMachineFallback);
// The short code by which the rankings know the player.
String UserCode();

// The address of the rankings page of the record's game. Each letter of the
// options adds a setting the ranking compares: "b" black and white, "p" the
// piece count, "r" the rotation, "s" the shape.
String RankingsLink(const ScoreRecord& record, const String& options);

// A score record as the application's score page reads it.
class ScoreRecordEntries : public ScoreEntries {
 public:
  explicit ScoreRecordEntries(const ScoreRecord& record);
  String EntryText(const char* key) const override;
  String EntryPlain(const char* key) const override;
  String TitleShown() const override;
  // Through the program's score client; nothing without one.
  void SendOptOut(bool on, bool allPuzzles) override;

 protected:
  const ScoreRecord& record;
};

// Takes one pause of the current game's clock while it lives, when a game is open.
class PauseGuard {
 public:
  PauseGuard();
  ~PauseGuard();
  PauseGuard(const PauseGuard&) = delete;
  PauseGuard& operator=(const PauseGuard&) = delete;
  // Gives the pause back before the guard goes.
  void Release();

 private:
  CurrentGame* game = nullptr;
};
