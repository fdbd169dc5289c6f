#pragma once
// The undo journal of piece moves. Before a piece is moved, turned or sent
// to a tray its index, place, rotation and window go into a temporary file
// as an 8-byte record; the records of one operation are bracketed by a start
// and an end marker. The file is used as a stack: its position is the top,
// an undo step reads the record before it and leaves the position at that
// record's start, so the next write replaces it. Bytes beyond the position
// are stale and never read.
//
// While a bracket is open the records wait in memory and reach the file
// together when the outermost bracket ends. Failed opens, writes and seeks
// are counted, never shown; while any is counted nothing more is flushed,
// until the next Reset.
//
// The file is read back, so it is outside input: a record that does not
// name a piece of the puzzle is refused by the undo, and a value that does
// not fit its field is never written.

#include <QtCore/QMutex>
#include <QtCore/QVector>
#include <QtCore/QtGlobal>

#include "Ze4/sys/File.h"
#include "Ze4/sys/String.h"

class MoveAnimation;
class Piece;

// One journal record. A marker has index -1 (start of a bracket) or -2 (end)
// and the bracket's kind in x; the rest is 0.
struct HistoryRecord {
  enum : int { kSize = 8 };
  enum : qint16 { kStart = -1, kEnd = -2 };

  qint16 index = 0;
  qint16 x = 0;
  qint16 y = 0;
  // The rotation div 15.
  qint8 rotation = 0;
  // The low byte of the window id.
  qint8 window = 0;

  bool IsMarker() const { return index < 0; }
  // Little-endian, as the journal stores it.
  void ToBytes(quint8* bytes) const;
  static HistoryRecord FromBytes(const quint8* bytes);
  // The piece's record; false when a value does not fit its field.
  static bool FromPiece(const Piece& piece, HistoryRecord& record);
  bool operator==(const HistoryRecord& other) const {
    return index == other.index && x == other.x && y == other.y && rotation == other.rotation &&
           window == other.window;
  }
};

class PuzHistory : public File {
 public:
  // Kinds of brackets.
  enum : int { KindScatter = 1, KindTrayOut = 2, KindMoveSets = 3, KindDrop = 4 };
  // The largest number tried for the journal's name.
  enum : int { kMaxNames = 10000 };

  PuzHistory();
  // Resets, closes and removes the journal file.
  ~PuzHistory() override;
  PuzHistory(const PuzHistory&) = delete;
  PuzHistory& operator=(const PuzHistory&) = delete;

  // Names and opens the journal: "history" + N + ".tmp" in the folder (the
  // program's temporary folder when empty), with the first N whose name is
  // free. The file is created exclusively, so two running programs never
  // share one. A failure adds 1 to the failures.
  void Open(const String& folder = String());
  // Failures, depth and kind back to 0, nothing pending, the file cut to 0.
  void Reset();
  using File::Write;
  // A marker record (HistoryRecord::kStart or kEnd) of the kind.
  void Write(qint16 marker, int kind);
  void RecordPiece(const Piece& piece);
  // Closes a bracket; the outermost one flushes the pending records.
  void EndAndFlush();
  // The record before the position, with its start in position; null at
  // position 0.
  const HistoryRecord* ReadLast(qint64& position);
  bool IsEmpty() const;

  int Depth() const { return depth; }
  int Kind() const { return kind; }
  void SetKind(int value) { kind = value; }
  void AddDepth(int delta) { depth += delta; }
  int Failures() const { return failures; }
  int CountPending() const;

  // The desk's undo command fills it while it runs.
  MoveAnimation* undoAnimation = nullptr;

 private:
  void Put(const HistoryRecord& record);
  // Writes the record at the position; false when it could not.
  bool WriteRecord(const HistoryRecord& record);

  QVector<HistoryRecord> pending;
  mutable QMutex pendingMutex;
  qint32 depth = 0;
  qint32 kind = 0;
  HistoryRecord lastRead;
  qint32 failures = 0;
};
