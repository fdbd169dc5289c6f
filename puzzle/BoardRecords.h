#pragma once
// Small records of the board side beside the game events: the board's
// tracking rectangle and context menu, the scatter parameters, and the
// position makers the board uses.

#include <QtCore/QtGlobal>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Parameters.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/controls/TrackRect.h"
#include "Ze4/win/window/Action.h"
#include "app/graphics/WinId.h"

// The board's tracking rectangle. Its window learns that the tracking ended
// through command 26, posted when the rectangle goes, also when the player
// cancelled it.
class KwTrackRect : public TrackRect {
 public:
  enum : int { kCmdTrackingEnded = 26 };

  KwTrackRect(AWidget* owner, const TrackParms& parms, const Point& topLeft, const Point* start = nullptr);
  ~KwTrackRect() override;

  qint32 value1 = 0;
  qint32 value2 = 0;

 private:
  // Kept apart from the TrackRect's owner, which is cleared once the
  // rectangle closes.
  Object* window;
};

// The board's context menu. An entry is added only when the application's
// mode allows its command.
class KwMenu : public Menu {
 public:
  // The mode query's flags for a menu entry.
  enum : quint16 { kModeQueryFlags = 0x22 };

  KwMenu(Object* board, QWidget* parent, IdNum title = IdNum(0));
  ~KwMenu() override;

  // Null when the mode refuses the command.
  QAction* AddAction(IdNum id, const WPrms& prms);

  Action action;

  // --- Board context menu ---
  // The new entry; when the mode refuses the command, the spare action,
  // which belongs to no menu, so that the caller may still set it up.
  QAction* AddEntry(IdNum id, const WPrms& prms);
};

// The parameters of scattering pieces.
class ScatterParms : public Parameters {
 public:
  enum : int { kOptionCount = 14 };
  // Options: the scatter of the game start, not counted as the player's;
  // the pieces kept off the board's puzzle area, the mini image, the trays.
  enum : int { kStartOfGame = 0, kOffPuzzleArea = 1, kOffMiniImage = 2, kOffTrays = 3 };

  ScatterParms() = default;
  ScatterParms(const ScatterParms&) = default;
  ScatterParms& operator=(const ScatterParms&) = default;

  void SetAtStart(bool on) { options[kStartOfGame].Set(on); }
  bool IsAtStart() const { return options[kStartOfGame].IsSet(); }

  Flag32 options[kOptionCount];
  PointF point;
  WinId window = WinId(WinId::kUnset);
  qint64 slot64 = 0;
  RectF area;
  float factor = -1.0f;
};

// A position from a point in a window, rounded to whole pixels.
PosInWin MakePosInWin(const PointF& point, WinId window);
// The position moved by the offset, in its own window.
PosInWin OffsetPosInWin(const PosInWin& position, const Point& offset);
