// The puzzle-file writer against the game's own reader: versions, the plain
// prefix and the enciphered body, the picture directory, rewrites, the
// digest block, the labels and the catalogue, a safe replacement of the
// target, and round trips of every shape the creator offers.

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <cmath>
#include <memory>

#include "Ze4/sys/StoredLiteral.h"
#include "app/KwApp.h"
#include "image/Image.h"
#include "image/ImgParms.h"
#include "image/QtImgEngine.h"
#include "puzzle/files/BagFile.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/files/PuzzleFileBytes.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ClockTestKit.h"
#include "tests/app/KwTestApp.h"
#include "tests/puzzle/GameStartKit.h"
#include "windows/creator/CreatorSeams.h"
#include "windows/creator/PuzzleFileWriter.h"

using kwtest::FreshKwApp;

namespace {

// A picture whose every pixel differs from its neighbours a little.
std::unique_ptr<Image> Picture(int width, int height) {
  // Three bytes per pixel and no alpha channel, so the picture is opaque colour throughout.
  // Neighbouring pixels differ by a few steps, except where a channel wraps at 256: red goes from
  // 255 at x = 85 to 2 at x = 86.
  QImage drawn(width, height, QImage::Format_RGB888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) drawn.setPixel(x, y, qRgb((x * 3) % 256, (y * 5) % 256, (x + y) % 256));
  // The pixels go through a PNG held in memory because PNG is lossless: the loaded image has
  // exactly the drawn values, and no file appears in the test's folder.
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  drawn.save(&buffer, "PNG");
  auto image = std::make_unique<Image>();
  image->LoadFromBuffer(ByteArray(png)).MarkSeen();
  return image;
}

// A new puzzle of the title with one size of rows x cols, for the file.
void Prepare(Puzzle& puzzle, const QString& path, const QString& title, int shape = 10) {
  // WritePuzFile takes no path of its own, so the file set here is the target it writes to.
  puzzle.SetFile(String(path));
  puzzle.title = String(title);
  // Slot 0 holds the one size, 3 x 4, and levelCount says how many slots count. A test that wants
  // more sizes fills the next slots and raises levelCount with them.
  puzzle.rows[0] = 3;
  puzzle.cols[0] = 4;
  puzzle.levelCount = 1;
  puzzle.level.shape = shape;
}

// A file that can't be opened gives an empty array, not an error, so a missing file shows up as a
// failed comparison in the caller.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// The bytes are made unsigned before the shift, or a byte from 0x80 up would smear its sign over
// the high half. The sum is signed in the end: 01 2F gives 303, FF FF gives -1.
int Be16(const QByteArray& b, int at) { return qint16((quint8(b[at]) << 8) | quint8(b[at + 1])); }
// Big-endian like Be16 and signed as well: 00 0F 42 40 gives 1000000. The result is widened to
// qint64 so that QCOMPARE, which wants one type on both sides, can set it against offsets and
// lengths.
qint64 Be32(const QByteArray& b, int at) {
  return qint32((quint32(quint8(b[at])) << 24) | (quint32(quint8(b[at + 1])) << 16) |
                (quint32(quint8(b[at + 2])) << 8) | quint8(b[at + 3]));
}

// The file with its body deciphered under the key of the kind byte.
QByteArray Plain(const QString& path, qint64 bodyStart) {
  // The kind byte is the last one of the plain prefix, so it sits right before bodyStart: with a
  // body at 16 it is byte 15. Enciphering a second time under the same kind restores the text, and
  // no byte moves, so positions taken from a header or a directory index the result directly.
  QByteArray bytes = FileBytes(path);
  EncipherPuzzleFile(bytes, quint8(bytes[int(bodyStart) - 1]), bodyStart);
  return bytes;
}

// The header read back as the gallery reads one.
struct ReadBack {
  // The header is built first and loaded in the body, and the outcome is kept rather than checked
  // here. A test checks status before it trusts a field of header.
  explicit ReadBack(const QString& path) : header(String(path)) { status = header.LoadHeader(KwParms()); }
  PuzHeader header;
  Error status;
};

QStringList leftOvers(const QString& folder) {
  return QDir(folder).entryList(QStringList{".*.KwzlPuzzle.*"}, QDir::Files | QDir::Hidden);
}

// The catalogue as the writer sees it.
QStringList stored;
// What CatalogueOpen answers to the writer. It is closed unless a test opens it before writing.
bool catalogueOpen = false;
bool CatalogueOpen() { return catalogueOpen; }
// Notes one line per stored item: the file name, the number of labels, and 1 if the header had
// been read by then, else 0. The folder is dropped because it is a temporary one with a changing
// name.
Error StoreItem(PuzHeader& header, const ArrayP<String>& labels) {
  stored << QString("%1 %2 %3")
                .arg(QFileInfo(header.puzzleFile).fileName())
                .arg(labels.Count())
                .arg((header.state & PuzHeader::StHeaderRead) != 0);
  // A default Error means success, so the writer goes on as if the item had been stored.
  return Error();
}
QStringList shelvesShown;
void GoToShelf(const String& folder) { shelvesShown << QFileInfo(folder).fileName(); }

// The mean difference per channel of two pictures of one size.
double MeanDifference(const Image& a, const Image& b) {
  // Both pictures are brought to one pixel format first, so a different storage format doesn't
  // count as a difference.
  const QImage qa = QtImgEngine::ConstView(a).convertToFormat(QImage::Format_RGB888);
  const QImage qb = QtImgEngine::ConstView(b).convertToFormat(QImage::Format_RGB888);
  // Pictures of unlike size can't be compared pixel by pixel; the huge value fails whatever limit
  // the caller sets.
  if (qa.size() != qb.size()) return 1e9;
  double sum = 0;
  for (int y = 0; y < qa.height(); ++y)
    for (int x = 0; x < qa.width(); ++x) {
      const QRgb p = qa.pixel(x, y), q = qb.pixel(x, y);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
  // Three channels per pixel: for 160 x 120 the sum is divided by 57600. The result lies between 0
  // for equal pictures and 255 for black against white.
  return sum / (3.0 * qa.width() * qa.height());
}

}  // namespace

// Each test writes a puzzle file into its own temporary folder through WritePuzFile, then looks at
// the raw bytes, at the header read back, or at both. The creator seams point to the recorders
// above for the length of one data row, so what the writer reports to the catalogue and the shelf
// can be compared without either of them.
class TestPuzzleFileWriter : public QObject {
  Q_OBJECT
  std::unique_ptr<startkit::ReportScope> reports;

