// The base of the game's windows: its tray view and the repaints of its
// rectangles.

#include "board/windows/BoardWindows.h"

#include <QtCore/QMutexLocker>
#include <algorithm>

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtWidgets/QGesture>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/AniValue.h"
#include "app/SecoMonsUpdateLock.h"
#include "app/graphics/Tray.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"

namespace {

int WinKwMarker = 0;

}  // namespace

WinKw::WinKw(IdNum id, Object* owner, const WPrms& prms) : Window(id, owner, prms) {}

const void* WinKw::ClassTag() const { return &WinKwMarker; }

// The least form until the board's key handling lands.
WTray* WinKw::AsTrayWindow() {
  WPuz* puz = AsWPuz();
  return puz ? puz->AsWTray() : nullptr;
}

void WinKw::InvalidateRect(const Rect& rect) {
  const Rect area = rect.IsNull() ? Rect(0, 0, width(), height()) : rect;
  if (SecoMonsUpdateLock::Nesting() > 0)
    pending.Unite(area);
  else
    InvalidateArea(area);
}

void WinKw::RepaintAt(const Rect& rect) { RepaintRect(rect); }

void WinKw::InvalidateArea(const Rect& rect) { UpdateRect(RectF(rect)); }
