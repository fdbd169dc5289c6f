/*
 * Board windows enter themselves in the desk's lists as they are built, and WPuz and WSecoMon take
 * themselves out again when destroyed; without a desk these steps are skipped. Repaint requests
 * meet in BoardView, which gathers them while the update lock is held and otherwise hands them to
 * InvalidateArea, which a subclass may replace.
 */
#include "board/BoardWindows.h"

#include <QtCore/QMutexLocker>
#include <algorithm>

#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Tray.h"
#include "board/KwAppDesk.h"

namespace {

WPrms TopLevel() {
  WPrms prms;
  prms.winStyle = quint16(WPrms::kTopLevel);
  return prms;
}

void Forget(std::vector<DeskWindows::Entry>& entries, const QWidget* window) {
  // remove_if moves the kept entries forward and erase cuts the tail; a window that isn't listed
  // changes nothing.
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [window](const DeskWindows::Entry& entry) { return entry.window == window; }),
                entries.end());
}

}  // namespace

// ---- BoardView

BoardView::BoardView(IdNum id, Object* owner, const WPrms& prms) : Window(id, owner, prms) {}

void BoardView::InvalidateRect(const Rect& rect) {
  // A null rect is widened before the lock is tested, so pending gets a real area too: in an 800 x
  // 600 window, (0, 0, 800, 600).
  const Rect area = rect.IsNull() ? Rect(0, 0, width(), height()) : rect;
  if (SecoMonsUpdateLock::Nesting() > 0)
    pending.Unite(area);
  else
    InvalidateArea(area);
}

void BoardView::RepaintAt(const Rect& rect) { RepaintRect(rect); }

void BoardView::InvalidateArea(const Rect& rect) { update(rect.ToQRect()); }

// ---- WPuz

WPuz::WPuz(WinId winId, Object* owner, const WPrms& prms) : BoardView(IdNum(0), owner, prms), winId(winId) {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    // One lock spans both lists, so a reader holding the mutex never finds the window in just one
    // of them.
    QMutexLocker lock(&desk->BoardListMutex());
    desk->SecoMonList.Add(this);
    desk->Windows().puzzleWindows.push_back(DeskWindows::Entry{this, winId});
  }
}

WPuz::~WPuz() {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    QMutexLocker lock(&desk->BoardListMutex());
    const int at = desk->SecoMonList.IndexOfItem(this);
    if (at >= 0) desk->SecoMonList.Remove(at);
    Forget(desk->Windows().puzzleWindows, this);
  }
}

Rect WPuz::ScreenRect() const { return ScreenRectOf(this); }

// ---- WSecoMon

WSecoMon::WSecoMon(Window* parent, const Rect& screenRect, int screen)
    : WPuz(WinId::MirrorBoard(screen), parent, TopLevel()), screen(screen) {
  setGeometry(screenRect.ToQRect());
  // The WPuz constructor has already listed this window among the puzzle windows, so a mirror
  // board stands in both lists.
  if (KwAppDesk* desk = KwAppDesk::Get()) desk->Windows().mirrorBoards.push_back(DeskWindows::Entry{this, GetWinId()});
}

WSecoMon::~WSecoMon() {
  if (KwAppDesk* desk = KwAppDesk::Get()) Forget(desk->Windows().mirrorBoards, this);
}

// ---- WTray

WTray::WTray(Tray& tray, Object* owner, const WPrms& prms) : WPuz(WinId(tray.number), owner, prms), tray(tray) {
  tray.window = this;
}

WTray::~WTray() = default;

// ---- WImage

WImage::WImage(Object* owner, const WPrms& prms) : BoardView(IdNum(0), owner, prms) {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    desk->miniImage = this;
    desk->Windows().miniImage = this;
  }
}

WImage::~WImage() = default;

// ---- Loupe

void Loupe::RefreshOnSecoMons() {
  if (!shown) return;
  Rect area = rect;
  // The margin goes on a copy; the loupe's own rect keeps its size.
  area.Inflate(4, 4, Rect::kInflateCentre);
  KwAppDesk::UpdateSecoMons(SecoMonUpdate(area, 0));
}
