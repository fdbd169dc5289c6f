#include <QtTest/QtTest>
#include <thread>

#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "app/graphics/NailPicture.h"
#include "image/Image.h"
#include "puzzle/model/Invalidater.h"
#include "puzzle/model/Nails.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// Gives every piece of the grid its stand-in picture, filled with one colour
// per piece, opaque.
void CutAll(gridtest::GridPuzzle& puzzle) {
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    piece->CutPicture(*puzzle.workingPicture).MarkSeen();
    // Qt's own byte order, as the board's pictures have.
    piece->dispImage->SetBgr(true);
    for (int y = 0; y < piece->dispImage->Height(); ++y)
      for (int x = 0; x < piece->dispImage->Width(); ++x)
        piece->dispImage->SetPixel(x, y, Color(10 * (i + 1), 0, 0, 255));
  }
}

// The board's paint loop: the drawing order from the last slot to slot 0,
// so that slot 0 ends on top; dragged and hidden pieces are left out.
void PaintInOrder(Puzzle& puzzle, Painter& painter) {
  for (int slot = puzzle.Order().Count() - 1; slot >= 0; --slot) {
    Piece* piece = puzzle.GetPieceInOrder(slot);
    if (!piece || !piece->IsVisible() || piece->HasFlag(Piece::kDragged)) continue;
    piece->Draw(painter, piece->GetPos(), Point(0, 0));
  }
}

std::unique_ptr<Image> Canvas(int w, int h) {
  auto canvas = std::make_unique<Image>(ImgGeometry(w, h, 4));
  canvas->SetBgr(true);
  return canvas;
}

// The piece drawn alone at its place on a transparent canvas.
std::unique_ptr<Image> DrawnAlone(Piece& piece, int w, int h) {
  auto canvas = Canvas(w, h);
  Painter painter(*canvas);
  piece.Draw(painter, piece.GetPos(), Point());
  return canvas;
}

// The piece drawn at its place on a board of the format over a pattern, as
// the board draws it, or (plain) from its picture itself.
QImage DrawnOnBoard(Piece& piece, QImage::Format format, bool plain) {
  QImage board(48, 40, format);
  for (int y = 0; y < board.height(); ++y)
    for (int x = 0; x < board.width(); ++x) board.setPixel(x, y, qRgba(x * 5, 255 - y * 6, (x * y) & 0xFF, 255));
  const Point at(5, 7);
  {
    Painter painter(board);
    if (!plain) {
      piece.Draw(painter, at, Point());
    } else {
      if (piece.HasFlag(Piece::kSelected)) painter.SetOpacity(0.5f);
      painter.DrawImage(at - piece.dispOffset, *piece.dispImage);
    }
  }
  return board;
}

// Makes the cut picture transparent where keep says no.
template <typename Keep>
void ShapeCut(Piece& piece, Keep keep) {
  Image& cut = *piece.cutImage;
  for (int y = 0; y < cut.Height(); ++y)
    for (int x = 0; x < cut.Width(); ++x) {
      Color c = cut.GetPixel(x, y);
      c.setAlpha(keep(x, y) ? 255 : 0);
      cut.SetPixel(x, y, c);
    }
}

// One 40 x 40 piece with its stand-in pictures, lying at (100, 50).
struct PlacedPiece {
  gridtest::GridPuzzle puzzle{1, 1, 40, 40};
  Piece* piece;
  PlacedPiece() {
    CutAll(puzzle);
    piece = puzzle.GetPiece(0);
    piece->rect.x = 100;
    piece->rect.y = 50;
  }
};

}  // namespace

class TestPieceDraw : public QObject {
  Q_OBJECT

