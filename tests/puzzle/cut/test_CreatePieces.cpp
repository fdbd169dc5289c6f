#include <QtTest/QtTest>
#include <array>

#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/sys/System.h"
#include "image/Image.h"
#include "puzzle/cut/CellGrid.h"
#include "puzzle/cut/CutPasses.h"
#include "puzzle/cut/PieceBz.h"
#include "puzzle/cut/PieceZu4.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/ProcessorKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

// The cells of a pass in the order the passes take them, as "i,j,...".
QString CellsOfPass(int rows, int cols, bool first) {
  QStringList cells;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (((r + c) % 2 == 0) == first) cells << QString::number(r * cols + c);
  return cells.join(',');
}

// The pieces named by the log lines that start with the prefix, in order.
QString Logged(const QStringList& log, const QString& prefix) {
  QStringList cells;
  for (const QString& line : log)
    if (line.startsWith(prefix)) cells << line.mid(prefix.size()).section(' ', 0, 0);
  return cells.join(',');
}

// A puzzle of rows x columns pieces of a Bezier family over the picture,
// its generator seeded, not yet built.
class FamilyPuzzle : public Puzzle {
 public:
  FamilyPuzzle(int shape, int gridRows, int gridCols, quint32 seed, int width = 240, int height = 180) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    level.levelIndex = 0;
    level.shape = shape;
    workingPicture = cuttest::MakePicture(width, height);
    random.Seed(seed);
    // The waves' corners come from the program's generator.
    Randomize(seed);
  }
};

// The pixel bytes of an image, row by row, after its size.
QByteArray SizeAndPixels(const Image* image) {
  if (!image) return QByteArray();
  return QByteArray::number(image->Width()) + "x" + QByteArray::number(image->Height()) + ":" +
         ze4test::PixelBytes(*image);
}

// Everything the outline pass gives a Bezier piece, as text: its nodes, the
// counts and tab boxes of its sides, the knob marks, the neighbours and the
// home cell.
QByteArray OutlineOf(const PieceBz& piece) {
  QByteArray out;
  QTextStream text(&out);
  text.setRealNumberPrecision(9);
  auto point = [&](const PointF& p) { text << p.x << ',' << p.y << ' '; };
  for (int i = 0; i < piece.CountNodes(); ++i) {
    const BezierNode& n = piece.Node(i);
    point(n.a), point(n.b), point(n.c), point(n.d);
  }
  for (int s = 0; s < PieceBz::kSides; ++s) {
    const RectF& r = piece.SideRect(s);
    text << '|' << piece.NodeCount(s) << ':' << r.x << ',' << r.y << ',' << r.width << ',' << r.height;
  }
  text << "|bits " << piece.sideBits << " neighbours";
  for (int i = 0; i < piece.CountNeighbours(); ++i) text << ' ' << piece.GetNeighbour(i);
  const Rect& cell = piece.cellRect;
  text << " cell " << cell.x << ',' << cell.y << ',' << cell.width << ',' << cell.height;
  text.flush();
  return out;
}

// A family puzzle with its pieces made at their home cells, as the cut
// makes them before the outlines, no outline built yet.
void AddBezierPieces(Puzzle& puzzle) {
  for (int i = 0; i < puzzle.GetRows(-1) * puzzle.GetCols(-1); ++i) {
    auto* piece = new PieceBz(&puzzle, i);
    puzzle.pieces.Add(piece);
    piece->SetHomeCell();
  }
}

class StepCounter : public ProgressReceiver {
 public:
  void Refresh() override { ++steps; }
  int steps = 0;
};

}  // namespace

class TestCreatePieces : public QObject {
  Q_OBJECT

