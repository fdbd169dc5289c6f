/*
 * Passes flights and drags on to Nail; a drag starts only while an Application exists, and IsNail
 * is false for null.
 */
#include "board/BoardNail.h"

#include "Ze4/win/shell/Application.h"
#include "puzzle/Nails.h"

namespace boardnail {

void Fly(const PosInWin& from, const PosInWin& to) { Nail::Fly(from, to); }

void StartDrag(const PosInWin& tip) {
  if (Application* app = Application::Get()) app->StartDragableDrag(new Nail(tip));
}

bool IsNail(const Dragable* dragable) { return dynamic_cast<const Nail*>(dragable) != nullptr; }

}  // namespace boardnail
