/*
 * Builds saved-game files byte by byte, enciphers them, and checks what PuzHeader makes of them.
 * Plain and PlainOld lay out the clear bytes of the current and the older layouts, Encipher
 * applies the key that goes with the layout, and the result is written to a temporary folder that
 * is emptied before each test row. A PuzHeader then loads the file under flags from Parms, and the
 * tests compare its fields, state bits, error code and which files it left open. Cut files,
 * oversized counts, moved puzzles, passwords and rewritten copies start from the same builders.
 * The password prompt is a global hook, so it is cleared before and after each row.
 */
#include <sys/stat.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/PuzzleFileKit.h"

using kwtest::FreshKwApp;

namespace {

// A saved game as the reader sees it; the piece block behind the picture
// belongs to the game start and is only carried along.
struct SavedGame {
  // The literal is split because a hex escape takes in every hex digit after it, so the digits of
  // 207 would be read as part of the escape. The block is 8 bytes long.
  QByteArray versionBlock = QByteArray("\x02") + "207/500";
  QString text;
  quint8 hasPicture = 1;
  QByteArray picture = puzzlefile::GradientPng(8, 6);
  // The explicit length of 12 is needed because the first byte is zero, and without it the array
  // would come out empty.
  QByteArray pieces = QByteArray("\x00\x02\x00\x04PIECEREC", 12);
};

// The plain bytes and the position where each field ends.
QByteArray Plain(const SavedGame& game, QVector<int>* ends = nullptr) {
  QByteArray out;
  // Records the offset just after the field written last. The piece block gets no mark, so the
  // last entry of ends is where that block starts.
  const auto mark = [&]() {
    if (ends) ends->append(out.size());
  };
  puzzlefile::detail::Int16(out, qint16(game.versionBlock.size()));
  mark();
  out += game.versionBlock;
  mark();
  // Text goes out as 16-bit units with no count in front, and the zero unit written after it is
  // its only end. A U+0000 inside the text would end it early.
  for (QChar c : game.text) puzzlefile::detail::Int16(out, qint16(c.unicode()));
  mark();
  puzzlefile::detail::Int16(out, 0);
  mark();
  out.append(char(game.hasPicture));
  mark();
  // A zero picture byte leaves out the count as well as the bytes, while a picture byte of 1 with
  // an empty picture still writes a count of 0. The reader has to tell these two forms apart.
  if (game.hasPicture) {
    puzzlefile::detail::Int32(out, game.picture.size());
    mark();
    out += game.picture;
    mark();
  }
  out += game.pieces;
  return out;
}

// The older layouts: the version block, then the title (when the block
// starts with U+0001) and the puzzle path as framework strings.
QByteArray PlainOld(const QByteArray& block, const QStringList& strings, QVector<int>* ends = nullptr) {
  QByteArray out;
  puzzlefile::detail::Int16(out, qint16(block.size()));
  if (ends) ends->append(out.size());
  out += block;
  if (ends) ends->append(out.size());
  for (const QString& s : strings) {
    puzzlefile::detail::Text(out, s);
    if (ends) ends->append(out.size());
  }
  return out;
}

// The array is taken by value and changed in place, so the caller keeps its plain bytes for later
// comparison. Ciphering starts at position 0 and keeps the length, so an offset in the plain bytes
// is also an offset in the file.
QByteArray Encipher(QByteArray bytes, const StoredLiteral& key) {
  FileEncr cipher(QString(), key, 0);
  cipher.Crypt(0, bytes.data(), bytes.size());
  return bytes;
}

// The cipher is its own inverse: running it again with the same key and start position gives the
// plain bytes back.
QByteArray Decipher(const QByteArray& bytes, const StoredLiteral& key) { return Encipher(bytes, key); }

// kNoUpdate is set in every combination; the two arguments only add to it.
KwParms Parms(bool headerOnly = false, bool forPlay = false) {
  KwParms parms;
  parms.Set(KwParms::kNoUpdate);
  if (headerOnly) parms.Set(KwParms::kHeaderOnly);
  if (forPlay) parms.Set(KwParms::kLoadForPlay);
  return parms;
}

// The header text a game of this puzzle writes.
QString TextFor(const QString& puzzlePath, int rows, int cols, int links, const QString& title = "Meadow") {
  PuzHeader header;
  header.title = title;
  header.rows[0] = rows;
  header.cols[0] = cols;
  header.levelCount = 1;
  header.puzzleFile = puzzlePath;
  // With links at 0 the score is left untouched, which gives the text of a game just begun.
  if (links) header.score.AddConnections(links);
  return header.ToText(true, false);
}

// AnswerPrompt receives nothing but the password to fill in, so a test hands it the answer and
// reads back the number of calls through these two variables. init resets only the counter;
// passwordGate sets the answer itself for each row.
String givenPassword;
int promptCalls = 0;
void AnswerPrompt(String& password) {
  ++promptCalls;
  password = givenPassword;
}

}  // namespace

