// Repeating board updates on every board window and the mini image, and
// the mirror boards on further monitors.

#include <QtCore/QMutexLocker>
#include <QtCore/QPointer>
#include <QtCore/QVector>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "app/SecoMonsUpdateLock.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"

namespace {

// The framework's whole-window refresh; a parameter not 0 repaints at once.
constexpr int kCmdRefresh = 26;
// The result a mirror board closes with.
constexpr int kCloseResult = 131;

// The board windows as they are now: an update may repaint at once and let
// Qt deliver what waits, which can close a window meanwhile.
QVector<QPointer<WPuz>> Snapshot(const ArrayP<WPuz>& list) {
  QVector<QPointer<WPuz>> windows;
  windows.reserve(list.Count());
  for (int i = 0; i < list.Count(); ++i) windows << QPointer<WPuz>(list.At(i));
  return windows;
}

}  // namespace

void KwAppDesk::UpdateSecoMons(const SecoMonUpdate& update) {
  KwAppDesk* desk = Get();
  if (!desk) return;
  const bool boardsOnly = (update.mainAndMirrors & SecoMonUpdate::kBoardsOnly) != 0;
  for (const QPointer<WPuz>& window : Snapshot(desk->SecoMonList)) {
    if (!window) continue;
    if (boardsOnly && window->GetWinId().Value() > WinId::kMainBoard) continue;
    desk->UpdateSecoMon(*window, update);
  }
  if (WImage* mini = desk->miniImage.data(); mini && mini->isVisible()) desk->UpdateSecoMon(*mini, update);
}

void KwAppDesk::UpdateSecoMon(BoardView& window, const SecoMonUpdate& update) {
  Rect target;
  if (update.rect.IsNull()) {
    target = Rect(0, 0, window.width(), window.height());
  } else {
    if (!window.MappedFrameRect().Intersects(update.rect)) return;
    target = update.rect;
    target.MoveTo(Point(window.mapFromGlobal(QPoint(update.rect.x, update.rect.y))));
  }
  if (update.post & 1) {
    PostCommand(&window, kCmdRefresh, 1, update.delay);
    return;
  }
  switch (update.kind) {
    case SecoMonUpdate::kInvalidate:
      if (SecoMonsUpdateLock::Nesting() > 0)
        window.pending.Unite(target);
      else if (update.valueB != 0)
        PostCommand(&window, kCmdRefresh, update.valueA, 0);
      else if (update.valueA != 0)
        window.RepaintAt(target);
      else
        window.InvalidateRect(target);
      break;
    case SecoMonUpdate::kFlush:
      if (window.pending.IsNull()) break;
      {
        const Rect gathered = window.pending;
        window.pending = Rect();
        if (update.valueA != 0)
          window.RepaintAt(gathered);
        else
          window.InvalidateArea(gathered);
      }
      break;
    case SecoMonUpdate::kCommand:
      SendCommand(&window, IdNum(update.valueA), update.valueB, 0);
      break;
    default:
      break;
  }
}

void KwAppDesk::OpenSecoMons(bool open) {
  if (open) {
    System* system = System::Get();
    if (!system) return;
    auto* deskWindow = dynamic_cast<Window*>(windows.desk.data());
    for (int screen = 1; screen < system->ScreenCount(); ++screen) {
      // A screen keeps its one mirror board when opened again.
      if (windows.BoardWindow(WinId::MirrorBoard(screen))) continue;
      auto* mirror = new WSecoMon(deskWindow, system->ScreenRect(screen), screen);
      mirror->show();
      mirrorBoards = 1;
    }
    return;
  }
  // Closing a window takes it out of the list under the list's lock: the
  // mirror boards are gathered first and closed outside it.
  QVector<QPointer<WPuz>> mirrors;
  {
    QMutexLocker lock(&BoardListMutex());
    for (int i = 0; i < SecoMonList.Count(); ++i)
      if (SecoMonList.At(i)->GetWinId().Value() < WinId::kMainBoard) mirrors << QPointer<WPuz>(SecoMonList.At(i));
  }
  for (const QPointer<WPuz>& mirror : mirrors) {
    if (!mirror) continue;
    if (GameInPlay()) mirror->BringPiecesBack();
    if (mirror) mirror->CloseWithResult(IdNum(kCloseResult));
  }
}

Rect KwAppDesk::SecoMonsRect() {
  QMutexLocker lock(&BoardListMutex());
  Rect all;
  for (int i = 0; i < SecoMonList.Count(); ++i)
    if (SecoMonList.At(i)->GetWinId().Value() <= WinId::kMainBoard) all.Unite(SecoMonList.At(i)->ScreenRect());
  return all;
}

PosInWin KwAppDesk::PointerPosInWin() {
  const Point screen = pointerPos();
  PosInWin position(screen, WinId::kScreen);
  for (int i = 0; i < SecoMonList.Count(); ++i) {
    const WPuz* window = SecoMonList.At(i);
    if (window->GetWinId() == WinId(WinId::kMainBoard)) continue;
    const Rect rect = window->ScreenRect();
    if (!rect.Contains(screen)) continue;
    position.point = screen - rect.TopLeft();
    position.id = window->GetWinId();
    break;
  }
  return position;
}

TrackRect* KwAppDesk::SecoMonTrackRect() {
  for (int i = 0; i < SecoMonList.Count(); ++i)
    if (TrackRect* track = SecoMonList.At(i)->trackRect) return track;
  return nullptr;
}
