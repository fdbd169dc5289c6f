// A saved game's block of piece records as the game takes it up: read from
// the saved-game file (its count, its record size, the records) into a small
// puzzle cut with a real shape from a real picture, then turned, moved and,
// for the anchored pieces, given their sunken backdrops, as the board draws
// them. The first control byte picks the record form, the second the shape
// and the level's flags, the third the grid; the rest is the file from the
// block's count on. Whatever is read leaves a sound drawing order.

#include <memory>

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include "Ze4/obj/PostQueue.h"
#include "fuzz/FuzzSupport.h"
#include "image/Image.h"
#include "image/QtImgEngine.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

namespace {

const int kVersions[] = {199, 200, 201, 203, 204, 207};
// Jigsaw, square, patches, drips: the stock puzzles' shapes.
const int kShapes[] = {10, 5, 12, 11};

// A picture with something to cut: a diagonal gradient and a dark band.
const QImage& Picture() {
  static const QImage picture = [] {
    QImage made(96, 72, QImage::Format_ARGB32);
    QPainter painter(&made);
    QLinearGradient gradient(0, 0, 96, 72);
    gradient.setColorAt(0, QColor(230, 120, 40));
    gradient.setColorAt(1, QColor(30, 90, 200));
    painter.fillRect(made.rect(), gradient);
    painter.fillRect(QRect(0, 30, 96, 10), QColor(20, 20, 20));
    return made;
  }();
  return picture;
}

bool Cut(Puzzle& puzzle, uint8_t shape, uint8_t grid) {
  puzzle.rows[0] = 2 + (grid & 0x03);
  puzzle.cols[0] = 2 + ((grid >> 2) & 0x03);
  puzzle.level.levelIndex = 0;
  puzzle.level.shape = kShapes[shape & 0x03];
  puzzle.level.flags = 0;
  if (shape & 0x04) puzzle.level.flags |= PuzLevel::BlackWhite;
  if (shape & 0x08) puzzle.level.flags |= PuzLevel::NoRotation;
  const QImage& picture = Picture();
  puzzle.workingPicture = std::make_unique<Image>(ImgGeometry(0, 0, 4));
  QtImgEngine::FromQImage(picture, puzzle.workingPicture.get(), Rect());
  return puzzle.CreatePieces().Check();
}

}  // namespace

int TakeUp(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TakeUp(data, size);
  // Closing a puzzle tells all objects; nobody delivers that here.
  DiscardQueue();
  return 0;
}

int TakeUp(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int version = kVersions[in.Byte() % (sizeof(kVersions) / sizeof(kVersions[0]))];
  const uint8_t shape = in.Byte();
  const uint8_t grid = in.Byte();
  const QString path = ze4fuzz::TempPath("pieces.Kwzl5Save");
  if (!ze4fuzz::WriteInput(path, in.RestBytes())) return 0;

  Puzzle puzzle;
  ZE4_FUZZ_CHECK(Cut(puzzle, shape, grid), "the small puzzle is cut");
  puzzle.savedVersion = version;
  puzzle.savedFile.SetFileName(String(path));
  puzzle.savedFile.SetLittleEndian(false);
  puzzle.savedFile.SetKey(QByteArray(), 0);
  if (!puzzle.savedFile.Open(File::ModeRead).Check()) return 0;
  Error read = puzzle.LoadLocOfSavedPieces();
  puzzle.savedFile.Close().MarkSeen();
  if (!read.Check()) return 0;

  ZE4_FUZZ_CHECK(puzzle.order.Count() == puzzle.CountPieces(), "one slot per piece");
  for (int k = 0; k < puzzle.order.Count(); ++k) {
    const Piece* piece = puzzle.GetPiece(puzzle.order.At(k));
    ZE4_FUZZ_CHECK(piece && piece->orderSlot == k, "each slot names its piece");
  }
  puzzle.PlaceAnchoredPieces(shape & 0x10);
  for (int i = 0; i < puzzle.CountPieces(); ++i) {
    Piece* piece = puzzle.GetPiece(i);
    if (piece->IsAnchored()) piece->MakeBackdrop();
  }
  return 0;
}
