/*
 * Pins down how a Value holds a variant, an error or a pointer to an object, event, macro or
 * record, and when it deletes what it points to. Owning is a flag that SetOwns() turns on; copies
 * do not take it over, and replacing the content ends it. The Dying classes count their destructor
 * runs in an int of the test, so the running total shows at which step a payload went away. The
 * remaining tests cover number conversion and comparison of variants, upper-casing of character
 * codes and the list of play-event listeners.
 */
#include <QtTest/QtTest>

#include "Ze4/obj/Evn.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PlayEventListener.h"
#include "Ze4/obj/Value.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/TestRegistry.h"

namespace {
EvnKind valueTestKind;

// The counter belongs to the test and must outlive the event. The base destructor is virtual, so a
// delete through Evn* is counted too.
class DyingEvn : public Evn {
 public:
  explicit DyingEvn(int* deaths) : Evn(valueTestKind), deaths(deaths) {}
  ~DyingEvn() override { ++*deaths; }
  int* deaths;
};

// A plain struct without a base or a virtual destructor: the count rises only if it is destroyed
// as its real type.
struct DyingRecord {
  int* deaths;
  ~DyingRecord() { ++*deaths; }
};

class DyingMacro : public Macro {
 public:
  explicit DyingMacro(int* deaths) : deaths(deaths) {}
  ~DyingMacro() override { ++*deaths; }
  int* deaths;
};

// Adds no constructor or destructor of its own, so entering and leaving the listener list is the
// work of the base class.
class Listener : public NotifyPlayEvents {
 public:
  void PlayStarted() override {}
  void PlayPaused(bool) override {}
  void PlayEnded() override {}
};

// Cancellations are never shown, so these errors stay quiet when they die.
Error Cancelled(const char* detail) { return Error(IdNum(353), String(detail)); }
}  // namespace

class TestValue : public QObject {
  Q_OBJECT

 private slots:
  void VariantToIntReadsTextsAsTruncatedNumbers_data() {
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<int>("expected");
    QTest::newRow("text 7.9") << QVariant(QString("7.9")) << 7;
    // Truncation goes toward zero: -7.9 gives -7, where rounding down would give -8.
    QTest::newRow("text -7.9") << QVariant(QString("-7.9")) << -7;
    QTest::newRow("text not a number") << QVariant(QString("abc")) << 0;
    // Values outside the int range are clamped to its nearest end instead of overflowing.
    QTest::newRow("text beyond int") << QVariant(QString("1e20")) << std::numeric_limits<int>::max();
    QTest::newRow("text below int") << QVariant(QString("-1e20")) << std::numeric_limits<int>::min();
    QTest::newRow("double 7.9") << QVariant(7.9) << 8;  // QVariant::toInt rounds
    QTest::newRow("int") << QVariant(42) << 42;
    QTest::newRow("empty") << QVariant() << 0;
  }
  void VariantToIntReadsTextsAsTruncatedNumbers() {
    QFETCH(QVariant, variant);
    QFETCH(int, expected);
    QCOMPARE(VariantToInt(variant), expected);
  }

  void CompareVariantsLetsTheFirstOperandChoose_data() {
    QTest::addColumn<QVariant>("a");
    QTest::addColumn<QVariant>("b");
    QTest::addColumn<int>("expected");
    QTest::newRow("ints 2 10") << QVariant(2) << QVariant(10) << -1;
    // Compared as text, "10" would sort before "2" and give 1; the -1 shows that the texts are
    // read as numbers.
    QTest::newRow("texts 2 10 as numbers") << QVariant(QString("2")) << QVariant(QString("10")) << -1;
    QTest::newRow("texts 10 9 as numbers") << QVariant(QString("10")) << QVariant(QString("9")) << 1;
    // The first operand is a double, so the text "1.5" is converted to 1.5 and the two are equal.
    QTest::newRow("equal doubles") << QVariant(1.5) << QVariant(QString("1.5")) << 0;
    QTest::newRow("text not a number reads 0") << QVariant(QString("abc")) << QVariant(0) << 0;
    // A result of 0 does not prove equality: these two points differ, but neither converts to a
    // number.
    QTest::newRow("neither converts") << QVariant(QPoint(1, 2)) << QVariant(QPoint(3, 4)) << 0;
    QTest::newRow("empty first") << QVariant() << QVariant(5) << 0;
  }
  void CompareVariantsLetsTheFirstOperandChoose() {
    QFETCH(QVariant, a);
    QFETCH(QVariant, b);
    QFETCH(int, expected);
    QCOMPARE(CompareVariants(a, b), expected);
  }

