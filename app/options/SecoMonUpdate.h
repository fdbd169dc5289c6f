#pragma once
// A change to repeat on every board window (the main board, the trays, the
// mirror boards on further monitors) and the mini image: a rectangle to
// invalidate or repaint (kind 0), the flush of what was gathered while an
// update lock was held (kind 2), or a command to run in each window
// (kind 3). The desk applies it to each window.

#include <QtCore/QtGlobal>

#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/tRect.h"

class SecoMonUpdate {
 public:
  enum Kind : qint32 { kInvalidate = 0, kFlush = 2, kCommand = 3 };
  // Bit of mainAndMirrors: the tray windows are left out.
  enum : qint32 { kBoardsOnly = 0x1 };

  // The rectangle (null: the whole window), invalidated, or repainted at
  // once when repaintAtOnce is not 0.
  SecoMonUpdate(const Rect& rect, qint32 repaintAtOnce) : rect(rect), kind(kInvalidate), valueA(repaintAtOnce) {}
  SecoMonUpdate(qint32 kind, const Rect& rect, qint32 mainAndMirrors)
      : rect(rect), kind(kind), mainAndMirrors(mainAndMirrors) {}
  // The flush of the gathered rectangles, repainted at once when
  // repaintAtOnce is not 0, else invalidated.
  static SecoMonUpdate Flush(qint32 repaintAtOnce) {
    SecoMonUpdate update(kFlush, Rect(), 0);
    update.valueA = repaintAtOnce;
    return update;
  }
  // The command with its parameter, sent to every board window.
  static SecoMonUpdate Command(qint32 command, qint32 param) {
    SecoMonUpdate update(kCommand, Rect(), 0);
    update.valueA = command;
    update.valueB = param;
    return update;
  }

  // In screen coordinates; null: the whole window.
  Rect rect;
  qint32 kind = kInvalidate;
  // Bit 0: post a whole-window refresh, after delay, instead of the kind.
  quint8 post = 0;
  IdNum id = IdNum(0);
  qint32 delay = 0;
  qint32 mainAndMirrors = 0;
  // Kinds 0 and 2: repaint at once instead of invalidating. Kind 3: the
  // command.
  qint32 valueA = 0;
  // Kind 0: post the refresh command with valueA as its parameter. Kind 3:
  // the command's parameter.
  qint32 valueB = 0;
};
