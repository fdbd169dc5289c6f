#pragma once
// The framework's file: a QFile with a byte order and typed reads and writes
// that return an Error instead of a flag. Every typed operation reaches the
// bytes through the virtual Write and Read, so an enciphering subclass works
// under all of them unchanged.
//
// Opening with ModeReplace writes into a temporary file beside the target and
// renames it over the target when the file is closed, so the old file stays
// whole until the new one is complete; a write that failed on the way makes
// Close throw the temporary file away instead. The new file reaches the disk
// before it takes the target's place, and the rename reaches it after.

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/ByteArray.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class File : public QFile {
 public:
  // The framework's open mode bits; they combine.
  enum OpenMode : int {
    ModeRead = 0x001,
    ModeReadWrite = 0x002,  // a missing file is created
    ModeReplace = 0x004,    // read and write; the file starts empty
    ModeAppend = 0x008,
    ModeText = 0x100,
  };
  enum FlagBits : quint16 {
    FlagLittleEndian = 0x0001,
    FlagReadCrLf = 0x0010,
    FlagReadCr = 0x0020,
    FlagReadLf = 0x0040,
  };

  File();
  explicit File(const QString& path);
  explicit File(const QFileInfo& info);
  static File FromDirAndName(const String& folder, const String& name);
  File(File&& other) = delete;
  ~File() override;

  void SetFileInfo(const QFileInfo& info);
  void SetFileName(const String& path);

  virtual Error Write(const void* data, qint64 length);
  virtual Error Read(void* data, qint64 length, qint64* countRead = nullptr);

  Error Open(int modeBits);
  // Closes the file; for a file opened with ModeReplace this is where the new
  // content takes the target's place, and a failure to do so is reported.
  Error Close();
  bool IsOpen() const { return isOpen(); }
  qint64 Size() const { return size(); }
  qint64 Pos() const { return pos(); }
  bool AtEnd() const { return atEnd(); }
  bool Exists() const;
  // The file's path, also while it is open for reading (QFile itself then
  // holds a descriptor without a name).
  QString fileName() const override;
  // Qt's own close, which callers reach through QIODevice too: the name the
  // descriptor was opened under goes back to QFile, so that the next open
  // finds the file again.
  void close() override;
  String AbsoluteFilePath() const;
  String FolderPath() const;

  quint16 Flags() const { return flags; }
  bool IsLittleEndian() const { return (flags & FlagLittleEndian) != 0; }
  void SetLittleEndian(bool on);

  Error Seek(qint64 position);
  Error SeekToEnd() { return Seek(Size()); }

  Error ReadByte(quint8& value);
  Error WriteByte(quint8 value);
  Error ReadInt16(qint16& value);
  Error WriteInt16(qint16 value);
  Error ReadInt32(qint32& value);
  Error WriteInt32(qint32 value);
  // n = -1: from the position to the end.
  Error ReadBytes(ByteArray& bytes, qint64 n);
  Error WriteBytes(const QByteArray& bytes, qint64 n = -1);
  // Int16 count, then the bytes; read back with one extra 0 byte at the end.
  Error ReadCountedBytes(ByteArray& bytes);
  Error WriteCountedBytes(const QByteArray& bytes);
  // 16-bit units up to a terminator unit (not stored) or the end of the file.
  Error ReadText16(String& text, quint16 terminator = 0);
  Error WriteText16(const String& text, quint16 terminator = 0);
  String LoadText16(Error& error);
  // Narrow (count, Latin-1 bytes) when the text is Latin-1, else wide
  // (length, 0x00, Text16); *wide receives 1 for the wide layout.
  Error ReadString(String& text);
  Error WriteString(const String& text, int* wide = nullptr);
  Error ReadBytesUntil(ByteArray& bytes, quint8 terminator);
  Error WriteLatin1(const String& text, int endByte = -1);
  Error WriteLine(const String& text);
  Error WriteUtf8(const String& text, const String& second = String::Omitted());
  // Raw units in the stored order, no byte-order handling.
  Error ReadUnits16(quint16* units, int n);

  ByteArray ReadAll();
  Error ReadAllText(String& text);
  void ReadAllLatin1(String& text);
  ArrayP<String> ReadLines(const String& commentSeparator, bool skipEmpty, bool trim);

  Error ReadLine(String& line);
  Error ReadLineUtf8(String& line);
  String ReadStreamLine();

  Error Remove();
  Error RemoveIfExists();
  Error Rename(const String& newName);
  Error MakeFolder();

  bool IsNewerThan(const File& other, qint64* differenceMs = nullptr) const;
  int Compare(File& other, qint64 pos1, qint64 length1, qint64 pos2, qint64 length2);
  quint32 Crc32(qint64 position, qint64 length);

  // Copies a byte range through Read and Write, so either side may be
  // enciphered. A closed destination at position 0 is replaced whole.
  // Progress goes to the parms' receiver as the bytes copied so far.
  Error CopyTo(File& destination, qint64 destPos, qint64 length, qint64 sourcePos,
               const FSParms& parms = FSParms());
  Error CopyToPath(const String& destination, qint64 destPos, qint64 length, qint64 sourcePos,
                   const FSParms& parms = FSParms());
  Error CopyFile(const String& destination, const FSParms& parms = FSParms());
  Error CopyToFolder(const String& folder, const FSParms& parms = FSParms());
  Error CopyIfNewer(const String& destination, const FSParms& parms = FSParms());
  Error MoveTo(const String& destination);

  Error ErrorFromDevice(int deviceCode, int fallbackCode, const String& detail) const;

  // Removes the temporary files that replacements of the target left beside
  // it when the program was ended in the middle of one; the target stays.
  static void RemoveLeftTempFiles(const String& target);
  // The same for every target in the folder whose name ends with the suffix.
  static void RemoveLeftTempFilesIn(const String& folder, const String& suffix);
  // Brings an open descriptor's bytes to the disk (fsync); 0 on success, else
  // -1 with errno set. Tests put in one that records or fails.
  static int (*syncDescriptor)(int descriptor);
  // A test's stand-in for a full disk: the n-th write from now on (1: the
  // next one), in whichever thread it comes, puts half its bytes down and
  // fails with the disk-full error, as a disk that fills up would; it fires
  // once. 0 turns it off again. While it is armed, CopyFile copies through
  // Write too, so a copy can fail in its middle. Off, it costs one relaxed
  // atomic load per write.
  static void FailNthWrite(int n);
  // Writes left until the armed fault fires; 0 when none is armed.
  static int WritesBeforeFault();

 private:
  Error ReadRawLine(QByteArray& bytes, qint64 limit);
  Error ReadLineBytes(QByteArray& bytes);
  Error PutBytes(const void* data, qint64 length);
  Error CopyInBlocks(const String& destination);
  void DiscardReplacement() { replaceFailed = true; }
  // Opens an ordinary file for reading only; a pipe, a device or a folder is
  // refused without waiting on it.
  Error OpenForReading(QIODevice::OpenMode mode);
  // A file open for reading through its descriptor is closed and has its
  // name back, for the QFile calls that go by name.
  void ReleaseDescriptor();

  quint16 flags = FlagLittleEndian;
  // While a ModeReplace file is open: the path it will replace.
  String replaceTarget;
  String replaceReal;  // the file that target names, through a link
  bool replaceFailed = false;
  // While open for reading: the path, which QFile does not know then.
  String readPath;
};
