// The tray options: the title names the tray from 1, OK stores the name,
// the mini-image choices and the one-tray option (the always-digit padded
// into the option text without touching other trays' digits), 13070
// disables 13069 whose state still counts, Escape changes nothing yet
// marks the game changed, and the dialog fades only with animations on.

#include <QtCore/QPointer>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include "board/animation/Animator.h"
#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "board/dialogs/TrayOptions.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"

using dialogtest::Click;
using dialogtest::IsChecked;
using dialogtest::IsEnabled;

namespace {

// A 3 x 3 puzzle in play with four trays, the option texts as given.
struct TrayTable {
  explicit TrayTable(const QString& alwaysDigits, bool oneTray = false) : scene(3, 3), animations(false) {
    for (int n = 0; n < 4; ++n) scene.AddTray(n, Rect(100 + 50 * n, 100, 300, 200));
    KwApp* app = KwApp::Get();
    keptDigits = app->User().miniImageInTraysAlways.GetString();
    keptOneTray = app->User().oneTrayAtATime.GetBool();
    app->User().miniImageInTraysAlways.SetValue(Value(QVariant(alwaysDigits)));
    app->User().oneTrayAtATime.SetValue(Value(QVariant(oneTray ? 1 : 0)));
    scene.puzzle.SetModified(false);
  }
  ~TrayTable() {
    KwApp* app = KwApp::Get();
    app->User().miniImageInTraysAlways.SetValue(Value(QVariant(QString(keptDigits))));
    app->User().oneTrayAtATime.SetValue(Value(QVariant(keptOneTray ? 1 : 0)));
  }
  Tray& TrayAt(int n) { return *FindTrayById(desktest::Shared()->Windows().trays, n); }
  QString Digits() { return QString(KwApp::Get()->User().miniImageInTraysAlways.GetString()); }
  // Runs the dialog for the tray with the steps inside its loop; false when
  // a step never found the dialog.
  bool Run(int tray, const std::function<void(WTrayOptions&)>& step) {
    bool reached = false;
    boxtest::LoopDriver driver({[&] {
      WTrayOptions* dialog = dialogtest::Open<WTrayOptions>();
      if (!dialog) return;
      reached = true;
      step(*dialog);
    }});
    WTrayOptions::Open(scene.main.get(), tray);
    return reached && driver.Left() == 0;
  }

  spritetest::Scene scene;
  langtest::EnglishScope english;
  dialogtest::AnimationsScope animations;
  String keptDigits;
  bool keptOneTray = false;
};

void SetName(WTrayOptions& dialog, const QString& name) {
  if (auto* edit = qobject_cast<QLineEdit*>(dialogtest::Control(dialog, WTrayOptions::kName))) edit->setText(name);
}

}  // namespace

class TestTrayOptions : public QObject {
  Q_OBJECT

 private slots:
  // The controls report clicks and changes as the program's do.
  void initTestCase() { InstallSignalBridge(); }

  // The title names the tray counted from 1, drawn in navy over its
  // silver shadow.
  void theTitleNamesTheTrayFromOne() {
    TrayTable table{QString()};
    QCOMPARE(QString(WTrayOptions::TitleText(2)), QStringLiteral("Tray 3"));
    int navy = 0;
    QVERIFY(table.Run(2, [&](WTrayOptions& dialog) {
      QWidget* title = dialogtest::Control(dialog, WTrayOptions::kTitle);
      if (!title) return;
      const QImage shot = title->grab().toImage();
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
          if (shot.pixelColor(x, y) == QColor(0, 0, 128)) ++navy;
      dialog.CloseWithResult(IdNum(WTrayOptions::kCancel));
    }));
    QVERIFY(navy > 0);
  }

  void okStoresTheChoices_data() {
    QTest::addColumn<int>("tray");
    QTest::addColumn<QString>("digitsBefore");
    QTest::addColumn<bool>("here");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("oneTray");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("digitsAfter");
    QTest::newRow("always padded up to the tray") << 3 << "1" << false << true << false << "Sky" << "1001";
    QTest::newRow("off beyond the end: unchanged") << 3 << "1" << true << false << true << "Sea" << "1";
    QTest::newRow("off clears only its own digit") << 1 << "0110" << false << false << false << "" << "0010";
    QTest::newRow("on keeps the digits after it") << 0 << "0101" << true << true << true << "Edge" << "1101";
  }
  // OK stores the name (an empty one too), the box flag, the tray's digit
  // and the one-tray option, and marks the game changed.
  void okStoresTheChoices() {
    QFETCH(int, tray);
    QFETCH(QString, digitsBefore);
    QFETCH(bool, here);
    QFETCH(bool, always);
    QFETCH(bool, oneTray);
    QFETCH(QString, name);
    QFETCH(QString, digitsAfter);
    TrayTable table(digitsBefore);
    table.TrayAt(tray).name = String("Before");
    QVERIFY(table.Run(tray, [&](WTrayOptions& dialog) {
      if (IsChecked(dialog, WTrayOptions::kMiniHere) != here) Click(dialog, WTrayOptions::kMiniHere);
      if (IsChecked(dialog, WTrayOptions::kMiniAlways) != always) Click(dialog, WTrayOptions::kMiniAlways);
      if (IsChecked(dialog, WTrayOptions::kOneTray) != oneTray) Click(dialog, WTrayOptions::kOneTray);
      SetName(dialog, name);
      Click(dialog, WTrayOptions::kOk);
    }));
    QCOMPARE(table.Digits(), digitsAfter);
    QCOMPARE((table.TrayAt(tray).boxFlags & Tray::kBoxMiniImage) != 0, here);
    QCOMPARE(QString(table.TrayAt(tray).name), name);
    QCOMPARE(KwApp::Get()->User().oneTrayAtATime.GetBool(), oneTray);
    QVERIFY(table.scene.puzzle.IsModified());
    QVERIFY(!boxtest::OpenModal());
  }

