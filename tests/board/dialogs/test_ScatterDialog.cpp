// The scatter dialog: the pages show the two presets, OK stores both and
// keeps the bits without a box, a scatter stores only the visible page's
// boxes (and drops the rest), cancel stores nothing, the animation choice
// is written at once, the buttons a game needs, the colour choice a black
// and white picture has not, and the undo button following the record.

#include <QtTest/QtTest>
#include <functional>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/win/controls/TabBar.h"
#include "app/options/UserOptions.h"
#include "board/dialogs/Scatter.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"

using dialogtest::Click;
using dialogtest::IsChecked;
using dialogtest::IsEnabled;

namespace {

constexpr int kDefaultCtl = 0xf00;
constexpr int kDefaultAlt = 0x600;

// A 3 x 3 game in play on the scene's board with the presets and choices
// given, put back afterwards.
struct ScatterTable {
  explicit ScatterTable(int ctl = kDefaultCtl, int alt = kDefaultAlt) : scene(3, 3) {
    UserOptions& user = KwApp::Get()->User();
    keptCtl = user.scatterFlagsCtl.GetInt();
    keptAlt = user.scatterFlagsAlt.GetInt();
    keptNoAnim = user.scatterNoAnim.GetBool();
    user.scatterFlagsCtl.SetValue(Value(QVariant(ctl)));
    user.scatterFlagsAlt.SetValue(Value(QVariant(alt)));
    user.scatterNoAnim.SetValue(Value(QVariant(1)));
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i) scene.Place(i, Point(100 + 50 * i, 100));
    scene.puzzle.history.Open();
  }
  ~ScatterTable() {
    UserOptions& user = KwApp::Get()->User();
    user.scatterFlagsCtl.SetValue(Value(QVariant(keptCtl)));
    user.scatterFlagsAlt.SetValue(Value(QVariant(keptAlt)));
    user.scatterNoAnim.SetValue(Value(QVariant(keptNoAnim ? 1 : 0)));
    scene.puzzle.history.Reset();
    DeletePendingObjects();
  }
  int Ctl() { return KwApp::Get()->User().scatterFlagsCtl.GetInt(); }
  int Alt() { return KwApp::Get()->User().scatterFlagsAlt.GetInt(); }
  // Runs the dialog with the step inside its loop; false when the step
  // never found the dialog.
  bool Run(const std::function<void(WScatter&)>& step) {
    bool reached = false;
    boxtest::LoopDriver driver({[&] {
      WScatter* dialog = dialogtest::Open<WScatter>();
      if (!dialog) return;
      reached = true;
      step(*dialog);
    }});
    WScatter::Open(*scene.main);
    return reached;
  }

  spritetest::Scene scene;
  langtest::EnglishScope english;
  int keptCtl = 0;
  int keptAlt = 0;
  bool keptNoAnim = false;
};

const int kBoxes[] = {13140, 13141, 13142, 13144, 13145, 13146, 13147};

// The page's checked boxes, in id order.
QList<int> CheckedOn(WSubScatter& page) {
  QList<int> on;
  for (const int id : kBoxes)
    if (IsChecked(page, id)) on << id;
  return on;
}

// The dialog has no cancel button: Escape cancels it.
void Cancel(WScatter& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }

void ShowPage(WScatter& dialog, int tab) {
  if (auto* tabs = dynamic_cast<TabBar*>(dialog.FindChild(IdNum(WScatter::kTabs)))) {
    for (int i = 0; i < tabs->Count(); ++i)
      if (tabs->TabId(i).Is(tab)) tabs->setCurrentIndex(i);
  }
}

}  // namespace

