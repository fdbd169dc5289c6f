#include "Ze4/sys/File.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "Ze4/sys/Codec.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/StrParser.h"

namespace {

enum FileCode : int {
  kMissing = 357,
  kOpenFailed = 359,
  kWriteFailed = 360,
  kReadFailed = 361,
  kEndOfFile = 362,
  kPermissions = 363,
  kRenameFailed = 365,
  kRemoveFailed = 366,
  kCopyFailed = 367,
  kSeekBeyondEnd = 368,
  kSameFile = 369,
  kSeekFailed = 370,
  kNoTargetFolder = 375,
  kTargetExists = 376,
  kNoSource = 377,
  kNegativeCount = 381,
};

// The 16-bit count fields bound what the counted forms can hold.
constexpr int kMaxCounted = 32767;
constexpr int kMaxWideUnits = 16382;
constexpr int kCollectBuffer = 2048;
constexpr qint64 kCompareBlock = 0x10000;
constexpr qint64 kCrcBuffer = 0x40000;
// A copy moves its range with one buffer; past this size a bigger buffer only
// costs memory.
constexpr qint64 kMaxCopyBuffer = qint64(64) << 20;
// The most bytes a QByteArray holds: its size is an int, and its one
// allocation also carries the header and the closing 0 byte.
constexpr qint64 kMaxArrayBytes =
    qint64(std::numeric_limits<int>::max()) - qint64(sizeof(QByteArrayData)) - 1;

// The reason an open for reading gives for what is not a file of bytes.
const char* const kNotAFileReason = "This is not an ordinary file but a pipe, a device or a folder.";

String TooLargeDetail(const String& path, qint64 n) {
  return path + "\n" + String(QStringLiteral("%1 bytes are more than can be read at once").arg(n));
}

// Both paths name one existing file. Paths compare as the file system does;
// a missing path is never the same file as anything.
bool IsSameExistingFile(const QString& path1, const QString& path2) {
  return FileInfo(String(path1)).IsSameFile(FileInfo(String(path2)));
}

// A name beside the target that no file has yet; the file that will take the
// target's place is written there first.
QString TempPathBeside(const QString& target) {
  const QFileInfo info(target);
  for (;;) {
    const QString candidate = info.absolutePath() + "/." + info.fileName() + "." +
                              QString::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
    if (!QFileInfo::exists(candidate)) return candidate;
  }
}

// The name of a temporary file that TempPathBeside makes for the target's
// name: the dot, the name, a dot, the random part in base 36, ".tmp".
bool IsTempNameFor(const QString& entry, const QString& targetName) {
  const QString head = "." + targetName + ".";
  const QLatin1String tail(".tmp");
  if (!entry.startsWith(head) || !entry.endsWith(tail)) return false;
  const QStringRef random = entry.midRef(head.size(), entry.size() - head.size() - tail.size());
  if (random.isEmpty() || random.size() > 7) return false;
  for (const QChar c : random)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// Puts the finished temporary file in the target's place in one step: POSIX
// rename replaces an existing target atomically, which QFile::rename refuses.
bool ReplaceWith(const QString& temp, const QString& target) {
  return std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) ==
         0;
}

// The system's reason for a failed write (a full disk, a file too large),
// which says what to mend. Qt loses it when a write stops part-way, so the
// call's errno comes first.
String SystemReason(const QFile& file) {
  if (errno != 0) return String(QString::fromLocal8Bit(std::strerror(errno)));
  return String(file.errorString());
}

int SyncDescriptor(int descriptor) {
#if defined(Q_OS_UNIX)
  return ::fsync(descriptor);
#else
  (void)descriptor;
  return 0;
#endif
}

// A rename lives in the folder: until the folder's entries are on the disk, a
// power cut can still bring back the old name.
void SyncFolder(const QString& folder) {
#if defined(Q_OS_UNIX)
  const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  File::syncDescriptor(descriptor);
  ::close(descriptor);
#else
  (void)folder;
#endif
}

// Writes left until the armed disk-full fault; 0 when none is armed.
std::atomic<int> writeFaultCountdown{0};

// Counts one write against an armed fault; true for the write that fails.
bool TakeWriteFault() {
  int left = writeFaultCountdown.load(std::memory_order_relaxed);
  while (left > 0) {
    if (writeFaultCountdown.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel))
      return left == 1;
  }
  return false;
}

