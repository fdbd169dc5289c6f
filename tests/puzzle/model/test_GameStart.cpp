#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/DateTime.h"
#include "Ze4/sys/Thread.h"
#include "app/KwApp.h"
#include "app/KwImgParms.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/DropTestKit.h"
#include "tests/puzzle/GameStartKit.h"

using startkit::ReadyPuzzle;
using startkit::StartSink;

namespace {

// One piece record of the current saved-game form.
QByteArray Record(int x, int y, int slot, quint8 links, qint8 window = -1, quint8 flags = 0) {
  QByteArray r;
  auto s16 = [&r](int v) {
    r.append(char(v & 0xFF));
    r.append(char((v >> 8) & 0xFF));
  };
  s16(x);
  s16(y);
  r.append(char(0));
  s16(slot);
  r.append(char(links));
  r.append(char(0));
  r.append(char(window));
  r.append(char(flags));
  return r;
}

// The saved game's file, written through the header's own cipher and open
// at its block of piece records: the count, the record size, the records.
void OpenSavedGame(Puzzle& puzzle, const QString& path, const QByteArray& records, int count, int recordSize) {
  puzzle.savedFile.SetFileName(path);
  QVERIFY(puzzle.savedFile.Open(File::ModeReplace).Check());
  // The count and the size in the file's own byte order.
  QVERIFY(puzzle.savedFile.WriteInt16(qint16(count)).Check());
  QVERIFY(puzzle.savedFile.WriteInt16(qint16(recordSize)).Check());
  QVERIFY(puzzle.savedFile.Write(records.constData(), records.size()).Check());
  QVERIFY(puzzle.savedFile.Close().Check());
  QVERIFY(puzzle.savedFile.Open(File::ModeRead).Check());
  puzzle.savedGameFile = path;
  puzzle.state |= PuzHeader::StSavedGame;
  puzzle.savedVersion = Puzzle::CurrentGeneratorVersion;
  puzzle.generatorVersion = Puzzle::CurrentGeneratorVersion;
}

// A 2 x 2 game: 0 and 1 linked, 1 laid away from 0, 2 anchored far off.
// A grid piece lists its neighbours left, top, right, bottom: the first
// link of 0 and of 1 is the one between them.
QByteArray TwoByTwoRecords() {
  return Record(300, 200, 0, 0x1) + Record(10, 10, 1, 0x1) + Record(500, 500, 2, 0, -1, Piece::kAnchored) +
         Record(600, 100, 3, 0);
}

class PiecesLevelScope {
 public:
  explicit PiecesLevelScope(const QString& text) { Set(text); }
  ~PiecesLevelScope() { Set(QString()); }

 private:
  static void Set(const QString& text) { kwtest::Shared()->User().piecesLevel.SetValue(::Value(QVariant(text))); }
};

}  // namespace