  void ConstructorsGiveTheirTypes() {
    ProbeObject object;
    Evn event(valueTestKind);
    Macro macro;
    QCOMPARE(Value().Type(), int(QVariant::Invalid));
    QCOMPARE(Value(3).Type(), int(QVariant::Int));
    QCOMPARE(Value(2.5).Type(), int(QVariant::Double));
    // The bytes are read as UTF-8, which makes two characters here; read as Latin-1 they would
    // make three.
    QCOMPARE(Value("z\xc3\xa4").variant.toString(), QString::fromUtf8("z\xc3\xa4"));
    QCOMPARE(Value::FromString(String("text")).Type(), int(QVariant::String));
    QCOMPARE(Value(&object).Type(), int(Value::TypeObject));
    QCOMPARE(Value(&event).Type(), int(Value::TypeEvn));
    QCOMPARE(Value(&macro).Type(), int(Value::TypeMacro));
    QCOMPARE(Value(Cancelled("failed")).Type(), int(Value::TypeError));

    QCOMPARE(Value(&object).AsObject(), static_cast<Object*>(&object));
    QCOMPARE(Value(&event).AsEvn(), &event);
    QCOMPARE(Value(&macro).AsMacro(), &macro);
    // Each reader answers only for its own type.
    QVERIFY(!Value(&object).AsEvn());
    QVERIFY(!Value(&event).AsObject());
    QVERIFY(!Value(3).AsRecord());
    QVERIFY(!Value(&macro).AsObject());
  }

  void ValuesNeverOwnUnlessTold() {
    auto* object = new ProbeObject;
    {
      Value value(object);
      QVERIFY(!value.OwnsObject());
    }
    // The value is gone and the object is not, so the test has to delete it itself.
    QVERIFY(Object::Exists(object));
    delete object;
  }

  void OwningValueDeletesByType() {
    // The count runs on through the blocks. Each block ends the life of one owning value, whose
    // destructor does the deleting, so each adds exactly one.
    int deaths = 0;
    ProbeObject* object = new ProbeObject;
    {
      Value value(object);
      value.SetOwns(true);
    }
    // This asks about the address of an object that is already gone; the pointer must not be
    // dereferenced any more.
    QVERIFY(!Object::Exists(object));
    {
      Value value(static_cast<Evn*>(new DyingEvn(&deaths)));
      value.SetOwns(true);
    }
    QCOMPARE(deaths, 1);
    {
      Value value = Value::FromRecord(new DyingRecord{&deaths});
      QVERIFY(value.AsRecord());
      value.SetOwns(true);
    }
    QCOMPARE(deaths, 2);
    {
      Value value(static_cast<Macro*>(new DyingMacro(&deaths)));
      value.SetOwns(true);
    }
    QCOMPARE(deaths, 3);
  }

  void CopiesOfAnOwnerDoNotOwn() {
    int deaths = 0;
    {
      Value owner(static_cast<Evn*>(new DyingEvn(&deaths)));
      owner.SetOwns(true);
      {
        // If a copy owned as well, the event would be deleted twice, once by each value.
        Value copy(owner);
        QVERIFY(!copy.OwnsObject());
        QCOMPARE(copy.AsEvn(), owner.AsEvn());
        Value assigned;
        assigned = owner;
        QVERIFY(!assigned.OwnsObject());
      }
      QCOMPARE(deaths, 0);
      // Taking back its own pointer from a copy keeps ownership.
      Value copy(owner);
      // The pointer is the same on both sides, so this is no replacement. Deleting the old content
      // first would leave the owner holding a dead event.
      owner = copy;
      QVERIFY(owner.OwnsObject());
      QCOMPARE(deaths, 0);
    }
    QCOMPARE(deaths, 1);
  }

  void DeleteObjectClearsTheHeldPointer() {
    int deaths = 0;
    Value value(static_cast<Evn*>(new DyingEvn(&deaths)));
    // Deletes although SetOwns() was not called: an explicit DeleteObject() does not ask for
    // ownership. The pointer is cleared afterwards, which makes a second call harmless.
    value.DeleteObject();
    QCOMPARE(deaths, 1);
    QVERIFY(!value.AsEvn());
    value.DeleteObject();  // a null pointer deletes nothing
    QCOMPARE(deaths, 1);
    Value number(5);
    number.DeleteObject();
    QCOMPARE(number.variant.toInt(), 5);
  }

  // Objects, events and records are deleted; a macro is only let go, and
  // every kind ends with no pointer held.
  void FreePayloadDeletesByTypeCode() {
    int deaths = 0;
    Value event(static_cast<Evn*>(new DyingEvn(&deaths)));
    // Each of these readers answers for one kind of payload: 1026 for events, 1028 for records and
    // 1025 for objects. For another kind the result is null, as the record shows below.
    QCOMPARE(event.PayloadOf1026(), event.AsEvn());
    event.FreePayload();
    QCOMPARE(deaths, 1);
    QVERIFY(!event.PayloadOf1026());

    Value record = Value::FromRecord(new DyingRecord{&deaths});
    QVERIFY(record.PayloadOf1028());
    QVERIFY(!record.PayloadOf1025());
    record.FreePayload();
    QCOMPARE(deaths, 2);
    QVERIFY(!record.PayloadOf1028());

    auto* object = new ProbeObject;
    Value held(object);
    QCOMPARE(held.PayloadOf1025(), static_cast<Object*>(object));
    held.FreePayload();
    QVERIFY(!Object::Exists(object));

    // Lives on the stack, so FreePayload() must not delete it; the count stays at 2. It is
    // declared after the counter and therefore dies before it.
    DyingMacro macro(&deaths);
    Value named(static_cast<Macro*>(&macro));
    named.FreePayload();
    QCOMPARE(deaths, 2);
    QVERIFY(!named.AsMacro());
  }

