// In-app messages: storing, delivering to the watchers of a context, and
// what each answer does to the message (said, kept, repeated, declined,
// deleted); names and contexts match exactly.

#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "gallery/itemdb/AttribText.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/itemdb/store/StoreTestKit.h"

using namespace storetest;

namespace {

// The first two are message ids, the rest ids of recipients. The name of kAb is the beginning of
// the name of kAbc, which the test of exact matching relies on.
enum : int { kNewPacks = 104, kHello = 105, kGallery = 501, kSecond = 502, kAb = 503, kAbc = 504 };

// The names of the ids, in the application's texts of group "x".
class IdNames {
 public:
  // These names end up in the stored text, 104 as newPacks in the guid and 501 as galleryWin in
  // the recipient list, so the expected strings below depend on this table.
  IdNames() {
    auto* table = new Translator;
    for (const auto& entry : QList<QPair<int, QString>>{{kNewPacks, "newPacks"}, {kHello, "hello"},
                                                        {kGallery, "galleryWin"}, {kSecond, "otherWin"},
                                                        {kAb, "ab"}, {kAbc, "abc"}})
      table->Add(String(entry.second), Translator::MakeId('x', entry.first));
    testapp::Shared()->SetTranslator(table);
  }
  // The application object is shared and outlives the test, so the table is taken out again.
  ~IdNames() { testapp::Shared()->SetTranslator(nullptr); }
};

// A store on a file with the id names in the application's texts.
struct MessageStore {
  // Members are built in this order and destroyed in reverse: the names are in place before the
  // store opens and stay until it has closed.
  IdNames names;
  StoreFixture f;
  // The fixture owns the store. This is null when opening failed, so each test checks it first.
  TestStore* store = f.Open();
};

// A window that shows messages: it answers as told and keeps what it got.
class Recipient : public Object {
 public:
  // Ignore leaves the event unhandled, Handle marks it handled, and Stop marks it both stopped and
  // handled.
  enum Answer { Handle, Stop, Ignore };
  explicit Recipient(int id) : id(id) {}
  IdNum GetId() const override { return IdNum(id); }
  long Event(Evn& event) override {
    if (event.kind != EvnCommand::evnKind) return Object::Event(event);
    EvnCommand& command = static_cast<EvnCommand&>(event);
    // Noted before the answer is chosen, so ignored deliveries count too; message 104 with text p1
    // gives "104:p1".
    got << QString::number(command.cmd.Get()) + ":" + QString(command.text);
    if (answer == Stop) event.SetStopped();
    if (answer == Ignore) return 0;
    // The way back for the second value: 0 asks for nothing more, -1 leads to a repeat once a run,
    // and 30 to a repeat after 30 seconds.
    command.param2 = secondValue;
    event.SetHandled();
    return 1;
  }
  int id;
  Answer answer = Handle;
  qint64 secondValue = 0;
  QStringList got;
};

// Recipient 0 stands for everyone and is stored as "/to:*". The defaults give the guid
// newPacks/p1.
IDMsgParms Message(int to, const QString& context, int id = kNewPacks, const QString& text = "p1") {
  IDMsgParms parms;
  parms.recipient = IdNum(to);
  parms.SetContext(String(context)).SetMessage(IdNum(id), String(text));
  return parms;
}

// The attribute text of every stored message, by guid order.
QStringList Stored(const QString& file) {
  // Reads over a separate connection, so the tests see what has reached the file and not what the
  // store holds in memory. A failed statement gives one "<failed: ...>" entry, not an empty list.
  return Peek(file).Column("SELECT guid || ' ' || attribs FROM IDItem WHERE type='ms' ORDER BY guid");
}

}  // namespace

// Each test has its own store in its own temporary folder. The time of TestClock is static and
// carries over from test to test, so expected times are taken from Now() and not from a fixed
// number.
class TestInAppMessages : public QObject {
  Q_OBJECT

