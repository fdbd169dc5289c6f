// The members of Image that read and write pictures.

#include <QtCore/QStringList>
#include <cstring>

#include "Ze4/sys/File.h"
#include "Ze4/sys/FileEncr.h"
#include "image/Image.h"
#include "image/ImagePart.h"
#include "image/ImgEngine.h"
#include "image/ImgParms.h"

namespace {
// Loads pictures from whole files, parts of files, memory or devices, and writes them back;
// decoding and encoding are left to gImgEngine. A path text may itself carry a position, a length
// and a key, which ParseSpec splits off so that Load can choose between the engine's file reader
// and a part read through File or FileEncr. Such a part is fetched whole by ReadImagePart and
// decoded from memory, whereas ImagePartDevice offers a part as a Qt device that is read in
// chunks. Load, LoadFromBuffer and LoadFromDevice also record their outcome in status.
struct LoadSpec {
  String path;
  bool enciphered = false;
  QByteArray key;
  qint32 plainPrefix = 0;
  qint64 offset = 0;
  qint64 length = 0;
};

// A missing token reads as 0.
qint64 Number(const QStringList& tokens, int i) { return i < tokens.size() ? tokens.at(i).trimmed().toLongLong() : 0; }

// A text that starts with "::" overrides the offset and length arguments. "::a.dat::100::50" means
// 50 bytes from offset 100 of a.dat. A second token starting with x or X holds the key and shifts
// the numbers: "::a.dat::xK::16::100::50" adds key K and a plain prefix of 16.
LoadSpec ParseSpec(const String& spec, qint64 offset, qint64 length) {
  LoadSpec out;
  if (!spec.startsWith("::")) {
    out.path = spec;
    out.offset = offset;
    out.length = length;
    return out;
  }
  const QStringList tokens = spec.mid(2).split("::");
  out.path = tokens.value(0);
  const QString second = tokens.value(1);
  if (second.startsWith('x', Qt::CaseInsensitive)) {
    out.enciphered = true;
    out.key = second.mid(1).toLatin1();
    out.plainPrefix = qint32(Number(tokens, 2));
    out.offset = Number(tokens, 3);
    out.length = Number(tokens, 4);
  } else {
    out.offset = Number(tokens, 1);
    out.length = Number(tokens, 2);
  }
  return out;
}
}  // namespace

// A constructor cannot return an Error, so the caller has to look at status.
Image::Image(const String& spec, const ::Size* wanted, int channels, qint64 offset)
    : Image(ImgGeometry(0, 0, channels)) {
  status = Load(spec, wanted, offset, 0);
}

Error Image::Load(const String& spec, const ::Size* wanted, qint64 offset, qint64 length) {
  const LoadSpec parsed = ParseSpec(spec, offset, length);
  // An image made without a channel count is loaded with 3 channels.
  if (geom.channels == 0) geom.channels = 3;
  Error result;
  // Offset 0 hands the path itself to the engine, and the parsed length is not used. Only this
  // branch keeps the path in source.
  if (parsed.offset == 0) {
    result = gImgEngine->LoadFile(parsed.path, this, wanted);
    source = parsed.path;
  } else if (parsed.enciphered) {
    FileEncr file(parsed.path, parsed.key, parsed.plainPrefix);
    result = file.Open(File::ModeRead);
    if (result.IsOk()) result = LoadPart(file, wanted, parsed.offset, parsed.length);
  } else {
    File file(parsed.path);
    result = file.Open(File::ModeRead);
    if (result.IsOk()) result = LoadPart(file, wanted, parsed.offset, parsed.length);
  }
  // Also records failures to open or read, which end before LoadFromBuffer could set status.
  status = result;
  return result;
}

// Reads the bytes of a part into memory. Offset 0 without a length means the whole device; at
// another offset a length of 0 or less reads nothing. A device that was already open is left open.
Error ReadImagePart(File& device, qint64 offset, qint64 length, ByteArray& bytes) {
  const bool opened = !device.IsOpen();
  if (opened) {
    Error e = device.Open(File::ModeRead);
    if (!e.IsOk()) return e;
  }
  if (offset == 0 && length <= 0) length = device.Size();
  // A length from a damaged record must not make a huge buffer: what the
  // file cannot hold is a short read before anything is allocated.
  if (length < 0) length = 0;
  // Subtracting avoids the overflow that offset + length could cause. For a size of 1000 and
  // offset 900, a length of 200 exceeds the remaining 100 and gives error 362.
  if (offset < 0 || length > device.Size() - offset) return Error(362, device.AbsoluteFilePath());
  // The buffer's size is an int, so a longer part is refused before the cast below could cut it.
  if (length > qint64(INT_MAX) - 1) return Error(361, device.AbsoluteFilePath());
  device.Seek(offset).MarkSeen();
  bytes.resize(int(length));
  Error e = device.Read(bytes.data(), length);
  if (!e.IsOk()) return e;
  if (opened) device.Close().MarkSeen();
  return Error();
}

