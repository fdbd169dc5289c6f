/*
 * Checks how properties known by id are read from the settings, changed, written back and tied to
 * window controls. A test builds a PropsWorld, which puts INI files of its own under the shared
 * application, and adds properties to its store. Values come in at the first read or at LoadAll;
 * SetValue marks them dirty, and Flush or Save writes them out. Many tests call LoadAll early, so
 * that a later read cannot bring in a key or replace a value they set by hand. The binding tests
 * put ValueBox controls on a Panel, hand a notice to BindControlProperty and compare the property
 * with what the boxes recorded.
 */
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

using namespace testapp;

namespace {
// One test's world: the shared application with INI files of its own as the
// user and the common settings, a watcher that hears what reaches the
// application, and a fresh application store. All of it goes back when the
// scope ends.
class PropsWorld : public Object {
 public:
  PropsWorld() : registration(this) {
    user.reset(new Settings(dir.filePath("user.ini"), true));
    common.reset(new Settings(dir.filePath("common.ini"), true));
    // After the swaps the two members hold the application's former settings, so the same swaps in
    // the destructor put them back.
    std::swap(user, fresh.App().UserSettingsSlot());
    std::swap(common, fresh.App().CommonSettingsSlot());
    seed = fresh.App().defaultsSeed;
    // Made without an argument, the store becomes the one App().Properties() returns. It comes
    // last, when the test's own settings are already in place.
    store.reset(new PropsOfIdStore);
  }
  ~PropsWorld() override {
    // The store goes first, while the slots still hold the test's files, so nothing it does on its
    // way out can reach the application's own settings.
    store.reset();
    fresh.App().defaultsSeed = seed;
    std::swap(user, fresh.App().UserSettingsSlot());
    std::swap(common, fresh.App().CommonSettingsSlot());
  }

  // Keeps the ids of changes in the order they were announced and, when a test has set nameAnswer,
  // answers the query for a settings name. With nameAnswer empty the query passes on unhandled.
  void HandlerEvent(Evn& event) override {
    if (event.kind == EvnCtlChanged::evnKind) {
      auto& changed = static_cast<EvnCtlChanged&>(event);
      // Notices that carry a control are left out, so the list holds only those sent with a bare
      // id.
      if (!changed.control) changes << changed.id.Get();
    } else if (event.kind == QryExtraInfo::evnKind && nameAnswer.NotEmpty()) {
      static_cast<QryExtraInfo&>(event).answer = nameAnswer;
      event.SetHandled();
    }
  }

  TestApp& App() { return fresh.App(); }
  QSettings& User() { return *App().UserSettings(); }
  QSettings& Common() { return *App().CommonSettings(); }
  // What a later run of the program finds in the user's file.
  QVariant UserFileValue(const QString& key) {
    // A missing key gives an invalid QVariant, which is how tests tell "not written" from "written
    // empty".
    QSettings file(dir.filePath("user.ini"), QSettings::IniFormat);
    return file.value(key);
  }

  // The property enters the store through its definition, so no further call is needed before
  // Count() or Find() sees it. Use the returned pointer only while the store lives.
  PropsOfId* Add(POIdParms definition) { return new PropsOfId(definition.SetStore(store.get())); }

  // These two stand first so that they are destroyed last: the Settings objects on the INI files
  // must be gone before the folder is removed.
  FreshApp fresh;
  QTemporaryDir dir;
  std::unique_ptr<PropsOfIdStore> store;
  QList<int> changes;
  String nameAnswer;

