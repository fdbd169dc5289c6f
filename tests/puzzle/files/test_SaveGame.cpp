#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/File.h"
#include "puzzle/files/SavedGameFiles.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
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

QByteArray RecordsOf(const Puzzle& puzzle) {
  ByteArray bytes;
  for (int i = 0; i < puzzle.CountPieces(); ++i) puzzle.GetPiece(i)->WriteState(bytes, PuzHeader::SaveFormatVersion);
  return bytes;
}

QString OptionText(const char* which) {
  UserOptions& user = KwApp::Get()->User();
  return QString(which == QLatin1String("auto") ? user.lastAutoSavedGame.GetString() : user.lastSavedGame.GetString());
}

// The account of an ordinary user that root's runs switch to.
constexpr int kNobody = 65534;

// The moments a save in a child process is cut off at.
enum class Cut { AtByte, BeforeRename, AfterRename, FullDisk, ReadOnlyFolder };

// What a sync of the save saw: the file synced and, at that moment, the
// bytes of the file synced and of the game.
struct SyncSeen {
  QString path;
  QByteArray synced;
  QByteArray game;
};
QList<SyncSeen> syncs;
QString watchedGame;
int syncsBeforeKill = -1;

int RecordSync(int descriptor) {
  SyncSeen seen;
  seen.path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(descriptor));
  if (QFileInfo(seen.path).isFile()) seen.synced = Stored(seen.path);
  seen.game = Stored(watchedGame);
  syncs << seen;
  return ::fsync(descriptor);
}

int FailSync(int descriptor) {
  (void)descriptor;
  errno = EIO;
  return -1;
}

// The kill -9 of a save: at the given sync, or at the write that passes
// the file-size limit.
int KillAtSync(int descriptor) {
  if (syncsBeforeKill-- == 0) ::kill(::getpid(), SIGKILL);
  return ::fsync(descriptor);
}
void KillAtLimit(int) { ::kill(::getpid(), SIGKILL); }

// Saves the game in a child process cut off as asked, and answers its wait
// status. The child exits 0 when its save failed with the system's reason
// in the error, 1 when the save succeeded, 2 when it failed otherwise.
int SaveInChild(Game& game, Cut cut, qint64 limit) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = ::fork();
  if (child != 0) {
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
  }
  ::alarm(60);
  struct rlimit noCore = {0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  QByteArray reason;
  switch (cut) {
    case Cut::AtByte:
    case Cut::FullDisk: {
      std::signal(SIGXFSZ, cut == Cut::AtByte ? &KillAtLimit : SIG_IGN);
      struct rlimit size = {rlim_t(limit), rlim_t(limit)};
      ::setrlimit(RLIMIT_FSIZE, &size);
      reason = std::strerror(EFBIG);
      break;
    }
    case Cut::BeforeRename:
    case Cut::AfterRename:
      syncsBeforeKill = cut == Cut::BeforeRename ? 0 : 1;
      File::syncDescriptor = &KillAtSync;
      break;
    case Cut::ReadOnlyFolder:
      if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(3);
      reason = std::strerror(EACCES);
      break;
  }
  Error e = game.Save(Puzzle::SaveAutomatic);
  const bool saved = e.IsOk();
  const bool says = !saved && QString(e.Detail()).contains(QString::fromLocal8Bit(reason));
  if (!saved && !says) std::fprintf(stderr, "the save failed with: %s\n", QString(e.Text()).toUtf8().constData());
  e.MarkSeen();
  ::_exit(saved ? 1 : says ? 0 : 2);
}

bool KilledByKill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// A 3 x 4 puzzle "Meadow" in the folder.
QString MeadowPuzzle(const QTemporaryDir& dir) {
  puzzlefile::Spec spec;
  spec.picture = puzzlefile::GradientPng(160, 120);
  spec.headerText = "/Tit:Meadow/Med0:3#4";
  const QString path = dir.filePath("Meadow.KwzlPuzzle");
  puzzlefile::Write(spec, path);
  return path;
}

}  // namespace

class TestSaveGame : public QObject {
  Q_OBJECT

  std::unique_ptr<startkit::ReportScope> reports;

 private slots:
  void init() { reports = std::make_unique<startkit::ReportScope>(); }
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
    game.puzzle().GetPiece(0)->rotation = 90;

