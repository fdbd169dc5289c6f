/*
 * Turns a reply body into files with a state machine kept between chunks: state 0 awaits the "pk"
 * mark, 1 the entry count, 3 a name, 4 a size, 5 data, and 6 is the end. ReadPackage() checks the
 * total size, then passes the chunk to ReadDownload() or walks the container through BeginEntry(),
 * WriteEntry() and FinishEntry(). Both ways end in Commit(), which renames the temporary file over
 * its target. The state is never set back, so a reader serves one reply.
 */
#include "net/PackageReader.h"

#include <unistd.h>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <cstdio>

#include "Ze4/sys/ProgressReceiver.h"
#include "Ze4/win/shell/Settings.h"
#include "net/CloudParms.h"
#include "net/NetSettings.h"

namespace {
Error BadPackage() { return CloudParms::MakeError(393, String("bad package")); }
Error TooLarge() { return CloudParms::MakeError(393, String("reply too large")); }

// The entry's path below the folder, or empty when the name may not be
// written there: empty, absolute, with a ".." part, or reaching the folder
// through a symbolic link.
String EntryPathOf(const String& folder, const String& name) {
  if (name.isEmpty() || QDir::isAbsolutePath(name)) return String();
  const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  // A ".." part is refused wherever it stands, even in "a/../b", which would stay below the folder
  // once cleaned.
  if (parts.isEmpty() || parts.contains(QLatin1String(".."))) return String();
  const QString cleaned = QDir::cleanPath(name);
  if (cleaned == QLatin1String(".") || cleaned.startsWith(QLatin1String("../"))) return String();
  const QStringList kept = cleaned.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  QString path = folder;
  // Checks the folders but not the last part: for "a/b/c.png" it tests "a" and "a/b". The file
  // itself may be a link, because rename() replaces the link instead of writing through it.
  for (int i = 0; i + 1 < kept.size(); ++i) {
    path += QLatin1Char('/') + kept.at(i);
    if (QFileInfo(path).isSymLink()) return String();
  }
  return String(folder + "/" + cleaned);
}

std::unique_ptr<QTemporaryFile> TempBeside(const String& target) {
  const QFileInfo info(target);
  // The temporary file lies in the target's own folder because rename() cannot cross file systems.
  // The X's are replaced by a unique part when the file is opened.
  auto temp = std::make_unique<QTemporaryFile>(info.absolutePath() + "/." + info.fileName() +
                                               ".XXXXXX.part");
  temp->setAutoRemove(true);
  return temp;
}
}  // namespace

void AppendPackageName(QByteArray& bytes, const String& name) {
  bytes.append(name.toUtf8());
  bytes.append('\0');
}

void AppendPackageInt(QByteArray& bytes, qint32 value) {
  const quint32 v = quint32(value);
  // Least significant byte first: 258 becomes the bytes 2, 1, 0, 0. The unsigned copy keeps the
  // shifts well defined for negative values.
  for (int k = 0; k < 4; ++k) bytes.append(char((v >> (8 * k)) & 0xff));
}

PackageReader::PackageReader(CloudParms* parms)
    : parms(parms),
      maxEntry(NetSettings::MaxEntryBytes()),
      maxTotal(NetSettings::MaxTotalBytes()) {}

PackageReader::~PackageReader() = default;

bool PackageReader::ReadName(const QByteArray& data, int& pos, QByteArray& name) {
  const int end = data.indexOf('\0', pos);
  // The position stays unchanged on failure, here and in ReadInt(), so the caller can keep the cut
  // field from its first byte and read it again with the next chunk.
  if (end < 0) return false;
  name = data.mid(pos, end - pos);
  pos = end + 1;
  return true;
}

bool PackageReader::ReadInt(const QByteArray& data, int& pos, qint32& value) {
  if (data.size() - pos < 4) return false;
  quint32 v = 0;
  for (int k = 0; k < 4; ++k) v |= quint32(uchar(data.at(pos + k))) << (8 * k);
  value = qint32(v);
  pos += 4;
  return true;
}

void PackageReader::KeepRest(const QByteArray& data, int pos) {
  pending = pos < data.size() ? data.mid(pos) : QByteArray();
}

Error PackageReader::Fail(const Error& error) {
  broken = true;
  pending.clear();
  // Dropping the file also deletes it from the disk, since auto-remove stays on until Commit() has
  // renamed it.
  file.reset();
  return error;
}