// The blocks an armed fault's copies are written in: several writes for any
// file of some size, so that the fault can fall in a copy's middle.
constexpr qint64 kFaultCopyBlock = 4096;

char* AllocateHalving(qint64& size) {
  while (size > 0) {
    if (char* buffer = new (std::nothrow) char[size_t(size)]) return buffer;
    size /= 2;
  }
  return nullptr;
}

// Every byte, NUL bytes included (QString's QByteArray overload stops at NUL).
String Latin1(const QByteArray& bytes) {
  return String(QString::fromLatin1(bytes.constData(), bytes.size()));
}

String Utf8UpToNul(const QByteArray& bytes) {
  return String(
      QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), uint(bytes.size())))));
}

}  // namespace

int (*File::syncDescriptor)(int descriptor) = &SyncDescriptor;

void File::FailNthWrite(int n) { writeFaultCountdown.store(std::max(0, n), std::memory_order_release); }

int File::WritesBeforeFault() { return writeFaultCountdown.load(std::memory_order_acquire); }

File::File() = default;

File::File(const QString& path) { SetFileInfo(QFileInfo(path)); }

File::File(const QFileInfo& info) : QFile(info.filePath()) { SetFileInfo(info); }

File File::FromDirAndName(const String& folder, const String& name) {
  return File(QFileInfo(QDir(folder), name));
}

File::~File() {
  if (isOpen() || !replaceTarget.isEmpty()) Close();
}

void File::SetFileInfo(const QFileInfo& info) { QFile::setFileName(info.absoluteFilePath()); }

void File::SetFileName(const String& path) { QFile::setFileName(path); }

bool File::Exists() const { return readPath.isEmpty() ? QFile::exists() : QFileInfo::exists(readPath); }

QString File::fileName() const { return readPath.isEmpty() ? QFile::fileName() : QString(readPath); }

String File::AbsoluteFilePath() const {
  if (!replaceTarget.isEmpty()) return replaceTarget;
  if (!readPath.isEmpty()) return readPath;
  return QFileInfo(*this).absoluteFilePath();
}

void File::close() {
  QFile::close();
  ReleaseDescriptor();
}

void File::ReleaseDescriptor() {
  if (readPath.isEmpty()) return;
  QFile::close();
  QFile::setFileName(readPath);
  readPath.clear();
}

Error File::OpenForReading(QIODevice::OpenMode mode) {
  const String path = AbsoluteFilePath();
  // Opened without waiting and checked on the descriptor that is then read:
  // a pipe without a writer would hold the open for ever, a device the reads,
  // and a file swapped for one after a check by name would still be opened.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Error(kOpenFailed, path + "\n" + QString::fromLocal8Bit(std::strerror(errno)));
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return Error(kOpenFailed, path + "\n" + kNotAFileReason);
  }
  const int fdFlags = ::fcntl(fd, F_GETFL);
  if (fdFlags != -1) ::fcntl(fd, F_SETFL, fdFlags & ~O_NONBLOCK);
  // Once handed over, the descriptor is QFile's to close, also when it is
  // refused.
  if (!QFile::open(fd, mode, QFileDevice::AutoCloseHandle)) return Error(kOpenFailed, path + "\n" + errorString());
  // QFile knows no name for a descriptor it was given; the file keeps it.
  readPath = path;
  return Error();
}

String File::FolderPath() const { return QFileInfo(AbsoluteFilePath()).absolutePath(); }

void File::SetLittleEndian(bool on) {
  flags = on ? quint16(flags | FlagLittleEndian) : quint16(flags & ~FlagLittleEndian);
}

// ---- Opening and closing