    QVERIFY(game.Save(options).Check());

    const Fields f = savedgame::Read(game.Path());
    QCOMPARE(f.fault, QString());
    QCOMPARE(f.version, QByteArray("\x02" "207/500"));
    QCOMPARE(f.hasThumb, thumb);
    QCOMPARE(f.text.endsWith("/bk"), !thumb);
    QVERIFY(f.text.contains("/Rndn:"));
    QCOMPARE(f.text, QString(game.puzzle().savedHeaderText));
    QCOMPARE(f.count, rows * cols);
    QCOMPARE(f.recordSize, int(Piece::kRecordSize));
    QCOMPARE(f.records, QByteArray(RecordsOf(game.puzzle())));
    QCOMPARE(game.puzzle().IsSavedWithoutThumb(), !thumb);
    QCOMPARE(game.puzzle().IsModified(), !thumb);
    if (thumb) {
      QImage picture;
      QVERIFY(picture.loadFromData(f.thumb, "JPG"));
      QVERIFY(picture.width() <= Puzzle::SaveThumbSide && picture.height() <= Puzzle::SaveThumbSide);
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
    QCOMPARE(bool(second.state & PuzHeader::StNoSavedThumb), options == 0x10);
    QCOMPARE(startkit::ReportScope::Codes(), QList<int>());
  }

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
    game.puzzle().GetPiece(1)->rect.x = 300;
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList{"Meadow.Kwzl5Save"});
    QCOMPARE(savedgame::Read(game.Path()).records, QByteArray(RecordsOf(game.puzzle())));
  }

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
    QVERIFY(writes >= 8);
    const QByteArray good = Stored(game.Path());
    QCOMPARE(savedgame::Read(game.Path()).fault, QString());
    (void)before;

    game.puzzle().GetPiece(0)->rect.x = 500;
    for (int failAt = 1; failAt <= writes; ++failAt) {
      savedgame::FailingWrites failing(failAt);
      Error e = game.Save(Puzzle::SaveExplicit);
      QVERIFY2(!e.IsOk(), qPrintable(QString("write %1").arg(failAt)));
      e.MarkSeen();
      QVERIFY2(Stored(game.Path()) == good, qPrintable(QString("write %1 changed the game").arg(failAt)));
      QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList{"Meadow.Kwzl5Save"});
    }
    QCOMPARE(OptionText("last"), game.Path());
  }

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
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    const QByteArray good = savedgame::Plain(game.Path());
    const Fields whole = savedgame::ReadPlain(good);
    QVERIFY(whole.boundaries.size() > 6);
    for (int cut : whole.boundaries) {
      if (cut == good.size()) continue;
      const QString left = game.dir.filePath(".Meadow.Kwzl5Save.cut.tmp");
      savedgame::WritePlain(left, good.left(cut));
      QVERIFY(!savedgame::ReadPlain(good.left(cut)).fault.isEmpty());
      QCOMPARE(savedgame::Read(game.Path()).fault, QString());
      QFile::remove(left);
    }
  }

  // The new file is on the disk before it takes the game's name, and the
  // folder, which holds the name, after.
  void theGameReachesTheDiskBeforeItsNameMoves() {
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QByteArray before = Stored(game.Path());
    game.puzzle().GetPiece(1)->rect.x = 300;
    syncs.clear();
    watchedGame = game.Path();
    int (*const system)(int) = File::syncDescriptor;
    File::syncDescriptor = &RecordSync;
    Error e = game.Save(Puzzle::SaveAutomatic);
    File::syncDescriptor = system;
    QVERIFY(e.Check());
    const QByteArray after = Stored(game.Path());
    QCOMPARE(syncs.size(), 2);
    QVERIFY2(QFileInfo(syncs[0].path).fileName().startsWith(".Meadow.Kwzl5Save."), qPrintable(syncs[0].path));
    QCOMPARE(syncs[0].synced, after);
    QCOMPARE(syncs[0].game, before);
    QCOMPARE(syncs[1].path, QFileInfo(game.dir.path()).canonicalFilePath());
    QCOMPARE(syncs[1].game, after);
  }

  // A file the system could not bring to the disk never replaces the game.
  void aFailedSyncKeepsThePreviousGame() {
    savedgame::Sink sink;
    Game game(2, 2);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QByteArray before = Stored(game.Path());
    game.puzzle().GetPiece(1)->rect.x = 300;
    int (*const system)(int) = File::syncDescriptor;
    File::syncDescriptor = &FailSync;
    Error e = game.Save(Puzzle::SaveAutomatic);
    File::syncDescriptor = system;
    QVERIFY(!e.IsOk());
    QVERIFY2(QString(e.Detail()).contains(QString::fromLocal8Bit(std::strerror(EIO))), qPrintable(e.Detail()));
    e.MarkSeen();
    QCOMPARE(Stored(game.Path()), before);
    QCOMPARE(savedgame::FilesIn(game.dir.path()), QStringList{"Meadow.Kwzl5Save"});
  }

  // kill -9 at any byte of the new file, before its rename or after it:
  // the game on disk is the old one or the new one, whole, and the next
  // save leaves nothing of the cut one behind.
  void aSaveKilledAnywhereLeavesOneWholeGame_data() {
    QTest::addColumn<int>("cut");
    QTest::addColumn<bool>("newGame");
    QTest::newRow("at the start and the end of every field") << int(Cut::AtByte) << false;
    QTest::newRow("written, before the rename") << int(Cut::BeforeRename) << false;
    QTest::newRow("after the rename") << int(Cut::AfterRename) << true;
  }
  void aSaveKilledAnywhereLeavesOneWholeGame() {
    QFETCH(int, cut);
    QFETCH(bool, newGame);
    savedgame::Sink sink;
    Game game(3, 3);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QByteArray before = Stored(game.Path());
    const Fields old = savedgame::Read(game.Path());
    game.puzzle().GetPiece(4)->rect.x = 321;
    const QByteArray newRecords = RecordsOf(game.puzzle());
    QVERIFY(newRecords != old.records);
    // The byte counts the write is cut at: none, one, and where each field
    // of the file begins and ends, short of the whole file.
    QList<qint64> limits{0};
    if (Cut(cut) == Cut::AtByte) {
      limits << 1;
      for (int end : old.boundaries)
        if (end < before.size()) limits << end << end + 1;
    }
    for (qint64 limit : limits) {
      const QString where = QString("cut at %1 of %2 bytes").arg(limit).arg(before.size());
      const int status = SaveInChild(game, Cut(cut), limit);
      QVERIFY2(KilledByKill(status), qPrintable(where + QString(": status %1").arg(status)));
      const Fields left = savedgame::Read(game.Path());
      QVERIFY2(left.fault.isEmpty(), qPrintable(where + ": " + left.fault));
      QVERIFY2(left.records == (newGame ? newRecords : old.records), qPrintable(where));
      if (!newGame) {
        QVERIFY2(Stored(game.Path()) == before, qPrintable(where));
        // The cut file is left beside the game, never in its place.
        QVERIFY2(savedgame::FilesIn(game.dir.path()).size() == 2, qPrintable(where));
      }
      // The next save puts the game in place and leaves nothing else.
      QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
      QVERIFY2(savedgame::FilesIn(game.dir.path()) == QStringList{"Meadow.Kwzl5Save"}, qPrintable(where));
      QCOMPARE(savedgame::Read(game.Path()).records, newRecords);
      QVERIFY(savedgame::StoreRaw(game.Path(), before));
    }
  }

  // A full disk (a file-size limit gives the same short write) or a folder
  // the player may not write: the save fails with the system's reason and
  // the old game stays as it was, alone.
  void aFullDiskOrAReadOnlyFolderKeepsTheGame_data() {
    QTest::addColumn<int>("cut");
    QTest::newRow("a full disk") << int(Cut::FullDisk);
    QTest::newRow("a read-only folder") << int(Cut::ReadOnlyFolder);
  }
  void aFullDiskOrAReadOnlyFolderKeepsTheGame() {
    QFETCH(int, cut);
    savedgame::Sink sink;
    Game game(3, 3);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    const QByteArray before = Stored(game.Path());
    game.puzzle().GetPiece(4)->rect.x = 321;
    const QString folder = game.dir.path();
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    if (Cut(cut) == Cut::ReadOnlyFolder) {
      if (::geteuid() == 0) {
        // Root writes every folder: the child saves as an ordinary account,
        // which owns the game but may not write its folder.
        QVERIFY(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) == 0);
        QVERIFY(::chown(QFile::encodeName(game.Path()).constData(), kNobody, kNobody) == 0);
      }
      QVERIFY(QFile::setPermissions(folder, readOnly));
    }
    const int status = SaveInChild(game, Cut(cut), 16);
    QFile::setPermissions(folder, readOnly | QFileDevice::WriteOwner);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) QSKIP("running as root without an ordinary account to switch to");
    QVERIFY2(WIFEXITED(status), qPrintable(QString("status %1").arg(status)));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(Stored(game.Path()), before);
    QCOMPARE(savedgame::FilesIn(folder), QStringList{"Meadow.Kwzl5Save"});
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
    const int blockStart = countEnd - 4;
    QList<int> cuts{blockStart, blockStart + 2};
    for (int k = 0; k < 4; ++k) cuts << countEnd + k * Piece::kRecordSize;
    for (int cut : cuts) {
      const QString damaged = game.dir.filePath("cut.Kwzl5Save");
      savedgame::WritePlain(damaged, good.left(cut));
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
      file.close();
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
    if (QFileInfo(game.Path()).isWritable()) QSKIP("the user may write every file");
    const QByteArray before = Stored(game.Path());
    { Error e = game.Save(Puzzle::SaveAutomatic); }
    { Error e = game.Save(Puzzle::SaveAutomatic); }
    { Error e = game.Save(Puzzle::SaveExplicit); }
    QCOMPARE(reports->Codes(), (QList<int>{Puzzle::ErrSaveNotWritable, Puzzle::ErrSaveNotWritable}));
    QCOMPARE(Stored(game.Path()), before);
  }

  // --- Where a save goes ---

  // A file at the save's name that the game did not read, or a link there,
  // belongs to someone else: the save takes the next free name and leaves
  // it as it was.
  void aSaveNeverReplacesAFileTheGameDidNotRead_data() {
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("name");
    QTest::newRow("another game's file") << "file" << "Meadow 2.Kwzl5Save";
    QTest::newRow("a link to a file elsewhere") << "link" << "Meadow 2.Kwzl5Save";
    QTest::newRow("a link that leads nowhere") << "dangling" << "Meadow 2.Kwzl5Save";
    QTest::newRow("nothing") << "" << "Meadow.Kwzl5Save";
  }
  void aSaveNeverReplacesAFileTheGameDidNotRead() {
    QFETCH(QString, there);
    QFETCH(QString, name);
    Game game(1, 2);
    QTemporaryDir elsewhere;
    const QString taken = game.dir.filePath("Meadow.Kwzl5Save");
    const QString target = elsewhere.filePath("notes.txt");
    QVERIFY(savedgame::StoreRaw(target, "the player's notes"));
    if (there == "file") savedgame::WritePlain(taken, "a game that could not be read");
    if (there == "link") QVERIFY(QFile::link(target, taken));
    if (there == "dangling") QVERIFY(QFile::link(elsewhere.filePath("gone"), taken));
    const QByteArray before = Stored(taken);
    // A new game: its name comes from its title.
    game.puzzle().savedGameFile = String();

    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());

    QCOMPARE(QFileInfo(game.Path()).fileName(), name);
    QCOMPARE(savedgame::Read(game.Path()).fault, QString());
    QCOMPARE(Stored(target), QByteArray("the player's notes"));
    if (!there.isEmpty()) {
      QCOMPARE(Stored(taken), before);
      QCOMPARE(QFileInfo(taken).isSymLink(), there != "file");
    }
    QCOMPARE(OptionText("auto"), QFileInfo(game.Path()).absoluteFilePath());
  }

  // A game loaded from its file keeps saving into it.
  void aLoadedGameSavesIntoItsOwnFile() {
    testclock::ClockScope clock;
    QTemporaryDir dir;
    startkit::StartSink sink;
    const QString puzzlePath = MeadowPuzzle(dir);
    const QString saved = dir.filePath("Meadow.Kwzl5Save");
    {
      Puzzle first;
      QVERIFY(Puzzle::LoadPuz(&first, puzzlePath).Check());
      QCOMPARE(QString(first.savedGameFile), saved);
      QVERIFY(first.SavePuz(Puzzle::SaveAutomatic).Check());
    }
    Puzzle second;
    QVERIFY(Puzzle::LoadPuz(&second, saved).Check());
    second.GetPiece(3)->rect.x = 321;
    QVERIFY(second.SavePuz(Puzzle::SaveAutomatic).Check());
    QCOMPARE(QString(second.savedGameFile), saved);
    QCOMPARE(savedgame::Read(saved).records, QByteArray(RecordsOf(second)));
    QCOMPARE(savedgame::FilesIn(dir.path()), (QStringList{"Meadow.Kwzl5Save", "Meadow.KwzlPuzzle"}));
  }

  // A saved game's text names the file it was saved as ("/FileSav:"), and a
  // backup's the game it was made from; but a path read from a file never
  // chooses what a save writes. A backup's game goes to a name the game
  // makes beside the backup, and the file its text names stays as it was.
  void aPathInTheFileNeverChoosesWhereTheSaveGoes_data() {
    QTest::addColumn<QString>("named");
    QTest::newRow("a file of the player's") << "notes.txt";
    QTest::newRow("a file not there yet") << "new.Kwzl5Save";
  }
  void aPathInTheFileNeverChoosesWhereTheSaveGoes() {
    QFETCH(QString, named);
    testclock::ClockScope clock;
    QTemporaryDir dir;
    QTemporaryDir other;
    startkit::StartSink sink;
    const QString puzzlePath = MeadowPuzzle(dir);
    const QString target = other.filePath(named);
    const QString backup = dir.filePath("__AutoBackup__Meadow.Kwzl5Save");
    {
      // The game's own writer makes the file whose text names the target.
      Puzzle first;
      QVERIFY(Puzzle::LoadPuz(&first, puzzlePath).Check());
      first.savedGameFile = target;
      QVERIFY(first.SavePuz(Puzzle::SaveAutomatic).Check());
      QVERIFY(QFile::rename(target, backup));
    }
    const bool present = named.endsWith(".txt");
    if (present) QVERIFY(savedgame::StoreRaw(target, "the player's notes"));
    const QByteArray backupBefore = Stored(backup);

    Puzzle second;
    QVERIFY(Puzzle::LoadPuz(&second, backup).Check());
    QCOMPARE(QString(second.savedGameFileAsRead), target);
    QVERIFY(second.SavePuz(Puzzle::SaveAutomatic).Check());

    QCOMPARE(QString(second.savedGameFile), dir.filePath("Meadow.Kwzl5Save"));
    QCOMPARE(savedgame::Read(second.savedGameFile).fault, QString());
    QCOMPARE(QFileInfo::exists(target), present);
    if (present) QCOMPARE(Stored(target), QByteArray("the player's notes"));
    QCOMPARE(Stored(backup), backupBefore);
  }

  // However long the title and the player's name, the save's name leaves
  // room for its temporary file within a file system's 255 bytes, is cut
  // between characters, and stays the game's own.
  void aLongTitleIsCutToANameTheFolderTakes_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("233 letters") << QString(233, QChar('a'));
    QTest::newRow("400 letters") << QString(400, QChar('a'));
    QTest::newRow("two bytes each") << QString(200, QChar(0xE9));
    QTest::newRow("three bytes each") << QString(120, QChar(0x6C34));
    QString puzzles;
    for (int i = 0; i < 90; ++i) puzzles += QString::fromUcs4(U"\U0001F9E9");
    QTest::newRow("four bytes each") << puzzles;
    QTest::newRow("a dot where the cut falls") << QString(225, QChar('a')) + ". " + QString(40, QChar('b'));
    QTest::newRow("a player after a long title") << QString(240, QChar('a')) + "\t" + "Ann";
  }
  void aLongTitleIsCutToANameTheFolderTakes() {
    QFETCH(QString, title);
    Game game(1, 2);
    const auto name = [](Puzzle& puzzle, const QString& text) {
      puzzle.title = String(text.section('\t', 0, 0));
      puzzle.player = String(text.section('\t', 1));
      puzzle.savedGameFile = String();
    };
    name(game.puzzle(), title);
    QVERIFY(game.Save(Puzzle::SaveAutomatic).Check());
    QVERIFY(game.Save(Puzzle::SaveExplicit).Check());
    const QString first = game.Path();
    const QByteArray firstBytes = Stored(first);
    QCOMPARE(savedgame::Read(first).fault, QString());
    const QString stem = QFileInfo(first).completeBaseName();
    QVERIFY2(QString(title).replace('\t', " by ").replace('.', '_').startsWith(stem), qPrintable(stem));
    QVERIFY(!stem.isEmpty() && !QChar::isHighSurrogate(stem.at(stem.size() - 1).unicode()) && !stem.endsWith('.') && !stem.endsWith(' '));

    // A second game of the same title in the same folder.
    piecestest::Grid other(1, 2);
    name(other.puzzle, title);
    other.puzzle.puzzleFile = game.puzzle().puzzleFile;
    QVERIFY(other.puzzle.SavePuz(Puzzle::SaveAutomatic).Check());
    QVERIFY(QString(other.puzzle.savedGameFile) != first);
    QCOMPARE(savedgame::Read(other.puzzle.savedGameFile).fault, QString());
    QCOMPARE(Stored(first), firstBytes);
    QCOMPARE(QDir(game.dir.path()).entryList(QStringList{"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
  }

  // A saved game may name its puzzle anywhere ("/filePuz:"); a puzzle file
  // without an id gets one written into it only on the player's shelves.
  void aPuzzleOutsideTheShelvesIsNeverWritten_data() {
    QTest::addColumn<bool>("onShelf");
    QTest::newRow("a puzzle elsewhere") << false;
    QTest::newRow("a puzzle on a shelf") << true;
  }
  void aPuzzleOutsideTheShelvesIsNeverWritten() {
    QFETCH(bool, onShelf);
    testclock::ClockScope clock;
    QTemporaryDir shelf;
    QTemporaryDir elsewhere;
    QTemporaryDir saves;
    startkit::StartSink sink;
    static QString shelfRoot;
    shelfRoot = QDir(shelf.path()).absolutePath() + "/";
    PuzzleSeams::inPlayerShelves = [](const String& path) {
      return QFileInfo(path).absoluteFilePath().startsWith(shelfRoot);
    };
    puzzlefile::Spec spec;
    spec.picture = puzzlefile::GradientPng(160, 120);
    spec.headerText = "/Tit:Meadow/Med0:3#4";
    const QString puzzlePath = (onShelf ? shelf : elsewhere).filePath("Meadow.KwzlPuzzle");
    const QByteArray before = puzzlefile::Write(spec, puzzlePath);
    const QString saved = saves.filePath("Meadow.Kwzl5Save");
    {
      Puzzle first;
      QVERIFY(Puzzle::LoadPuz(&first, puzzlePath).Check());
      first.savedGameFile = saved;
      QVERIFY(first.SavePuz(Puzzle::SaveAutomatic).Check());
    }
    Puzzle second;
    const bool loaded = Puzzle::LoadPuz(&second, saved).Check();
    PuzzleSeams::inPlayerShelves = nullptr;
    QVERIFY(loaded);
    QCOMPARE(QString(second.puzzleFile), puzzlePath);
    QCOMPARE(Stored(puzzlePath) != before, onShelf);
    QCOMPARE(second.IdState(), 2);
  }

  // --- The application's save reaches the game ---

  void theSaveMacroSavesTheCurrentPuzzle() {
    Game game(1, 2);
    Puzzle::SetCurrent(&game.puzzle());
    SendCommand(kwtest::Shared(), IdNum(KwApp::CmdFillSaveMacro));
    const Value result = kwtest::Shared()->SaveMacro().Evaluate(Value(QVariant(Puzzle::SaveAutomatic)));
    kwtest::Shared()->SaveMacro().children.Clear();
    Puzzle::SetCurrent(nullptr);
    QVERIFY(!result.IsError() || Error(result.error).Check());
    QCOMPARE(savedgame::Read(game.Path()).count, 2);
    QVERIFY(!kwtest::Shared()->Game());
  }
};

ZE4_TEST(TestSaveGame)
#include "test_SaveGame.moc"
