#include <QtTest/QtTest>
#include <memory>

#include "image/Image.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PicturedGridKit.h"

using picturetest::PicturedGrid;

namespace {

// Counts the mini-image repaints per window.
class MiniImageBoard : public NullBoardRepaint {
 public:
  MiniImageBoard() { BoardRoles::Install(BoardRoles::PlayedBy(this)); }
  ~MiniImageBoard() override { BoardRoles::Install(BoardRoleSet()); }
  void InvalidateMiniImage(WinId window) override { windows << int(window.Value()); }
  QList<int> windows;
};

// How far a pixel of the working picture is from its colour.
int Distance(const Image& a, const Image& b, int x, int y) {
  const Color p = a.GetPixel(x, y);
  const Color q = b.GetPixel(x, y);
  return qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue());
}

// A grey 3 x 3 puzzle of 40 x 30 cells.
std::unique_ptr<PicturedGrid> GreyGrid() {
  auto puzzle = std::make_unique<PicturedGrid>(3, 3);
  puzzle->SetBlackWhite(true, false);
  for (int i = 0; i < puzzle->CountPieces(); ++i) puzzle->GetPiece(i)->CutPicture(*puzzle->workingPicture).MarkSeen();
  return puzzle;
}

}  // namespace

class TestBlackWhite : public QObject {
  Q_OBJECT

 private slots:
  void greyAndBack() {
    PicturedGrid puzzle(2, 2);
    const std::unique_ptr<Image> colours(puzzle.workingPicture->Clone());
    // Not grey: giving colour back changes nothing.
    puzzle.SetBlackWhite(false, false);
    ZE4_COMPARE_IMAGES(*puzzle.workingPicture, *colours, 0);
    QVERIFY(!puzzle.colourCopy);

    puzzle.SetBlackWhite(true, false);
    QVERIFY(puzzle.colourCopy);
    ZE4_COMPARE_IMAGES(*puzzle.colourCopy, *colours, 0);
    const std::unique_ptr<Image> grey(puzzle.workingPicture->Clone());
    QVERIFY(ze4test::ImageDiff(*grey, *colours) != QString());
    // Grey again starts from the colours, not from the grey.
    puzzle.SetBlackWhite(true, false);
    ZE4_COMPARE_IMAGES(*puzzle.workingPicture, *grey, 0);

    puzzle.SetBlackWhite(false, false);
    ZE4_COMPARE_IMAGES(*puzzle.workingPicture, *colours, 0);
    QVERIFY(!puzzle.colourCopy);
  }

  void dropCopyForgetsTheColours() {
    PicturedGrid puzzle(2, 2);
    puzzle.SetBlackWhite(true, false);
    const std::unique_ptr<Image> grey(puzzle.workingPicture->Clone());
    puzzle.SetBlackWhite(false, true);
    QVERIFY(!puzzle.colourCopy);
    ZE4_COMPARE_IMAGES(*puzzle.workingPicture, *grey, 0);
  }

  void unlinkedPieceStaysGrey() {
    MiniImageBoard board;
    auto puzzle = GreyGrid();
    const std::unique_ptr<Image> before(puzzle->workingPicture->Clone());
    puzzle->GetPiece(4)->ColourIn();
    ZE4_COMPARE_IMAGES(*puzzle->workingPicture, *before, 0);
    QVERIFY(board.windows.isEmpty());
  }

  void fullyLinkedPieceIsColouredEverywhere() {
    MiniImageBoard board;
    auto puzzle = GreyGrid();
    for (IdxPiece other : {1, 3, 5, 7}) puzzle->Link(4, other);
    Piece& piece = *puzzle->GetPiece(4);
    piece.ColourIn();
    const Rect home = piece.homeRect;
    std::unique_ptr<Image> shown(puzzle->workingPicture->Crop(home));
    std::unique_ptr<Image> colours(puzzle->colourCopy->Crop(home));
    // The mix keeps 255/256 of the colour.
    ZE4_COMPARE_IMAGES(*shown, *colours, 1);
    // The cut picture follows the working picture.
    for (const QPoint p : {QPoint(0, 0), QPoint(20, 15), QPoint(39, 29)})
      QVERIFY(Distance(*piece.cutImage, *shown, p.x(), p.y()) <= 3);
    // The neighbours' pixels stay grey.
    std::unique_ptr<Image> grey(puzzle->colourCopy->Clone());
    grey->MonoByColor().MarkSeen();
    QCOMPARE(puzzle->workingPicture->GetPixel(10, 10), grey->GetPixel(10, 10));
    QCOMPARE(board.windows, QList<int>({WinId::kMainBoard}));
  }

