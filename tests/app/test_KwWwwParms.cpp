/*
 * Checks what web link parameters take from the application when they are built: the seed mask,
 * whether the main window is minimised, and the page letter. The tests change shared application
 * state before constructing the parameters.
 */
#include <QtTest/QtTest>

#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/Window.h"
#include "app/KwWwwParms.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;

class TestKwWwwParms : public QObject {
  Q_OBJECT

 private slots:
  // The version part carries the seed masked with 15.
  void theSeedIsMaskedWithFifteen() {
    SettingsWorld world;
    KwWwwParms parms(-99);
    QCOMPARE(parms.seedMask, 15);
    WebUrlFacts facts;
    facts.host = String("example.test");
    facts.version = VersionNumber(5, 1, 0, 0);
    facts.seed = 0x12345;
    // Masking 0x12345 with 15 leaves 5, which must close the version part, either before the next
    // parameter or at the end of the address.
    const QString address = BuildWebUrl(facts, String("download"), parms);
    QVERIFY2(address.contains(QLatin1String(".5&")) || address.endsWith(QLatin1String(".5")), qPrintable(address));
  }

  // A link made while the gallery is on screen minimises the main window
  // as it opens; made while it is hidden or missing, it does not.
  void minimisingFollowsTheGallery_data() {
    QTest::addColumn<int>("gallery");
    QTest::addColumn<bool>("minimise");
    QTest::newRow("no gallery") << 0 << false;
    QTest::newRow("hidden gallery") << 1 << false;
    QTest::newRow("gallery shown") << 2 << true;
  }
  void minimisingFollowsTheGallery() {
    QFETCH(int, gallery);
    QFETCH(bool, minimise);
    SettingsWorld world;
    std::unique_ptr<Window> window;
    if (gallery > 0) {
      window.reset(new Window(nullptr, WPrms()));
      if (gallery == 2) window->show();
      kwtest::Shared()->gallery = window.get();
    }
    const KwWwwParms parms;
    // The constructor has already read the pointer, so it is cleared before the local window is
    // destroyed.
    kwtest::Shared()->gallery = nullptr;
    QCOMPARE((parms.flags & WwwParms::Minimise) != 0, minimise);
    // The setter overrides the gallery's choice in both directions.
    KwWwwParms set;
    QVERIFY((set.SetMinimise(true).flags & WwwParms::Minimise) != 0);
    QVERIFY((set.SetMinimise(false).flags & WwwParms::Minimise) == 0);
  }

  void thePageKindFollowsTheGiftPlayer() {
    SettingsWorld world;
    // The application object may outlive this test, so its value is kept and put back.
    const quint32 old = world.App().giftPlayer;
    world.App().giftPlayer = 0;
    QCOMPARE(KwWwwParms().SetPageKindD().versionLetter, QChar('d'));
    world.App().giftPlayer = 1;
    QCOMPARE(KwWwwParms().SetPageKindD().versionLetter, QChar('g'));
    world.App().giftPlayer = old;
  }
};

ZE4_TEST(TestKwWwwParms)
#include "test_KwWwwParms.moc"
