#include <QtTest/QtTest>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/Value.h"
#include "tests/TestRegistry.h"

namespace {
EvnKind answeredKind;
EvnKind ownKind;
QList<const Object*> asked;

// Answers one kind itself and leaves everything else to the framework.
long Answer(Object& object, Evn& event) {
  asked << &object;
  if (event.kind == answeredKind) {
    event.SetHandled();
    if (!event.IsPassToBase()) return 1;
  }
  return Object::CommonEvent(object, event);
}

// Takes its own kind and passes the rest to its base.
class Override : public Object {
 public:
  long Event(Evn& event) override {
    if (event.kind == ownKind) {
      event.SetHandled();
      return 1;
    }
    return Object::Event(event);
  }
};

class AnswerScope {
 public:
  AnswerScope() {
    asked.clear();
    Object::SetDefaultAnswer(&Answer);
  }
  ~AnswerScope() { Object::SetDefaultAnswer(nullptr); }
};
}  // namespace

class TestDefaultAnswer : public QObject {
  Q_OBJECT

 private slots:
  // Objects that leave an event to Object, directly or by passing it on,
  // reach the installed answer; an override that takes the event does not.
  void installedAnswerSeesWhatObjectGets() {
    AnswerScope scope;
    Object plain;
    Override derived;
    Evn answered(answeredKind);
    QCOMPARE(SendEvn(answered, &plain), 1L);
    QCOMPARE(SendEvn(answered, &derived), 1L);
    Evn own(ownKind);
    QCOMPARE(SendEvn(own, &derived), 1L);
    QCOMPARE(asked, (QList<const Object*>{&plain, &derived}));
  }

  // What the answer passes on still gets the framework's own handling,
  // also when a handled event asks to reach the base.
  void frameworkHandlingStaysBehindTheAnswer() {
    for (bool installed : {false, true}) {
      std::unique_ptr<AnswerScope> scope(installed ? new AnswerScope : nullptr);
      Object plain;
      auto* doomed = new Object;
      CmdDeleteVariantPtr deletion{Value(doomed)};
      QCOMPARE(SendEvn(deletion, &plain), 1L);
      QVERIFY(!Object::Exists(doomed));
      Evn unknown(ownKind);
      QCOMPARE(SendEvn(unknown, &plain), 0L);
      Evn toBase(answeredKind);
      toBase.SetPassToBase();
      QCOMPARE(SendEvn(toBase, &plain), installed ? 1L : 0L);
    }
  }
};

ZE4_TEST(TestDefaultAnswer)
#include "test_DefaultAnswer.moc"