 private slots:
  // QtTest calls this before every data row, not once per test function, so the recorded lists
  // start empty for each row.
  void init() {
    reports = std::make_unique<startkit::ReportScope>();
    stored.clear();
    shelvesShown.clear();
    catalogueOpen = false;
    CreatorSeams::catalogueOpen = CatalogueOpen;
    CreatorSeams::storeNewItem = StoreItem;
    CreatorSeams::goToShelf = GoToShelf;
  }
  // A failed check returns from the test at once, so the shared state is put back here, where it
  // runs in that case too.
  void cleanup() {
    CreatorSeams::catalogueOpen = nullptr;
    CreatorSeams::storeNewItem = nullptr;
    CreatorSeams::goToShelf = nullptr;
    // The labels test raises this; left standing, it would keep the writer from storing labels in
    // later rows.
    MakeTask::writing = 0;
    reports.reset();
  }

  // The oldest program that may open the file, and the item that names the
  // version a gift or a wide text needs.
  void versions_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opening");
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("blackWhite");
    QTest::addColumn<int>("shape");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<QString>("item");
    // The minimum has three steps: 400 for a plain puzzle, 520 for a gift, 570 once a text leaves
    // Latin-1. The accented letter here is still Latin-1, so it stays at 400 and no item is
    // written.
    QTest::newRow("Latin-1 texts") << QString::fromUtf8("Café") << "" << false << false << 10 << 400 << "";
    QTest::newRow("a title beyond Latin-1") << QString::fromUtf8("Łódź") << "" << false << false << 10 << 570
                                            << "5.7.0.3";
    QTest::newRow("a gift") << "Lake" << "Hello" << true << false << 10 << 520 << "5.2.0.0";
    QTest::newRow("a black and white gift") << "Lake" << "" << true << true << 10 << 520 << "5.6.0.0";
    QTest::newRow("a candy gift") << "Lake" << "" << true << false << 14 << 520 << "5.5.0.1";
    QTest::newRow("a jiggy gift") << "Lake" << "" << true << false << 15 << 520 << "5.5.0.1";
    // The title is plain here and the message alone is wide, which is enough; the higher demand
    // wins over the gift's 520.
    QTest::newRow("a gift with a wide message") << "Lake" << QString::fromUtf8("Привет") << true << false << 10
                                                << 570 << "5.7.0.3";
  }
  void versions() {
    QFETCH(QString, title);
    QFETCH(QString, opening);
    QFETCH(bool, gift);
    QFETCH(bool, blackWhite);
    QFETCH(int, shape);
    QFETCH(int, minimum);
    QFETCH(QString, item);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    Puzzle puzzle;
    Prepare(puzzle, path, title, shape);
    if (gift) puzzle.kind = kKindGift;
    if (blackWhite) puzzle.level.flags |= PuzLevel::BlackWhite;
    puzzle.startMessage = String(opening);
    auto picture = Picture(40, 30);
    // No rewrite, the picture encoded anew instead of its source kept, and no labels: the plain
    // way of making a new file.
    QVERIFY(WritePuzFile(puzzle, picture.get(), nullptr, String(), false, nullptr).Check());
    const QByteArray bytes = FileBytes(path);
    QCOMPARE(Be16(bytes, 0), 303);
    QCOMPARE(Be16(bytes, 2), minimum);
    // The title's wide form: a count, then a 0 byte.
    QCOMPARE(bytes[6] == '\0', !String(title).IsLatin1());
    ReadBack back(path);
    QVERIFY(back.status.Check());
    QCOMPARE(QString(back.header.title), title);
    const String header = back.header.puzzleHeaderText;
    // Without a demand the key itself must be absent, not merely left with an empty value.
    QCOMPARE(header.contains("/MinVersionPgm:"), !item.isEmpty());
    if (!item.isEmpty()) QVERIFY2(header.contains("/MinVersionPgm:" + item), qPrintable(header));
  }