Error File::Open(int bits) {
  QIODevice::OpenMode mode = QIODevice::NotOpen;
  if (bits & ModeRead) mode |= QIODevice::ReadOnly;
  if (bits & (ModeReadWrite | ModeReplace)) mode |= QIODevice::ReadWrite;
  if (bits & ModeAppend) mode |= QIODevice::Append;
  if (bits & ModeText) mode |= QIODevice::Text;
  const String path = AbsoluteFilePath();
  const bool replace = (bits & ModeReplace) && !(bits & ModeAppend) && !isOpen();
  if (!(bits & (ModeReadWrite | ModeReplace)) && !QFile::exists()) return Error(kMissing, path);

  if (!replace) {
    // A file of the program's own resources is no file on disk.
    if ((bits & ModeRead) && !(bits & (ModeReadWrite | ModeReplace | ModeAppend)) && !isOpen() &&
        QFileInfo(QFile::fileName()).isNativePath())
      return OpenForReading(mode);
    if (!QFile::open(mode)) return Error(kOpenFailed, path + "\n" + errorString());
    if (!(bits & ModeAppend) && !QFile::seek(0)) return ErrorFromDevice(error(), kSeekFailed, "");
    return Error();
  }

  // The old file must be one we could have truncated; opening it without
  // truncation asks the system exactly that and leaves it untouched.
  const QFileInfo targetInfo(path);
  if (targetInfo.exists()) {
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
      return Error(kOpenFailed, path + "\n" + probe.errorString());
  }
  // Through a symbolic link the file it points to is replaced, not the link.
  const QString real = targetInfo.isSymLink() && targetInfo.exists()
                           ? targetInfo.canonicalFilePath()
                           : QString(path);
  QString temp;
  do {
    temp = TempPathBeside(real);
    QFile::setFileName(temp);
    if (QFile::open(mode | QIODevice::NewOnly)) break;
    const QString reason = errorString();
    const bool taken = QFileInfo::exists(temp);
    QFile::setFileName(path);
    if (!taken) return Error(kOpenFailed, path + "\n" + reason);
  } while (true);
  if (targetInfo.exists()) setPermissions(QFile::permissions(path));
  replaceTarget = path;
  replaceReal = real;
  replaceFailed = false;
  return Error();
}

Error File::Close() {
  errno = 0;
  const bool flushed = !isOpen() || !isWritable() || flush();
  String reason = flushed ? String() : SystemReason(*this);
  // The new content must be on the disk before its name replaces the old
  // file's: otherwise a crash of the system can leave the name on an empty
  // or half-written file.
  bool synced = true;
  if (flushed && !replaceFailed && isOpen() && !replaceTarget.isEmpty() && syncDescriptor(handle()) != 0) {
    synced = false;
    reason = QString::fromLocal8Bit(std::strerror(errno));
  }
  QFile::close();
  ReleaseDescriptor();
  if (replaceTarget.isEmpty()) return Error();

  const QString temp = fileName();
  const String target = replaceTarget;
  replaceTarget.clear();
  QFile::setFileName(target);
  // A write that failed has been reported already; the old file stays as it was.
  if (replaceFailed || !flushed || !synced) {
    const bool reported = replaceFailed && flushed && synced;
    replaceFailed = false;
    QFile::remove(temp);
    if (reported) return Error();
    return Error(kWriteFailed, reason.isEmpty() ? target : String(target + "\n" + reason));
  }
  if (!ReplaceWith(temp, replaceReal)) {
    const String why = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    return Error(kRenameFailed, target + "--" + why);
  }
  SyncFolder(QFileInfo(replaceReal).absolutePath());
  return Error();
}

void File::RemoveLeftTempFiles(const String& target) {
  const QFileInfo info(target);
  const QDir folder(info.absolutePath());
  const QString name = info.fileName();
  // No pattern of the name: a name may hold the pattern's own characters.
  const QStringList found = folder.entryList(QStringList{".*.tmp"}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : found)
    if (IsTempNameFor(entry, name)) QFile::remove(folder.filePath(entry));
}

void File::RemoveLeftTempFilesIn(const String& folderPath, const String& suffix) {
  const QDir folder(folderPath);
  const QStringList found = folder.entryList(QStringList{".*.tmp"}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : found) {
    // The target's name is what lies between the leading dot and the random part.
    const int randomDot = entry.lastIndexOf('.', entry.size() - 5);
    if (randomDot <= 1) continue;
    const QString targetName = entry.mid(1, randomDot - 1);
    if (targetName.endsWith(suffix) && IsTempNameFor(entry, targetName)) QFile::remove(folder.filePath(entry));
  }
}

// ---- Byte level

Error File::Write(const void* data, qint64 length) {
  if (length <= 0) return Error();
  if (Q_UNLIKELY(writeFaultCountdown.load(std::memory_order_relaxed) != 0) && TakeWriteFault()) {
    QFile::write(static_cast<const char*>(data), length / 2);
    QFile::flush();
    replaceFailed = true;
    errno = ENOSPC;
    return Error(kWriteFailed, AbsoluteFilePath() + "\n" + QString::fromLocal8Bit(std::strerror(ENOSPC)));
  }
  errno = 0;
  if (QFile::write(static_cast<const char*>(data), length) < length) {
    replaceFailed = true;
    const String reason = SystemReason(*this);
    return Error(kWriteFailed, reason.isEmpty() ? AbsoluteFilePath() : String(AbsoluteFilePath() + "\n" + reason));
  }
  return Error();
}

