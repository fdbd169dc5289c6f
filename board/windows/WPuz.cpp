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

int WPuzMarker = 0;
int WSecoMonMarker = 0;

// The application's busy flag of a board cross-fade at a change of puzzle.
constexpr int kBusyPuzzleChangeFade = 1;

void Forget(std::vector<DeskWindows::Entry>& entries, const QWidget* window) {
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [window](const DeskWindows::Entry& entry) { return entry.window == window; }),
                entries.end());
}

const Tray* TrayOfId(WinId id) {
  const DeskWindows* desk = DeskWindows::Current();
  return desk ? FindTrayById(desk->trays, id.Value()) : nullptr;
}

}  // namespace

// ---- WinKw

// ---- WPuz

WPrms WPuz::ParamsFor(WinId winId) {
  WPrms prms;
  const int id = winId.Value();
  if (id == WinId::kMainBoard) return prms;
  if (id < 0) {
    prms.SetTopLevel();
    return prms;
  }
  const Tray* tray = TrayOfId(winId);
  if (tray && tray->IsMinimized()) {
    prms.SetFrameless();
    return prms;
  }
  prms.SetToolWindow();
  if (DialogsStayOnTop()) prms.SetStayOnTop();
  return prms;
}

bool WPuz::DialogsStayOnTop() { return ToolWindowsOnTop(); }

WPuz::WPuz(Window* parent, WinId winId) : WPuz(winId, parent, ParamsFor(winId)) {}

WPuz::WPuz(WinId winId, Object* owner, const WPrms& prms) : WinKw(IdNum(0), owner, prms), winId(winId) {
  setAttribute(Qt::WA_AcceptTouchEvents);
  grabGesture(Qt::PinchGesture);
  const int id = winId.Value();
  const bool minimizedTray = id >= 0 && id < WinId::kTrayEnd && TrayOfId(winId) && TrayOfId(winId)->IsMinimized();
  if (!minimizedTray) setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    // Lock order: registration first, then the list's own mutex.
    QMutexLocker registration(&desk->WindowRegistrationMutex());
    QMutexLocker lock(&desk->BoardListMutex());
    desk->SecoMonList.Add(this);
    desk->Windows().puzzleWindows.push_back(DeskWindows::Entry{this, winId});
  }
  setAcceptDrops(true);
  if (id < WinId::kMainBoard) miniImagePos = Point(kUnset, kUnset);
}

WPuz::~WPuz() {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    if (Loupe* loupe = desk->GetLoupe(); loupe && loupe->window == this) loupe->window = nullptr;
  }
  overlay.reset();
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    QMutexLocker lock(&desk->BoardListMutex());
    const int at = desk->SecoMonList.IndexOfItem(this);
    if (at >= 0) desk->SecoMonList.Remove(at);
    Forget(desk->Windows().puzzleWindows, this);
  }
}

const void* WPuz::ClassTag() const { return &WPuzMarker; }

bool WPuz::SetAniValue(IdNum property, const QVariant& value) {
  if (property.Value() != kPropOverlayOpacity) return WinKw::SetAniValue(property, value);
  overlayOpacity = value.toFloat();
  InvalidateRect(Rect());
  return true;
}

bool WPuz::SetAniValue(IdNum property, const AniValue& value, Animation* animation) {
  // The pointer glides through the pointer seam, which tests and platforms
  // that refuse to move the pointer replace.
  if (property.Value() == kPropPointer && warpPointer) {
    warpPointer(Point::FromPointF(value.AsPoint(), true));
    return true;
  }
  if (property.Value() != kPropOverlayOpacity) return WinKw::SetAniValue(property, value, animation);
  return SetAniValue(property, QVariant(value.AsDouble()));
}

void WPuz::AniEvent(int kind, Animation* animation) {
  WinKw::AniEvent(kind, animation);
  AniEnded(kind);
}

void WPuz::AniEnded(int state) {
  if (state != 2) return;
  overlay.reset();
  if ((flags & kPuzzleChangeFade) != 0)
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->SetBusy(kBusyPuzzleChangeFade, false);
}

void WPuz::StartOverlay(const QPixmap& picture) {
  overlay = std::make_unique<QPixmap>(picture);
  overlayOpacity = 1.0f;
  InvalidateRect(Rect());
}

Rect WPuz::ScreenRect() const { return ScreenRectOf(this); }

// ---- cWBoard

// ---- WSecoMon

WSecoMon::WSecoMon(Window* parent, const Rect& screenRect, int screen)
    : WPuz(parent, WinId::MirrorBoard(screen)), screen(screen) {
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    // Once a further monitor carried a board, it stays known for the run.
    desk->mirrorBoards |= 1;
    desk->Windows().mirrorBoards.push_back(DeskWindows::Entry{this, GetWinId()});
  }
  setGeometry(screenRect.ToQRect());
  // Full screen on the monitor Qt knows by that rectangle; a rectangle no
  // Qt screen matches (screens the program was told of) is covered by the
  // window's own geometry, since Qt would take its full screen elsewhere.
  const QScreen* qtScreen = QGuiApplication::screenAt(screenRect.ToQRect().center());
  if (qtScreen && qtScreen->geometry() == screenRect.ToQRect())
    showFullScreen();
  else
    show();
  setAttribute(Qt::WA_OpaquePaintEvent);
  PostCommand(this, IdNum(kCmdShow), 0, kShowDelayMs);
}

WSecoMon::~WSecoMon() {
  if (KwAppDesk* desk = KwAppDesk::Get()) Forget(desk->Windows().mirrorBoards, this);
}

const void* WSecoMon::ClassTag() const { return &WSecoMonMarker; }

long WSecoMon::Event(Evn& event) {
  if (EvnSetVar::Answer(event) && !event.IsPassToBase()) return 1;
  return WPuz::Event(event);
}

// ---- WTray

WTray::~WTray() = default;

// ---- BoardLayout

// ---- The saved game's board view

