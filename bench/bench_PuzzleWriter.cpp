// Writing a puzzle file from a 24-megapixel camera JPEG, as the creator
// does: once with the source file kept byte for byte, once with the picture
// decoded at 2000 x 1333 and encoded again. BM_PuzzleWriterStages times the
// stages apart (decode, digest, encoding, cipher, write), in ms per run.
// ZE4_BENCH_JPEG names the picture (the peer's pic24.jpg, which the road
// from a puzzle file to pieces also decodes); without it a camera-like one
// is made.

#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "bench/BenchKit.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "windows/creator/PuzzleFileWriter.h"

namespace {

const int kWidth = 6000;
const int kHeight = 4000;
const Size kPlayed(2000, 1333);

struct Fixture {
  Fixture() {
    app = benchkit::MakeApp();
    const QByteArray given = qgetenv("ZE4_BENCH_JPEG");
    if (!given.isEmpty()) {
      source = QString::fromLocal8Bit(given);
      if (!QFileInfo(source).isFile()) source.clear();
      return;
    }
    source = dir.filePath("camera.jpg");
    if (!dir.isValid() || !benchkit::CameraLikePicture(kWidth, kHeight).save(source, "JPG", 92)) source.clear();
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  QString source;
};

Fixture& Files() {
  static Fixture fixture;
  return fixture;
}

// The picture as the creator holds it: decoded to the played size.
std::unique_ptr<Image> Decoded(const QString& path) {
  auto picture = std::make_unique<Image>(ImgGeometry(0, 0, 4));
  if (!picture->Load(String(path), &kPlayed).Check()) return nullptr;
  return picture;
}

void Prepare(Puzzle& puzzle, const QString& path) {
  puzzle.SetFile(String(path));
  puzzle.title = "Camera";
  puzzle.rows[0] = 12;
  puzzle.cols[0] = 18;
  puzzle.levelCount = 1;
  puzzle.level.shape = 10;
}

void Write(benchmark::State& state, bool keepSource) {
  const QString& source = Files().source;
  if (source.isEmpty()) {
    state.SkipWithError("could not write the JPEG");
    return;
  }
  std::unique_ptr<Image> picture = Decoded(source);
  if (!picture) {
    state.SkipWithError("could not decode the JPEG");
    return;
  }
  const QString target = Files().dir.filePath("out.KwzlPuzzle");
  for (auto _ : state) {
    Puzzle puzzle;
    Prepare(puzzle, target);
    if (!WritePuzFile(puzzle, picture.get(), nullptr, String(), keepSource, nullptr).Check())
      state.SkipWithError("the write failed");
  }
  state.counters["file_MiB"] = double(QFileInfo(target).size()) / (1024.0 * 1024.0);
}

double Ms(QElapsedTimer& timer) {
  const double ms = double(timer.nsecsElapsed()) / 1e6;
  timer.restart();
  return ms;
}

}  // namespace

static void BM_WritePuzFileSourceKept(benchmark::State& state) { Write(state, true); }
BENCHMARK(BM_WritePuzFileSourceKept)->Unit(benchmark::kMillisecond);

static void BM_WritePuzFileEncoded(benchmark::State& state) { Write(state, false); }
BENCHMARK(BM_WritePuzFileEncoded)->Unit(benchmark::kMillisecond);

static void BM_PuzzleWriterStages(benchmark::State& state) {
  const QString& source = Files().source;
  if (source.isEmpty()) {
    state.SkipWithError("could not write the JPEG");
    return;
  }
  const QString target = Files().dir.filePath("stages.KwzlPuzzle");
  double decode = 0, digest = 0, encoding = 0, cipher = 0, write = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<Image> picture = Decoded(source);
    decode += Ms(timer);
    if (!picture) {
      state.SkipWithError("could not decode the JPEG");
      break;
    }
    Puzzle puzzle;
    Prepare(puzzle, target);
    puzzle.kind = kKindCreated;
    SetDigestFromPicture(puzzle, picture.get());
    digest += Ms(timer);
    QByteArray jpeg;
    if (!puzwriter::EncodePicture(*picture, jpeg).Check()) state.SkipWithError("could not encode");
    encoding += Ms(timer);
    qint64 bodyStart = 0;
    QByteArray bytes = puzwriter::FileBytes(puzzle, puzzle.ExchangeState(false, false), puzzle.title,
                                            kDefaultMinProgram, jpeg, bodyStart);
    puzwriter::Encipher(bytes, kKindCreated, bodyStart);
    cipher += Ms(timer);
    if (!puzwriter::ReplaceFile(String(target), bytes, nullptr).Check()) state.SkipWithError("could not write");
    write += Ms(timer);
  }
  const double runs = double(state.iterations());
  state.counters["decode_ms"] = decode / runs;
  state.counters["digest_ms"] = digest / runs;
  state.counters["encode_ms"] = encoding / runs;
  state.counters["cipher_ms"] = cipher / runs;
  state.counters["write_ms"] = write / runs;
}
BENCHMARK(BM_PuzzleWriterStages)->Unit(benchmark::kMillisecond);