  // The prefix reads plain; the body from the tag on only under the kind's key.
  void thePrefixIsPlainAndTheBodyUnderTheKindsKey_data() {
    QTest::addColumn<bool>("gift");
    QTest::newRow("created") << false;
    QTest::newRow("gift") << true;
  }
  void thePrefixIsPlainAndTheBodyUnderTheKindsKey() {
    QFETCH(bool, gift);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    Puzzle puzzle;
    Prepare(puzzle, path, "Harbour");
    puzzle.levelCount = 2;
    puzzle.rows[1] = 4;
    puzzle.cols[1] = 6;
    if (gift) puzzle.kind = kKindGift;
    QVERIFY(WritePuzFile(puzzle, nullptr, nullptr, String(), false, nullptr).Check());
    const QByteArray bytes = FileBytes(path);
    // The prefix adds up from here: two versions of 2 bytes, the title length in 2, seven letters,
    // the number of sizes in 2 and the kind in 1, so the body begins at 4 + 2 + 7 + 2 + 1 = 16. A
    // longer title moves everything behind it.
    QCOMPARE(Be16(bytes, 4), 7);
    QCOMPARE(bytes.mid(6, 7), QByteArray("Harbour"));
    QCOMPARE(Be16(bytes, 13), 2);
    const quint8 kind = quint8(bytes[15]);
    QCOMPARE(kind, quint8(gift ? 0x50 : 0x10));
    QCOMPARE(puzzle.cipherStart, 16);
    QVERIFY(bytes.mid(16, 4) != "PUZZ");
    // The two kinds differ as bytes but lead to the same key; the addresses are compared, not the
    // contents.
    QCOMPARE(PuzHeader::KeyForKind(kind), &StoredLiterals::PuzzleKeyB);
    QCOMPARE(Plain(path, 16).mid(16, 4), QByteArray("PUZZ"));
    // A copy is used because the call changes the array in place. A different kind byte must not
    // bring out the tag, which shows that the kind really selects the key.
    QByteArray underOther = bytes;
    EncipherPuzzleFile(underOther, 0x9, 16);
    QVERIFY(underOther.mid(16, 4) != "PUZZ");
  }

