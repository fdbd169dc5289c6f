#pragma once
// Commands: an event carrying a command id (the numbers menus, buttons and
// key bindings use), two numeric parameters and a text, and the operations
// that send, post, broadcast, count, retime and withdraw them.
//
// A pending command is a queued command that is not being delivered and that
// the queue owns; only pending commands are counted, retimed or dropped.
// Delays are milliseconds.

#include "Ze4/obj/Evn.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class Object;

class EvnCommand : public Evn {
 public:
  // Marks a command posted by PostCommand, PostCommandEx or CommandToAll.
  enum : int { PostedOrigin = 4 };

  static EvnKind evnKind;

  EvnCommand(IdNum cmd, qint64 param = 0, int origin = 0);
  EvnCommand(IdNum cmd, const String& text, int a, int b);

  IdNum cmd;
  qint64 param;
  qint64 param2;
  String text;
  int origin;
};

void SendCommand(Object* target, IdNum cmd, qint64 param = 0, int origin = 0);
void PostCommand(Object* target, IdNum cmd, qint64 param = 0, int delay = 0);
void PostCommandEx(Object* target, IdNum cmd, qint64 param, qint64 param2, int delay = 0);
// Built as (cmd, text, param, 4): param2 is 4 and the origin 0.
void PostTextCommand(Object* target, IdNum cmd, const String& text, int param = 0, int delay = 0);
void PostTextCommandEx(Object* target, IdNum cmd, int param, qint64 param2, const String& text,
                       int delay = 0);
// Posts to every registered object with the id; returns how many.
int PostCommandToId(IdNum id, IdNum cmd, int param, qint64 param2, const String& text, int delay = 0);
void BroadcastCommand(IdNum cmd, qint64 param = 0);
// A negative delay broadcasts at once; otherwise every object gets its own
// queue record.
void CommandToAll(IdNum cmd, qint64 param, qint64 param2, const String& text, int delay);

// Pending commands with the id, whatever their target.
int CountQueuedCommands(IdNum cmd);
// Posts the command unless one with the id is pending; returns the pending
// count found (0 when it posted).
int PostCommandOnce(Object* target, IdNum cmd, int delay = 0);
// Moves the target's first pending command to now + delay with the new
// param, or posts a new command when it has none.
void RetimePostedCommand(Object* target, IdNum cmd, int delay, qint64 param = 0);
// Deletes the pending commands that match every given part (no target, the
// param -999999 and an empty text match all). The command id is not compared.
void DropPostedCommands(IdNum cmd, Object* target = nullptr, qint64 param = -999999,
                        const String& text = String());
