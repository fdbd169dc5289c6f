/*
 * Puts one object behind every board role, so that model code under test runs without real windows
 * while its calls pile up as text in one list. The constructor swaps this object and its own desk
 * into the process-wide slots and the destructor puts back what was there, so sinks must end in
 * the reverse order of their making. Commands append to the list; queries answer from public
 * fields a test sets beforehand and leave no trace in it. Tests then search the list by prefix or
 * compare it whole.
 */
#pragma once
// A board for the puzzle tests, in every role: it records every call the puzzle model
// makes of the windows, in order, and publishes a desk with the board as
// window -1 and six trays numbered 0 to 5, on screens the test gives.
// Installed while it lives.
//
//   boardtest::BoardSink sink;                 // one 1920 x 1080 screen
//   boardtest::BoardSink two({Rect(0, 0, 1920, 1080), Rect(1920, 0, 1280, 1024)});
//   ... piece->MoveTo(PosInWin(Point(5, 5), 2));
//   QCOMPARE(sink.Tray(2)->count, 1);
//   QVERIFY(sink.Has("Invalidate 2 "));

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include <QtWidgets/QWidget>
#include <memory>
#include <utility>

#include "app/graphics/DeskWindows.h"
#include "app/graphics/Tray.h"
#include "puzzle/model/BoardControls.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardLayoutRecord.h"
#include "puzzle/model/BoardRepaint.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/ColourGrouping.h"
#include "puzzle/model/GameWindows.h"
#include "puzzle/model/PieceAnimations.h"
#include "puzzle/model/PlayState.h"
#include "puzzle/model/ScoreDisplay.h"
#include "puzzle/model/SoundsAndNotices.h"
#include "puzzle/model/TrayRecords.h"
#include "puzzle/model/TrayWindows.h"
#include "tests/Ze4/win/ScreenTestKit.h"

