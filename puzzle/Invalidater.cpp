/*
 * Requests repaints. An Invalidater does so for its piece, or part of it, when it is destroyed;
 * PostRepaint instead sends a window's area through the event queue, and OnMainThread tells
 * whether the caller already runs on the main thread.
 */
#include "puzzle/Invalidater.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <cmath>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Functor.h"

#include "puzzle/BoardSide.h"
#include "puzzle/Piece.h"

Invalidater::~Invalidater() {
  if ((flags & Done) != 0) return;
  flags |= Done;
  if (!piece) return;
  // An all-zero rectangle stands for the whole piece.
  if (rect.width == 0 && rect.height == 0 && rect.x == 0 && rect.y == 0) {
    piece->InvalidateRect();
    return;
  }
  const Point offset = BoardSide::Get().WindowOffset(piece->GetWindow());
  // Both edges are rounded before the 1 comes off the far corner: x 10.4 with width 5.2 gives
  // columns 10 to 15, and an area starting at 15.6 begins at 16, without overlap.
  Rect area(
      Point(int(std::lround(rect.x)), int(std::lround(rect.y))),
      Point(int(std::lround(rect.x + rect.width)) - 1, int(std::lround(rect.y + rect.height)) - 1));
  area.SetTopLeft(area.TopLeft() + offset);
  piece->InvalidateInWindow(area);
}

namespace {

// A kind of its own, so that no receiver takes it for another event.
class EvnRepaintLater : public Evn {
 public:
  static EvnKind evnKind;
  EvnRepaintLater() : Evn(evnKind.Value()) {}
};

EvnKind EvnRepaintLater::evnKind;

// Runs on the main thread when the dispatcher delivers the carrying event.
class RepaintLater : public Functor {
 public:
  RepaintLater(WinId window, const Rect& area) : window(window), area(area) {}
  void Do(bool) override { BoardSide::Get().Invalidate(window, area); }

 private:
  WinId window;
  Rect area;
};

}  // namespace

bool Invalidater::OnMainThread() {
  // The command line record decides when there is one; without it or a Qt application, the caller
  // counts as being on the main thread.
  if (const CmdLine* record = CmdLine::Current()) return record->IsMainThread();
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || application->thread() == QThread::currentThread();
}

void Invalidater::PostRepaint(Object* target, WinId window, const Rect& area) {
  if (!target) return;
  auto* event = new EvnRepaintLater();
  event->SetPayload(new RepaintLater(window, area));
  PostEvn(event, target);
}