Error File::Read(void* data, qint64 length, qint64* countRead) {
  if (length <= 0) {
    if (countRead) *countRead = 0;
    return Error();
  }
  const qint64 got = QFile::read(static_cast<char*>(data), length);
  if (countRead) *countRead = got;
  if (got >= length) return Error();
  return Error(pos() + length < size() ? kReadFailed : kEndOfFile, AbsoluteFilePath());
}

// Every write of the typed operations comes through here, so a failure in an
// overriding Write still keeps a replaced file from being committed.
Error File::PutBytes(const void* data, qint64 length) {
  Error e = Write(data, length);
  if (!e.IsOk()) replaceFailed = true;
  return e;
}

Error File::Seek(qint64 position) {
  if (QFile::seek(position)) return Error();
  if (size() < position) return Error(kSeekBeyondEnd, "");
  return ErrorFromDevice(error(), kSeekFailed, "");
}

Error File::ErrorFromDevice(int deviceCode, int fallbackCode, const String& detail) const {
  switch (deviceCode) {
    case QFileDevice::ReadError:
      return Error(kReadFailed, "");
    case QFileDevice::WriteError:
      return Error(kWriteFailed, "");
    case QFileDevice::PermissionsError:
      return Error(kPermissions, "");
    case QFileDevice::CopyError:
      return Error(kCopyFailed, "");
    default:
      return Error(fallbackCode, detail.isEmpty() ? AbsoluteFilePath() : detail);
  }
}

// ---- Typed values

Error File::ReadByte(quint8& value) { return Read(&value, 1); }

Error File::WriteByte(quint8 value) { return PutBytes(&value, 1); }

Error File::ReadInt16(qint16& value) {
  quint8 b[2];
  Error e = Read(b, 2);
  if (!e.IsOk()) return e;
  value = qint16(IsLittleEndian() ? (b[0] | (b[1] << 8)) : ((b[0] << 8) | b[1]));
  return e;
}

Error File::WriteInt16(qint16 value) {
  const quint16 v = quint16(value);
  quint8 b[2];
  if (IsLittleEndian()) {
    b[0] = quint8(v);
    b[1] = quint8(v >> 8);
  } else {
    b[0] = quint8(v >> 8);
    b[1] = quint8(v);
  }
  return PutBytes(b, 2);
}

Error File::ReadInt32(qint32& value) {
  quint8 b[4];
  Error e = Read(b, 4);
  if (!e.IsOk()) return e;
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v |= quint32(b[IsLittleEndian() ? i : 3 - i]) << (8 * i);
  value = qint32(v);
  return e;
}

Error File::WriteInt32(qint32 value) {
  const quint32 v = quint32(value);
  quint8 b[4];
  for (int i = 0; i < 4; ++i) b[IsLittleEndian() ? i : 3 - i] = quint8(v >> (8 * i));
  return PutBytes(b, 4);
}

Error File::ReadBytes(ByteArray& bytes, qint64 n) {
  if (n < 0) n = std::max<qint64>(0, size() - pos());
  // A count the array cannot hold would be cut to int while the read still
  // takes n bytes, past the end of the buffer: refuse it and read nothing.
  if (n > kMaxArrayBytes) {
    bytes.clear();
    return Error(kReadFailed, TooLargeDetail(AbsoluteFilePath(), n));
  }
  try {
    bytes = QByteArray(int(n), '\0');
  } catch (const std::bad_alloc&) {
    bytes.clear();
    return Error(kReadFailed, TooLargeDetail(AbsoluteFilePath(), n));
  }
  return Read(bytes.data(), n);
}

Error File::WriteBytes(const QByteArray& bytes, qint64 n) {
  // Never more than the array holds.
  if (n < 0 || n > bytes.size()) n = bytes.size();
  return PutBytes(bytes.constData(), n);
}

Error File::ReadCountedBytes(ByteArray& bytes) {
  qint16 n = 0;
  Error e = ReadInt16(n);
  if (!e.IsOk()) return e;
  if (n < 0) return Error(kNegativeCount, AbsoluteFilePath());
  bytes = QByteArray(n + 1, '\0');
  return Read(bytes.data(), n);
}

