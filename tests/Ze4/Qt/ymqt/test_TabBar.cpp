/*
 * Builds a TabBar inside a RecordingWindow and checks how tabs get their captions and icons, how
 * pages are read back, and which changes of the current tab reach the window. TabWorld stands in
 * for the application where texts or icon answers matter; the reporting test does without it and
 * takes its two pages from TwoTabs. Tabs are addressed in two ways, by index for captions, icons
 * and pages, and by id for the tab bar's value.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QTabBar>
#include <functional>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Translator.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/Qt/ymqt/BridgeTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using bridgetest::RecordingWindow;
using bridgetest::Seen;

namespace {
// For one test: texts for the ids 50 and 51, and an answer to the format
// queries that reach the application.
class TabWorld : public Object {
 public:
  // Members are built in declaration order, so the fresh application and the empty answer exist
  // before the registration is made with this object. They go in reverse, the registration first.
  TabWorld() : registration(this) {
    auto* table = new Translator;
    table->Add("Board", 50);
    table->Add("Options", 51);
    fresh.App().SetTranslator(table);
  }
  // The body runs before the members are destroyed, so the application is still there to have its
  // translator taken away.
  ~TabWorld() override { fresh.App().SetTranslator(nullptr); }

  void HandlerEvent(Evn& event) override {
    // Without an answer set, a format query passes by unhandled, as does an event of another kind.
    if (event.kind != QryFmtCtl::evnKind || !answer) return;
    answer(static_cast<QryFmtCtl&>(event));
    // The query counts as handled even when the answer left the icon empty, which is the case of
    // the row "no icon named".
    event.SetHandled();
  }

  testapp::FreshApp fresh;
  std::function<void(QryFmtCtl&)> answer;

 private:
  GlobalPreHandler registration;
};

// Two pages: 50, a framework window, and 52, a plain widget without a text.
TabBar* TwoTabs(RecordingWindow& window) {
  // The first tab added becomes the current one, so a test starts on id 50 with index 0.
  WPrms prms;
  auto* tabs = new TabBar(IdNum(70), &window, prms);
  tabs->AddTab(IdNum(50), new Window(IdNum(0), nullptr, WPrms()));
  tabs->AddTab(IdNum(52), new QWidget);
  return tabs;
}
}  // namespace

class TestTabBar : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }
  void cleanup() { bridgetest::SettleAndCheck(); }

  // Captions are the ids' texts, empty without one; the pages are read
  // back by index; adding tabs, the first one included, is not reported.
  void tabsAreNamedByIds() {
    TabWorld world;
    RecordingWindow window;
    WPrms prms;
    auto* tabs = new TabBar(IdNum(70), &window, prms);
    // With no tabs yet, the value and the current id are 0 and there is no current page.
    QCOMPARE(tabs->GetValue().variant.toInt(), 0);
    QCOMPARE(tabs->CurrentId().Get(), 0);
    QVERIFY(!tabs->CurrentPage());
    auto* board = new Window(IdNum(0), nullptr, WPrms());
    QCOMPARE(tabs->AddTab(IdNum(50), board), 0);
    QCOMPARE(tabs->AddTab(IdNum(52), new QWidget), 1);
    QCOMPARE(tabs->Count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Board"));
    QCOMPARE(tabs->tabText(1), QString());
    QCOMPARE(tabs->TabId(0).Get(), 50);
    QCOMPARE(tabs->TabId(1).Get(), 52);
    // An index past the end gives id 0.
    QCOMPARE(tabs->TabId(2).Get(), 0);
    QCOMPARE(tabs->Page(0), static_cast<AWindow*>(board));
    // Tab 1 exists, but its page is a plain QWidget and no framework window, so Page gives null
    // just as it does for the index -1.
    QVERIFY(!tabs->Page(1));
    QVERIFY(!tabs->Page(-1));
    QCOMPARE(tabs->CurrentPage(), static_cast<AWindow*>(board));
    QCOMPARE(tabs->CurrentId().Get(), 50);
    QCOMPARE(tabs->GetValue().variant.toInt(), 50);
    QVERIFY(window.Of(EvnCtlChanged::evnKind).isEmpty());
  }

  void tabIconsComeFromTheApplication_data() {
    QTest::addColumn<bool>("answered");
    QTest::newRow("no icon named") << false;
    QTest::newRow("icon named") << true;
  }

  // The query names the tab bar's owner as the one asking.
  void tabIconsComeFromTheApplication() {
    QFETCH(bool, answered);
    QTemporaryDir dir;
    const QString path = dir.path() + "/tab.png";
    // With no dot in the folder's name, the one before "png" is the sole dot in the path; another
    // folder name stops the test here.
    QVERIFY(!dir.path().contains('.'));
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    TabWorld world;
    RecordingWindow window;
    QVector<Object*> askers;
    world.answer = [&](QryFmtCtl& query) {
      askers.append(query.owner);
      if (answered && query.id.Get() == 51) query.icon = path;
    };
    WPrms prms;
    auto* tabs = new TabBar(IdNum(70), &window, prms);
    tabs->AddTab(IdNum(51), new QWidget);
    // One added tab makes one query, and its owner is the window, not the tab bar.
    QCOMPARE(askers, QVector<Object*>{&window});
    QCOMPARE(!tabs->tabIcon(0).isNull(), answered);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Options"));
  }

  void currentTabChangesAreReported_data() {
    QTest::addColumn<bool>("click");
    // The target is a tab id where the value is set, but a tab index where the tab is clicked: the
    // 1 in the click row is the second tab, whose id is 52.
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("currentAfter");
    QTest::newRow("value set to the second tab") << false << 52 << 1 << 52;
    QTest::newRow("click on the second tab") << true << 1 << 1 << 52;
    QTest::newRow("value set to the current tab") << false << 50 << 0 << 50;
    QTest::newRow("value set to an unknown id") << false << 99 << 0 << 50;
  }

  // Setting the value reports like the user's click does; the tab bar is
  // on the changing list while its change is delivered.
  void currentTabChangesAreReported() {
    QFETCH(bool, click);
    QFETCH(int, target);
    QFETCH(int, reports);
    QFETCH(int, currentAfter);
    RecordingWindow window;
    TabBar* tabs = TwoTabs(window);
    if (click) {
      QTabBar* bar = tabs->tabBar();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(target).center());
    } else {
      // The false does not keep the tab bar quiet: the row that sets 52 still expects one report.
      tabs->SetValue(target, ValueSetOpts(false));
    }
    QCOMPARE(tabs->CurrentId().Get(), currentAfter);
    const QVector<Seen> changes = window.Of(EvnCtlChanged::evnKind);
    QCOMPARE(changes.size(), reports);
    for (const Seen& change : changes) {
      QCOMPARE(change.control, static_cast<Object*>(tabs));
      // The report carries the tab bar's own id, 70; the id of the new tab has to be read from the
      // tab bar.
      QCOMPARE(change.id.Get(), 70);
      QVERIFY(change.changing);
    }
  }
};

ZE4_TEST(TestTabBar)
#include "test_TabBar.moc"