class TestGameStart : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    reports = std::make_unique<startkit::ReportScope>();
    DateTime::SetNowSource([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
  }
  void cleanup() {
    reports.reset();
    DateTime::SetNowSource(nullptr);
  }

  // The grids of a new game come from "piecesLevel" when it lists counts;
  // a level index past the levels available becomes the custom level.
  void newGameLevels_data() {
    QTest::addColumn<QString>("piecesLevel");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("playedIndex");
    QTest::addColumn<int>("pieces");
    QTest::newRow("no list: the file's grid") << "" << 0 << 0 << 12;
    // 160 x 90: 20 pieces are cut 3 x 6, 30 pieces 4 x 7.
    QTest::newRow("no list, level past the file's") << "" << 1 << 5 << 18;
    QTest::newRow("the list's second count") << "4,30" << 1 << 1 << 28;
    QTest::newRow("past the list's two counts") << "4,30" << 2 << 5 << 18;
  }
  void newGameLevels() {
    QFETCH(QString, piecesLevel);
    QFETCH(int, index);
    QFETCH(int, playedIndex);
    QFETCH(int, pieces);
    PiecesLevelScope levels(piecesLevel);
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(3, 4);
    puzzle.level.levelIndex = index;
    puzzle.customPieces = 20;

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(puzzle.GetLevelIndex(), playedIndex);
    QCOMPARE(puzzle.CountPieces(), pieces);
    QCOMPARE(puzzle.GetRows(-1) * puzzle.GetCols(-1), pieces);
  }

  // A new game: cut with the current rules, seeded from the clock, its
  // pieces scattered by the start's scatter, announced early and late,
  // ready for the automatic save and started now.
  void newGameStarts() {
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(3, 4);
    puzzle.generatorVersion = 190;
    startkit::Listener listener;

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(puzzle.generatorVersion, 207);
    QCOMPARE(puzzle.seed, qint32(System::ElapsedMs()));
    QVERIFY(puzzle.IsAutosaveReady());
    QCOMPARE(puzzle.startedOn, DateTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))));
    QVERIFY(sink.scatter.window == WinId(WinId::kMainBoard));
    for (int bit : {ScatterParms::kStartOfGame, ScatterParms::kOffPuzzleArea, ScatterParms::kOffMiniImage,
                    ScatterParms::kOffTrays})
      QVERIFY(sink.scatter.options[bit].IsSet());
    // The early announcement is delivered while the start lets the posted
    // events through; the late one and the ready notice wait in the queue.
    QCOMPARE(listener.heard, QStringList({"New 1"}));
    QCOMPARE(startkit::PostedGameEvents(), QStringList({"Notice 12448", "New 0"}));
    for (const char* call : {"CreateTrays", "SetUpMirrorBoards 1", "FocusBoard", "EnsureDefaultBackground",
                             "PlaceMiniImage", "CreateMiniScore", "StartColourWorker", "SetGameInPlay 1"})
      QVERIFY2(sink.Has(call), call);
    QVERIFY(sink.IndexOf("CreateTrays") < sink.IndexOf("Scatter"));
    QCOMPARE(sink.calls.last(), QString("PostBoardCommand 12443 0"));
    QVERIFY(puzzle.IsPlaying());
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

  void aStoredSeedWins() {
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    puzzle.storedSeed = 4242;
    QVERIFY(puzzle.StartGame().Check());
    QCOMPARE(puzzle.seed, 4242);
  }

  // A try-out gets its pieces but no trays, no announcements and no
  // automatic save.
  void aTryOutStaysQuiet() {
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    puzzle.state |= PuzHeader::StTryOut;
    startkit::Listener listener;

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(puzzle.CountPieces(), 4);
    QVERIFY(listener.heard.isEmpty());
    QVERIFY(startkit::PostedGameEvents().isEmpty());
    QVERIFY(!sink.Has("CreateTrays"));
    QVERIFY(!puzzle.IsAutosaveReady());
    QVERIFY(!sink.Has("SetGameInPlay"));
  }

  // A level whose grid cannot be cut stops the start before the game is
  // announced as ready.
  void aFailedBuildStopsTheStart() {
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(0, 0);
    puzzle.state |= PuzHeader::StTryOut;
    QVERIFY(ze4test::FailedWith(puzzle.StartGame(), Piece::ErrBuild));
    QVERIFY(!sink.Has("CreateMiniScore"));
    QVERIFY(!puzzle.IsAutosaveReady());
  }

  // A saved game: the pieces go back to their records, the linked ones
  // are fitted to each other, anchored ones go home or lose the anchor by
  // "canAnchor", and nothing is scattered.
  void savedGameRestoresPlaces_data() {
    QTest::addColumn<bool>("canAnchor");
    QTest::newRow("anchoring on") << true;
    QTest::newRow("anchoring off") << false;
  }
  void savedGameRestoresPlaces() {
    QFETCH(bool, canAnchor);
    dropkit::CanAnchorScope anchoring(canAnchor);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    puzzle.storedSeed = 0;
    puzzle.seed = 77;
    OpenSavedGame(puzzle, dir.filePath("g.Kwzl5Save"), TwoByTwoRecords(), 4, Piece::kRecordSize);

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
    QCOMPARE(puzzle.seed, 77);
    QCOMPARE(puzzle.GetPiece(0)->rect.TopLeft().ToQPoint(), QPoint(300, 200));
    // 1 lies right of 0, as it does in the picture.
    QCOMPARE(puzzle.GetPiece(1)->rect.TopLeft().ToQPoint(), QPoint(340, 200));
    QCOMPARE(puzzle.GetPiece(3)->rect.TopLeft().ToQPoint(), QPoint(600, 100));
    Piece* anchored = puzzle.GetPiece(2);
    QCOMPARE(anchored->IsAnchored(), canAnchor);
    QCOMPARE(anchored->rect.TopLeft().ToQPoint(), canAnchor ? anchored->GetHomePos().ToQPoint() : QPoint(500, 500));
    QVERIFY(!sink.Has("Scatter"));
    QVERIFY(sink.Has("ReadTraysState"));
    QCOMPARE(sink.CountOf("BringIntoView"), 4);
    for (int i = 0; i < 4; ++i) QVERIFY(!puzzle.GetPiece(i)->HasFlag(Piece::kToShow));
    QVERIFY(!puzzle.IsCompleted());
  }

  // A saved game whose pieces but one form a group comes back with the
  // group's pieces fitted to its first and their pictures in one, the
  // picture that merging them piece by piece makes; the loose piece keeps
  // its own.
  void aSavedGroupComesBackInOnePicture() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    enum : int { kRows = 3, kCols = 4, kLoose = kRows * kCols - 1 };
    ReadyPuzzle puzzle(kRows, kCols);
    QByteArray records;
    for (int i = 0; i < kRows * kCols; ++i) {
      const int r = i / kCols, c = i % kCols;
      // The neighbours come left, top, right, bottom: a bit for each one
      // that is there, set where both ends are in the group.
      const bool at[4] = {c > 0, r > 0, c < kCols - 1, r < kRows - 1};
      const int across[4] = {i - 1, i - kCols, i + 1, i + kCols};
      quint8 links = 0;
      int position = 0;
      for (int side = 0; side < 4; ++side) {
        if (!at[side]) continue;
        if (i != kLoose && across[side] != kLoose) links = quint8(links | (1 << position));
        ++position;
      }
      records += Record(i == kLoose ? 900 : 200 + 7 * i, i == kLoose ? 600 : 100 + 3 * i, i, links);
    }
    OpenSavedGame(puzzle, dir.filePath("g.Kwzl5Save"), records, kRows * kCols, Piece::kRecordSize);

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
    Piece* first = puzzle.GetPiece(0);
    QCOMPARE(first->rect.TopLeft().ToQPoint(), QPoint(200, 100));
    Piece* holder = first->GetGroupImageSource();
    QVERIFY(holder && holder->dispImage);
    for (int i = 0; i < kLoose; ++i) {
      Piece* piece = puzzle.GetPiece(i);
      QCOMPARE(piece->rect.TopLeft().ToQPoint(), first->rect.TopLeft().ToQPoint() + QPoint(40 * (i % kCols), 30 * (i / kCols)));
      QCOMPARE(piece->dispHolder, holder->index);
      QCOMPARE(piece->dispImage != nullptr, piece == holder);
    }
    QVERIFY(puzzle.GetPiece(kLoose)->dispImage);
    std::unique_ptr<Image> resumed(holder->dispImage->Clone());
    const QPoint resumedOffset = holder->dispOffset.ToQPoint();

    // The same pictures again, each piece its own, merged one by one.
    KwParms own;
    own.Set(KwParms::kNoBevel);
    for (int i = 0; i < kLoose; ++i) QVERIFY(puzzle.GetPiece(i)->SetImageForRotation(own).IsOk());
    QVERIFY(puzzle.DoBevelPieces().IsOk());
    Pieces group(&puzzle, first);
    QCOMPARE(group.Count(), kLoose);
    for (int k = 0; k < group.Count(); ++k)
      if (group.GetPiece(k) != holder) QVERIFY(holder->MergeImageInto(*group.GetPiece(k), &group).IsOk());
    QCOMPARE(holder->dispOffset.ToQPoint(), resumedOffset);
    ZE4_COMPARE_IMAGES(*resumed, *holder->dispImage, 0);
  }

  // A saved game that was finished loads finished, without the celebration.
  void aCompletedSavedGameLoadsCompleted() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    ReadyPuzzle puzzle(1, 2);
    puzzle.state |= PuzHeader::StCompleted;
    OpenSavedGame(puzzle, dir.filePath("g.Kwzl5Save"), Record(50, 50, 0, 0x1) + Record(90, 50, 1, 0x1), 2,
                  Piece::kRecordSize);

    QVERIFY(puzzle.StartGame().Check());

    QVERIFY(puzzle.IsCompleted());
    QVERIFY(puzzle.state & PuzHeader::StCompletedAtLoad);
    QVERIFY(!(puzzle.state & PuzHeader::StCelebrated));
    QVERIFY(puzzle.completedOn.IsNull());
    // A completed game groups no colours.
    QVERIFY(!sink.Has("StartColourWorker"));
  }

  // The block of piece records is checked before use; a bad one is shown to
  // the player and the game goes on with the pieces where they were built.
  void badRecordBlocks_data() {
    QTest::addColumn<int>("recordSize");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("the current size") << int(Piece::kRecordSize) << 4 * int(Piece::kRecordSize) << true;
    QTest::newRow("longer records") << int(Piece::kRecordSize) + 3 << 4 * (int(Piece::kRecordSize) + 3) << true;
    QTest::newRow("records too small") << int(Piece::kRecordSize) - 1 << 4 * int(Piece::kRecordSize) << false;
    QTest::newRow("a size of 0") << 0 << 0 << false;
    QTest::newRow("a block cut short") << int(Piece::kRecordSize) << 3 * int(Piece::kRecordSize) << false;
  }
  void badRecordBlocks() {
    QFETCH(int, recordSize);
    QFETCH(int, bytes);
    QFETCH(bool, accepted);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    QByteArray records;
    for (int i = 0; i < 4; ++i) {
      records += Record(100 + 50 * i, 70, i, 0);
      if (recordSize > Piece::kRecordSize) records += QByteArray(recordSize - Piece::kRecordSize, '\x7F');
    }
    OpenSavedGame(puzzle, dir.filePath("g.Kwzl5Save"), records.left(bytes), 4, recordSize);

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(puzzle.CountPieces(), 4);
    if (accepted) {
      QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
      QCOMPARE(puzzle.GetPiece(3)->rect.TopLeft().ToQPoint(), QPoint(250, 70));
    } else {
      QCOMPARE(startkit::ReportScope::Codes(), QList<int>({int(Piece::ErrBadRecords)}));
    }
  }

  // Started on another thread, the whole start runs on the main thread,
  // which waits for nothing but delivers the call.
  void aStartFromAnotherThreadRunsOnTheMainThread() {
    testclock::ClockScope clock;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    struct Starter : Thread {
      Puzzle* puzzle = nullptr;
      bool ok = false;
      void Do() override { ok = puzzle->StartGame().Check(); }
    } starter;
    starter.puzzle = &puzzle;
    starter.Start();
    while (!starter.Wait(5)) QCoreApplication::processEvents();

    QVERIFY(starter.ok);
    QVERIFY(!sink.threads.isEmpty());
    for (QThread* thread : sink.threads) QCOMPARE(thread, QCoreApplication::instance()->thread());
  }

  // The resize makes the working picture and the pieces again at the
  // factor; the pieces keep their places with keep-places, else their
  // places grow with the puzzle area. Play pauses only while it runs.
  void theResizeRebuildsThePieces_data() {
    QTest::addColumn<bool>("keepPlaces");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("keeping the places") << true << QPoint(110, 70);
    QTest::newRow("places grow from the puzzle area") << false << QPoint(210, 130);
  }
  void theResizeRebuildsThePieces() {
    QFETCH(bool, keepPlaces);
    QFETCH(QPoint, place);
    testclock::ClockScope clock;
    StartSink sink;
    sink.areaTopLeft = Point(10, 10);
    ReadyPuzzle puzzle(2, 2);
    QVERIFY(puzzle.StartGame().Check());
    puzzle.GetPiece(3)->MoveTo(PosInWin(Point(110, 70), WinId(WinId::kMainBoard)), true);
    KwImgParms parms(2.0f);
    parms.SetKeepPlaces(keepPlaces);

    QVERIFY(Puzzle::Resize(&puzzle, parms).Check());

    QCOMPARE(puzzle.workingPicture->Width(), 160);
    QCOMPARE(puzzle.CountPieces(), 4);
    QCOMPARE(puzzle.GetPiece(3)->homeRect.width, 80);
    QCOMPARE(puzzle.GetPiece(3)->rect.TopLeft().ToQPoint(), place);
    QVERIFY(puzzle.IsPlaying());
  }

  // A new game with a resize factor is resized at the start; a saved game
  // only when its factor is off 1 by more than a rounding error.
  void theStartResizes_data() {
    QTest::addColumn<bool>("saved");
    QTest::addColumn<float>("factor");
    QTest::addColumn<int>("width");
    QTest::newRow("new, 1") << false << 1.0f << 80;
    QTest::newRow("new, 1.5") << false << 1.5f << 120;
    QTest::newRow("saved, 1.00005") << true << 1.00005f << 80;
    QTest::newRow("saved, 1.5") << true << 1.5f << 120;
  }
  void theStartResizes() {
    QFETCH(bool, saved);
    QFETCH(float, factor);
    QFETCH(int, width);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    puzzle.resizeFactor = factor;
    if (saved) {
      QByteArray records;
      for (int i = 0; i < 4; ++i) records += Record(100 + 50 * i, 70, i, 0);
      OpenSavedGame(puzzle, dir.filePath("g.Kwzl5Save"), records, 4, Piece::kRecordSize);
    }

    QVERIFY(puzzle.StartGame().Check());

    QCOMPARE(puzzle.workingPicture->Width(), width);
    // A factor that was applied is spent.
    QCOMPARE(puzzle.resizeFactor, width == 80 ? factor : 1.0f);
    QCOMPARE(puzzle.CountPieces(), 4);
    if (saved) QCOMPARE(puzzle.GetPiece(3)->rect.TopLeft().ToQPoint(), QPoint(250, 70));
  }

  // A resize cuts every piece again: a colour grouping still reading the
  // old cuts is stopped first and starts afresh on the new ones; one that
  // has ended is kept.
  void theResizeWaitsForNoColourGrouping_data() {
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("starts");
    QTest::newRow("still running") << true << 2;
    QTest::newRow("ended") << false << 1;
  }
  void theResizeWaitsForNoColourGrouping() {
    QFETCH(bool, running);
    QFETCH(int, starts);
    testclock::ClockScope clock;
    startkit::ReadingWorkerSink sink;
    ReadyPuzzle puzzle(2, 2);
    QVERIFY(puzzle.StartGame().Check());
    QCOMPARE(sink.starts, 1);
    if (!running) sink.StopColourWorker(puzzle.colourWorker);

    QVERIFY(Puzzle::Resize(&puzzle, KwImgParms(2.0f)).Check());

    QCOMPARE(puzzle.GetPiece(0)->cutImage->Width(), 80);
    QCOMPARE(sink.writtenWhileRead, 0);
    QCOMPARE(sink.starts, starts);
    QCOMPARE(puzzle.colourWorker, sink.FakeColourWorker());
  }

  // A saved game takes its scatter-by-colour choice from the option; the
  // score records colour grouping only when it is chosen.
  void scatterByColour_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("on");
    QTest::newRow("off") << "0" << false;
    QTest::newRow("on") << "1" << true;
  }
  void scatterByColour() {
    QFETCH(QString, option);
    QFETCH(bool, on);
    kwtest::Shared()->User().scatterByColor.SetValue(::Value(QVariant(option)));
    StartSink sink;
    ReadyPuzzle puzzle(2, 2);
    puzzle.StartColourGrouping(true);
    QVERIFY(!(puzzle.level.flags & PuzLevel::ScatterByColour));
    puzzle.StartColourGrouping(false);
    kwtest::Shared()->User().scatterByColor.SetValue(::Value(QVariant("0")));
    QCOMPARE(bool(puzzle.level.flags & PuzLevel::ScatterByColour), on);
    QCOMPARE(puzzle.score.Num(ScoreRecord::Cs) != 0, on);
    QCOMPARE(sink.CountOf("StartColourWorker"), 2);
  }

  // The grid chooser: a count near the one asked for, cells near square.
  void pieceGrids_data() {
    QTest::addColumn<QRect>("image");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("refused");
    QTest::newRow("4:3") << QRect(0, 0, 400, 300) << "12" << 3 << 4 << false;
    QTest::newRow("at least 4") << QRect(0, 0, 400, 400) << "1" << 2 << 2 << false;
    QTest::newRow("no number") << QRect(0, 0, 400, 400) << "" << 2 << 2 << false;
    QTest::newRow("tall") << QRect(0, 0, 300, 1200) << "16" << 8 << 2 << false;
    QTest::newRow("cells under 10 pixels") << QRect(0, 0, 40, 30) << "100" << 9 << 11 << true;
  }
  void pieceGrids() {
    QFETCH(QRect, image);
    QFETCH(QString, count);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, refused);
    int r = 0;
    int c = 0;
    Error error;
    KwApp::RowsColsFor(Rect(image.x(), image.y(), image.width(), image.height()), count, r, c, &error);
    QCOMPARE(r, rows);
    QCOMPARE(c, cols);
    QCOMPARE(ze4test::FailedWith(error, KwApp::ErrPiecesTooSmall), refused);
  }

 private:
  std::unique_ptr<startkit::ReportScope> reports;
};

ZE4_TEST(TestGameStart)
#include "test_GameStart.moc"
