#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"
#include "tests/puzzle/SavedGameKit.h"

namespace {

// What a crafted file changes in a sound puzzle or saved game.
struct Craft {
  QString puzzleHeader;
  QString replaced;
  QString replacement;
  QByteArray thumbnail;
};

}  // namespace

Q_DECLARE_METATYPE(Craft)

// Files that announce more than any game needs: a picture of hundreds of
// megapixels in a few kilobytes, tens of thousands of pieces. Each is
// refused with a failure that says what is wrong (a saved game's thumbnail
// is left out and the game played), within a small part of the memory it
// asked for, and the saved game stays as it was.
class TestBoundedLoad : public QObject {
  Q_OBJECT

  std::unique_ptr<startkit::ReportScope> reports;

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  void cleanup() {
    reports.reset();
    DiscardQueue();
    savedgame::Game::ClearOptions();
  }

  void aCraftedFileIsRefusedWithinBounds_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<Craft>("craft");
    // 0: the game is played (a thumbnail is only the gallery's picture).
    QTest::addColumn<int>("code");
    // What the failure's detail names, where it comes from the file.
    QTest::addColumn<QString>("detail");
    QTest::newRow("a puzzle picture of 400 megapixels")
        << false << Craft{"", "", "", QByteArray()} << int(Image::ErrPictureTooLarge) << "20000 x 20000";
    QTest::newRow("a puzzle level of 1 x 32767")
        << false << Craft{"/Tit:Meadow/Med0:1#32767", "", "", QByteArray()} << int(KwApp::ErrPiecesTooSmall)
        << "1 x 32767";
    QTest::newRow("a puzzle level of no columns")
        << false << Craft{"/Tit:Meadow/Med0:3#0", "", "", QByteArray()} << int(Puzzle::ErrBadPieceCount) << "3 x 0";
    QTest::newRow("saved rows 1, columns 32767")
        << true << Craft{"", "/cols:4", "/cols:32767", QByteArray()} << int(KwApp::ErrPiecesTooSmall)
        << "1 x 32767";
    QTest::newRow("a saved thumbnail of 400 megapixels")
        << true << Craft{"", "", "", ze4test::ZeroPng(20000, 20000)} << 0 << QString();
  }
  void aCraftedFileIsRefusedWithinBounds() {
    QFETCH(bool, saved);
    QFETCH(Craft, craft);
    QFETCH(int, code);
    QFETCH(QString, detail);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    startkit::StartSink sink;
    puzzlefile::Spec spec;
    spec.picture = puzzlefile::GradientPng(800, 600);
    spec.headerText = "/Tit:Meadow/Med0:3#4";
    if (!saved && !craft.puzzleHeader.isEmpty()) spec.headerText = craft.puzzleHeader;
    if (!saved && craft.puzzleHeader.isEmpty()) spec.picture = ze4test::ZeroPng(20000, 20000);
    const QString puzzlePath = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, puzzlePath);
    QString path = puzzlePath;
    if (saved) {
      Puzzle first;
      QVERIFY(Puzzle::LoadPuz(&first, puzzlePath).Check());
      first.savedGameFile = dir.filePath("Meadow.Kwzl5Save");
      QVERIFY(first.SavePuz(Puzzle::SaveExplicit).Check());
      path = first.savedGameFile;
      savedgame::Fields f = savedgame::Read(path);
      QCOMPARE(f.fault, QString());
      if (!craft.replaced.isEmpty()) {
        QVERIFY2(f.text.contains(craft.replaced), qPrintable(f.text));
        f.text.replace(craft.replaced, craft.replacement);
        // Both counts of a level come from the same file.
        if (craft.replacement == "/cols:32767") f.text.replace("/rows:3", "/rows:1");
      }
      if (!craft.thumbnail.isEmpty()) {
        f.hasThumb = true;
        f.thumb = craft.thumbnail;
      }
      savedgame::WritePlain(path, savedgame::Join(f));
    }
    const QByteArray before = savedgame::Stored(path);

    // Each of these took gigabytes before it was refused: a quarter of one
    // is far more than any of them needs to be turned down.
    Error error;
    {
      ze4test::HeapBudget budget(qint64(256) << 20);
      Puzzle puzzle;
      error = Puzzle::LoadPuz(&puzzle, path);
      QCOMPARE(puzzle.IsPlaying(), code == 0);
    }
    if (code == 0) {
      QVERIFY2(error.Check(), qPrintable(QString(error.Text())));
      QCOMPARE(savedgame::Stored(path), before);
      return;
    }
    QVERIFY2(ze4test::FailedWith(error, code),
             qPrintable(QString(error.Text())));
    QVERIFY2(QString(error.Detail()).contains(detail), qPrintable(QString(error.Detail())));
    // The game never writes over a saved game it could not read. (A puzzle
    // file may get the id it lacked.)
    if (saved) QCOMPARE(savedgame::Stored(path), before);
  }
};

ZE4_TEST(TestBoundedLoad)
#include "test_BoundedLoad.moc"
