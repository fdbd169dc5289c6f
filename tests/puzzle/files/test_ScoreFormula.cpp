/*
 * Checks the points formula in two stages: Setup turns a grid, a shape and three switches into the
 * formula's weights, and Points applies those weights to the counters of a score record. The
 * tables share their puzzle columns, which one helper declares and another reads back into a ready
 * formula. Weights, shape factors and points are compared with fixed expected numbers, and a last
 * case feeds in counters far outside the range of an int.
 */
#include <QtTest/QtTest>

#include <cmath>

#include "puzzle/files/ScoreFormula.h"
#include "puzzle/files/ScoreRecord.h"
#include "tests/TestRegistry.h"

namespace {
// A puzzle's grid and the settings its points depend on, as table columns.
void AddPuzzleColumns() {
  // QFETCH looks columns up by name and type, so these must agree with what FormulaOfRow fetches.
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("shape");
  QTest::addColumn<bool>("noRotation");
  QTest::addColumn<bool>("blackWhite");
  QTest::addColumn<bool>("mystery");
}

// The formula set up from the current row's puzzle columns.
ScoreFormula FormulaOfRow() {
  // QFETCH reads the row of the test function now running, so the helper works only when called
  // from a test whose _data function called AddPuzzleColumns.
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(int, shape);
  QFETCH(bool, noRotation);
  QFETCH(bool, blackWhite);
  QFETCH(bool, mystery);
  ScoreFormula formula;
  formula.Setup(Point(columns, rows), shape, noRotation, blackWhite, mystery);
  return formula;
}
}  // namespace

class TestScoreFormula : public QObject {
  Q_OBJECT

 private slots:
  void setupWeighsSizeShapeAndLevel_data() {
    AddPuzzleColumns();
    QTest::addColumn<float>("B");
    QTest::addColumn<float>("P");
    QTest::addColumn<float>("T");
    QTest::addColumn<float>("F");
    // The T column fits -(10 + joints / 20): the 142 joints of a 10 x 8 grid give -17.1, the 565
    // of 20 x 15 give -38.25, and a single piece with none gives -10.
    QTest::newRow("10 x 8 jigsaw") << 10 << 8 << 10 << false << false << false << 16139.2607421875f
                                   << 888.4542236328125f << -17.1f << 1.0f;
    // Without rotation F is a third, and B keeps 1000 plus a third of the rest: 1000 + 15139.26 /
    // 3 = 6046.42. P and T are the same as with rotation.
    QTest::newRow("no rotation") << 10 << 8 << 10 << true << false << false << 6046.42041015625f
                                 << 888.4542236328125f << -17.1f << 1.0f / 3.0f;
    QTest::newRow("steps, grey, mystery") << 20 << 15 << 2 << false << true << true << 2040205.25f
                                          << 5892.59228515625f << -38.25f << 2.1875f;
    // One piece has no neighbours, so P is 0 and B is down to 1000.
    QTest::newRow("one piece") << 1 << 1 << 10 << false << false << false << 1000.0f << 0.0f
                               << -10.0f << 1.0f;
  }
  void setupWeighsSizeShapeAndLevel() {
    QFETCH(float, B);
    QFETCH(float, P);
    QFETCH(float, T);
    QFETCH(float, F);
    const ScoreFormula formula = FormulaOfRow();
    // QCOMPARE allows floats a small relative difference, so the last digits of the table need not
    // match bit for bit.
    QCOMPARE(formula.B, B);
    QCOMPARE(formula.P, P);
    QCOMPARE(formula.T, T);
    QCOMPARE(formula.F, F);
    // M does not depend on the puzzle: the same value is expected in each row.
    QCOMPARE(formula.M, -0.001f);
    // R follows from two other weights. For the row without rotation it is -888.45 / 3, about
    // -296.15.
    QCOMPARE(formula.R, -P * F);
  }

