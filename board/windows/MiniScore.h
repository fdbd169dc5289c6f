#pragma once
// The small dark panel over the bottom edge of the main board while a game
// is played: five columns, each a label above a value (the playing time, the
// completed percentage, the points and two rankings). The game's score
// record owns the numbers; the panel paints them, asks the record to
// recompute on its timer and is told by the record when values change. The
// player drags it with Ctrl held, double-clicks it home and clicks it for
// the scores window.

#include <QtCore/QLocale>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "puzzle/files/ScoreRecord.h"

class Painter;
class QFont;

class WMiniScore : public Window, public ScoreView {
 public:
  enum : int { kColumns = 5 };
  enum : int { kTipText = 12518, kOptedOutText = 12622 };
  // Milliseconds of the slide home.
  enum : int { kSlideMs = 300 };

  // A child of the desk window; the record is the current game's when none
  // is given. The record points back to the panel while it lives.
  WMiniScore(Object* desk, ScoreRecord* record = nullptr);
  ~WMiniScore() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  void MoveHome();
  // The home position for the reference rectangle (null: the main board):
  // centred on its bottom edge, inside it, and clear of the first minimised
  // tray's button.
  void HomePos(int& x, int& y, const Rect* reference = nullptr);
  // With a painter, paints the values; without, asks for a repaint.
  void PaintValues(Painter* painter);

  ScoreRecord* Record() const { return record; }
  const ArrayR<Rect>& Cells() const { return cells; }
  int LabelTop() const { return labelTop; }
  int ValueTop() const { return valueTop; }
  Color Background() const { return background; }

  // The value texts, as the panel paints them.
  static String TimeText(qint64 ms);
  // The colour of the labels, the frame and a clock that does not run.
  static Color TextColour();
  static String PercentText(double percent);
  static String PointsText(qint64 points, const QLocale& locale = QLocale());
  // "---" when rankings are not available, "???" when the request failed.
  static String RankText(const ScoreRecord::Pair& pair, bool available, bool failed);
  // The text of the column's value for the record as it stands.
  String ValueText(int column);

  // The score record's side.
  void RefreshScore() override;
  void ShowScore() override;
  void ScoreGone() override;

  // What the panel asks of the desk and the windows above it; tests put in
  // theirs. Null asks nobody.
  struct Hooks {
    // The main board's geometry.
    Rect (*boardRect)() = nullptr;
    // The screen position of tray 0's minimised button; false with none.
    bool (*trayButtonPos)(Point& pos) = nullptr;
    // Rankings are off for the game.
    bool (*rankingsOff)() = nullptr;
    // The window drag with the pointer, until the left button is up.
    void (*startDrag)(WMiniScore& panel) = nullptr;
    // The scores window for the panel and its record.
    void (*openScores)(WMiniScore& panel, ScoreRecord* record) = nullptr;
    // The message box of a text id.
    void (*message)(IdNum textId) = nullptr;
    // The application's score page for the record.
    void (*scorePage)(ScoreRecord* record) = nullptr;
  };
  static void SetHooks(const Hooks& hooks);
  static const Hooks& GetHooks();

 private:
  void Layout();
  void Paint(Painter& painter);
  void PaintValue(Painter& painter, int column);
  long Mouse(Evn& event);
  void SlideHome();

  ScoreRecord* record = nullptr;
  ArrayR<Rect> cells;
  Rect titles[7];
  Color background;
  QFont* font = nullptr;
  int labelTop = 0;
  int valueTop = 0;
};
