#include "platform/WavHeader.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

namespace {

// Plain integer PCM only: Qt's decoder refuses the extensible form and
// floating-point samples.
constexpr int kFormatPcm = 1;
// A chunk header: four letters and a little-endian size.
constexpr int kChunkHeader = 8;
constexpr int kMaxChannels = 8;
constexpr int kMaxSampleRate = 384000;

quint16 U16(const char* p) { return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(p)); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p)); }

Error NotPlayable(const String& source) { return Error(IdNum(WavHeader::ErrNotPlayable), source); }

Error ReadFormat(const QByteArray& chunk, WavFormat& format, const String& source) {
  if (chunk.size() < 16) return NotPlayable(source);
  const char* p = chunk.constData();
  if (U16(p) != kFormatPcm) return NotPlayable(source);
  const int channels = U16(p + 2);
  const quint32 rate = U32(p + 4);
  const int bits = U16(p + 14);
  if (channels < 1 || channels > kMaxChannels) return NotPlayable(source);
  if (rate < 1 || rate > quint32(kMaxSampleRate)) return NotPlayable(source);
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return NotPlayable(source);
  format.channels = channels;
  format.sampleRate = int(rate);
  format.bitsPerSample = bits;
  return Error();
}

}  // namespace

Error WavHeader::Read(QIODevice& device, WavFormat& format, const String& source) {
  format = WavFormat();
  const QByteArray riff = device.read(12);
  if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE") return NotPlayable(source);
  const qint64 end = device.size();
  qint64 at = 12;
  bool haveFormat = false;
  while (at + kChunkHeader <= end) {
    if (!device.seek(at)) return NotPlayable(source);
    const QByteArray head = device.read(kChunkHeader);
    if (head.size() < kChunkHeader) return NotPlayable(source);
    const QByteArray id = head.left(4);
    const qint64 size = U32(head.constData() + 4);
    const qint64 body = at + kChunkHeader;
    if (id == "fmt ") {
      if (size > end - body) return NotPlayable(source);
      // Only the fixed part is looked at.
      Error error = ReadFormat(device.read(qMin<qint64>(size, 16)), format, source);
      if (!error.IsOk()) return error;
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return NotPlayable(source);
      const int frame = format.channels * format.bitsPerSample / 8;
      // A data chunk that claims more than the file holds is read as far as
      // the file goes, as players do with a file cut short.
      const qint64 available = qMin(size, end - body);
      if (available < frame) return NotPlayable(source);
      format.dataOffset = body;
      format.dataSize = available - available % frame;
      return Error();
    }
    // Chunks are padded to an even size.
    at = body + size + (size & 1);
  }
  return NotPlayable(source);
}

Error WavHeader::Read(const QByteArray& bytes, WavFormat& format) {
  QByteArray copy(bytes);
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  return Read(buffer, format, String());
}

Error WavHeader::ReadFile(const String& path, WavFormat& format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    format = WavFormat();
    return Error(IdNum(ErrOpen), path);
  }
  return Read(file, format, path);
}
