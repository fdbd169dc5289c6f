/*
 * Checks the fixed-size binary record that holds a piece's state, including older forms and
 * damaged data. Records are written as hexadecimal text or raw bytes and read by ReadState into
 * one piece or by ReadStates into a whole puzzle; the fields are then compared, often as one line
 * of text. WriteState appends to the array it is given, so the pieces of a puzzle can be written
 * one after another. Window ids are resolved against the trays and screens of the BoardSink, so
 * cases that depend on them create it before the puzzle.
 */
#include <QtTest/QtTest>

#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/BoardSinkKit.h"
#include "tests/puzzle/GridPuzzleKit.h"
#include "tests/puzzle/PuzzleTestKit.h"

namespace {

// The records of a 3 x 3 puzzle in one version: all zero but the centre
// piece's, given in hexadecimal.
ByteArray Block(int version, const QByteArray& centreHex) {
  // A record is found at its piece's index times the record size, so the centre piece, index 4 of
  // 9, needs four records in front of it even when it is the only one read. The size is 8 bytes in
  // version 200 and 11 in the later versions used here.
  const int size = Piece::RecordSize(version);
  ByteArray block(QByteArray(9 * size, '\0'));
  const QByteArray centre = QByteArray::fromHex(centreHex);
  // As many bytes are replaced as are put in, so the block stays nine records long.
  block.replace(4 * size, centre.size(), centre);
  return block;
}

// The letters are labels, and masks and flags are hexadecimal: "lf" is a link mask of f, and "fff"
// is flags of ff. The casts to quint16 print a mask's own 16 bits whatever its sign.
QString Fields(const Piece& p) {
  return QString("%1,%2 r%3 s%4 l%5 h%6 w%7 f%8")
      .arg(p.rect.x)
      .arg(p.rect.y)
      .arg(p.rotation)
      .arg(p.orderSlot)
      .arg(quint16(p.linkMask), 0, 16)
      .arg(quint16(p.helpLinkMask), 0, 16)
      .arg(p.window.Value())
      .arg(p.flags, 0, 16);
}



}  // namespace

class TestPieceRecord : public QObject {
  Q_OBJECT

