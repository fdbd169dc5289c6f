/*
 * Checks which caption id the mystery cover gets from the current game's header state: 13584 when
 * bit 11 is set, otherwise, or without a game, 12487.
 */
#include <QtTest/QtTest>

#include "app/KwApp.h"
#include "app/graphics/GameDrawing.h"
#include "tests/TestRegistry.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using kwtest::FakeGame;
using kwtest::FreshKwApp;

namespace {

class MadeGame : public FakeGame {
 public:
  quint32 HeaderState() const override { return state; }
  quint32 state = 0;
};

}  // namespace

class TestMysteryCover : public QObject {
  Q_OBJECT

 private slots:
  void captionNamesTheCreatorsPuzzle_data() {
    QTest::addColumn<bool>("game");
    QTest::addColumn<quint32>("state");
    QTest::addColumn<int>("caption");
    QTest::newRow("no puzzle") << false << 0u << 12487;
    // 0x7ff sets bits 0 to 10 and 0x800 sets bit 11 alone, so the two rows differ exactly at the
    // deciding bit.
    QTest::newRow("bit 11 clear") << true << 0x7ffu << 12487;
    QTest::newRow("made by the creator") << true << 0x800u << 13584;
  }
  void captionNamesTheCreatorsPuzzle() {
    QFETCH(bool, game);
    QFETCH(quint32, state);
    FreshKwApp fresh;
    MadeGame made;
    made.state = state;
    if (game) fresh.App().SetGame(&made);
    QTEST(MysteryCoverCaption().Value(), "caption");
    // The game is destroyed before the application scope, so it is detached first.
    fresh.App().SetGame(nullptr);
  }
};

ZE4_TEST(TestMysteryCover)
#include "test_MysteryCover.moc"
