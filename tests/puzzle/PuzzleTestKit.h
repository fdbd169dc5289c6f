#pragma once
// Scopes for the puzzle tests: texts by id on the game's application, the
// locale pinned, the current puzzle set for a while.

#include <QtCore/QLocale>
#include <initializer_list>
#include <utility>

#include "Ze4/win/shell/Translator.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"
#include "tests/app/KwTestApp.h"

namespace puztest {

// The application with the given texts by id, and dates and numbers in
// American English; both go back when the scope ends.
class Texts {
 public:
  Texts(std::initializer_list<std::pair<int, const char*>> texts = {}) {
    auto* table = new Translator;
    for (const auto& entry : texts) table->Add(String(entry.second), entry.first);
    fresh.App().SetTranslator(table);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  ~Texts() {
    fresh.App().SetTranslator(nullptr);
    QLocale::setDefault(QLocale::system());
  }
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;

  kwtest::KwTestApp& App() { return fresh.App(); }

 private:
  kwtest::FreshKwApp fresh;
};

// Fills the list of all pieces with n empty slots: for tests that need only
// the count, never a piece.
inline void SetEmptyPieceSlots(Puzzle& puzzle, int n) {
  puzzle.pieces.Clear();
  for (int i = 0; i < n; ++i) puzzle.pieces.Add(static_cast<Piece*>(nullptr));
}

// A puzzle whose piece count a test sets.
class TestPuzzle : public Puzzle {
 public:
  void SetPieceCount(int n) { SetEmptyPieceSlots(*this, n); }
};

// The puzzle is the current one while the scope lasts.
class CurrentScope {
 public:
  explicit CurrentScope(Puzzle& puzzle) : before(Puzzle::Current()) { Puzzle::SetCurrent(&puzzle); }
  ~CurrentScope() { Puzzle::SetCurrent(before); }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  Puzzle* before;
};

}  // namespace puztest
