// Where a rectangle may stand among the board windows: in its own window,
// wholly in another, straddling two neighbouring boards, or at the nearest
// place one of them offers.

#include <cmath>

#include "board/desk/KwAppDesk.h"
#include "board/input/Sprite.h"

namespace {

double DistanceOf(const Point& a, const Point& b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

}  // namespace

WinFitRequest& KwAppDesk::FitToWindows(WinFitRequest& request) {
  const WinId own = request.window;
  request.FitInto(own);
  if (!request.adjusted) return request;
  if ((request.flags & WinFitRequest::kStayInTray) && own.IsTray()) return request;

  PosInWin best = request.fitted;
  WinId bestWindow = own;
  const Point corner = request.rect.TopLeft();
  // The list is only read, and only on the main thread, where windows enter
  // and leave it.
  for (int i = 0; i < SecoMonList.Count(); ++i) {
    const WPuz* window = SecoMonList.At(i);
    if (!window) continue;
    const WinId id = window->GetWinId();
    if (id == own || id.IsTray()) continue;
    WinFitRequest copy = request;
    copy.window = id;
    copy.FitInto(id);
    if (!copy.adjusted && !(copy.flags & WinFitRequest::kOutside)) {
      request.fitted = copy.fitted;
      request.adjusted = 1;
      request.flags |= WinFitRequest::kMoved;
      return request;
    }
    if (FitAcross(request, request, id)) return request;
    if (DistanceOf(copy.fitted.ToScreen(), corner) < DistanceOf(best.ToScreen(), corner)) {
      best = copy.fitted;
      bestWindow = id;
    }
  }
  best.ConvertTo(bestWindow);
  request.fitted = best;
  request.adjusted = 1;
  return request;
}

bool KwAppDesk::ResolveOnSecoMons(Rect& rect, WinId window) {
  Rect onScreen = rect;
  onScreen.MoveTo(PosInWin(rect.TopLeft(), window).ToScreen());
  WinFitRequest request(window, onScreen);
  FitToWindows(request);
  if (!request.adjusted) return false;
  // The caller keeps working in the window it asked for; a place found on
  // another board is given in that window's coordinates.
  rect.MoveTo(request.fitted.ToWin(window));
  return true;
}
