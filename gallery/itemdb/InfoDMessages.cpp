// In-app messages: stored as items of type "ms", delivered to the watchers
// of their context as commands, and kept, repeated or deleted by the answer.
//
// Names and contexts are matched exactly: the LIKE patterns only narrow the
// rows (with their wildcards escaped), and each row's own "to" and "onCtx"
// items decide, so the messages of "ab" never reach "abc".

#include <QtCore/QStringList>

#include "Ze4/obj/EvnCommand.h"
#include "gallery/itemdb/AttribText.h"
#include "gallery/itemdb/Database.h"
#include "gallery/itemdb/InfoD.h"

namespace {

const char* const kMessageType = "ms";

// The contexts whose "exec" message was delivered again in this run.
QStringList& ExecContexts() {
  static QStringList contexts;
  return contexts;
}

// A text as it stands inside an attribute text: "/" is stored as ESC.
String Stored(const String& text) {
  // The context "a/b" is stored as a, ESC, b, because "/" opens each attribute in the text; a
  // pattern has to hold the same form to find the row.
  String stored = text;
  stored.replace(QLatin1Char('/'), QChar(27));
  return stored;
}

// A LIKE pattern's literal part: the wildcards and the escape character
// match themselves, and quotes are doubled for the statement text.
String LikeLiteral(const String& text) {
  String literal = text;
  // The backslash goes first: replaced later, it would also double the ones just put before % and
  // _. So 50%_a becomes 50\%\_a.
  literal.Replace("\\", "\\\\");
  literal.Replace("%", "\\%");
  literal.Replace("_", "\\_");
  literal.Replace("'", "''");
  return literal;
}

String Like(const String& pattern) { return "attribs LIKE '" + pattern + "' ESCAPE '\\'"; }

String Attrib(const IDItem& item, const char* key) { return GetAttribValue(item, item.attribs, key); }

// An empty name sets no condition; any other must equal the whole "to" value.
bool Names(const String& to, const String& name) { return name.IsEmpty() || to == name; }

// Delivered again now: a said message only by its repeat rule.
bool DueAgain(IDItem& message, const String& context) {
  const String repeat = Attrib(message, "repe");
  // "exec" is due once for each context in a run: the first call records the context and returns
  // true, later ones false. Asking thus changes state, which is why ShowMessages asks last, and
  // only for a said message.
  if (repeat == "exec") {
    if (ExecContexts().contains(context)) return false;
    ExecContexts() << context;
    return true;
  }
  bool isNumber = false;
  const qint64 seconds = repeat.toLongLong(&isNumber);
  // No number, or 0, means no repeat. The division drops part seconds and the limit itself is not
  // yet due: with "3600", 3600999 ms after dateUpdated gives 3600 and false, 3601000 ms gives 3601
  // and true.
  if (!isNumber || seconds == 0) return false;
  return (ItemDbNowMs() - message.dateUpdated.ToInt64()) / 1000 > seconds;
}

}  // namespace

// The guid decides which row is reused. With the suffix it contains the parameter, so another
// parameter makes another row; with noSuffix there is one row for the message id, rewritten when
// its parameter changes.
bool InfoD::StoreMessage(IDMsgParms& parms) {
  IDMessage message;
  message.SetDatabase(mainDb);
  String guidText = IdName(parms.messageId);
  if (!parms.noSuffix) guidText += "/" + parms.parameterText;
  message.type = kMessageType;
  message.guid = guidText;
  DBParms key;
  key.Add("type", kMessageType).Add("guid", guidText);
  const bool found = message.SelectFirst(key) > 0;
  SetAttribValue(message, message.attribs, "to:" + (parms.recipient.Is(0) ? String("*") : IdName(parms.recipient)));
  SetAttribValue(message, message.attribs, "onCtx:" + parms.context);
  if (found) {
    // Leaves before Update, so an equal message keeps its said mark and is not delivered anew by
    // being stored again.
    if (Attrib(message, "prms") == parms.parameterText) return false;
    // A changed parameter makes it a new message for the recipient: while "said" stood,
    // ShowMessages would hold it back.
    RemoveAttribValue(message, message.attribs, "said");
  }
  SetAttribValue(message, message.attribs, "prms:" + parms.parameterText);
  if (parms.keep)
    SetAttribValue(message, message.attribs, "keep");
  else
    RemoveAttribValue(message, message.attribs, "keep");
  if (parms.repeatSeconds != 0)
    SetAttribValue(message, message.attribs, "repe:" + String::FromInt(parms.repeatSeconds));
  else
    RemoveAttribValue(message, message.attribs, "repe");
  // Not returned: unexamined, a failed write reaches the report.
  Error written;
  if (found) {
    DBParms own;
    written = message.Update(own);
  } else {
    message.type = kMessageType;
    message.guid = guidText;
    message.dateCreated = ItemDbNowMs();
    written = message.Insert();
  }
  // Recipient 0 finds the first watcher of the context, so a message to "*" goes at once to that
  // one only; other watchers get it at their next ShowMessages, if it is still pending.
  const int watcher = FindWatcher(parms.recipient, parms.context);
  if (watcher >= 0 && Object::Exists(watchers.at(watcher).object))
    ShowMessages(watchers.at(watcher).object, parms.context);
  return true;
}

