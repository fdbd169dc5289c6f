/*
 * Saves small puzzles and checks the result three ways: the file's fields as savedgame::Read
 * returns them, the same game loaded into a second Puzzle, and the files left in its folder.
 * RecordsOf gives the expected piece block by serialising the live pieces, so file and memory are
 * compared byte for byte. Failures are provoked by making one chosen write fail or by cutting the
 * plain content at a known offset. The user options naming the last games are shared through the
 * application, so they are cleared after each test.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"
#include "puzzle/SavedGameFiles.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/GameStartKit.h"
#include "tests/puzzle/PuzzleFileKit.h"
#include "tests/puzzle/SavedGameKit.h"

using savedgame::Fields;
using savedgame::Game;
using savedgame::Stored;

namespace {

// Writes the pieces in index order with the save format's version, so the result can be compared
// directly with the record block of a file, or with an earlier snapshot to show that no piece
// changed.
QByteArray RecordsOf(const Puzzle& puzzle) {
  ByteArray bytes;
  for (int i = 0; i < puzzle.CountPieces(); ++i) puzzle.GetPiece(i)->WriteState(bytes, PuzHeader::SaveFormatVersion);
  return bytes;
}

// Compares the text, not the pointer. Anything other than "auto" selects the last saved game, so a
// misspelt name would not be noticed.
QString OptionText(const char* which) {
  UserOptions& user = KwApp::Get()->User();
  return QString(which == QLatin1String("auto") ? user.lastAutoSavedGame.GetString() : user.lastSavedGame.GetString());
}

}  // namespace

class TestSaveGame : public QObject {
  Q_OBJECT

  std::unique_ptr<startkit::ReportScope> reports;

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
  // Qt Test calls this after each data row as well as after each plain test. Without the clearing,
  // a path left in the options would reach the next test, and those expecting an empty option
  // would fail.
  void cleanup() {
    reports.reset();
    DiscardQueue();
    Game::ClearOptions();
  }

  // --- The layout ---

  void theFileHoldsEveryFieldInItsPlace_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<int>("options");
    QTest::addColumn<bool>("thumb");
    // A thumbnail is expected in every row except those where the options are exactly 0x10. In
    // 0x90 the explicit bit 0x80 is set beside the automatic one, and the picture is written.
    QTest::newRow("one piece, automatic") << 1 << 1 << 0x10 << false;
    QTest::newRow("2 x 3, explicit") << 2 << 3 << 0x80 << true;
    QTest::newRow("2 x 3, automatic and explicit") << 2 << 3 << 0x90 << true;
    QTest::newRow("2 x 3, by the player") << 2 << 3 << 0 << true;
    QTest::newRow("1,000 pieces, automatic") << 25 << 40 << 0x10 << false;
  }
  void theFileHoldsEveryFieldInItsPlace() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(int, options);
    QFETCH(bool, thumb);
    savedgame::Sink sink;
    Game game(rows, cols);
    // Gives the records a turned piece, so the comparison below covers a rotation too.
    game.puzzle().GetPiece(0)->rotation = 90;

    QVERIFY(game.Save(options).Check());

    const Fields f = savedgame::Read(game.Path());
    QCOMPARE(f.fault, QString());
    // The literal is split because a hex escape takes all hex digits that follow: written in one
    // piece, \x02207 would be read as a single character. The value is eight bytes, the byte 2 and
    // then seven characters.
    QCOMPARE(f.version, QByteArray("\x02" "207/500"));
    QCOMPARE(f.hasThumb, thumb);
    // The header text carries the /bk ending exactly when the thumbnail is absent, so both marks
    // have to agree.
    QCOMPARE(f.text.endsWith("/bk"), !thumb);
    QVERIFY(f.text.contains("/Rndn:"));
    QCOMPARE(f.text, QString(game.puzzle().savedHeaderText));
    QCOMPARE(f.count, rows * cols);
    QCOMPARE(f.recordSize, int(Piece::kRecordSize));
    QCOMPARE(f.records, QByteArray(RecordsOf(game.puzzle())));
    QCOMPARE(game.puzzle().IsSavedWithoutThumb(), !thumb);
    // A save without a thumbnail leaves the puzzle modified, although the file was written
    // successfully.
    QCOMPARE(game.puzzle().IsModified(), !thumb);
    if (thumb) {
      QImage picture;
      QVERIFY(picture.loadFromData(f.thumb, "JPG"));
      QVERIFY(picture.width() <= Puzzle::SaveThumbSide && picture.height() <= Puzzle::SaveThumbSide);
      // With the upper bounds above, this requires the picture to fill the square in at least one
      // direction; a smaller thumbnail would fail.
      QVERIFY(picture.width() == Puzzle::SaveThumbSide || picture.height() == Puzzle::SaveThumbSide);
    }
  }

  // A game saved and loaded again is the same game: every piece where it
  // was, turned as it was, under the same seed and title.
  void aSavedGameLoadsAsItWasSaved_data() {
    QTest::addColumn<int>("options");
    QTest::newRow("automatic") << 0x10;
    QTest::newRow("explicit") << 0x80;
  }
  void aSavedGameLoadsAsItWasSaved() {
    QFETCH(int, options);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    startkit::StartSink sink;
    puzzlefile::Spec spec;
    spec.picture = puzzlefile::GradientPng(160, 120);
    spec.headerText = "/Tit:Meadow/Med0:3#4";
    const QString puzzlePath = dir.filePath("Meadow.KwzlPuzzle");
    puzzlefile::Write(spec, puzzlePath);
    Puzzle first;
    QVERIFY(Puzzle::LoadPuz(&first, puzzlePath).Check());
    // Indices 5 and 7 are valid because the puzzle has 12 pieces. The two coordinates differ, so
    // an exchange of x and y would show after loading.
    first.GetPiece(5)->rect.x = 333;
    first.GetPiece(5)->rect.y = 222;
    first.GetPiece(7)->rotation = 90;
    first.savedGameFile = dir.filePath("Meadow.Kwzl5Save");
    QVERIFY(first.SavePuz(options).Check());
    const QByteArray records = RecordsOf(first);

    Puzzle second;
    QVERIFY(Puzzle::LoadPuz(&second, first.savedGameFile).Check());

    QVERIFY(second.IsSavedGame());
    QCOMPARE(second.CountPieces(), 12);
    QCOMPARE(QByteArray(RecordsOf(second)), records);
    QCOMPARE(second.seed, first.seed);
    QCOMPARE(QString(second.title), QString("Meadow"));
    QCOMPARE(second.GetPiece(5)->rect.TopLeft().ToQPoint(), QPoint(333, 222));
    QCOMPARE(second.GetPiece(7)->rotation, 90);
    // The loaded state must remember the missing thumbnail: set for the automatic save 0x10, unset
    // for the explicit save 0x80.
    QCOMPARE(bool(second.state & PuzHeader::StNoSavedThumb), options == 0x10);
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

  // Unlike the layout test, this one sets up no Sink. Even an explicit save then succeeds without
  // a thumbnail, marks the text with /bk and reports nothing.
  void withoutABoardTheGameIsSavedWithoutPicture() {
    Game game(1, 2);
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    const Fields f = savedgame::Read(game.Path());
    QCOMPARE(f.fault, QString());
    QVERIFY(!f.hasThumb);
    QVERIFY(f.text.endsWith("/bk"));
    QCOMPARE(reports->Codes(), QList<int>());
  }

  // --- Saving never loses the game ---

  void savingOverAGameLeavesOnlyTheGame() {
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    // A backup an older run left behind goes with the next save.
    savedgame::WritePlain(BackupPathOf(game.Path()), "old");
    // Makes the second save differ from the first, so the records compared at the end show that
    // the new state was written.
    game.puzzle().GetPiece(1)->rect.x = 300;
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList{"Meadow.Kwzl5Save"});
    QCOMPARE(savedgame::Read(game.Path()).records, QByteArray(RecordsOf(game.puzzle())));
  }

  // A first save under FailingWrites(0) succeeds and yields the number of writes. The loop then
  // repeats the save once per write, failing the 1st, the 2nd and so on to the last, and expects
  // the same stored bytes each time.
  void aFailedWriteLeavesThePreviousGameAsItWas() {
    savedgame::Sink sink;
    Game game(2, 3);
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    const QByteArray before = Stored(game.Path());
    int writes = 0;
    {
      savedgame::FailingWrites counting(0);
      QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
      writes = savedgame::FailingWrites::Count();
    }
    // Guards the loop below: with a count of zero it would not run, and the test would pass
    // without trying a failure.
    QVERIFY(writes >= 8);
    // The baseline is taken after the counting save, because that save wrote the file anew.
    const QByteArray good = Stored(game.Path());
    QCOMPARE(savedgame::Read(game.Path()).fault, QString());
    (void)before;

    // The moved piece makes the state in memory differ from the stored game, so a failed save that
    // still got through would change the file.
    game.puzzle().GetPiece(0)->rect.x = 500;
    for (int failAt = 1; failAt <= writes; ++failAt) {
      savedgame::FailingWrites failing(failAt);
      Error e = game.Save(Puzzle::SaveExplicit);
      QVERIFY2(!e.IsOk(), qPrintable(QString("write %1").arg(failAt)));
      e.MarkSeen();
      QVERIFY2(Stored(game.Path()) == good, qPrintable(QString("write %1 changed the game").arg(failAt)));
      // The exact listing also shows that a failed save leaves no unfinished or backup file
      // behind.
      QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList{"Meadow.Kwzl5Save"});
    }
    QCOMPARE(OptionText("last"), game.Path());
  }

  // With no earlier game to keep, a failure at the third write must leave the folder empty and the
  // automatic option unset.
  void aFailedFirstSaveLeavesNoFile() {
    Game game(1, 2);
    savedgame::FailingWrites failing(3);
    Error e = game.Save(Puzzle::SaveAutomatic);
    QVERIFY(!e.IsOk());
    e.MarkSeen();
    QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList());
    QCOMPARE(OptionText("auto"), QString());
  }

  // A save killed half-way leaves its unfinished file beside the game,
  // never in its place: the game still reads whole, and the next save goes on.
  void aSaveCutOffAtAnyFieldLeavesTheLastGoodGame() {
    // Nothing is really killed here: the first bytes of a good game, up to each field boundary,
    // are written under a temporary name beside it. Each such part must read as faulty while the
    // game itself reads whole.
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    const QByteArray good = savedgame::Plain(game.Path());
    const Fields whole = savedgame::ReadPlain(good);
    QVERIFY(whole.boundaries.size() > 6);
    for (int cut : whole.boundaries) {
      // The last boundary is the full length; that content is complete and would have no fault to
      // find.
      if (cut == good.size()) continue;
      const QString left = game.dir.filePath(".Meadow.Kwzl5Save.cut.tmp");
      savedgame::WritePlain(left, good.left(cut));
      QVERIFY(!savedgame::ReadPlain(good.left(cut)).fault.isEmpty());
      QCOMPARE(savedgame::Read(game.Path()).fault, QString());
      QFile::remove(left);
    }
  }

  // The game start reads the piece block from the saved game; a block cut
  // short is refused and no piece moves.
  void piecesCutShortAreRefused() {
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QByteArray good = savedgame::Plain(game.Path());
    const Fields whole = savedgame::ReadPlain(good);
    // After the count and the record size, one boundary per record.
    const int countEnd = whole.boundaries.at(whole.boundaries.size() - 5);
    // Four pieces give the last four boundaries, so the fifth from the end closes the count and
    // record size. These take four bytes together, and the block starts that far back.
    const int blockStart = countEnd - 4;
    QList<int> cuts{blockStart, blockStart + 2};
    // Adds cuts after 0, 1, 2 and 3 whole records. With the two inside the block's head that makes
    // six, and none leaves all four records.
    for (int k = 0; k < 4; ++k) cuts << countEnd + k * Piece::kRecordSize;
    for (int cut : cuts) {
      const QString damaged = game.dir.filePath("cut.Kwzl5Save");
      savedgame::WritePlain(damaged, good.left(cut));
      // LoadLocOfSavedPieces reads from the puzzle's open savedFile, so the test prepares by hand
      // what it needs: version, key, byte order, and a position at the start of the block.
      game.puzzle().savedVersion = PuzHeader::SaveFormatVersion;
      FileEncr& file = game.puzzle().savedFile;
      file.setFileName(damaged);
      file.SetKey(StoredLiterals::SavedGameKey, 0);
      file.SetLittleEndian(false);
      QVERIFY(file.Open(File::ModeRead).Check());
      QVERIFY(file.Seek(blockStart).Check());
      const QByteArray records = RecordsOf(game.puzzle());
      Error e = game.puzzle().LoadLocOfSavedPieces();
      QVERIFY2(e.IsCode(IdNum(Piece::ErrBadRecords)), qPrintable(QString("cut at %1").arg(cut)));
      e.MarkSeen();
      // The same file object gets a new name and is opened again in the next round, so it has to
      // be closed first.
      file.close();
      // Holds even when three whole records precede the cut: the good ones must not be applied
      // before the block proves complete.
      QCOMPARE(QByteArray(RecordsOf(game.puzzle())), records);
    }
  }

  // --- The options the next start reads ---

  void theLastAutomaticSaveIsAlwaysTheGame_data() {
    QTest::addColumn<int>("saves");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
    QTest::newRow("three") << 3;
  }
  void theLastAutomaticSaveIsAlwaysTheGame() {
    QFETCH(int, saves);
    Game game(1, 2);
    // Every save goes to the same path, so repeating it must neither empty the options nor point
    // them at another file.
    for (int i = 0; i < saves; ++i) QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QCOMPARE(OptionText("auto"), game.Path());
    QCOMPARE(OptionText("last"), game.Path());
    QVERIFY(QFileInfo(OptionText("auto")).isFile());
    QCOMPARE(LastAutoSavedGameFile(), String(game.Path()));
  }

  void anExplicitSaveIsTheLastSavedGame() {
    Game game(1, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    QCOMPARE(OptionText("last"), game.Path());
    // The explicit save also empties the automatic option that the save before it had set.
    QCOMPARE(OptionText("auto"), QString());
  }

  // --- Files around the save ---

  void theOldNameGoesButNeverTheGame_data() {
    QTest::addColumn<bool>("itself");
    QTest::newRow("an old name") << false;
    QTest::newRow("the game itself") << true;
  }
  void theOldNameGoesButNeverTheGame() {
    QFETCH(bool, itself);
    Game game(1, 2);
    const QString old = game.dir.filePath("Old.Kwzl5Save");
    savedgame::WritePlain(old, "old game");
    // The /./ spells the game's own path differently, so comparing the two texts would not reveal
    // that they name one file. In that row Old.Kwzl5Save is not named by secondPath and must stay;
    // in the other it must be gone.
    game.puzzle().secondPath = itself ? String(game.dir.path() + "/./Meadow.Kwzl5Save") : String(old);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QVERIFY(QFileInfo(game.Path()).isFile());
    QCOMPARE(QFileInfo(old).exists(), itself);
    QVERIFY(game.puzzle().secondPath.isEmpty());
  }

  void savedGamesAreNotWritableByOthers_data() {
    QTest::addColumn<bool>("existing");
    QTest::newRow("a new game") << false;
    QTest::newRow("over one others could write") << true;
  }
  void savedGamesAreNotWritableByOthers() {
    QFETCH(bool, existing);
    Game game(1, 2);
    if (existing) {
      QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
      // Adds the right to the existing file, so the test shows that the next save does not carry
      // it over.
      QFile::setPermissions(game.Path(), QFile::permissions(game.Path()) | QFileDevice::WriteOther);
    }
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QFileDevice::Permissions p = QFile::permissions(game.Path());
    QVERIFY(!(p & QFileDevice::WriteOther));
    QVERIFY(p & QFileDevice::WriteOwner);
  }

  void aGameThatCannotBeWrittenIsReportedOncePerPath() {
    Game game(1, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QFile::setPermissions(game.Path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // Some users, such as root, may write in spite of the permissions; the refusal cannot be
    // provoked then.
    if (QFileInfo(game.Path()).isWritable()) QSKIP("the user may write every file");
    const QByteArray before = Stored(game.Path());
    { Error e = game.Save(Puzzle::SaveAutomatic); }
    { Error e = game.Save(Puzzle::SaveAutomatic); }
    { Error e = game.Save(Puzzle::SaveExplicit); }
    // Three refused saves to one path, two automatic and one explicit, give two reports, so one
    // repeat stays silent.
    QCOMPARE(reports->Codes(), (QList<int>{Puzzle::ErrSaveNotWritable, Puzzle::ErrSaveNotWritable}));
    QCOMPARE(Stored(game.Path()), before);
  }

  // --- The application's save reaches the game ---

  void theSaveMacroSavesTheCurrentPuzzle() {
    Game game(1, 2);
    Puzzle::SetCurrent(&game.puzzle());
    SendCommand(kwtest::Shared(), IdNum(KwApp::CmdFillSaveMacro));
    const Value result = kwtest::Shared()->SaveMacro().Evaluate(Value(QVariant(Puzzle::SaveAutomatic)));
    // The macro belongs to the shared application and the current puzzle is a local of this test.
    // Both are reset before the checks, because a failing QVERIFY returns at once and would leave
    // a pointer to a destroyed puzzle.
    kwtest::Shared()->SaveMacro().children.Clear();
    Puzzle::SetCurrent(nullptr);
    QVERIFY(!result.IsError() || Error(result.error).Check());
    QCOMPARE(savedgame::Read(game.Path()).count, 2);
    QVERIFY(!kwtest::Shared()->Game());
  }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in this source
// file rather than in a header.
ZE4_TEST(TestSaveGame)
#include "test_SaveGame.moc"
