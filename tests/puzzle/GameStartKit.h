#pragma once
// For the tests of the game start and the load: a board side that also
// records the start's calls (with the thread each came on), a puzzle with
// a working picture ready to start, the posted game events as text, and a
// listener of the load notices.
//
//   startkit::StartSink sink;
//   startkit::ReadyPuzzle puzzle(3, 4);      // 3 x 4 pieces of 40 x 30
//   QVERIFY(puzzle.StartGame().Check());
//   QCOMPARE(startkit::PostedGameEvents(), QStringList({"Notice 12448", "New 0"}));

#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QThread>
#include <memory>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Object.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/AppHooks.h"
#include "Ze4/sys/ErrorReporter.h"
#include "image/Image.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/image/ImageTestKit.h"
#include "tests/puzzle/BoardSinkKit.h"

namespace startkit {

class StartSink : public boardtest::BoardSink {
 public:
  // The thread of every call of the game start's own operations.
  QVector<QThread*> threads;
  ScatterParms scatter;
  // What PictureSizeOnBoard answers when set.
  bool fixedSize = false;
  SizeF boardSize;

  void PrepareDeskForGame(bool showActionBar) override { Note(QString("PrepareDesk %1").arg(showActionBar)); }
  void LayOutPuzzleArea(bool sizeOnly) override { Note(QString("LayOutPuzzleArea %1").arg(sizeOnly)); }
  void PlaceMiniImageAtStart() override { Note("PlaceMiniImage"); }
  void CreateTrays() override { Note("CreateTrays"); }
  void RelayoutTrays() override { Note("RelayoutTrays"); }
  void ReadTraysState(const String& text) override { Note("ReadTraysState " + QString(text)); }
  void SetUpMirrorBoards(bool on) override { Note(QString("SetUpMirrorBoards %1").arg(on)); }
  void FocusBoard() override { Note("FocusBoard"); }
  void FadeBoard(int ms) override { Note(QString("FadeBoard %1").arg(ms)); }
  int Scatter(Puzzle&, const ScatterParms& parms) override {
    scatter = parms;
    Note("Scatter");
    return 1;
  }
  SelColor* StartColourWorker(Puzzle&) override { return Note("StartColourWorker"), nullptr; }
  ScoreView* CreateMiniScore(Puzzle&) override { return Note("CreateMiniScore"), nullptr; }
  void BringIntoView(Piece& piece) override { Note(QString("BringIntoView %1").arg(piece.index)); }
  void EnsureDefaultBackground(Puzzle&) override { Note("EnsureDefaultBackground"); }
  void ReplaceMiniImage() override { Note("ReplaceMiniImage"); }
  void SetGameInPlay(bool on) override { Note(QString("SetGameInPlay %1").arg(on)); }
  void PostBoardCommand(int cmd, qint64 param) override { Note(QString("PostBoardCommand %1 %2").arg(cmd).arg(param)); }
  SizeF PictureSizeOnBoard(const Size& picture, bool preview, float pieceScale) override {
    return fixedSize ? boardSize : NullBoardGeometry::PictureSizeOnBoard(picture, preview, pieceScale);
  }

 private:
  void Note(const QString& call) {
    calls << call;
    threads << QThread::currentThread();
  }
};

// A colour grouping that runs until it is stopped, as a slow one does on
// its own thread, reading the pieces' cut images: counts the stops that
// find an image freed or written since the grouping started on it.
class ReadingWorkerSink : public StartSink {
 public:
  int starts = 0;
  int writtenWhileRead = 0;

  SelColor* StartColourWorker(Puzzle& puzzle) override {
    StartSink::StartColourWorker(puzzle);
    reading = &puzzle;
    ++starts;
    seen = Snapshot();
    return FakeColourWorker();
  }
  bool IsColourGroupingReady(SelColor&) override { return reading == nullptr; }
  void StopColourWorker(SelColor* worker) override {
    StartSink::StopColourWorker(worker);
    if (reading && Snapshot() != seen) ++writtenWhileRead;
    reading = nullptr;
  }

