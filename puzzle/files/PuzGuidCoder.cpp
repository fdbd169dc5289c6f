#include "puzzle/files/PuzGuidCoder.h"

#include <QtCore/QRandomGenerator>
#include <vector>

#include "Ze4/sys/RandomGen.h"

const quint16 PuzGuidCoder::kPreambleSeed = 0xB3C5;
const quint16 PuzGuidCoder::kMultipliers[7] = {29, 43, 61, 79, 97, 113, 137};

namespace {

// What one outer call and its nested preamble run share.
struct GuidWork {
  explicit GuidWork(int len) : taken(size_t(len) * 8, false), total(len * 8) {}
  std::vector<bool> taken;
  int total;
  quint16 counter = 0;
};

bool BlockBit(const quint8* block, int p) { return (block[p / 8] >> (p % 8)) & 1; }

void SetBlockBit(quint8* block, int p, bool on) {
  const quint8 mask = quint8(1u << (p % 8));
  block[p / 8] = on ? quint8(block[p / 8] | mask) : quint8(block[p / 8] & ~mask);
}

// One scatter run over `length` bytes of the message; false when the probe
// for a free position gave up. The probes are counted for each bit: the
// start positions repeat every 14 bits, so a count over the whole run would
// give up on short messages long before the block is full.
bool ScatterRun(GuidWork& work, quint16 seed, quint8* block, quint8* message, int length,
                PuzGuidCoder::Direction direction) {
  if (work.total <= 0) return length <= 0;
  const qint64 probeLimit = qint64(length) * 16;
  for (int j = 0; j < length; ++j) {
    for (int k = 0; k < 8; ++k) {
      qint64 probes = 0;
      const int i = work.counter % 7;
      const quint32 table = PuzGuidCoder::kMultipliers[i];
      const quint32 v = (work.counter & 1) ? quint32(seed) * table : quint32(seed) / table;
      int p = int(v % quint32(work.total));
      while (work.taken[size_t(p)]) {
        ++p;
        ++probes;
        if (p == work.total) {
          p = 0;
          if (probes > probeLimit) return false;
        }
      }
      if (direction == PuzGuidCoder::Embed) {
        SetBlockBit(block, p, !((message[j] >> k) & 1));
      } else {
        const quint8 mask = quint8(1u << k);
        message[j] = BlockBit(block, p) ? quint8(message[j] & ~mask) : quint8(message[j] | mask);
      }
      work.taken[size_t(p)] = true;
      ++work.counter;
    }
  }
  return true;
}

}  // namespace

bool PuzGuidCoder::Scatter(quint16 seed, quint8* block, int len, quint8* message, int length, Direction direction,
                           RandomGen* rng, int* extracted) {
  if (extracted) *extracted = -1;
  if (!block || len <= 0) return false;
  GuidWork work(len);
  if (direction == Embed) {
    // Without a generator of the caller's the fill comes from Qt's: a draw
    // from the System's would shift the sequence the game's scatter and
    // its replays are made from.
    for (int b = 0; b < len; ++b)
      block[b] = rng ? quint8(rng->Int(256)) : quint8(QRandomGenerator::global()->bounded(256));
  }
  quint8 preamble[3] = {quint8(seed >> 8), quint8(seed & 0xFF), quint8(length & 0xFF)};
  if (!ScatterRun(work, kPreambleSeed, block, preamble, 3, direction)) return false;
  if (direction == Extract) {
    seed = quint16(quint16(preamble[0]) * 256 + preamble[1]);
    length = preamble[2];
    if (length > len + 3) return false;
  } else {
    length &= 0xFF;
  }
  if (extracted) *extracted = length;
  if (!message) return length == 0;
  return ScatterRun(work, seed, block, message, length, direction);
}

String PuzGuidCoder::ReadText(const quint8* block, int len) {
  quint8 message[kMessageBuffer] = {};
  int length = -1;
  // Extraction only reads the block.
  if (!Scatter(0, const_cast<quint8*>(block), len, message, 0, Extract, nullptr, &length)) return String();
  int end = 0;
  while (end < length && message[end] != 0) ++end;
  return String(QString::fromUtf8(reinterpret_cast<const char*>(message), end));
}

bool PuzGuidCoder::WriteText(const String& text, quint16 seed, quint8* block, int len, RandomGen* rng) {
  QByteArray bytes = text.toUtf8();
  if (bytes.size() > 255) bytes.truncate(255);
  return Scatter(seed, block, len, reinterpret_cast<quint8*>(bytes.data()), bytes.size(), Embed, rng);
}
