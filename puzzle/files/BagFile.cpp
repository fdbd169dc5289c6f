#include "puzzle/files/BagFile.h"

#include "image/Image.h"

#include <algorithm>
#include <cstring>
#include <limits>

const char BagFile::marker[BagFile::MarkerLength + 1] = "##bag##";

namespace {

// Copies of the content go through the rewrite in pieces of this size.
constexpr qint64 kCopyChunk = 1 << 20;

void PutInt32(QByteArray& out, qint32 value, bool littleEndian) {
  const quint32 v = quint32(value);
  for (int i = 0; i < 4; ++i) out.append(char(quint8(v >> (8 * (littleEndian ? i : 3 - i)))));
}

const ByteArray& EmptyBytes() {
  static const ByteArray empty;
  return empty;
}

}  // namespace

BagFile::BagFile(const String& path, bool writable) : File(QString(path)), writable(writable) {
  SetLittleEndian(false);
  // Opening for writing must not create a file that was not there.
  status = Exists() ? Open(writable ? ModeReadWrite : ModeRead) : Error(ErrMissing, AbsoluteFilePath());
  if (!status.IsOk()) {
    status.MarkSeen();
    openFailed = true;
    return;
  }
  status = ReadBag();
  status.MarkSeen();
}

BagFile::~BagFile() {
  // Unlooked-at on purpose: a lost thumbnail or label list is worth telling.
  if (modified) Error lost = WriteBag();
  if (IsOpen()) File::Close().MarkSeen();
}

void BagFile::Forget() {
  types.clear();
  offsets.clear();
  lengths.clear();
  blobs.clear();
}

Error BagFile::ReadBag() {
  Forget();
  const qint64 size = Size();
  dataEnd = size;
  if (size < MarkerLength) return Error();
  char tail[MarkerLength] = {};
  if (!Seek(size - MarkerLength).Check() || !Read(tail, MarkerLength).Check() ||
      std::memcmp(tail, marker, MarkerLength) != 0)
    return Error();

  // The table is read from the marker backwards; the byte before the first
  // entry is the terminator 0, on which the type of one entry too many lands.
  // Every number is checked in 64 bits against the file before it is kept.
  const qint64 tableEnd = size - MarkerLength;
  qint64 pos = tableEnd;
  qint64 total = 0;
  bool whole = false;
  while (pos >= 1) {
    // The type byte comes first: the terminator may lie closer to the file's
    // start than a whole entry.
    quint8 type = 0;
    if (!Seek(pos - 1).Check() || !ReadByte(type).Check()) break;
    if (type == 0) {
      // The terminator: the blobs must end right before it, so that the
      // kept entries fill the space up to the marker exactly.
      whole = !types.empty() && qint64(offsets.back()) + total + 1 == pos;
      break;
    }
    qint32 length = 0;
    qint32 offset = 0;
    if (pos - EntryLength < 0 || !Seek(pos - EntryLength).Check() || !ReadInt32(length).Check() ||
        !ReadInt32(offset).Check())
      break;
    if (length < 0 || offset < 0) break;
    const qint64 end = qint64(offset) + length;
    if (total + length > size || end > pos - EntryLength) break;
    if (types.empty()) {
      if ((tableEnd - (end + 1)) % EntryLength != 0) break;
    } else if (end != offsets.back()) {
      break;
    }
    types.push_back(type);
    offsets.push_back(offset);
    lengths.push_back(length);
    blobs.push_back(std::make_unique<ByteArray>());
    total += length;
    pos -= EntryLength;
  }
  if (!whole) {
    Forget();
    return Error(ErrDamagedBag, AbsoluteFilePath());
  }
  dataEnd = tableEnd - qint64(EntryLength) * qint64(types.size()) - 1 - total;
  return Error();
}

int BagFile::FindBlob(quint8 type) const {
  const auto found = std::find(types.begin(), types.end(), type);
  return found == types.end() ? -1 : int(found - types.begin());
}

const ByteArray& BagFile::GetBlob(int position) const {
  if (position < 0 || position >= int(blobs.size())) return EmptyBytes();
  return *blobs[size_t(position)];
}

int BagFile::AddBlobCopy(const ByteArray& bytes) {
  blobs.push_back(std::make_unique<ByteArray>(bytes));
  return int(blobs.size()) - 1;
}

bool BagFile::Resize(qint64 size) { return QFile::resize(size); }

Error BagFile::PutBlob(quint8 type, const ByteArray& bytes) {
  if (openFailed) return Error(ErrBagWrite, AbsoluteFilePath());
  if (type == 0) return Error(ErrBagWrite, AbsoluteFilePath());
  const int at = FindBlob(type);
  if (at < 0) {
    types.push_back(type);
    offsets.push_back(0);
    lengths.push_back(0);
    AddBlobCopy(bytes);
  } else {
    *blobs[size_t(at)] = bytes;
    offsets[size_t(at)] = 0;
    lengths[size_t(at)] = qint32(bytes.size());
    DropOthersOfType(type, at);
  }
  modified = true;
  return Error();
}

void BagFile::DropOthersOfType(quint8 type, int kept) {
  // A trailer may list a type twice. Each rewrite turns the table round, so
  // an entry left behind would be the one found next time: a blob just put
  // would read as the old one, and a removed one would come back.
  for (size_t i = 0; i < types.size(); ++i) {
    if (int(i) == kept || types[i] != type) continue;
    types[i] = 0;
    blobs[i]->clear();
  }
}

