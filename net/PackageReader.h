#pragma once
// Writes the body of a package reply to disk as it arrives, chunk by chunk:
// either one download file, or the entries of a package container. Nothing
// is held in memory but a container field cut by a chunk boundary.
//
// The container: "pk" and a zero byte, the entry count, then per entry a
// zero-ended UTF-8 name, the size and the data; integers 32-bit signed, least
// significant byte first. Each file is written to a temporary file beside it
// and renamed over it only when whole, so a reply cut short leaves no half
// file and never empties an old one.

#include <QtCore/QByteArray>
#include <QtCore/QTemporaryFile>
#include <memory>

#include "Ze4/sys/Error.h"
#include "Ze4/sys/String.h"

class CloudParms;

class PackageReader {
 public:
  enum : int { MaxNameBytes = 4096 };

  explicit PackageReader(CloudParms* parms);
  ~PackageReader();
  PackageReader(const PackageReader&) = delete;
  PackageReader& operator=(const PackageReader&) = delete;

  // Feeds one chunk of the body; last marks the final one. The error is
  // that of this call: empty, 393 for a bad container or a body beyond the
  // limits, or a file's error. After an error further chunks do nothing.
  Error ReadPackage(const QByteArray& chunk, bool last);
  // The download mode, for parameters that name a download file.
  Error ReadDownload(const QByteArray& chunk, bool last);

  // One zero-ended name or one integer at the position, which advances;
  // false when the field has not arrived whole.
  static bool ReadName(const QByteArray& data, int& pos, QByteArray& name);
  static bool ReadInt(const QByteArray& data, int& pos, qint32& value);
  // Keeps the bytes from the position on for the next chunk.
  void KeepRest(const QByteArray& data, int pos);

  qint64 Received() const { return received; }
  // The container's entries have all been written.
  bool IsComplete() const { return state == 6; }
  bool IsRenamed() const { return renamed; }

 private:
  Error Fail(const Error& error);
  Error BeginEntry(const QByteArray& rawName);
  Error WriteEntry(const char* data, qint64 length);
  Error FinishEntry();
  // The file's data is on the disk, then it takes the target's name.
  Error Commit(QTemporaryFile& temp, const String& target);

  int state = 0;
  CloudParms* parms;
  bool renamed = false;
  bool broken = false;
  qint32 entryCount = 0;
  qint64 received = 0;
  QByteArray pending;
  String entryPath;
  qint32 entrySize = 0;
  qint32 entryWritten = 0;
  std::unique_ptr<QTemporaryFile> file;
  qint64 maxEntry;
  qint64 maxTotal;
};

// The two field forms of the container.
void AppendPackageName(QByteArray& bytes, const String& name);
void AppendPackageInt(QByteArray& bytes, qint32 value);
