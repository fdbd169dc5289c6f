// Saved games changed by hand or by damage, opened on the real desk: a
// picture factor that would make the picture larger than any board, piece
// records of random bytes. Each is refused with a failure that says what is
// wrong, or played, within a small part of the memory it would have taken,
// and the file stays as it was.

#include <QtCore/QRandomGenerator>
#include <QtTest/QtTest>

#include "board/desk/KwAppDesk.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "tests/game/PlayKit.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/SavedGameKit.h"

using playkit::FirstStartWorld;

class TestCraftedSavedGames : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    if (KwAppDesk* desk = KwAppDesk::Get()) desk->EndDeskWindow();
  }

  void aCraftedSavedGameStaysWithinBounds_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("randomRecords");
    // 0: the game is played; -1: played or refused.
    QTest::addColumn<int>("code");
    QTest::newRow("a picture factor of 40") << "/FactorImgSav:40" << false << int(Puzzle::ErrBadPictureScale);
    QTest::newRow("a picture factor of 0") << "/FactorImgSav:0" << false << int(Puzzle::ErrBadPictureScale);
    QTest::newRow("a picture factor of nan") << "/FactorImgSav:nan" << false << int(Puzzle::ErrBadPictureScale);
    QTest::newRow("a negative picture factor") << "/FactorImgSav:-3" << false << int(Puzzle::ErrBadPictureScale);
    QTest::newRow("random piece records") << QString() << true << -1;
  }
  void aCraftedSavedGameStaysWithinBounds() {
    QFETCH(QString, item);
    QFETCH(bool, randomRecords);
    QFETCH(int, code);
    FirstStartWorld world;
    testclock::ClockScope clock;
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    playkit::StartProgram(world, clock);
    QVERIFY(world.puzzle.IsPlaying());
    QVERIFY(world.puzzle.SavePuz(Puzzle::SaveExplicit).Check());
    const QString path = world.puzzle.savedGameFile;
    savedgame::Fields f = savedgame::Read(path);
    QCOMPARE(f.fault, QString());
    if (!item.isEmpty()) {
      const QString key = item.section(':', 0, 0) + ':';
      const int at = f.text.indexOf(key);
      if (at >= 0) f.text.remove(at, f.text.indexOf('/', at + 1) - at);
      f.text.prepend(item);
    }
    if (randomRecords) {
      QRandomGenerator random(55);
      for (int i = 0; i < f.records.size(); ++i) f.records[i] = char(random.bounded(256));
    }
    savedgame::WritePlain(path, savedgame::Join(f));
    const QByteArray before = savedgame::Stored(path);

    Error error;
    QList<int> reported;
    {
      // A stock game takes a few tens of megabytes; each of these took
      // gigabytes, and now fails at the budget with a report of no memory.
      ze4test::HeapBudget budget(qint64(512) << 20);
      startkit::ReportScope reports;
      error = Puzzle::LoadPuz(&world.puzzle, String(path));
      playkit::Player(*KwAppDesk::Get()->MainBoard(), world.puzzle, clock).Settle();
      reported = startkit::ReportScope::Codes();
    }
    QVERIFY2(!reported.contains(Image::ErrNoMemory), "the memory ran out");
    if (code == 0) {
      QVERIFY2(error.Check(), qPrintable(QString(error.Text())));
    } else if (code < 0) {
      error.MarkSeen();
    } else {
      QVERIFY2(ze4test::FailedWith(error, code), qPrintable(QString(error.Text())));
      QVERIFY(!world.puzzle.IsPlaying());
    }
    QCOMPARE(savedgame::Stored(path), before);
  }
};

ZE4_TEST(TestCraftedSavedGames)
#include "test_CraftedSavedGames.moc"
