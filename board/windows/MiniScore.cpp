/*
 * Draws and places the score panel, whose numbers come from a score record it does not own. The
 * constructor attaches the panel to the record, Layout measures the texts to fix the cells, and
 * HomePos then uses the resulting size. A timer event asks the record to update; RefreshScore
 * merely requests a repaint, and the paint event reads the values afresh through ValueText. After
 * ScoreGone the values are blank. Calls to the desk and other windows go through one set of hooks
 * shared by all panels; with a hook unset, the panel asks the desk or application itself, except
 * for openScores and scorePage, which then do nothing.
 */
#include "board/windows/MiniScore.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/graphics/GameDrawing.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/Puzzle.h"

namespace {
int WMiniScoreClassMarker() { return 31; }

enum : int { kScorePageA = 12762, kScorePageB = 12763, kFrameRect = 61 };

// The label is a text id. The mask is never painted: it is a sample value whose width reserves
// room for the real one.
struct Column {
  int label;
  const char* mask;
  const char* colour;
  Qt::Alignment align;
};
// The row index is the column number that ValueText switches on, so a row moved here needs its
// case moved too. PaintValue also treats row 0 as the clock.
const Column kColumnDefs[WMiniScore::kColumns] = {
    {12770, "1d ##:##:##", "#42F586", Qt::AlignRight},
    {12772, "###.#$", "#ECB455", Qt::AlignRight},
    {12771, "#.###.###.###", "#F5f040", Qt::AlignRight},
    {12773, "###/###", "#6FECF5", Qt::AlignHCenter},
    {12774, "###/###", "#f070ff", Qt::AlignHCenter},
};

WMiniScore::Hooks hooks;

// The bounding box of the text laid out in a 1000 x 1000 box, in the font.
QRect Measure(const QFont& font, const String& text) {
  // The image only provides something to paint on; the 1000 x 1000 box, not the image, bounds the
  // text.
  QImage scratch(100, 100, QImage::Format_ARGB32);
  QPainter painter(&scratch);
  painter.setFont(font);
  return painter.boundingRect(QRect(0, 0, 1000, 1000), 0, text);
}

// Blanks in front keep long values right-aligned within their cell.
const QString kLead = QString(14, QChar(' '));
}  // namespace

// The order counts: the font is set before Layout, which measures with it, and Layout comes before
// HomePos, which needs the final width and height. The geometry set first is provisional. The
// panel ends up hidden until ShowScore.
WMiniScore::WMiniScore(Object* desk, ScoreRecord* given)
    : Window(IdNum(0), desk, WPrms()), background(Color(0, 0, 0)) {
  record = given;
  if (!record)
    if (Puzzle* puzzle = Puzzle::Current()) record = &puzzle->score;
  if (record) record->SetMiniScore(this);
  background.setHsvF(310.0 / 360.0, 0.3, 0.1, 1.0);
  const float f = deskbars::Factor();
  setGeometry(80, 0, int(120.0f * f), int(34.0f * f));
  if (Application* app = Application::Get()) {
    font = app->NormalFont();
    if (font) setFont(*font);
  }
  Layout();
  int hx = 0, hy = 0;
  HomePos(hx, hy);
  move(hx, hy);
  hide();
}

WMiniScore::~WMiniScore() {
  // Another panel may have attached itself to the record since; its link must not be cleared.
  if (record && record->MiniScore() == this) record->SetMiniScore(nullptr);
}

const void* WMiniScore::ClassTag() const { return reinterpret_cast<const void*>(&WMiniScoreClassMarker); }

void WMiniScore::SetHooks(const Hooks& given) { hooks = given; }
const WMiniScore::Hooks& WMiniScore::GetHooks() { return hooks; }

