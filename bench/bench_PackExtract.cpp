/*
 * Writes a temporary pack file entry by entry, then times FolderOps unpacking it. The fixture
 * builds the pack once before the timed loop and records any failed step in one flag, which the
 * benchmark checks first. Each pass must yield the full count of files, which are removed again
 * before the next pass.
 */
#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <memory>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "bench/BenchKit.h"
#include "gallery/catalogue/KwFSParms.h"
#include "gallery/folders/FolderOps.h"

namespace {

constexpr int kPackEntries = 200;
constexpr int kPackBytes = 60 * 1024 * 1024;

// A pack of 200 entries of 300 KB, 60 MB in all, under the program's pack
// key, with the data folder in the run's own folder.
struct BigPack {
  BigPack() {
    app = benchkit::MakeApp();
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath("data")));
    QDir().mkpath(dir.filePath("data"));
    path = dir.filePath("big.pack");
    FileEncr file(path, StoredLiterals::PackKey, 1);
    ok = file.Open(File::ModeReplace).Check();
    QByteArray head(1, char(0x2A));
    ok = ok && file.Write(head.constData(), head.size()).Check();
    // Integer division gives 314572 bytes an entry, so the 200 entries hold 160 bytes less than
    // kPackBytes.
    const int each = kPackBytes / kPackEntries;
    QByteArray data(each, '\0');
    // The product alone repeats every 256 bytes; the shifted index breaks that, so byte 0 is 0 but
    // byte 256 is 2.
    for (int i = 0; i < each; ++i) data[i] = char((i * 131) ^ (i >> 7));
    for (int n = 0; n < kPackEntries && ok; ++n) {
      QByteArray entry;
      const QByteArray name = QString("Puzzle %1.KwzlPuzzle").arg(n).toUtf8();
      // The name's length must fit in one byte; the longest here is 21.
      entry.append(char(name.size())).append(name);
      // The size goes lowest byte first: 314572 is written as CC CC 04 00.
      for (int i = 0; i < 4; ++i) entry.append(char((quint32(each) >> (8 * i)) & 0xFF));
      ok = file.Write(entry.constData(), entry.size()).Check() && file.Write(data.constData(), data.size()).Check();
    }
    // A zero stands where the next entry's name length would be.
    const char end = 0;
    ok = ok && file.Write(&end, 1).Check();
    // Close comes first in the condition so that it runs even after a failed write.
    ok = file.Close().Check() && ok;
  }
  std::unique_ptr<QGuiApplication> app;
  QTemporaryDir dir;
  QString path;
  bool ok = false;
};

}  // namespace

// Unpacking a 200-entry 60 MB pack into its new folder. Limit: 1 s.
static void BM_PackExtract(benchmark::State& state) {
  BigPack pack;
  if (!pack.ok) {
    state.SkipWithError("the pack could not be written");
    return;
  }
  double worstMs = 0;
  for (auto _ : state) {
    QStringList files;
    KwFSParms parms;
    QElapsedTimer timer;
    timer.start();
    Error unpacked = FolderOps::Get().UnpackPackFile(String(pack.path), files, parms);
    // Keeps the slowest pass, in whole milliseconds, so one slow pass is enough to break the
    // limit.
    worstMs = std::max(worstMs, double(timer.elapsed()));
    state.PauseTiming();
    const bool whole = unpacked.Check() && files.size() == kPackEntries;
    FolderOps::Get().RemoveUnpackedFiles(files).MarkSeen();
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the pack did not unpack whole");
      return;
    }
  }
  state.counters["worst_ms"] = worstMs;
  if (worstMs > 1000) state.SkipWithError("the unpacking took over 1 s");
}
BENCHMARK(BM_PackExtract)->Unit(benchmark::kMillisecond)->Iterations(3);