// A range outside the file leaves the device closed with status set, so status has to be checked
// before reading.
ImagePartDevice::ImagePartDevice(File& file, qint64 offset, qint64 length)
    : file(file), offset(offset), length(length) {
  if (offset < 0 || length < 0 || length > file.Size() - offset) {
    status = Error(362, file.AbsoluteFilePath());
    return;
  }
  // Unbuffered: the device keeps its own chunk, and pos() is where a read
  // starts.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

// Serves reads from one cached chunk and refills it when the position leaves it. For a part of
// 300000 bytes the first fill takes 262144 and the next, at 262144, the remaining 37856. At the
// end of the part it returns 0.
qint64 ImagePartDevice::readData(char* data, qint64 maxSize) {
  // Long enough that the file is read in few calls, short enough to stay in
  // the cache while the decoder takes it.
  constexpr qint64 kChunk = 256 * 1024;
  qint64 at = pos();
  qint64 done = 0;
  while (done < maxSize && at < length) {
    // True for an empty chunk as well, and after a seek backwards or past the cached bytes.
    if (at < chunkAt || at >= chunkAt + chunk.size()) {
      const qint64 n = qMin(kChunk, length - at);
      chunk.resize(int(n));
      qint64 got = 0;
      Error e = file.Seek(offset + at);
      if (e.IsOk()) e = file.Read(chunk.data(), n, &got);
      // A short read counts as a failure. The chunk is emptied so that its bytes are not served
      // later, and bytes already copied are still returned; -1 is given only when there are none.
      if (!e.IsOk() || got != n) {
        e.MarkSeen();
        chunk.clear();
        return done > 0 ? done : -1;
      }
      chunkAt = at;
    }
    const qint64 n = qMin(maxSize - done, chunkAt + chunk.size() - at);
    std::memcpy(data + done, chunk.constData() + (at - chunkAt), size_t(n));
    done += n;
    at += n;
  }
  return done;
}

Error Image::LoadPart(File& device, const ::Size* wanted, qint64 offset, qint64 length) {
  if (geom.channels == 0) geom.channels = 3;
  ByteArray bytes;
  Error e = ReadImagePart(device, offset, length, bytes);
  if (!e.IsOk()) return e;
  return LoadFromBuffer(bytes, wanted);
}

Error Image::LoadFromBuffer(const ByteArray& bytes, const ::Size* wanted) {
  status = gImgEngine->LoadBuffer(bytes, this, wanted);
  // The pixels now come from memory, so a path from an earlier load must not stay behind.
  source = String();
  return status;
}

Error Image::LoadFromDevice(QIODevice& device, const ::Size* wanted) {
  status = gImgEngine->LoadDevice(&device, this, wanted);
  source = String();
  return status;
}

// Decodes like LoadFromBuffer but leaves setting status and source out, so the result is only in
// the returned Error.
Error Image::ReadBuffer(const ByteArray& bytes, const ::Size* wanted) {
  return gImgEngine->LoadBuffer(bytes, this, wanted);
}

Error Image::WriteBuffer(ByteArray& bytes, const ImgParms& parms) { return gImgEngine->SaveBuffer(bytes, this, parms); }

// Encodes into memory first, so a failed encoding returns before the file is touched.
Error Image::WriteToFile(File& file, qint64 position, const ImgParms& parms) {
  ByteArray bytes;
  Error e = gImgEngine->SaveBuffer(bytes, this, parms);
  if (!e.IsOk()) return e;
  file.Seek(position).MarkSeen();
  return file.Write(bytes.constData(), bytes.size());
}

bool Image::FromClipboard() { return gImgEngine->GetClipboard(this); }

void Image::ToClipboard() { gImgEngine->SetClipboard(this); }