 private:
  // Each piece's cut image: where it is and its pixels.
  QStringList Snapshot() const {
    QStringList images;
    for (int i = 0; i < reading->CountPieces(); ++i) {
      const Image* cut = reading->GetPiece(i)->cutImage;
      images << (cut ? QString::number(quintptr(cut)) + ":" + ze4test::PixelBytes(*cut).toBase64() : QString());
    }
    return images;
  }

  Puzzle* reading = nullptr;
  QStringList seen;
};

// A puzzle of rows x cols pieces of 40 x 30 on a picture of that size, its
// header read: the game start can run on it.
class ReadyPuzzle : public Puzzle {
 public:
  ReadyPuzzle(int gridRows, int gridCols) {
    rows[0] = gridRows;
    cols[0] = gridCols;
    // Mosaic: every piece is its plain cell.
    level.shape = 4;
    SetPicture(ze4test::MakeImage(gridCols * 40, gridRows * 30, 3, 7));
    workingPicture = ze4test::MakeImage(gridCols * 40, gridRows * 30, 3, 7);
  }
};

// A game event or load notice as text: "New 1", "Notice 12448", "Reset";
// empty for any other event.
inline QString GameEventText(Evn& event) {
  if (event.kind == EvnKwNewPuzzle::evnKind)
    return QString("New %1").arg(static_cast<EvnKwNewPuzzle&>(event).payloadValue);
  if (event.kind == EvnKwResetPuzzle::evnKind) return "Reset";
  if (event.kind == EvnCommand::evnKind && static_cast<EvnCommand&>(event).cmd == IdNum(Puzzle::CmdLoadNotice))
    return QString("Notice %1").arg(static_cast<EvnCommand&>(event).param);
  return QString();
}

// The game events and load notices waiting in the queue, in order, each
// once however many objects it goes to.
inline QStringList PostedGameEvents() {
  QStringList seen;
  for (int i = 0; QueueRecord* record = QueueRecordAt(i); ++i) {
    const QString text = record->event ? GameEventText(*record->event) : QString();
    if (!text.isEmpty() && (seen.isEmpty() || seen.last() != text)) seen << text;
  }
  return seen;
}

// Hears the game events and load notices delivered to every object, each
// once however often it comes on.
class Listener : public Object {
 public:
  QStringList heard;
  long Event(Evn& event) override {
    const QString text = GameEventText(event);
    if (!text.isEmpty() && (heard.isEmpty() || heard.last() != text)) heard << text;
    return Object::Event(event);
  }
};

// For one test: the errors that would be shown to the player are caught
// and their codes kept, in order; posted events left over are dropped.
class ReportScope {
 public:
  ReportScope() : previous(SetErrorReporter(Note)), alive(AppHooks::alive) {
    AppHooks::alive = true;
    Codes().clear();
  }
  ~ReportScope() {
    DiscardQueue();
    SetErrorReporter(previous);
    AppHooks::alive = alive;
  }
  ReportScope(const ReportScope&) = delete;
  ReportScope& operator=(const ReportScope&) = delete;

  static QList<int>& Codes() {
    static QList<int> codes;
    return codes;
  }

 private:
  // Reports may come from the worker pool's threads.
  static QMutex& CodesMutex() {
    static QMutex mutex;
    return mutex;
  }

  // The text goes to the log as well: a test that fails on an unexpected
  // report then says which error it was and where it came from.
  static void Note(ErrorData& record, const String& extra) {
    qWarning("caught report %d: %s", record.Code().Value(), qPrintable(ErrorText(record) + extra));
    QMutexLocker lock(&CodesMutex());
    Codes() << record.Code().Value();
    record.SetFlag(ErrorData::Reported);
  }

  ReportErrorFn previous;
  bool alive;
};

}  // namespace startkit