 private slots:
  void opacityOfSelectedAndUnselected_data() {
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("redAt");
    QTest::addColumn<double>("after");
    // Drawn over black with the caller's opacity of 0.1 for faint pieces.
    QTest::newRow("unselected keeps the caller's opacity") << false << 1 << 0.1;
    QTest::newRow("selected is half faded and back at 1") << true << 5 << 1.0;
  }
  void opacityOfSelectedAndUnselected() {
    QFETCH(bool, selected);
    QFETCH(int, redAt);
    QFETCH(double, after);
    gridtest::GridPuzzle puzzle(1, 1, 10, 10);
    CutAll(puzzle);
    Piece* piece = puzzle.GetPiece(0);
    piece->SetFlag(Piece::kSelected, selected);
    auto canvas = Canvas(20, 20);
    {
      Painter painter(*canvas);
      painter.Fill(Color(0, 0, 0, 255));
      painter.SetOpacity(0.1f);
      piece->Draw(painter, Point(2, 3), Point(1, 1));
      QVERIFY(qAbs(painter.Qp()->opacity() - after) < 1e-6);
    }
    // The picture lands at position + offset; 10 red at 0.1 and 0.5.
    QCOMPARE(canvas->GetPixel(3, 4).red(), redAt);
    QCOMPARE(canvas->GetPixel(2, 3).red(), 0);
  }

