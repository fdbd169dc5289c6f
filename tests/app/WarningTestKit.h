#pragma once
// The application's warning window for the tests: a fake that notes each
// window opened (text id, key, point and rectangle) and closed, with the
// Shift key and the beep in the test's hands.
//
//   warntest::WarningScope warnings;
//   warnings.record.modifiers = Qt::ShiftModifier;
//   app.ShowWarning(IdNum(13730), String("WarnNoRota"));
//   QCOMPARE(warnings.record.events.size(), 1);

#include <QtCore/QStringList>

#include "app/AppSeams.h"
#include "app/KwApp.h"

namespace warntest {

// The warning windows the application asked for, and what became of them.
struct WarningLog {
  QStringList events;
  int beeps = 0;
  int modifiers = 0;
};
inline WarningLog* journal = nullptr;

class FakeWarning : public WarningWindow {
 public:
  FakeWarning(IdNum id, const Point& at, const Rect& near) : id(id), at(at), near(near) {}
  IdNum TextId() const override { return id; }
  void Close(bool atOnce) override {
    if (journal) journal->events << QString("close %1%2").arg(id.Get()).arg(atOnce ? " at once" : "");
    delete this;
  }
  IdNum id;
  Point at;
  Rect near;
};

inline WarningWindow* MakeFake(IdNum textId, const String& key, const Point& at, const Rect& near) {
  if (journal)
    journal->events << QString("open %1 %2 at %3,%4 near %5,%6 %7x%8")
                       .arg(textId.Get())
                       .arg(QString(key))
                       .arg(at.x)
                       .arg(at.y)
                       .arg(near.x)
                       .arg(near.y)
                       .arg(near.width)
                       .arg(near.height);
  return new FakeWarning(textId, at, near);
}

inline int Modifiers() { return journal ? journal->modifiers : 0; }
inline void Beep() {
  if (journal) ++journal->beeps;
}

// The application's warning hooks on the fakes for one test; the open
// window is closed at the end.
class WarningScope {
 public:
  WarningScope()
      : maker(AppSeams::warningMaker),
        modifiers(KwApp::warningModifiers),
        beep(KwApp::warningBeep) {
    journal = &record;
    AppSeams::warningMaker = &MakeFake;
    KwApp::warningModifiers = &Modifiers;
    KwApp::warningBeep = &Beep;
  }
  ~WarningScope() {
    if (KwApp* app = KwApp::Get()) app->CloseWarning(true);
    AppSeams::warningMaker = maker;
    KwApp::warningModifiers = modifiers;
    KwApp::warningBeep = beep;
    journal = nullptr;
  }
  WarningScope(const WarningScope&) = delete;
  WarningScope& operator=(const WarningScope&) = delete;

  WarningLog record;

 private:
  WarningMaker maker;
  int (*modifiers)();
  void (*beep)();
};

}  // namespace warntest