// Works from the font and the desk bars' factor f. With f = 1 and a text height of 16, labels
// start at 4, values at 4 + 3 + 16 = 23, and the panel is 23 + 16 + 5 = 44 high.
void WMiniScore::Layout() {
  const float f = deskbars::Factor();
  const QFont measured = QWidget::font();
  const int mj = Measure(measured, String("Mj")).height();
  labelTop = int(4.0f * f);
  valueTop = int(float(int(4.0f * f)) * f + 3.0f + float(mj));
  const int cellHeight = Measure(measured, String("Aj")).height();
  cells.RemoveAll();
  int x = int(10.0f * f);
  for (const Column& column : kColumnDefs) {
    const int labelWidth = Measure(measured, Tr(IdNum(column.label)) + String(" ")).width();
    const int maskWidth = Measure(measured, String(column.mask)).width();
    // The wider of label and mask wins, so the columns do not shift as the digits change.
    const int w = qMax(labelWidth, maskWidth);
    cells.Add(Rect(x, valueTop, w, cellHeight));
    // The next column starts 7 scaled pixels after this cell's last pixel: with f = 1, a cell at
    // 10 that is 80 wide puts the next one at 89 + 7 = 96.
    x = int(float(x + w - 1) + 7.0f * f);
  }
  const int w = int(float(x) - 4.0f * f + float(int(10.0f * f)) * 1.5f * f);
  const int h = int(float(valueTop + mj) + 5.0f * f);
  resize(w, h);
}

// The reference comes from the argument, else the hook, else the main board. On a 1000 x 700 board
// at (0, 0), a 400 x 44 panel goes to (300, 656).
void WMiniScore::HomePos(int& outX, int& outY, const Rect* reference) {
  Rect ref;
  if (reference) {
    ref = *reference;
  } else if (hooks.boardRect) {
    ref = hooks.boardRect();
  } else if (KwAppDesk* desk = KwAppDesk::Get()) {
    if (WPuz* board = desk->MainBoard()) ref = Rect(board->x(), board->y(), board->width(), board->height());
  }
  outX = ref.x + (ref.width - width()) / 2;
  outY = ref.y + ref.height - height();
  // The tray's button is not considered in the gift player or without a puzzle.
  if (deskbars::GiftPlayer() || !Puzzle::Current()) return;
  Point tray;
  bool haveTray = false;
  if (hooks.trayButtonPos) {
    haveTray = hooks.trayButtonPos(tray);
  } else if (KwAppDesk* desk = KwAppDesk::Get()) {
    tray = desk->MinimizedTrayPos(0);
    haveTray = true;
  }
  const int right = outX + width() - 1;
  // Moves the panel left when it would come within 4 pixels of the button. With the panel's last
  // pixel at 699 and the button at 650, x becomes 650 - 4 - 399 = 247, which puts that last pixel
  // at 646.
  if (haveTray && right + 4 >= tray.x) outX = tray.x - 4 - (width() - 1);
}

void WMiniScore::MoveHome() {
  int hx = 0, hy = 0;
  HomePos(hx, hy);
  move(hx, hy);
}

// Both rectangles have the present size, so the animation changes just the position.
void WMiniScore::SlideHome() {
  int hx = 0, hy = 0;
  HomePos(hx, hy);
  AniValue from;
  from.SetRect(RectF(Rect(x(), y(), width(), height())));
  AniValue to;
  to.SetRect(RectF(Rect(hx, hy, width(), height())));
  AniParms parms(this, IdNum(kFrameRect));
  parms.From(from).To(to).Duration(kSlideMs);
  StartAnimation(parms, true);
}

