#pragma once
// The block of per-game options that the Game and Program pages both show:
// the mini image and ghost image boxes, the score display chooser and, on
// the Program page while a game is played, the box that carries the
// Program page's changes over to the game. On the Game page the block is
// bound to the current game's own options, elsewhere to the user's.

class EvnCtlChanged;
class LayoutBuilder;
class WOptsPage;

void AddPerGameOptions(WOptsPage* page, LayoutBuilder& builder);
// The reactions of the block's ghost image box (12510) and score display
// chooser (12519), on either page; false for any other id.
bool PerGameReaction(WOptsPage* page, EvnCtlChanged& changed);
