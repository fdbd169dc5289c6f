/*
 * Checks how an Action gets its text, shortcut, icon and data while it is being constructed. The
 * sources are its WPrms record, a QryFmtCtl query that the application and then the owner may
 * answer, the translator, and the list of command bindings. ActionWorld sets these up for one test
 * and must exist, with its answer and bindings filled in, before the Action is made. FindAction,
 * the search for an action in a widget and its menus, is tested at the end.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/window/Action.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/ProbeObject.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using namespace testapp;

namespace {
// For a key binding, code is the key and modifiers are the keys held with it. param is the action
// code that tells several bindings of one command apart.
CommandBinding Binding(int command, int eventKind, int code, int modifiers, int param = 0) {
  CommandBinding binding;
  binding.command = IdNum(command);
  binding.param = param;
  binding.code = code;
  binding.eventKind = eventKind;
  binding.modifiers = modifiers;
  return binding;
}

// For one test: the shared application with a small translation table, a
// bindings list of its own and an answer to the format queries that reach
// the application.
class ActionWorld : public Object {
 public:
  ActionWorld() : registration(this) {
    auto* table = new Translator;
    table->Add("Translated", 40);
    // Ids 315 to 317 supply the click words that mouse bindings put beside the caption; 40 is the
    // id of a command whose caption may come from the table.
    table->Add("Left click", 315);
    table->Add("Right click", 316);
    table->Add("Double click", 317);
    fresh.App().SetTranslator(table);
    fresh.App().SetBindings(bindings = new CommandBindings);
  }
  // The body runs before the members are destroyed, so the application in fresh is still there to
  // let go of both lists.
  ~ActionWorld() override {
    fresh.App().SetBindings(nullptr);
    fresh.App().SetTranslator(nullptr);
  }

  void HandlerEvent(Evn& event) override {
    if (event.kind != QryFmtCtl::evnKind) return;
    // The query passes here twice: first for the application, then on its way to the owner.
    // Returning early the second time leaves it unhandled for the owner; without the mark the
    // application would answer in the owner's turn as well.
    auto& query = static_cast<QryFmtCtl&>(event);
    // A query seen before is the one sent on to the owner.
    if (query.value64 == SeenMark) return;
    query.value64 = SeenMark;
    if (answer) answer(query);
    event.SetHandled();
  }

  FreshApp fresh;
  CommandBindings* bindings;
  std::function<void(QryFmtCtl&)> answer;
  // Has to differ from the value64 of a new query, or answer would not be called at all.
  static constexpr qint64 SeenMark = 0x5eed;

 private:
  // Declared last, so it is built after the other members and destroyed before them: no event
  // reaches HandlerEvent once fresh or answer has gone.
  GlobalPreHandler registration;
};
}  // namespace

class TestAction : public QObject {
  Q_OBJECT

 private slots:
  // The rows run from the strongest source to the weakest: the record's value, the owner, the
  // application, the translation. An empty string means that the source says nothing. The owner is
  // asked after the application, so its text replaces "App".
  void theCaptionComesFromTheRecordTheQueryOrTheTranslator_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("appAnswer");
    QTest::addColumn<QString>("ownerAnswer");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the record's value") << "Given" << "App" << "Owner" << "Given";
    QTest::newRow("the owner after the application") << "" << "App" << "Owner" << "Owner";
    QTest::newRow("the application's answer") << "" << "App" << "" << "App";
    QTest::newRow("the translation of the id") << "" << "" << "" << "Translated";
  }
  void theCaptionComesFromTheRecordTheQueryOrTheTranslator() {
    QFETCH(QString, value);
    QFETCH(QString, appAnswer);
    QFETCH(QString, ownerAnswer);
    QFETCH(QString, caption);
    ActionWorld world;
    world.answer = [&](QryFmtCtl& query) { query.text1 = appAnswer; };
    ProbeObject owner;
    owner.onEvent = [&](Evn& event) {
      // Writes only a text that is not empty; otherwise it would wipe out the application's answer
      // and the third row would fail.
      if (event.kind == QryFmtCtl::evnKind && !ownerAnswer.isEmpty())
        static_cast<QryFmtCtl&>(event).text1 = ownerAnswer;
      return 0L;
    };
    WPrms prms;
    if (!value.isEmpty()) prms.SetValue(Value(String(value)));
    Action action(IdNum(40), prms, nullptr, &owner);
    QCOMPARE(action.text(), caption);
    QCOMPARE(action.data().toInt(), 40);
  }

  void theQueryCarriesTheIdAndTheActionCode() {
    ActionWorld world;
    IdNum askedId;
    // Starts at a value the record does not use, so that 6 can only have come from the query.
    qint32 askedParam = -1;
    Object* asker = nullptr;
    world.answer = [&](QryFmtCtl& query) {
      askedId = query.id;
      askedParam = query.fmtStyle;
      asker = query.owner;
    };
    ProbeObject owner;
    Action action(IdNum(41), WPrms().SetStyle(6), nullptr, &owner);
    QCOMPARE(askedId.Get(), 41);
    QCOMPARE(askedParam, 6);
    QCOMPARE(asker, static_cast<Object*>(&owner));
    QCOMPARE(action.param, 6);
    QVERIFY(action.MatchesParam());
    // Without SetStyle the action has no code to match.
    QVERIFY(!Action(IdNum(41), WPrms(), nullptr, nullptr).MatchesParam());
  }

  void aKeyBindingBecomesTheShortcut() {
    ActionWorld world;
    AddBinding(*world.bindings, Binding(42, UsrKeyPress, Qt::Key_S, Qt::ControlModifier));
    QWidget window;
    auto* action = new Action(IdNum(42), WPrms(), &window, nullptr);
    window.addAction(action);
    // Neither the record, nor a query answer, nor the table has a text for 42, so the caption
    // stays empty while the shortcut is still set.
    QCOMPARE(action->text(), QString(""));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QSignalSpy triggered(action, &QAction::triggered);
    window.show();
    window.activateWindow();
    // Qt triggers a window's shortcuts only while that window is active, so the key must not be
    // sent earlier.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    // The activation left its notices in the queue.
    queuetest::DrainQueue();
    QCOMPARE(triggered.count(), 1);
  }

  // The text after the tab is what a Qt menu shows in its shortcut column. It joins the held keys
  // and the translated click word, for example "Shift+" and "Right click". Button 0 is left, 1 is
  // right; 2 has no word, which leaves "Ctrl+" alone.
  void aMouseBindingIsWrittenBesideTheCaption_data() {
    QTest::addColumn<int>("eventKind");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("keys");
    QTest::addColumn<QString>("text");
    QTest::newRow("double click") << int(UsrMouDoubleClick) << 0 << 0 << "Cap\tDouble click";
    QTest::newRow("shift and right press")
        << int(UsrMouPress) << 1 << int(Qt::ShiftModifier) << "Cap\tShift+Right click";
    QTest::newRow("left press") << int(UsrMouPress) << 0 << 0 << "Cap\tLeft click";
    QTest::newRow("middle press has only its keys")
        << int(UsrMouPress) << 2 << int(Qt::ControlModifier) << "Cap\tCtrl+";
  }
  void aMouseBindingIsWrittenBesideTheCaption() {
    QFETCH(int, eventKind);
    QFETCH(int, button);
    QFETCH(int, keys);
    QFETCH(QString, text);
    ActionWorld world;
    // A mouse binding uses the fields differently from a key binding: code holds the keyboard
    // modifiers and modifiers holds the button.
    AddBinding(*world.bindings, Binding(43, eventKind, keys, button));
    Action action(IdNum(43), WPrms().SetCaption("ignored").SetValue(Value("Cap")), nullptr, nullptr);
    QCOMPARE(action.text(), text);
    QVERIFY(action.shortcut().isEmpty());
  }

  void theQueryMaySuppressTheBindingButNotItsShortcutText() {
    ActionWorld world;
    AddBinding(*world.bindings, Binding(44, UsrKeyPress, Qt::Key_S, Qt::ControlModifier));
    world.answer = [](QryFmtCtl& query) {
      query.text1 = "Save";
      query.text2 = "F2";
      // This flag keeps the bound Ctrl+S from becoming the shortcut, while text2 is still written
      // after the tab. Without the flag, further down, the action shows "F2" and keeps Ctrl+S.
      query.fmtFlags = 0x4;
    };
    Action suppressed(IdNum(44), WPrms(), nullptr, nullptr);
    QCOMPARE(suppressed.text(), QString("Save\tF2"));
    QVERIFY(suppressed.shortcut().isEmpty());
    world.answer = [](QryFmtCtl& query) { query.text2 = "F2"; };
    Action shown(IdNum(44), WPrms().SetValue(Value("Save")), nullptr, nullptr);
    QCOMPARE(shown.text(), QString("Save\tF2"));
    QCOMPARE(shown.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  }

  void theQueryMayNameAnIcon() {
    ActionWorld world;
    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath("pic.png")));
    world.answer = [&](QryFmtCtl& query) {
      query.icon = String(dir.filePath("pic.png"));
      query.iconSize = Size(20, 16);
    };
    Action action(IdNum(47), WPrms().SetValue(Value("Pic")), nullptr, nullptr);
    // The icon takes the size asked for in the query, 20 by 16, and not the picture's own 8 by 8.
    QCOMPARE(action.icon().availableSizes(), QList<QSize>{QSize(20, 16)});
    world.answer = nullptr;
    Action plain(IdNum(47), WPrms().SetValue(Value("Pic")), nullptr, nullptr);
    QVERIFY(plain.icon().isNull());
  }

  void theActionCodeChoosesAmongBindingsOfOneCommand_data() {
    QTest::addColumn<int>("code");  // -1: none given
    QTest::addColumn<int>("key");   // 0: no binding
    QTest::newRow("no code: the first") << -1 << int(Qt::Key_A);
    QTest::newRow("code 2") << 2 << int(Qt::Key_B);
    // A code of 0 counts as given. It matches neither binding, 1 or 2, so there is no shortcut,
    // unlike the row without a code, which takes the first binding.
    QTest::newRow("code 0 is given too") << 0 << 0;
  }
  void theActionCodeChoosesAmongBindingsOfOneCommand() {
    QFETCH(int, code);
    QFETCH(int, key);
    ActionWorld world;
    AddBinding(*world.bindings, Binding(45, UsrKeyPress, Qt::Key_A, 0, 1));
    AddBinding(*world.bindings, Binding(45, UsrKeyPress, Qt::Key_B, 0, 2));
    WPrms prms;
    if (code >= 0) prms.SetStyle(code);
    Action action(IdNum(45), prms, nullptr, nullptr);
    QCOMPARE(action.shortcut(), key ? QKeySequence(key) : QKeySequence());
  }

  void withoutBindingsOrApplicationTheCaptionStands() {
    {
      ActionWorld world;
      // Only the bindings go; the application stays. The second half of the test then does without
      // an application.
      world.fresh.App().SetBindings(nullptr);
      Action action(IdNum(46), WPrms().SetValue(Value("Plain")), nullptr, nullptr);
      QCOMPARE(action.text(), QString("Plain"));
    }
    NoApp none;
    ProbeObject owner;
    Action action(IdNum(46), WPrms().SetValue(Value("Alone")), nullptr, &owner);
    QCOMPARE(action.text(), QString("Alone"));
    // The owner is asked once even though the record already gives the caption and no application
    // is there to pass the query on.
    QCOMPARE(owner.events, 1);
  }

  void findActionLooksIntoNestedMenus() {
    QWidget window;
    auto* plain = new QAction("plain", &window);
    // Carries an id in its data as an Action does, but is a plain QAction, so FindAction must pass
    // over it.
    plain->setData(7);
    window.addAction(plain);
    auto* first = new Action(IdNum(8), WPrms().SetValue(Value("first")), &window, nullptr);
    window.addAction(first);
    QMenu outer;
    QMenu inner;
    QMenu innermost;
    auto* deep = new Action(IdNum(9), WPrms().SetValue(Value("deep")), &innermost, nullptr);
    innermost.addAction(deep);
    inner.addMenu(&innermost);
    outer.addMenu(&inner);
    window.addAction(outer.menuAction());
    // Has the same id as deep, which sits two menus down. deep is expected because its menu comes
    // earlier among the window's actions: the search enters a menu before going on to the next
    // action.
    auto* later = new Action(IdNum(9), WPrms().SetValue(Value("later")), &window, nullptr);
    window.addAction(later);
    QCOMPARE(FindAction(&window, IdNum(8)), first);
    QCOMPARE(FindAction(&window, IdNum(9)), deep);
    QVERIFY(!FindAction(&window, IdNum(7)));
    QVERIFY(!FindAction(nullptr, IdNum(8)));
  }
};

ZE4_TEST(TestAction)
#include "test_Action.moc"