 private:
  // Declared after changes and nameAnswer, which HandlerEvent uses, so the registration ends
  // before they do.
  GlobalPreHandler registration;
  std::unique_ptr<Settings> user;
  std::unique_ptr<Settings> common;
  qint32 seed = 0;
};

// A window of controls that keep what they are given.
class Panel : public Window {
 public:
  // Panels live on the stack here, so closing one must not delete it.
  Panel() : Window(IdNum(0), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// A control that keeps the last value written to it and logs the options of each SetValue call, so
// the length of notified is also the number of writes. The start value is not logged. Declare a
// box after its Panel: it must be destroyed first, or the panel would delete a child that is on
// the stack.
class ValueBox : public QWidget, public AWidget {
 public:
  ValueBox(IdNum id, Panel& panel, const QVariant& start)
      : QWidget(&panel), AWidget(id, &panel, WPrms()), value(start) {}
  void SetValue(const QVariant& v, const ValueSetOpts& opts) override {
    value = v;
    notified << opts.Notify();
    secondFlag << opts.flags[1].IsSet();
  }
  Value GetValue() override { return Value(value); }
  String GetText() override { return String(value.toString()); }
  double GetDouble() override { return value.toDouble(); }

  QVariant value;
  QList<bool> notified;
  QList<bool> secondFlag;
};

// Property 10 heads 11 (a button stepping it by -1) and 12 (showing its text).
void AddGroup(PropsWorld& world) {
  // The order of adding counts, because the store finds a companion's head and a head's display by
  // position.
  world.Add(POIdParms(10, "head"));
  world.Add(POIdParms(11, "step").SetStep(-1));
  world.Add(POIdParms(12, "shown").SetFlag(POIdParms::FlagDisplay));
}
}  // namespace

// Each test starts from a PropsWorld of its own, so no property or setting carries over. Qt Test
// runs a slot once for every row of the slot with the same name and "_data".
class TestPropertyStore : public QObject {
  Q_OBJECT

 private slots:
  // Windows post their created notice; deliver what the test left.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // A value given in the definition leaves all state bits clear; without one the default text
  // becomes the value and StateDefault is set. A step marks the property as a companion.
  void aDefinitionWithoutValueStartsAsItsDefault() {
    PropsWorld world;
    PropsOfId* given = world.Add(POIdParms(1, "a", "x").SetValue(QString("given")));
    PropsOfId* fallback = world.Add(POIdParms(2, "b", "x"));
    PropsOfId* companion = world.Add(POIdParms(3, "c").SetStep(-1));
    QCOMPARE(world.store->Count(), 3);
    QCOMPARE(given->state, 0u);
    QCOMPARE(fallback->value.toString(), QString("x"));
    QCOMPARE(fallback->state, quint32(PropsOfId::StateDefault));
    QVERIFY(companion->Has(PropsOfId::StateCompanion));
  }

  void storesFindAndCreateById() {
    PropsWorld world;
    QCOMPARE(world.App().Properties(), world.store.get());
    // With true the store stays a secondary one and does not take the first store's place in the
    // application.
    PropsOfIdStore secondary(true);
    QCOMPARE(world.App().Properties(), world.store.get());
    world.Add(POIdParms(7, "a"));
    // An id may occur twice; the lookup then gives the earlier entry, index 0.
    world.Add(POIdParms(7, "b"));
    QCOMPARE(world.store->IndexOfId(7), 0);
    QCOMPARE(world.store->IndexOfId(8), -1);
    QVERIFY(!world.store->Find(8));
    // The second argument creates what is missing, so the count goes from 2 to 3. Asking again
    // returns the same object, and having no settings name it has no key to load from.
    PropsOfId* made = world.store->Find(8, true);
    QVERIFY(made);
    QCOMPARE(made->id.Get(), 8);
    QCOMPARE(world.store->Count(), 3);
    QCOMPARE(world.store->Find(8, true), made);
    QVERIFY(made->settingsName.isEmpty());
  }

  // A store that goes must withdraw from the application, or Properties() would be left pointing
  // at a destroyed object.
  void aGoneStoreLeavesTheApplication() {
    PropsWorld world;
    world.store.reset();
    QVERIFY(!world.App().Properties());
  }

