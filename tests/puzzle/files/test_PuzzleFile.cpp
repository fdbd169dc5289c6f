/*
 * Writes small puzzle files with chosen contents, reads them with LoadHeader and compares the
 * header's fields, the error and the bytes left on disk. A Spec says what goes into a file, the
 * kit turns it into bytes, and the Layout it fills gives the true positions to hold the reader's
 * results against. The tests share one temporary folder, which is emptied before each run. Reading
 * can also change a file, because a puzzle without a usable id gets one written back; tests that
 * are not about this mostly pass NoUpdate. Open files are counted by path in PuzzleFileHold, and
 * that count decides whether the write may happen.
 */
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/PuzzleFileKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

using kwtest::FreshKwApp;
using puzzlefile::Layout;
using puzzlefile::Spec;

// Lets a Spec be a column of a test table, as idBlocks needs. Qt wants this macro outside any
// namespace.
Q_DECLARE_METATYPE(puzzlefile::Spec)

namespace {

// Parameters for a read that must leave the file as it was written.
KwParms NoUpdate() {
  KwParms parms;
  parms.Set(KwParms::kNoUpdate);
  return parms;
}

// Reads the id block straight from the file's bytes, apart from LoadHeader, so that a test can
// check what really reached the disk. The cipher is told where the enciphered part begins and
// where in the file these 32 bytes lie, as they are cut out of the middle. A kind without a key
// has its block in plain form.
PuzHeader::IdBlock BlockAt(const QByteArray& fileBytes, const Layout& layout, quint8 kind) {
  QByteArray raw = fileBytes.mid(int(layout.idBlockPos), 32);
  if (const StoredLiteral* key = PuzHeader::KeyForKind(kind)) {
    FileEncr cipher(QString(), *key, qint32(layout.cipherStart));
    cipher.Crypt(layout.idBlockPos, raw.data(), raw.size());
  }
  PuzHeader::IdBlock block{};
  std::copy(raw.begin(), raw.end(), block.begin());
  return block;
}

// A block that holds a full id.
PuzHeader::IdBlock FullIdBlock() {
  PuzHeader::IdBlock block = puzzlefile::EmptyIdBlock(3);
  PuzHeader::StoreId(block, QByteArray("ABCDEFGHIJKL"));
  return block;
}

// The shelves as the puzzle folders tell them, for one test: every file
// below the folder given.
class Shelves {
 public:
  // The slash at the end keeps a neighbour out: with the root "/tmp/a/", a file in "/tmp/ab" is
  // not on the shelves.
  explicit Shelves(const QString& folder) {
    Root() = QDir(folder).absolutePath() + "/";
    PuzzleSeams::inPlayerShelves = [](const String& path) { return QFileInfo(path).absoluteFilePath().startsWith(Root()); };
  }
  // Runs on every way out of a test, including the early return of a failed QVERIFY, so the hook
  // cannot reach the next test.
  ~Shelves() { PuzzleSeams::inPlayerShelves = nullptr; }
  Shelves(const Shelves&) = delete;
  Shelves& operator=(const Shelves&) = delete;

