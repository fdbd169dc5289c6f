#pragma once
// For the score's tests: a web client that records the score requests it is
// given and answers from a script, and a puzzle of a given grid.

#include <QtCore/QList>

#include "puzzle/model/Puzzle.h"
#include "tests/puzzle/PuzzleTestKit.h"
#include "puzzle/files/ScoreClient.h"

namespace scoretest {

class RecordingClient : public ScoreClient {
 public:
  explicit RecordingClient(int interval = 60) : interval(interval), old(ScoreClient::Get()) {
    ScoreClient::Set(this);
  }
  ~RecordingClient() override { ScoreClient::Set(old); }
  RecordingClient(const RecordingClient&) = delete;
  RecordingClient& operator=(const RecordingClient&) = delete;

  int PostInterval() const override { return interval; }
  qint32 ScoreRequest(const String& text, bool synchronous, ScoreReply& reply) override {
    texts << text;
    synchronous_ << synchronous;
    reply.text = answer;
    return ++lastId;
  }

  int interval;
  QList<String> texts;
  QList<bool> synchronous_;
  String answer;
  qint32 lastId = 100;

 private:
  ScoreClient* old;
};

// A puzzle of columns x rows pieces on level 0, with the shape type.
class GridPuzzle : public Puzzle {
 public:
  GridPuzzle(int columns, int rows, int shape = 10) {
    cols[0] = columns;
    this->rows[0] = rows;
    level.shape = shape;
    puztest::SetEmptyPieceSlots(*this, columns * rows);
  }
};

}  // namespace scoretest