Error PackageReader::ReadPackage(const QByteArray& chunk, bool last) {
  // Later calls return an empty error, so the caller has to keep the first one.
  if (broken) return Error();
  received += chunk.size();
  if (received > maxTotal) return Fail(TooLarge());
  if (!parms->DownloadFile().isEmpty()) return ReadDownload(chunk, last);
  if (chunk.isEmpty() || state == 6) return Error();
  QByteArray data = chunk;
  if (!pending.isEmpty()) data = pending + chunk;
  pending.clear();
  int pos = 0;
  while (state != 6) {
    if (state == 5) {
      // Entry data goes straight to the file. With a size of 10 and 4 bytes left in the chunk, 4
      // are written and the loop stops; the next chunk supplies the other 6. A size of 0 writes
      // nothing and finishes at once, leaving an empty file.
      const qint64 n = qMin<qint64>(entrySize - entryWritten, data.size() - pos);
      Error e = WriteEntry(data.constData() + pos, n);
      if (!e.IsOk()) return Fail(e);
      pos += int(n);
      if (entryWritten < entrySize) break;
      e = FinishEntry();
      if (!e.IsOk()) return Fail(e);
      continue;
    }
    const int start = pos;
    bool whole = false;
    if (state == 0 || state == 3) {
      QByteArray name;
      whole = ReadName(data, pos, name);
      if (!whole) {
        // Bounds what is kept in memory: without this limit a body with no zero byte would pile up
        // in pending, chunk after chunk.
        if (data.size() - start > MaxNameBytes) return Fail(BadPackage());
        break;
      }
      if (state == 0) {
        if (name != "pk") return Fail(BadPackage());
        state = 1;
      } else {
        const Error e = BeginEntry(name);
        if (!e.IsOk()) return Fail(e);
        state = 4;
      }
    } else {
      qint32 value = 0;
      if (!ReadInt(data, pos, value)) break;
      if (value < 0) return Fail(BadPackage());
      if (state == 1) {
        entryCount = value;
        // A package without entries is complete right after its count.
        state = value == 0 ? 6 : 3;
      } else {
        if (value > maxEntry) return Fail(TooLarge());
        entrySize = value;
        entryWritten = 0;
        state = 5;
      }
    }
  }
  // In state 5 the chunk has been used up, and in state 6 further bytes are ignored. Otherwise a
  // field was cut off and its first part is kept. A body that ends early gives no error here;
  // IsComplete() then stays false.
  if (state != 5 && state != 6) KeepRest(data, pos);
  return Error();
}

Error PackageReader::BeginEntry(const QByteArray& rawName) {
  const String folder = QDir::cleanPath(parms->PackageFolder());
  const String path = EntryPathOf(folder, String(rawName));
  // The name is judged before mkpath() runs, so a refused entry creates no folder.
  if (path.isEmpty()) return BadPackage();
  const QString parent = QFileInfo(path).absolutePath();
  if (!QDir().mkpath(parent)) return Error(IdNum(372), String(parent));
  entryPath = path;
  file = TempBeside(path);
  if (!file->open()) return Error(IdNum(359), path);
  return Error();
}

Error PackageReader::WriteEntry(const char* data, qint64 length) {
  if (length > 0 && file->write(data, length) != length) return Error(IdNum(360), entryPath);
  entryWritten += qint32(length);
  return Error();
}

Error PackageReader::FinishEntry() {
  const Error e = Commit(*file, entryPath);
  file.reset();
  if (!e.IsOk()) return e;
  parms->AddWrittenFile(entryPath);
  // The record's own list serves as the entry counter, so it must be empty when the package
  // starts. With a count of 3, the first two files lead back to state 3 and the third to state 6.
  state = parms->WrittenFiles().Count() >= entryCount ? 6 : 3;
  return Error();
}

Error PackageReader::Commit(QTemporaryFile& temp, const String& target) {
  // The data is forced to the disk before the rename; otherwise a crash could leave the target's
  // name on a file whose contents were never stored.
  if (!temp.flush() || ::fsync(temp.handle()) != 0) return Error(IdNum(360), target);
  // QTemporaryFile creates its file for the owner alone; the finished file is to be readable by
  // others too.
  temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                      QFileDevice::ReadOther);
  const QByteArray from = QFile::encodeName(temp.fileName());
  temp.close();
  // rename() puts the new file in the old one's place in one step.
  if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
    return Error(IdNum(365), target);
  // Switched off just after the rename has worked, so each failure above still removes the
  // temporary file.
  temp.setAutoRemove(false);
  return Error();
}

Error PackageReader::ReadDownload(const QByteArray& chunk, bool last) {
  // Reached for an empty first chunk as well, so an empty body still produces a file once last is
  // set.
  if (state == 0) {
    file = TempBeside(parms->DownloadFile());
    if (!file->open()) return Fail(Error(IdNum(359), parms->DownloadFile()));
    {
      // A temporary file that a crash leaves behind goes at the next start.
      QMutexLocker locker(&NetSettings::Lock());
      if (QSettings* store = NetSettings::CommonSettings()) {
        AppendNumberedSetting(*store, String("NetDownloadingTemp"),
                              Value(QVariant(file->fileName())));
        store->sync();
      }
    }
    state = 5;
    ProgressReceiver* progress = parms->Progress();
    const String size = parms->ReplyHeader(String("file_size"));
    if (progress && !size.isEmpty()) progress->SetRange(0, size.ToInt());
  }
  if (state == 5 && !chunk.isEmpty() && file->write(chunk) != chunk.size())
    return Fail(Error(IdNum(360), parms->DownloadFile()));
  // The flag keeps a repeated final call from committing again, when the file object is already
  // gone.
  if (last && !renamed) {
    const Error e = Commit(*file, parms->DownloadFile());
    if (!e.IsOk()) return Fail(e);
    file.reset();
    renamed = true;
  }
  if (ProgressReceiver* progress = parms->Progress()) progress->AddFraction(float(chunk.size()));
  return Error();
}