// Negative times count as zero and parts of a second are dropped. 90061000 ms is 1 day and 3661
// seconds, shown as "1d 01:01:01"; below a day the day part is left out.
String WMiniScore::TimeText(qint64 ms) {
  if (ms < 0) ms = 0;
  const qint64 days = ms / 86400000;
  const qint64 rest = ms % 86400000;
  const int seconds = int(rest / 1000);
  const String time = QString::asprintf("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  if (days > 0) return String::number(days) + String("d ") + time;
  return time;
}

// The decimal mark is a point in any locale, since a plain %1 formats without one: 12.5 gives
// "12.5%" after the blanks.
String WMiniScore::PercentText(double percent) {
  return kLead + QString("%1%").arg(percent, 0, 'f', 1);
}

// The grouping mark is the opposite of the locale's decimal mark: 1234567 becomes "1.234.567"
// where decimals use a comma, else "1,234,567".
String WMiniScore::PointsText(qint64 points, const QLocale& locale) {
  const QChar mark = locale.decimalPoint() == QChar(',') ? QChar('.') : QChar(',');
  const bool negative = points < 0;
  QString digits = QString::number(negative ? -points : points);
  // Working from the right keeps the positions still to come valid. The sign is added afterwards;
  // with it in place, -123456 would get a mark right after the minus.
  for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, mark);
  if (negative) digits.prepend(QChar('-'));
  return kLead + digits;
}

String WMiniScore::RankText(const ScoreRecord::Pair& pair, bool available, bool failed) {
  if (failed) return String("???");
  if (!available) return String("---");
  return QString("%1/%2").arg(pair.second).arg(pair.first);
}

String WMiniScore::ValueText(int column) {
  if (!record) return String();
  switch (column) {
    case 0: return TimeText(record->CurrentTime(false));
    case 1: {
      // The record's own puzzle is preferred; the current one stands in when the record has none.
      Puzzle* puzzle = record->GetPuzzle() ? record->GetPuzzle() : Puzzle::Current();
      return PercentText(puzzle ? double(puzzle->GetPercentLinked()) : 0.0);
    }
    case 2: return PointsText(qint64(record->Num(ScoreRecord::Pt)));
    default: {
      bool available = true;
      // The hook, when set, replaces the application's answer. With neither at hand, rankings
      // count as available.
      if (hooks.rankingsOff) {
        available = !hooks.rankingsOff();
      } else if (KwApp* app = KwApp::Get()) {
        available = app->RankingAllowed();
      }
      const bool failed = !record->LastError().IsOk();
      return RankText(column == 3 ? record->RankAll() : record->RankSame(), available, failed);
    }
  }
}

Color WMiniScore::TextColour() {
  // The panel is nearly black: a dark text colour (the light desktop's)
  // would leave the labels, the frame and a stopped clock unreadable, so it
  // is turned to its light counterpart.
  const Color base = deskbars::DefaultTextColour();
  // The inverted colour is light enough by itself: a lightness of 127 or less turns into 128 or
  // more. For example, (40, 40, 60) becomes (215, 215, 195).
  if (base.lightness() >= 128) return base;
  return Color(QColor(255 - base.red(), 255 - base.green(), 255 - base.blue()));
}

void WMiniScore::PaintValue(Painter& painter, int column) {
  QColor colour(kColumnDefs[column].colour);
  // A clock that is stopped or paused loses its own colour and looks like the labels.
  if (column == 0 && record && (!record->IsRunning() || record->IsPaused())) colour = TextColour();
  painter.SetPen(QPen(colour));
  const Rect& cell = cells.At(column);
  painter.Qp()->drawText(QRect(cell), int(kColumnDefs[column].align | Qt::AlignVCenter), ValueText(column));
}

void WMiniScore::PaintValues(Painter* painter) {
  if (!painter) {
    update();
    return;
  }
  for (int i = 0; i < cells.Count() && i < kColumns; ++i) PaintValue(*painter, i);
}

