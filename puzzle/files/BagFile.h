#pragma once
// A file that carries named blobs behind its ordinary content: small byte
// arrays known by a one-byte type (105 the stored thumbnail, 108 the labels,
// 120 a texture the puzzle brings for its background)
// in a trailer at the end of the file:
//
//   data end D | blob contents back to back | 0 | per blob: length (32-bit),
//   offset (32-bit), type (1 byte) | "##bag##"
//
// Integers are big-endian unless the little-endian flag is set. A file
// without blobs has no trailer and ends at D. Readers of the content stop
// at DataEnd().
//
// The trailer comes from outside: every length and offset is checked against
// the file's size, and a trailer that is not whole and consistent is refused
// as a whole, so that the content end stays the file's end and a later
// rewrite of the blobs can never cut the content short. Rewriting goes
// through a temporary file beside the target that is renamed over it, so the
// old file stays whole until the new one is complete.

#include <memory>
#include <vector>

#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/File.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class Image;

class BagFile : public File {
 public:
  enum : quint8 { BlobThumbnail = 105, BlobLabels = 108, BlobTexture = 120 };
  enum : int {
    ErrMissing = 357,
    ErrBagWrite = 360,
    ErrBagRead = 361,
    // A trailer that does not hold together; the text is the path.
    ErrDamagedBag = 13820,
  };
  static constexpr int MarkerLength = 7;
  static constexpr int EntryLength = 9;
  static const char marker[MarkerLength + 1];

  // Opens the file (read-only, or for reading and writing) and reads its
  // trailer. A file that cannot be opened, or is missing (it is never
  // created here), sets OpenFailed; every blob operation then answers 360 or
  // 361 with the path.
  BagFile(const String& path, bool writable);
  // Writes the trailer when a blob was put or removed since the last write;
  // that write's error goes unlooked-at, so the player sees it.
  ~BagFile() override;
  BagFile(const BagFile&) = delete;
  BagFile& operator=(const BagFile&) = delete;

  // Reads the trailer afresh; an error (ErrDamagedBag) when a marker is
  // there but its table does not hold together: then no blob is kept and
  // the data end is the file's size.
  Error ReadBag();
  // A put or a remove covers every entry listed under the type.
  Error PutBlob(quint8 type, const ByteArray& bytes);
  // Empty bytes when the type is not listed.
  Error ReadBlob(quint8 type, ByteArray& bytes);
  Error RemoveBlob(quint8 type);
  // Writes the kept blobs and the trailer behind the data end; with none
  // kept the file ends at its data end.
  Error WriteBag();
  // Writes pending blobs (an error of that write is reported), closes the
  // file and returns its status.
  Error Close();

  // The background texture stored in the puzzle file, decoded into a new
  // three-channel picture of the wanted size; no picture when the file
  // stores none.
  static Error LoadTexture(const String& path, Image** out, const ::Size& wanted);

  int FindBlob(quint8 type) const;
  const ByteArray& GetBlob(int position) const;
  int AddBlobCopy(const ByteArray& bytes);
  // Truncates or extends the open file.
  bool Resize(qint64 size);

  qint64 DataEnd() const { return dataEnd; }
  int BlobCount() const { return int(types.size()); }
  quint8 TypeAt(int position) const { return types[size_t(position)]; }
  qint32 OffsetAt(int position) const { return offsets[size_t(position)]; }
  qint32 LengthAt(int position) const { return lengths[size_t(position)]; }
  bool IsWritable() const { return writable; }
  bool IsModified() const { return modified; }
  bool OpenFailed() const { return openFailed; }
  // The open's error, or the trailer's (ErrDamagedBag); empty when both went well.
  const Error& Status() const { return status; }

 protected:
  // Every byte of a rewrite passes here; tests fail it to see that the old
  // file survives.
  virtual Error WriteOut(File& out, const char* data, qint64 length);

 private:
  void Forget();
  Error Rewrite();
  // Marks every entry of the type but the one at `kept` (-1: all) removed.
  void DropOthersOfType(quint8 type, int kept);

  qint64 dataEnd = 0;
  // In the order the entries were read: the last blob in the file first.
  std::vector<quint8> types;
  std::vector<qint32> offsets;
  std::vector<qint32> lengths;
  std::vector<std::unique_ptr<ByteArray>> blobs;
  bool writable = false;
  bool modified = false;
  bool openFailed = false;
  Error status;
};
