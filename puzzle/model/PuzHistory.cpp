/*
 * Turns piece moves into fixed-size records and stacks them in a temporary file. Once Open has
 * found a name, piece records and bracket markers both pass through Put, which queues them while
 * depth is above 0 and writes them at once otherwise. EndAndFlush empties the queue when the
 * outermost bracket closes, and ReadLast pops one record for an undo. The shared failures count
 * holds back flushing until Reset clears it.
 */
#include "puzzle/model/PuzHistory.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <limits>

#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/System.h"
#include "app/graphics/Tray.h"
#include "app/graphics/WinId.h"
#include "Ze4/win/shell/StdDirs.h"
#include "app/options/UserOptions.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/model/PuzzleSeams.h"

namespace {

template <class Field>
bool Fits(qint64 value) {
  // Both limits widen to qint64 for the comparison, so nothing is cut first: for qint16, 32767
  // passes and 32768 does not.
  return value >= std::numeric_limits<Field>::min() && value <= std::numeric_limits<Field>::max();
}

// Going through quint16 keeps the split independent of sign and machine byte order: -2 becomes FE
// FF, and GetLe16 joins these to 0xFFFE and casts back to -2.
void PutLe16(quint8* bytes, qint16 value) {
  bytes[0] = quint8(quint16(value) & 0xFF);
  bytes[1] = quint8(quint16(value) >> 8);
}

qint16 GetLe16(const quint8* bytes) { return qint16(quint16(bytes[0] | (quint16(bytes[1]) << 8))); }

}  // namespace

void HistoryRecord::ToBytes(quint8* bytes) const {
  PutLe16(bytes, index);
  PutLe16(bytes + 2, x);
  PutLe16(bytes + 4, y);
  bytes[6] = quint8(rotation);
  bytes[7] = quint8(window);
}

HistoryRecord HistoryRecord::FromBytes(const quint8* bytes) {
  HistoryRecord record;
  record.index = GetLe16(bytes);
  record.x = GetLe16(bytes + 2);
  record.y = GetLe16(bytes + 4);
  record.rotation = qint8(bytes[6]);
  record.window = qint8(bytes[7]);
  return record;
}

// The rotation is kept in whole steps of 15 degrees, so 270 becomes 18. The checks come before the
// first assignment, so false leaves the caller's record untouched.
bool HistoryRecord::FromPiece(const Piece& piece, HistoryRecord& record) {
  const Rect rect = piece.GetRect();
  const int turn = piece.GetRotation() / 15;
  const int win = piece.GetWindow().Value();
  // A truncated value would put the piece back somewhere it never was.
  if (!Fits<qint16>(piece.GetIndex()) || !Fits<qint16>(rect.x) || !Fits<qint16>(rect.y) || !Fits<qint8>(turn) ||
      !Fits<qint8>(win))
    return false;
  record.index = qint16(piece.GetIndex());
  record.x = qint16(rect.x);
  record.y = qint16(rect.y);
  record.rotation = qint8(turn);
  record.window = qint8(win);
  return true;
}

PuzHistory::PuzHistory() { SetLittleEndian(true); }

PuzHistory::~PuzHistory() {
  Reset();
  if (IsOpen()) {
    Close().MarkSeen();
    Remove().MarkSeen();
  }
}

void PuzHistory::Open(const String& folder) {
  String where = folder;
  if (where.isEmpty())
    where = PuzzleSeams::journalFolder ? PuzzleSeams::journalFolder() : OwnTempFolder();
  if (IsOpen()) Close().MarkSeen();
  const QDir dir(where);
  for (int n = 0; n < kMaxNames; ++n) {
    const QString path = dir.filePath(QString("history%1.tmp").arg(n));
    if (QFileInfo::exists(path)) continue;
    setFileName(path);
    // Created exclusively: a name another running program took in the
    // meantime fails here, and the search goes on.
    if (QFile::open(QIODevice::ReadWrite | QIODevice::NewOnly)) return;
  }
  // The journal stays closed here, so later direct writes fail and are counted, and ReadLast
  // returns null.
  ++failures;
}

void PuzHistory::Reset() {
  failures = 0;
  depth = 0;
  kind = 0;
  {
    MutexLocker lock(&pendingMutex, "history pending");
    pending.clear();
  }
  if (IsOpen()) {
    // The position is the top of the stack and must go back to 0 with the length; IsEmpty looks at
    // it, not at the size.
    Error seek = Seek(0);
    if (!seek.Check()) ++failures;
    resize(0);
  }
}

void PuzHistory::Put(const HistoryRecord& record) {
  if (depth > 0) {
    MutexLocker lock(&pendingMutex, "history pending");
    pending.append(record);
    return;
  }
  if (!WriteRecord(record)) ++failures;
}

bool PuzHistory::WriteRecord(const HistoryRecord& record) {
  quint8 bytes[HistoryRecord::kSize];
  record.ToBytes(bytes);
  return IsOpen() && File::Write(bytes, HistoryRecord::kSize).Check();
}

void PuzHistory::Write(qint16 marker, int kindOfBracket) {
  HistoryRecord record;
  record.index = marker;
  record.x = Fits<qint16>(kindOfBracket) ? qint16(kindOfBracket) : qint16(0);
  Put(record);
}

void PuzHistory::RecordPiece(const Piece& piece) {
  HistoryRecord record;
  if (!HistoryRecord::FromPiece(piece, record)) {
    // Refused rather than truncated; counted, so the bracket it belongs to
    // never reaches the file half recorded.
    ++failures;
    return;
  }
  Put(record);
}

// At depth 2 the first call leaves 1 and returns; the second reaches 0 and writes. With a failure
// counted, the records stay in pending.
void PuzHistory::EndAndFlush() {
  --depth;
  if (depth > 0 || failures != 0) return;
  if (depth < 0) depth = 0;
  QVector<HistoryRecord> records;
  {
    MutexLocker lock(&pendingMutex, "history pending");
    // The swap empties the queue under the lock, so the file writes below run without holding it.
    records.swap(pending);
  }
  for (const HistoryRecord& record : records) {
    if (!WriteRecord(record)) {
      ++failures;
      break;
    }
  }
}

// At position 24 this reads bytes 16 to 23, which moves the position back to 24, so the second
// seek to 16 is what pops the record. The result points to lastRead, which the next successful
// read overwrites.
const HistoryRecord* PuzHistory::ReadLast(qint64& position) {
  if (!IsOpen() || Pos() < HistoryRecord::kSize) return nullptr;
  const qint64 p = Pos() - HistoryRecord::kSize;
  Error seek = Seek(p);
  if (!seek.Check()) ++failures;
  quint8 bytes[HistoryRecord::kSize];
  qint64 got = 0;
  Error read = File::Read(bytes, HistoryRecord::kSize, &got);
  if (read.Check() && got == HistoryRecord::kSize) lastRead = HistoryRecord::FromBytes(bytes);
  position = p;
  Seek(p).MarkSeen();
  return &lastRead;
}

// Records of an open bracket are not in the file yet, so both places must be empty.
bool PuzHistory::IsEmpty() const {
  if (IsOpen() && Pos() != 0) return false;
  MutexLocker lock(&pendingMutex, "history pending");
  return pending.isEmpty();
}

int PuzHistory::CountPending() const {
  MutexLocker lock(&pendingMutex, "history pending");
  return pending.count();
}

// --- The puzzle's side: brackets and the undo of one record ---

void (*Piece::turner)(Piece& piece, int angle, const PosInWin& pivot, bool noBevel) = nullptr;