Error BagFile::ReadBlob(quint8 type, ByteArray& bytes) {
  bytes.clear();
  if (openFailed) return Error(ErrBagRead, AbsoluteFilePath());
  const int at = FindBlob(type);
  if (at < 0) return Error();
  const ByteArray& held = *blobs[size_t(at)];
  if (!held.isEmpty() || lengths[size_t(at)] <= 0) {
    bytes = held;
    return Error();
  }
  Error e = Seek(offsets[size_t(at)]);
  if (e.IsOk()) e = ReadBytes(bytes, lengths[size_t(at)]);
  if (!e.IsOk()) {
    bytes.clear();
    e.MarkSeen();
    return Error(ErrBagRead, AbsoluteFilePath());
  }
  return Error();
}

Error BagFile::LoadTexture(const String& path, Image** out, const ::Size& wanted) {
  if (out) *out = nullptr;
  BagFile file(path, false);
  ByteArray bytes;
  Error error = file.ReadBlob(BlobTexture, bytes);
  if (!error.IsOk() || bytes.isEmpty() || !out) return error;
  auto image = std::make_unique<Image>(ImgGeometry(1, 1, 3));
  error = image->LoadFromBuffer(bytes, &wanted);
  if (!error.IsOk()) return error;
  *out = image.release();
  return Error();
}

Error BagFile::RemoveBlob(quint8 type) {
  if (openFailed) return Error(ErrBagWrite, AbsoluteFilePath());
  DropOthersOfType(type, -1);
  modified = true;
  return Error();
}

Error BagFile::WriteOut(File& out, const char* data, qint64 length) { return out.Write(data, length); }

Error BagFile::WriteBag() {
  modified = false;
  if (openFailed || !writable) return Error(ErrBagWrite, AbsoluteFilePath());

  // Every kept blob comes into memory first: the rewrite replaces the file
  // its offsets point into.
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i] == 0 || !blobs[i]->isEmpty() || lengths[i] <= 0) continue;
    Error e = Seek(offsets[i]);
    if (e.IsOk()) e = ReadBytes(*blobs[i], lengths[i]);
    if (!e.IsOk()) {
      e.MarkSeen();
      return Error(ErrBagRead, AbsoluteFilePath());
    }
  }
  qint64 total = 0;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i] != 0) total += blobs[i]->size();
  if (dataEnd + total + 1 + qint64(EntryLength) * qint64(types.size()) + MarkerLength >
      std::numeric_limits<qint32>::max())
    return Error(ErrBagWrite, AbsoluteFilePath());
  return Rewrite();
}

Error BagFile::Rewrite() {
  const String path = AbsoluteFilePath();
  // The blobs, the terminator, the table and the marker, ready before the
  // old file is touched.
  QByteArray tail;
  std::vector<quint8> keptTypes;
  std::vector<qint32> keptOffsets;
  std::vector<qint32> keptLengths;
  qint64 at = dataEnd;
  for (size_t i = 0; i < types.size(); ++i) {
    if (types[i] == 0) continue;
    keptTypes.push_back(types[i]);
    keptOffsets.push_back(qint32(at));
    keptLengths.push_back(qint32(blobs[i]->size()));
    tail.append(*blobs[i]);
    at += blobs[i]->size();
  }
  if (!keptTypes.empty()) {
    tail.append('\0');
    for (size_t i = 0; i < keptTypes.size(); ++i) {
      PutInt32(tail, keptLengths[i], IsLittleEndian());
      PutInt32(tail, keptOffsets[i], IsLittleEndian());
      tail.append(char(keptTypes[i]));
    }
    tail.append(marker, MarkerLength);
  }

  File out{QString(path)};
  Error e = out.Open(ModeReplace);
  if (e.IsOk()) e = Seek(0);
  QByteArray chunk;
  for (qint64 done = 0; e.IsOk() && done < dataEnd;) {
    const qint64 n = std::min(kCopyChunk, dataEnd - done);
    chunk.resize(int(n));
    e = Read(chunk.data(), n);
    if (e.IsOk()) e = WriteOut(out, chunk.constData(), n);
    done += n;
  }
  if (e.IsOk() && !tail.isEmpty()) e = WriteOut(out, tail.constData(), tail.size());
  if (!e.IsOk()) {
    // The temporary file goes; the old one was never touched.
    out.remove();
    out.Close().MarkSeen();
    e.MarkSeen();
    return Error(ErrBagWrite, path);
  }
  e = out.Close();
  if (!e.IsOk()) {
    e.MarkSeen();
    return Error(ErrBagWrite, path);
  }
  // This handle still reads the file that was replaced; the new one takes its place.
  File::Close().MarkSeen();
  std::vector<std::unique_ptr<ByteArray>> keptBlobs;
  for (size_t i = 0; i < types.size(); ++i)
    if (types[i] != 0) keptBlobs.push_back(std::move(blobs[i]));
  types = std::move(keptTypes);
  offsets = std::move(keptOffsets);
  lengths = std::move(keptLengths);
  blobs = std::move(keptBlobs);
  Error reopened = Open(ModeReadWrite);
  if (!reopened.IsOk()) {
    reopened.MarkSeen();
    openFailed = true;
    return Error(ErrBagRead, path);
  }
  return Error();
}

Error BagFile::Close() {
  Error result;
  if (modified) {
    Error written = WriteBag();
    if (!written.IsOk()) {
      written.Report(String());
      written.MarkSeen();
      result = written;
    }
  }
  if (IsOpen()) {
    Error closed = File::Close();
    if (result.IsOk()) result = closed;
  }
  return result;
}