  // 13070 disables 13069 at once and enables it again; a disabled 13069's
  // state is still stored.
  void alwaysDisablesHereWhoseStateStillCounts() {
    TrayTable table{QString()};
    bool enabledAtStart = false, disabledByAlways = false, enabledAgain = false;
    QVERIFY(table.Run(1, [&](WTrayOptions& dialog) {
      enabledAtStart = IsEnabled(dialog, WTrayOptions::kMiniHere);
      Click(dialog, WTrayOptions::kMiniHere);
      Click(dialog, WTrayOptions::kMiniAlways);
      disabledByAlways = !IsEnabled(dialog, WTrayOptions::kMiniHere);
      Click(dialog, WTrayOptions::kMiniAlways);
      enabledAgain = IsEnabled(dialog, WTrayOptions::kMiniHere);
      Click(dialog, WTrayOptions::kMiniAlways);
      Click(dialog, WTrayOptions::kOk);
    }));
    QVERIFY(enabledAtStart);
    QVERIFY(disabledByAlways);
    QVERIFY(enabledAgain);
    QVERIFY(table.TrayAt(1).boxFlags & Tray::kBoxMiniImage);
    QCOMPARE(table.Digits(), QStringLiteral("01"));
  }

  // A tray whose digit says always starts with 13069 disabled.
  void anAlwaysTrayStartsWithHereDisabled() {
    TrayTable table(QStringLiteral("001"));
    bool always = false, hereEnabled = true;
    QVERIFY(table.Run(2, [&](WTrayOptions& dialog) {
      always = IsChecked(dialog, WTrayOptions::kMiniAlways);
      hereEnabled = IsEnabled(dialog, WTrayOptions::kMiniHere);
      dialog.CloseWithResult(IdNum(WTrayOptions::kCancel));
    }));
    QVERIFY(always);
    QVERIFY(!hereEnabled);
  }

  // Escape leaves the tray and the options as they were, but the game is
  // marked changed all the same.
  void escapeChangesNothingButMarksTheGame() {
    TrayTable table(QStringLiteral("1"), true);
    table.TrayAt(0).name = String("Kept");
    QVERIFY(table.Run(0, [&](WTrayOptions& dialog) {
      SetName(dialog, QStringLiteral("Lost"));
      Click(dialog, WTrayOptions::kMiniHere);
      Click(dialog, WTrayOptions::kMiniAlways);
      Click(dialog, WTrayOptions::kOneTray);
      QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    QCOMPARE(QString(table.TrayAt(0).name), QStringLiteral("Kept"));
    QCOMPARE(table.TrayAt(0).boxFlags & Tray::kBoxMiniImage, 0);
    QCOMPARE(table.Digits(), QStringLiteral("1"));
    QVERIFY(KwApp::Get()->User().oneTrayAtATime.GetBool());
    QVERIFY(table.scene.puzzle.IsModified());
    QVERIFY(!boxtest::OpenModal());
  }

  void fadesOnlyWithAnimations_data() {
    QTest::addColumn<bool>("animations");
    QTest::newRow("animations on") << true;
    QTest::newRow("animations off") << false;
  }
  // With animations the dialog comes in from transparent and OK fades it
  // out before it closes; without, it shows at once and OK closes it.
  void fadesOnlyWithAnimations() {
    QFETCH(bool, animations);
    TrayTable table{QString()};
    dialogtest::AnimationsScope scope(animations);
    double opacityAtStart = -1;
    bool openAfterOk = false;
    boxtest::LoopDriver driver({[&] {
                                  WTrayOptions* dialog = dialogtest::Open<WTrayOptions>();
                                  if (!dialog) return;
                                  opacityAtStart = dialog->windowOpacity();
                                  Click(*dialog, WTrayOptions::kOk);
                                },
                                [&] {
                                  // Only a fading dialog is still up.
                                  openAfterOk = dialogtest::Open<WTrayOptions>() != nullptr;
                                  FinishAnimators(0);
                                }});
    WTrayOptions::Open(table.scene.main.get(), 0);
    QVERIFY(!boxtest::OpenModal());
    if (animations)
      QVERIFY(opacityAtStart < 1.0);
    else
      QCOMPARE(opacityAtStart, 1.0);
    QCOMPARE(openAfterOk, animations);
  }
};

ZE4_TEST(TestTrayOptions)
#include "test_TrayOptions.moc"
