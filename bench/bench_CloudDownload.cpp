#include <benchmark/benchmark.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <string>
#include <vector>

#include "bench/BenchKit.h"
#include "net/CloudRequest.h"
#include "net/PackageReader.h"

namespace {
constexpr qint64 TotalBytes = qint64(50) << 20;
constexpr int ChunkBytes = 16 << 10;
constexpr int Entries = 500;

// A reply body made on the fly, 16 KB at a time: the status byte, then one
// file or a container of 500 entries; never the whole body in memory.
class Body {
 public:
  explicit Body(bool container) {
    QByteArray head(1, '\0');
    if (!container) {
      parts.push_back({head, 0});
      parts.push_back({QByteArray(), TotalBytes});
      return;
    }
    AppendPackageName(head, "pk");
    AppendPackageInt(head, Entries);
    const qint64 size = TotalBytes / Entries;
    for (int i = 0; i < Entries; ++i) {
      AppendPackageName(head, String(QString("pack/e%1.bin").arg(i, 3, 10, QChar('0'))));
      AppendPackageInt(head, qint32(size));
      parts.push_back({head, size});
      head.clear();
    }
  }
  // The next chunk; empty at the end.
  QByteArray Next() {
    QByteArray chunk;
    while (chunk.size() < ChunkBytes && part < parts.size()) {
      Part& p = parts[part];
      const int fromHead = qMin(p.head.size() - headPos, ChunkBytes - chunk.size());
      chunk.append(p.head.constData() + headPos, fromHead);
      headPos += fromHead;
      const qint64 fill = qMin<qint64>(p.fill, ChunkBytes - chunk.size());
      chunk.append(int(fill), char('a' + part % 26));
      p.fill -= fill;
      if (headPos == p.head.size() && p.fill == 0) {
        ++part;
        headPos = 0;
      }
    }
    return chunk;
  }

 private:
  struct Part {
    QByteArray head;
    qint64 fill;
  };
  std::vector<Part> parts;
  size_t part = 0;
  int headPos = 0;
};

// A 50 MB reply in 16 KB chunks through the framing and the package reader
// to disk. Argument 0: one download file or a container of 500 entries;
// argument 1: with a total (the last chunk marked) or without one (the end
// of the reply completes it).
void BM_CloudDownload(benchmark::State& state) {
  const bool container = state.range(0) != 0;
  const bool withLength = state.range(1) != 0;
  double ms = 0;
  double peakMb = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    CloudParms parms(0);
    parms.SetSync(true);
    if (container) {
      parms.SetPackageFolder(dir.path());
    } else {
      parms.SetPackage(true);
      parms.SetDownloadFile(dir.filePath("download.kwp"));
    }
    Body body(container);
    const benchkit::PeakMeter meter;
    state.ResumeTiming();
    QElapsedTimer timer;
    timer.start();
    {
      CloudRequest request(parms);
      QByteArray chunk = body.Next();
      while (!chunk.isEmpty()) {
        QByteArray next = body.Next();
        request.TakeReplyBytes(chunk, withLength && next.isEmpty());
        chunk = std::move(next);
      }
      request.TakeFinish(QByteArray());
      parms = request.Parms();
    }
    ms += double(timer.nsecsElapsed()) / 1e6;
    state.PauseTiming();
    peakMb = qMax(peakMb, meter.GrowthMiB());
    const bool whole = !parms.Failed() &&
                       (container ? parms.WrittenFiles().Count() == Entries
                                  : QFileInfo(dir.filePath("download.kwp")).size() == TotalBytes);
    parms.Failed(true);
    state.ResumeTiming();
    if (!whole) {
      state.SkipWithError("the files did not arrive whole");
      break;
    }
  }
  state.counters["ms"] = ms / double(state.iterations());
  state.counters["peak_MB"] = peakMb;
}

}  // namespace

BENCHMARK(BM_CloudDownload)
    ->Args({0, 1})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({1, 0})
    ->ArgNames({"container", "length"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
