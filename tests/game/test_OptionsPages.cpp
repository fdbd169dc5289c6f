// Every control of every page of the options window, opened from a game
// in play and used as the player uses it: a box or a button clicked, a
// list or a slider moved on by a step.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <optional>

#include "tests/game/CommandSweepKit.h"
#include "app/AppSeams.h"
#include "tests/TestRegistry.h"
#include "windows/options/WOptsPage.h"
#include "windows/options/WOptsSounds.h"

using namespace sweeptest;

namespace {

const int pageIds[] = {WOptions::kPageGame,     WOptions::kPageProgram, WOptions::kPageSounds, WOptions::kPageAdvanced,
                       WOptions::kPageGallery,  WOptions::kPageAccount, WOptions::kPageAbout};

WOptions* ShownOptions() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<WOptions*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// The window on the page, as the desk's options entry opens it, but not
// modal: the test uses it.
WOptsPage* OpenPage(Sweep& sweep, int pageId) {
  WOptions* window = ShownOptions();
  if (!window) window = new WOptions(IdNum(pageId), WOptions::Run::Shown);
  sweep.Settle();
  window = ShownOptions();
  if (!window || !window->FindPage(IdNum(pageId))) return nullptr;
  window->SetCurrentPage(IdNum(pageId));
  sweep.Settle();
  return window->FindPage(IdNum(pageId));
}

void CloseOptions(Sweep& sweep) {
  if (WOptions* window = ShownOptions()) window->CloseWithResult(IdNum(BaseMessageBox::kCancelId));
  sweep.Settle();
}

int ControlId(QWidget* widget) {
  auto* control = dynamic_cast<AWidget*>(widget);
  return control ? control->GetId().Get() : 0;
}

// What a player can do with a control: click it, or move it on a step.
bool Usable(QWidget* widget) {
  return ControlId(widget) != 0 && widget->isVisible() &&
         (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
          qobject_cast<QAbstractSlider*>(widget));
}

QList<QWidget*> Controls(WOptsPage& page) {
  QList<QWidget*> usable;
  for (QWidget* widget : page.findChildren<QWidget*>())
    if (Usable(widget)) usable << widget;
  return usable;
}

QString ControlCaption(QWidget* widget) {
  QString caption;
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) caption = Caption(button->text());
  if (caption.isEmpty()) caption = Caption(widget->toolTip());
  if (caption.isEmpty()) caption = Caption(QString(Tr(IdNum(ControlId(widget)))));
  // A control without a text of its own is told by the tip its page shows
  // for it when the pointer rests on it.
  if (caption.isEmpty())
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
      if (auto* page = dynamic_cast<WOptsPage*>(up)) {
        HoverParms hover;
        hover.id = IdNum(ControlId(widget));
        QryToolTip ask(hover);
        page->Event(ask);
        caption = Caption(QString(ask.tip));
        break;
      }
  return caption;
}

// Where a player clicks a button: a check box laid out wider than its
// caption takes a click only on its square and its caption, so it is
// clicked in the middle of those.
QPoint ClickPoint(QAbstractButton& button) {
  if (auto* box = qobject_cast<QCheckBox*>(&button)) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    option.icon = box->icon();
    option.iconSize = box->iconSize();
    return box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box).center();
  }
  return button.rect().center();
}

// The sounds page plays its test sounds a second apart on Qt's own timer,
// which the stopped clock does not move: two seconds are passed by hand,
// so that a pick and a drop are each asked for once.
void PassTestSeconds(QWidget* widget) {
  if (ControlId(widget) != WOptsSounds::kTestSounds) return;
  for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
    if (auto* page = dynamic_cast<WOptsSounds*>(up)) {
      page->Tick();
      page->Tick();
      return;
    }
}

void Use(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(*button));
    PassTestSeconds(widget);
  } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
    // The next choice, or the one before at the end of the list.
    list->setFocus();
    QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(widget)) {
    slider->setFocus();
    QTest::keyClick(slider, slider->value() < slider->maximum() ? Qt::Key_PageUp : Qt::Key_PageDown);
  }
}

// The program page's box that carries its per-game changes over to the
// game in play, and one of those changes.
constexpr int kCarryToGame = 12496;
constexpr int kHideMiniImage = 12501;

// The carrying box stores nothing and shows nothing: it rules the changes
// made after it. Cleared, a change of the mini image on the program page
// leaves the game in play as it is; checked again, each change reaches the
// game.
void CheckCarry(Sweep& sweep, WOptsPage& page, QWidget* carry) {
  QWidget* mini = nullptr;
  for (QWidget* widget : Controls(page))
    if (ControlId(widget) == kHideMiniImage) mini = widget;
  auto* box = qobject_cast<QAbstractButton*>(carry);
  QVERIFY(mini && box);
  PropsOfId* gameMini = sweep.Game().gameOptions.FindById(IdNum(kHideMiniImage));
  QVERIFY(gameMini);
  QVERIFY(box->isChecked());
  Use(carry);
  sweep.Settle();
  QVERIFY(!box->isChecked());
  const QVariant kept = gameMini->Value();
  Use(mini);
  sweep.Settle();
  QCOMPARE(gameMini->Value().toInt(), kept.toInt());
  Use(carry);
  sweep.Settle();
  QVERIFY(box->isChecked());
  for (int step = 0; step < 2; ++step) {
    Use(mini);
    sweep.Settle();
    QCOMPARE(gameMini->Value().toInt() != 0, qobject_cast<QAbstractButton*>(mini)->isChecked());
  }
}