  // A saved game's linked piece is coloured in before it is turned: the
  // turn shows the coloured cut, not the grey picture it was cut with.
  void aColouredPieceIsTurnedFromItsColouredCut_data() {
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright") << 0;
    QTest::newRow("90") << 90;
  }
  void aColouredPieceIsTurnedFromItsColouredCut() {
    QFETCH(int, rotation);
    MiniImageBoard board;
    auto puzzle = GreyGrid();
    for (IdxPiece other : {1, 3, 5, 7}) puzzle->Link(4, other);
    Piece& piece = *puzzle->GetPiece(4);
    piece.ColourIn();
    piece.rotation = rotation;
    KwParms parms;
    parms.Set(KwParms::kNoBevel);
    QVERIFY(piece.SetImageForRotation(parms).Check());
    const std::unique_ptr<Image> turned = cuttest::TurnedCut(piece, rotation);
    QVERIFY(turned);
    ZE4_COMPARE_IMAGES(*piece.dispImage, *turned, 0);
  }

  void cornerWithOneLinkFadesTowardsItsOpenSides() {
    auto puzzle = GreyGrid();
    puzzle->Link(0, 1);  // side 1 of the corner piece
    puzzle->GetPiece(0)->ColourIn();
    const Image& shown = *puzzle->workingPicture;
    const Image& colours = *puzzle->colourCopy;
    std::unique_ptr<Image> grey(colours.Clone());
    grey->MonoByColor().MarkSeen();
    // Towards the linked right side and the top border: coloured.
    QVERIFY(Distance(shown, colours, 38, 15) < Distance(*grey, colours, 38, 15) / 4);
    QVERIFY(Distance(shown, colours, 20, 1) < Distance(*grey, colours, 20, 1) / 2);
    // The bottom-left corner, by the unlinked sides, stays nearer its grey.
    QVERIFY(Distance(shown, *grey, 1, 28) < Distance(shown, colours, 1, 28));
  }

  void colouringTwiceIsColouringOnce() {
    auto puzzle = GreyGrid();
    puzzle->Link(4, 5);
    puzzle->Link(4, 1);
    Piece& piece = *puzzle->GetPiece(4);
    piece.ColourIn();
    const std::unique_ptr<Image> once(puzzle->workingPicture->Clone());
    const std::unique_ptr<Image> cutOnce(piece.cutImage->Clone());
    piece.ColourIn();
    ZE4_COMPARE_IMAGES(*puzzle->workingPicture, *once, 0);
    ZE4_COMPARE_IMAGES(*piece.cutImage, *cutOnce, 0);
  }

  // Colouring a piece in writes its cut image, which a running colour
  // grouping reads on its own thread: the grouping stops first and starts
  // again on the coloured pieces.
  void colouringInWaitsForNoColourGrouping() {
    startkit::ReadingWorkerSink sink;
    auto puzzle = GreyGrid();
    for (IdxPiece other : {1, 3, 5, 7}) puzzle->Link(4, other);
    puzzle->StartColourGrouping(true);
    const std::unique_ptr<Image> grey(puzzle->GetPiece(4)->cutImage->Clone());

    puzzle->GetPiece(4)->ColourIn();

    QVERIFY(ze4test::ImageDiff(*puzzle->GetPiece(4)->cutImage, *grey) != QString());
    QCOMPARE(sink.writtenWhileRead, 0);
    QCOMPARE(sink.starts, 2);
    puzzle->StopColourGrouping();
    QCOMPARE(sink.writtenWhileRead, 0);
  }

  void aPieceInATrayRepaintsBothMiniImages() {
    MiniImageBoard board;
    auto puzzle = GreyGrid();
    puzzle->Link(0, 1);
    Piece& piece = *puzzle->GetPiece(0);
    piece.window = WinId(2);
    piece.ColourIn();
    QCOMPARE(board.windows, QList<int>({2, WinId::kMainBoard}));
  }
};

ZE4_TEST(TestBlackWhite)
#include "test_BlackWhite.moc"
