#pragma once
// The nail as the board's command handler uses it. Kept apart from the
// board windows' header, since the model's nail header brings its own
// record of the loupe.

#include "app/graphics/WinId.h"

class Dragable;

namespace boardnail {

// The nail picture flies between the two places.
void Fly(const PosInWin& from, const PosInWin& to);
// The application's drag becomes a nail with its tip at the place.
void StartDrag(const PosInWin& tip);
bool IsNail(const Dragable* dragable);

}  // namespace boardnail