  // The first read of any value reads every loadable property once; later
  // reads never go back to the settings.
  void theFirstReadLoadsEverythingOnce() {
    PropsWorld world;
    world.User().setValue("a", "5");
    world.User().setValue("b", "7");
    world.Common().setValue("c", "9");
    PropsOfId* a = world.Add(POIdParms(1, "a"));
    PropsOfId* b = world.Add(POIdParms(2, "b"));
    PropsOfId* c = world.Add(POIdParms(3, "c"));
    // Key c exists only in the common file, so the 9 below shows that this bit picks the file to
    // read.
    c->state |= PropsOfId::StateCommon;
    QVERIFY(!world.store->IsLoaded());
    QCOMPARE(a->Value().toString(), QString("5"));
    QVERIFY(world.store->IsLoaded());
    // Reads the member and not Value(), so it shows that the read of a has already filled b.
    QCOMPARE(b->value.toString(), QString("7"));
    QCOMPARE(c->value.toString(), QString("9"));
    // The whole state is compared: a value found in the settings carries neither the default nor
    // the dirty bit.
    QCOMPARE(b->state, quint32(PropsOfId::StateAssigned));
    world.User().setValue("a", "6");
    QCOMPARE(a->Value().toString(), QString("5"));
  }

  void onlyLoadablePropertiesAreRead_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("flag");  // 0: none
    QTest::addColumn<bool>("loaded");
    QTest::newRow("named") << QByteArray("k") << 0 << true;
    QTest::newRow("not stored") << QByteArray("k") << int(POIdParms::FlagNotStored) << false;
    QTest::newRow("not loaded") << QByteArray("k") << int(POIdParms::FlagNotLoaded) << false;
    QTest::newRow("not loaded either") << QByteArray("k") << int(POIdParms::FlagNotLoaded2) << false;
    QTest::newRow("name _") << QByteArray("_") << 0 << false;
    QTest::newRow("no name") << QByteArray() << 0 << false;
  }
  void onlyLoadablePropertiesAreRead() {
    QFETCH(QByteArray, name);
    QFETCH(int, flag);
    QFETCH(bool, loaded);
    PropsWorld world;
    // QSettings takes no empty key, so the nameless row stores its text under another one.
    world.User().setValue(name.isEmpty() ? QString("x") : QString(name), "stored");
    POIdParms definition(1, name, "default");
    if (flag) definition.SetFlag(flag);
    PropsOfId* p = world.Add(definition);
    world.store->LoadAll();
    QCOMPARE(p->value.toString(), QString(loaded ? "stored" : "default"));
    // A property that is passed over does not get StateAssigned, unlike one whose key was looked
    // for and not found.
    QCOMPARE(p->Has(PropsOfId::StateAssigned), loaded);
  }

  void theNameCanBeAskedFor_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("value");
    QTest::newRow("a name") << "asked" << "from asked";
    QTest::newRow("no name") << "->" << "default";
  }
  void theNameCanBeAskedFor() {
    QFETCH(QString, answer);
    QFETCH(QString, value);
    PropsWorld world;
    world.nameAnswer = answer;
    world.User().setValue("asked", "from asked");
    // A decoy: if the answer "->" were used as a key, the second row would read "from arrow" and
    // not keep its default.
    world.User().setValue("->", "from arrow");
    PropsOfId* p = world.Add(POIdParms(1, "own", "default").SetFlag(POIdParms::FlagAskName));
    QCOMPARE(p->Value().toString(), value);
  }

  // Both bits end up set: the load has dealt with the property, yet its value still counts as the
  // default.
  void aMissingKeyKeepsTheDefault() {
    PropsWorld world;
    PropsOfId* p = world.Add(POIdParms(1, "absent", "plain"));
    QCOMPARE(p->Value().toString(), QString("plain"));
    QVERIFY(p->Has(PropsOfId::StateDefault));
    QVERIFY(p->Has(PropsOfId::StateAssigned));
  }