// The account page's first row: its address and its current mark.
constexpr int kFirstAddress = 12625;
constexpr int kFirstCurrent = 12650;

// The accounts a row's check left, taken away again for the rows after.
struct AccountsCleared {
  ~AccountsCleared() {
    if (KwApp* app = KwApp::Get()) {
      app->Accounts().Clear();
      app->Accounts().Save();
    }
  }
};

// The sounds page's pair of boxes that work as a choice of one.
constexpr int kSoftSounds = 12559;
constexpr int kNormalSounds = 12558;

// What the sounds page plays is what its test buttons do: a slot played
// is noted as the player hears it.
class HeardSound : public SoundOutput {
 public:
  void Start(int) override {}
  void Stop(int) override {}
  void Play(int slot) override { Heard(slot); }
  bool PlayNow(int slot, float) override {
    Heard(slot);
    return true;
  }
  void SetGameInPlay(bool) override {}

 private:
  static void Heard(int slot) {
    if (Told* told = CurrentTold()) told->notices << QStringLiteral("plays sound %1").arg(slot);
  }
};

// A control found doing nothing a player can see goes here with what it
// was seen to do, while it waits to be mended; a row that starts working
// tells by passing unexpectedly. None waits now.
QString KnownGap(int page, int id) {
  static const QHash<QPair<int, int>, QString> gaps;
  return gaps.value(qMakePair(page, id));
}

}  // namespace

class TestOptionsPages : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
    keptRoles = AppRoles::Installed();
    AppRoleSet roles = keptRoles;
    roles.sound = &heard;
    AppRoles::Install(roles);
  }
  void cleanupTestCase() {
    CloseOptions(*sweep);
    sweep.reset();
    AppRoles::Install(keptRoles);
  }
  void init() {
    CloseOptions(*sweep);
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
  }

  void control_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("enabled");
    sweep->Fresh();
    int pages = 0;
    for (int pageId : pageIds) {
      WOptsPage* page = OpenPage(*sweep, pageId);
      if (!page) continue;
      ++pages;
      const QString pageName = Caption(QString(Tr(IdNum(pageId))));
      QHash<int, int> seen;
      for (QWidget* widget : Controls(*page)) {
        const int id = ControlId(widget);
        const int nth = seen[id]++;
        const QString caption = ControlCaption(widget);
        QString row = QStringLiteral("%1 page: %2 (%3)").arg(pageName, caption).arg(id);
        if (nth > 0) row += QStringLiteral(" #%1").arg(nth + 1);
        QTest::newRow(qPrintable(row)) << pageId << id << nth << caption << widget->isEnabled();
      }
    }
    CloseOptions(*sweep);
    QVERIFY2(pages > 0, "the options window has no page");
  }
  void control() {
    QFETCH(int, page);
    QFETCH(int, id);
    QFETCH(int, nth);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);
    // A row before may have left the web service switched off, which
    // disables the account rows.
    const bool firstAccount = page == WOptions::kPageAccount && id == kFirstCurrent;
    if (firstAccount && KwApp::Get()) KwApp::Get()->User().kwcloudOptout.SetValue(Value(0));
    WOptsPage* shown = OpenPage(*sweep, page);
    QVERIFY(shown);
    QPointer<QWidget> control;
    int count = 0;
    for (QWidget* widget : Controls(*shown))
      if (ControlId(widget) == id && count++ == nth) control = widget;
    QVERIFY2(control, "the control is not on its page");
    // A control the player cannot use tells why by its caption.
    if (!enabled) {
      QVERIFY(!control->isEnabled());
      QVERIFY2(!caption.isEmpty(), "a disabled control without a caption");
      return;
    }
    // The choice already made among a group's buttons is only shown; the
    // sounds page's soft and normal sets are such a pair of boxes.
    const bool pair = id == kSoftSounds || id == kNormalSounds;
    if (auto* button = qobject_cast<QAbstractButton*>(control.data());
        button && button->isCheckable() && (button->autoExclusive() || pair) && button->isChecked())
      return;
    if (page == WOptions::kPageProgram && id == kCarryToGame) {
      CheckCarry(*sweep, *shown, control.data());
      return;
    }
    // The current mark of a row with no address stores nothing; the player
    // gives the row an address first, and the mark makes it the account.
    std::optional<AccountsCleared> cleared;
    if (firstAccount) {
      cleared.emplace();
      QVERIFY2(KwApp::Get() && KwApp::Get()->Accounts().Count() == 0, "a fresh start has an account");
      shown->SetChild(IdNum(kFirstAddress), Value(QVariant(QStringLiteral("player@example.org"))), ValueSetOpts(false));
    }
    const QString gap = KnownGap(page, id);
    sweep->Check(id, caption, [control] { if (control) Use(control.data()); },
                 [&gap] {
                   if (!gap.isEmpty()) QEXPECT_FAIL("", qPrintable(gap), Abort);
                 });
    if (firstAccount) QCOMPARE(QString(KwApp::Get()->Accounts().CurrentName()), QStringLiteral("player@example.org"));
  }

 private:
  std::unique_ptr<Sweep> sweep;
  HeardSound heard;
  AppRoleSet keptRoles;
};

ZE4_TEST(TestOptionsPages)
#include "test_OptionsPages.moc"
