#include <QtTest/QtTest>
#include <cmath>

#include "Ze4/obj/EvnInput.h"
#include "image/Image.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/app/KwTestApp.h"

Q_DECLARE_METATYPE(Size)

namespace {

// A board with the board and desk windows of the given sizes.
class SizedBoard : public NullBoardLayoutRecord, public NullBoardRepaint {
 public:
  SizedBoard(const Size& board, const Size& desk)
      : board(board), desk(desk), prior(BoardRoles::Installed()) {
    BoardRoles::Install(BoardRoles::PlayedBy(this));
  }
  ~SizedBoard() override { BoardRoles::Install(prior); }
  SizedBoard(const SizedBoard&) = delete;
  SizedBoard& operator=(const SizedBoard&) = delete;
  Size BoardWindowSize() override { return board; }
  Size DeskWindowSize() override { return desk; }
  void InvalidateMiniImage(WinId window) override { miniImageRepaints << window.Value(); }
  QVector<int> miniImageRepaints;

 private:
  Size board;
  Size desk;
  BoardRoleSet prior;
};

// The option notices that reach the application while it lives.
class OptionWatch : public Object {
 public:
  OptionWatch() { kwtest::Shared()->AddHandler(this); }
  ~OptionWatch() override { kwtest::Shared()->RemoveHandler(this); }
  void HandlerEvent(Evn& event) override {
    if (event.kind != EvnOptionChanged::evnKind) return;
    auto& changed = static_cast<EvnOptionChanged&>(event);
    heard << QString("%1=%2").arg(changed.id.Get()).arg(changed.value);
  }
  QStringList heard;
};

class ScaledPuzzle : public Puzzle {
 public:
  explicit ScaledPuzzle(bool saved) {
    if (saved) state |= StSavedGame;
  }
};

}  // namespace

class TestPictureScale : public QObject {
  Q_OBJECT

 private slots:
  // The picture takes 26 % of the board's area, but never more than the
  // board on either side.
  void pictureFactor_data() {
    QTest::addColumn<Size>("picture");
    QTest::addColumn<Size>("board");
    QTest::addColumn<double>("factor");
    QTest::newRow("large picture") << Size(3000, 2000) << Size(1500, 1000) << std::sqrt(0.26 / 4);
    QTest::newRow("small picture grows") << Size(400, 300) << Size(1600, 1000)
                                         << std::sqrt(1600.0 * 1000 * 0.26 / (400 * 300));
    // A narrow board: the quarter of its area would be wider than it.
    QTest::newRow("held to the width") << Size(1000, 100) << Size(400, 1000) << 0.4;
    QTest::newRow("held to the height") << Size(100, 1000) << Size(1000, 400) << 0.4;
    QTest::newRow("no board") << Size(400, 300) << Size() << 1.0;
  }
  void pictureFactor() {
    QFETCH(Size, picture);
    QFETCH(Size, board);
    QFETCH(double, factor);
    SizedBoard side(board, Size());
    ScaledPuzzle puzzle(false);
    QVERIFY(qAbs(double(puzzle.FitPictureFactor(picture, Size())) - factor) < 1e-4);
    // A limit given stands for the board.
    SizedBoard none{Size(), Size()};
    if (board.x > 0) QVERIFY(qAbs(double(puzzle.FitPictureFactor(picture, board)) - factor) < 1e-4);
  }

