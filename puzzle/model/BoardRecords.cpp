/*
 * Supplies the board with a tracking rectangle that reports its end, a menu filtered by the
 * application's mode, pixel positions and scatter parameters. The two scatter makers take a preset
 * word from the user's options, or a fixed fallback without them, and spread its bits over the
 * separate switches.
 */
#include "puzzle/model/BoardRecords.h"

#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/AWidget.h"
#include "app/options/UserOptions.h"

KwTrackRect::KwTrackRect(AWidget* owner, const TrackParms& parms, const Point& topLeft, const Point* start)
    : TrackRect(owner, parms, topLeft, start), window(owner) {}

KwTrackRect::~KwTrackRect() {
  // The window may be gone before the rectangle, so the pointer is checked against the living
  // objects first.
  if (window && Object::Exists(window)) PostCommand(window, IdNum(kCmdTrackingEnded), 0, 0);
}

KwMenu::KwMenu(Object* board, QWidget* parent, IdNum title)
    : Menu(board, parent, title), action(IdNum(0), WPrms(), nullptr, nullptr) {}

KwMenu::~KwMenu() = default;

QAction* KwMenu::AddAction(IdNum id, const WPrms& prms) {
  Application* app = Application::Get();
  // Without an application there is no mode to ask, and the entry is added.
  if (app && !app->IsCommandAllowed(id, kModeQueryFlags)) return nullptr;
  return Menu::AddAction(id, prms);
}

QAction* KwMenu::AddEntry(IdNum id, const WPrms& prms) {
  QAction* made = AddAction(id, prms);
  // Refused entries share this one spare, so settings made on it carry over to the next refused
  // entry.
  return made ? made : &action;
}

PosInWin MakePosInWin(const PointF& point, WinId window) {
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  return PosInWin(Point(int(std::lround(point.x)), int(std::lround(point.y))), window);
}

PosInWin OffsetPosInWin(const PosInWin& position, const Point& offset) {
  return PosInWin(Point(position.point.x + offset.x, position.point.y + offset.y), position.id);
}

// ---- Scatter parameters

ScatterParms& ScatterParms::ApplyPresetBits(qint32 word) {
  // A clear bit turns its switch off, so earlier settings of these eight are lost; the other four
  // switches stay.
  SetArea1((word & kPresetOffPuzzleArea) != 0);
  SetArea3((word & kPresetOffMiniImage) != 0);
  SetArea4((word & kPresetOffTrays) != 0);
  SetArea2((word & kPresetOffTrackRect) != 0);
  SetKeepMarked((word & kPresetKeepMoved) != 0);
  SetKeepVisible((word & kPresetKeepInPuzzleArea) != 0);
  SetKeepInSelection((word & kPresetKeepTracked) != 0);
  SetExtra((word & kPresetWideMargin) != 0);
  return *this;
}

namespace {

ScatterParms FromPreset(WinId window, Option UserOptions::*preset, qint32 fallback) {
  UserOptions* user = UserOptions::Current();
  ScatterParms parms;
  parms.window = window;
  parms.ApplyPresetBits(user ? (user->*preset).GetInt() : fallback);
  // The preset word has no bit for undo, so it is set apart.
  parms.SetRecordUndo(true);
  return parms;
}

}  // namespace

// The fallback 0xF00 is 0x100 + 0x200 + 0x400 + 0x800: all four areas are kept clear and no keep
// switch is on.
ScatterParms ScatterParmsCtl(WinId window) { return FromPreset(window, &UserOptions::scatterFlagsCtl, 0xF00); }

// The fallback 0x600 is 0x200 + 0x400: only the tracking rectangle and the mini image are kept
// clear.
ScatterParms ScatterParmsAlt(WinId window) { return FromPreset(window, &UserOptions::scatterFlagsAlt, 0x600); }