Error File::WriteCountedBytes(const QByteArray& bytes) {
  // A longer array cannot be told by its count; writing it would corrupt
  // everything that follows.
  if (bytes.size() > kMaxCounted) return Error(kWriteFailed, AbsoluteFilePath());
  Error e = WriteInt16(qint16(bytes.size()));
  if (!e.IsOk()) return e;
  return PutBytes(bytes.constData(), bytes.size());
}

Error File::ReadText16(String& text, quint16 terminator) {
  text.clear();
  QChar buffer[kCollectBuffer];
  int n = 0;
  while (!AtEnd()) {
    qint16 unit = 0;
    Error e = ReadInt16(unit);
    if (!e.IsOk()) return e;
    if (quint16(unit) == terminator) break;
    buffer[n++] = QChar(ushort(unit));
    if (n == kCollectBuffer) {
      text.append(buffer, n);
      n = 0;
    }
  }
  text.append(buffer, n);
  return Error();
}

Error File::WriteText16(const String& text, quint16 terminator) {
  for (QChar c : text) {
    if (c.unicode() == 0) break;
    if (!WriteInt16(qint16(c.unicode())).Check()) return Error(kWriteFailed, AbsoluteFilePath());
  }
  // A text without its terminator would run into whatever follows it.
  return WriteInt16(qint16(terminator));
}

String File::LoadText16(Error& error) {
  const bool opened = !isOpen();
  if (opened) {
    Error e = Open(ModeRead);
    if (!e.IsOk()) {
      error = e;
      return String();
    }
  }
  String text;
  error = ReadText16(text, 0);
  if (opened) Close();
  return text;
}

Error File::ReadString(String& text) {
  qint16 n = 0;
  Error e = ReadInt16(n);
  if (!e.IsOk()) return e;
  const qint64 afterCount = pos();
  quint8 first = 1;
  // An empty narrow text may be the last thing in the file.
  const bool gotFirst = ReadByte(first).Check();
  if (n > 0 && gotFirst && first == 0) return ReadText16(text, 0);
  e = Seek(afterCount);
  if (!e.IsOk()) return e;
  text.clear();
  if (n <= 0) return Error();
  QByteArray bytes(n, '\0');
  e = Read(bytes.data(), n);
  if (e.IsOk()) text = Latin1(bytes);
  return e;
}

Error File::WriteString(const String& text, int* wide) {
  if (text.IsLatin1()) {
    if (wide) *wide = 0;
    return WriteCountedBytes(text.toLatin1());
  }
  if (wide) *wide = 1;
  int units = text.indexOf(QChar(0));
  if (units < 0) units = text.size();
  if (units > kMaxWideUnits) return Error(kWriteFailed, AbsoluteFilePath());
  const qint64 p0 = pos();
  Error e = WriteInt16(0);
  if (!e.IsOk()) return e;
  const qint64 p1 = pos();
  if (!(e = WriteByte(0)).IsOk()) return e;
  if (!(e = WriteText16(text, 0)).IsOk()) return e;
  const qint64 end = pos();
  // The length counts what follows it, known only now.
  if (!(e = Seek(p0)).IsOk()) return e;
  if (!(e = WriteInt16(qint16(end - p1))).IsOk()) return e;
  return Seek(end);
}

Error File::ReadBytesUntil(ByteArray& bytes, quint8 terminator) {
  bytes.clear();
  char buffer[kCollectBuffer];
  int n = 0;
  while (!AtEnd()) {
    quint8 b = 0;
    Error e = ReadByte(b);
    if (!e.IsOk()) return e;
    if (b == terminator) break;
    buffer[n++] = char(b);
    if (n == kCollectBuffer) {
      bytes.append(buffer, n);
      n = 0;
    }
  }
  bytes.append(buffer, n);
  return Error();
}

Error File::WriteLatin1(const String& text, int endByte) {
  const QByteArray bytes = text.toLatin1();
  Error e = PutBytes(bytes.constData(), bytes.size());
  if (!e.IsOk() || endByte < 0) return e;
  return WriteByte(quint8(endByte));
}

Error File::WriteLine(const String& text) { return WriteLatin1(text, '\n'); }

Error File::WriteUtf8(const String& text, const String& second) {
  const QByteArray bytes = text.toUtf8();
  Error e = PutBytes(bytes.constData(), bytes.size());
  if (!e.IsOk() || second.isEmpty()) return e;
  const QByteArray more = second.toUtf8();
  return PutBytes(more.constData(), more.size());
}

Error File::ReadUnits16(quint16* units, int n) { return Read(units, qint64(n) * 2); }