 private:
  // The hook captures nothing and finds the folder here. There is one root for the whole program,
  // so two Shelves must not live at the same time.
  static QString& Root() {
    static QString root;
    return root;
  }
};

// Hidden files are listed too, so that a temporary file left behind by a write shows up when a
// test compares the folder's contents.
QStringList Entries(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestPuzzleFile : public QObject {
  Q_OBJECT

  QTemporaryDir dir;
  QString Path(const QString& name) const { return dir.filePath(name); }

 private slots:
  // Qt Test calls this before every row of a table as well as before every test, so each row
  // starts with an empty folder.
  void init() {
    for (const QString& name : Entries(dir.path())) QFile::remove(Path(name));
  }

  // What the file version lets the reader see.
  void versionGates_data() {
    // The rows come in pairs on both sides of a version limit: the title field counts from 199,
    // the gift text from 260, the scale from 301. The scale is stored in millionths, so 2500000
    // reads as 2.5.
    QTest::addColumn<int>("version");
    QTest::addColumn<quint32>("scale");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("endMessage");
    QTest::addColumn<float>("fileScale");
    QTest::newRow("198: no title field") << 198 << 2500000u << "FromText" << "" << 1.0f;
    QTest::newRow("199: title field") << 199 << 2500000u << "Meadow" << "" << 1.0f;
    QTest::newRow("259: no gift text") << 259 << 2500000u << "Meadow" << "" << 1.0f;
    QTest::newRow("260: gift text") << 260 << 2500000u << "Meadow" << "bye" << 1.0f;
    QTest::newRow("300: no scale") << 300 << 2500000u << "Meadow" << "bye" << 1.0f;
    QTest::newRow("301: scale") << 301 << 2500000u << "Meadow" << "bye" << 2.5f;
    QTest::newRow("301: scale 0 is 1") << 301 << 0u << "Meadow" << "bye" << 1.0f;
    // The column is unsigned, so -500000 travels as 4294467296. Read as unsigned it would be a
    // scale of about 4294; the expected 1 is the fallback that 0 gets too.
    QTest::newRow("301: -500000 is 1") << 301 << quint32(-500000) << "Meadow" << "bye" << 1.0f;
  }
  void versionGates() {
    QFETCH(int, version);
    QFETCH(quint32, scale);
    QFETCH(QString, title);
    QFETCH(QString, endMessage);
    QFETCH(float, fileScale);
    FreshKwApp fresh;
    Spec spec;
    spec.version = qint16(version);
    // Gives the header text a title different from the title field's "Meadow", so the result tells
    // which of the two was used.
    spec.headerText = "/Tit:FromText";
    spec.giftText = "1bye";
    spec.idBlock = puzzlefile::EmptyIdBlock(0, scale);
    puzzlefile::Write(spec, Path("a.KwzlPuzzle"));
    Puzzle puzzle;
    // The messages are checked below, and they are kept for the current puzzle; giftTexts shows a
    // header read outside such a scope dropping them.
    puztest::CurrentScope current(puzzle);
    puzzle.SetFile(Path("a.KwzlPuzzle"));
    QVERIFY(puzzle.LoadHeader(NoUpdate()).Check());
    QCOMPARE(QString(puzzle.title), title);
    QCOMPARE(QString(puzzle.endMessage), endMessage);
    QCOMPARE(puzzle.fileScale, fileScale);
    QVERIFY(puzzle.state & PuzHeader::StHeaderRead);
    QVERIFY(!(puzzle.options & PuzHeader::OptUnreadable));
  }

  void minimumProgram_data() {
    QTest::addColumn<int>("minProgram");
    QTest::addColumn<int>("code");
    QTest::newRow("this program") << 580 << 0;
    QTest::newRow("a later one") << 590 << int(PuzHeader::ErrProgramTooOld);
  }
  void minimumProgram() {
    QFETCH(int, minProgram);
    QFETCH(int, code);
    FreshKwApp fresh;
    Spec spec;
    spec.minProgram = qint16(minProgram);
    puzzlefile::Write(spec, Path("m.KwzlPuzzle"));
    PuzHeader header(Path("m.KwzlPuzzle"));
    Error e = header.LoadHeader(NoUpdate());
    QVERIFY(e.IsCode(code));
    e.MarkSeen();
    // The detail names the version needed as the user knows it: 590 becomes "5.9".
    if (code) QCOMPARE(QString(e.Detail()), QString("5.9"));
    QCOMPARE(bool(header.options & PuzHeader::OptUnreadable), code != 0);
    // The tens digit is the minor version, 580 giving 8 and 590 giving 9. It is filled in even
    // when the file is refused.
    QCOMPARE(header.minProgramVersion.minor, (minProgram % 100) / 10);
    QVERIFY(!header.puzzleReader.IsOpen());
  }

  // The kind byte picks the key; a file read with another key is refused.
  void keysByKind_data() {
    // 0x14 and 0x4 share the bit 0x4 yet take different keys, so that bit alone does not settle
    // the key. 0x9 and 0x1 share key A, and 0x40 has none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::newRow("0x9 key A") << 0x9 << "PuzzleKeyA";
    QTest::newRow("0x1 key A") << 0x1 << "PuzzleKeyA";
    QTest::newRow("0x14 key B") << 0x14 << "PuzzleKeyB";
    QTest::newRow("0x4 key C") << 0x4 << "PuzzleKeyC";
    QTest::newRow("0x40 plain") << 0x40 << "";
  }
  void keysByKind() {
    QFETCH(int, kind);
    QFETCH(QString, key);
    FreshKwApp fresh;
    const StoredLiteral* chosen = PuzHeader::KeyForKind(quint8(kind));
    QCOMPARE(chosen ? QString(chosen->Name()) : QString(), key);
    Spec spec;
    spec.kind = quint8(kind);
    Layout layout;
    const QByteArray bytes = puzzlefile::Write(spec, Path("k.KwzlPuzzle"), &layout);
    // Four bytes come before the title's count, the count takes two, two more follow the title and
    // then comes the kind byte. For "Meadow" the kind is at 14 and the tag at 2 + 2 + 2 + 6 + 2 +
    // 1 = 15. Enciphering starts at the tag, so "PUZZ" can be read in the raw bytes only when the
    // kind has no key.
    const int tagAt = 2 + 2 + 2 + spec.title.size() + 2 + 1;
    QCOMPARE(bytes.mid(tagAt, 4) == "PUZZ", key.isEmpty());
    PuzHeader header(Path("k.KwzlPuzzle"));
    QVERIFY(header.LoadHeader(NoUpdate()).Check());
    QCOMPARE(header.cipherStart, tagAt);
    QCOMPARE(int(header.kind), kind);
    QCOMPARE(QString(header.title), QString("Meadow"));
    QCOMPARE(header.pictureOffset, qint32(layout.pictureOffset));
    QCOMPARE(header.pictureLength, qint32(spec.picture.size()));
  }
  void aWrongKeyIsRefused() {
    FreshKwApp fresh;
    Spec spec;
    spec.kind = 0x14;
    QByteArray bytes = puzzlefile::Bytes(spec);
    // The kind byte itself is not enciphered, so it can be swapped in place: the contents stay
    // under key B while 0x9 makes the reader take key A.
    bytes[2 + 2 + 2 + spec.title.size() + 2] = char(0x9);
    puzzlefile::WriteBytes(Path("w.KwzlPuzzle"), bytes);
    PuzHeader header(Path("w.KwzlPuzzle"));
    Error e = header.LoadHeader(NoUpdate());
    QVERIFY(e.IsCode(PuzHeader::ErrBadPuzzleFile));
    e.MarkSeen();
    // The detail is the file's name without folder and suffix.
    QCOMPARE(QString(e.Detail()), QString("w"));
    QVERIFY(header.options & PuzHeader::OptUnreadable);
  }

  void giftTexts_data() {
    QTest::addColumn<QString>("gift");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // The first character says how to split the rest at this separator. "2" gives the start
    // message before it and the end message after it, "1" takes everything as the end message,
    // separator included, and "0" keeps the part before it and drops what follows.
    const QChar sep(0x0001);
    QTest::newRow("2: both") << QString("2hello") + sep + "bye" << "hello" << "bye";
    QTest::newRow("2: start only") << QString("2hello") << "hello" << "";
    QTest::newRow("1: end only, separator kept") << QString("1bye") + sep + "x" << "" << QString("bye") + sep + "x";
    QTest::newRow("0: start only") << QString("0hello") + sep + "bye" << "hello" << "";
    QTest::newRow("wide text") << QString("2Grüße ✓") + sep + "bye" << QString("Grüße ✓") << "bye";
  }
  void giftTexts() {
    QFETCH(QString, gift);
    QFETCH(QString, start);
    QFETCH(QString, end);
    FreshKwApp fresh;
    Spec spec;
    spec.giftText = gift;
    puzzlefile::Write(spec, Path("g.KwzlPuzzle"));
    Puzzle puzzle;
    {
      puztest::CurrentScope current(puzzle);
      puzzle.SetFile(Path("g.KwzlPuzzle"));
      QVERIFY(puzzle.LoadHeader(NoUpdate()).Check());
      QCOMPARE(QString(puzzle.startMessage), start);
      QCOMPARE(QString(puzzle.endMessage), end);
      QVERIFY(puzzle.state & PuzHeader::StGiftPending);
    }
    // A header of the gallery reads the text and drops it.
    PuzHeader other(Path("g.KwzlPuzzle"));
    QVERIFY(other.LoadHeader(NoUpdate()).Check());
    QVERIFY(other.startMessage.isEmpty() && other.endMessage.isEmpty());
    QVERIFY(!(other.state & PuzHeader::StGiftPending));
  }

  // Which id blocks get a new id, and that it reaches the file.
  void idBlocks_data() {
    QTest::addColumn<Spec>("spec");
    QTest::addColumn<bool>("noUpdate");
    QTest::addColumn<bool>("written");
    Spec none;
    QTest::newRow("no id") << none << false << true;
    QTest::newRow("no id, no update") << none << true << false;
    Spec full;
    full.idBlock = FullIdBlock();
    QTest::newRow("full id") << full << false << false;
    Spec spoilt = full;
    // Bytes 18 to 27 of a good block are 0. A value in one of them makes the block count as having
    // no id, and the rewrite must clear it.
    spoilt.idBlock[20] = 1;
    QTest::newRow("byte 20 set") << spoilt << false << true;
    Spec middle = full;
    // An id with these four bytes at 0 is not accepted either, although the rest of it is there.
    for (int i = 9; i <= 12; ++i) middle.idBlock[size_t(i)] = 0;
    QTest::newRow("bytes 9 to 12 are 0") << middle << false << true;
    // The same spoilt block in a file without a key, so that the write is tested without the
    // cipher too.
    Spec plain = spoilt;
    plain.kind = 0x40;
    QTest::newRow("plain gift file") << plain << false << true;
  }
  void idBlocks() {
    QFETCH(Spec, spec);
    QFETCH(bool, noUpdate);
    QFETCH(bool, written);
    FreshKwApp fresh;
    // The tests that expect an id in the file put its folder on the shelves first.
    Shelves shelves(dir.path());
    Layout layout;
    const QString path = Path("i.KwzlPuzzle");
    const QByteArray before = puzzlefile::Write(spec, path, &layout);
    PuzHeader header(path);
    KwParms parms;
    parms.Set(KwParms::kNoUpdate, noUpdate);
    QVERIFY(header.LoadHeader(parms).Check());
    QCOMPARE(header.idBlockPos, layout.idBlockPos);
    const QByteArray after = ze4test::ReadFile(path);
    // The block is replaced in place. Any shift would break the stored picture offset.
    QCOMPARE(after.size(), before.size());
    // Nothing but the 32 bytes of the block changes.
    QCOMPARE(after.left(int(layout.idBlockPos)), before.left(int(layout.idBlockPos)));
    QCOMPARE(after.mid(int(layout.idBlockPos + 32)), before.mid(int(layout.idBlockPos + 32)));
    QCOMPARE(after != before, written);
    if (!written) return;
    const PuzHeader::IdBlock block = BlockAt(after, layout, spec.kind);
    quint8 marker = 0;
    // The id on disk, deciphered with the file's own kind, must match the one in memory.
    QCOMPARE(PuzHeader::ReadId(block, &marker), header.puzzleId);
    QCOMPARE(int(marker), 1);
    QCOMPARE(header.IdState(), 2);
    // The id can be made again from the picture's bytes, so reading the same picture twice leads
    // to the same id.
    QCOMPARE(header.puzzleId, header.MakeId(spec.picture.constData(), spec.picture.size()));
    // Bytes 18 to 27 are 0 again.
    for (int i = 18; i < 28; ++i) QCOMPARE(int(block[size_t(i)]), 0);
    // A write that went through a second file must not leave it in the folder.
    QStringList left = Entries(dir.path());
    QCOMPARE(left, QStringList{"i.KwzlPuzzle"});
    // A second read finds the id and writes nothing.
    PuzHeader again(path);
    QVERIFY(again.LoadHeader(KwParms()).Check());
    QCOMPARE(again.puzzleId, header.puzzleId);
    QCOMPARE(ze4test::ReadFile(path), after);
  }
  void idWriteBackKeepsPermissions() {
    FreshKwApp fresh;
    Shelves shelves(dir.path());
    const QString path = Path("p.KwzlPuzzle");
    puzzlefile::Write(Spec(), path);
    const QFile::Permissions wanted = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, wanted));
    PuzHeader header(path);
    QVERIFY(header.LoadHeader(KwParms()).Check());
    // Qt reports the owner's rights twice, as Owner bits (0x7000) and as User bits (0x0700). The
    // mask drops the User bits, which the wanted value 0x6040 does not contain.
    QCOMPARE(QFile::permissions(path) & 0x7077, wanted);
    PuzHeader again(path);
    QVERIFY(again.LoadHeader(NoUpdate()).Check());
    QCOMPARE(again.puzzleId, header.puzzleId);
  }
  // While another header reads the file, the id stays in memory.
  void idWriteBackWaitsForOtherReaders() {
    FreshKwApp fresh;
    Shelves shelves(dir.path());
    const QString path = Path("o.KwzlPuzzle");
    const QByteArray before = puzzlefile::Write(Spec(), path);
    // The player's header must not write the id itself, or there would be nothing left for the
    // second header to do. Loading for play keeps the file open after LoadHeader returns.
    KwParms forPlay = NoUpdate();
    forPlay.Set(KwParms::kLoadForPlay);
    PuzHeader playing(path);
    QVERIFY(playing.LoadHeader(forPlay).Check());
    QVERIFY(playing.puzzleReader.IsOpen());
    QCOMPARE(PuzzleFileHold::Holders(path), 1);

    PuzHeader gallery(path);
    QVERIFY(gallery.LoadHeader(KwParms()).Check());
    // State 2 says that the header has an id, not that the file has it: the bytes are unchanged
    // here.
    QCOMPARE(gallery.IdState(), 2);
    QCOMPARE(ze4test::ReadFile(path), before);
    QCOMPARE(Entries(dir.path()), QStringList{"o.KwzlPuzzle"});
    // The second header has let go of the file again; the one holder left is the player's.
    QCOMPARE(PuzzleFileHold::Holders(path), 1);

    // Once the last holder is gone, the next read may write, and it arrives at the same id as
    // before.
    playing.CloseFiles();
    QVERIFY(!playing.puzzleReader.IsOpen());
    QCOMPARE(PuzzleFileHold::Holders(path), 0);
    PuzHeader later(path);
    QVERIFY(later.LoadHeader(KwParms()).Check());
    QCOMPARE(later.puzzleId, gallery.puzzleId);
    QVERIFY(ze4test::ReadFile(path) != before);
  }

