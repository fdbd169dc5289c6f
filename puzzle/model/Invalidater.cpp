#include "puzzle/model/Invalidater.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <cmath>
#include <utility>
#include <vector>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/CmdLine.h"
#include "Ze4/sys/Functor.h"

#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Piece.h"

Invalidater::~Invalidater() {
  if ((flags & Done) != 0) return;
  flags |= Done;
  if (!piece) return;
  if (rect.width == 0 && rect.height == 0 && rect.x == 0 && rect.y == 0) {
    piece->InvalidateRect();
    return;
  }
  const Point offset = BoardRoles::Repaint().WindowOffset(piece->GetWindow());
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

struct Repaint {
  WinId window;
  Rect area;
};

// Runs on the main thread when the dispatcher delivers the carrying event.
class RepaintLater : public Functor {
 public:
  explicit RepaintLater(std::vector<Repaint> areas) : areas(std::move(areas)) {}
  void Do(bool) override {
    for (const Repaint& r : areas) BoardRoles::Repaint().Invalidate(r.window, r.area);
  }

 private:
  std::vector<Repaint> areas;
};

void Post(Object* target, std::vector<Repaint> areas) {
  auto* event = new EvnRepaintLater();
  event->SetPayload(new RepaintLater(std::move(areas)));
  PostEvn(event, target);
}

// The repaints gathered by the batches open on this thread, by target in
// the order they came, and how many batches are open.
struct Gathered {
  Object* target = nullptr;
  std::vector<Repaint> areas;
};
thread_local std::vector<Gathered> gathered;
thread_local int openBatches = 0;

}  // namespace

// Only the outermost batch of a thread posts what was gathered.
Invalidater::Batch::Batch() { ++openBatches; }

Invalidater::Batch::~Batch() {
  if (--openBatches > 0) return;
  std::vector<Gathered> lots;
  lots.swap(gathered);
  for (Gathered& lot : lots) Post(lot.target, std::move(lot.areas));
}

bool Invalidater::OnMainThread() {
  if (const CmdLine* record = CmdLine::Current()) return record->IsMainThread();
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || application->thread() == QThread::currentThread();
}

void Invalidater::PostRepaint(Object* target, WinId window, const Rect& area) {
  if (!target) return;
  if (openBatches > 0) {
    if (gathered.empty() || gathered.back().target != target) gathered.push_back({target, {}});
    gathered.back().areas.push_back({window, area});
    return;
  }
  Post(target, {{window, area}});
}