namespace boardtest {

// The form every logged rectangle takes: Rect(5, 6, 10, 20) gives "5,6 10x20". Tests match this
// text, so a change here changes what they must expect.
inline QString RectText(const Rect& r) {
  return QString("%1,%2 %3x%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

// The Null bases supply the role methods not overridden here, and those leave nothing in the list.
// A subclass can override more of them and append to the same list.
class BoardSink : public NullBoardRepaint,
                  public NullBoardGeometry,
                  public NullBoardLayoutRecord,
                  public NullCarriedSprite,
                  public NullTrayWindows,
                  public NullTrayRecords,
                  public NullBoardControls,
                  public NullScoreDisplay,
                  public NullSoundsAndNotices,
                  public NullPieceAnimations,
                  public NullGameWindows,
                  public NullPlayState,
                  public NullColourGrouping {
 public:
  enum : int { kTrays = 6 };

  // The earlier roles and desk are read in the initialisers, before the body installs its own;
  // read any later, they would be this sink's and the destructor would restore nothing.
  explicit BoardSink(const QVector<Rect>& screenRects = {Rect(0, 0, 1920, 1080)})
      : screens(screenRects, 0.25f), priorRoles(BoardRoles::Installed()),
        priorDesk(DeskWindows::Current()) {
    board = std::make_unique<QWidget>();
    board->setGeometry(screenRects.value(0).x, screenRects.value(0).y, 800, 600);
    // The desk gets a bare pointer; the unique_ptr member keeps ownership of the widget.
    desk.puzzleWindows.push_back({board.get(), WinId(WinId::kMainBoard)});
    for (int i = 0; i < kTrays; ++i) desk.trays.Add(new ::Tray(i));
    DeskWindows::SetCurrent(&desk);
    BoardRoles::Install(BoardRoles::PlayedBy(this));
  }
  ~BoardSink() override {
    BoardRoles::Install(priorRoles);
    DeskWindows::SetCurrent(priorDesk);
  }
  // The installed roles point at this very object, and a copy's destructor would restore the
  // earlier ones a second time.
  BoardSink(const BoardSink&) = delete;
  BoardSink& operator=(const BoardSink&) = delete;

  // The tray of the number, null when the puzzle's Close deleted it.
  ::Tray* Tray(int number) const { return FindTrayById(desk.trays, number); }

  // Stand-ins the model only holds and hands back; never dereferenced.
  KwSprite* FakeSprite() { return reinterpret_cast<KwSprite*>(&spriteMark); }
  SelColor* FakeColourWorker() { return reinterpret_cast<SelColor*>(&workerMark); }

  // The calls so far, each as its name and its arguments.
  QStringList calls;
  // The rectangles repainted, with their windows.
  QVector<std::pair<int, Rect>> invalidated;

  // End a prefix with a space to close a number or name: "Invalidate 2" also matches window 20,
  // and "Invalidate" also matches InvalidateBoard.
  bool Has(const QString& prefix) const { return IndexOf(prefix) >= 0; }
  // The first match or -1, so comparing two results shows which call came first.
  int IndexOf(const QString& prefix) const {
    for (int i = 0; i < calls.size(); ++i)
      if (calls.at(i).startsWith(prefix)) return i;
    return -1;
  }
  int CountOf(const QString& prefix) const {
    int n = 0;
    for (const QString& call : calls) n += call.startsWith(prefix) ? 1 : 0;
    return n;
  }
  // The calls without the repaints: the order of the other steps.
  QStringList Steps() const {
    // The space in the filter keeps InvalidateBoard among the steps.
    QStringList steps;
    for (const QString& call : calls)
      if (!call.startsWith("Invalidate ")) steps << call;
    return steps;
  }
  // Forgets the calls only; the query answers, trays and desk stay as they are.
  void Clear() {
    calls.clear();
    invalidated.clear();
  }

  // What the queries answer.
  Point areaTopLeft;
  float scale = 1.0f;
  PosInWin spritePos;
  Point windowOffset;

  // --- The board roles ---
  void Invalidate(WinId window, const Rect& rect) override {
    // Both lists grow together: the text keeps the order among other calls, the pair keeps the
    // numbers for arithmetic.
    calls << QString("Invalidate %1 %2").arg(window.Value()).arg(RectText(rect));
    invalidated.append({window.Value(), rect});
  }
  void InvalidateBoard() override { calls << "InvalidateBoard"; }
  Point WindowOffset(WinId) override { return windowOffset; }
  Point PuzzleAreaTopLeft() override { return areaTopLeft; }
  float ScaleFactor() override { return scale; }
  void ResetPuzzleArea() override { calls << "ResetPuzzleArea"; }
  void TrayCountChanged(::Tray& tray) override {
    // The count is copied into the text now, so the entry stays true after the tray changes or is
    // deleted.
    calls << QString("TrayCount %1 %2").arg(tray.number).arg(tray.count);
  }
  PosInWin SpritePos(const KwSprite&) override { return spritePos; }
  void FreeSprite(KwSprite* sprite) override {
    // Compares addresses only, so a pointer other than this sink's own mark shows up as unknown.
    calls << (sprite == FakeSprite() ? "FreeSprite" : "FreeSprite unknown");
  }
  void StopAutoPlayer() override { calls << "StopAutoPlayer"; }
  void StopColourWorker(SelColor* worker) override {
    calls << (worker == FakeColourWorker() ? "StopColourWorker" : "StopColourWorker unknown");
  }
  void StopPieceAnimations(int ms) override { calls << QString("StopPieceAnimations %1").arg(ms); }
  void CloseGraphicMenus() override { calls << "CloseGraphicMenus"; }
  void ReattachLoupe() override { calls << "ReattachLoupe"; }
  void CloseAuxWindow() override { calls << "CloseAuxWindow"; }
  void UpdateDeskControls() override { calls << "UpdateDeskControls"; }
  void RefreshActionBar() override { calls << "RefreshActionBar"; }
  void CloseMirrorBoards() override { calls << "CloseMirrorBoards"; }
  void HideScorePanel() override { calls << "HideScorePanel"; }
  void UpdateMenuBar() override { calls << "UpdateMenuBar"; }
  void RefitBoardFrame() override { calls << "RefitBoardFrame"; }
  void RefreshScoreLine() override { calls << "RefreshScoreLine"; }
  void RefreshMiniScore() override { calls << "RefreshMiniScore"; }
  void PlaySound(int slot) override { calls << QString("PlaySound %1").arg(slot); }
  void ShowWarning(IdNum textId, const String& key, const Piece* piece) override {
    calls << QString("ShowWarning %1 %2 %3").arg(textId.Value()).arg(QString(key)).arg(piece ? "piece" : "none");
  }
  void ShowGallery() override { calls << "ShowGallery"; }

  // Declared ahead of the board so that the screens exist before the widget is made and outlast
  // it.
  testscreen::ScreenScope screens;
  DeskWindows desk;
  std::unique_ptr<QWidget> board;

 private:
  BoardRoleSet priorRoles;
  DeskWindows* priorDesk;
  // Only the addresses of these two marks matter; being separate members, they can't be mistaken
  // for each other.
  char spriteMark = 0;
  char workerMark = 0;
};

}  // namespace boardtest
