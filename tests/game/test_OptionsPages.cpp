// Every control of every page of the options window, opened from a game
// in play and used as the player uses it: a box or a button clicked, a
// list or a slider moved on by a step.

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QComboBox>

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
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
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

// The controls found doing nothing a player can see, each with what it
// was seen to do; they are the gaps still to mend, and a row that starts
// working tells by passing unexpectedly.
QString KnownGap(int page, int id) {
  const QString nothing = QStringLiteral("a click changes no option, opens nothing and changes nothing on the desk");
  static const QHash<QPair<int, int>, QString> gaps{
      {{WOptions::kPageGame, 12588}, nothing},     {{WOptions::kPageProgram, 12496}, nothing},
      {{WOptions::kPageProgram, 12541}, nothing},  {{WOptions::kPageProgram, 12522}, nothing},
      {{WOptions::kPageProgram, 12765}, nothing},
      {{WOptions::kPageAdvanced, 13005}, nothing}, {{WOptions::kPageAdvanced, 13173}, nothing},
      {{WOptions::kPageAccount, 12650}, nothing},  {{WOptions::kPageAccount, 12621}, nothing},
  };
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
    const QString gap = KnownGap(page, id);
    sweep->Check(id, caption, [control] { if (control) Use(control.data()); },
                 [&gap] {
                   if (!gap.isEmpty()) QEXPECT_FAIL("", qPrintable(gap), Abort);
                 });
  }

 private:
  std::unique_ptr<Sweep> sweep;
  HeardSound heard;
  AppRoleSet keptRoles;
};

ZE4_TEST(TestOptionsPages)
#include "test_OptionsPages.moc"