class TestScatterDialog : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallSignalBridge(); }

  // The default presets: the first keeps every area clear, the second the
  // selection and the mini image; neither leaves pieces where they are.
  void thePagesShowTheDefaultPresets() {
    ScatterTable table;
    QList<int> first, second;
    QVERIFY(table.Run([&](WScatter& dialog) {
      first = CheckedOn(*dialog.Page(1));
      second = CheckedOn(*dialog.Page(2));
      Click(dialog, WScatter::kClose);
    }));
    QCOMPARE(first, (QList<int>{13144, 13145, 13146, 13147}));
    QCOMPARE(second, (QList<int>{13145, 13146}));
  }

  // OK stores both pages from their stored words: bit 13, which no box
  // shows, stays. Cancel and Close store nothing.
  void okStoresBothPagesAndKeepsTheirOtherBits_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("alt");
    QTest::newRow("ok") << 130 << (0x2000 | 0xf00 | 0x1) << (0x2000 | 0x600 | 0x800);
    QTest::newRow("cancel") << 131 << (0x2000 | 0xf00) << (0x2000 | 0x600);
    QTest::newRow("close") << 134 << (0x2000 | 0xf00) << (0x2000 | 0x600);
  }
  void okStoresBothPagesAndKeepsTheirOtherBits() {
    QFETCH(int, command);
    ScatterTable table(0x2000 | kDefaultCtl, 0x2000 | kDefaultAlt);
    QVERIFY(table.Run([&](WScatter& dialog) {
      Click(*dialog.Page(1), WScatter::kKeepMarked);
      Click(*dialog.Page(2), WScatter::kArea4);
      if (command == 131)
        Cancel(dialog);
      else
        Click(dialog, command);
    }));
    QTEST(table.Ctl(), "ctl");
    QTEST(table.Alt(), "alt");
  }

  // A scatter from the dialog starts from no bits: the visible page's
  // preset is stored without bit 13, and the other page's stays as it was.
  void aScatterStoresTheVisiblePageOnly_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("ctl");
    QTest::addColumn<int>("alt");
    QTest::newRow("first page") << int(WScatter::kPage1) << 0xf00 << (0x2000 | 0x600);
    QTest::newRow("second page") << int(WScatter::kPage2) << (0x2000 | 0xf00) << 0x600;
  }
  void aScatterStoresTheVisiblePageOnly() {
    QFETCH(int, tab);
    ScatterTable table(0x2000 | kDefaultCtl, 0x2000 | kDefaultAlt);
    QVERIFY(table.Run([&](WScatter& dialog) {
      ShowPage(dialog, tab);
      Click(dialog, WScatter::kScatterNow);
      Cancel(dialog);
    }));
    QTEST(table.Ctl(), "ctl");
    QTEST(table.Alt(), "alt");
  }

  // The undo button is there while nothing is being recorded and is
  // enabled while the last scatter can be taken back.
  void theUndoButtonFollowsTheRecord() {
    ScatterTable table;
    bool before = true, afterScatter = false, afterUndo = true;
    Point moved, back;
    const Point start = table.scene.puzzle.GetPiece(0)->rect.TopLeft();
    QVERIFY(table.Run([&](WScatter& dialog) {
      before = IsEnabled(dialog, WScatter::kUndoScatter);
      Click(dialog, WScatter::kScatterNow);
      afterScatter = IsEnabled(dialog, WScatter::kUndoScatter);
      moved = table.scene.puzzle.GetPiece(0)->rect.TopLeft();
      Click(dialog, WScatter::kUndoScatter);
      afterUndo = IsEnabled(dialog, WScatter::kUndoScatter);
      back = table.scene.puzzle.GetPiece(0)->rect.TopLeft();
      Click(dialog, WScatter::kClose);
    }));
    QVERIFY(!before);
    QVERIFY(afterScatter);
    QVERIFY(!afterUndo);
    QVERIFY(moved != start);
    QCOMPARE(back, start);
  }

  // Scatter and undo need a game in play; the colour choice needs colours.
  void theButtonsAndChoicesFitTheGame_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("blackWhite");
    QTest::newRow("colour game") << true << false;
    QTest::newRow("black and white game") << true << true;
    QTest::newRow("no game in play") << false << false;
  }
  void theButtonsAndChoicesFitTheGame() {
    QFETCH(bool, playing);
    QFETCH(bool, blackWhite);
    ScatterTable table;
    if (!playing) table.scene.puzzle.state |= PuzHeader::StLoading;
    if (blackWhite) table.scene.puzzle.level.flags |= PuzLevel::BlackWhite;
    bool scatter = false, undo = false, byColour = false;
    QVERIFY(table.Run([&](WScatter& dialog) {
      scatter = dialog.HasChild(IdNum(WScatter::kScatterNow));
      undo = dialog.HasChild(IdNum(WScatter::kUndoScatter));
      byColour = dialog.HasChild(IdNum(WScatter::kByColour));
      Click(dialog, WScatter::kClose);
    }));
    table.scene.puzzle.state &= ~quint32(PuzHeader::StLoading);
    QCOMPARE(scatter, playing);
    QCOMPARE(undo, playing);
    QCOMPARE(byColour, !blackWhite);
  }

  // The animation choice is the option's at once, even when the dialog is
  // then cancelled; the colour choice becomes the game's and the option's.
  void theChoicesAreWrittenAtOnce() {
    ScatterTable table;
    UserOptions& user = KwApp::Get()->User();
    const bool keptByColour = user.scatterByColor.GetBool();
    user.scatterByColor.SetValue(Value(QVariant(0)));
    QVERIFY(table.Run([&](WScatter& dialog) {
      Click(dialog, WScatter::kNoAnimation);
      Click(dialog, WScatter::kByColour);
      Cancel(dialog);
    }));
    QVERIFY(!user.scatterNoAnim.GetBool());
    QVERIFY(user.scatterByColor.GetBool());
    QVERIFY(table.scene.puzzle.level.flags & PuzLevel::ScatterByColour);
    user.scatterByColor.SetValue(Value(QVariant(keptByColour ? 1 : 0)));
  }

  void helpOpensItsTopic() {
    ScatterTable table;
    dialogtest::HelpRecorder help;
    QVERIFY(table.Run([&](WScatter& dialog) {
      Click(dialog, WScatter::kHelp);
      Click(dialog, WScatter::kClose);
    }));
    QCOMPARE(dialogtest::HelpRecorder::topics(), QStringList{"wscatter"});
  }
};

ZE4_TEST(TestScatterDialog)
#include "test_ScatterDialog.moc"
