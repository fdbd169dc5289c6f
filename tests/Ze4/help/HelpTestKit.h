#pragma once
// What the help tests share: an application stand-in that answers the
// help's questions as a test wants, containers written from a few entries,
// and a catcher of the failures that reach the user unseen.

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include "Ze4/help/Help.h"
#include "Ze4/obj/EvnHelpInfo.h"
#include "Ze4/obj/Object.h"
#include "Ze4/sys/ErrorReporter.h"

namespace helptest {

class Answerer : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind != QryHelpInfo::evnKind) return 0;
    auto& query = static_cast<QryHelpInfo&>(event);
    const int code = query.id.Get();
    asked << QString("%1:%2").arg(code).arg(query.text);
    if (code == HelpQueryExcluded && excluded.contains(query.text)) query.SetStopped();
    if (code == HelpQueryUndefined && undefined.contains(query.text)) query.SetStopped();
    if (texts.contains(code)) {
      query.text = texts.value(code);
      query.SetHandled();
    }
    return 0;
  }

  QSet<QString> excluded;
  QSet<QString> undefined;
  QMap<int, QString> texts;
  QStringList asked;
};

// Entries as name, title, data.
inline HelpSource Entry(const QString& name, const QString& title, const QByteArray& data) {
  return HelpSource{String(name), String(title), data};
}

// A folder with containers named DE5<language>.hl.
struct Folder {
  QTemporaryDir dir;
  String Template() const { return String(dir.path() + "/DE5***.hl"); }
  String PathOf(const QString& language) const { return String(dir.path() + "/DE5" + language + ".hl"); }
  void Write(const QString& language, const QList<HelpSource>& entries) const {
    Error e = WriteHelpContainer(PathOf(language), entries, HelpKey());
    if (!e.Check()) qFatal("container not written: %s", qPrintable(e.Text()));
  }
};

// Collects the codes of the failures reported while it lives.
class ReportCatcher {
 public:
  ReportCatcher() : previous(SetErrorReporter(&Catch)) { Codes().clear(); }
  ~ReportCatcher() { SetErrorReporter(previous); }
  static QList<int>& Codes() {
    static QList<int> codes;
    return codes;
  }

 private:
  static void Catch(ErrorData& record, const String&) {
    Codes().append(record.Code().Get());
    record.SetFlag(ErrorData::Reported);
  }
  ReportErrorFn previous;
};

}  // namespace helptest