  void shapeFactors_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<float>("factor");
    // The two arrays run in parallel: factor k belongs to type k. Types such as 7, 11 and the
    // made-up 99 expect the neutral factor 1.
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 99};
    const float factors[] = {1.0f, 1.1f, 2.8f, 2.7f, 3.0f, 1.7f, 0.85f, 1.0f,
                             1.2f, 1.0f, 2.5f, 1.0f, 1.0f, 1.4f, 1.0f};
    // The 15 is the length of both arrays and has to change with them. The type's number serves as
    // the row's name, so a failure shows which shape it was.
    for (int k = 0; k < 15; ++k)
      QTest::newRow(qPrintable(QString::number(types[k]))) << types[k] << factors[k];
  }
  void shapeFactors() {
    QFETCH(int, shape);
    QFETCH(float, factor);
    QCOMPARE(ScoreFormula::ShapeFactor(shape), factor);
  }

  // Expected points come from the formula worked through step by step in
  // single precision, summed in double and truncated.
  void pointsCountLinksTimeDropsAndHelps_data() {
    AddPuzzleColumns();
    // ps cn ec tm mo hl cl rd cg sc
    QTest::addColumn<QList<double>>("counters");
    QTest::addColumn<int>("points");
    using L = QList<double>;
    // With the other counters at 0 the points are B alone, 16139.26, cut to 16139.
    QTest::newRow("new game") << 10 << 8 << 10 << false << false << false
                              << L{80, 0, 0, 0, 0, 0, 0, 0, 0, 0} << 16139;
    QTest::newRow("first link") << 10 << 8 << 10 << false << false << false
                                << L{80, 2, 0, 0, 1, 0, 0, 0, 0, 0} << 17204;
    // 284 is twice the 142 joints of the grid, and 600000 is ten minutes in milliseconds.
    QTest::newRow("done in ten minutes") << 10 << 8 << 10 << false << false << false
                                         << L{80, 284, 0, 600000, 150, 0, 0, 0, 0, 0} << 157138;
    QTest::newRow("with helps") << 10 << 8 << 10 << false << false << false
                                << L{80, 284, 0, 300000, 100, 5, 20, 0, 0, 0} << 150528;
    QTest::newRow("turned upright") << 10 << 8 << 10 << false << false << false
                                    << L{80, 100, 0, 0, 40, 0, 0, 10, 0, 0} << 63623;
    QTest::newRow("border filter") << 10 << 8 << 10 << false << false << false
                                   << L{80, 100, 64, 120000, 60, 0, 0, 0, 0, 0} << 37654;
    // The third number exceeds the second, 64 against 40, yet the points stay above the 16139 of a
    // new game.
    QTest::newRow("fewer links than border sides")
        << 10 << 8 << 10 << false << false << false << L{80, 40, 64, 0, 0, 0, 0, 0, 0, 0} << 18907;
    QTest::newRow("carried and by colour") << 10 << 8 << 10 << false << false << false
                                           << L{80, 200, 0, 200000, 70, 0, 0, 0, 10, 30} << 117961;
    QTest::newRow("big grey mystery game")
        << 20 << 15 << 2 << false << true << true << L{300, 1130, 0, 3600000, 900, 3, 8, 0, 0, 0}
        << 22130494;
    QTest::newRow("shape without factor, no rotation")
        << 6 << 4 << 7 << true << false << false << L{24, 38, 0, 90000, 30, 0, 0, 0, 0, 0} << 1034;
    // One piece has no links: the helps' share per link counts nothing.
    QTest::newRow("one piece with a help")
        << 1 << 1 << 10 << false << false << false << L{1, 0, 0, 5000, 1, 1, 2, 0, 0, 0} << 950;
    // With the piece count at 0 the result must still be a plain number: the 1000 that B has for
    // one piece, in spite of the 3 further on.
    QTest::newRow("no pieces counted")
        << 1 << 1 << 10 << false << false << false << L{0, 0, 0, 0, 0, 0, 0, 3, 0, 0} << 1000;
  }
  void pointsCountLinksTimeDropsAndHelps() {
    QFETCH(QList<double>, counters);
    QFETCH(int, points);
    const ScoreFormula formula = FormulaOfRow();
    const int columns = formula.grid.x, rows = formula.grid.y;
    ScoreRecord record;
    // No puzzle is started here, so the joints and the rim count that Start would fill in are set
    // by hand from the formula's grid. For 10 x 8 they are 142 and 32, for one piece both are 0.
    record.Entry(ScoreRecord::Si).SetNum(2 * columns * rows - columns - rows);
    record.SetBorderCount(2 * rows + 2 * columns - 4);
    // The order must match the lists in the table, whose numbers are assigned by position.
    const ScoreRecord::Key keys[] = {
        ScoreRecord::Ps, ScoreRecord::Cn, ScoreRecord::Ec, ScoreRecord::Tm, ScoreRecord::Mo,
        ScoreRecord::Hl, ScoreRecord::Cl, ScoreRecord::Rd, ScoreRecord::Cg, ScoreRecord::Sc};
    for (int k = 0; k < 10; ++k) record.Entry(keys[k]).SetNum(counters[k]);
    QCOMPARE(formula.Points(record), points);
  }

  void pointsStayANumberForAnyCounters() {
    ScoreFormula formula;
    formula.Setup(Point(10, 8), 10, false, false, false);
    ScoreRecord record;
    record.Entry(ScoreRecord::Si).SetNum(142);
    record.Entry(ScoreRecord::Tm).SetNum(1e300);
    // Converting a double outside the range of int is undefined in C++, so Points has to limit its
    // sum first. The time weighs negatively, which sends 1e300 to the lower end.
    QCOMPARE(formula.Points(record), INT_MIN);
    record.Entry(ScoreRecord::Tm).SetNum(NAN);
    // NaN compares false with both limits, so it needs its own answer, which is 0.
    QCOMPARE(formula.Points(record), 0);
    // The NaN must go before the next check, or it would spread through the sum and hide the
    // effect of the large counter.
    record.Entry(ScoreRecord::Tm).SetNum(0);
    record.Entry(ScoreRecord::Cn).SetNum(9e18);
    QCOMPARE(formula.Points(record), INT_MAX);
  }
};

ZE4_TEST(TestScoreFormula)
#include "test_ScoreFormula.moc"
