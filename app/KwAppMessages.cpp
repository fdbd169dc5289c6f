// The item store's in-app messages as the application takes part in them:
// asking the store to show a context's messages on an object, withdrawing
// it again, and the notice of new items in the catalogue that one of those
// messages brings to the gallery.
#include <QtCore/QStringList>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"

namespace {

Object* ItemStore() {
  const KwAppServices& services = KwApp::Services();
  return services.itemStore ? services.itemStore() : nullptr;
}

// The item store's request to show (1) or withdraw (0) a context's messages
// on an object.
void FillRequest(EvnCommand& request, const String& context, Object* object) {
  request.text = context;
  request.param2 = qint64(reinterpret_cast<quintptr>(object));
}

}  // namespace

void KwApp::AddMsgContext(const String& context, Object* object, int delayMs) {
  Object* store = ItemStore();
  if (!store) return;
  auto* request = new EvnCommand(IdNum(CmdMsgContext), 1);
  FillRequest(*request, context, object ? object : this);
  PostEvn(request, store, Ticks(delayMs));
}

void KwApp::RemoveMsgContext(const String& context, Object* object) {
  Object* store = ItemStore();
  if (!store) return;
  Object* watcher = object ? object : this;
  const qint64 named = qint64(reinterpret_cast<quintptr>(watcher));
  {
    // A request still queued would make the object a watcher again after
    // it went.
    MutexLocker lock(QueueLock());
    for (int i = 0; i < QueueCount(); ++i) {
      QueueRecord* record = QueueRecordAt(i);
      if (!record || record->target != store || !record->event) continue;
      if (record->event->kind != EvnCommand::evnKind) continue;
      auto* request = static_cast<EvnCommand*>(record->event);
      if (!request->cmd.Is(CmdMsgContext) || request->text != context || request->param2 != named) continue;
      // The event's destructor clears its other records as well.
      record->event = nullptr;
      delete request;
    }
  }
  EvnCommand withdraw(IdNum(CmdMsgContext), 0);
  FillRequest(withdraw, context, watcher);
  SendEvn(withdraw, store);
}

QStringList KwApp::NewItemNames(const String& text) {
  const int bar = text.indexOf(QLatin1Char('|'));
  const QString list = bar < 0 ? QString(text) : text.left(bar);
  QStringList names;
  for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty()) names << name.trimmed();
  return names;
}

void KwApp::ShowNewItemsNotice(EvnCommand& command, const String& text) {
  const QStringList names = NewItemNames(text);
  if (names.isEmpty()) return;
  String notice;
  if (names.size() == 1) {
    notice = Tr(IdNum(TextNewItem));
    notice.ReplaceVar("%1", String(names.first()));
  } else {
    notice = Tr(IdNum(TextNewItems));
    notice.ReplaceVar("%1", int(names.size()));
    // The web service names them: a long list stays a short notice.
    QString listed = names.mid(0, NewItemsListed).join(", ");
    if (names.size() > NewItemsListed) listed += QStringLiteral(", ...");
    notice.ReplaceVar("%2", String(listed));
  }
  const KwAppServices& services = Services();
  if (!services.showNotice) return;
  if (!services.noticeRunning || !services.noticeRunning(notice))
    services.showNotice(IdNum(TextNewItemsTitle), notice, NewItemsNoticeMs, true);
  command.SetHandled();
}