  // Defaults of the form [~]?[x]n|name come from the installation's default
  // switches once the key is found missing.
  void defaultExpressionsTakeTheInstallationDefaults_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seed");
    QTest::addColumn<QString>("value");
    // The seed is read as bits. 0x8 has bit 3 set, so ?3 gives 1; 0x7 has only bits 0 to 2, so it
    // gives 0. A leading tilde swaps the two results.
    QTest::newRow("flag 3 set") << "?3|nm" << 0x8 << "1";
    QTest::newRow("flag 3 clear") << "?3|nm" << 0x7 << "0";
    QTest::newRow("inverted") << "~?3|nm" << 0x8 << "0";
    QTest::newRow("inverted clear") << "~?3|nm" << 0 << "1";
    // Bit 3 is clear in seed 0, yet the result is 1: the digit in the name decides here, not the
    // seed.
    QTest::newRow("fixed digit in the name") << "?3|!!!1" << 0 << "1";
    // With x the value is a number read from defs/ and the name in the common settings, here the
    // 42 stored below; the tilde has no effect on it.
    QTest::newRow("number") << "?x5|count" << 0 << "42";
    QTest::newRow("number ignores the tilde") << "~?x5|count" << 0 << "42";
    QTest::newRow("no question mark") << "~3|nm" << 0x8 << "~3|nm";
    QTest::newRow("plain text") << "abc" << 0x8 << "abc";
  }
  void defaultExpressionsTakeTheInstallationDefaults() {
    QFETCH(QString, text);
    QFETCH(int, seed);
    QFETCH(QString, value);
    PropsWorld world;
    world.App().defaultsSeed = seed;
    world.Common().setValue("defs/count", 42);
    PropsOfId* p = world.Add(POIdParms(1, "k", text));
    QCOMPARE(p->Value().toString(), value);
    QVERIFY(p->Has(PropsOfId::StateDefault));
    // Working out the default is no change by the user, so the flush must leave the key absent.
    QVERIFY(!p->Has(PropsOfId::StateDirty));
    world.App().Flush();
    QVERIFY(!world.User().contains("k"));
  }

  void aStoredKeyOverridesTheExpression() {
    PropsWorld world;
    world.App().defaultsSeed = 0x8;
    world.User().setValue("k", "0");
    // Bit 3 is set, so the expression would give 1; the 0 can only come from the stored key.
    PropsOfId* p = world.Add(POIdParms(1, "k", "?3|nm"));
    QCOMPARE(p->Value().toString(), QString("0"));
    QVERIFY(!world.Common().contains("defs/nm"));
  }

  // A stand-in for the default is never written, not even by a property
  // that saves at once.
  void setIfDefaultIsNeverWritten() {
    PropsWorld world;
    // Loading before the property is added leaves it with StateDefault alone, which makes the
    // exact state below predictable.
    world.store->LoadAll();
    PropsOfId* p = world.Add(POIdParms(1, "k", "d").SetFlag(POIdParms::FlagSaveAtOnce));
    p->SetIfDefault(Value("stand-in"));
    QCOMPARE(p->value.toString(), QString("stand-in"));
    QCOMPARE(p->state, quint32(PropsOfId::StateDefault | PropsOfId::StateAssigned));
    QCOMPARE(world.changes, QList<int>{1});
    world.App().Flush();
    QVERIFY(!world.User().contains("k"));
    p->SetValue("chosen");
    // SetValue has ended the default state, so this call must change nothing.
    p->SetIfDefault(Value("other"));
    QCOMPARE(p->value.toString(), QString("chosen"));
  }

  // A change is kept back until the application flushes, and a value is
  // only written when it was chosen or its key is already there.
  void changesAreWrittenByTheFlush_data() {
    QTest::addColumn<bool>("boolean");
    QTest::addColumn<bool>("keyThere");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("written");  // invalid: nothing
    QTest::newRow("never changed, key absent") << false << false << false << "" << QVariant();
    // The default d replaces the old text because the key exists; with the key absent, as in the
    // row above, it is not written.
    QTest::newRow("never changed, key there") << false << true << false << "" << QVariant("d");
    QTest::newRow("a text") << false << false << true << "x" << QVariant("x");
    QTest::newRow("empty, key absent") << false << false << true << "" << QVariant();
    QTest::newRow("empty, key there") << false << true << true << "" << QVariant("");
    // Booleans are written as 1 or 0, so 2 becomes 1.
    QTest::newRow("boolean 2") << true << false << true << "2" << QVariant(1);
    QTest::newRow("boolean 0") << true << false << true << "0" << QVariant(0);
  }
  void changesAreWrittenByTheFlush() {
    QFETCH(bool, boolean);
    QFETCH(bool, keyThere);
    QFETCH(bool, set);
    QFETCH(QString, value);
    QFETCH(QVariant, written);
    PropsWorld world;
    PropsOfId* p = world.Add(POIdParms(1, "k", "d").SetBoolean(boolean));
    world.store->LoadAll();
    // Stored only after the load, so the property still holds d and does not know of "old".
    if (keyThere) world.User().setValue("k", "old");
    if (set) {
      p->SetValue(value);
      QVERIFY(p->Has(PropsOfId::StateDirty));
      QCOMPARE(world.changes, QList<int>{1});
      QCOMPARE(world.User().value("k"), keyThere ? QVariant("old") : QVariant());
    }
    p->Save(false);
    QCOMPARE(world.User().value("k").toString(), written.toString());
    // An absent key and an empty text both read as "" in the line above; only this check tells
    // them apart.
    QCOMPARE(world.User().contains("k"), written.isValid());
    // A changed value that was not written stays dirty: in the row "empty, key absent" the bit is
    // still set after Save.
    QVERIFY(!set || written.isValid() == !p->Has(PropsOfId::StateDirty));
  }

  void theFlushWritesOnlyDirtyLoadableProperties() {
    PropsWorld world;
    world.store->LoadAll();
    PropsOfId* dirty = world.Add(POIdParms(1, "dirty"));
    PropsOfId* clean = world.Add(POIdParms(2, "clean"));
    PropsOfId* unstored = world.Add(POIdParms(3, "unstored").SetFlag(POIdParms::FlagNotStored));
    dirty->SetValue("a");
    // Sets the members directly, since SetValue would mark the property dirty.
    clean->value = "b";
    clean->state = 0;
    unstored->SetValue("c");
    world.App().Flush();
    QCOMPARE(world.UserFileValue("dirty").toString(), QString("a"));
    QVERIFY(!world.UserFileValue("clean").isValid());
    QVERIFY(!world.UserFileValue("unstored").isValid());
    QVERIFY(!dirty->Has(PropsOfId::StateDirty));
  }

  void savingAtOnceWritesTheFile_data() {
    QTest::addColumn<bool>("ownFlag");
    QTest::newRow("the property's flag") << true;
    QTest::newRow("the store's flag") << false;
  }
  void savingAtOnceWritesTheFile() {
    QFETCH(bool, ownFlag);
    PropsWorld world;
    world.store->LoadAll();
    // Exactly one of the two flags is on in each row, which shows that either is enough without a
    // flush.
    world.store->SetSaveAtOnce(!ownFlag);
    PropsOfId* p = world.Add(POIdParms(1, "k").SetFlag(POIdParms::FlagSaveAtOnce, ownFlag));
    p->SetValue("now");
    QCOMPARE(world.UserFileValue("k").toString(), QString("now"));
    QVERIFY(!p->Has(PropsOfId::StateDirty));
  }

  void listPropertiesKeepAGroupOfKeys() {
    PropsWorld world;
    world.User().setValue("grp/one", "1");
    world.User().setValue("grp/two", "2");
    PropsOfId* p = world.Add(POIdParms(1, "grp").SetFlag(POIdParms::FlagList));
    world.store->LoadAll();
    // Names and values are parallel lists: entry 1 is "two" with "2". Renaming that entry
    // therefore saves "2" under grp/three.
    QCOMPARE(p->subKeys.Join(","), String("one,two"));
    QCOMPARE(p->subValues, (QList<QVariant>{QVariant("1"), QVariant("2")}));
    QVERIFY(!p->Has(PropsOfId::StateDefault));
    *p->subKeys.At(1) = "three";
    p->Save(true);
    QCOMPARE(world.UserFileValue("grp/three").toString(), QString("2"));
  }

  // Store order: 10 head, 11 step companion, 12 display companion, 13 head,
  // 14 step companion.
  void companionsFindTheirHeadAndDisplay_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("head");
    QTest::addColumn<int>("display");
    // A hint of -1 means none, and the search starts from the property's own place. An id of 0
    // means nothing was found.
    QTest::newRow("head with a display") << 0 << -1 << 0 << 12;
    QTest::newRow("step companion") << 1 << -1 << 10 << 0;
    QTest::newRow("display companion is no step one") << 2 << -1 << 0 << 0;
    QTest::newRow("head without display") << 3 << -1 << 0 << 0;
    QTest::newRow("step companion of the second head") << 4 << -1 << 13 << 0;
    // From index 2 the search goes back past 12 and 11 to head 10; without the hint property 14
    // finds 13.
    QTest::newRow("hint: head search starts there") << 4 << 2 << 10 << 0;
    // Searching after index 0 passes 11 and meets display 12, though property 13 itself stands
    // behind it.
    QTest::newRow("hint: display search after it") << 3 << 0 << 0 << 12;
  }
  void companionsFindTheirHeadAndDisplay() {
    QFETCH(int, index);
    QFETCH(int, hint);
    QFETCH(int, head);
    QFETCH(int, display);
    PropsWorld world;
    world.Add(POIdParms(10, "h"));
    world.Add(POIdParms(11, "s").SetStep(-1));
    world.Add(POIdParms(12, "d").SetFlag(POIdParms::FlagDisplay));
    world.Add(POIdParms(13, "h2"));
    world.Add(POIdParms(14, "s2").SetStep(1));
    PropsOfId* p = world.store->At(index);
    p->headHint = hint;
    QCOMPARE(world.store->HeadId(p).Get(), head);
    QCOMPARE(world.store->DisplayId(p).Get(), display);
  }

  void readersOfTheValue_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("truth");
    QTest::newRow("invalid") << QVariant() << true << false;
    QTest::newRow("empty text") << QVariant("") << true << false;
    QTest::newRow("one") << QVariant("1") << false << true;
    // Zero is a value, so it is false without being empty.
    QTest::newRow("zero") << QVariant(0) << false << false;
  }
  void readersOfTheValue() {
    QFETCH(QVariant, value);
    QFETCH(bool, empty);
    QFETCH(bool, truth);
    PropsWorld world;
    PropsOfId* p = world.Add(POIdParms(1, "k"));
    // Loads first, so that no reader below starts a load that could replace the value set by hand.
    world.store->LoadAll();
    p->value = value;
    QCOMPARE(p->IsEmpty(), empty);
    QCOMPARE(p->ToBool(), truth);
  }

  // Each press adds the step of -1 to what the head control shows: 5 becomes 4, then 3. Both
  // writes ask for a notice, and property 11 takes the button's own value 1.
  void aStepButtonMovesItsHeadControl() {
    PropsWorld world;
    AddGroup(world);
    Panel panel;
    ValueBox head(10, panel, 5);
    ValueBox button(11, panel, 1);
    EvnCtlChanged pressed(static_cast<Object*>(&button));
    world.App().BindControlProperty(pressed);
    world.App().BindControlProperty(pressed);
    QCOMPARE(head.value.toDouble(), 3.0);
    QCOMPARE(head.notified, (QList<bool>{true, true}));
    QCOMPARE(world.store->Find(11)->value.toInt(), 1);
  }

  void aHeadControlShowsItsTextInTheDisplay() {
    PropsWorld world;
    AddGroup(world);
    Panel panel;
    ValueBox head(10, panel, "five");
    ValueBox shown(12, panel, QString());
    EvnCtlChanged changed(static_cast<Object*>(&head));
    world.App().BindControlProperty(changed);
    QCOMPARE(shown.value.toString(), QString("five"));
    // The display is written without a notice, so the copied text does not count as a change of
    // its own; only property 10 is announced.
    QCOMPARE(shown.notified, QList<bool>{false});
    QCOMPARE(shown.secondFlag, QList<bool>{true});
    QCOMPARE(world.store->Find(10)->value.toString(), QString("five"));
    QCOMPARE(world.changes, QList<int>{10});
  }

  void aCompanionBeingReportedIsNotWrittenBack_data() {
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("reporting");
    QTest::addColumn<int>("kept");
    QTest::newRow("head of a step") << 11 << 10 << 10;
    QTest::newRow("display of a head") << 10 << 12 << 12;
  }
  // The companions are set through the window's child accessor, which
  // leaves a control alone while its own change is being reported.
  void aCompanionBeingReportedIsNotWrittenBack() {
    QFETCH(int, changed);
    QFETCH(int, reporting);
    QFETCH(int, kept);
    PropsWorld world;
    AddGroup(world);
    Panel panel;
    ValueBox head(10, panel, 5);
    ValueBox button(11, panel, 1);
    ValueBox shown(12, panel, "old");
    ValueBox* boxes[] = {&head, &button, &shown};
    // The ids 10 to 12 map to places 0 to 2, so a kept id of 12 picks the display box.
    ValueBox* keptBox = boxes[kept - 10];
    const QVariant before = keptBox->value;
    {
      // Marks the control as reporting until the brace closes, so the binding must happen inside
      // this block. Otherwise the head would step from 5 to 4, or the display's "old" would give
      // way to the head's text.
      ChangingControls::Scope scope(&panel, IdNum(reporting));
      EvnCtlChanged notice(static_cast<Object*>(boxes[changed - 10]));
      world.App().BindControlProperty(notice);
    }
    QCOMPARE(keptBox->value, before);
    // Not even a write of the same value may arrive.
    QVERIFY(keptBox->notified.isEmpty());
    // Leaving the companion alone must not stop the changed control's own property from taking its
    // value.
    QCOMPARE(world.store->Find(changed)->value, boxes[changed - 10]->value);
  }

  void aCommandOfAControlBindsLikeAChange() {
    PropsWorld world;
    AddGroup(world);
    Panel panel;
    ValueBox head(10, panel, "seven");
    EvnCommand command(IdNum(10), 0, 1);
    world.App().CommandFromControl(command, &head);
    QCOMPARE(world.store->Find(10)->value.toString(), QString("seven"));
    // Without a control there is no value to take; the call only has to return.
    world.App().CommandFromControl(command, nullptr);
  }

  // Missing companions, controls that are no property and notices without a
  // control leave everything as it is.
  void whatCannotBeBoundIsLeftAlone() {
    PropsWorld world;
    AddGroup(world);
    Panel panel;
    // The panel has no control 10, so the step has nothing to move, but property 11 still takes
    // the button's value.
    ValueBox button(11, panel, 1);
    ValueBox stranger(30, panel, 9);
    EvnCtlChanged pressed(static_cast<Object*>(&button));
    world.App().BindControlProperty(pressed);
    QCOMPARE(world.store->Find(11)->value.toInt(), 1);
    EvnCtlChanged other(static_cast<Object*>(&stranger));
    world.App().BindControlProperty(other);
    // Binding an unknown control must not create a property for it.
    QVERIFY(!world.store->Find(30));
    // Built from an id alone, this notice has no control to read, so property 10 stays empty and
    // only 11 is announced.
    EvnCtlChanged notice(IdNum(10));
    world.App().BindControlProperty(notice);
    QCOMPARE(world.store->Find(10)->value.toString(), QString(""));
    QCOMPARE(world.changes, QList<int>{11});
  }
};

ZE4_TEST(TestPropertyStore)
#include "test_PropertyStore.moc"