 private slots:
  // Bytes in, the fields they give, and the record written back, which is
  // always the current form.
  void recordsReadAndWrittenBack_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QByteArray>("out");
    // Versions 204 and 207 hold x and y in two bytes each, low byte first, rotation in steps of 45
    // degrees, the order slot in two bytes, then linkMask, helpLinkMask, window and flags in one
    // byte each. Here 0201 is 258, feff is -2, 07 is 315 degrees and 0200 is slot 2.
    QTest::newRow("207 in a tray") << 207 << QByteArray("0201feff07020005010311") << "258,-2 r315 s2 l5 h1 w3 f11"
                                   << QByteArray("0201feff07020005010311");
    QTest::newRow("204 on the board") << 204 << QByteArray("100020000000000300ff00")
                                      << "16,32 r0 s0 l3 h0 w-1 f0" << QByteArray("100020000000000300ff00");
    // The centre of a 3 x 3 puzzle has four neighbours, so only the low four bits of a mask have a
    // meaning: ff is read as f and written back as 0f.
    QTest::newRow("207 masks past the neighbours")
        << 207 << QByteArray("00000000000000ffffff00") << "0,0 r0 s0 lf hf w-1 f0"
        << QByteArray("000000000000000f0fff00");
    // In this version each mask takes two bytes and there is no order slot. The piece keeps slot 4
    // from the built order, which is the 0400 in the output.
    QTest::newRow("203 wide masks") << 203 << QByteArray("f4ff0a00fe0f0003000002")
                                    << "-12,10 r-90 s4 lf h3 w0 f2" << QByteArray("f4ff0a00fe04000f030002");
    QTest::newRow("201 negative masks") << 201 << QByteArray("01000100fcffff0100ff81")
                                        << "1,1 r-180 s4 lf h1 w-1 f81" << QByteArray("01000100fc04000f01ff81");
    // The eight bytes have one byte of linkMask, fe, whose low four bits give e. There is no
    // helpLinkMask, so it reads as 0.
    QTest::newRow("200 narrow mask") << 200 << QByteArray("0300040002fe0501") << "3,4 r90 s4 le h0 w5 f1"
                                     << QByteArray("03000400020400" "0e000501");
    // 80 has none of the four low bits set, and widening it with its sign to ff80 must not add
    // one.
    QTest::newRow("200 sign-extended mask") << 200 << QByteArray("00000000008002ff") << "0,0 r0 s4 l0 h0 w2 fff"
                                            << QByteArray("0000000000040000" "0002ff");
  }
  void recordsReadAndWrittenBack() {
    QFETCH(int, version);
    QFETCH(QByteArray, in);
    puztest::Texts texts;
    boardtest::BoardSink sink;
    gridtest::GridPuzzle puzzle(3, 3);
    Piece& centre = *puzzle.GetPiece(4);
    QVERIFY(centre.ReadState(Block(version, in), 0, version).Check());
    QTEST(Fields(centre), "fields");
    ByteArray written;
    centre.WriteState(written, version);
    QCOMPARE(written.Count(), int(Piece::kRecordSize));
    QTEST(QByteArray(written.toHex()), "out");
  }

  void recordsAreAtIndexTimesSizeFromThePosition() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(1, 2);
    // Three unrelated bytes come first. Reading from position 3, piece 0's record starts at byte 3
    // and piece 1's at 3 + 11 = 14.
    ByteArray bytes(QByteArray::fromHex("aabbcc" "050006000000000000ff00" "070008000001000000ff00"));
    QVERIFY(Piece::ReadStates(puzzle, bytes, 3, 207).Check());
    QCOMPARE(puzzle.GetPiece(0)->GetPos(), Point(5, 6));
    QCOMPARE(puzzle.GetPiece(1)->GetPos(), Point(7, 8));
    QCOMPARE(puzzle.OrderText(), QString("0,1"));
  }

  // Trays are 0 to 5, and -2 and -3 are the mirror boards of the second and third screen. An id
  // without such a tray or screen becomes -1, the main board: with two screens -2 stays and -3
  // does not.
  void windowsThatDoNotExistPutThePieceOnTheBoard_data() {
    QTest::addColumn<int>("screens");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("window");
    QTest::newRow("board") << 1 << -1 << -1;
    QTest::newRow("mirror of a second screen") << 2 << -2 << -2;
    QTest::newRow("mirror of a missing third screen") << 2 << -3 << -1;
    QTest::newRow("mirror with one screen") << 1 << -2 << -1;
    QTest::newRow("lowest id") << 2 << -128 << -1;
    QTest::newRow("tray 5") << 1 << 5 << 5;
    QTest::newRow("tray 0") << 1 << 0 << 0;
    QTest::newRow("missing tray 6") << 1 << 6 << -1;
    QTest::newRow("desk") << 1 << 100 << -1;
    QTest::newRow("current board") << 1 << 101 << -1;
    QTest::newRow("highest id") << 1 << 127 << -1;
  }
  void windowsThatDoNotExistPutThePieceOnTheBoard() {
    QFETCH(int, screens);
    QFETCH(int, stored);
    QFETCH(int, window);
    QVector<Rect> rects;
    // The screens stand side by side, and their number decides which mirror ids exist.
    for (int i = 0; i < screens; ++i) rects << Rect(i * 1920, 0, 1920, 1080);
    puztest::Texts texts;
    boardtest::BoardSink sink(rects);
    gridtest::GridPuzzle puzzle(3, 3);
    // The window must be exactly two hex digits or the bytes around it would shift. The cast to
    // quint8 turns -2 into fe, and the padding turns 5 into 05.
    const QByteArray hex = QByteArray("0a000b000004000000") + QByteArray::number(quint8(qint8(stored)), 16).rightJustified(2, '0') + "00";
    Piece& centre = *puzzle.GetPiece(4);
    QVERIFY(centre.ReadState(Block(207, hex), 0, 207).Check());
    QCOMPARE(centre.window.Value(), window);
    QCOMPARE(centre.GetPos(), Point(10, 11));
    // The tray's count follows the piece only into a tray that exists.
    for (int t = 0; t < boardtest::BoardSink::kTrays; ++t) QCOMPARE(sink.Tray(t)->count, t == window ? 1 : 0);
  }

  void readingKeepsFlagsAlreadySet() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(3, 3);
    Piece& centre = *puzzle.GetPiece(4);
    centre.flags = Piece::kSelected | Piece::kNailed;
    // Stored flags are added to those already set: the byte 10 brings kAnchored, while a plain
    // assignment would lose the other two.
    QVERIFY(centre.ReadState(Block(207, "000000000004000000ff10"), 0, 207).Check());
    QCOMPARE(int(centre.flags), int(Piece::kSelected | Piece::kNailed | Piece::kAnchored));
  }

  void aStoredFullTurnReadsAsUpright_data() {
    QTest::addColumn<QByteArray>("rotation");
    QTest::addColumn<int>("degrees");
    // 8 steps of 45 degrees make 360 and -8 make -360, and both read as 0. A partial turn keeps
    // its sign: -2 stays -90 and does not become 270.
    QTest::newRow("8") << QByteArray("08") << 0;
    QTest::newRow("-8") << QByteArray("f8") << 0;
    QTest::newRow("7") << QByteArray("07") << 315;
    QTest::newRow("-2") << QByteArray("fe") << -90;
  }
  void aStoredFullTurnReadsAsUpright() {
    QFETCH(QByteArray, rotation);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(3, 3);
    Piece& centre = *puzzle.GetPiece(4);
    QVERIFY(centre.ReadState(Block(207, "00000000" + rotation + "04000000ff00"), 0, 207).Check());
    QTEST(centre.rotation, "degrees");
  }

  void aShortRecordIsRefusedAndNothingApplied_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("position");
    // Four records need 4 x 11 = 44 bytes, or 4 x 8 = 32 in version 200, so 43 and 31 cut into the
    // last one. Starting 44 bytes at position 1 has the same effect.
    QTest::newRow("207 one byte short") << 207 << 4 * 11 - 1 << 0;
    QTest::newRow("200 one byte short") << 200 << 4 * 8 - 1 << 0;
    // From -1, piece 3's record would cover bytes 32 to 42, which lie inside the 44. A check of
    // the end alone would accept that single read, so the sign of the position matters too.
    QTest::newRow("negative position") << 207 << 4 * 11 << -1;
    QTest::newRow("position past the end") << 207 << 4 * 11 << 1;
  }
  void aShortRecordIsRefusedAndNothingApplied() {
    QFETCH(int, version);
    QFETCH(int, bytes);
    QFETCH(int, position);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 2);
    // Bytes of 1 would put a piece at (257, 257), so an applied record would show. In the short
    // rows the first three records are complete, so the size has to be checked before the first
    // piece is changed.
    const ByteArray data(QByteArray(bytes, '\x01'));
    const QString before = Fields(*puzzle.GetPiece(3));
    Error error = Piece::ReadStates(puzzle, data, position, version);
    QVERIFY(error.IsCode(Piece::ErrBadRecords));
    QVERIFY(!error.Detail().isEmpty());
    error.MarkSeen();
    for (int i = 0; i < 3; ++i) QCOMPARE(puzzle.GetPiece(i)->GetPos(), Point(0, 0));
    QCOMPARE(Fields(*puzzle.GetPiece(3)), before);
    // Piece 3 owns the last record, the one that is cut when bytes are missing.
    Error single = puzzle.GetPiece(3)->ReadState(data, position, version);
    QVERIFY(single.IsCode(Piece::ErrBadRecords));
    single.MarkSeen();
  }

  // The order slots of four pieces as the records give them, and the order
  // that the reading leaves.
  void orderSlotsThatBreakTheOrderAreRepaired_data() {
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QString>("order");
    // The position in the list is the piece and the value is its slot: piece 2 has slot 0, piece 1
    // slot 1, piece 3 slot 2 and piece 0 slot 3.
    QTest::newRow("a permutation stays") << QList<int>{3, 1, 0, 2} << "2,1,3,0";
    // Pieces 0 and 1 both claim slot 1. The lower index goes first, and piece 3 follows behind
    // them.
    QTest::newRow("duplicate slot") << QList<int>{1, 1, 0, 2} << "2,0,1,3";
    // A slot out of range puts its piece at the front, on either side of the range: 500 does not
    // send piece 0 to the end.
    QTest::newRow("slot past the end") << QList<int>{500, 2, 1, 0} << "0,3,2,1";
    QTest::newRow("negative slot") << QList<int>{-1, 3, 2, 1} << "0,3,2,1";
    QTest::newRow("all the same") << QList<int>{2, 2, 2, 2} << "0,1,2,3";
  }
  void orderSlotsThatBreakTheOrderAreRepaired() {
    QFETCH(QList<int>, stored);
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 2);
    ByteArray bytes;
    for (int slot : stored) {
      // The slot is stored low byte first: 500 is 01f4 and goes in as f4 01, and -1 goes in as ff
      // ff.
      const qint16 s = qint16(slot);
      bytes.append(QByteArray::fromHex("00000000" "00"));
      bytes.append(char(s & 0xFF));
      bytes.append(char((s >> 8) & 0xFF));
      bytes.append(QByteArray::fromHex("0000ff00"));
    }
    QVERIFY(Piece::ReadStates(puzzle, bytes, 0, 207).Check());
    QVERIFY(puzzle.OrderHolds());
    QTEST(puzzle.OrderText(), "order");
  }

  void olderVersionsKeepTheBuiltOrder() {
    puztest::Texts texts;
    gridtest::GridPuzzle puzzle(2, 2);
    // Records of this version carry no slots, so reading them must leave each piece where the
    // puzzle was built with it.
    QVERIFY(Piece::ReadStates(puzzle, ByteArray(QByteArray(4 * 11, '\0')), 0, 203).Check());
    QCOMPARE(puzzle.OrderText(), QString("0,1,2,3"));
  }

  void aDraggedPieceIsSavedWhereTheSpriteHoldsIt() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    gridtest::GridPuzzle puzzle(1, 2);
    Piece& piece = *puzzle.GetPiece(1);
    piece.MoveTo(PosInWin(Point(400, 300), WinId(WinId::kMainBoard)), true);
    piece.dragOffset = Point(7, 9);
    sink.spritePos = PosInWin(Point(50, 60), WinId(WinId::kMainBoard));
    QCOMPARE(piece.GetSavePos(), Point(400, 300));
    piece.flags |= Piece::kDragged;
    // Dragged, but no sprite is held.
    QCOMPARE(piece.GetSavePos(), Point(400, 300));
    puzzle.sprite = sink.FakeSprite();
    // The saved place is the sprite's position plus the piece's offset in it: 50 + 7 = 57 and 60 +
    // 9 = 69.
    QCOMPARE(piece.GetSavePos(), Point(57, 69));
    ByteArray written;
    piece.WriteState(written, 207);
    // 39 is 57 and 45 is 69. The last byte is 00 although kDragged is set, so that flag does not
    // reach the record.
    QCOMPARE(QByteArray(written.toHex()), QByteArray("390045000001000000ff00"));
    // The puzzle is declared after the sink and so is destroyed first; by then it no longer holds
    // the sink's sprite.
    puzzle.sprite = nullptr;
  }

  void everyPieceRoundTrips() {
    puztest::Texts texts;
    boardtest::BoardSink sink;
    gridtest::GridPuzzle first(3, 4);
    for (int i = 0; i < first.CountPieces(); ++i) {
      Piece& piece = *first.GetPiece(i);
      // Pieces 0 to 2 get a negative x, and every third piece goes into tray 2, so signs and
      // window ids are tested on the way through the record.
      piece.MoveTo(PosInWin(Point(i * 37 - 100, 1000 - i * 13), WinId(i % 3 == 0 ? 2 : -1)), true);
      piece.rotation = (i % 8) * 45;
      // Bit 0 is the highest bit used, and even a corner piece with two neighbours has it, so
      // reading masks nothing away. The neighbour's side of the link is not set.
      piece.linkMask = qint16(i % piece.CountNeighbours() ? 1 : 0);
      piece.helpLinkMask = qint16(i & 1);
      piece.flags = quint16(i % 2 ? Piece::kAnchored : Piece::kNailed);
    }
    // Piece 0 goes from slot 0 to slot 5, so the order differs from the one a new puzzle starts
    // with. Otherwise slots that were not read would go unnoticed.
    first.GetPiece(0)->MoveInOrder(5, nullptr);
    ByteArray bytes;
    for (int i = 0; i < first.CountPieces(); ++i) first.GetPiece(i)->WriteState(bytes, 207);
    QCOMPARE(bytes.Count(), 12 * 11);

    gridtest::GridPuzzle second(3, 4);
    QVERIFY(Piece::ReadStates(second, bytes, 0, 207).Check());
    for (int i = 0; i < first.CountPieces(); ++i) QCOMPARE(Fields(*second.GetPiece(i)), Fields(*first.GetPiece(i)));
    QCOMPARE(second.OrderText(), first.OrderText());
    // Both puzzles report to the same sink. Pieces 0, 3, 6 and 9 are counted once when moved in
    // the first and once when read into the second: 2 x 4 = 8.
    QCOMPARE(sink.Tray(2)->count, 8);
  }
};

ZE4_TEST(TestPieceRecord)
#include "test_PieceRecord.moc"