// Appends to items without clearing it. An id of 0 or an empty context leaves that condition out.
arrIDItem& InfoD::SelectMessages(arrIDItem& items, IDMsgParms& parms) {
  String where = String("type='") + kMessageType + "'";
  const String idName = IdName(parms.messageId);
  const String recipient = IdName(parms.recipient);
  if (!parms.messageId.Is(0)) {
    if (parms.noSuffix) {
      where += " AND guid LIKE '" + LikeLiteral(idName) + "%' ESCAPE '\\'";
    } else {
      // Compared with "=", so only quotes need care here; wildcards have no meaning.
      String guid = idName + "/" + parms.parameterText;
      guid.Replace("'", "''");
      where += " AND guid = '" + guid + "'";
    }
  }
  if (!parms.context.IsEmpty()) where += " AND " + Like("%/onCtx:" + LikeLiteral(Stored(parms.context)) + "%");
  if (!parms.recipient.Is(0)) where += " AND " + Like("%/to:" + LikeLiteral(Stored(recipient)) + "%");
  if (parms.saidOnly) where += " AND " + Like("%/said%");
  IDMessage rows;
  rows.SetDatabase(mainDb);
  DBParms select;
  select.SetWhere(where);
  rows.Select(select);
  while (rows.Next() != 0) {
    if (!parms.context.IsEmpty() && Attrib(rows, "onCtx") != parms.context) continue;
    // A message to "*" does not match a named recipient here, unlike in ShowMessages.
    if (!parms.recipient.Is(0) && !Names(Attrib(rows, "to"), recipient)) continue;
    if (parms.saidOnly && Attrib(rows, "said").IsEmpty()) continue;
    // rows is one record that moves with the cursor, so a row that must outlast the loop gets an
    // item of its own.
    IDItem* copy = new IDItem(0, nullptr);
    *copy = rows;
    items.Add(copy);
  }
  rows.CloseQuery();
  return items;
}

// Sends each pending message as a command and reads the answer from the command's flags and
// param2. A command neither stopped nor handled leaves its row as it was, to be sent again next
// time.
void InfoD::ShowMessages(Object* recipient, const String& context) {
  const String name = IdName(recipient->GetId());
  const String where = String("type='") + kMessageType + "'" + " AND (" +
                       Like("%/to:" + LikeLiteral(Stored(name)) + "%") + " OR " + Like("%/to:*%") + ")" + " AND " +
                       Like("%/onCtx:" + LikeLiteral(Stored(context)) + "%");
  // The rows are read first: delivering may store or delete messages.
  arrIDItem pending;
  DBParms select;
  select.SetDatabase(mainDb).SetWhere(where);
  pending.Select(select, false);
  ArrayR<int> done;
  for (int i = 0; i < pending.Count(); ++i) {
    IDItem& message = *pending.At(i);
    String to = Attrib(message, "to");
    const bool toAll = to.startsWith(QLatin1Char('*'));
    if (Attrib(message, "onCtx") != context || (!toAll && !Names(to, name))) continue;
    if (toAll) {
      // "*!a!b" means everyone but a and b: the split gives "*", "a", "b", and without the first
      // part the names that declined remain.
      QStringList declined = to.split(QLatin1Char('!'));
      declined.removeFirst();
      if (declined.contains(name)) continue;
    }
    if (!Attrib(message, "said").IsEmpty() && !DueAgain(message, context)) continue;

    const String guid = message.guid.Text();
    // The id's name is the guid up to the first "/"; the rest is the parameter, which travels from
    // "prms" instead.
    const int slash = guid.IndexOf(QChar('/'));
    EvnCommand command(IdFromName(String::Trimmed(slash < 0 ? guid : guid.Mid(0, slash))), 0);
    command.param2 = 0;
    command.text = Attrib(message, "prms");
    SendEvn(command, recipient);

    DBParms own;
    // Stopped is tested before handled and means declined: a message to "*" notes the name, one to
    // a named recipient stays pending.
    if (command.IsStopped()) {
      if (toAll && !to.contains("!" + name)) {
        SetAttribValue(message, message.attribs, "to:" + to + "!" + name);
        Error updated = message.Update(own);
      }
    } else if (command.IsHandled()) {
      // The mark belongs to the message, not to the recipient: once one object has handled a
      // message to "*", the others get it only if it falls due again.
      SetAttribValue(message, message.attribs, "said");
      if (!Attrib(message, "keep").IsEmpty() || command.param2 != 0) {
        // The recipient may set its own repeat rule through param2: -1 becomes "exec", another
        // non-zero value is a number of seconds. Either one also keeps the message.
        if (command.param2 != 0) {
          SetAttribValue(message, message.attribs, "keep");
          SetAttribValue(message, message.attribs,
                         "repe:" + (command.param2 == -1 ? String("exec") : String::FromInt(command.param2)));
        }
        // DueAgain counts the seconds from here.
        message.dateUpdated = ItemDbNowMs();
        Error updated = message.Update(own);
      } else {
        done.Add(message.uid.ToInt());
      }
    }
  }
  for (int i = 0; i < done.Count(); ++i) {
    IDMessage gone;
    gone.SetDatabase(mainDb);
    // The recipient's handling may have removed the row meanwhile; then nothing is loaded and
    // nothing deleted.
    if (gone.IDItem::LoadByUid(done.At(i), false)) {
      DBParms own;
      Error deleted = gone.Controller::Delete(own);
    }
  }
}

int InfoD::FindWatcher(IdNum id, const String& context) const {
  for (int i = 0; i < watchers.size(); ++i)
    if ((id.Is(0) || watchers.at(i).id == id) && watchers.at(i).context == context) return i;
  return -1;
}

void InfoD::WatchMessages(Object* object, const String& context) {
  // One entry for an id and context, so watching twice adds nothing but still delivers what is
  // pending. The entry holds a bare pointer: the object should unwatch before it goes.
  if (FindWatcher(object->GetId(), context) < 0) watchers.append(Watcher{object, object->GetId(), context});
  ShowMessages(object, context);
}

void InfoD::UnwatchMessages(Object* object, const String& context) {
  const int at = FindWatcher(object->GetId(), context);
  if (at >= 0) watchers.remove(at);
}