// ---- Whole-file reads

ByteArray File::ReadAll() {
  const bool opened = !isOpen();
  if (opened) Open(ModeRead).MarkSeen();
  // Through Read, so an enciphered file gives its plain bytes.
  ByteArray bytes;
  if (isOpen()) ReadBytes(bytes, -1).MarkSeen();
  if (opened) Close().MarkSeen();
  return bytes;
}

Error File::ReadAllText(String& text) {
  ByteArray bytes;
  Error e = ReadBytes(bytes, -1);
  text = Utf8UpToNul(bytes);
  return e;
}

void File::ReadAllLatin1(String& text) { text = Latin1(ReadAll()); }

ArrayP<String> File::ReadLines(const String& commentSeparator, bool skipEmpty, bool trim) {
  ArrayP<String> lines;
  // Every line is a piece, trimmed; blank lines stay (the tokenizer would
  // merge a run of them into one separator).
  for (const QString& line : Utf8UpToNul(ReadAll()).split('\n')) {
    String piece = line.trimmed();
    if (!commentSeparator.isEmpty()) piece = StrParser(piece, commentSeparator).GetToken();
    if (skipEmpty && piece.trimmed().isEmpty()) continue;
    if (trim) piece = String(piece.trimmed());
    lines.Add(piece);
  }
  return lines;
}

// ---- Line reads

// The bytes up to and with the next line feed, at most limit of them (none
// when negative), read through Read so that an enciphering subclass hands out
// deciphered lines; the file is left just after the bytes taken.
Error File::ReadRawLine(QByteArray& bytes, qint64 limit) {
  bytes.clear();
  constexpr qint64 kChunk = 512;
  char chunk[kChunk];
  while (limit < 0 || bytes.size() < limit) {
    const qint64 start = pos();
    const qint64 want = limit < 0 ? kChunk : std::min<qint64>(kChunk, limit - bytes.size());
    qint64 got = 0;
    Read(chunk, want, &got).MarkSeen();
    if (got <= 0) break;
    const void* feed = std::memchr(chunk, '\n', size_t(got));
    if (feed) {
      const qint64 take = static_cast<const char*>(feed) - chunk + 1;
      bytes.append(chunk, int(take));
      if (take < got) return Seek(start + take);
      return Error();
    }
    bytes.append(chunk, int(got));
    if (got < want) break;
  }
  if (bytes.isEmpty()) return Error(AtEnd() ? kEndOfFile : kReadFailed, AbsoluteFilePath());
  return Error();
}

Error File::ReadLineBytes(QByteArray& bytes) {
  // As QIODevice::readLine with a buffer of 10000: one byte stays for its NUL.
  constexpr qint64 kLineLimit = 10000 - 1;
  Error e = ReadRawLine(bytes, kLineLimit);
  if (!e.IsOk()) {
    bytes.clear();
    return e;
  }
  if (bytes.endsWith("\r\n")) {
    bytes.chop(2);
    flags |= FlagReadCrLf;
  } else if (bytes.endsWith('\n')) {
    bytes.chop(1);
    flags |= FlagReadLf;
  } else if (bytes.endsWith('\r')) {
    bytes.chop(1);
    flags |= FlagReadCr;
  }
  return Error();
}

Error File::ReadLine(String& line) {
  QByteArray bytes;
  Error e = ReadLineBytes(bytes);
  line = Latin1(bytes);
  return e;
}

Error File::ReadLineUtf8(String& line) {
  QByteArray bytes;
  Error e = ReadLineBytes(bytes);
  line = Utf8UpToNul(bytes);
  return e;
}

String File::ReadStreamLine() {
  QByteArray bytes;
  ReadRawLine(bytes, -1).MarkSeen();
  if (bytes.endsWith('\n')) bytes.chop(1);
  if (bytes.endsWith('\r')) bytes.chop(1);
  return String(QString::fromUtf8(bytes));
}

// ---- Whole-file operations

Error File::Remove() {
  ReleaseDescriptor();
  const bool existed = QFile::exists();
  const String path = AbsoluteFilePath();
  if (QFile::remove()) return Error();
  return Error(kRemoveFailed, existed ? path : "inexistent " + path);
}

Error File::RemoveIfExists() { return Exists() ? Remove() : Error(); }

Error File::Rename(const String& newName) {
  ReleaseDescriptor();
  const String path = AbsoluteFilePath();
  if (QFile::rename(newName)) return Error();
  return Error(kRenameFailed, path + "--" + newName);
}