  // An owner that is assigned or set to an int would otherwise delete another
  // value's object or forget its own.
  void OwnerLetsGoWhenItsContentIsReplaced() {
    int deaths = 0;
    DyingEvn kept(&deaths);
    {
      Value owner(static_cast<Evn*>(new DyingEvn(&deaths)));
      owner.SetOwns(true);
      // The old event is deleted here, which makes the count 1, and the flag is dropped. If the
      // flag stayed on, the owner's destructor would delete kept, which is a local.
      owner = Value(static_cast<Evn*>(&kept));
      QCOMPARE(deaths, 1);
      QVERIFY(!owner.OwnsObject());
    }
    QCOMPARE(deaths, 1);
    Value owner(static_cast<Evn*>(new DyingEvn(&deaths)));
    owner.SetOwns(true);
    // Switching to an int deletes the owned event as well, so the count goes from 1 to 2.
    owner.SetInt(4);
    QCOMPARE(deaths, 2);
    QCOMPARE(owner.variant.toInt(), 4);
  }

  void ErrorsTravelOnlyWithTheErrorMarker() {
    Value failed(Cancelled("first"));
    QVERIFY(failed.IsError());
    QCOMPARE(failed.error.Detail(), String("first"));

    Value target(Cancelled("second"));
    // Assigning a value that is no error leaves the old error text in place, so Detail() alone
    // does not tell whether the value is an error.
    target = Value(7);
    QCOMPARE(target.error.Detail(), String("second"));
    QCOMPARE(target.variant.toInt(), 7);
    target = failed;
    QCOMPARE(target.error.Detail(), String("first"));
    QVERIFY(target.IsError());

    const Value copy(failed);
    QCOMPARE(copy.error.Detail(), String("first"));
    const Value plain(Value(3));
    QVERIFY(plain.error.IsOk());
  }

  void IsTrueReadsTheVariantAsInt_data() {
    QTest::addColumn<QVariant>("variant");
    QTest::addColumn<bool>("expected");
    QTest::newRow("empty") << QVariant() << false;
    QTest::newRow("0") << QVariant(0) << false;
    QTest::newRow("-2") << QVariant(-2) << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("text 1") << QVariant(QString("1")) << true;
    // "yes" does not read as a number, so it counts as 0 and is false, whereas "1" is true. A
    // negative number such as -2 is true because it is not 0.
    QTest::newRow("text yes") << QVariant(QString("yes")) << false;
  }
  void IsTrueReadsTheVariantAsInt() {
    QFETCH(QVariant, variant);
    QFETCH(bool, expected);
    QCOMPARE(Value(variant).IsTrue(), expected);
  }

  void ToUpperOfCharacterCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expected");
    QTest::newRow("a") << int('a') << int('A');
    QTest::newRow("Z") << int('Z') << int('Z');
    QTest::newRow("digit") << int('5') << int('5');
    // Codes outside a byte come back unchanged. The C function toupper() is defined only for
    // unsigned char values and EOF, so such codes must not be handed to it.
    QTest::newRow("negative") << -300 << -300;
    QTest::newRow("beyond a byte") << 0x1234 << 0x1234;
  }
  void ToUpperOfCharacterCodes() {
    QFETCH(int, code);
    QFETCH(int, expected);
    QCOMPARE(ToUpper(code), expected);
  }

  void ListenersAreListedForTheirLifetimeAndNeverDeleted() {
    PlayEventListenerList& listeners = PlayEventListeners();
    // Other listeners may already be listed, so the checks are relative to the count at the start.
    const int before = listeners.Count();
    auto* first = new Listener;
    {
      // A listener on the stack: the list may hold its address but must not delete it. Its
      // destructor takes it off the list at the end of the block.
      Listener second;
      QCOMPARE(listeners.Count(), before + 2);
      QVERIFY(listeners.IndexOfItem(&second) >= 0);
    }
    QCOMPARE(listeners.Count(), before + 1);
    QVERIFY(listeners.IndexOfItem(first) >= 0);
    delete first;
    QCOMPARE(listeners.Count(), before);
  }
};

ZE4_TEST(TestValue)
#include "test_Value.moc"
