// A whole puzzle load on small puzzles, as the game opens one for play: the
// header, the picture decoded at the size the board needs, the working
// picture, the cut and the start of the game. The first two input bytes are
// the level's rows and columns (1 to 8 each), the third the header text's
// length; then the rest of the header text (UTF-8) and the picture's bytes.
// Any bytes give a game in play or a failure, never a crash, a leak or a
// runaway: the game's pieces are the level's, its working picture keeps to
// the board's limits, and the puzzle file is let go.

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>

#include "Ze4/obj/PostQueue.h"
#include "fuzz/FuzzSupport.h"
#include "image/Image.h"
#include "puzzle/files/PuzzleFileBytes.h"
#include "puzzle/model/Puzzle.h"

namespace {

// The whole-load target is about the load's steps, not the decoder's limits
// (fuzz_image_load tries those): pictures of more pixels than this would
// make each run a long decode.
constexpr qint64 kMaxPixels = qint64(1) << 18;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitGui(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ze4fuzz::Input in(data, size);
  const int rows = 1 + in.Byte() % 8;
  const int cols = 1 + in.Byte() % 8;
  const size_t textLength = qMin<size_t>(in.Byte(), in.Size());
  const QString extra = QString::fromUtf8(reinterpret_cast<const char*>(in.Data()), int(textLength));
  const QByteArray picture = ze4fuzz::Bytes(in.Data() + textLength, in.Size() - textLength);
  {
    QByteArray probe = picture;
    QBuffer device(&probe);
    device.open(QIODevice::ReadOnly);
    const QSize announced = QImageReader(&device).size();
    if (qint64(announced.width()) * announced.height() > kMaxPixels) return 0;
  }

  PuzzleFileFields fields;
  fields.title = "Fuzz";
  fields.kind = 0;
  fields.headerText = QString("/Tit:Fuzz/Med0:%1#%2").arg(rows).arg(cols) + extra;
  fields.idBlock = PuzzleFileFields::EmptyIdBlock();
  fields.picture = picture;
  const QByteArray bytes = PuzzleFileBytes(fields, nullptr, false);
  const QString path = ze4fuzz::TempPath("Fuzz.KwzlPuzzle");
  if (!ze4fuzz::WriteInput(path, bytes)) return 0;

  {
    Puzzle puzzle;
    Error e = Puzzle::LoadPuz(&puzzle, String(path));
    ZE4_FUZZ_CHECK(!(puzzle.state & PuzHeader::StLoading), "a load ends, whatever its result");
    ZE4_FUZZ_CHECK(!puzzle.puzzleReader.IsOpen(), "the puzzle file is let go");
    if (e.Check()) {
      ZE4_FUZZ_CHECK(puzzle.IsPlaying(), "a loaded puzzle is in play");
      ZE4_FUZZ_CHECK(puzzle.CountPieces() == puzzle.GetRows(-1) * puzzle.GetCols(-1), "the level's pieces are cut");
      const Image* working = puzzle.workingPicture.get();
      ZE4_FUZZ_CHECK(working && working->IsValid(), "a game in play has its working picture");
      ZE4_FUZZ_CHECK(working->Width() <= Puzzle::MaxBoardPictureSide && working->Height() <= Puzzle::MaxBoardPictureSide,
                     "the working picture keeps to the board's limits");
    }
    puzzle.Close(false);
    // What the load and the close posted is for windows this target has not.
    DiscardQueue();
  }
  DiscardQueue();
  return 0;
}
