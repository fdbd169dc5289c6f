#include "windows/options/PerGameOptions.h"

void AddPerGameOptions(WOptsPage* page, LayoutBuilder& builder) {}

bool PerGameReaction(WOptsPage* page, EvnCtlChanged& changed) { return false; }
