// The piece filter's dialog: its choices follow the puzzle's shape family,
// every change applies at once (the border winning over a knob count that
// stays set, the connected-pieces bit alone hiding everything), Cancel in
// each of its forms restores the filter with its value byte, a tray button
// moves only the shown pieces and opens its tray, and with no filter the
// tray buttons are disabled.

#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "board/dialogs/FilterPieces.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/SpriteTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"

using dialogtest::Click;
using dialogtest::IsChecked;
using dialogtest::IsEnabled;

namespace {

// A 3 x 3 puzzle on the board, every piece's outline its cell (no knobs),
// with the game's six trays; the centre piece is the only one off the
// border.
struct FilterTable {
  explicit FilterTable(int shape = 5) : scene(3, 3), animations(false) {
    scene.puzzle.level.shape = shape;
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i) scene.Place(i, Point(50 * i, 40));
    for (int n = 0; n < 6; ++n) scene.AddTray(n, Rect(100 + 40 * n, 300, 300, 200));
  }
  ~FilterTable() { scene.puzzle.SetPieceFilter(PieceFilter()); }
  void SetFilter(quint16 flags, quint8 value) {
    PieceFilter filter;
    filter.flags = flags;
    filter.value = value;
    scene.puzzle.SetPieceFilter(filter);
  }
  int Shown() const {
    int shown = 0;
    for (int i = 0; i < scene.puzzle.CountPieces(); ++i) shown += scene.puzzle.GetPiece(i)->IsVisible() ? 1 : 0;
    return shown;
  }
  bool Run(const std::function<void(WFilterPieces&)>& step) {
    bool reached = false;
    boxtest::LoopDriver driver({[&] {
      WFilterPieces* dialog = dialogtest::Open<WFilterPieces>();
      if (!dialog) return;
      reached = true;
      step(*dialog);
    }});
    WFilterPieces::Open(scene.puzzle);
    return reached && driver.Left() == 0;
  }

  spritetest::Scene scene;
  langtest::EnglishScope english;
  dialogtest::AnimationsScope animations;
};

bool Has(WFilterPieces& dialog, int id) { return dialog.FindChild(IdNum(id)) != nullptr; }

}  // namespace

class TestFilterPieces : public QObject {
  Q_OBJECT

 private slots:
  // The controls report clicks and changes as the program's do.
  void initTestCase() { InstallSignalBridge(); }

