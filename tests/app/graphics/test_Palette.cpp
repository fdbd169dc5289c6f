#include <QtTest/QtTest>

#include "app/graphics/Palette.h"
#include "app/options/UserOptions.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {
bool storeExists = false;
bool StoreExists() { return storeExists; }

// The item store's answer for one test; none again afterwards.
class StoreScope {
 public:
  explicit StoreScope(bool exists) {
    storeExists = exists;
    Palette::SetItemStoreCheck(&StoreExists);
  }
  ~StoreScope() {
    Palette::SetItemStoreCheck(nullptr);
    storeExists = false;
  }
};

// The run's user options for one test, with the gallery view set.
class ViewScope {
 public:
  explicit ViewScope(int view) : prior(UserOptions::Current()) {
    user.viewInGallery.SetValue(Value(view));
    UserOptions::SetCurrent(&user);
  }
  ~ViewScope() { UserOptions::SetCurrent(prior); }

  SettingsWorld world;
  UserOptions user;
  UserOptions* prior;
};
}  // namespace

class TestPalette : public QObject {
  Q_OBJECT

 private slots:
  // The first palette holds the slot for its whole life; a second one made
  // meanwhile neither takes it nor clears it when it goes.
  void slotStaysWithTheFirstPalette() {
    QVERIFY(!Palette::Get());
    {
      Palette first;
      QCOMPARE(Palette::Get(), &first);
      {
        Palette second;
        QCOMPARE(Palette::Get(), &first);
        QVERIFY(!second.single.IsRegistered());
      }
      QCOMPARE(Palette::Get(), &first);
    }
    QVERIFY(!Palette::Get());
  }

  // The colours the gallery and the icons read, and the slots the gallery's
  // item painter reads with the frame falling back to the fill.
  void fixedColours() {
    Palette palette;
    QCOMPARE(palette.accentColour.ToString(""), String("#2d8dfa"));
    QCOMPARE(palette.highlightColour.ToString(""), String("#ffff51"));
    QCOMPARE(palette.scoreColour1.ToString(""), String("#6fecf5"));
    QCOMPARE(palette.scoreColour2.ToString(""), String("#f070ff"));
    const Color panel = palette.panelFrameColour;
    QVERIFY(qAbs(panel.red() - 146) <= 1 && qAbs(panel.green() - 146) <= 1 && qAbs(panel.blue() - 166) <= 1);
    QCOMPARE(palette.FillColourOf(&palette.itemThree, PalItem::Normal).ToString(""), String("#202020"));
    QCOMPARE(palette.FrameColourOf(&palette.itemFour, PalItem::Pressed).ToString(""), String("#40c0ff"));
    // Unset colours stay unset instead of reading as black.
    QVERIFY(!palette.itemThree.Slot(PalItem::Frame, PalItem::Normal).colour.isValid());
    QVERIFY(!palette.itemFour.Slot(PalItem::Fill, PalItem::Normal).colour.isValid());
  }

  void skinColourOfView_data() {
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("colour");
    QTest::newRow("view 1") << true << 1 << "#ffe763";
    QTest::newRow("view 5") << true << 5 << "#d9f5c7";
    QTest::newRow("view 6") << true << 6 << "#d1f3fc";
    QTest::newRow("view 10") << true << 10 << "#f0f0f0";
    QTest::newRow("view 2") << true << 2 << "#d4c7ff";
    QTest::newRow("view 0") << true << 0 << "#d4c7ff";
    QTest::newRow("no store, view 5") << false << 5 << "#ffe763";
    QTest::newRow("no store, view 2") << false << 2 << "#ffe763";
  }
  void skinColourOfView() {
    QFETCH(bool, store);
    QFETCH(int, view);
    QFETCH(QString, colour);
    ViewScope options(view);
    StoreScope items(store);
    Palette palette;
    QCOMPARE(palette.SkinColor().ToString(""), String(colour));
  }
};

ZE4_TEST(TestPalette)
#include "test_Palette.moc"
