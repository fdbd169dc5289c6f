#pragma once
// Small records of the board side beside the game events: the board's
// tracking rectangle and context menu, the scatter parameters, and the
// position makers the board uses.

#include <QtCore/QtGlobal>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/Array.h"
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

// The parameters of scattering pieces. Every switch is a flag word of its
// own; the board's quick-scatter commands and the scatter dialog fill them
// from a preset word (the options "scatterFlagsCtl" and "scatterFlagsAlt").
class ScatterParms : public Parameters {
 public:
  // The switches, in their order: the scatter of the game start (not
  // counted, slower flight); the play area, the tracking rectangle, the
  // mini image and the trays kept clear; recorded as one undo step; the
  // play area grown by a mean piece each way while playing; every piece of
  // the window stays (one sent piece looks for room); pieces the player put
  // down, pieces mostly in the play area and pieces meeting the tracking
  // rectangle stay; only the marked pieces move.
  enum : int {
    kStartOfGame = 0,
    kOffPuzzleArea = 1,
    kOffTrackRect = 2,
    kOffMiniImage = 3,
    kOffTrays = 4,
    kUndoable = 5,
    kWideMargin = 6,
    kAllStay = 7,
    kKeepMoved = 8,
    kKeepInPuzzleArea = 9,
    kMarkedOnly = 10,
    kKeepTracked = 11,
    kOptionCount = 12,
  };
  // The bits of a preset word.
  enum : qint32 {
    kPresetKeepMoved = 0x1,
    kPresetKeepInPuzzleArea = 0x2,
    kPresetKeepTracked = 0x4,
    kPresetOffPuzzleArea = 0x100,
    kPresetOffTrackRect = 0x200,
    kPresetOffMiniImage = 0x400,
    kPresetOffTrays = 0x800,
    kPresetWideMargin = 0x2000,
  };

  ScatterParms() = default;
  ScatterParms(const ScatterParms&) = default;
  ScatterParms& operator=(const ScatterParms&) = default;

  bool Is(int option) const { return options[option].IsSet(); }
  void Set(int option, bool on) { options[option].Set(on); }
  void SetAtStart(bool on) { Set(kStartOfGame, on); }
  bool IsAtStart() const { return Is(kStartOfGame); }

  // The dialog's switch setters, named after its check boxes.
  void SetArea1(bool on) { Set(kOffPuzzleArea, on); }
  void SetArea2(bool on) { Set(kOffTrackRect, on); }
  void SetArea3(bool on) { Set(kOffMiniImage, on); }
  void SetArea4(bool on) { Set(kOffTrays, on); }
  void SetKeepMarked(bool on) { Set(kKeepMoved, on); }
  void SetKeepVisible(bool on) { Set(kKeepInPuzzleArea, on); }
  void SetKeepInSelection(bool on) { Set(kKeepTracked, on); }
  void SetExtra(bool on) { Set(kWideMargin, on); }
  void SetRecordUndo(bool on) { Set(kUndoable, on); }
  // Sets the eight switches a preset word holds, each from its bit.
  ScatterParms& ApplyPresetBits(qint32 word);

  Flag32 options[kOptionCount];
  WinId window = WinId(WinId::kUnset);
  // Further obstacles in window coordinates; not owned, none by default.
  const ArrayR<Rect>* extraObstacles = nullptr;
  // Where to scatter, in window coordinates; empty: the whole window.
  RectF area;
};

// The parameters of the board's two quick-scatter commands for a window:
// the preset of "scatterFlagsCtl" or "scatterFlagsAlt" (their defaults
// without options), recorded for undo.
ScatterParms ScatterParmsCtl(WinId window);
ScatterParms ScatterParmsAlt(WinId window);

// A position from a point in a window, rounded to whole pixels.
PosInWin MakePosInWin(const PointF& point, WinId window);
// The position moved by the offset, in its own window.
PosInWin OffsetPosInWin(const PosInWin& position, const Point& offset);