  // The directory names where the picture lies, how long it is and whether
  // there is one.
  void thePictureDirectory_data() {
    QTest::addColumn<QString>("picture");
    QTest::newRow("none") << "none";
    QTest::newRow("encoded") << "encoded";
    QTest::newRow("the source kept") << "kept";
  }
  void thePictureDirectory() {
    QFETCH(QString, picture);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    const QString source = dir.filePath("source.jpg");
    QImage(64, 48, QImage::Format_RGB32).save(source, "JPG");
    // The picture is loaded from a file rather than drawn in memory, because the row that keeps
    // the source expects that file's very bytes in the puzzle.
    Image image(String(source), nullptr, 0);
    QVERIFY(Error(image.Status()).Check());
    Puzzle puzzle;
    Prepare(puzzle, path, "Dir");
    const Image* given = picture == "none" ? nullptr : &image;
    QVERIFY(WritePuzFile(puzzle, given, nullptr, String(), picture == "kept", nullptr).Check());
    // The reader takes only a file with a picture; the one without is read
    // by the layout the writer recorded.
    if (picture != "none") {
      ReadBack back(path);
      QVERIFY(back.status.Check());
      QCOMPARE(back.header.blocksPos, puzzle.blocksPos);
      QCOMPARE(back.header.pictureOffset, puzzle.pictureOffset);
    }
    // The writer leaves the positions it used in the puzzle, so the file without a picture can be
    // taken apart without the reader.
    const QByteArray plain = Plain(path, puzzle.cipherStart);
    const int at = int(puzzle.blocksPos);
    QCOMPARE(Be32(plain, at), qint64(0));
    const qint64 offset = Be32(plain, at + 4);
    const qint64 length = Be32(plain, at + 8);
    // The directory is 21 bytes long: a zero, the offset and the length in 4 each, the flag in 1,
    // and two more zeros in 4 each. The picture follows without a gap.
    QCOMPARE(offset, qint64(at + 21));
    QCOMPARE(Be32(plain, at + 13), qint64(0));
    QCOMPARE(Be32(plain, at + 17), qint64(0));
    // The picture is the last thing in the file. Without one the length is 0 and the offset points
    // just past the end.
    QCOMPARE(offset + length, qint64(plain.size()));
    QCOMPARE(int(plain[at + 12]), picture == "none" ? 0 : 1);
    if (picture == "none") QCOMPARE(length, qint64(0));
    if (picture == "kept") QCOMPARE(plain.mid(int(offset)), FileBytes(source));
    // FF D8 are the two bytes a JPEG starts with, so the picture was encoded as one.
    if (picture == "encoded") QCOMPARE(plain.mid(int(offset), 2), QByteArray("\xFF\xD8"));
  }

  // The id block: the shape, the digest of the picture's pixels, the scale
  // in millionths, the marker, and zeros behind it.
  void theDigestBlock_data() {
    QTest::addColumn<float>("scale");
    QTest::addColumn<qint64>("stored");
    QTest::newRow("scale 1") << 1.0f << qint64(1000000);
    // A quarter has an exact float form, so the trip through 250000 millionths gives back the same
    // value and the scale can be compared for equality.
    QTest::newRow("scale 0.25") << 0.25f << qint64(250000);
  }
  void theDigestBlock() {
    QFETCH(float, scale);
    QFETCH(qint64, stored);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    Puzzle puzzle;
    Prepare(puzzle, path, "Digest", 12);
    puzzle.fileScale = scale;
    auto picture = Picture(40, 30);
    QVERIFY(WritePuzFile(puzzle, picture.get(), nullptr, String(), false, nullptr).Check());
    // The digest runs over the whole pixel buffer, including any padding at the row ends, so the
    // length is bytes per line times height. The product is taken in 64 bits.
    const ByteArray digest = puzzle.MakeId(picture->Bits(), qint64(picture->BytesPerLine()) * picture->Height());
    QCOMPARE(puzzle.puzzleId, digest);
    ReadBack back(path);
    QVERIFY(back.status.Check());
    const QByteArray plain = Plain(path, back.header.cipherStart);
    // Within the 32 bytes, the shape is at 0, the scale at 5 to 8 and the marker at 17; the 14
    // bytes from 18 to 31 are zero.
    const QByteArray block = plain.mid(int(back.header.idBlockPos), 32);
    QCOMPARE(int(block[0]), 12);
    QCOMPARE(Be32(block, 5), stored);
    QCOMPARE(int(block[17]), 1);
    QCOMPARE(block.mid(18), QByteArray(14, '\0'));
    QCOMPARE(back.header.puzzleId, digest);
    QCOMPARE(back.header.fileScale, scale);
  }