  // A new game takes the requested resize factor, held to the desk window
  // (counted as at least 100 x 100); a saved game keeps its factors and
  // shrinks only its display factor.
  void playSize_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<Size>("desk");
    QTest::addColumn<float>("requested");
    QTest::addColumn<Size>("size");
    QTest::addColumn<float>("resize");
    QTest::addColumn<float>("display");
    // 400 x 300 on a board of 1600 x 1000 at 1.8619: 744.8 x 558.6.
    QTest::newRow("new game") << false << Size(2000, 1200) << 1.0f << Size(745, 559) << 1.0f << 1.0f;
    QTest::newRow("new game, larger than the desk")
        << false << Size(1000, 1200) << 2.0f << Size(1000, 750) << float(1000.0 / 744.76) << 1.0f;
    QTest::newRow("tiny desk counts as 100 x 100")
        << false << Size(80, 60) << 1.0f << Size(100, 75) << float(100.0 / 744.76) << 1.0f;
    // Played at picture factor 1 and resize 1.5 on a desk of half the width.
    QTest::newRow("saved game, smaller desk")
        << true << Size(300, 1000) << 1.0f << Size(600, 450) << 1.5f << 0.5f;
    QTest::newRow("saved game, desk large enough") << true << Size(2000, 2000) << 1.0f << Size(600, 450) << 1.5f << 1.0f;
  }
  void playSize() {
    QFETCH(bool, saved);
    QFETCH(Size, desk);
    QFETCH(float, requested);
    SizedBoard side(Size(1600, 1000), desk);
    ScaledPuzzle puzzle(saved);
    if (saved) {
      puzzle.savedPictureFactor = 1.0f;
      puzzle.resizeFactor = 1.5f;
    }
    const Size got = puzzle.PlaySize(requested, false, Size(400, 300));
    QTEST(got, "size");
    QFETCH(float, resize);
    QFETCH(float, display);
    QVERIFY2(qAbs(puzzle.resizeFactor - resize) < 1e-3, qPrintable(QString::number(double(puzzle.resizeFactor))));
    if (!saved) QVERIFY(qAbs(puzzle.displayFactor - display) < 1e-3);
  }

  // A saved game's display factor follows the desk, and only that.
  void savedGameKeepsItsFactors() {
    SizedBoard side(Size(1600, 1000), Size(300, 1000));
    ScaledPuzzle puzzle(true);
    puzzle.savedPictureFactor = 1.0f;
    puzzle.resizeFactor = 1.5f;
    QCOMPARE(puzzle.PlaySize(1.0f, false, Size(400, 300)), Size(600, 450));
    QCOMPARE(puzzle.savedPictureFactor, 1.0f);
    QCOMPARE(puzzle.resizeFactor, 1.5f);
    QVERIFY(qAbs(puzzle.displayFactor - 0.5f) < 1e-4);
    // While the pieces are being rebuilt the display factor stays.
    puzzle.state |= PuzHeader::StPiecesKept;
    puzzle.PlaySize(1.0f, false, Size(400, 300));
    QVERIFY(qAbs(puzzle.displayFactor - 0.5f) < 1e-4);
    // Size only: the picture factor is fitted afresh, even for a saved game.
    QCOMPARE(puzzle.PlaySize(1.0f, true, Size(400, 300)), Size(744, 558));
  }
  // The dialogs may shrink the picture to 240 pixels (or half the screen)
  // one way, or 10 pixels per row or column, whichever is larger, but never
  // enlarge it this way; the fitting factor fills the desk window.
  void resizeLimits_data() {
    QTest::addColumn<Size>("picture");
    QTest::addColumn<int>("rows");
    QTest::addColumn<float>("display");
    QTest::addColumn<float>("smallest");
    QTest::addColumn<float>("fitting");
    QTest::newRow("240 pixels high") << Size(800, 600) << 10 << 1.0f << 0.4f << float(1000.0 / 600);
    QTest::newRow("10 pixels per row") << Size(800, 600) << 30 << 1.0f << 0.5f << float(1000.0 / 600);
    QTest::newRow("already small") << Size(200, 150) << 10 << 1.0f << 1.0f << float(1000.0 / 150);
    // Sizes given to the dialogs are before the display factor.
    QTest::newRow("display factor") << Size(800, 600) << 10 << 0.5f << 0.4f << float(1000.0 / 600);
  }
  void resizeLimits() {
    QFETCH(Size, picture);
    QFETCH(int, rows);
    QFETCH(float, display);
    testscreen::ScreenScope screens(Rect(0, 0, 1920, 1080), 0.25f);
    SizedBoard side(Size(1600, 1000), Size(1600, 1000));
    ScaledPuzzle puzzle(false);
    puzzle.level.levelIndex = 0;
    puzzle.rows[0] = rows;
    puzzle.cols[0] = 10;
    puzzle.displayFactor = display;
    puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(picture.x, picture.y, 3));
    float gotSmallest = 0;
    float gotFitting = 0;
    if (display == 1.0f)
      puzzle.ResizeLimits(0, 0, gotSmallest, gotFitting);
    else
      puzzle.ResizeLimits(float(picture.x), float(picture.y), gotSmallest, gotFitting);
    QFETCH(float, smallest);
    QFETCH(float, fitting);
    QVERIFY2(qAbs(gotSmallest - smallest) < 1e-4, qPrintable(QString::number(double(gotSmallest))));
    QVERIFY2(qAbs(gotFitting - fitting) < 1e-4, qPrintable(QString::number(double(gotFitting))));
  }

  // The switch turns the option over, repaints the mini image of the
  // current board and tells the application both commands' states.
  void miniImageSwitch() {
    SizedBoard side(Size(1600, 1000), Size(1600, 1000));
    OptionWatch watch;
    ScaledPuzzle puzzle(false);
    puzzle.gameOptions.hideMiniImage.SetValue(Value(0));
    puzzle.SetMiniImageHidden(false);
    QVERIFY(puzzle.gameOptions.hideMiniImage.GetBool());
    puzzle.SetMiniImageHidden(true);
    QVERIFY(!puzzle.gameOptions.hideMiniImage.GetBool());
    QCOMPARE(watch.heard, QStringList({"12501=1", "12502=0", "12501=0", "12502=1"}));
    QCOMPARE(side.miniImageRepaints, QVector<int>({WinId::kCurrentBoard, WinId::kCurrentBoard}));
  }
};

ZE4_TEST(TestPictureScale)
#include "test_PictureScale.moc"
