// The nail taken from its icon. Kept apart: the model's view of the loupe
// bears the same name as the board's.

#include "Ze4/win/shell/Application.h"
#include "board/BoardPointer.h"
#include "puzzle/Nails.h"

void StartNailDrag(AWidget* window, WinId id, const Point& icon, const Point& at) {
  Nail::Fly(PosInWin(icon, id), PosInWin(at, id));
  if (Application* app = Application::Get()) app->StartDragableDrag(new Nail(window, id, at));
}