  // Labels and the catalogue item only for a new puzzle that is no gift,
  // while the catalogue is open and the batch maker is not writing.
  void labelsAndTheCatalogue_data() {
    QTest::addColumn<bool>("gift");
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("batch");
    QTest::addColumn<bool>("expected");
    // This row meets all the conditions; each row after it breaks a single one, so a failing row
    // names the condition that was missed.
    QTest::newRow("a new puzzle") << false << true << false << true;
    QTest::newRow("a gift") << true << true << false << false;
    QTest::newRow("the catalogue closed") << false << false << false << false;
    QTest::newRow("the batch maker writing") << false << true << true << false;
  }
  void labelsAndTheCatalogue() {
    QFETCH(bool, gift);
    QFETCH(bool, open);
    QFETCH(bool, batch);
    QFETCH(bool, expected);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    catalogueOpen = open;
    MakeTask::writing = batch ? 1 : 0;
    Puzzle puzzle;
    Prepare(puzzle, path, "Labelled");
    if (gift) puzzle.kind = kKindGift;
    ArrayP<String> labels;
    labels << "sea" << "boats";
    auto picture = Picture(40, 30);
    QVERIFY(WritePuzFile(puzzle, picture.get(), nullptr, String(), false, &labels).Check());
    BagFile bag{String(path), false};
    ByteArray blob;
    // A read that fails and an empty blob both count as having no labels.
    const bool has = bag.ReadBlob(BagFile::BlobLabels, blob).Check() && !blob.isEmpty();
    bag.Close().MarkSeen();
    QCOMPARE(has, expected);
    if (expected) QCOMPARE(QString::fromUtf8(blob), QString("sea\nboats"));
    QCOMPARE(stored, expected ? QStringList{"p.KwzlPuzzle 2 1"} : QStringList());
    // The shelf is shown even with the catalogue closed or the batch maker writing; of these rows,
    // only the gift leaves it alone.
    QCOMPARE(shelvesShown, gift ? QStringList() : QStringList{QFileInfo(dir.path()).fileName()});
    // The file still reads as a puzzle.
    ReadBack back(path);
    QVERIFY(back.status.Check());
    QVERIFY(leftOvers(dir.path()).isEmpty());
  }

  // A rewrite gives the puzzle a new title in the prefix and the header,
  // or the mystery mark, and keeps the picture's bytes and the messages.
  void aRewriteKeepsThePicture_data() {
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<bool>("mystery");
    QTest::newRow("a new title") << "Evening Harbour" << false;
    QTest::newRow("the mystery mark") << "" << true;
  }
  void aRewriteKeepsThePicture() {
    QFETCH(QString, newTitle);
    QFETCH(bool, mystery);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    {
      // The block ends the first puzzle's life before the rewrite, so whatever survives must have
      // come from the file.
      Puzzle puzzle;
      Prepare(puzzle, path, "Harbour");
      puzzle.kind = kKindGift;
      // The messages are stored as one text, 2, Hello, U+0001, Bye: 1 + 5 + 1 + 3 = 10 bytes, with
      // the length 00 0A in front, 12 bytes in all.
      puzzle.startMessage = "Hello";
      puzzle.endMessage = "Bye";
      auto picture = Picture(50, 40);
      QVERIFY(WritePuzFile(puzzle, picture.get(), nullptr, String(), false, nullptr).Check());
    }
    ReadBack before(path);
    QVERIFY(before.status.Check());
    // The old picture is taken out now, since the rewrite goes to the same path. The new title has
    // 15 letters instead of 7, which shifts the body and the picture, so each side is cut out by
    // its own header's positions.
    const QByteArray oldPicture =
        Plain(path, before.header.cipherStart).mid(before.header.pictureOffset, before.header.pictureLength);
    if (mystery) {
      // This fills the seam the game calls for a rewrite, so this row goes through the installed
      // function while the other calls WritePuzFile directly. The seam is emptied again
      // afterwards.
      InstallPuzzleWriter();
      QVERIFY(PuzzleSeams::rewritePuzzleFile(String(path), true).Check());
      PuzzleSeams::rewritePuzzleFile = nullptr;
    } else {
      Puzzle puzzle;
      puzzle.SetFile(String(path));
      // The header has to be loaded first: it supplies the header text that ReadState then takes
      // the puzzle's state from.
      QVERIFY(puzzle.LoadHeader(KwParms()).Check());
      puzzle.ReadState(puzzle.puzzleHeaderText, false);
      PuzRewrite rewrite;
      rewrite.source = String(path);
      rewrite.newTitle = String(newTitle);
      QVERIFY(WritePuzFile(puzzle, nullptr, &rewrite, String(), false, nullptr).Check());
      QVERIFY(!rewrite.pictureBytes);
    }
    ReadBack after(path);
    QVERIFY(after.status.Check());
    QCOMPARE(QString(after.header.title), newTitle.isEmpty() ? QString("Harbour") : newTitle);
    if (!newTitle.isEmpty()) QVERIFY(after.header.puzzleHeaderText.contains("/Tit:" + newTitle));
    QCOMPARE(after.header.IsMystery(), mystery);
    // The id is a digest of the picture, so a new title or the mystery mark must leave it as it
    // was.
    QCOMPARE(after.header.puzzleId, before.header.puzzleId);
    const QByteArray plain = Plain(path, after.header.cipherStart);
    QCOMPARE(plain.mid(after.header.pictureOffset, after.header.pictureLength), oldPicture);
    // The gift messages travel along: "2", the opening message, U+0001, the closing one.
    QVERIFY(plain.contains(QByteArray("\x00\x0A" "2Hello\x01" "Bye", 12)));
    QVERIFY(leftOvers(dir.path()).isEmpty());
  }

