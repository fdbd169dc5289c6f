#pragma once
// The application object of the board's tests: the desk itself, one per
// process, made by the test main, with the game the bindings ask about, the
// pointer and the keyboard put in by each test.

#include <QtCore/QVector>

#include "board/desk/KwAppDesk.h"
#include "tests/Ze4/win/TestApp.h"

namespace desktest {

class DeskTestApp : public KwAppDesk {
 public:
  DeskTestApp() {
    // Posted events are delivered only when a test asks for it.
    StopTimer();
  }

  bool GameInPlay() override { return playing; }
  bool IsDragging() override { return dragged != -1; }
  IdxPiece DraggedPiece() override { return dragged; }
  // The piece whose rectangle (main-board coordinates) holds the point.
  IdxPiece PieceAtPoint(const PosInWin& pos) override {
    ++pieceLookups;
    const Point at = pos.ToWin(WinId::kMainBoard);
    for (int i = 0; i < pieces.Count(); ++i)
      if (pieces.At(i).Contains(at)) return i;
    return -1;
  }

  // Counts what the mode is asked, with the flags of the last question.
  bool IsAllowed(IdNum command, quint16 flags) override {
    ++checks;
    lastCheckFlags = flags;
    if (refused.contains(command.Value())) return false;
    return KwAppDesk::IsAllowed(command, flags);
  }

  // Back to no game, no pieces, nothing dragged.
  void Refresh() {
    playing = false;
    dragged = -1;
    pieces.RemoveAll();
    pieceLookups = 0;
    checks = 0;
    lastCheckFlags = 0;
    refused.clear();
    SetBindings(nullptr);
    shortcutHolders.RemoveAll();
    trayOrder.RemoveAll();
    Windows().trays.Clear();
    gallery = nullptr;
  }

  bool playing = false;
  // The first piece of the dragged group; -1: nothing is dragged.
  IdxPiece dragged = -1;
  ArrayR<Rect> pieces;
  int pieceLookups = 0;
  int checks = 0;
  quint16 lastCheckFlags = 0;
  // Commands the mode refuses.
  QVector<int> refused;
};

inline DeskTestApp* Shared() { return static_cast<DeskTestApp*>(Application::Slot()); }

// The pointer and the keyboard's modifiers for one test.
class InputScope {
 public:
  InputScope(const Point& pointer, int modifiers) : priorPointer(KwAppDesk::pointerPos), priorKeys(KwAppDesk::keyModifiers) {
    current = this;
    this->pointer = pointer;
    this->modifiers = modifiers;
    KwAppDesk::pointerPos = [] { return current->pointer; };
    KwAppDesk::keyModifiers = [] { return current->modifiers; };
  }
  ~InputScope() {
    KwAppDesk::pointerPos = priorPointer;
    KwAppDesk::keyModifiers = priorKeys;
    current = nullptr;
  }
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;

  Point pointer;
  int modifiers = 0;

 private:
  static inline InputScope* current = nullptr;
  Point (*priorPointer)();
  int (*priorKeys)();
};

}  // namespace desktest
