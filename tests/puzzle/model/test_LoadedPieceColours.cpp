#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "image/QtImgEngine.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"

namespace {

// One colour all over, far from grey in red and blue, so that a swap of the
// two shows in every piece.
const QRgb kOrange = qRgb(240, 128, 16);

QByteArray PlainPicture(int width, int height, const char* format) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kOrange);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 95);
  return bytes;
}

}  // namespace

// The pieces of a puzzle loaded from its file are drawn from their images as
// a painter reads them: the picture's colours in their places, and nothing
// outside a jigsaw piece's outline.
class TestLoadedPieceColours : public QObject {
  Q_OBJECT

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  void cleanup() { reports.reset(); }

  void piecesShowThePicture_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("outlined");
    QTest::newRow("grid cells, jpeg") << -1 << QByteArray("JPG") << false;
    QTest::newRow("jigsaw, jpeg") << 10 << QByteArray("JPG") << true;
    QTest::newRow("jigsaw, png") << 10 << QByteArray("PNG") << true;
    QTest::newRow("drips, jpeg") << 11 << QByteArray("JPG") << true;
    QTest::newRow("patches, jpeg") << 12 << QByteArray("JPG") << false;
  }

  void piecesShowThePicture() {
    QFETCH(int, shape);
    QFETCH(QByteArray, format);
    QFETCH(bool, outlined);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    puzzlefile::Spec spec;
    spec.title = "Sunset";
    spec.headerText = "/Tit:Sunset/Med0:2#3";
    spec.picture = PlainPicture(240, 160, format.constData());
    const QString path = dir.filePath("Sunset.KwzlPuzzle");
    puzzlefile::Write(spec, path);
    Puzzle puzzle;
    Puzzle::SetCurrent(&puzzle);
    PuzLevel level;
    level.shape = shape;
    QVERIFY(Puzzle::LoadPuz(&puzzle, path, &level).Check());
    QVERIFY(puzzle.CountPieces() > 0);

    for (IdxPiece i = 0; i < puzzle.CountPieces(); ++i) {
      const Piece* piece = puzzle.GetPiece(i);
      for (const Image* image : {piece->cutImage, piece->dispImage}) {
        QVERIFY(image && image->IsValid());
        const QImage view = QtImgEngine::ConstView(*image);
        int opaque = 0, clear = 0, orange = 0;
        for (int y = 0; y < view.height(); ++y) {
          for (int x = 0; x < view.width(); ++x) {
            const QRgb p = view.pixel(x, y);
            if (qAlpha(p) == 0) {
              ++clear;
            } else if (qAlpha(p) == 255) {
              ++opaque;
              // The relief lightens and darkens the rim, but never turns
              // red below blue; inside, the picture's colour stands.
              const QString where = QString("piece %1 at %2,%3: %4,%5,%6")
                                        .arg(i).arg(x).arg(y).arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
              QVERIFY2(qRed(p) >= qBlue(p), qPrintable(where));
              if (qAbs(qRed(p) - qRed(kOrange)) < 24 && qAbs(qBlue(p) - qBlue(kOrange)) < 24) ++orange;
            }
          }
        }
        QVERIFY2(opaque > 0 && orange * 2 > opaque,
                 qPrintable(QString("piece %1: %2 of %3 opaque pixels orange").arg(i).arg(orange).arg(opaque)));
        // A jigsaw piece's corners of its rectangle lie outside its outline.
        if (outlined) QVERIFY2(clear > 0, qPrintable(QString("piece %1 has no clear pixel").arg(i)));
      }
    }
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
    Puzzle::SetCurrent(nullptr);
  }

 private:
  std::unique_ptr<startkit::ReportScope> reports;
};

ZE4_TEST(TestLoadedPieceColours)
#include "test_LoadedPieceColours.moc"
