/*
 * Checks the layouts that LayoutBuilder opens: margins, spacing, stretch, alignment, visible
 * bounds and the grid's cursor. A test makes a Host, opens layouts on it with BeginV, BeginH or
 * BeginGrid, and constructs Ctl controls, which place themselves in the layout that is current at
 * that moment. The results are mostly read from the underlying Qt layout. Since creation order
 * decides the place, moving a Ctl or an End call changes what a test checks.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QSpacerItem>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/LayoutTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using layouttest::Ctl;
using layouttest::Host;

namespace {
// The grid cell (row, column) that holds the widget, or (-1, -1).
QPoint CellOf(QGridLayout* grid, QWidget* widget) {
  // indexOf gives -1 for a widget the grid does not hold, and getItemPosition would then leave its
  // results unset. For a spanning widget the cell is the span's upper left one.
  const int index = grid->indexOf(widget);
  if (index < 0) return QPoint(-1, -1);
  int row, column, rowSpan, columnSpan;
  grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  return QPoint(row, column);
}

ALayout* Open(LayoutBuilder& builder, const QString& kind, const WPrms& prms) {
  if (kind == "v") return builder.BeginV(prms);
  if (kind == "h") return builder.BeginH(prms);
  return builder.BeginGrid(prms);
}
}  // namespace

class TestLayout : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this after each test and data row, so that posted events do not carry over into
  // the next one.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  void recordGivesMarginsSpacingAndAlignment_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"v", "h", "grid"}) QTest::newRow(kind) << QString(kind);
  }
  void recordGivesMarginsSpacingAndAlignment() {
    QFETCH(QString, kind);
    Host host;
    LayoutBuilder builder(&host);
    // Qt gives an outermost layout margins of its own; compare nested ones.
    Open(builder, kind, WPrms());
    // No layout is closed in between, so this one and the later ones nest in the one before, and
    // Qt treats none of them as outermost.
    ALayout* plain = Open(builder, kind, WPrms());
    const QMargins qtMargins = plain->QtLayout()->contentsMargins();
    const int qtSpacing = plain->QtLayout()->spacing();
    QCOMPARE(plain->QtLayout()->alignment(), Qt::Alignment());
    // The right and bottom margins are the rectangle's far edges.
    ALayout* given = Open(builder, kind, WPrms().SetRect(4, 2, 10, 6).SetSpacing(0).AlignTop());
    // SetRect takes left, top, width and height: 4 + 10 gives the right margin 14 and 2 + 6 the
    // bottom margin 8.
    QCOMPARE(given->QtLayout()->contentsMargins(), QMargins(4, 2, 14, 8));
    QCOMPARE(given->QtLayout()->spacing(), 0);
    QCOMPARE(given->QtLayout()->alignment(), Qt::AlignTop);
    // A spacing of -1 counts as not given, unlike the 0 above, so Qt's own value stays.
    ALayout* defaults = Open(builder, kind, WPrms().SetSpacing(-1));
    QCOMPARE(defaults->QtLayout()->contentsMargins(), qtMargins);
    QCOMPARE(defaults->QtLayout()->spacing(), qtSpacing);
  }

  void setMarginsTakesLeftForOmittedSides() {
    Host host;
    LayoutBuilder builder(&host);
    ALayout* layout = builder.BeginV();
    layout->SetMargins(0);
    QCOMPARE(layout->QtLayout()->contentsMargins(), QMargins(0, 0, 0, 0));
    layout->SetMargins(3, 5);
    QCOMPARE(layout->QtLayout()->contentsMargins(), QMargins(3, 5, 3, 3));
    layout->SetMargins(1, 2, 3, 4);
    QCOMPARE(layout->QtLayout()->contentsMargins(), QMargins(1, 2, 3, 4));
  }

  // Each kind honours only the spacing calls that fit it.
  void directionalSpacing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("vertical box: only vertical") << "v" << 5 << 9;
    QTest::newRow("horizontal box: only horizontal") << "h" << 9 << 5;
    QTest::newRow("grid: both") << "grid" << 9 << 7;
  }
  void directionalSpacing() {
    QFETCH(QString, kind);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    Host host;
    LayoutBuilder builder(&host);
    // Starts at 5, so in a box an ignored call shows as an unchanged 5 and an honoured one as 9.
    ALayout* layout = Open(builder, kind, WPrms().SetSpacing(5));
    layout->SetHorizontalSpacing(9);
    if (kind == "grid") {
      layout->SetVerticalSpacing(7);
      QCOMPARE(static_cast<QGridLayout*>(layout->QtLayout())->horizontalSpacing(), horizontal);
      QCOMPARE(static_cast<QGridLayout*>(layout->QtLayout())->verticalSpacing(), vertical);
      return;
    }
    QCOMPARE(layout->QtLayout()->spacing(), horizontal);
    // Puts the horizontal box back to 5; the vertical box ignores this call and has 5 already. The
    // vertical 9 then shows in the vertical box alone.
    layout->SetHorizontalSpacing(5);
    layout->SetVerticalSpacing(9);
    QCOMPARE(layout->QtLayout()->spacing(), vertical);
  }

  void boxPlacesWithStretchAndAlignment() {
    Host host;
    LayoutBuilder builder(&host);
    ALayout* layout = builder.BeginH();
    auto* box = static_cast<QBoxLayout*>(layout->QtLayout());
    // The controls place themselves in order of construction, so the stretched one is item 0 and
    // the plain one item 1; what is added below follows as 2, 3 and 4.
    Ctl stretched(&host, WPrms().SetStretch(3).AlignBottom());
    Ctl plain(&host);
    QCOMPARE(box->indexOf(&stretched), 0);
    QCOMPARE(box->stretch(0), 3);
    QCOMPARE(box->itemAt(0)->alignment(), Qt::AlignBottom);
    QCOMPARE(box->stretch(1), 0);
    QCOMPARE(box->itemAt(1)->alignment(), Qt::Alignment());

    layout->AddStretch(2);
    QCOMPARE(box->stretch(2), 2);
    QSpacerItem* spacer = layout->AddSpacing(12);
    QVERIFY(spacer);
    QCOMPARE(box->itemAt(3)->spacerItem(), spacer);
    QCOMPARE(spacer->sizeHint().width(), 12);
    layout->AddItem(new QSpacerItem(1, 1), &WPrms().SetStretch(4));
    QCOMPARE(box->stretch(4), 4);

    layout->SetWidgetAlignment(&plain, Qt::AlignTop);
    QCOMPARE(box->itemAt(1)->alignment(), Qt::AlignTop);
    layout->SetAlignment(Qt::AlignRight);
    QCOMPARE(box->alignment(), Qt::AlignRight);
  }

  void boxNestsAndInsertsLayouts() {
    Host host;
    LayoutBuilder builder(&host);
    ALayout* outer = builder.BeginV();
    ALayout* first = builder.BeginH(WPrms().SetStretch(2));
    builder.End();
    auto* box = static_cast<QBoxLayout*>(outer->QtLayout());
    QCOMPARE(box->itemAt(0)->layout(), first->QtLayout());
    QCOMPARE(box->stretch(0), 2);
    // Made without a parent, the layout belongs nowhere until InsertLayout puts it at index 0,
    // which moves first to index 1.
    auto* inserted = new HBoxLayout(nullptr, WPrms());
    outer->InsertLayout(0, inserted, &WPrms().SetStretch(5));
    QCOMPARE(box->itemAt(0)->layout(), inserted->QtLayout());
    QCOMPARE(box->stretch(0), 5);
    outer->SetLayoutAlignment(first, Qt::AlignLeft);
    QCOMPARE(box->itemAt(1)->alignment(), Qt::AlignLeft);
  }

  void gridCursorFillsRowsAndWraps() {
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid(WPrms().SetGridColumns(3));
    QCOMPARE(static_cast<ALayout*>(grid)->AsGrid(), grid);
    Ctl a(&host), b(&host), c(&host), d(&host);
    QCOMPARE(CellOf(grid, &a), QPoint(0, 0));
    QCOMPARE(CellOf(grid, &b), QPoint(0, 1));
    QCOMPARE(CellOf(grid, &c), QPoint(0, 2));
    QCOMPARE(CellOf(grid, &d), QPoint(1, 0));
    // The cursor names the next free cell: after d in (1, 0) it is (1, 1).
    QCOMPARE(grid->Row(), 1);
    QCOMPARE(grid->Column(), 1);
  }

  void gridNestedLayoutDoesNotWrap() {
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid(WPrms().SetGridColumns(3));
    Ctl a(&host), b(&host);
    ALayout* nested = builder.BeginV(WPrms().AlignRight());
    builder.End();
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(nested->QtLayout()), &row, &column, &rowSpan, &columnSpan);
    // The nested layout takes the third column. The cursor then stays in row 0 at column 3, past
    // the last of the three.
    QCOMPARE(QPoint(row, column), QPoint(0, 2));
    QCOMPARE(grid->itemAt(grid->indexOf(nested->QtLayout()))->alignment(), Qt::AlignRight);
    QCOMPARE(grid->Row(), 0);
    QCOMPARE(grid->Column(), 3);
  }

  void gridSpansCountAsOneColumn() {
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid();
    WPrms wide;
    wide.SetColSpan(2);
    wide.rowSpan = 2;
    Ctl a(&host, wide), b(&host);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(&a), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(QPoint(rowSpan, columnSpan), QPoint(2, 2));
    // a covers two rows and two columns, but the cursor moves on by one column, so b gets (0, 1).
    QCOMPARE(CellOf(grid, &b), QPoint(0, 1));
  }

  void gridRowsGapsAndEmptyCells() {
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid();
    ALayout* layout = grid;
    Ctl a(&host);
    layout->NextRow(10);
    Ctl b(&host);
    // The gap of 10 is a row of its own: a is in row 0, the gap is row 1 and b starts row 2.
    QCOMPARE(CellOf(grid, &b), QPoint(2, 0));
    QCOMPARE(grid->rowMinimumHeight(1), 10);
    // After b the cursor is at column 1; skipping that cell gives 2 and leaves column 1 empty.
    QCOMPARE(layout->NextColumn(), 2);
    Ctl c(&host);
    QCOMPARE(CellOf(grid, &c), QPoint(2, 2));
    layout->NextRow(0);
    Ctl d(&host);
    QCOMPARE(CellOf(grid, &d), QPoint(3, 0));
    layout->AddItem(new QSpacerItem(1, 1), nullptr);
    QCOMPARE(grid->Column(), 2);
    layout->SetColumnMinWidth(1, 30);
    QCOMPARE(grid->columnMinimumWidth(1), 30);
  }

  void gridCallsDoNothingOnABox() {
    Host host;
    LayoutBuilder builder(&host);
    ALayout* box = builder.BeginV();
    QCOMPARE(box->AsGrid(), static_cast<GridLayout*>(nullptr));
    box->NextRow(10);
    box->NextColumn();
    Ctl a(&host);
    QCOMPARE(box->QtLayout()->count(), 1);
    GridLayout* grid = builder.BeginGrid();
    static_cast<ALayout*>(grid)->AddStretch(3);
    QCOMPARE(static_cast<ALayout*>(grid)->AddSpacing(5), static_cast<QSpacerItem*>(nullptr));
    QCOMPARE(grid->count(), 0);
  }

  void visibleBoundsUniteVisibleWidgetsOfNestedLayouts() {
    Host host;
    host.resize(200, 200);
    LayoutBuilder builder(&host);
    ALayout* outer = builder.BeginV();
    Ctl a(&host);
    builder.BeginH();
    Ctl b(&host);
    Ctl hidden(&host);
    // Hidden explicitly, so showing the host later leaves it hidden.
    hidden.hide();
    builder.End();
    outer->QtLayout()->addItem(new QSpacerItem(10, 10));
    // Shown first, because showing lays the controls out and would overwrite positions set by
    // hand, and because a control counts as visible only in a shown window.
    host.show();
    a.setGeometry(10, 10, 20, 20);
    b.setGeometry(50, 60, 10, 10);
    hidden.setGeometry(100, 150, 10, 10);
    // a starts at (10, 10) and b reaches to x 60 and y 70, which gives 50 x 60. The hidden control
    // at (100, 150) and the spacer add nothing.
    QCOMPARE(outer->VisibleBounds().ToQRect(), QRect(10, 10, 50, 60));
    b.hide();
    QCOMPARE(outer->VisibleBounds().ToQRect(), QRect(10, 10, 20, 20));
    host.hide();
  }
};

ZE4_TEST(TestLayout)
#include "test_Layout.moc"
