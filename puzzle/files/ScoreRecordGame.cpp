// The score record's ties to the puzzle it is the score of: the game start,
// the puzzle's properties, and what the posting reads of the header.

#include <QtCore/QUrl>

#include "Ze4/sys/DateTime.h"
#include "Ze4/win/shell/WebUrl.h"
#include "app/KwApp.h"
#include "puzzle/files/HeaderItems.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/files/ScoreRecord.h"
#include "app/ShapeRecord.h"

namespace {
// Ties a score record to its puzzle. Start stores the puzzle, stops the clock and calls Begin,
// which reads a saved game's score back or sets up a new one, fills in the puzzle's properties and
// ends in Update. Only then does Start set the clock running, unless the puzzle is completed. The
// rest reads the puzzle's header or counts border sides through the function plugged in here,
// which may be null.
ScoreRecord::ClosedLinksAt closedLinksAt = nullptr;

Point GridOf(const PuzHeader& header) { return Point(header.GetCols(-1), header.GetRows(-1)); }
}  // namespace

void ScoreRecord::FromText(const String& text, const String& source, const Puzzle* game) {
  if (!game) {
    FromText(text, source, static_cast<const Point*>(nullptr));
    return;
  }
  const Point grid = GridOf(*game);
  FromText(text, source, &grid);
}

void ScoreRecord::Start(Puzzle* game) {
  if (!game) return;
  puzzle = game;
  entries[Ps].SetNum(game->CountPieces());
  // With the clock stopped, the Update that ends Begin leaves the stored play time as it was read.
  clockState = ClockStopped;
  const PuzHeader& header = *game;
  formula.Setup(GridOf(header), header);
  ScoreParms parms;
  parms.withTitle = true;
  parms.changed = true;
  Begin(header, parms);
  if (header.IsCompleted())
    Stop();
  else
    SetClockRunning();
  if (miniScore && game->gameOptions.competition.GetBool()) miniScore->ShowScore();
}

void ScoreRecord::Begin(const PuzHeader& header, ScoreParms& parms) {
  const qint64 now = Now();
  if (header.IsSavedGame()) {
    // Read once more with the puzzle, for the counters older texts only mark.
    FromText(HeaderItems(header.savedHeaderText).Value(String("/score:")), header.savedHeaderText,
             puzzle);
    const String game = Text(Gm);
    if (game.size() > 6) entries[Gm].SetText(game.right(6));
    // The start is set back by the time already played: with 90000 ms stored and now at 500000, it
    // becomes 410000, so one second later an unpaused clock reads 91000.
    startRef = now - CurrentTime(true);
  } else {
    pausedTotal = 0;
    pauseDepth = 0;
    parms.newGame = true;
    startRef = now;
    entries[Us].SetText(UserCode());
    if (header.level.flags & PuzLevel::ScatterByColour) SetScatterByColour();
  }
  if (Text(Gm).isEmpty()) entries[Gm].SetText(MakeGameCode(DateTime::Current()));
  if (Text(Us).isEmpty()) entries[Us].SetText(UserCode());

  const int c = header.GetCols(-1), r = header.GetRows(-1);
  entries[Pz].SetText(header.GetIdText(true));
  entries[Ps].SetNum(puzzle->CountPieces());
  // The links between neighbours: 4 columns by 3 rows give 24 - 4 - 3 = 17, that is 9 across and 8
  // down.
  entries[Si].SetNum(2 * c * r - c - r);
  // The corners lie on two sides, hence the 4 taken off: 4 by 3 gives 10.
  borderCount = 2 * r + 2 * c - 4;
  entries[Sh].SetText(GetShapeText(header.level.shape, ShapeRecord::KindLetter));
  entries[Nr].SetNum(header.IsNoRotable() ? 1 : 0);
  entries[Bw].SetNum(header.level.IsBlackWhite() ? 1 : 0);
  entries[My].SetNum(header.IsMystery() ? 1 : 0);
  if (header.IsGift()) entries[Gi].SetNum((header.state & PuzHeader::StSingleGift) ? 3 : 1);
  if (Text(Al).isEmpty()) {
    if (KwApp* app = KwApp::Get()) entries[Al].SetText(app->Accounts().Alias());
  }
  formula.Setup(GridOf(header), header);
  Update(parms);
}

void ScoreRecord::SetClosedLinksAt(ClosedLinksAt count) { closedLinksAt = count; }

void ScoreRecord::CountBorderSides(const Puzzle* game) {
  // A count other than 0, such as one read from a saved score, is kept.
  if (!game || Num(Ec) != 0) return;
  const int columns = game->GetCols(-1), rows = game->GetRows(-1);
  int sum = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (row != 0 && column != 0 && row != rows - 1 && column != columns - 1) continue;
      const int closed = closedLinksAt ? closedLinksAt(*game, column, row) : 0;
      // A border piece adds from 0 to 2: one closed link leaves 1, and two or more leave 0.
      sum += 2 - std::min(2, closed);
    }
  }
  entries[Ec].SetNum(sum);
}

bool ScoreRecord::IsPaused() const { return Puzzle::IsPlaying(puzzle) && pauseDepth != 0; }

const PuzHeader* ScoreRecord::Header() const { return puzzle; }

bool ScoreRecord::HeaderOptedOut(const PuzHeader* header) { return header && header->scoreOptOut; }

bool ScoreRecord::RankingsOn(const PuzHeader* header) {
  KwApp* app = KwApp::Get();
  // A null header counts as not opted out, so the application alone decides then.
  return app && app->RankingAllowed() && !HeaderOptedOut(header);
}

void ScoreRecord::MarkHeaderModified() {
  if (puzzle) puzzle->SetModified(true);
}

String ScoreRecord::TitleShown() const { return puzzle ? puzzle->GetTitleShown() : String(); }

String RankingsLink(const ScoreRecord& record, const String& options) {
  Application* app = Application::Get();
  if (!app) return String();
  WwwParms parms;
  const String page = KwApp::ScorePage(ScoreRecordEntries(record), options, parms);
  return BuildWebUrl(WebUrlFactsOf(*app), page, parms);
}