  void pictureKind2MovesTheOffset() {
    FreshKwApp fresh;
    Spec spec;
    spec.pictureKind = 2;
    Layout layout;
    const QByteArray bytes = puzzlefile::Write(spec, Path("k2.KwzlPuzzle"), &layout);
    PuzHeader header(Path("k2.KwzlPuzzle"));
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(header.pictureOffset, qint32(layout.pictureOffset));
    QCOMPARE(header.pictureLength, qint32(spec.picture.size()));
    // The file came without an id, so LoadHeader made this one from the picture it found. Equal
    // ids show that the offset led to the right bytes.
    QCOMPARE(header.puzzleId, header.MakeId(spec.picture.constData(), spec.picture.size()));
  }

  // Offsets and lengths from the file are held against its size.
  void pictureBounds_data() {
    QTest::addColumn<QString>("offset");  // "true", "end", "negative", "huge"
    QTest::addColumn<int>("extraLength");  // added to the true length
    QTest::addColumn<bool>("negativeLength");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lengthRead");  // below the true length by this
    QTest::newRow("as written") << "true" << 0 << false << 0 << 0;
    QTest::newRow("length past the end is cut") << "true" << 1000 << false << 0 << 0;
    QTest::newRow("length shorter") << "true" << -10 << false << 0 << 10;
    QTest::newRow("negative length") << "true" << 0 << true << 381 << 0;
    QTest::newRow("negative offset") << "negative" << 0 << false << 381 << 0;
    QTest::newRow("offset at the end") << "end" << 0 << false << 381 << 0;
    QTest::newRow("offset far past the end") << "huge" << 0 << false << 381 << 0;
  }
  void pictureBounds() {
    QFETCH(QString, offset);
    QFETCH(int, extraLength);
    QFETCH(bool, negativeLength);
    QFETCH(int, code);
    QFETCH(int, lengthRead);
    FreshKwApp fresh;
    Spec spec;
    Layout layout;
    // Builds the bytes once with correct values just to learn the file's size, which the "end" row
    // then stores as its offset.
    const qint32 size = qint32(puzzlefile::Bytes(spec, &layout).size());
    spec.wrongOffset = offset != "true";
    // The "true" row gets the large number as well, but wrongOffset is false for it. 0x7FFFFFF0 is
    // 15 below the largest qint32, so adding a length of 16 or more in 32 bits would overflow; the
    // check has to hold against that.
    spec.storedOffset = offset == "end" ? size : (offset == "negative" ? -5 : 0x7FFFFFF0);
    spec.wrongLength = true;
    spec.storedLength = negativeLength ? -5 : spec.picture.size() + extraLength;
    puzzlefile::Write(spec, Path("b.KwzlPuzzle"));
    PuzHeader header(Path("b.KwzlPuzzle"));
    Error e = header.LoadHeader(NoUpdate());
    QVERIFY(e.IsCode(code));
    e.MarkSeen();
    if (code) return;
    // The picture is the last thing in the file, so 1000 bytes too many are cut back to the true
    // length, while a length 10 too short is taken as it stands.
    QCOMPARE(header.pictureLength, qint32(spec.picture.size() - lengthRead));
  }