  void choicesFollowTheShape_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("borderIsCheckBox");
    QTest::addColumn<bool>("knobs");
    QTest::addColumn<bool>("marked");
    QTest::newRow("steps") << 2 << true << false << false;
    QTest::newRow("mosaic") << 4 << true << false << false;
    QTest::newRow("patches") << 12 << true << false << false;
    QTest::newRow("starry") << 1 << false << false << true;
    QTest::newRow("classic") << 5 << false << true << false;
  }
  // 2, 4 and 12 get the border as a check box alone; 1 the mark; the rest
  // the five knob counts. A marked filter that is on still shows 13044
  // unchecked.
  void choicesFollowTheShape() {
    QFETCH(int, shape);
    QFETCH(bool, borderIsCheckBox);
    QFETCH(bool, knobs);
    QFETCH(bool, marked);
    FilterTable table(shape);
    if (marked) table.SetFilter(PieceFilter::kMarked, 0);
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      QWidget* border = dialogtest::Control(dialog, WFilterPieces::kBorder);
      QVERIFY(border);
      QCOMPARE(qobject_cast<QCheckBox*>(border) != nullptr, borderIsCheckBox);
      QCOMPARE(qobject_cast<QRadioButton*>(border) != nullptr, !borderIsCheckBox);
      for (int i = 0; i < WFilterPieces::kKnobChoices; ++i) QCOMPARE(Has(dialog, WFilterPieces::kKnobs + i), knobs);
      QCOMPARE(Has(dialog, WFilterPieces::kMarked), marked);
      if (marked) QVERIFY(!IsChecked(dialog, WFilterPieces::kMarked));
      SendCommand(&dialog, IdNum(WFilterPieces::kCancel));
    }));
  }

  // Each choice applies while the dialog is open: a knob count nobody has
  // hides all, the border then shows the eight border pieces though the
  // knob bit stays set, and OK keeps what was applied.
  void eachChangeAppliesAtOnce() {
    FilterTable table;
    int afterKnob = -1, afterBorder = -1;
    PieceFilter applied;
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      Click(dialog, WFilterPieces::kKnobs + 1);
      afterKnob = table.Shown();
      Click(dialog, WFilterPieces::kBorder);
      afterBorder = table.Shown();
      applied = table.scene.puzzle.filter;
      Click(dialog, WFilterPieces::kOk);
    }));
    QCOMPARE(afterKnob, 0);
    QCOMPARE(afterBorder, 8);
    QCOMPARE(int(applied.flags), PieceFilter::kBorder | PieceFilter::kKnobs);
    QCOMPARE(int(applied.value), 1);
    QCOMPARE(int(table.scene.puzzle.filter.flags), PieceFilter::kBorder | PieceFilter::kKnobs);
    QVERIFY(!boxtest::OpenModal());
  }

  // The connected-pieces bit with no choice of what to show hides them all.
  void leavingOutConnectedAloneHidesAll() {
    FilterTable table;
    int shown = -1;
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      Click(dialog, WFilterPieces::kNoLinked);
      shown = table.Shown();
      Click(dialog, WFilterPieces::kOk);
    }));
    QCOMPARE(shown, 0);
    QCOMPARE(int(table.scene.puzzle.filter.flags), int(PieceFilter::kNoLinked));
  }

  void cancelRestoresTheFilter_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Cancel") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
  }
  // After several changes Cancel, Escape and the close box give back the
  // filter of the opening, value byte and all.
  void cancelRestoresTheFilter() {
    QFETCH(int, how);
    FilterTable table;
    table.SetFilter(PieceFilter::kKnobs, 3);
    PieceFilter changed;
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      Click(dialog, WFilterPieces::kKnobs + 1);
      Click(dialog, WFilterPieces::kBorder);
      Click(dialog, WFilterPieces::kNoFixed);
      changed = table.scene.puzzle.filter;
      if (how == 0)
        Click(dialog, WFilterPieces::kCancel);
      else if (how == 1)
        QTest::keyClick(&dialog, Qt::Key_Escape);
      else
        dialog.close();
    }));
    QCOMPARE(int(changed.value), 1);
    QCOMPARE(int(table.scene.puzzle.filter.flags), int(PieceFilter::kKnobs));
    QCOMPARE(int(table.scene.puzzle.filter.value), 3);
    QCOMPARE(table.Shown(), 0);
    QVERIFY(!boxtest::OpenModal());
  }

  // Without a filter the tray buttons and show-all are disabled; a filter
  // chosen in the dialog enables them.
  void trayButtonsNeedAFilter() {
    FilterTable table;
    bool anyEnabled = true, allEnabledAfter = false;
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      anyEnabled = IsEnabled(dialog, WFilterPieces::kShowAll);
      for (int k = 0; k < 6; ++k) anyEnabled = anyEnabled || IsEnabled(dialog, WFilterPieces::kFirstTray + k);
      Click(dialog, WFilterPieces::kBorder);
      allEnabledAfter = IsEnabled(dialog, WFilterPieces::kShowAll);
      for (int k = 0; k < 6; ++k) allEnabledAfter = allEnabledAfter && IsEnabled(dialog, WFilterPieces::kFirstTray + k);
      Click(dialog, WFilterPieces::kCancel);
    }));
    QVERIFY(!anyEnabled);
    QVERIFY(allEnabledAfter);
  }

  // A tray button sends the border pieces into its tray, leaves the hidden
  // centre piece on the board, clears the filter and opens the tray.
  void aTrayButtonMovesOnlyTheShownPieces() {
    FilterTable table;
    table.SetFilter(PieceFilter::kBorder, 0);
    Tray& tray = *FindTrayById(desktest::Shared()->Windows().trays, 2);
    tray.flags = Tray::kMinimized;
    QVERIFY(table.Run([&](WFilterPieces& dialog) { Click(dialog, WFilterPieces::kFirstTray + 2); }));
    for (int i = 0; i < table.scene.puzzle.CountPieces(); ++i) {
      const WinId expected = i == 4 ? WinId(WinId::kMainBoard) : WinId(2);
      QVERIFY2(table.scene.puzzle.GetPiece(i)->window == expected, qPrintable(QString::number(i)));
    }
    QVERIFY(!table.scene.puzzle.filter.IsOn());
    QCOMPARE(table.Shown(), 9);
    QVERIFY(tray.IsOpen());
    QVERIFY(!boxtest::OpenModal());
  }

  // Show all clears the filter and closes; the faint-pieces box sets its
  // option and leaves the filter alone.
  void showAllAndFaintPieces() {
    FilterTable table;
    table.SetFilter(PieceFilter::kBorder, 0);
    const bool faint = KwApp::Get()->User().hiddenPiecesTransparent.GetBool();
    PieceFilter afterFaint;
    QVERIFY(table.Run([&](WFilterPieces& dialog) {
      Click(dialog, WFilterPieces::kFaintHidden);
      afterFaint = table.scene.puzzle.filter;
      Click(dialog, WFilterPieces::kShowAll);
    }));
    QCOMPARE(KwApp::Get()->User().hiddenPiecesTransparent.GetBool(), !faint);
    KwApp::Get()->User().hiddenPiecesTransparent.SetValue(Value(QVariant(faint ? 1 : 0)));
    QCOMPARE(int(afterFaint.flags), int(PieceFilter::kBorder));
    QVERIFY(!table.scene.puzzle.filter.IsOn());
    QVERIFY(!boxtest::OpenModal());
  }
};

ZE4_TEST(TestFilterPieces)
#include "test_FilterPieces.moc"