Error File::MakeFolder() {
  const String folder = FolderPath();
  if (QFileInfo::exists(folder)) return Error();
  return Dir().MakePath(folder);
}

bool File::IsNewerThan(const File& other, qint64* differenceMs) const {
  const QDateTime mine = QFileInfo(AbsoluteFilePath()).lastModified();
  const QDateTime theirs = QFileInfo(other.AbsoluteFilePath()).lastModified();
  if (differenceMs) *differenceMs = theirs.msecsTo(mine);
  return mine > theirs;
}

int File::Compare(File& other, qint64 pos1, qint64 length1, qint64 pos2, qint64 length2) {
  const bool opened1 = !isOpen(), opened2 = !other.isOpen();
  const qint64 start1 = pos(), start2 = other.pos();
  if (opened1) Open(ModeRead);
  if (opened2) other.Open(ModeRead);
  if (length1 < 1) length1 = size() - pos1;
  if (length2 < 1) length2 = other.size() - pos2;
  length1 = std::min(length1, size());
  length2 = std::min(length2, other.size());

  int result = 0;
  if (length1 != length2) {
    result = length1 < length2 ? -1 : 1;
  } else {
    QByteArray block1(int(std::min(kCompareBlock, std::max<qint64>(length1, 0))), '\0');
    QByteArray block2(block1.size(), '\0');
    Seek(pos1);
    other.Seek(pos2);
    qint64 rest = length1;
    while (rest > 0 && !AtEnd()) {
      const qint64 chunk = std::min<qint64>(rest, block1.size());
      Read(block1.data(), chunk);
      other.Read(block2.data(), chunk);
      const int diff = std::memcmp(block1.constData(), block2.constData(), size_t(chunk));
      if (diff != 0) {
        result = diff < 0 ? -1 : 1;
        break;
      }
      rest -= chunk;
    }
  }
  if (opened1)
    Close();
  else
    Seek(start1);
  if (opened2)
    other.Close();
  else
    other.Seek(start2);
  return result;
}

quint32 File::Crc32(qint64 position, qint64 length) {
  const bool opened = !isOpen();
  const qint64 start = pos();
  if (opened) Open(ModeRead);
  const qint64 available = std::max<qint64>(0, size() - position);
  if (length <= 0 || length > available) length = available;
  qint64 bufferSize = std::min(kCrcBuffer, std::max<qint64>(length, 1));
  char* buffer = AllocateHalving(bufferSize);
  quint32 crc = 0;
  Seek(position);
  qint64 rest = length;
  while (buffer && rest > 0) {
    const qint64 chunk = std::min(rest, bufferSize);
    if (!Read(buffer, chunk).IsOk()) break;
    crc = crc32(crc, buffer, chunk);
    rest -= chunk;
  }
  delete[] buffer;
  if (opened)
    Close();
  else
    Seek(start);
  return crc;
}

// ---- Copies

Error File::CopyTo(File& destination, qint64 destPos, qint64 length, qint64 sourcePos,
                   const FSParms& parms) {
  const String sourcePath = AbsoluteFilePath();
  if (!Exists()) return Error(kNoSource, sourcePath);
  if (IsSameExistingFile(sourcePath, destination.AbsoluteFilePath()))
    return Error(kSameFile, sourcePath + "\n\n" + destination.AbsoluteFilePath());

  const qint64 available = std::max<qint64>(0, size() - sourcePos);
  if (length < 0 || length > available) length = available;

  const bool openedSource = !isOpen();
  if (openedSource) {
    Error e = Open(ModeRead);
    if (!e.IsOk()) return e;
  }
  const bool openedDest = !destination.isOpen();
  if (openedDest) {
    // Only a copy that starts the destination afresh may create it; writing
    // into the middle of a file needs that file open already.
    Error e = destination.Open(destPos == 0 ? ModeReplace : 0);
    if (!e.IsOk()) {
      if (openedSource) Close();
      return e;
    }
  }

  qint64 bufferSize = std::min(std::max<qint64>(length, 1), kMaxCopyBuffer);
  char* buffer = AllocateHalving(bufferSize);
  Error result = Seek(sourcePos);
  if (result.IsOk()) result = destination.Seek(destPos);
  qint64 rest = buffer ? length : 0;
  while (result.IsOk() && rest > 0) {
    const qint64 chunk = std::min(rest, bufferSize);
    result = Read(buffer, chunk);
    if (result.IsOk()) result = destination.PutBytes(buffer, chunk);
    rest -= chunk;
    if (result.IsOk() && parms.progress)
      parms.progress->SetFractionText(float(length - rest), String());
  }
  delete[] buffer;

  if (openedSource) Close();
  if (openedDest) {
    if (!result.IsOk()) destination.DiscardReplacement();
    Error closed = destination.Close();
    if (result.IsOk()) result = closed;
  }
  parms.ApplyPermissions(destination.AbsoluteFilePath());
  return result;
}

