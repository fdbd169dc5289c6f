// The move history read back as the undo reads it, over a small grid
// puzzle: any journal bytes are walked from the top down without harm; a
// record either names a piece of the puzzle and a window that is there, and
// puts that piece back, or changes nothing. Each piece put back writes the
// same record again, its turn rounded to the quarter the piece took.

#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "fuzz/FuzzSupport.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/PuzHistory.h"
#include "puzzle/model/Puzzle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

namespace {

int WalkJournal(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const uint8_t grid = in.Byte();
  const QByteArray journal = in.RestBytes();

  Puzzle puzzle;
  puzzle.rows[0] = 1 + (grid & 0x07);
  puzzle.cols[0] = 1 + ((grid >> 3) & 0x07);
  puzzle.level.levelIndex = 0;
  // Plain cells of a small picture: what is read here is the records, not
  // the cut, and a grid is cut from a picture.
  puzzle.level.shape = 4;
  puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(puzzle.cols[0] * 8, puzzle.rows[0] * 8, 4));
  Error built = puzzle.CreatePieces();
  ZE4_FUZZ_CHECK(built.Check(), "the grid is built");

  PuzHistory& history = puzzle.history;
  history.Open(ze4fuzz::TempPath(QString()));
  ZE4_FUZZ_CHECK(history.IsOpen(), "the journal opens");
  Error written = history.Write(journal.constData(), journal.size());
  ZE4_FUZZ_CHECK(written.Check(), "the journal is written");

  qint64 position = history.Pos();
  int steps = 0;
  while (const HistoryRecord* found = history.ReadLast(position)) {
    ZE4_FUZZ_CHECK(position == history.Pos(), "the position is the record's start");
    ZE4_FUZZ_CHECK(++steps <= journal.size() / HistoryRecord::kSize, "every step goes one record back");
    const HistoryRecord record = *found;
    quint8 bytes[HistoryRecord::kSize];
    record.ToBytes(bytes);
    ZE4_FUZZ_CHECK(HistoryRecord::FromBytes(bytes) == record, "a record reads back the same");

    Error applied = Piece::ApplyHistoryRecord(puzzle, record);
    Piece* piece = puzzle.GetPiece(record.index);
    if (!applied.IsOk()) {
      applied.MarkSeen();
      continue;
    }
    ZE4_FUZZ_CHECK(!record.IsMarker() && piece, "only a piece's record is applied");
    ZE4_FUZZ_CHECK(piece->GetWindow() == WinId(WinId::kMainBoard), "only windows that exist");
    HistoryRecord again;
    ZE4_FUZZ_CHECK(HistoryRecord::FromPiece(*piece, again), "a piece put back fits a record");
    // A full turn is stored upright, and the turning code turns pieces by
    // quarters: the turn comes back within half a quarter, modulo 24 steps.
    int drift = (again.rotation - record.rotation) % 24;
    if (drift < -12) drift += 24;
    if (drift >= 12) drift -= 24;
    ZE4_FUZZ_CHECK(again.index == record.index && again.x == record.x && again.y == record.y && drift >= -3 &&
                       drift <= 3,
                   "a piece put back writes its record again");
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WalkJournal(data, size);
  DiscardQueue();
  return 0;
}
