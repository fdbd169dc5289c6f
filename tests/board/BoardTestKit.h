#pragma once
// Fake board windows for the desk's tests: each notes what reached it
// (repaints at once, invalidations, commands, game meta events) instead of
// painting, and stands at a given place on the screen.

#include <QtCore/QVector>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnCommand.h"
#include "app/graphics/Tray.h"
#include "board/windows/BoardWindows.h"
#include "board/windows/MiniImage.h"
#include "puzzle/model/GameEvents.h"

namespace boardtest {

struct Meta {
  int command = 0;
  IdxPiece piece = 0;
  PosInWin position;
  qint32 value = 0;
  quint16 flags = 0;
};

struct Log {
  QVector<Rect> repaints;
  QVector<Rect> invalidations;
  QVector<int> commands;
  QVector<qint64> params;
  QVector<Meta> metas;
};

template <class Base>
class Noting : public Base {
 public:
  template <class... Args>
  explicit Noting(const Rect& onScreen, Args&&... args) : Base(std::forward<Args>(args)...) {
    this->setAttribute(Qt::WA_DeleteOnClose, false);
    this->setGeometry(onScreen.ToQRect());
    this->show();
  }
  void RepaintAt(const Rect& rect) override { log.repaints << rect; }
  void InvalidateArea(const Rect& rect) override { log.invalidations << rect; }
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      log.commands << command.cmd.Value();
      log.params << command.param;
      if (deleteOnCommand) {
        delete this;
        return 1;
      }
      event.SetHandled();
      return 1;
    }
    if (event.kind == EvnKwMeta::evnKind) {
      auto& meta = static_cast<EvnKwMeta&>(event);
      log.metas << Meta{meta.metaId.Value(), meta.piece, meta.position, meta.value, meta.flags16};
      event.SetHandled();
      return 1;
    }
    return Base::Event(event);
  }
  Log log;
  // The command closes the window, as a board's close command does.
  bool deleteOnCommand = false;
};

using Board = Noting<WPuz>;
// Counts the refits asked of it instead of refitting.
class TrayWindow : public Noting<WTray> {
 public:
  using Noting<WTray>::Noting;
  void UpdateTrayView() override { ++trayViewUpdates; }
  int trayViewUpdates = 0;
};
using MiniImage = Noting<WImage>;

inline Board* MakeBoard(WinId id, const Rect& onScreen) { return new Board(onScreen, id, nullptr, WPrms()); }

}  // namespace boardtest
