#include <QtTest/QtTest>
#include <algorithm>
#include <memory>
#include <thread>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/win/controls/Painter.h"
#include "image/Image.h"
#include "puzzle/cut/PieceImages.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Pieces.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/CutTestKit.h"
#include "tests/puzzle/PicturedGridKit.h"

using picturetest::PicturedGrid;

namespace {

// The three border options as a test sets them, back to their defaults
// afterwards.
class BorderOptionsScope {
 public:
  BorderOptionsScope(int sharp, bool thin, bool bold) {
    UserOptions& user = kwtest::Shared()->User();
    user.sharpBorders.SetValue(Value(sharp));
    user.thinBorders.SetValue(Value(thin ? 1 : 0));
    user.boldBorders.SetValue(Value(bold ? 1 : 0));
  }
  ~BorderOptionsScope() {
    UserOptions& user = kwtest::Shared()->User();
    user.sharpBorders.SetValue(Value(1));
    user.thinBorders.SetValue(Value(0));
    user.boldBorders.SetValue(Value(0));
  }
  BorderOptionsScope(const BorderOptionsScope&) = delete;
  BorderOptionsScope& operator=(const BorderOptionsScope&) = delete;
};

// Records what the pictures ask of the board.
class PictureBoard : public NullBoardRepaint {
 public:
  PictureBoard() { BoardRoles::Install(BoardRoles::PlayedBy(this)); }
  ~PictureBoard() override { BoardRoles::Install(BoardRoleSet()); }
  void PaintBoardUnder(WinId window, Painter& painter, const Rect& area, const Point& offset) override {
    (void)window;
    painter.Fill(Color(200, 100, 50, 255));
    painted = area;
    paintOffset = offset;
  }
  Rect painted;
  Point paintOffset;
};

// The bevel as the recipe describes it, done by hand on a copy.
std::unique_ptr<Image> ReferenceBevel(Piece& piece, const Image& picture, const BevelSettings& settings, int light) {
  std::unique_ptr<Image> copy(picture.Clone());
  const BevelRecipe recipe =
      BevelRecipe::Make(settings, piece.linkMask != 0, piece.HasFlag(Piece::kSecondBevel), light);
  const PointF strength(recipe.lit, recipe.shaded);
  const int n = recipe.distance;
  copy->Bevel(nullptr, copy->GetRect(), Point(n * recipe.diagonal.x, n * recipe.diagonal.y), strength,
              recipe.softness)
      .MarkSeen();
  if (recipe.secondPass)
    copy->Bevel(nullptr, copy->GetRect(), Point(n * recipe.side.x, n * recipe.side.y), strength, recipe.softness)
        .MarkSeen();
  if (recipe.outline) {
    piece.RotateOutline(Degree(double(piece.rotation)));
    Painter painter(*copy);
    GraphicsParms line;
    line.SetColour(Color(64, 64, 64, recipe.outlineAlpha));
    line.weight = 1.0f;
    piece.DrawMask(painter, line);
  }
  return copy;
}

// GetPixel gives colours only.
int AlphaAt(const Image& image, int x, int y) { return image.PixelAt(x, y)[image.ChannelOffset(Channel::Alpha)]; }

KwParms NoBevel() {
  KwParms parms;
  parms.Set(KwParms::kNoBevel);
  return parms;
}

// The piece turned, its picture given alphas from clear to opaque in a
// pattern of its own.
void TurnWithAlphas(Piece& piece, int rotation) {
  piece.rotation = rotation;
  piece.SetImageForRotation(NoBevel()).MarkSeen();
  Image& picture = *piece.dispImage;
  static const uchar kAlphas[] = {0, 90, 200, 255};
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) picture.PixelAt(x, y)[3] = kAlphas[(x / 3 + y / 2 + piece.index) % 4];
}

// A group to merge: every piece turned, its picture given alphas from
// clear to opaque in a pattern of its own, laid overlapping its neighbours
// (7 and 5 pixels), so that the order of the layers shows. The set holds
// the pieces in the order asked: "rows", "reversed" or "shuffled" (a fixed
// shuffle). A far piece lies beyond any join's reach; a duplicate comes
// into the set a second time.
Pieces* OverlappingGroup(PicturedGrid& puzzle, int rotation, const QString& order, int far, int duplicate) {
  QVector<int> indices;
  for (int i = 0; i < puzzle.CountPieces(); ++i) indices << i;
  if (order == "reversed") std::reverse(indices.begin(), indices.end());
  if (order == "shuffled")
    for (int i = indices.size() - 1; i > 0; --i) std::swap(indices[i], indices[(i * 7919 + 13) % (i + 1)]);
  auto* set = new Pieces(&puzzle);
  const int cols = puzzle.GetCols(-1);
  for (int i : indices) {
    Piece* piece = puzzle.GetPiece(i);
    TurnWithAlphas(*piece, rotation);
    const Image& picture = *piece->dispImage;
    piece->rect.x = 40 + (i % cols) * (picture.Width() - 7);
    piece->rect.y = 30 + (i / cols) * (picture.Height() - 5);
    if (i == far) piece->rect.x += 100000;
    set->Add(piece);
  }
  if (duplicate >= 0) set->Add(puzzle.GetPiece(duplicate));
  return set;
}

