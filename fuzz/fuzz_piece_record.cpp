// The piece state records of a saved game, read into a small grid puzzle:
// any bytes read without harm; what is read leaves a sound drawing order and
// only windows that exist, and what the pieces write back reads back to the
// same bytes.

#include <memory>

#include "Ze4/obj/PostQueue.h"
#include "fuzz/FuzzSupport.h"
#include "image/Image.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

namespace {

// The first control byte picks the record form, the second the grid.
const int kVersions[] = {199, 200, 201, 203, 204, 207};

void MakeGrid(Puzzle& puzzle, uint8_t grid) {
  puzzle.rows[0] = 1 + (grid & 0x07);
  puzzle.cols[0] = 1 + ((grid >> 3) & 0x07);
  puzzle.level.levelIndex = 0;
  // Plain cells of a small picture: what is read here is the records, not
  // the cut, and a grid is cut from a picture.
  puzzle.level.shape = 4;
  puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(puzzle.cols[0] * 8, puzzle.rows[0] * 8, 4));
  Error built = puzzle.CreatePieces();
  ZE4_FUZZ_CHECK(built.Check(), "the grid is built");
}

ByteArray WriteAll(const Puzzle& puzzle) {
  ByteArray bytes;
  for (int i = 0; i < puzzle.CountPieces(); ++i) puzzle.GetPiece(i)->WriteState(bytes, 207);
  return bytes;
}

void CheckSound(const Puzzle& puzzle) {
  ZE4_FUZZ_CHECK(puzzle.order.Count() == puzzle.CountPieces(), "one slot per piece");
  for (int k = 0; k < puzzle.order.Count(); ++k) {
    const Piece* piece = puzzle.GetPiece(puzzle.order.At(k));
    ZE4_FUZZ_CHECK(piece && piece->orderSlot == k, "each slot names its piece");
  }
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    const Piece& piece = *puzzle.GetPiece(i);
    // No trays and no further screens here: everything lies on the board.
    ZE4_FUZZ_CHECK(piece.window == WinId(WinId::kMainBoard), "only windows that exist");
    ZE4_FUZZ_CHECK(piece.rotation != 360 && piece.rotation != -360, "a full turn is upright");
    ZE4_FUZZ_CHECK((quint16(piece.linkMask) >> piece.CountNeighbours()) == 0, "links only to neighbours");
  }
}

}  // namespace

int ReadAndWriteBack(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadAndWriteBack(data, size);
  // Closing a puzzle tells all objects; nobody delivers that here.
  DiscardQueue();
  return 0;
}

int ReadAndWriteBack(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int version = kVersions[in.Byte() % (sizeof(kVersions) / sizeof(kVersions[0]))];
  const uint8_t grid = in.Byte();
  const ByteArray records(in.RestBytes());

  Puzzle first;
  MakeGrid(first, grid);
  Error read = Piece::ReadStates(first, records, 0, version);
  if (!read.IsOk()) {
    read.MarkSeen();
    ZE4_FUZZ_CHECK(records.Count() < first.CountPieces() * Piece::RecordSize(version), "only short input is refused");
    return 0;
  }
  CheckSound(first);

  const ByteArray written = WriteAll(first);
  Puzzle second;
  MakeGrid(second, grid);
  Error again = Piece::ReadStates(second, written, 0, 207);
  ZE4_FUZZ_CHECK(again.Check(), "written records read");
  CheckSound(second);
  ZE4_FUZZ_CHECK(WriteAll(second) == written, "written records read back the same");
  return 0;
}
