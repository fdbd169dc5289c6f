/*
 * Delivers numbered commands either at once, from an event on the stack, or later, through the
 * queue as a heap event that the queue then owns. The posting functions differ in which fields
 * they fill and how they find their targets. Counting, retiming and dropping walk the queue
 * records under the queue lock and share one test for what may still be touched.
 */
#include "Ze4/obj/EvnCommand.h"

#include "Ze4/obj/Broadcast.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"

EvnKind EvnCommand::evnKind;

// Clears param2, so callers that need it assign it before the event is sent or posted.
EvnCommand::EvnCommand(IdNum cmd, qint64 param, int origin)
    : Evn(evnKind), cmd(cmd), param(param), param2(0), origin(origin) {}

EvnCommand::EvnCommand(IdNum cmd, const String& text, int a, int b)
    : Evn(evnKind), cmd(cmd), param(a), param2(b), text(text), origin(0) {}

namespace {

// The command of the record when the record holds a pending command.
EvnCommand* PendingCommand(QueueRecord* record) {
  Evn* event = record ? record->event : nullptr;
  // The kind must match before the cast below, which checks nothing itself.
  if (!event || event->kind != EvnCommand::evnKind.Value()) return nullptr;
  if (event->IsDispatching() || !event->IsQueueOwned()) return nullptr;
  return static_cast<EvnCommand*>(event);
}

// A span counted from now, unlike the absolute time that RetimePostedCommand stores in a record.
Ticks Delay(int ms) { return Ticks(qint64(ms)); }

}  // namespace

void SendCommand(Object* target, IdNum cmd, qint64 param, int origin) {
  EvnCommand command(cmd, param, origin);
  SendEvn(command, target);
}

void PostCommand(Object* target, IdNum cmd, qint64 param, int delay) {
  PostEvn(new EvnCommand(cmd, param, EvnCommand::PostedOrigin), target, Delay(delay));
}

void PostCommandEx(Object* target, IdNum cmd, qint64 param, qint64 param2, int delay) {
  auto* command = new EvnCommand(cmd, param, EvnCommand::PostedOrigin);
  command->param2 = param2;
  PostEvn(command, target, Delay(delay));
}

void PostTextCommand(Object* target, IdNum cmd, const String& text, int param, int delay) {
  PostEvn(new EvnCommand(cmd, text, param, EvnCommand::PostedOrigin), target, Delay(delay));
}

void PostTextCommandEx(Object* target, IdNum cmd, int param, qint64 param2, const String& text,
                       int delay) {
  auto* command = new EvnCommand(cmd, text, param, EvnCommand::PostedOrigin);
  command->param2 = param2;
  PostEvn(command, target, Delay(delay));
}

// The registry lock is held for the whole walk, and each match gets its own heap event. Empty
// slots are skipped.
int PostCommandToId(IdNum id, IdNum cmd, int param, qint64 param2, const String& text, int delay) {
  MutexLocker lock(Object::RegistryLock(), "PostCommandToId");
  ObjectList& registry = Object::Registry();
  int posted = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    Object* object = registry.At(i);
    if (!object || object->GetId() != id) continue;
    PostTextCommandEx(object, cmd, param, param2, text, delay);
    ++posted;
  }
  return posted;
}

void BroadcastCommand(IdNum cmd, qint64 param) {
  EvnCommand command(cmd, param, 0);
  BroadcastEvn(command);
}

void CommandToAll(IdNum cmd, qint64 param, qint64 param2, const String& text, int delay) {
  if (delay < 0) {
    EvnCommand command(cmd, param, EvnCommand::PostedOrigin);
    command.param2 = param2;
    command.text = text;
    BroadcastEvn(command);
    return;
  }
  auto* command = new EvnCommand(cmd, param, EvnCommand::PostedOrigin);
  command->param2 = param2;
  command->text = text;
  PostEvnToAll(command, Delay(delay), 0);
}

// Counts records, not targets: two pending records with the id give 2.
int CountQueuedCommands(IdNum cmd) {
  MutexLocker lock(QueueLock(), "CountQueuedCommands");
  int count = 0;
  for (int i = 0; i < QueueCount(); ++i) {
    EvnCommand* command = PendingCommand(QueueRecordAt(i));
    if (command && command->cmd == cmd) ++count;
  }
  return count;
}

// A pending command for another target also stops the post. The posted command has param 0.
int PostCommandOnce(Object* target, IdNum cmd, int delay) {
  if (const int pending = CountQueuedCommands(cmd)) return pending;
  PostCommand(target, cmd, 0, delay);
  return 0;
}

void RetimePostedCommand(Object* target, IdNum cmd, int delay, qint64 param) {
  {
    MutexLocker lock(QueueLock(), "RetimePostedCommand");
    for (int i = 0; i < QueueCount(); ++i) {
      QueueRecord* record = QueueRecordAt(i);
      if (record->target != target) continue;
      if (EvnCommand* command = PendingCommand(record)) {
        // The due time is absolute: at clock 5000 with delay 200 the record falls due at 5200.
        // param2 and the text stay as they were.
        record->due = Ticks(Ticks::NowMs() + delay);
        command->param = param;
        return;
      }
    }
  }
  // Reached only without a match, after the block above has released the queue lock.
  PostCommand(target, cmd, param, delay);
}

void DropPostedCommands(IdNum cmd, Object* target, qint64 param, const String& text) {
  Q_UNUSED(cmd);
  MutexLocker lock(QueueLock(), "DropPostedCommands");
  for (int i = 0; i < QueueCount(); ++i) {
    QueueRecord* record = QueueRecordAt(i);
    if (!record->target) continue;
    EvnCommand* command = PendingCommand(record);
    if (!command) continue;
    if (target && record->target != target) continue;
    // -999999 is the wildcard, so a command whose param has that value cannot be picked out by it.
    if (param != -999999 && command->param != param) continue;
    if (!text.isEmpty() && command->text != text) continue;
    // The destructor clears the event's other records as well.
    record->event = nullptr;
    delete command;
  }
}
