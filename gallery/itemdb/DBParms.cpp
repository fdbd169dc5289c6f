/*
 * Gathers what a statement needs; each condition is one entry in three parallel lists (key, value,
 * pattern flag) that only AddCondition extends, so one index reads all three.
 */
#include "gallery/itemdb/DBParms.h"

#include "gallery/itemdb/Controller.h"

DBParms& DBParms::SetController(Controller* controller) {
  record = controller;
  if (!database && controller) database = controller->GetDatabase();
  return *this;
}

DBParms& DBParms::AddCondition(const String& key, const Value& value, bool pattern) {
  keys.Add(key);
  values.Add(value);
  patterns.Add(pattern ? 1 : 0);
  return *this;
}

DBParms& DBParms::Add(const String& key, const String& text) {
  return AddCondition(key, Value(QVariant(QString(text))), false);
}

DBParms& DBParms::AddInt(const String& key, int value) { return AddCondition(key, Value(value), false); }

DBParms& DBParms::AddValue(const String& key, const QVariant& value) {
  return AddCondition(key, Value(value), false);
}

DBParms& DBParms::AddPattern(const String& key, const String& pattern) {
  return AddCondition(key, Value(QVariant(QString(pattern))), true);
}

void DBParms::SplitKey(const String& key, String& field, String& op) {
  int end = key.Length();
  // Walks back from the end: "dateUpdated>=" stops at "d" and gives "dateUpdated" and ">=". A key
  // without an operator leaves op empty, and a key of operators alone leaves field empty.
  while (end > 0) {
    const QChar c = key.At(end - 1);
    if (c != '=' && c != '<' && c != '>' && c != '!') break;
    --end;
  }
  field = key.Mid(0, end);
  op = key.Mid(end);
}