 private slots:
  void storingTwiceWithEqualParametersChangesNothing() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    IDMsgParms first = Message(0, "gallery");
    first.SetKeep().SetRepeatDays(7);
    QVERIFY(store->StoreMessage(first));
    // Seven days are 7 * 86400 = 604800 seconds.
    QCOMPARE(Stored(m.f.file), QStringList("newPacks/p1 /to:*/onCtx:gallery/prms:p1/keep/repe:604800"));
    QVERIFY(!store->StoreMessage(first));
    Recipient window(kGallery);
    store->ShowMessages(&window, "gallery");
    QCOMPARE(window.got, QStringList("104:p1"));
    // Keep leaves the handled message in the table, marked as said; without it the message would
    // be gone.
    QVERIFY(Stored(m.f.file).first().contains("/said"));
    // Other parameters under the same guid: pending again.
    IDMsgParms other = Message(0, "gallery");
    // Without the suffix the guid is just "hello" whatever the parameters are, so "c" replaces
    // "a/b" in the same row. With a suffix the two would be separate messages.
    other.SetNoSuffix().SetMessage(IdNum(kHello), "a/b");
    QVERIFY(store->StoreMessage(other));
    other.SetMessage(IdNum(kHello), "c");
    QVERIFY(store->StoreMessage(other));
    QCOMPARE(Stored(m.f.file).first(), QString("hello /to:*/onCtx:gallery/prms:c"));
    QCOMPARE(Peek(m.f.file).Column("SELECT dateCreated FROM IDItem WHERE guid='hello'"),
             QStringList(QString::number(TestClock::Now())));
  }

  void aMessageForAllIsDeletedAfterItsFirstHandler() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    Recipient first(kGallery), second(kSecond);
    store->WatchMessages(&first, "gallery");
    store->WatchMessages(&second, "gallery");
    IDMsgParms all = Message(0, "gallery");
    // Storing delivers to the watchers at once. The first one handles the message, which has no
    // keep, so it is deleted before the second gets a turn.
    QVERIFY(store->StoreMessage(all));
    QCOMPARE(first.got, QStringList("104:p1"));
    QVERIFY(Stored(m.f.file).isEmpty());
    store->ShowMessages(&second, "gallery");
    QVERIFY(second.got.isEmpty());
  }

  void aStopExcludesTheRecipientOnly() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    Recipient declining(kGallery), other(kSecond);
    declining.answer = Recipient::Stop;
    IDMsgParms all = Message(0, "gallery");
    QVERIFY(store->StoreMessage(all));
    store->ShowMessages(&declining, "gallery");
    // The second call must bring nothing, as the stop has put "!galleryWin" into the stored
    // recipients.
    store->ShowMessages(&declining, "gallery");
    QCOMPARE(declining.got.size(), 1);
    QCOMPARE(Stored(m.f.file), QStringList("newPacks/p1 /to:*!galleryWin/onCtx:gallery/prms:p1"));
    // An ignored message is neither said nor deleted, so it arrives at each call.
    other.answer = Recipient::Ignore;
    store->ShowMessages(&other, "gallery");
    store->ShowMessages(&other, "gallery");
    QCOMPARE(other.got.size(), 2);
    QCOMPARE(Stored(m.f.file).size(), 1);
  }

  void aKeptMessageComesBackAfterItsInterval() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    IDMsgParms weekly = Message(kGallery, "gallery");
    weekly.SetKeep().SetRepeatDays(7);
    QVERIFY(store->StoreMessage(weekly));
    Recipient window(kGallery);
    store->ShowMessages(&window, "gallery");
    QCOMPARE(window.got.size(), 1);
    // The clock counts milliseconds. At exactly 604800 seconds the message is not yet due; one
    // second later it is.
    TestClock::Now() += 604800LL * 1000;
    store->ShowMessages(&window, "gallery");
    QCOMPARE(window.got.size(), 1);
    TestClock::Now() += 1000;
    store->ShowMessages(&window, "gallery");
    QCOMPARE(window.got.size(), 2);
  }

  void theRecipientsSecondValueKeepsTheMessage_data() {
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QString>("repeat");
    QTest::newRow("-1: once a run") << qint64(-1) << "exec";
    QTest::newRow("seconds") << qint64(30) << "30";
  }
  void theRecipientsSecondValueKeepsTheMessage() {
    QFETCH(qint64, second);
    QFETCH(QString, repeat);
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    // Gives "ctx-1" and "ctxse", so the two rows do not share a context.
    const QString context = "ctx" + QString(QTest::currentDataTag()).left(2);
    // Stored without keep or repeat, so both marks found below come from the recipient's answer.
    IDMsgParms message = Message(kGallery, context);
    QVERIFY(store->StoreMessage(message));
    Recipient window(kGallery);
    window.secondValue = second;
    store->ShowMessages(&window, String(context));
    const QString attribs = Stored(m.f.file).value(0);
    QVERIFY2(attribs.contains("/said") && attribs.contains("/keep") && attribs.contains("/repe:" + repeat),
             qPrintable(attribs));
    QVERIFY(!Peek(m.f.file).Column("SELECT dateUpdated FROM IDItem").value(0).isEmpty());
  }

  void anExecMessageComesBackOncePerRun() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    IDMsgParms message = Message(kGallery, "execOnce");
    QVERIFY(store->StoreMessage(message));
    Recipient window(kGallery);
    // The first showing turns the message into one that repeats once a run. The second call brings
    // that one repeat and the third nothing, hence two deliveries.
    window.secondValue = -1;
    store->ShowMessages(&window, "execOnce");
    store->ShowMessages(&window, "execOnce");
    store->ShowMessages(&window, "execOnce");
    QCOMPARE(window.got.size(), 2);
  }

  void aWatcherIsServedAtOnce() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    Recipient window(kGallery);
    store->WatchMessages(&window, "gallery");
    // Watching again with the same window and context adds no second entry, so the message below
    // arrives once.
    store->WatchMessages(&window, "gallery");
    QCOMPARE(store->WatcherCount(), 1);
    IDMsgParms mine = Message(kGallery, "gallery", kHello, "x/y");
    QVERIFY(store->StoreMessage(mine));
    QCOMPARE(window.got, QStringList("105:x/y"));
    IDMsgParms elsewhere = Message(kGallery, "desk");
    // Stored, but not delivered: the window watches "gallery" and not "desk".
    QVERIFY(store->StoreMessage(elsewhere));
    QCOMPARE(window.got.size(), 1);
    store->UnwatchMessages(&window, "gallery");
    QCOMPARE(store->WatcherCount(), 0);
    QCOMPARE(store->FindWatcher(IdNum(kGallery), "gallery"), -1);
  }

  void namesAndContextsMatchExactly() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    // A search for the name as a mere part of the text would confuse "ab" with "abc".
    IDMsgParms forAb = Message(kAb, "gallery");
    QVERIFY(store->StoreMessage(forAb));
    // In an SQL LIKE pattern % stands for any run of characters and _ for any single one. Taken as
    // a pattern, "gal%" would match both contexts asked for first, yet only the literal "gal%" may
    // bring the message.
    IDMsgParms wildContext = Message(kAbc, "gal%", kHello);
    QVERIFY(store->StoreMessage(wildContext));
    Recipient abc(kAbc);
    store->ShowMessages(&abc, "gallery");
    store->ShowMessages(&abc, "gal_ery");
    QVERIFY(abc.got.isEmpty());
    store->ShowMessages(&abc, "gal%");
    QCOMPARE(abc.got, QStringList("105:p1"));
    Recipient ab(kAb);
    store->ShowMessages(&ab, "gallery");
    QCOMPARE(ab.got, QStringList("104:p1"));
  }

  void selectMessages() {
    MessageStore m;
    TestStore* store = m.store;
    QVERIFY(store);
    for (const IDMsgParms& parms : {Message(kAb, "gallery", kHello, "1"), Message(kAbc, "gallery", kHello, "2"),
                                    Message(kAb, "desk", kNewPacks, "3")}) {
      IDMsgParms copy = parms;
      QVERIFY(store->StoreMessage(copy));
    }
    // Sorts the guids, so the comparisons do not depend on the order in which the rows come.
    const auto select = [&](IDMsgParms parms) {
      arrIDItem items;
      store->SelectMessages(items, parms);
      QStringList guids;
      for (int i = 0; i < items.Count(); ++i) guids << QString(items.At(i)->guid.Text());
      guids.sort();
      return guids;
    };
    IDMsgParms byId;
    // Without the suffix the id alone decides, and both hello messages match; with the text "2"
    // only hello/2 does.
    byId.SetMessage(IdNum(kHello)).SetNoSuffix();
    QCOMPARE(select(byId), QStringList({"hello/1", "hello/2"}));
    IDMsgParms exact;
    exact.SetMessage(IdNum(kHello), "2");
    QCOMPARE(select(exact), QStringList("hello/2"));
    IDMsgParms toAb;
    toAb.recipient = IdNum(kAb);
    QCOMPARE(select(toAb), QStringList({"hello/1", "newPacks/3"}));
    // Conditions add up: of the two messages to ab, only the one for "desk" remains.
    toAb.SetContext("desk");
    QCOMPARE(select(toAb), QStringList("newPacks/3"));
    IDMsgParms said;
    said.saidOnly = true;
    QVERIFY(select(said).isEmpty());
    Recipient ab(kAb);
    // A second value of 5 keeps the message after it is handled. With 0 it would be deleted, and
    // there would be no said message to select.
    ab.secondValue = 5;
    store->ShowMessages(&ab, "desk");
    QCOMPARE(select(said), QStringList("newPacks/3"));
    arrIDItem all;
    // Parameters left untouched set no condition and select all three messages.
    IDMsgParms every;
    store->SelectMessages(all, every);
    QCOMPARE(all.Count(), 3);
    // Deletes the rows from the table, not just the entries of the list, as the check of the file
    // shows.
    QVERIFY(all.DeleteAll().Check());
    QVERIFY(Stored(m.f.file).isEmpty());
  }

  void twoDaysAreSecondsOfTwoDays() {
    IDMsgParms parms;
    parms.SetRepeatDays(2);
    QCOMPARE(parms.repeatSeconds, qint64(172800));
    // Setting a message without a text changes the id to 8 but leaves the earlier text "x" in
    // place.
    parms.SetMessage(IdNum(7), "x").SetMessage(IdNum(8));
    QCOMPARE(QString(parms.parameterText), QString("x"));
    QCOMPARE(parms.messageId.Get(), 8);
  }
};

ZE4_TEST(TestInAppMessages)
#include "test_InAppMessages.moc"