Error File::CopyToPath(const String& destination, qint64 destPos, qint64 length, qint64 sourcePos,
                       const FSParms& parms) {
  if (IsSameExistingFile(AbsoluteFilePath(), destination)) return Error(kSameFile, destination);
  File target(destination);
  return CopyTo(target, destPos, length, sourcePos, parms);
}

Error File::CopyFile(const String& destination, const FSParms& parms) {
  const String source = AbsoluteFilePath();
  // Copying onto itself would first throw away what it copies.
  if (IsSameExistingFile(source, destination))
    return Error(kSameFile, source + "\n\n" + destination);
  // The copy goes beside the destination first, so an existing destination
  // stays whole until the copy is complete.
  ReleaseDescriptor();
  if (Q_UNLIKELY(writeFaultCountdown.load(std::memory_order_relaxed) != 0)) {
    Error e = CopyInBlocks(destination);
    if (!e.IsOk()) e.SetDetail(e.Detail() + "\n" + source + " -> " + destination);
    parms.ApplyPermissions(destination);
    return e;
  }
  const QString temp = TempPathBeside(destination);
  if (!QFile::copy(temp)) {
    Error e = ErrorFromDevice(error(), kCopyFailed, "");
    QFile::remove(temp);
    e.SetDetail(e.Text() + "\n" + source + " -> " + destination);
    parms.ApplyPermissions(destination);
    return e;
  }
  if (!ReplaceWith(temp, destination)) {
    const String reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile::remove(temp);
    parms.ApplyPermissions(destination);
    return Error(kCopyFailed, reason + "\n" + source + " -> " + destination);
  }
  parms.ApplyPermissions(destination);
  return Error();
}

// CopyFile's copy made through Write, block by block, for an armed write
// fault to meet; ModeReplace keeps the destination whole until the copy is
// complete, and the copy gets the source's permissions as QFile::copy gives
// them.
Error File::CopyInBlocks(const String& destination) {
  File target(destination);
  Error e = target.Open(ModeReplace);
  if (!e.IsOk()) return e;
  e = Open(ModeRead);
  char buffer[kFaultCopyBlock];
  while (e.IsOk() && !atEnd()) {
    const qint64 got = QFile::read(buffer, kFaultCopyBlock);
    if (got < 0) e = ErrorFromDevice(error(), kCopyFailed, "");
    else e = target.PutBytes(buffer, got);
  }
  if (isOpen()) Close();
  if (!e.IsOk()) target.DiscardReplacement();
  Error closed = target.Close();
  if (e.IsOk()) e = closed;
  if (e.IsOk()) QFile::setPermissions(destination, permissions());
  return e;
}

Error File::CopyToFolder(const String& folder, const FSParms& parms) {
  if (!QFileInfo::exists(folder)) QDir().mkpath(folder);
  return CopyFile(folder + "/" + QFileInfo(AbsoluteFilePath()).fileName(), parms);
}

Error File::CopyIfNewer(const String& destination, const FSParms& parms) {
  if (IsSameExistingFile(AbsoluteFilePath(), destination)) return Error();
  if (QFileInfo::exists(destination)) {
    File other(destination);
    if (!IsNewerThan(other)) return Error();
  }
  return CopyFile(destination, parms);
}

Error File::MoveTo(const String& destination) {
  String target = destination;
  const QFileInfo asGiven(target);
  if (asGiven.isDir())
    target = asGiven.absoluteFilePath() + "/" + QFileInfo(AbsoluteFilePath()).fileName();
  const QFileInfo info(target);
  if (!QFileInfo(info.absolutePath()).isDir()) return Error(kNoTargetFolder, info.absolutePath());
  if (info.exists()) return Error(kTargetExists, target);
  Error e = CopyFile(target);
  if (e.IsOk()) return Remove();
  File partial(target);
  if (partial.Exists()) partial.Remove().MarkSeen();
  return e;
}