// Qt Test runs every private slot as a test, feeds it row by row from the slot of the same name
// ending in _data, and calls init and cleanup around each row.
class TestSavedGameHeader : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }

  QString WriteGame(const QString& name, const SavedGame& game) {
    const QString path = Path(name);
    ze4test::WriteFile(path, Encipher(Plain(game), StoredLiterals::SavedGameKey));
    return path;
  }
  QString WritePuzzle(const QString& name) {
    const QString path = Path(name);
    puzzlefile::Spec spec;
    puzzlefile::Write(spec, path);
    return path;
  }

 private slots:
  void init() {
    // The folder is emptied and made again under the same path. Without this, the Meadow puzzle of
    // one movedPuzzle row would still be there for the "gone" row, and folder listings would show
    // files of earlier tests.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    PuzzleSeams::passwordPrompt = nullptr;
    promptCalls = 0;
  }
  // Runs even when a failed check has left the test early, so a prompt never stays plugged in for
  // the next test.
  void cleanup() { PuzzleSeams::passwordPrompt = nullptr; }

  // The current layout: what the fields say reaches the header, and the
  // file is left at the piece block for the game start.
  void currentLayout_data() {
    QTest::addColumn<int>("hasPicture");
    QTest::addColumn<bool>("emptyPicture");
    QTest::addColumn<int>("links");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<quint32>("setBits");
    QTest::addColumn<quint32>("clearBits");
    const quint32 read = PuzHeader::StSavedGame | PuzHeader::StHeaderRead;
    // Here the bit for a missing thumbnail follows the picture byte, not the picture: it is set
    // when the byte is 0, but stays clear when the byte is 1 and the count is 0, although neither
    // row yields a picture.
    QTest::newRow("with picture") << 1 << false << 0 << true << read << quint32(PuzHeader::StNoSavedThumb | PuzHeader::StCompleted);
    QTest::newRow("no picture byte") << 0 << false << 0 << false << (read | PuzHeader::StNoSavedThumb) << quint32(PuzHeader::StCompleted);
    QTest::newRow("picture count 0") << 1 << true << 0 << false << read << quint32(PuzHeader::StNoSavedThumb);
    // 3 x 4 pieces: 17 links, 34 sides.
    QTest::newRow("100 % done reads completed") << 1 << false << 34 << true << (read | PuzHeader::StCompleted) << 0u;
    // 32 of the 34 sides are joined, one link short of the whole, so the completed bit must stay
    // clear.
    QTest::newRow("99 % is not completed") << 1 << false << 32 << true << read << quint32(PuzHeader::StCompleted);
  }
  void currentLayout() {
    QFETCH(int, hasPicture);
    QFETCH(bool, emptyPicture);
    QFETCH(int, links);
    QFETCH(bool, picture);
    QFETCH(quint32, setBits);
    QFETCH(quint32, clearBits);
    FreshKwApp fresh;
    const QString puzzle = WritePuzzle("Meadow.KwzlPuzzle");
    SavedGame game;
    game.text = TextFor(puzzle, 3, 4, links);
    game.hasPicture = quint8(hasPicture);
    if (emptyPicture) game.picture.clear();
    const QString path = WriteGame("Meadow.Kwzl5Save", game);
    // Built again from the same fields, only to work out where the piece block starts.
    const QByteArray plain = Plain(game);

    PuzHeader header(path);
    QVERIFY(header.LoadHeader(Parms()).Check());
    QCOMPARE(header.title, String("Meadow"));
    QCOMPARE(header.puzzleFile, String(puzzle));
    QCOMPARE(header.savedHeaderText, String(game.text));
    QCOMPARE(header.state & setBits, setBits);
    QCOMPARE(header.state & clearBits, 0u);
    // Picture() may be null, so it is tested before its width; a missing picture and one without
    // width both count as none.
    QCOMPARE(header.Picture() && header.Picture()->Width() > 0, picture);
    QVERIFY(header.savedFile.IsOpen());
    // This load is not for play, so the puzzle's reader ends up closed while the saved game stays
    // open. In passwordGate, a load for play leaves the puzzle open.
    QVERIFY(!header.puzzleReader.IsOpen());
    QCOMPARE(header.savedFile.Pos(), qint64(plain.size() - game.pieces.size()));
  }

  // The list readers' header-only flag reads as the reader's own.
  void headerOnlyClosesBothFiles_data() {
    QTest::addColumn<bool>("forList");
    QTest::newRow("state only") << false;
    QTest::newRow("header for a list") << true;
  }
  void headerOnlyClosesBothFiles() {
    QFETCH(bool, forList);
    FreshKwApp fresh;
    SavedGame game;
    game.text = TextFor(WritePuzzle("Meadow.KwzlPuzzle"), 3, 4, 0);
    PuzHeader header(WriteGame("Meadow.Kwzl5Save", game));
    // The flag is set once through SetHeaderOnly and once directly as kHeaderOnly, and both must
    // give the same result.
    KwParms parms = forList ? Parms().SetHeaderOnly() : Parms(true);
    QVERIFY(header.LoadHeader(parms).Check());
    // The file does hold a picture, so a null here shows that it was not kept rather than that
    // there was none.
    QVERIFY(!header.Picture());
    QVERIFY(!header.savedFile.IsOpen());
    QVERIFY(!header.puzzleReader.IsOpen());
    QCOMPARE(header.title, String("Meadow"));
  }

  // The puzzle moved: beside the saved game it is found, elsewhere not.
  void movedPuzzle_data() {
    QTest::addColumn<bool>("besideSavedGame");
    QTest::newRow("moved beside the saved game") << true;
    QTest::newRow("gone") << false;
  }
  void movedPuzzle() {
    QFETCH(bool, besideSavedGame);
    FreshKwApp fresh;
    const QString beside = Path("Meadow.KwzlPuzzle");
    if (besideSavedGame) WritePuzzle("Meadow.KwzlPuzzle");
    SavedGame game;
    // The stored folder does not exist, so only the file name can lead to the puzzle, looked up in
    // the folder of the saved game.
    game.text = TextFor("/nowhere/at/all/Meadow.KwzlPuzzle", 3, 4, 0);
    PuzHeader header(WriteGame("Meadow.Kwzl5Save", game));
    Error e = header.LoadHeader(Parms());
    e.MarkSeen();
    if (besideSavedGame) {
      QVERIFY(e.Check());
      // Canonical paths are compared because the temporary folder may be reached through a
      // symbolic link, which would make two spellings of one file differ.
      QCOMPARE(QFileInfo(header.puzzleFile).canonicalFilePath(), QFileInfo(beside).canonicalFilePath());
    } else {
      QVERIFY(e.IsCode(PuzHeader::ErrPuzzleMissing));
      QVERIFY(header.options & PuzHeader::OptUnreadable);
      QVERIFY(!header.savedFile.IsOpen());
    }
  }

  void olderLayouts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QStringList>("strings");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("title");
    // A block that starts with U+0001 carries the version as digits, here 205, and the title
    // follows as the first string. In the other rows the block itself is the title and the version
    // reads as 0.
    QTest::newRow("sav with U+0001 205") << "Lake.sav" << QByteArray("\x01" "205") << QStringList{"Old Lake", "/p/Lake.puz"} << 205 << "Old Lake";
    QTest::newRow("KwzlSave, the block is the title") << "Lake.KwzlSave" << QByteArray("Lake at dawn") << QStringList{"/p/Lake.puz"} << 0 << "Lake at dawn";
    // The length of 9 covers 4 letters, the zero byte and 4 more letters, so the file really holds
    // the bytes after the zero that must not reach the title.
    QTest::newRow("SAV in capitals, text up to its 0 byte") << "Lake.SAV" << QByteArray("Lake\0junk", 9) << QStringList{"/p/Lake.puz"} << 0 << "Lake";
  }
  void olderLayouts() {
    QFETCH(QString, name);
    QFETCH(QByteArray, block);
    QFETCH(QStringList, strings);
    QFETCH(int, version);
    QFETCH(QString, title);
    FreshKwApp fresh;
    ze4test::WriteFile(Path(name), Encipher(PlainOld(block, strings), StoredLiterals::PuzzleKeyA));
    PuzHeader header(Path(name));
    // No puzzle exists at /p/Lake.puz, yet the load succeeds: for these layouts the path is only
    // reported. The current layout fails with ErrPuzzleMissing in that case.
    QVERIFY(header.LoadHeader(Parms()).Check());
    QCOMPARE(header.savedVersion, qint32(version));
    QCOMPARE(header.savedTitle, String(title));
    QCOMPARE(header.puzzleFile, String("/p/Lake.puz"));
    QVERIFY(header.IsSavedGame());
    QCOMPARE(header.state & PuzHeader::StHeaderRead, 0u);
  }

  // Cut at every byte up to the piece block, a saved game is refused with
  // a clear error, never read as whole; a backup beside it is named.
  void truncated_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withBackup");
    QTest::newRow("current layout") << "Cut.Kwzl5Save" << false;
    QTest::newRow("current layout with backup") << "Cut.Kwzl5Save" << true;
    QTest::newRow("older layout") << "Cut.sav" << false;
  }
  void truncated() {
    QFETCH(QString, name);
    QFETCH(bool, withBackup);
    FreshKwApp fresh;
    const bool old = name.endsWith(".sav");
    QVector<int> ends;
    QByteArray plain;
    qint64 needed = 0;
    if (old) {
      plain = PlainOld(QByteArray("\x01" "205"), {"Old Lake", "/p/Lake.puz"}, &ends);
      // The older layout has no piece block, so every one of its bytes is needed; in the current
      // layout the piece block is left out, since the header is complete without it.
      needed = plain.size();
    } else {
      SavedGame game;
      game.text = TextFor(WritePuzzle("Meadow.KwzlPuzzle"), 3, 4, 0);
      plain = Plain(game, &ends);
      needed = plain.size() - game.pieces.size();
    }
    // A backup is the saved game's name with "bk" added, here Cut.Kwzl5Savebk. Its content does
    // not matter, as the test only asks whether it is found.
    if (withBackup) ze4test::WriteFile(Path(name + "bk"), "older game");
    const StoredLiteral& key = old ? StoredLiterals::PuzzleKeyA : StoredLiterals::SavedGameKey;
    // Starts with an empty file and stops one byte short of a complete header. In both layouts the
    // last entry of ends equals needed, so each earlier field end is also tried as a cut.
    for (int cut = 0; cut < needed; ++cut) {
      ze4test::WriteFile(Path(name), Encipher(plain.left(cut), key));
      PuzHeader header(Path(name));
      Error e = header.LoadHeader(Parms());
      e.MarkSeen();
      QVERIFY2(!e.IsOk(), qPrintable(QString("cut at %1 of %2").arg(cut).arg(plain.size())));
      QVERIFY2(e.IsCode(PuzHeader::ErrBadSavedGame), qPrintable(QString("cut at %1").arg(cut)));
      QCOMPARE(!header.SavedGameBackup().IsEmpty(), withBackup);
      e.MarkSeen();
      QVERIFY(!header.savedFile.IsOpen());
    }
    // The field boundaries were among the cuts.
    QVERIFY(ends.last() <= needed);
  }

  // Counts that point past the end of the file are refused before use.
  void countsPastTheEnd_data() {
    QTest::addColumn<QByteArray>("plain");
    QByteArray block;
    // Announces 32767 bytes in a file that ends right after the count.
    puzzlefile::detail::Int16(block, 0x7FFF);
    QTest::newRow("version block") << block;
    SavedGame game;
    game.text = "/Tit:X";
    QByteArray picture = Plain(game);
    // Offset of the picture count's first byte: 2 for the block count, 8 for the block, 14 for six
    // characters and the zero unit, and 1 for the picture byte, which makes 25.
    const int at = 2 + game.versionBlock.size() + 2 * (game.text.size() + 1) + 1;
    picture[at] = char(0x7F);
    QTest::newRow("picture") << picture;
    // The count is stored high byte first, so 0x80 sets the sign bit. A negative count is less
    // than the bytes that remain, so a check against the file's end alone would let it through.
    picture[at] = char(0x80);
    QTest::newRow("negative picture count") << picture;
  }
  void countsPastTheEnd() {
    QFETCH(QByteArray, plain);
    FreshKwApp fresh;
    ze4test::WriteFile(Path("Bad.Kwzl5Save"), Encipher(plain, StoredLiterals::SavedGameKey));
    PuzHeader header(Path("Bad.Kwzl5Save"));
    Error e = header.LoadHeader(Parms());
    e.MarkSeen();
    QVERIFY(e.IsCode(PuzHeader::ErrBadSavedGame));
  }

  // The older layout whose puzzle path cannot be read is a failure.
  void olderLayoutWithoutPuzzlePath() {
    FreshKwApp fresh;
    QByteArray plain = PlainOld(QByteArray("\x01" "205"), {"Old Lake"});
    // The path announces a length of 40 but only 5 bytes follow. The title before it is whole, so
    // the failure can only come from the path.
    puzzlefile::detail::Int16(plain, 40);
    plain += "short";
    ze4test::WriteFile(Path("Old.sav"), Encipher(plain, StoredLiterals::PuzzleKeyA));
    PuzHeader header(Path("Old.sav"));
    Error e = header.LoadHeader(Parms());
    e.MarkSeen();
    QVERIFY(e.IsCode(PuzHeader::ErrBadSavedGame));
    QVERIFY(header.options & PuzHeader::OptUnreadable);
  }

  // The password gate of a game loaded for play.
  void passwordGate_data() {
    QTest::addColumn<bool>("prompt");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("answered") << true << "rose" << true;
    QTest::newRow("left empty") << true << "" << false;
    QTest::newRow("no prompt plugged in") << false << "" << false;
  }
  void passwordGate() {
    QFETCH(bool, prompt);
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    FreshKwApp fresh;
    PuzHeader writer;
    writer.title = "Meadow";
    writer.rows[0] = 3;
    writer.cols[0] = 4;
    writer.levelCount = 1;
    writer.puzzleFile = WritePuzzle("Meadow.KwzlPuzzle");
    writer.password = "rose";
    SavedGame game;
    game.text = writer.ToText(true, false);
    // Makes sure the text really carries a password; without it the load would have nothing to ask
    // for.
    QVERIFY(game.text.contains("/passw:"));
    if (prompt) PuzzleSeams::passwordPrompt = AnswerPrompt;
    givenPassword = answer;
    PuzHeader header(WriteGame("Meadow.Kwzl5Save", game));
    Error e = header.LoadHeader(Parms(false, true));
    e.MarkSeen();
    // One call even when the answer is empty: the reader does not ask a second time.
    QCOMPARE(promptCalls, prompt ? 1 : 0);
    QCOMPARE(e.IsOk(), opens);
    if (opens) {
      QVERIFY(header.puzzleReader.IsOpen());
      // A game loaded for play keeps its files open for the game start, so the test closes them
      // itself.
      header.CloseFiles();
    } else {
      QVERIFY(e.IsCode(PuzHeader::ErrNoPassword));
      QVERIFY(e.Detail().isEmpty());
      QVERIFY(!header.savedFile.IsOpen());
    }
    // The header's password is not the prompt's to change.
    QCOMPARE(header.password, String("rose"));
    e.MarkSeen();
  }

  // A puzzle that cannot be read lists the puzzles of its folder.
  void unreadablePuzzleListsItsFolder() {
    FreshKwApp fresh;
    ze4test::WriteFile(Path("Meadow.KwzlPuzzle"), "not a puzzle");
    WritePuzzle("Other.puz");
    SavedGame game;
    game.text = TextFor(Path("Meadow.KwzlPuzzle"), 3, 4, 0);
    PuzHeader header(WriteGame("Meadow.Kwzl5Save", game));
    Error e = header.LoadHeader(Parms(false, true));
    e.MarkSeen();
    QVERIFY(!e.IsOk());
    // The list names the unreadable puzzle too, next to the other one in the folder.
    QVERIFY2(e.Detail().contains(":\nMeadow.KwzlPuzzle, Other.puz"), qPrintable(e.Detail()));
    e.MarkSeen();
  }

  // A rewrite for a moved puzzle: the version block, the changed text and
  // the rest of the game byte for byte.
  void rewrite_data() {
    QTest::addColumn<QString>("newPuzzle");
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QString>("filePuz");
    QTest::addColumn<QString>("title");
    // A hyphen inside an item is written twice, so Sea-side becomes Sea--side. The folder has a
    // hyphen as well, and a my--folder in the text would show that the whole path was written
    // instead of the file name. The empty title keeps Meadow.
    QTest::newRow("empty title, hyphens only from the file name")
        << "/moved/my-folder/Sea-side.KwzlPuzzle" << "" << "Sea--side.KwzlPuzzle" << "Meadow";
    QTest::newRow("new title") << "/moved/Hill.KwzlPuzzle" << "Hill top" << "Hill.KwzlPuzzle" << "Hill top";
    QTest::newRow("no new puzzle path keeps the item") << "" << "Dunes" << "" << "Dunes";
  }
  void rewrite() {
    QFETCH(QString, newPuzzle);
    QFETCH(QString, newTitle);
    QFETCH(QString, filePuz);
    QFETCH(QString, title);
    FreshKwApp fresh;
    SavedGame game;
    const QString puzzle = WritePuzzle("Meadow.KwzlPuzzle");
    game.text = TextFor(puzzle, 3, 4, 0);
    const QString path = WriteGame("Meadow.Kwzl5Save", game);
    const QByteArray plain = Plain(game);
    // Offset of the picture byte, the first byte after the text and its zero unit. From here on
    // the copy must match the original.
    const int restAt = 2 + game.versionBlock.size() + 2 * (game.text.size() + 1);

    PuzHeader header(path);
    PuzHeader::SavedGameCopy copy(Path("Copy.Kwzl5Save"));
    copy.puzzlePath = newPuzzle;
    copy.title = newTitle;
    QVERIFY(header.ReadSavedGame(Parms(), &copy).Check());
    QVERIFY(!header.savedFile.IsOpen());
    // The header takes over the full new path, although the text in the copy holds only the file
    // name and nothing exists at that path.
    QCOMPARE(header.puzzleFile, String(newPuzzle.isEmpty() ? puzzle : newPuzzle));

    const QByteArray written = Decipher(ze4test::ReadFile(Path("Copy.Kwzl5Save")), StoredLiterals::SavedGameKey);
    QCOMPARE(written.left(2 + game.versionBlock.size()), plain.left(2 + game.versionBlock.size()));
    int at = 2 + game.versionBlock.size();
    QString text;
    // Reads the units high byte first up to the zero unit. The casts to quint8 keep a byte of 0x80
    // or more from being sign-extended into the high half, and the bound stops the loop if the
    // zero unit is missing.
    while (at + 1 < written.size()) {
      const ushort unit = ushort((quint8(written[at]) << 8) | quint8(written[at + 1]));
      at += 2;
      if (unit == 0) break;
      text += QChar(unit);
    }
    // The two offsets differ when the new text has another length, so the rest is compared from
    // each file's own end of text.
    QCOMPARE(written.mid(at), plain.mid(restAt));
    // Exactly one item means the old one was replaced, not followed by a second.
    QCOMPARE(text.count("/filePuz:"), 1);
    if (!filePuz.isEmpty())
      QVERIFY2(text.contains("/filePuz:" + filePuz), qPrintable(text));
    QVERIFY(!text.contains("my--folder"));
    QVERIFY2(text.contains("/Tit:" + title), qPrintable(text));
    QCOMPARE(text.count("/Tit:"), 1);
  }

  // A new saved game gets the process's default permissions: under the
  // usual mask nobody else may write it.
  void newSavedGameIsNotWorldWritable() {
    FreshKwApp fresh;
    // The mask belongs to the whole process, so the old one is kept and put back. With 022, a file
    // asked for with mode 0666 comes out as 0644.
    const mode_t oldMask = umask(022);
    PuzHeader header(Path("New.Kwzl5Save"));
    Error e = header.OpenSavedGame(true);
    QVERIFY(e.Check());
    QVERIFY(header.savedFile.WriteInt16(0).Check());
    header.CloseFiles();
    umask(oldMask);
    const QFile::Permissions perms = QFileInfo(Path("New.Kwzl5Save")).permissions();
    QVERIFY(!(perms & QFile::WriteOther));
    QVERIFY(!(perms & QFile::WriteGroup));
    QVERIFY(perms & QFile::WriteOwner);
    // Only the 16-bit value is in the file, so opening a new saved game writes nothing of its own.
    QCOMPARE(ze4test::ReadFile(Path("New.Kwzl5Save")).size(), 2);
  }
};

// The test class is defined in a source file, so the moc output has to be included after it to
// supply the code that Q_OBJECT declares.
ZE4_TEST(TestSavedGameHeader)
#include "test_SavedGameHeader.moc"