 private slots:
  // First cells build and are drawn in colour, cut, then second cells are
  // finished and drawn, first cells drawn black, second cells cut.
  void passesRunOverTheCheckerboard_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("1 x 1: one first cell, no second") << 1 << 1;
    QTest::newRow("one row") << 1 << 5;
    QTest::newRow("one column") << 4 << 1;
    QTest::newRow("3 x 4") << 3 << 4;
  }
  void passesRunOverTheCheckerboard() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(rows, cols);
    QVERIFY(puzzle.CreatePieces(1.0f).Check());

    const QString first = CellsOfPass(rows, cols, true), second = CellsOfPass(rows, cols, false);
    QCOMPARE(Logged(puzzle.log, "build "), first);
    QCOMPARE(Logged(puzzle.log, "finish "), second);
    // Every outline is built before any is finished.
    const int lastBuild = puzzle.log.lastIndexOf(QRegularExpression("^build "));
    const int firstFinish = puzzle.log.indexOf(QRegularExpression("^finish "));
    QVERIFY(firstFinish < 0 || lastBuild < firstFinish);
    QStringList drawn;
    for (const QString& line : puzzle.log)
      if (line.startsWith("draw ")) drawn << line.mid(5);
    QStringList expected;
    for (const QString& i : first.split(',', Qt::SkipEmptyParts)) expected << i + " colour";
    for (const QString& i : second.split(',', Qt::SkipEmptyParts)) expected << i + " colour";
    for (const QString& i : first.split(',', Qt::SkipEmptyParts)) expected << i + " black";
    QCOMPARE(drawn, expected);

    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      QVERIFY(piece->cutImage && piece->dispImage);
      QCOMPARE(piece->cutImage->Width(), piece->homeRect.width);
      QCOMPARE(piece->dispImage->Height(), piece->homeRect.height);
    }
    QVERIFY(!puzzle.ColourMap());
    if (rows * cols == 1) QCOMPARE(puzzle.GetPiece(0)->homeRect, puzzle.workingPicture->GetRect());
  }

  // The home cells, in single precision, tile the picture.
  void homeCellsTileThePicture() {
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(3, 7, 100, 50);
    QVERIFY(puzzle.CreatePieces(1.0f).Check());
    const float cw = 100.0f / 7, ch = 50.0f / 3;
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const int r = i / 7, c = i % 7;
      const int x0 = int(float(c) * cw), y0 = int(float(r) * ch);
      QCOMPARE(puzzle.GetPiece(i)->cellRect,
               Rect(x0, y0, int(float(c + 1) * cw) - x0, int(float(r + 1) * ch) - y0));
    }
    QCOMPARE(puzzle.GetPiece(20)->cellRect.Right(), 99);
    QCOMPARE(puzzle.GetPiece(20)->cellRect.Bottom(), 49);
  }

  void maskColoursOfTheTable_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("0, 0 green") << 0 << 0 << QColor(0, 255, 0);
    QTest::newRow("0, 2 red") << 0 << 2 << QColor(255, 0, 0);
    QTest::newRow("1, 1 yellow") << 1 << 1 << QColor(255, 255, 0);
    QTest::newRow("1, 3 blue") << 1 << 3 << QColor(0, 0, 255);
    QTest::newRow("2, 0 magenta") << 2 << 0 << QColor(255, 0, 255);
    QTest::newRow("5, 6 cyan") << 5 << 6 << QColor(0, 255, 255);
    QTest::newRow("3, 4 green again") << 3 << 4 << QColor(0, 255, 0);
  }
  void maskColoursOfTheTable() {
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QColor, colour);
    QCOMPARE(QColor(Puzzle::PieceMaskColour(row, col)), colour);
    QCOMPARE(Puzzle::PieceMaskColour(row, col).alpha(), 255);
  }

  // Two cells of one pass that can reach into a common cell never share a
  // colour, and none is the map's black.
  void maskColoursKeepSamePassCellsApart() {
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 12; ++c) {
        const Color mine = Puzzle::PieceMaskColour(r, c);
        QVERIFY(mine != Color(0, 0, 0, 255));
        for (int dr = -2; dr <= 2; ++dr)
          for (int dc = -3; dc <= 3; ++dc) {
            const int r2 = r + dr, c2 = c + dc;
            if ((dr == 0 && dc == 0) || r2 < 0 || c2 < 0 || (r + c) % 2 != (r2 + c2) % 2) continue;
            if (mine == Puzzle::PieceMaskColour(r2, c2))
              QFAIL(qPrintable(QString("cells %1,%2 and %3,%4 share a colour").arg(r).arg(c).arg(r2).arg(c2)));
          }
      }
  }

  // A failing cut of a first cell ends the build before any second cell
  // is finished or cut; the colour map stays for Close. The other first
  // cells are cut at the same time, so they may have their images.
  void failingFirstCutStopsBeforeSecondCells_data() {
    QTest::addColumn<int>("failing");
    QTest::newRow("the first cell") << 0;
    QTest::newRow("a later first cell") << 4;
  }
  void failingFirstCutStopsBeforeSecondCells() {
    QFETCH(int, failing);
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(3, 3);
    puzzle.Polygon(failing)->failCut = true;
    Error error = puzzle.CreatePieces(1.0f);
    QVERIFY(error.IsCode(Piece::ErrBuild));
    QCOMPARE(error.Detail(), String("Pc:build"));
    error.MarkSeen();
    QCOMPARE(Logged(puzzle.log, "finish "), QString());
    for (int second : {1, 3, 5, 7}) QVERIFY(!puzzle.GetPiece(second)->cutImage);
    QVERIFY(puzzle.ColourMap());
    QCOMPARE(puzzle.CountPieces(), 9);
    puzzle.Close(false);
    QVERIFY(!puzzle.ColourMap());
  }

  // A resize keeps every piece in its place in the list and cuts every
  // image again from the new picture.
  void resizingKeepsThePiecesAndCutsAgain() {
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(2, 3, 60, 40);
    QVERIFY(puzzle.CreatePieces(1.0f).Check());
    QVector<const Piece*> before;
    QVector<const Image*> images;
    for (int i = 0; i < puzzle.CountPieces(); ++i) before << puzzle.GetPiece(i), images << puzzle.GetPiece(i)->cutImage;
    puzzle.workingPicture = cuttest::MakePicture(120, 80);
    puzzle.log.clear();
    QVERIFY(puzzle.CreatePieces(2.0f).Check());
    QCOMPARE(puzzle.CountPieces(), 6);
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      QCOMPARE(puzzle.GetPiece(i), before.at(i));
      QCOMPARE(puzzle.order.At(i), i);
    }
    QCOMPARE(Logged(puzzle.log, "build "), CellsOfPass(2, 3, true));
    QVERIFY(puzzle.log.contains("build 0 2"));
    cuttest::Composite sum(puzzle);
    QCOMPARE(sum.Holes(), 0);
    QCOMPARE(sum.wrongColour, 0);
    QCOMPARE(puzzle.GetPiece(5)->cellRect, Rect(80, 40, 40, 40));
  }

  // Laid back together the pieces give the picture: every pixel covered,
  // colours from their own place, alphas adding up to opaque except on the
  // anti-aliased seams, which are one pixel wide (the second piece's edge
  // pixels are partly cleared by its first neighbours, so a seam pixel may
  // be part transparent, never empty).
  void piecesLaidBackGiveThePicture_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("one row") << 1 << 4;
    QTest::newRow("4 x 5") << 4 << 5;
    QTest::newRow("7 x 3") << 7 << 3;
  }
  void piecesLaidBackGiveThePicture() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(rows, cols);
    QVERIFY(puzzle.CreatePieces(1.0f).Check());
    cuttest::Composite sum(puzzle);
    QCOMPARE(sum.missing, 0);
    QCOMPARE(sum.wrongColour, 0);
    QCOMPARE(sum.Holes(), 0);
    QCOMPARE(sum.WideSeams(), 0);
    // About one blended pixel per pixel of seam; more than opaque only where
    // several edges meet in one pixel, at the corners.
    const int seams = (rows - 1) * sum.width + (cols - 1) * sum.height;
    QVERIFY2(sum.CountOff(0) <= 2 * seams, qPrintable(QString("%1 of %2").arg(sum.CountOff(0)).arg(seams)));
    QVERIFY2(sum.CountOff(8) - sum.CountBelow(255 - 8) <= 4 * (rows + 1) * (cols + 1),
             qPrintable(QString::number(sum.CountOff(8) - sum.CountBelow(255 - 8))));
  }

  // Every Bezier family: pieces made for every cell, and laid back they give
  // the picture as above.
  void familiesLaidBackGiveThePicture_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<uint>("seed");
    const struct {
      int shape;
      const char* name;
    } families[] = {{10, "jigsaw"}, {11, "drips"}, {12, "patches"}, {13, "waves"}, {15, "jiggy"}};
    for (const auto& family : families) {
      QTest::newRow(qPrintable(QString("%1 1 x 1").arg(family.name))) << family.shape << 1 << 1 << 7u;
      QTest::newRow(qPrintable(QString("%1 one row").arg(family.name))) << family.shape << 1 << 5 << 11u;
      QTest::newRow(qPrintable(QString("%1 %2").arg(family.name, "5 x 6"))) << family.shape << 5 << 6 << 12345u;
      QTest::newRow(qPrintable(QString("%1 %2").arg(family.name, "4 x 3 other seed"))) << family.shape << 4 << 3 << 99u;
    }
  }
  void familiesLaidBackGiveThePicture() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(uint, seed);
    puztest::Texts texts;
    FamilyPuzzle puzzle(shape, rows, cols, seed);
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(puzzle.CountPieces(), rows * cols);
    for (int i = 0; i < puzzle.CountPieces(); ++i) QVERIFY(dynamic_cast<PieceBz*>(puzzle.GetPiece(i)));
    QVERIFY(!puzzle.ColourMap());
    if (rows == 5) cuttest::WritePulledApart(puzzle, QString(QTest::currentDataTag()).section(QLatin1Char(' '), 0, 0));
    cuttest::Composite sum(puzzle);
    QCOMPARE(sum.missing, 0);
    QCOMPARE(sum.wrongColour, 0);
    QCOMPARE(sum.Holes(), 0);
    QCOMPARE(sum.WideSeams(), 0);
    // Known fault of the waves: the sides of two diagonal first cells can
    // cross near their common corner, and both pieces then hold the pixels
    // between them. The bumps run along the cell's unmoved side while the
    // end links reach the moved lattice corner, and the first and last bump
    // sit a bump's height across the side right at the corner, where the
    // sides at right angles to it run.
    if (shape == 13 && rows > 1) QEXPECT_FAIL("", "wave sides of diagonal cells cross near corners", Continue);
    QVERIFY2(sum.CountOff(8) - sum.CountBelow(255 - 8) <= 4 * (rows + 1) * (cols + 1),
             qPrintable(QString::number(sum.CountOff(8) - sum.CountBelow(255 - 8))));
    if (rows * cols == 1) QCOMPARE(puzzle.GetPiece(0)->homeRect, puzzle.workingPicture->GetRect());
  }

  // The cut runs on the worker pool: with one worker or with all the pieces
  // get the same images, byte for byte, and the progress still steps once
  // for the colour map and once per piece of every pass.
  void cutOnWorkersEqualsTheSerialCut_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("jigsaw 6 x 8") << 10 << 6 << 8;
    QTest::newRow("patches 5 x 7") << 12 << 5 << 7;
    QTest::newRow("jiggy 1 x 3") << 15 << 1 << 3;
  }
  void cutOnWorkersEqualsTheSerialCut() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    puztest::Texts texts;
    QVector<QByteArray> serial;
    {
      proctest::OneProcessor one;
      QVERIFY(one.held);
      FamilyPuzzle puzzle(shape, rows, cols, 4242u, 320, 240);
      QVERIFY(puzzle.CreatePieces().Check());
      for (int i = 0; i < puzzle.CountPieces(); ++i) {
        const Piece* piece = puzzle.GetPiece(i);
        serial << SizeAndPixels(piece->cutImage) + SizeAndPixels(piece->dispImage);
      }
    }
    if (proctest::OneProcessor::Usable() < 2) QSKIP("one processor: no workers to compare with");
    FamilyPuzzle puzzle(shape, rows, cols, 4242u, 320, 240);
    StepCounter steps;
    puzzle.buildProgress = &steps;
    QVERIFY(puzzle.CreatePieces().Check());
    puzzle.buildProgress = nullptr;
    QCOMPARE(puzzle.CountPieces(), serial.size());
    for (int i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      QVERIFY2(SizeAndPixels(piece->cutImage) + SizeAndPixels(piece->dispImage) == serial.at(i), qPrintable(QString::number(i)));
    }
    const int firstCells = (rows * cols + 1) / 2, secondCells = rows * cols - firstCells;
    QCOMPARE(steps.steps, 1 + 3 * firstCells + 2 * secondCells);
  }

  // The outline pass on the worker pool gives every piece the very outline
  // the serial pass gives, for every Bezier family: the first cells one
  // after the other in the generator's order, then each second cell from
  // its first-cell neighbours. So does the whole cut, which runs it. The
  // shape parameters the generator keeps end the same too.
  void outlinesOnThePoolEqualTheSerialOutlines_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::newRow("jigsaw 9 x 13") << 10 << 9 << 13;
    QTest::newRow("drips 8 x 11") << 11 << 8 << 11;
    QTest::newRow("patches 10 x 7") << 12 << 10 << 7;
    QTest::newRow("waves 7 x 9") << 13 << 7 << 9;
    QTest::newRow("jiggy 9 x 12") << 15 << 9 << 12;
    QTest::newRow("jigsaw one row") << 10 << 1 << 17;
  }
  void outlinesOnThePoolEqualTheSerialOutlines() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    puztest::Texts texts;
    if (proctest::OneProcessor::Usable() < 2) QSKIP("one processor: no workers to compare with");
    QVector<QByteArray> serial;
    std::array<qint32, 8> serialParms{};
    {
      FamilyPuzzle puzzle(shape, rows, cols, 777u, 640, 480);
      AddBezierPieces(puzzle);
      for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < puzzle.CountPieces(); ++i)
          if (((i / cols + i % cols) % 2 == 0) == (pass == 0))
            QVERIFY(pass == 0 ? puzzle.GetPiece(i)->BuildOutline(shape, 0).Check()
                              : puzzle.GetPiece(i)->FinishOutline().Check());
      for (int i = 0; i < puzzle.CountPieces(); ++i) serial << OutlineOf(*static_cast<PieceBz*>(puzzle.GetPiece(i)));
      serialParms = puzzle.shapeParms;
    }
    const auto compare = [&](Puzzle& puzzle) {
      QCOMPARE(puzzle.CountPieces(), serial.size());
      for (int i = 0; i < puzzle.CountPieces() && !QTest::currentTestFailed(); ++i) {
        // Where the texts part, with what follows in each.
        const QByteArray got = OutlineOf(*static_cast<PieceBz*>(puzzle.GetPiece(i)));
        const QByteArray& want = serial.at(i);
        int at = 0;
        while (at < got.size() && at < want.size() && got.at(at) == want.at(at)) ++at;
        QCOMPARE(QString::number(i) + ": " + got.mid(qMax(0, at - 20), 120),
                 QString::number(i) + ": " + want.mid(qMax(0, at - 20), 120));
      }
      QVERIFY(puzzle.shapeParms == serialParms);
    };
    {
      FamilyPuzzle puzzle(shape, rows, cols, 777u, 640, 480);
      AddBezierPieces(puzzle);
      QVERIFY(CutPasses(puzzle).BuildOutlines(shape, 0.0f, 0).Check());
      compare(puzzle);
      if (QTest::currentTestFailed()) return;
    }
    FamilyPuzzle puzzle(shape, rows, cols, 777u, 640, 480);
    QVERIFY(puzzle.CreatePieces().Check());
    compare(puzzle);
  }

  // The passes built from the working picture's size alone, as the load
  // builds them while the picture is decoded, give the very pieces the whole
  // cut gives: outlines, images, the generator's state and the tab balance
  // after the cut. Passes whose inputs changed before the cut (a draw of the
  // generator, a picture of another size) are dropped and the cut makes its
  // own, which is the same as without it.
  void passesBuiltBeforeThePictureGiveTheSamePieces_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("taken");
    QTest::newRow("jigsaw") << 10 << false << 320 << true;
    QTest::newRow("drips") << 11 << false << 320 << true;
    QTest::newRow("patches") << 12 << false << 320 << true;
    QTest::newRow("jiggy") << 15 << false << 320 << true;
    QTest::newRow("a draw before the cut") << 10 << true << 320 << false;
    QTest::newRow("another size") << 10 << false << 321 << false;
  }
  void passesBuiltBeforeThePictureGiveTheSamePieces() {
    QFETCH(int, shape);
    QFETCH(bool, drawn);
    QFETCH(int, width);
    QFETCH(bool, taken);
    puztest::Texts texts;
    constexpr int kRows = 6, kCols = 7;
    const auto piecesOf = [](const Puzzle& puzzle) {
      QVector<QByteArray> list;
      for (int i = 0; i < puzzle.CountPieces(); ++i) {
        const Piece* piece = puzzle.GetPiece(i);
        list << OutlineOf(*static_cast<const PieceBz*>(piece)) + SizeAndPixels(piece->cutImage) +
                    SizeAndPixels(piece->dispImage);
      }
      return list;
    };
    FamilyPuzzle plain(shape, kRows, kCols, 4242u, 320, 240);
    plain.generatorVersion = Puzzle::CurrentGeneratorVersion;
    if (drawn) plain.random.Next();
    QVERIFY(plain.CreatePieces().Check());

    FamilyPuzzle early(shape, kRows, kCols, 4242u, 320, 240);
    early.storedSeed = 4242;
    std::unique_ptr<Image> picture = std::move(early.workingPicture);
    StepCounter steps;
    early.buildProgress = &steps;
    CutPasses(early).Prebuild(Size(width, 240));
    QVERIFY(early.prebuiltCut);
    // Until the cut takes it, the puzzle has neither pieces nor map, and
    // its drawing order names none.
    QCOMPARE(early.CountPieces(), 0);
    QCOMPARE(early.order.Count(), 0);
    QVERIFY(!early.buildingImage && !early.workingPicture);
    QCOMPARE(early.generatorVersion, Puzzle::CurrentGeneratorVersion);
    // The game start then seeds the generator with the seed chosen.
    early.workingPicture = std::move(picture);
    early.random.Seed(quint32(early.seed));
    if (drawn) early.random.Next();
    QVERIFY(early.CreatePieces().Check());
    early.buildProgress = nullptr;

    QVERIFY(!early.prebuiltCut);
    const QVector<QByteArray> want = piecesOf(plain), got = piecesOf(early);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) QVERIFY2(got.at(i) == want.at(i), qPrintable(QString::number(i)));
    QVERIFY(early.random == plain.random);
    QCOMPARE(early.order.Count(), plain.order.Count());
    for (int i = 0; i < early.order.Count(); ++i) QCOMPARE(early.order.At(i), plain.order.At(i));
    QVERIFY(early.shapeParms == plain.shapeParms);
    const int firstCells = (kRows * kCols + 1) / 2, secondCells = kRows * kCols - firstCells;
    const int pass = 1 + 3 * firstCells + 2 * secondCells;
    QCOMPARE(steps.steps, taken ? pass : 1 + 2 * firstCells + secondCells + pass);
  }

  // On several processors the colour map is painted in bands of rows, one
  // per worker, each band's painter clipped to its rows: every piece still
  // gets the very bytes of one painter over the whole map, the pieces that
  // reach over a band's edge and the anti-aliased pixels there included.
  void bandedColourMapEqualsOnePainter_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("jigsaw 16 x 24 on 960 x 640") << 10 << 16 << 24 << 960 << 640;
    QTest::newRow("patches 25 x 6 on 300 x 1000") << 12 << 25 << 6 << 300 << 1000;
  }
  void bandedColourMapEqualsOnePainter() {
    QFETCH(int, shape);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, width);
    QFETCH(int, height);
    puztest::Texts texts;
    const auto cut = [&](QVector<QByteArray>& bytes) {
      FamilyPuzzle puzzle(shape, rows, cols, 777u, width, height);
      QVERIFY(puzzle.CreatePieces().Check());
      for (int i = 0; i < puzzle.CountPieces(); ++i)
        bytes << SizeAndPixels(puzzle.GetPiece(i)->cutImage) + SizeAndPixels(puzzle.GetPiece(i)->dispImage);
    };
    QVector<QByteArray> serial, banded;
    {
      proctest::OneProcessor one;
      QVERIFY(one.held);
      cut(serial);
    }
    if (proctest::OneProcessor::Usable() < 2) QSKIP("one processor: no bands to compare with");
    cut(banded);
    QCOMPARE(banded.size(), rows * cols);
    QCOMPARE(serial.size(), banded.size());
    for (int i = 0; i < banded.size(); ++i) QVERIFY2(banded.at(i) == serial.at(i), qPrintable(QString::number(i)));
  }

  // A piece rectangle reaching past the picture's corner: only the part
  // over the picture is copied, the rest of the cut stays transparent, while
  // inside every pixel is written.
  void cutBeyondThePictureStaysTransparent() {
    FamilyPuzzle puzzle(10, 1, 1, 7u, 12, 10);
    const Color green(0, 255, 0, 255);
    const auto map = ze4test::MakeFilled(12, 10, 3, green);
    auto* bz = new PieceBz(&puzzle, 0);
    puzzle.pieces.Add(bz);
    Piece& piece = *bz;
    piece.homeRect = Rect(-3, -2, 8, 6);
    QVERIFY(piece.CutImage(*map, green).Check());
    QVERIFY(piece.cutImage && piece.dispImage);
    const Image& cut = *piece.cutImage;
    QCOMPARE(cut.Size(), Size(8, 6));
    QCOMPARE(ze4test::PixelBytes(*piece.dispImage), ze4test::PixelBytes(cut));
    const int alpha = cut.ChannelOffset(Channel::Alpha);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const uchar* p = cut.PixelAt(x, y);
        if (x < 3 || y < 2) {
          QVERIFY2(!p[0] && !p[1] && !p[2] && !p[3], qPrintable(QString("%1,%2").arg(x).arg(y)));
        } else {
          QCOMPARE(int(p[alpha]), 255);
        }
      }
  }

  // Shape type 14 has no piece class: refused before anything is built.
  void shapeWithoutPiecesIsRefused() {
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(2, 2);
    puzzle.level.shape = 14;
    puzzle.state &= ~quint32(Puzzle::StPiecesKept);
    Error error = puzzle.CreatePieces();
    QVERIFY(error.IsCode(Puzzle::ErrShapeWithoutPieces));
    error.MarkSeen();
    QVERIFY(puzzle.log.isEmpty());
    QVERIFY(!puzzle.ColourMap());
    QVERIFY(!puzzle.GetPiece(0)->cutImage);
  }

  // The grid types are cut by the passes from the puzzle's grid; a resize
  // keeps the pieces and the grid and rescales the cells.
  void gridTypesCutThroughTheirGrid() {
    puztest::Texts texts;
    Puzzle puzzle;
    puzzle.rows[0] = 2;
    puzzle.cols[0] = 2;
    puzzle.level.shape = 4;
    puzzle.workingPicture = cuttest::MakePicture(80, 60);
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(puzzle.CountPieces(), 4);
    QVERIFY(dynamic_cast<PieceZu4*>(puzzle.GetPiece(3)));
    QVERIFY(puzzle.GetPiece(3)->cutImage);
    QVERIFY(!puzzle.ColourMap());
    const CellGrid* grid = puzzle.cellGrid.get();
    QVERIFY(grid);
    QCOMPARE(puzzle.GetPiece(3)->cellRect, Rect(40, 30, 40, 30));
    const Piece* kept = puzzle.GetPiece(3);
    puzzle.workingPicture = cuttest::MakePicture(160, 120);
    puzzle.state |= Puzzle::StPiecesKept;
    QVERIFY(puzzle.CreatePieces(2.0f).Check());
    QCOMPARE(puzzle.GetPiece(3), kept);
    QCOMPARE(puzzle.cellGrid.get(), grid);
    QCOMPARE(kept->cellRect, Rect(80, 60, 80, 60));
    QCOMPARE(kept->cutImage->Width(), 80);
    // The links are made once.
    QCOMPARE(kept->CountNeighbours(), 2);
    // A new level's build makes a new grid.
    puzzle.state &= ~quint32(Puzzle::StPiecesKept);
    QVERIFY(puzzle.CreatePieces().Check());
    QCOMPARE(puzzle.GetPiece(3)->CountNeighbours(), 2);
  }

  // A resize of a grid type whose grid is gone is refused.
  void gridResizeWithoutGridIsRefused() {
    puztest::Texts texts;
    cuttest::PolygonPuzzle puzzle(2, 2);
    puzzle.level.shape = 4;
    Error error = puzzle.CreatePieces(1.0f);
    QVERIFY(error.IsCode(Piece::ErrBuild));
    error.MarkSeen();
    QVERIFY(!puzzle.GetPiece(0)->cutImage);
  }
};

ZE4_TEST(TestCreatePieces)
#include "test_CreatePieces.moc"