  // A file cut anywhere before its picture is refused with its name; cut
  // inside the picture it reads with the picture cut to what is there.
  void truncatedFiles() {
    FreshKwApp fresh;
    Spec spec;
    // Two literals, because in one the "b" would be read as part of the hex escape, giving
    // character 0x1B.
    spec.giftText = "2a\x01" "b";
    Layout layout;
    const QByteArray whole = puzzlefile::Bytes(spec, &layout);
    for (int cut = 0; cut < whole.size(); ++cut) {
      const QString path = Path("cut.KwzlPuzzle");
      puzzlefile::WriteBytes(path, whole.left(cut));
      PuzHeader header(path);
      Error e = header.LoadHeader(KwParms());
      e.MarkSeen();
      // Holds for every cut, refused or not: no path out of LoadHeader may leave the file open or
      // counted as held.
      QVERIFY(!header.puzzleReader.IsOpen());
      QCOMPARE(PuzzleFileHold::Holders(path), 0);
      // A cut exactly at the offset leaves no picture byte and is refused; one byte more reads as
      // a picture of length 1.
      if (cut <= layout.pictureOffset) {
        QVERIFY2(e.IsCode(PuzHeader::ErrBadPuzzleFile), qPrintable(QString::number(cut)));
        QCOMPARE(QString(e.Detail()), QString("cut"));
        QVERIFY(header.options & PuzHeader::OptUnreadable);
      } else {
        QVERIFY2(e.IsOk(), qPrintable(QString::number(cut)));
        QCOMPARE(header.pictureLength, qint32(cut - layout.pictureOffset));
      }
    }
  }
  void stringCountPastTheEnd_data() {
    QTest::addColumn<int>("field");  // 0 title, 1 header text, 2 gift text
    QTest::newRow("title") << 0;
    QTest::newRow("header text") << 1;
    QTest::newRow("gift text") << 2;
  }
  void stringCountPastTheEnd() {
    QFETCH(int, field);
    FreshKwApp fresh;
    Spec spec;
    // A kind without a key keeps the strings readable in the raw bytes, so the search below can
    // find them.
    spec.kind = 0x40;
    spec.title = "T";
    spec.headerText = "H";
    spec.giftText = "G";
    QByteArray bytes = puzzlefile::Bytes(spec);
    // The title's count always starts at byte 4. The other two are found by their count of 1, high
    // byte first, and their letter. The length 3 is given because the pattern begins with a zero
    // byte, which would otherwise end it.
    const int at = field == 0 ? 4 : bytes.indexOf(QByteArray(field == 1 ? "\x00\x01H" : "\x00\x01G", 3));
    QVERIFY(at >= 0);
    // Changes the high byte of the count: 00 01 becomes 7F 01, so a string of one character claims
    // 32513.
    bytes[at] = char(0x7F);
    puzzlefile::WriteBytes(Path("s.KwzlPuzzle"), bytes);
    PuzHeader header(Path("s.KwzlPuzzle"));
    Error e = header.LoadHeader(NoUpdate());
    QVERIFY(e.IsCode(PuzHeader::ErrBadPuzzleFile));
    e.MarkSeen();
  }