// Painted from back to front: background, shaded top quarter, frame, labels, values. Without a
// current puzzle the labels appear with no values under them.
void WMiniScore::Paint(Painter& painter) {
  painter.NoAntialias();
  const Rect all(0, 0, width(), height());
  painter.FillRect(RectF(all), background);
  DrawShadedBar(painter, Rect(0, 0, width(), height() / 4), false, Color(48, 48, 48), 3.0f);
  painter.SetPen(QPen(TextColour()));
  // Without this, drawRect could fill the frame with a brush left in the painter and cover the
  // background.
  painter.Qp()->setBrush(Qt::NoBrush);
  // A one-pixel outline reaches one pixel beyond the given size, hence the - 1 to keep the right
  // and bottom lines inside the window.
  painter.Qp()->drawRect(QRect(0, 0, width() - 1, height() - 1));
  if (font) painter.SetFont(*font);
  // Each label sits in its cell's column, on the label row.
  for (int i = 0; i < cells.Count() && i < kColumns; ++i) {
    Rect labelCell = cells.At(i);
    labelCell.y = labelTop;
    painter.Qp()->drawText(QRect(labelCell), int(Qt::AlignRight | Qt::TextSingleLine), Tr(IdNum(kColumnDefs[i].label)));
  }
  if (Puzzle::Current()) PaintValues(&painter);
}

void WMiniScore::RefreshScore() { PaintValues(nullptr); }

void WMiniScore::ShowScore() {
  // Placed before it is shown, so it does not appear at its old position first.
  MoveHome();
  show();
}

// From here on the timer updates nothing and the destructor leaves the record alone.
void WMiniScore::ScoreGone() { record = nullptr; }

long WMiniScore::Mouse(Evn& event) {
  auto& mou = static_cast<EvnMou&>(event);
  const bool inside = rect().contains(QPoint(mou.pos.x, mou.pos.y));
  if (mou.action == UsrMouPress && mou.code == 0 && (mou.modifiers & Qt::ControlModifier) && !deskbars::GiftPlayer()) {
    if (hooks.startDrag)
      hooks.startDrag(*this);
    else if (Application* app = Application::Get())
      app->StartWindowDrag(this, mou.pos);
  }
  // The modifier test keeps a drag that ends with Ctrl still held from opening the scores, and a
  // release outside the panel does nothing.
  if (mou.action == UsrMouRelease && (mou.modifiers & Qt::KeyboardModifierMask) == 0 && inside) {
    KwApp* app = KwApp::Get();
    // A player who has opted out gets the message in place of the scores window.
    if (app && app->User().kwcloudOptout.GetBool()) {
      if (hooks.message)
        hooks.message(IdNum(kOptedOutText));
      else
        MessageBox(this, IdNum(kOptedOutText), 1).Exec(false);
      return 1;
    }
    if (hooks.openScores) hooks.openScores(*this, record);
  }
  if (mou.IsDoubleClick(0)) SlideHome();
  if (mou.IsMove())
    if (Application* app = Application::Get()) {
      HoverParms hover;
      hover.target = this;
      hover.id = IdNum(kTipText);
      hover.pos = PointF(float(mou.pos.x), float(mou.pos.y));
      app->Tips().Offer(hover);
    }
  return 1;
}

// Branches mark the event as handled first; what is still unhandled at the end, or is to be passed
// on, goes to the base class. A refused command returns 0 before that and does not reach the base.
long WMiniScore::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    if (command.cmd.Is(kScorePageA) || command.cmd.Is(kScorePageB)) {
      if (hooks.scorePage) hooks.scorePage(record);
    } else {
      // Takes back the mark set above, so that other commands reach the base class.
      event.SetHandled(false);
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(*static_cast<CmdPaint&>(event).painter);
  } else if (event.kind == EvnTimer::evnKind) {
    event.SetHandled();
    if (record) {
      ScoreParms parms;
      record->Update(parms);
    }
  } else if (event.kind == QryToolTip::evnKind) {
    event.SetHandled();
    auto& query = static_cast<QryToolTip&>(event);
    query.tip = Tr(IdNum(kTipText), 72);
    Application* app = Application::Get();
    if (app && app->ModalWindows().Count() > 0) event.SetStopped();
  } else if (event.kind == EvnMou::evnKind) {
    event.SetHandled();
    Mouse(event);
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    // Keys are passed to the main board, so the game can still be played from the keyboard while
    // the panel has the focus.
    if (KwAppDesk* desk = KwAppDesk::Get())
      if (WPuz* board = desk->MainBoard()) SendEvn(event, board);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