  // A source that cannot be read ends the rewrite: nothing is renamed and
  // no file is made.
  void anUnreadableSourceMakesNothing() {
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString source = dir.filePath("broken.KwzlPuzzle");
    QFile broken(source);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a puzzle");
    broken.close();
    Puzzle puzzle;
    // Target, source and new name are three different paths, so the checks below can tell which
    // step, if any, went ahead.
    puzzle.SetFile(String(dir.filePath("new.KwzlPuzzle")));
    puzzle.title = "New";
    PuzRewrite rewrite;
    rewrite.source = String(source);
    rewrite.renameTo = String(dir.filePath("old.KwzlPuzzle"));
    Error error = WritePuzFile(puzzle, nullptr, &rewrite, String(), false, nullptr);
    QVERIFY(!error.IsOk());
    error.MarkSeen();
    QVERIFY(QFileInfo::exists(source));
    QVERIFY(!QFileInfo::exists(dir.filePath("old.KwzlPuzzle")));
    QVERIFY(!QFileInfo::exists(dir.filePath("new.KwzlPuzzle")));
  }

  // A write that fails leaves what was at the target and no temporary.
  void aFailedWriteLeavesTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("the picture does not encode") << "encode";
    QTest::newRow("the target cannot be replaced") << "replace";
  }
  void aFailedWriteLeavesTheOldFile() {
    QFETCH(QString, failure);
    FreshKwApp fresh;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    if (failure == "replace") {
      // A folder in the way: the temporary is written, the rename refused.
      QVERIFY(QDir().mkpath(QDir(path).filePath("inside")));
    } else {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("the old puzzle");
      old.close();
    }
    Puzzle puzzle;
    Prepare(puzzle, path, "Failing");
    // An image that was never loaded has no pixels to encode, so the write fails on the picture.
    Image empty;
    auto picture = Picture(20, 20);
    Error error = WritePuzFile(puzzle, failure == "encode" ? &empty : picture.get(), nullptr, String(), false, nullptr);
    QVERIFY(!error.IsOk());
    error.MarkSeen();
    if (failure == "encode")
      QCOMPARE(FileBytes(path), QByteArray("the old puzzle"));
    else
      QVERIFY(QFileInfo(QDir(path).filePath("inside")).isDir());
    QVERIFY2(leftOvers(dir.path()).isEmpty(), qPrintable(leftOvers(dir.path()).join(",")));
  }

  // Every shape the creator offers, as a created or a gift puzzle, reads
  // back into the game and is cut.
  void roundTrips_data() {
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("sizes");
    // QtTest builds the rows before init runs and the shape list needs an application, so one is
    // made for this function alone; each row makes its own later.
    FreshKwApp fresh;
    ArrayR<int> shapes;
    KwApp::Get()->ShapeList(shapes, false);
    const char* forms[] = {"created", "gift", "gift with messages", "black and white", "no rotation", "kept source"};
    for (int i = 0; i < shapes.Count(); ++i) {
      // Form and number of sizes run in cycles of 6 and 5, so a pairing comes back only after 30
      // shapes. Index 7, for instance, is a gift with 3 sizes.
      const char* form = forms[i % 6];
      const int sizes = 1 + i % 5;
      QTest::addRow("shape %d, %s, %d sizes", shapes.At(i), form, sizes) << shapes.At(i) << QString(form) << sizes;
    }
  }
  void roundTrips() {
    QFETCH(int, shape);
    QFETCH(QString, form);
    QFETCH(int, sizes);
    testclock::ClockScope clock;
    FreshKwApp fresh;
    startkit::StartSink sink;
    QTemporaryDir dir;
    const QString path = dir.filePath("p.KwzlPuzzle");
    const QString source = dir.filePath("source.jpg");
    auto drawn = Picture(160, 120);
    QVERIFY(drawn->Save(String(source), ImgParms().WithFormat("jpg")).Check());
    Image picture(String(source), nullptr, 0);
    QVERIFY(Error(picture.Status()).Check());
    // Covers both gift forms, with and without messages.
    const bool gift = form.startsWith("gift");
    ByteArray id;
    qint16 count = 0;
    {
      Puzzle made;
      Prepare(made, path, QString("Round %1").arg(shape), shape);
      made.levelCount = qint16(sizes);
      // Size i is (2 + i) x (3 + i), from 2 x 3 up to 6 x 7 for five sizes. All differ, so a
      // mixed-up order would show.
      for (int i = 0; i < sizes; ++i) {
        made.rows[size_t(i)] = 2 + i;
        made.cols[size_t(i)] = 3 + i;
      }
      if (gift) made.kind = kKindGift;
      if (form == "gift with messages") {
        made.startMessage = "Happy birthday";
        made.endMessage = "Well done";
      }
      if (form == "black and white") made.level.flags |= PuzLevel::BlackWhite;
      if (form == "no rotation") made.level.flags |= PuzLevel::NoRotation;
      made.fileScale = 0.5f;
      QVERIFY(WritePuzFile(made, &picture, nullptr, String(), form == "kept source", nullptr).Check());
      id = made.puzzleId;
      count = made.levelCount;
    }
    Puzzle puzzle;
    // The puzzle is the current one just while it loads. It is taken back before the result is
    // checked, because a failed check leaves the function and would leave the pointer on a dead
    // local.
    Puzzle::SetCurrent(&puzzle);
    PuzLevel level;
    level.shape = shape;
    // Asks for the last size, so the load must reach past the first one whenever there are
    // several.
    level.levelIndex = sizes - 1;
    Error loaded = Puzzle::LoadPuz(&puzzle, String(path), &level);
    Puzzle::SetCurrent(nullptr);
    QVERIFY(loaded.Check());
    QCOMPARE(QString(puzzle.title), QString("Round %1").arg(shape));
    QCOMPARE(puzzle.levelCount, count);
    for (int i = 0; i < sizes; ++i) {
      QCOMPARE(puzzle.rows[size_t(i)], 2 + i);
      QCOMPARE(puzzle.cols[size_t(i)], 3 + i);
    }
    QCOMPARE(puzzle.fileShape, shape);
    QCOMPARE(puzzle.puzzleId, id);
    QCOMPARE(puzzle.fileScale, 0.5f);
    QCOMPARE(puzzle.IsGift(), gift);
    QCOMPARE(QString(puzzle.startMessage), QString(form == "gift with messages" ? "Happy birthday" : ""));
    QCOMPARE(QString(puzzle.endMessage), QString(form == "gift with messages" ? "Well done" : ""));
    // The level's flags as the file gives them (the load takes the level given).
    ReadBack back(path);
    QVERIFY(back.status.Check());
    QCOMPARE(back.header.level.IsBlackWhite(), form == "black and white");
    QCOMPARE(back.header.IsNoRotable(), form == "no rotation");
    const QByteArray plain = Plain(path, puzzle.cipherStart);
    if (form == "kept source") QCOMPARE(plain.mid(puzzle.pictureOffset, puzzle.pictureLength), FileBytes(source));
    QVERIFY(puzzle.Picture());
    // JPEG loses a little each time, and all forms but the kept source are encoded a second time,
    // so the picture is held to a mean difference below 6 per channel, not to equality.
    QVERIFY2(MeanDifference(*puzzle.Picture(), *drawn) < 6.0, qPrintable(form));
    // The last size has 2 + (sizes - 1) rows and 3 + (sizes - 1) columns: three sizes end in 4 x
    // 5, which makes 20 pieces.
    QCOMPARE(puzzle.CountPieces(), (1 + sizes) * (2 + sizes));
  }
};

ZE4_TEST(TestPuzzleFileWriter)
#include "test_PuzzleFileWriter.moc"