  void loadForPlayKeepsTheFileOpen() {
    FreshKwApp fresh;
    puzzlefile::Write(Spec(), Path("f.KwzlPuzzle"));
    KwParms parms = NoUpdate();
    parms.Set(KwParms::kLoadForPlay);
    PuzHeader header(Path("f.KwzlPuzzle"));
    header.SetPicture(std::make_unique<Image>());
    QVERIFY(header.LoadHeader(parms).Check());
    QVERIFY(header.puzzleReader.IsOpen());
    // A picture set before the load is dropped unless kKeepPicture is given, so an old one cannot
    // stay with newly read data.
    QVERIFY(!header.Picture());
    // After a load for play the reader is the caller's to close, and closing it also gives up the
    // hold.
    header.ClosePuzzleReader();
    QCOMPARE(PuzzleFileHold::Holders(Path("f.KwzlPuzzle")), 0);
    // The keep-picture flag keeps it.
    header.SetPicture(std::make_unique<Image>());
    QVERIFY(header.LoadHeader(NoUpdate().Set(KwParms::kKeepPicture)).Check());
    QVERIFY(header.Picture());
    QVERIFY(!header.puzzleReader.IsOpen());
  }

  void otherSources_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("unreadable");
    // A pack path fails too, but without marking the header unreadable; the other two rows do mark
    // it.
    QTest::newRow("pack") << ":pk:12/Lake.KwzlPuzzle" << 353 << false;
    QTest::newRow("saved game") << "Lake.Kwzl5Save" << -1 << true;
    QTest::newRow("missing file") << "None.KwzlPuzzle" << -1 << true;
  }
  void otherSources() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(bool, unreadable);
    FreshKwApp fresh;
    // Pack names are used as they are; only real files belong below the temporary folder.
    PuzHeader header(name.startsWith(":") ? name : Path(name));
    Error e = header.LoadHeader(NoUpdate());
    QVERIFY(!e.IsOk());
    // -1 in the table means that some error must come, whichever code it has.
    if (code >= 0) QVERIFY(e.IsCode(code));
    e.MarkSeen();
    QCOMPARE(bool(header.options & PuzHeader::OptUnreadable), unreadable);
  }

  void fixShape_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("savedFourth");  // fourth number of a saved 5.5.0.x, -1 none
    QTest::addColumn<bool>("savedGame");
    QTest::addColumn<bool>("giftPlayer");
    QTest::addColumn<int>("fixed");
    QTest::newRow("known shape stays") << 3 << "Lake" << -1 << false << false << 3;
    QTest::newRow("14 becomes 10") << 14 << "Lake" << -1 << false << false << 10;
    QTest::newRow("unknown shape becomes 10") << 99 << "Lake" << -1 << false << false << 10;
    QTest::newRow("14 saved by 5.5.0.1 becomes 15") << 14 << "Lake" << 1 << false << false << 15;
    QTest::newRow("14 saved by 5.5.0.0 in a saved game") << 14 << "Lake" << 0 << true << false << 15;
    QTest::newRow("14 saved by 5.5.0.0 in a puzzle") << 14 << "Lake" << 0 << false << false << 10;
    QTest::newRow("gift player, Xmas2014") << 2 << "my xmas2014 tree" << -1 << false << true << 15;
    QTest::newRow("Xmas2014 outside the gift player") << 2 << "my xmas2014 tree" << -1 << false << false << 2;
  }
  void fixShape() {
    QFETCH(int, shape);
    QFETCH(QString, title);
    QFETCH(int, savedFourth);
    QFETCH(bool, savedGame);
    QFETCH(bool, giftPlayer);
    QFETCH(int, fixed);
    FreshKwApp fresh;
    fresh.App().giftPlayer = giftPlayer ? 1 : 0;
    PuzHeader header;
    header.title = title;
    // -1 leaves the header's saved version as it was constructed.
    if (savedFourth >= 0) header.savedProgramVersion.Set(5, 5, 0, savedFourth);
    PuzLevel level;
    level.shape = shape;
    QVERIFY(header.FixShape(level, savedGame));
    // Set back before the comparison, since a failing QCOMPARE returns at once and the flag
    // belongs to the application.
    fresh.App().giftPlayer = 0;
    QCOMPARE(level.shape, fixed);
  }

  void thumbnailFile() {
    FreshKwApp fresh;
    // The file is a bare image with no puzzle header. The title comes from its name, from the part
    // between the underscores, and the image becomes the header's picture, 8 pixels wide.
    ze4test::WriteFile(Path("7_Sunset_x.KwzlThumb"), puzzlefile::GradientPng(8, 6));
    PuzHeader header(Path("7_Sunset_x.KwzlThumb"));
    QVERIFY(header.IsThumbnailFile());
    QVERIFY(header.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(header.title), QString("Sunset"));
    QVERIFY(header.Picture());
    QCOMPARE(header.Picture()->Width(), 8);
    // The suffix is compared with case.
    PuzHeader lower(Path("7_Sunset_x.kwzlthumb"));
    QVERIFY(!lower.IsThumbnailFile());
  }
};

ZE4_TEST(TestPuzzleFile)
#include "test_PuzzleFile.moc"
