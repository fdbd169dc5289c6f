// Every button of the action bar under the board, clicked in a game in
// play.

#include "tests/game/CommandSweepKit.h"
#include "tests/TestRegistry.h"

using namespace sweeptest;

namespace {
// The buttons of the inner bar the running mode shows.
QList<QToolButton*> BarButtons() {
  WKwDesk* desk = WKwDesk::Get();
  WAcBar* outer = desk ? desk->AcBar() : nullptr;
  if (!outer) return {};
  // The gift bar is used only when it exists and is visible; otherwise the normal bar is. With no
  // desk, outer bar or inner bar the list is empty, which button_data turns into a failure.
  WAcBar* inner = outer->GiftBar() && outer->GiftBar()->isVisible() ? outer->GiftBar() : outer->NormalBar();
  return inner ? inner->findChildren<QToolButton*>() : QList<QToolButton*>();
}

int ButtonId(QToolButton* button) {
  // A button that is no AWidget gets id 0, so several such buttons would share that id.
  auto* widget = dynamic_cast<AWidget*>(button);
  return widget ? widget->GetId().Get() : 0;
}
}  // namespace

class TestActionBarButtons : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
  }
  void cleanupTestCase() { sweep.reset(); }
  void init() {
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
  }

  void button_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("caption");
    // Qt Test calls the data function before init runs for a row, so the listing needs its own
    // fresh game.
    sweep->Fresh();
    const QList<QToolButton*> buttons = BarButtons();
    QVERIFY(!buttons.isEmpty());
    for (QToolButton* button : buttons) {
      const int id = ButtonId(button);
      const QString caption = Caption(QString(Tr(IdNum(id))));
      QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(caption).arg(id))) << id << caption;
    }
  }
  void button() {
    QFETCH(int, command);
    QFETCH(QString, caption);
    QPointer<QToolButton> button;
    // init has begun a fresh game since the listing, so the button is looked up again by its id;
    // if two share it, the last one is taken.
    for (QToolButton* each : BarButtons())
      if (ButtonId(each) == command) button = each;
    QVERIFY(button);
    QVERIFY(button->isVisible());
    sweep->Check(
        command, caption,
        [button] {
          // The QPointer reads null if the button was destroyed before the click.
          if (button) QTest::mouseClick(button.data(), Qt::LeftButton, Qt::NoModifier, button->rect().center());
        },
        [command] { ExpectKnownFault(command); });
  }

 private:
  std::unique_ptr<Sweep> sweep;
};

ZE4_TEST(TestActionBarButtons)
#include "test_ActionBarButtons.moc"
