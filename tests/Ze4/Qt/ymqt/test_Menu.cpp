#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <functional>

#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {
// Stands for a click outside the open menu among the keys of a row.
constexpr int ClickOutside = -1;

// Once the next menu is open, sends it the inputs one by one; stops when no
// popup is open any more. during runs after each input while one still is.
void DriveNextPopup(const QVector<int>& inputs, std::function<void()> during = nullptr) {
  QTimer::singleShot(0, [inputs, during] {
    for (int input : inputs) {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) return;
      if (input == ClickOutside)
        QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-20, -20));
      else
        QTest::keyClick(popup, Qt::Key(input));
      if (during && QApplication::activePopupWidget()) during();
    }
  });
}

WPrms EntryPrms(quint32 flags) {
  WPrms prms;
  prms.ctlFlags = flags;
  return prms;
}
}  // namespace

class TestMenu : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() {
    bridgetest::SettleAndCheck();
    QVERIFY(!Menu::Open());
  }

  void aChoiceIsReturnedAndCommanded_data() {
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QVector<int>>("inputs");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("posted");
    QTest::addColumn<int>("param");
    QTest::addColumn<bool>("checkedAfter");
    const QVector<int> choose{Qt::Key_Down, Qt::Key_Return, Qt::Key_Escape};
    const uint checkable = WPrms::kCheckable;
    const uint checked = WPrms::kCheckable | WPrms::kChecked;
    QTest::newRow("plain entry") << 0u << choose << 21 << 1 << 0 << 0 << false;
    QTest::newRow("unchecked entry checks") << checkable << choose << 21 << 1 << 0 << 1 << true;
    QTest::newRow("checked entry unchecks") << checked << choose << 21 << 1 << 0 << 0 << false;
    QTest::newRow("disabled entry")
        << uint(WPrms::kDisabled) << choose << 0 << 0 << 0 << 0 << false;
    QTest::newRow("escape") << 0u << QVector<int>{Qt::Key_Escape} << 0 << 0 << 0 << 0 << false;
    QTest::newRow("click outside") << 0u << QVector<int>{ClickOutside} << 0 << 0 << 0 << 0 << false;
    QTest::newRow("posting entry")
        << uint(WPrms::kOwnerIcon) << choose << 21 << 0 << 1 << 0 << false;
  }

  // A sent command reaches the owner while the menu still runs, a posted one
  // only from the queue once Exec has returned; both name the entry's id.
  void aChoiceIsReturnedAndCommanded() {
    QFETCH(uint, flags);
    QFETCH(QVector<int>, inputs);
    QFETCH(int, result);
    QFETCH(int, sent);
    QFETCH(int, posted);
    QFETCH(int, param);
    QFETCH(bool, checkedAfter);
    RecordingWindow window;
    Menu menu(&window, &window, IdNum(0));
    QVector<Menu*> openAtCommand;
    window.onEvent = [&](Evn& event) {
      if (event.kind == EvnCommand::evnKind) openAtCommand.append(Menu::Open());
      return 0L;
    };
    QAction* entry = menu.AddAction(IdNum(21), EntryPrms(flags));
    QCOMPARE(entry->isCheckable(), (flags & WPrms::kCheckable) != 0);
    QCOMPARE(entry->isChecked(), (flags & WPrms::kChecked) != 0);
    QCOMPARE(entry->isEnabled(), (flags & WPrms::kDisabled) == 0);

    DriveNextPopup(inputs);
    QCOMPARE(menu.Exec(), result);
    QCOMPARE(window.Of(EvnCommand::evnKind).size(), sent);
    QCOMPARE(entry->isChecked(), checkedAfter);

    DispatchPosted(Application::Get(), true);
    const QVector<Seen> commands = window.Of(EvnCommand::evnKind);
    QCOMPARE(commands.size(), sent + posted);
    for (const Seen& command : commands) {
      QCOMPARE(command.id.Get(), 21);
      QCOMPARE(command.origin, 2);
      QCOMPARE(int(command.param), param);
    }
    for (Menu* open : openAtCommand) QCOMPARE(open, posted ? nullptr : &menu);
  }

  // The open menu is named while it runs at the pointer, a menu opened from
  // a command of another hands the name back to it, and the menus' hovers
  // reach the tooltips, which forget them when the menu closes.
  void theOpenMenuAndItsHover() {
    testapp::FreshApp fresh;
    QCursor::setPos(120, 90);
    RecordingWindow window;
    Menu outer(&window, &window, IdNum(0));
    outer.AddAction(IdNum(21), WPrms());
    Menu inner(&window, &window, IdNum(0));
    inner.AddAction(IdNum(22), WPrms());
    QVector<Menu*> openSeen;
    QVector<int> hoverSeen;
    QPoint placedAt;
    auto noteOpen = [&] { openSeen.append(Menu::Open()); };
    window.onEvent = [&](Evn& event) {
      if (event.kind != EvnCommand::evnKind) return 0L;
      auto& command = static_cast<EvnCommand&>(event);
      if (command.cmd.Get() == 21) {
        DriveNextPopup({Qt::Key_Down, Qt::Key_Return}, noteOpen);
        openSeen.append(inner.Exec() == 22 ? Menu::Open() : nullptr);
      }
      return 0L;
    };
    DriveNextPopup({Qt::Key_Down, Qt::Key_Return}, [&] {
      noteOpen();
      hoverSeen.append(fresh.App().Tips().Hover().id.Get());
      placedAt = outer.pos();
    });
    QCOMPARE(outer.Exec(), 21);
    QCOMPARE(openSeen, (QVector<Menu*>{&outer, &inner, &outer}));
    QCOMPARE(hoverSeen, QVector<int>{21});
    QCOMPARE(fresh.App().Tips().Hover().id.Get(), 0);
    QCOMPARE(placedAt, QPoint(120, 90));
  }

  // A menu deleted while it runs (its window went meanwhile) is no longer
  // named as the open one, and Exec answers 0 without touching it.
  void aMenuDeletedWhileItRuns() {
    RecordingWindow window;
    QPointer<Menu> menu = new Menu(&window, &window, IdNum(0));
    menu->AddAction(IdNum(21), WPrms());
    Menu* openAfterDelete = menu.data();
    QTimer::singleShot(0, [&] {
      delete menu.data();
      openAfterDelete = Menu::Open();
    });
    QCOMPARE(menu->Exec(), 0);
    QVERIFY(menu.isNull());
    QCOMPARE(openAfterDelete, nullptr);
    QVERIFY(window.Of(EvnCommand::evnKind).isEmpty());
  }

  void titleAndFont_data() {
    QTest::addColumn<int>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("no title") << 0 << "";
    QTest::newRow("translated title") << 40 << "Entries";
    QTest::newRow("title without translation") << 41 << "";
  }

  // The title is the id's translation; every menu takes the application's
  // window font.
  void titleAndFont() {
    QFETCH(int, title);
    QFETCH(QString, text);
    testapp::FreshApp fresh;
    auto* table = new Translator;
    table->Add("Entries", 40);
    fresh.App().SetTranslator(table);
    QFont font("Sans", 17);
    fresh.App().SetWindowFont(&font);
    RecordingWindow window;
    Menu menu(&window, &window, IdNum(title));
    fresh.App().SetWindowFont(nullptr);
    fresh.App().SetTranslator(nullptr);
    QCOMPARE(menu.title(), text);
    QCOMPARE(menu.font().pointSize(), 17);
  }

  // With ZE4_MENU_SHOT naming a PNG file: a picture of an open menu with a
  // title, a checked, a plain and a disabled entry.
  void pictureOfAnOpenMenu() {
    const QString file = qEnvironmentVariable("ZE4_MENU_SHOT");
    if (file.isEmpty()) QSKIP("ZE4_MENU_SHOT names no file");
    testapp::FreshApp fresh;
    auto* table = new Translator;
    table->Add("Pieces", 40);
    table->Add("Show edges only", 21);
    table->Add("Shuffle", 22);
    table->Add("Undo", 23);
    fresh.App().SetTranslator(table);
    RecordingWindow window;
    Menu menu(&window, &window, IdNum(40));
    menu.AddAction(IdNum(21), EntryPrms(WPrms::kCheckable | WPrms::kChecked));
    menu.AddAction(IdNum(22), WPrms());
    menu.AddAction(IdNum(23), EntryPrms(WPrms::kDisabled));
    bool saved = false;
    DriveNextPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape}, [&] {
      if (QApplication::activePopupWidget() == &menu) saved = menu.grab().save(file);
    });
    QCOMPARE(menu.Exec(), 0);
    fresh.App().SetTranslator(nullptr);
    QVERIFY(saved);
  }
};

ZE4_TEST(TestMenu)
#include "test_Menu.moc"