  // The board draws a piece from its picture's premultiplied copy; the
  // pixels are those the picture itself draws, on the board's formats, at
  // the selected piece's half opacity too, for every alpha.
  void drawnFromTheCopyAsFromThePicture_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("selected");
    QTest::newRow("window, opaque") << int(QImage::Format_RGB32) << false;
    QTest::newRow("window, selected") << int(QImage::Format_RGB32) << true;
    QTest::newRow("premultiplied store") << int(QImage::Format_ARGB32_Premultiplied) << false;
    QTest::newRow("premultiplied store, selected") << int(QImage::Format_ARGB32_Premultiplied) << true;
  }
  void drawnFromTheCopyAsFromThePicture() {
    QFETCH(int, format);
    QFETCH(bool, selected);
    gridtest::GridPuzzle puzzle(1, 1, 32, 24);
    CutAll(puzzle);
    Piece& piece = *puzzle.GetPiece(0);
    piece.SetFlag(Piece::kSelected, selected);
    Image& picture = *piece.dispImage;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        uchar* p = picture.PixelAt(x, y);
        p[0] = uchar(x * 8);
        p[1] = uchar(y * 10);
        p[2] = uchar(255 - x * 3);
        // Every alpha from clear to opaque.
        p[3] = uchar((y * picture.Width() + x) * 255 / (picture.Width() * picture.Height() - 1));
      }
    QCOMPARE(DrawnOnBoard(piece, QImage::Format(format), false), DrawnOnBoard(piece, QImage::Format(format), true));
    // Drawn again from the kept copy, which was not made again.
    const uchar* kept = picture.PremultipliedCopy().constBits();
    QCOMPARE(DrawnOnBoard(piece, QImage::Format(format), false), DrawnOnBoard(piece, QImage::Format(format), true));
    QCOMPARE(static_cast<const Image&>(picture).PremultipliedCopy().constBits(), kept);
  }

  // A picture changed after it was drawn is drawn changed: its copy is made
  // again whatever changed it.
  void aChangedPictureIsDrawnChanged_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("a pixel written") << "pixel";
    QTest::newRow("painted on") << "painted";
    QTest::newRow("part cleared") << "cleared";
    QTest::newRow("resized") << "resized";
    QTest::newRow("turned in its own pixels") << "turned";
  }
  void aChangedPictureIsDrawnChanged() {
    QFETCH(QString, change);
    gridtest::GridPuzzle puzzle(1, 1, 32, 24);
    CutAll(puzzle);
    Piece& piece = *puzzle.GetPiece(0);
    Image& picture = *piece.dispImage;
    picture.PixelAt(3, 4)[3] = 100;
    const QImage first = DrawnOnBoard(piece, QImage::Format_RGB32, false);
    if (change == "pixel") {
      picture.PixelAt(5, 6)[2] = 7;
    } else if (change == "painted") {
      Painter painter(picture);
      painter.FillRect(RectF(2, 2, 9, 5), Color(0, 200, 0, 120));
    } else if (change == "cleared") {
      const Rect part(0, 0, 10, 10);
      picture.Clear(&part);
    } else if (change == "resized") {
      QVERIFY(picture.Resize(picture.Width(), picture.Height()));
    } else {
      QVERIFY(picture.TurnOwnPixels(Degree(180)).IsOk());
    }
    const QImage expected = DrawnOnBoard(piece, QImage::Format_RGB32, true);
    QVERIFY(expected != first);
    QCOMPARE(DrawnOnBoard(piece, QImage::Format_RGB32, false), expected);
  }

  void drawingOrderPutsSlotZeroOnTop() {
    gridtest::GridPuzzle puzzle(1, 2, 10, 10);
    CutAll(puzzle);
    puzzle.GetPiece(1)->rect.x = 5;  // half over piece 0
    auto canvas = Canvas(20, 10);
    {
      Painter painter(*canvas);
      PaintInOrder(puzzle, painter);
    }
    QCOMPARE(canvas->GetPixel(7, 5).red(), 10);
    puzzle.GetPiece(1)->MoveInOrder(0);
    {
      Painter painter(*canvas);
      PaintInOrder(puzzle, painter);
    }
    QCOMPARE(canvas->GetPixel(7, 5).red(), 20);
  }

  void memberOfAMergedGroupDrawsNothing() {
    gridtest::GridPuzzle puzzle(1, 2, 10, 10);
    CutAll(puzzle);
    Piece* member = puzzle.GetPiece(1);
    delete member->dispImage;
    member->dispImage = nullptr;
    member->dispHolder = 0;
    const auto canvas = DrawnAlone(*member, 20, 10);
    QCOMPARE(int(canvas->PixelAt(15, 5)[3]), 0);
  }

  void nailIsDrawnOnItsHolder() {
    gridtest::GridPuzzle puzzle(1, 1, 40, 40);
    CutAll(puzzle);
    Piece* piece = puzzle.GetPiece(0);
    piece->SetFlag(Piece::kNailHolder, true);
    const auto canvas = DrawnAlone(*piece, 60, 60);
    // The nail's head lies above the tip at the centre, over the piece.
    const Image& nail = NailPicture();
    const Point head = Point(20, 20) - Nail::HotSpot(nail) + Point(nail.Width() / 2, 3);
    QVERIFY(canvas->GetPixel(head.x, head.y).red() > 100);
    QCOMPARE(Nail::HotSpot(nail), Point(nail.Width() / 2, nail.Height() - 1));
  }

  void nailPoint_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("leftSolid");
    QTest::addColumn<Point>("expected");
    // A 40 x 40 cell at (100, 50): its centre is (120, 70), the step 2.
    QTest::newRow("all opaque: the centre") << 0 << false << Point(120, 70);
    QTest::newRow("left solid, upright: pulled left") << 0 << true << Point(116, 70);
    QTest::newRow("left solid, turned 90: pulled up") << 90 << true << Point(120, 66);
    QTest::newRow("left solid, turned 180: pulled right") << 180 << true << Point(124, 70);
  }
  void nailPoint() {
    QFETCH(int, rotation);
    QFETCH(bool, leftSolid);
    QFETCH(Point, expected);
    PlacedPiece placed;
    Piece* piece = placed.piece;
    piece->SetRotation(rotation);
    if (leftSolid) ShapeCut(*piece, [](int x, int) { return x <= 20; });
    QCOMPARE(piece->NailPoint(), expected);
  }

  // Cells under 8 pixels put the outer rings outside the picture: those
  // samples count as transparent and are never read.
  void nailSearchStaysInsideSmallPictures() {
    gridtest::GridPuzzle puzzle(1, 1, 3, 3);
    CutAll(puzzle);
    Piece* piece = puzzle.GetPiece(0);
    const Point p = piece->NailPoint();
    QVERIFY(piece->GetRect().Contains(p));
  }

  void cellOffsetIsNeverNegative_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<Rect>("home");
    QTest::addColumn<Rect>("cell");
    QTest::addColumn<Point>("expected");
    const Rect home(10, 20, 60, 50);
    const Rect cell(20, 25, 40, 30);  // knobs: left 10, top 5, right 10, bottom 15
    QTest::newRow("0") << 0 << home << cell << Point(10, 5);
    QTest::newRow("90") << 90 << home << cell << Point(15, 10);
    QTest::newRow("180") << 180 << home << cell << Point(10, 15);
    QTest::newRow("270") << 270 << home << cell << Point(5, 10);
    QTest::newRow("cell outside the home raised to 0") << 0 << cell << home << Point(0, 0);
  }
  void cellOffsetIsNeverNegative() {
    QFETCH(int, rotation);
    QFETCH(Rect, home);
    QFETCH(Rect, cell);
    QFETCH(Point, expected);
    gridtest::GridPuzzle puzzle(1, 1);
    Piece* piece = puzzle.GetPiece(0);
    piece->homeRect = home;
    piece->cellRect = cell;
    piece->SetRotation(rotation);
    QCOMPARE(piece->CellOffset(), expected);
  }

  void pointOnBody_data() {
    QTest::addColumn<PointF>("line");
    QTest::addColumn<int>("direction");
    QTest::addColumn<PointF>("expected");
    const PointF miss(-999999.0f, -999999.0f);
    // A piece at (100, 50), 40 x 40, opaque in columns 2-6 (a knob) and
    // 10-39 (the body); the cell's centre is (120, 70).
    QTest::newRow("the body's run, not the knob's") << PointF(-1, 60) << 1 << PointF(124, 60);
    QTest::newRow("scanned back from the right") << PointF(-1, 60) << -1 << PointF(124, 60);
    QTest::newRow("vertical through the body") << PointF(120, -1) << 1 << PointF(120, 69);
    QTest::newRow("a line past the piece") << PointF(-1, 200) << 1 << miss;
    QTest::newRow("a line through the gap") << PointF(108, -1) << 1 << miss;
  }
  void pointOnBody() {
    QFETCH(PointF, line);
    QFETCH(int, direction);
    QFETCH(PointF, expected);
    PlacedPiece placed;
    Piece* piece = placed.piece;
    ShapeCut(*piece, [](int x, int) { return (x >= 2 && x <= 6) || x >= 10; });
    const PointF got = piece->PointOnBody(line, direction);
    QCOMPARE(got.x, expected.x);
    QCOMPARE(got.y, expected.y);
  }

  void rectGlobalIsMovedByTheWindowsPlace() {
    boardtest::BoardSink sink({Rect(100, 50, 1920, 1080)});
    PlacedPiece placed;
    const RectF global = placed.piece->RectGlobal();
    QCOMPARE(global, RectF(200.0f, 100.0f, 40.0f, 40.0f));
    // Given in screen coordinates, it lies where the screen's origin is.
    QCOMPARE(placed.piece->RectGlobal(WinId(WinId::kScreen)), global);
  }

  void loupeMapsTheNailsRectangle_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<Rect>("expected");
    const Rect nail(Point(480, 380), Point(519, 419));
    QTest::newRow("shown: magnified about the centre")
        << int(LoupeMap::Shown) << Rect(Point(460, 360), Point(538, 438));
    QTest::newRow("not shown") << 0 << nail;
    QTest::newRow("shown but detached") << int(LoupeMap::Shown | LoupeMap::Detached) << nail;
  }
  void loupeMapsTheNailsRectangle() {
    QFETCH(int, flags);
    QFETCH(Rect, expected);
    boardtest::BoardSink sink;
    LoupeMap loupe;
    loupe.flags = quint16(flags);
    loupe.zoom = 2.0f;
    loupe.centre = PosInWin(Point(500, 400), WinId(WinId::kMainBoard));
    const Rect got =
        LoupeMap::MapRect(&loupe, Rect(Point(480, 380), Point(519, 419)), WinId(WinId::kMainBoard));
    QCOMPARE(got, expected);
  }

  void nailFlightTime_data() {
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("ms");
    QTest::newRow("short flights take 100 ms") << 150 << 100;
    QTest::newRow("a third of the distance") << 900 << 300;
    QTest::newRow("long flights take 600 ms") << 2400 << 600;
  }
  void nailFlightTime() {
    QFETCH(int, distance);
    QFETCH(int, ms);
    boardtest::BoardSink sink;
    const WinId board(WinId::kMainBoard);
    QCOMPARE(Nail::FlightMs(PosInWin(Point(0, 0), board), PosInWin(Point(distance, 0), board)), ms);
  }

  void filterCaption_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("textId");
    QTest::newRow("border and knob count: border only") << 0x3 << 13032;
    QTest::newRow("knob count with its value") << 0x2 << 13034;
    QTest::newRow("marked pieces") << 0x4 << 13044;
    QTest::newRow("no filter") << 0 << 0;
  }
  void filterCaption() {
    QFETCH(int, flags);
    QFETCH(int, textId);
    PieceFilter filter;
    filter.flags = quint16(flags);
    filter.value = 3;
    String expected = textId == 13034 ? String(Tr(textId).arg(3)) : textId ? Tr(textId) : String();
    expected.remove('&');
    QCOMPARE(FilterCaption(filter), expected);
  }

  void invalidaterRepaintsOnce_data() {
    QTest::addColumn<bool>("withPiece");
    QTest::addColumn<bool>("withRect");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no piece: nothing") << false << false << QString();
    QTest::newRow("the piece's rectangle") << true << false << QString("-1 0,0 20x20");
    QTest::newRow("a rectangle of its window") << true << true << QString("-1 3,4 10x5");
  }
  void invalidaterRepaintsOnce() {
    QFETCH(bool, withPiece);
    QFETCH(bool, withRect);
    QFETCH(QString, expected);
    boardtest::BoardSink sink;
    gridtest::GridPuzzle puzzle(1, 1, 20, 20);
    {
      Invalidater repaint;
      if (withPiece) repaint.SetPiece(puzzle.GetPiece(0));
      if (withRect) repaint.SetRect(Rect(3, 4, 10, 5));
    }
    QStringList got;
    for (const auto& entry : sink.invalidated)
      got << QString("%1 %2").arg(entry.first).arg(boardtest::RectText(entry.second));
    QCOMPARE(got.join('|'), expected);
  }

  // A worker re-rendering a piece must leave the windows alone: its repaint
  // reaches the board only when the main thread delivers posted events.
  // Invalidate does not even look the window up there.
  void invalidateFromAWorkerIsPosted_data() {
    QTest::addColumn<bool>("wholePiece");
    QTest::newRow("InvalidateRect") << false;
    QTest::newRow("Invalidate") << true;
  }
  void invalidateFromAWorkerIsPosted() {
    QFETCH(bool, wholePiece);
    boardtest::BoardSink sink;
    gridtest::GridPuzzle puzzle(1, 1, 20, 20);
    Piece* piece = puzzle.GetPiece(0);
    std::thread worker([piece, wholePiece] { wholePiece ? piece->Invalidate() : piece->InvalidateRect(); });
    worker.join();
    QVERIFY(sink.invalidated.isEmpty());
    DispatchPosted(Application::Get(), true);
    QCOMPARE(sink.invalidated.size(), 1);
    QCOMPARE(sink.invalidated.at(0).second, Rect(0, 0, 20, 20));
  }
};

ZE4_TEST(TestPieceDraw)
#include "test_PieceDraw.moc"
