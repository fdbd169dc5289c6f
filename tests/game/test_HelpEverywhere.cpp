// The game's own help opened where the player asks for it: the desk's Help
// menu during a game, the help key in the gallery and the help button of
// the options window. The help shows the topic of that place; a click on a
// link in its text shows the linked topic, and Back the first one again.

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "tests/TestRegistry.h"
#include "tests/game/CommandSweepKit.h"
#include "tests/game/OptionsWindowKit.h"

using namespace sweeptest;
using namespace optionsplay;

namespace helpeverywhere {

// What the player read in the help window, step by step.
struct Read {
  QStringList shown;
  bool linkFound = false;
  bool backFound = false;
};

QString Shown(Help& help) {
  WHelp* window = help.window;
  if (!window || !window->isVisible()) return QStringLiteral("no help window");
  return window->Browser()->source().toString() + QLatin1String(" | ") +
         window->Browser()->documentTitle();
}

void ClickChild(Help& help, int id, bool* found = nullptr) {
  QWidget* button = help.window ? Control(help.window, id) : nullptr;
  const bool there = button && button->isVisible() && button->isEnabled();
  if (found) *found = there;
  if (there) QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// The topic shown, then a click on the link, then Back; the help window
// is the help's own at each step.
void FollowAndReturn(Help& help, const QString& link, Sweep& sweep, Read& read) {
  sweep.Settle();
  read.shown << Shown(help);
  read.linkFound = help.window && ClickLink(*help.window->Browser(), link);
  sweep.Settle();
  read.shown << Shown(help);
  ClickChild(help, WHelp::kBackId, &read.backFound);
  sweep.Settle();
  read.shown << Shown(help);
  ClickChild(help, WHelp::kCloseId);
  sweep.Settle();
}

}  // namespace helpeverywhere

using namespace helpeverywhere;

class TestHelpEverywhere : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
#ifndef ZE4_BUILT_HELP
    QSKIP("no help container is built here");
#else
    sweep = std::make_unique<Sweep>();
    QVERIFY(sweep->ok);
    priorAnimations = gametest::Shared()->User().noAnimations.AsValue();
    gametest::Shared()->User().noAnimations.SetValue(Value(1));
#endif
  }
  void cleanupTestCase() {
    sweep.reset();
    if (gametest::Shared()) gametest::Shared()->User().noAnimations.SetValue(priorAnimations);
  }

  void aLinkFollowedAndBack_data() {
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("linked");
    QTest::newRow("the desk's Help menu") << "desk"
                                          << "pieces.htm | Moving the pieces"
                                          << "wscore.htm"
                                          << "wscore.htm | Scores";
    QTest::newRow("the help key in the gallery") << "gallery"
                                                 << "gallery.htm | The gallery"
                                                 << "wload.htm"
                                                 << "wload.htm | Starting a puzzle";
    QTest::newRow("the options window's help button") << "options"
                                                      << "pgmoptions.htm | Program options"
                                                      << "gameoptions.htm"
                                                      << "gameoptions.htm | Game options";
  }
  void aLinkFollowedAndBack() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, place);
    QFETCH(QString, topic);
    QFETCH(QString, link);
    QFETCH(QString, linked);
    sweep->Fresh();
    QVERIFY(sweep->Game().IsPlaying());
    Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en");
    help.Load();
    AWindow::SetHelpOpener(&ShowApplicationHelp);
    Read read;
    bool helpShown = false;
    QObject waiting;
    // The help of a modal window is modal too and runs its loop inside
    // the click that asks for it.
    OnceOpen<WHelp>(
        waiting, [&](WHelp*) { FollowAndReturn(help, link, *sweep, read); }, &helpShown,
        [&help](WHelp* window) {
          return help.window == window && window->Browser() &&
                 !window->Browser()->source().isEmpty();
        });
    if (place == "desk") {
      Action* entry = DeskMenuEntry(169);
      QVERIFY(entry);
      entry->trigger();
    } else if (place == "gallery") {
      WDir* gallery = OpenTheGallery(*sweep);
      QVERIFY(gallery);
      QWidget* focused = gallery->puzzlesList;
      focused->setFocus();
      QTest::keyClick(focused, Qt::Key_F1);
    } else {
      bool onProgramPage = false;
      QVERIFY(InTheOptionsWindow(*sweep, From::Desk, [&](WOptions& window) {
        onProgramPage = ClickTab(window, WOptions::kPageProgram);
        if (QWidget* button = Control(&window, 169); button && onProgramPage)
          QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
      }));
      QVERIFY(onProgramPage);
    }
    sweep->Settle();
    AWindow::SetHelpOpener(&NoteHelp);
    QVERIFY2(helpShown, "no help window came");
    QVERIFY2(read.linkFound,
             qPrintable(QStringLiteral("no link to %1 in %2").arg(link, read.shown.value(0))));
    QVERIFY2(read.backFound, "Back is not there to be clicked");
    QCOMPARE(read.shown, (QStringList{topic, linked, topic}));
    if (WDir* gallery = ShownGallery()) gallery->hide();
#endif
  }

 private:
  std::unique_ptr<Sweep> sweep;
  Value priorAnimations;
};

ZE4_TEST(TestHelpEverywhere)
#include "test_HelpEverywhere.moc"