// The pieces turned with their alphas and laid where they fit piece 0 (at
// 300, 200): the puzzle as a turned group lies.
void LayTurned(PicturedGrid& puzzle, int rotation) {
  Piece& first = *puzzle.GetPiece(0);
  for (int i = 0; i < puzzle.CountPieces(); ++i) TurnWithAlphas(*puzzle.GetPiece(i), rotation);
  first.rect.SetPos(300, 200);
  for (int i = 1; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    const Point at = piece->GetFitPos(first);
    piece->rect.SetPos(at.x, at.y);
  }
}

}  // namespace

class TestPieceImages : public QObject {
  Q_OBJECT

 private slots:
  void bevelRecipe_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("options");  // 1 sharp, 2 thin, 4 bold, 8 gift player
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("distance");
    QTest::addColumn<float>("softness");
    QTest::addColumn<float>("lit");
    QTest::addColumn<float>("shaded");
    QTest::addColumn<int>("outlineAlpha");  // -1: no line

    QTest::newRow("small, other shapes") << 25 << 20 << 0 << true << 1 << 1.0f << 0.6f << 0.6f << 34;
    QTest::newRow("small, grid cells") << 40 << 5 << 0 << true << 1 << 1.0f << 0.8f << 0.8f << 61;
    QTest::newRow("small, unlinked") << 25 << 20 << 0 << false << 1 << 1.0f << 0.6f << 1.2f << 34;
    // t = 0.5: r = 2, k = 0.8; n stays 1, so 0.1 r is added to both.
    QTest::newRow("middle") << 50 << 20 << 0 << true << 1 << 2.0f << 1.0f << 0.9f << 80;
    QTest::newRow("170: n 2") << 170 << 20 << 0 << true << 2 << 3.0f << 1.0f << 0.75f << 89;
    QTest::newRow("300: n 3") << 300 << 20 << 0 << true << 3 << 3.0f << 1.0f << 0.75f << 89;
    QTest::newRow("outline below 20") << 10 << 20 << 0 << true << 1 << 1.0f << 0.6f << 0.6f << 25;
    QTest::newRow("sharp, linked") << 170 << 20 << 1 << true << 1 << 0.5f << 1.5f << 1.5f << -1;
    QTest::newRow("sharp, unlinked") << 25 << 5 << 1 << false << 1 << 0.5f << 1.5f << 3.0f << -1;
    QTest::newRow("thin") << 170 << 20 << 2 << true << 1 << 1.0f << 1.0f << 0.75f << 89;
    // lit 0.96 and r 4.5 before v = 0.5; w = 1.148 x 3 gives n 3.
    QTest::newRow("bold") << 50 << 20 << 4 << true << 3 << 4.5f << 0.48f << 0.35f << 80;
    // The gift player draws thin borders and never bold ones.
    QTest::newRow("gift player, bold asked") << 170 << 20 << 12 << true << 1 << 1.0f << 1.0f << 0.75f << 89;
    QTest::newRow("no grid") << 0 << -1 << 0 << true << 1 << 1.0f << 0.6f << 0.6f << 25;
  }
  void bevelRecipe() {
    QFETCH(int, size);
    QFETCH(int, shape);
    QFETCH(int, options);
    QFETCH(bool, linked);
    BevelSettings settings;
    settings.pieceSize = size;
    settings.shapeType = shape;
    settings.sharpBorders = options & 1;
    settings.thinBorders = (options & 2) != 0;
    settings.boldBorders = (options & 4) != 0;
    settings.giftPlayer = (options & 8) != 0;
    const BevelRecipe recipe = BevelRecipe::Make(settings, linked, false, BevelRecipe::kNoLight);
    QTEST(recipe.distance, "distance");
    QFETCH(float, softness);
    QFETCH(float, lit);
    QFETCH(float, shaded);
    QVERIFY2(qAbs(recipe.softness - softness) < 1e-5f, qPrintable(QString::number(double(recipe.softness))));
    QVERIFY2(qAbs(recipe.lit - lit) < 1e-5f, qPrintable(QString::number(double(recipe.lit))));
    QVERIFY2(qAbs(recipe.shaded - shaded) < 1e-5f, qPrintable(QString::number(double(recipe.shaded))));
    QFETCH(int, outlineAlpha);
    QCOMPARE(recipe.outline, outlineAlpha >= 0);
    if (outlineAlpha >= 0) QCOMPARE(recipe.outlineAlpha, outlineAlpha);
  }

  void lightTurnsAndSecondPass_data() {
    QTest::addColumn<int>("light");
    QTest::addColumn<QPoint>("diagonal");
    QTest::addColumn<QPoint>("side");
    QTest::newRow("none") << int(BevelRecipe::kNoLight) << QPoint(1, 1) << QPoint(1, 0);
    QTest::newRow("90") << 90 << QPoint(-1, 1) << QPoint(0, 1);
    QTest::newRow("180") << 180 << QPoint(-1, -1) << QPoint(-1, 0);
    QTest::newRow("270") << 270 << QPoint(1, -1) << QPoint(0, -1);
    QTest::newRow("45 keeps the light") << 45 << QPoint(1, 1) << QPoint(1, 0);
  }
  void lightTurnsAndSecondPass() {
    QFETCH(int, light);
    BevelSettings settings;
    settings.pieceSize = 25;
    const BevelRecipe once = BevelRecipe::Make(settings, true, false, light);
    const BevelRecipe twice = BevelRecipe::Make(settings, true, true, light);
    QTEST(QPoint(once.diagonal), "diagonal");
    QTEST(QPoint(once.side), "side");
    QVERIFY(!once.secondPass && twice.secondPass);
    QCOMPARE(twice.lit, once.lit * 0.5f);
    QCOMPARE(twice.shaded, once.shaded * 0.5f);
  }

  void typicalSizeFromTheLevel() {
    PicturedGrid puzzle(3, 4, 40, 30);
    QCOMPARE(BevelSettings::Of(puzzle).pieceSize, 35);
    QCOMPARE(BevelSettings::Of(puzzle).shapeType, 5);
    // No grid: nothing to divide by.
    puzzle.rows[0] = 0;
    QCOMPARE(BevelSettings::Of(puzzle).pieceSize, 0);
  }

  // The piece's bevel is Image::Bevel with the recipe's arguments, and the
  // outline line on top, byte for byte.
  void bevelImageIsTheImageBevel_data() {
    QTest::addColumn<int>("sharp");
    QTest::addColumn<bool>("secondBevel");
    QTest::addColumn<int>("light");
    QTest::newRow("sharp") << 1 << false << int(BevelRecipe::kNoLight);
    QTest::newRow("with outline") << 0 << false << int(BevelRecipe::kNoLight);
    QTest::newRow("second pass, light 90") << 0 << true << 90;
  }
  void bevelImageIsTheImageBevel() {
    QFETCH(int, sharp);
    QFETCH(bool, secondBevel);
    QFETCH(int, light);
    BorderOptionsScope scope(sharp, false, false);
    PicturedGrid puzzle(2, 2, 24, 18);
    puzzle.Link(0, 1);
    Piece& piece = *puzzle.GetPiece(0);
    piece.SetFlag(Piece::kSecondBevel, secondBevel);
    piece.SetImageForRotation(NoBevel());
    const std::unique_ptr<Image> expected =
        ReferenceBevel(piece, *piece.dispImage, BevelSettings::Of(puzzle), light);
    piece.BevelImage(*piece.dispImage, Point(0, 0), light);
    ZE4_COMPARE_IMAGES(*piece.dispImage, *expected, 0);
    QVERIFY(ze4test::ImageDiff(*piece.dispImage, *piece.cutImage) != QString());
  }

  void flatPiecesAreNotBevelled() {
    PicturedGrid puzzle(2, 2);
    puzzle.state |= PuzHeader::StFlatPieces;
    Piece& piece = *puzzle.GetPiece(0);
    piece.SetImageForRotation(KwParms());
    ZE4_COMPARE_IMAGES(*piece.dispImage, *piece.cutImage, 0);
  }

  // The picture for a rotation is the cut turned, whether the piece shows a
  // group's picture or, as a new piece does, its own copy of the cut.
  void imageForRotation_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << 0 << true << QSize(40, 30);
    QTest::newRow("90") << 90 << true << QSize(30, 40);
    QTest::newRow("180") << 180 << true << QSize(40, 30);
    QTest::newRow("270") << 270 << true << QSize(30, 40);
    QTest::newRow("0, the cut's copy") << 0 << false << QSize(40, 30);
    QTest::newRow("90, the cut's copy") << 90 << false << QSize(30, 40);
    QTest::newRow("180, the cut's copy") << 180 << false << QSize(40, 30);
    QTest::newRow("270, the cut's copy") << 270 << false << QSize(30, 40);
  }
  void imageForRotation() {
    QFETCH(int, rotation);
    QFETCH(bool, shared);
    PicturedGrid puzzle(2, 2);
    Piece& piece = *puzzle.GetPiece(3);
    piece.rect.x = 7;
    piece.rect.y = 9;
    piece.dispOffset = Point(3, 3);
    if (shared) piece.dispHolder = 1;
    piece.rotation = rotation;
    piece.SetImageForRotation(NoBevel());
    QTEST(QSize(piece.dispImage->Width(), piece.dispImage->Height()), "size");
    QTEST(QSize(piece.rect.width, piece.rect.height), "size");
    QCOMPARE(QPoint(piece.rect.x, piece.rect.y), QPoint(7, 9));
    QCOMPARE(QPoint(piece.dispOffset), QPoint(0, 0));
    QCOMPARE(piece.dispHolder, IdxPiece(-1));
    const std::unique_ptr<Image> expected = cuttest::TurnedCut(piece, rotation);
    QVERIFY(expected);
    ZE4_COMPARE_IMAGES(*piece.dispImage, *expected, 0);
  }

  // Once the cut's copy has changed, a turn starts from the cut again: a
  // picture bevelled upright and then turned shows the cut turned and
  // bevelled once.
  void turnAfterTheCopyChanged_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("rotation");
    QTest::newRow("bevelled, then 90") << "bevel" << 0 << 90;
    QTest::newRow("bevelled, then 180") << "bevel" << 0 << 180;
    QTest::newRow("bevelled, then upright again") << "bevel" << 0 << 0;
    QTest::newRow("turned 90, then 270") << "turn" << 90 << 270;
    QTest::newRow("turned 90, then upright") << "turn" << 90 << 0;
    // A half turn keeps the size, so only the turn itself tells the copy
    // from the cut.
    QTest::newRow("turned 180, then 90") << "turn" << 180 << 90;
    QTest::newRow("turned 180, then upright") << "turn" << 180 << 0;
  }
  void turnAfterTheCopyChanged() {
    QFETCH(QString, change);
    QFETCH(int, first);
    QFETCH(int, rotation);
    PicturedGrid puzzle(2, 2, 24, 18);
    puzzle.Link(0, 1);
    Piece& piece = *puzzle.GetPiece(0);
    if (change == "bevel") {
      piece.BevelImage(*piece.dispImage, Point(0, 0), BevelRecipe::kNoLight);
    } else {
      piece.rotation = first;
      QVERIFY(piece.SetImageForRotation(NoBevel()).Check());
    }
    piece.rotation = rotation;
    QVERIFY(piece.SetImageForRotation(KwParms()).Check());

    PicturedGrid fresh(2, 2, 24, 18);
    fresh.Link(0, 1);
    Piece& reference = *fresh.GetPiece(0);
    reference.rotation = rotation;
    reference.dispHolder = 1;  // turned from the cut, the way a shared picture is
    QVERIFY(reference.SetImageForRotation(KwParms()).Check());
    ZE4_COMPARE_IMAGES(*piece.dispImage, *reference.dispImage, 0);
  }

  void rotatedImageForTheSprite_data() {
    QTest::addColumn<float>("lightAngle");
    QTest::addColumn<int>("light");
    QTest::newRow("light 90") << 90.0f << 90;
    QTest::newRow("-90 is 270") << -90.0f << 270;
    QTest::newRow("-999 takes the angle") << -999.0f << 180;
  }
  void rotatedImageForTheSprite() {
    QFETCH(float, lightAngle);
    QFETCH(int, light);
    BorderOptionsScope scope(1, false, false);
    PicturedGrid puzzle(2, 2, 24, 18);
    Piece& piece = *puzzle.GetPiece(1);
    KwParms parms;
    parms.angle = Degree(180.0);
    std::unique_ptr<Image> turned(piece.MakeRotatedImage(parms, lightAngle));
    QVERIFY(turned);
    Image plain(ImgGeometry(piece.cutImage->Size(), 4));
    plain.SetBgr(piece.cutImage->IsBgr());
    piece.cutImage->CopyToRotatingQuadrant(piece.cutImage->GetRect(), plain, Degree(180.0)).MarkSeen();
    const std::unique_ptr<Image> expected = ReferenceBevel(piece, plain, BevelSettings::Of(puzzle), light);
    ZE4_COMPARE_IMAGES(*turned, *expected, 0);
  }

  void highlightGlow_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QSize>("glowSize");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("30 x 20: g 13") << 30 << 20 << QSize(56, 46) << QPoint(13, 13);
    // The centre 104.5 rounds to 105.
    QTest::newRow("9 x 9: g 6 made 5") << 9 << 9 << QSize(19, 19) << QPoint(4, 4);
    // g would be -1: the glow keeps one pixel.
    QTest::newRow("1 x 1") << 1 << 1 << QSize(3, 3) << QPoint(0, 0);
  }
  void highlightGlow() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QSize, glowSize);
    PicturedGrid puzzle(1, 1, width, height);
    Piece& piece = *puzzle.GetPiece(0);
    piece.rect = Rect(100, 50, width, height);
    KwParms parms;
    std::unique_ptr<Image> glow(piece.MakeHighlightImage(parms));
    QVERIFY(glow);
    QCOMPARE(QSize(glow->Width(), glow->Height()), glowSize);
    const QPoint offset(int(parms.offset.x), int(parms.offset.y));
    QTEST(offset, "offset");
    // Faded out at the far corner, the piece opaque where it lies.
    if (width > 1) QVERIFY(AlphaAt(*glow, 0, 0) < 8);
    QCOMPARE(AlphaAt(*glow, offset.x() + width / 2, offset.y() + height / 2), 255);
  }

  void highlightIsBrightened() {
    PicturedGrid puzzle(1, 1, 30, 20);
    Piece& piece = *puzzle.GetPiece(0);
    piece.rect = Rect(0, 0, 30, 20);
    // A mid grey piece comes out lighter.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) piece.cutImage->SetPixel(x, y, Color(60, 60, 60, 255));
    KwParms parms;
    std::unique_ptr<Image> glow(piece.MakeHighlightImage(parms));
    const Color centre = glow->GetPixel(int(parms.offset.x) + 15, int(parms.offset.y) + 10);
    QVERIFY2(centre.red() > 120, qPrintable(QString::number(centre.red())));
  }

  void backdropUnderAnAnchoredPiece() {
    PictureBoard board;
    PicturedGrid puzzle(2, 2, 24, 18);
    Piece& piece = *puzzle.GetPiece(2);
    piece.rect.x = 50;
    piece.rect.y = 60;
    piece.SetImageForRotation(NoBevel());
    piece.MakeBackdrop();
    QVERIFY(piece.anchoredImage);
    QCOMPARE(QSize(piece.anchoredImage->Width(), piece.anchoredImage->Height()), QSize(38, 32));
    QCOMPARE(QRect(board.painted), QRect(43, 53, 38, 32));
    QCOMPARE(QPoint(board.paintOffset), QPoint(-43, -53));
    // Far outside the silhouette the board shows as painted.
    const Color corner = piece.anchoredImage->GetPixel(0, 0);
    QVERIFY(qAbs(corner.red() - 200) <= 1 && qAbs(corner.green() - 100) <= 1 && qAbs(corner.blue() - 50) <= 1);
    // Inside it is pressed in: no longer the board's own colour.
    QVERIFY(piece.anchoredImage->GetPixel(9, 9) != corner);
    Pieces set(&puzzle);
    set.Add(&piece);
    set.FreeBackdrops();
    QVERIFY(!piece.anchoredImage);
  }

  void mergeIntoALargerHolder() {
    PicturedGrid puzzle(1, 2, 24, 18);
    Piece& left = *puzzle.GetPiece(0);
    Piece& right = *puzzle.GetPiece(1);
    left.SetImageForRotation(NoBevel());
    right.SetImageForRotation(NoBevel());
    // The left piece's picture already covers both.
    auto* wide = new Image(ImgGeometry(48, 18, 4));
    wide->SetBgr(left.dispImage->IsBgr());
    wide->Clear();
    delete left.dispImage;
    left.dispImage = wide;
    left.rect.x = 0;
    right.rect.x = 24;
    right.anchoredImage = new Image(ImgGeometry(2, 2, 4));
    const Image* before = left.dispImage;
    QVERIFY(left.MergeImageInto(right, nullptr).IsOk());
    QCOMPARE(left.dispImage, before);
    QCOMPARE(QPoint(left.dispOffset), QPoint(0, 0));
    QVERIFY(!right.dispImage && !right.anchoredImage);
    QCOMPARE(right.dispHolder, IdxPiece(0));
    QCOMPARE(left.dispHolder, IdxPiece(0));
    QCOMPARE(left.dispImage->GetPixel(30, 5), right.cutImage->GetPixel(6, 5));
  }

  void mergeGrowsForAnOverhangOnTheLeft() {
    PicturedGrid puzzle(1, 3, 24, 18);
    Pieces set(&puzzle);
    for (int i = 0; i < 3; ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->SetImageForRotation(NoBevel());
      piece->rect.x = 100 + 24 * i;
      piece->rect.y = 40;
      set.Add(piece);
    }
    Piece& middle = *puzzle.GetPiece(1);
    Piece& left = *puzzle.GetPiece(0);
    middle.MergeImageInto(left, &set).MarkSeen();
    QCOMPARE(QSize(middle.dispImage->Width(), middle.dispImage->Height()), QSize(48, 18));
    QCOMPARE(QPoint(middle.dispOffset), QPoint(24, 0));
    for (int i = 0; i < 3; ++i) QCOMPARE(puzzle.GetPiece(i)->dispHolder, IdxPiece(1));
    QCOMPARE(middle.dispImage->GetPixel(3, 4), left.cutImage->GetPixel(3, 4));
    QCOMPARE(middle.dispImage->GetPixel(24 + 3, 4), middle.cutImage->GetPixel(3, 4));
  }

  void mergeImagesPicksTheLargestHolder() {
    PicturedGrid puzzle(2, 2, 24, 18);
    Pieces set(&puzzle);
    for (int i = 0; i < 4; ++i) {
      Piece* piece = puzzle.GetPiece(i);
      piece->SetImageForRotation(NoBevel());
      piece->rect.x = 24 * (i % 2);
      piece->rect.y = 18 * (i / 2);
      set.Add(piece);
    }
    // Piece 2 is turned into a larger picture by hand.
    Piece& big = *puzzle.GetPiece(2);
    big.rotation = 90;
    big.SetImageForRotation(NoBevel());
    big.rect = Rect(0, 18, 30, 30);
    auto* square = new Image(ImgGeometry(30, 30, 4));
    square->Clear();
    square->SetBgr(big.cutImage->IsBgr());
    delete big.dispImage;
    big.dispImage = square;
    set.MergeImages();
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(puzzle.GetPiece(i)->dispHolder, IdxPiece(2));
      QCOMPARE(puzzle.GetPiece(i)->dispImage != nullptr, i == 2);
    }
    QCOMPARE(QSize(big.dispImage->Width(), big.dispImage->Height()), QSize(48, 48));
    QCOMPARE(QPoint(big.dispOffset), QPoint(0, 18));
  }

  // The pictures of a group merged at once, as a join or a resumed game
  // merges them, come out as merging them one by one did: the same picture
  // pixel for pixel, at the same place, with the same holders, whatever
  // the order, the turn, the outlines shown or hidden and the size (a
  // large group is laid over on the worker pool). A piece too far away
  // keeps its own picture; one that comes twice is merged once.
  void mergingAtOnceEqualsOneByOne_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("order");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<int>("far");
    QTest::addColumn<int>("duplicate");
    QTest::newRow("small, in rows") << 2 << 3 << 0 << "rows" << false << -1 << -1;
    QTest::newRow("small, a quarter turn, reversed") << 2 << 3 << 90 << "reversed" << false << -1 << 2;
    QTest::newRow("large, shuffled") << 8 << 8 << 0 << "shuffled" << false << -1 << -1;
    QTest::newRow("large, half a turn, reversed") << 8 << 8 << 180 << "reversed" << false << -1 << 5;
    QTest::newRow("large, three quarters, shuffled") << 8 << 8 << 270 << "shuffled" << false << -1 << -1;
    QTest::newRow("large, a piece far off") << 8 << 8 << 90 << "shuffled" << false << 17 << -1;
    QTest::newRow("outlines hidden, upright") << 3 << 3 << 0 << "shuffled" << true << -1 << 4;
    QTest::newRow("outlines hidden, turned") << 3 << 3 << 90 << "reversed" << true << -1 << -1;
  }
  void mergingAtOnceEqualsOneByOne() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, rotation);
    QFETCH(QString, order);
    QFETCH(bool, flat);
    QFETCH(int, far);
    QFETCH(int, duplicate);
    PicturedGrid oneByOne(rows, cols, 80, 60);
    PicturedGrid atOnce(rows, cols, 80, 60);
    if (flat) {
      oneByOne.state |= PuzHeader::StFlatPieces;
      atOnce.state |= PuzHeader::StFlatPieces;
    }
    std::unique_ptr<Pieces> setOne(OverlappingGroup(oneByOne, rotation, order, far, duplicate));
    std::unique_ptr<Pieces> setAll(OverlappingGroup(atOnce, rotation, order, far, duplicate));
    // Every picture has the same size: the holder is the set's first.
    Piece& holder = *setOne->GetPiece(0);
    for (int k = 1; k < setOne->Count(); ++k) {
      Error merged = holder.MergeImageInto(*setOne->GetPiece(k), setOne.get());
      const bool isFar = setOne->GetIndex(k) == far && merged.IsCode(Piece::ErrBadRecords);
      QVERIFY2(merged.IsOk() || isFar, qPrintable(QString(merged.Text())));
      merged.MarkSeen();
    }
    setAll->MergeImages();

    const Piece& made = *atOnce.GetPiece(holder.index);
    QVERIFY(made.dispImage);
    QCOMPARE(QPoint(made.dispOffset), QPoint(holder.dispOffset));
    ZE4_COMPARE_IMAGES(*made.dispImage, *holder.dispImage, 0);
    for (int i = 0; i < atOnce.CountPieces(); ++i) {
      const Piece& one = *oneByOne.GetPiece(i);
      const Piece& all = *atOnce.GetPiece(i);
      QCOMPARE(all.dispHolder, one.dispHolder);
      QCOMPARE(all.dispImage != nullptr, one.dispImage != nullptr);
      QCOMPARE(all.dispImage != nullptr, i == holder.index || i == far);
      if (i == far) ZE4_COMPARE_IMAGES(*all.dispImage, *one.dispImage, 0);
    }
  }

  // A group's picture keeps room around it, so a piece that joins at an
  // edge grows it in place: the picture stays the same object, while one
  // that joins beyond the room gets a new one. Either way the holder's
  // picture, its place and what the board draws of it (drawn once before
  // the join, so a stale premultiplied copy would show) equal those of the
  // same pieces merged at once. The group is a 5 x 5 grid without one edge
  // row or column; the middle piece of that edge joins. A large picture's
  // new block is filled in bands on the workers.
  void aGroupGrownInItsRoomDrawsAsOneMergedAtOnce_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("shift");
    QTest::addColumn<bool>("inRoom");
    QTest::addColumn<int>("cellWidth");
    QTest::addColumn<int>("cellHeight");
    QTest::newRow("right edge") << 0 << "right" << 0 << true << 40 << 30;
    QTest::newRow("left edge") << 0 << "left" << 0 << true << 40 << 30;
    QTest::newRow("top edge, a quarter turn") << 90 << "top" << 0 << true << 40 << 30;
    QTest::newRow("bottom edge, half a turn") << 180 << "bottom" << 0 << true << 40 << 30;
    QTest::newRow("beyond the room") << 0 << "right" << 400 << false << 40 << 30;
    QTest::newRow("beyond the room, a large picture") << 0 << "right" << 400 << false << 110 << 100;
    QTest::newRow("beyond the room, a large picture turned") << 90 << "top" << 400 << false << 110 << 100;
  }
  void aGroupGrownInItsRoomDrawsAsOneMergedAtOnce() {
    QFETCH(int, rotation);
    QFETCH(QString, edge);
    QFETCH(int, shift);
    QFETCH(bool, inRoom);
    QFETCH(int, cellWidth);
    QFETCH(int, cellHeight);
    const auto onEdge = [&edge](int i) {
      const int row = i / 5, col = i % 5;
      return edge == "right" ? col == 4 : edge == "left" ? col == 0 : edge == "top" ? row == 0 : row == 4;
    };
    const int joining = edge == "right" ? 14 : edge == "left" ? 10 : edge == "top" ? 2 : 22;
    PicturedGrid grown(5, 5, cellWidth, cellHeight);
    PicturedGrid atOnce(5, 5, cellWidth, cellHeight);
    for (PicturedGrid* puzzle : {&grown, &atOnce}) {
      LayTurned(*puzzle, rotation);
      puzzle->GetPiece(joining)->rect.Translate(Point(shift, 0));
    }
    // The joining piece comes last in both, so the layers are the same.
    Pieces rest(&grown);
    Pieces ordered(&atOnce);
    for (int i = 0; i < 25; ++i)
      if (!onEdge(i)) {
        rest.Add(grown.GetPiece(i));
        ordered.Add(atOnce.GetPiece(i));
      }
    ordered.Add(atOnce.GetPiece(joining));
    rest.MergeImages();
    const IdxPiece first = rest.GetIndex(0);
    Piece& holder = *grown.GetPiece(first);
    QVERIFY(holder.dispImage);
    const Rect shown(-200, -200, 1200 + 10 * cellWidth, 1000 + 10 * cellHeight);
    QImage canvas(shown.width, shown.height, QImage::Format_RGB32);
    const auto drawHolder = [&shown](Piece& piece, QImage& into) {
      into.fill(QColor(30, 90, 60));
      Painter painter(into);
      piece.Draw(painter, piece.GetPos(), Point(-shown.x, -shown.y));
    };
    drawHolder(holder, canvas);
    const Image* before = holder.dispImage;
    const QSize sizeBefore(before->Width(), before->Height());
    rest.Add(grown.GetPiece(joining));
    QVERIFY(holder.MergeImageInto(*grown.GetPiece(joining), &rest).IsOk());
    ordered.MergeImages();

    QVERIFY(QSize(holder.dispImage->Width(), holder.dispImage->Height()) != sizeBefore);
    QCOMPARE(holder.dispImage == before, inRoom);
    const Piece& made = *atOnce.GetPiece(first);
    QVERIFY(made.dispImage);
    QCOMPARE(QPoint(holder.dispOffset), QPoint(made.dispOffset));
    ZE4_COMPARE_IMAGES(*holder.dispImage, *made.dispImage, 0);
    for (int k = 0; k < rest.Count(); ++k) QCOMPARE(rest.GetPiece(k)->dispHolder, first);
    QImage expected(canvas.size(), canvas.format());
    drawHolder(holder, canvas);
    drawHolder(*atOnce.GetPiece(first), expected);
    QCOMPARE(canvas, expected);
    // And as the picture itself draws, without a premultiplied copy.
    expected.fill(QColor(30, 90, 60));
    {
      Painter painter(expected);
      painter.DrawImage(made.GetPos() - made.dispOffset - shown.TopLeft(), *made.dispImage);
    }
    QCOMPARE(canvas, expected);
  }

  void flatUprightHolderTakesTheWorkingPicture() {
    PicturedGrid puzzle(1, 2, 24, 18);
    puzzle.state |= PuzHeader::StFlatPieces;
    Piece& left = *puzzle.GetPiece(0);
    Piece& right = *puzzle.GetPiece(1);
    left.SetImageForRotation(NoBevel());
    right.SetImageForRotation(NoBevel());
    left.rect.x = 0;
    right.rect.x = 30;  // away from home: the working picture's part shows anyway
    // The other's own picture is blank; the holder takes the working picture.
    right.dispImage->Clear();
    left.MergeImageInto(right, nullptr).MarkSeen();
    QCOMPARE(left.dispImage->GetPixel(30 + 2, 3), puzzle.workingPicture->GetPixel(24 + 2, 3));
  }

  void bevellingOnWorkersMatchesOneThread_data() {
    QTest::addColumn<int>("threads");
    QTest::newRow("2") << 2;
    QTest::newRow("all") << 0;
  }
  void bevellingOnWorkersMatchesOneThread() {
    QFETCH(int, threads);
    BorderOptionsScope scope(0, false, false);
    PicturedGrid serial(4, 5, 24, 18);
    PicturedGrid parallel(4, 5, 24, 18);
    for (PicturedGrid* puzzle : {&serial, &parallel}) {
      puzzle->Link(6, 7);
      puzzle->GetPiece(3)->SetFlag(Piece::kSecondBevel, true);
      for (int i = 0; i < puzzle->CountPieces(); ++i) puzzle->GetPiece(i)->SetImageForRotation(NoBevel());
    }
    for (int i = 0; i < serial.CountPieces(); ++i) {
      Piece* piece = serial.GetPiece(i);
      piece->BevelImage(*piece->dispImage, Point(0, 0), BevelRecipe::kNoLight);
    }
    QVERIFY(parallel.DoBevelPieces(threads).IsOk());
    for (int i = 0; i < serial.CountPieces(); ++i)
      ZE4_COMPARE_IMAGES(*parallel.GetPiece(i)->dispImage, *serial.GetPiece(i)->dispImage, 0);
  }

  // Two threads that make their first recipe together get the same values.
  void recipesMadeTogetherOnTwoThreads() {
    BevelSettings settings;
    settings.pieceSize = 37;
    BevelRecipe first;
    BevelRecipe second;
    std::thread a([&] { first = BevelRecipe::Make(settings, true, false, BevelRecipe::kNoLight); });
    std::thread b([&] { second = BevelRecipe::Make(settings, true, false, BevelRecipe::kNoLight); });
    a.join();
    b.join();
    QCOMPARE(first.outlineAlpha, second.outlineAlpha);
    QCOMPARE(first.outlineAlpha, int((0.1f + 17.0f * ((0.35f - 0.1f) / 35.0f)) * 255.0f));
  }

  void failureOnAWorkerIsTheJobsError() {
    PicturedGrid puzzle(2, 2, 24, 18);
    for (int i = 0; i < 4; ++i) puzzle.GetPiece(i)->SetImageForRotation(NoBevel());
    // A picture without colour cannot take the relief.
    Piece& grey = *puzzle.GetPiece(2);
    delete grey.dispImage;
    grey.dispImage = ze4test::MakeImage(24, 18, 1).release();
    const QByteArray before = ze4test::PixelBytes(*grey.dispImage);
    const QByteArray otherBefore = ze4test::PixelBytes(*puzzle.GetPiece(1)->dispImage);
    Error result = puzzle.DoBevelPieces(2);
    QVERIFY(ze4test::FailedWith(result, Image::ErrUnfit));
    QCOMPARE(ze4test::PixelBytes(*grey.dispImage), before);
    QVERIFY(ze4test::PixelBytes(*puzzle.GetPiece(1)->dispImage) != otherBefore);
  }
};

ZE4_TEST(TestPieceImages)
#include "test_PieceImages.moc"
