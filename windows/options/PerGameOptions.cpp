/*
 * Builds the shared block of option boxes on a page and reacts when its ghost image box or score
 * chooser changes. Both functions look up the application anew on each call and manage without
 * one.
 */
#include "windows/options/PerGameOptions.h"

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "app/KwApp.h"
#include "puzzle/model/Puzzle.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsPage.h"

namespace {

enum : int {
  kHideMiniImage = 12501,
  kGhostImage = 12510,
  kBorderPiecesOnly = 13032,
  kShowScore = 12519,
  kCarryToGame = 12496,
};

// No puzzle counts as allowed, so the Game page then still gets its border box, unticked.
bool HelpsAllowed(const Puzzle* puzzle) { return !puzzle || puzzle->CanUseHelps(false); }

}  // namespace

void AddPerGameOptions(WOptsPage* page, LayoutBuilder& builder) {
  KwApp* app = KwApp::Get();
  Puzzle* puzzle = Puzzle::Current();
  const bool gamePage = page->PageId().Is(WOptions::kPageGame);
  // A Game page without a puzzle falls back to the user's options; null remains only when there is
  // no application either.
  Options* options = nullptr;
  if (gamePage && puzzle)
    options = &puzzle->gameOptions;
  else if (app)
    options = &app->User();
  {
    const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(3)));
    WPrms mini;
    mini.SetOptions(options);
    new CheckBox(IdNum(kHideMiniImage), page, mini);
    WPrms ghost;
    ghost.SetOptions(options);
    if (puzzle && (puzzle->IsMystery() || !HelpsAllowed(puzzle))) ghost.SetDisabled();
    new CheckBox(IdNum(kGhostImage), page, ghost);
    if (gamePage && HelpsAllowed(puzzle)) {
      WPrms border;
      // This state lives in the puzzle's piece filter and not in the options, so the box gets a
      // value instead of a binding.
      border.SetValue(Value(QVariant(puzzle && (puzzle->filter.flags & PieceFilter::kBorder) ? 1 : 0)));
      new CheckBox(IdNum(kBorderPiecesOnly), page, border);
    }
    if (app) app->AddShowScoreChoice(page);
  }
  if (page->PageId().Is(WOptions::kPageProgram) && Puzzle::IsPlaying(puzzle)) {
    const LayoutScope row(builder.BeginH());
    WPrms carry;
    // Ticked each time the page is built.
    carry.SetValue(Value(QVariant(1)));
    new CheckBox(IdNum(kCarryToGame), page, carry);
    builder.Current()->AddStretch(10);
  }
}

bool PerGameReaction(WOptsPage* page, EvnCtlChanged& changed) {
  KwApp* app = KwApp::Get();
  if (changed.id.Is(kGhostImage)) {
    if (CurrentGame* game = app ? app->Game() : nullptr) game->RepaintBoard(CurrentGame::RepaintWholeBoard);
    return false;
  }
  if (changed.id.Is(kShowScore)) {
    if (app) app->SetShowScore(int(page->GetChildDouble(changed.id)), true);
    // Comes after the new setting is stored, so the refreshed pages can pick it up.
    if (WOptions* owner = page->Owner()) owner->RefreshPages();
    return false;
  }
  return false;
}
