/*
 * Lets the player choose how pieces are scattered, on two tab pages that each edit one stored
 * option word. SyncPreset converts between a page's boxes and its word through a single table: the
 * constructor loads both pages, OK stores both, and scattering stores the visible page alone. The
 * boxes for animation and colour do not wait for OK; Event writes them to the options at once, so
 * closing the dialog does not take them back. Scattering and undoing leave the dialog open and
 * refresh the undo button afterwards.
 */
#include "board/dialogs/Scatter.h"

#include <QtGui/QFontMetrics>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/Puzzle.h"

using dialogparts::Checked;
using dialogparts::IsOn;

namespace {

// The addresses of these two functions are the class tags; their different results keep a linker
// that folds identical functions from merging them.
int WScatterClassMarker() { return 45; }
int WSubScatterClassMarker() { return 46; }

// The page's boxes and the preset bits they stand for.
struct PresetBox {
  int id;
  qint32 bit;
};
// SyncPreset walks this table in both directions. A new box needs an entry here as well as a
// NewBox call in the page's constructor. Both pages use the same ids, so a box must be looked up
// through its page and not through the dialog.
const PresetBox kPresetBoxes[] = {
    {WScatter::kKeepMarked, ScatterParms::kPresetKeepMoved},
    {WScatter::kKeepVisible, ScatterParms::kPresetKeepInPuzzleArea},
    {WScatter::kKeepInSelection, ScatterParms::kPresetKeepTracked},
    {WScatter::kArea1, ScatterParms::kPresetOffPuzzleArea},
    {WScatter::kArea2, ScatterParms::kPresetOffTrackRect},
    {WScatter::kArea3, ScatterParms::kPresetOffMiniImage},
    {WScatter::kArea4, ScatterParms::kPresetOffTrays},
};

// Needs the application object to exist, as the pointer is used without a test.
UserOptions& User() { return KwApp::Get()->User(); }

Label* TitleLabel(Object* owner, const QFont& font, const String& text) {
  WPrms prms;
  prms.SetValue(Value(QVariant(QString(text))));
  auto* label = new Label(IdNum(0), owner, prms);
  label->setFont(font);
  return label;
}

void NewBox(int id, Object* owner) {
  WPrms prms;
  new CheckBox(IdNum(id), owner, prms);
}

}  // namespace

// ---- Decorations

WDecorator::WDecorator(AWindow* window) : window(window) {
  // The window is not owned, only registered with, and it must outlive the decorator. A page meets
  // this by holding its decorator as a member: the Window base is built before the member and
  // destroyed after it.
  if (window) window->AddHandler(this);
}

WDecorator::~WDecorator() {
  if (window) window->RemoveHandler(this);
}

// Turns an edge and offset into a coordinate. For a reference at x 10 with width 50 and offset 0,
// left gives 10, right gives 59 (the last pixel inside, hence the - 1) and the middle gives 35.
// QWidget's geometry is relative to the widget's parent, so a reference should be a direct child
// of the window drawn on.
int WDecorator::Value(const Coordinate& c) const {
  const QWidget* widget = c.reference ? c.reference : AWidget::ToQWidget(window);
  const QRect r = widget ? widget->geometry() : QRect();
  switch (c.edge) {
    case kLeft:
      return c.offset + r.x();
    case kRight:
      return c.offset + r.x() + r.width() - 1;
    case kTop:
      return c.offset + r.y();
    case kBottom:
      return c.offset + r.y() + r.height() - 1;
    case kMiddleX:
      return c.offset + r.x() + r.width() / 2;
    case kMiddleY:
      return c.offset + r.y() + r.height() / 2;
    default:
      return c.offset;
  }
}

void WDecorator::HandlerEvent(Evn& event) {
  if (event.kind != CmdPaint::evnKind) {
    Object::HandlerEvent(event);
    return;
  }
  event.SetHandled();
  Painter& painter = *static_cast<CmdPaint&>(event).painter;
  // The ends are worked out anew at each paint, so a line follows its reference widgets when the
  // layout moves them.
  for (const Item& item : items) {
    if (item.kind != 0) continue;
    painter.SetPen(MakePen(item.colour, Qt::SquareCap, Qt::BevelJoin, float(item.width)));
    painter.DrawLine(PointF(float(Value(item.x1)), float(Value(item.y1))),
                     PointF(float(Value(item.x2)), float(Value(item.y2))));
  }
}

// ---- A page

WSubScatter::WSubScatter(WScatter* owner, int kind) : Window(owner, WPrms()), decorations(this), kind(kind) {
  // The owner's title font must be set before a page is made, because the column headings below
  // take it at once.
  LayoutBuilder builder(this);
  builder.BeginV();
  WPrms textPrms;
  textPrms.AlignHCenter().AlignVCenter();
  textPrms.SetValue(Value(QVariant(QString(Tr(IdNum(kind == 1 ? WScatter::kPage1Text : WScatter::kPage2Text))))));
  new Label(IdNum(0), this, textPrms);
  builder.Current()->AddSpacing(12);
  { const LayoutScope empty(builder.BeginH()); }
  {
    const LayoutScope columns(builder.BeginH());
    {
      const LayoutScope keep(builder.BeginV());
      TitleLabel(this, owner->TitleFont(), String(Tr(IdNum(WScatter::kKeep)) + ":"));
      builder.Current()->AddSpacing(7);
      for (const int id : {WScatter::kKeepMarked, WScatter::kKeepVisible, WScatter::kKeepInSelection}) NewBox(id, this);
      builder.Current()->AddStretch(10);
    }
    {
      const LayoutScope line(builder.BeginV(WPrms().SetRect(0, 32, 0, 0)));
      WPrms linePrms;
      linePrms.SetOwnerDraw().SetFixedSize(50, 0).SetValue(Value(QVariant(QString())));
      new Label(IdNum(WScatter::kSeparator), this, linePrms);
    }
    {
      const LayoutScope clear(builder.BeginV());
      TitleLabel(this, owner->TitleFont(), String(Tr(IdNum(WScatter::kClearOf)) + ":     "));
      builder.Current()->AddSpacing(7);
      // The order on screen differs from the table's order. That does no harm, since SyncPreset
      // finds boxes by id.
      for (const int id : {WScatter::kArea1, WScatter::kArea3, WScatter::kArea4, WScatter::kArea2}) NewBox(id, this);
      builder.Current()->AddStretch(10);
    }
  }
}

const void* WSubScatter::ClassTag() const { return reinterpret_cast<const void*>(&WSubScatterClassMarker); }

long WSubScatter::Event(Evn& event) { return Window::Event(event); }

// Page 1 edits scatterFlagsCtl and any other kind scatterFlagsAlt, the same split that picks the
// page's text.
Option& WSubScatter::Preset() const { return kind == 1 ? User().scatterFlagsCtl : User().scatterFlagsAlt; }

// ---- The dialog

WScatter::WScatter(WPuz& target) : Window(KwAppDesk::Get()->DeskWindow(), dialogparts::PlainDialogPrms()), target(target) {
  setWindowTitle(Tr(IdNum(kTitle)));
  const QFontMetrics metrics(font());
  titleFont.setFamily(font().family());
  // The title size is 1.3 times the font height without descent and one more pixel, cut to a whole
  // number and at least 1. A height of 16 with a descent of 3 gives 12, then 15.6, then 15.
  titleFont.setPixelSize(qMax(1, int(1.3f * float(metrics.height() - metrics.descent() - 1))));
  Puzzle* puzzle = Puzzle::Current();
  const bool playing = Puzzle::IsPlaying(puzzle);
  // Made after titleFont is complete, as the page constructors read it through TitleFont.
  page1 = new WSubScatter(this, 1);
  page2 = new WSubScatter(this, 2);
  {
    LayoutBuilder builder(this);
    builder.BeginV();
    WPrms tabPrms;
    tabPrms.SetNoCaption();
    tabs = new TabBar(IdNum(kTabs), this, tabPrms);
    // The tab ids matter later: VisiblePage compares the tab bar's value with kPage1.
    tabs->AddTab(IdNum(kPage1), page1);
    tabs->AddTab(IdNum(kPage2), page2);
    builder.Current()->AddSpacing(12);
    {
      const LayoutScope row(builder.BeginH());
      WPrms noAnimPrms = Checked(User().scatterNoAnim.GetBool());
      new CheckBox(IdNum(kNoAnimation), this, noAnimPrms);
      // A black and white level has no box for colour. Without a puzzle the box is still offered,
      // and then it changes the stored option alone.
      if (!(puzzle && puzzle->level.IsBlackWhite())) {
        builder.Current()->AddStretch(10);
        WPrms byColourPrms = Checked(User().scatterByColor.GetBool());
        new CheckBox(IdNum(kByColour), this, byColourPrms);
        // A single gift keeps the choice its maker gave it.
        if (playing && (puzzle->state & PuzHeader::StSingleGift) != 0)
          SetChild(IdNum(kByColour), Value(QVariant((puzzle->level.flags & PuzLevel::ScatterByColour) ? 1 : 0)));
      }
    }
    builder.Current()->AddSpacing(12);
    {
      const LayoutScope row(builder.BeginH());
      if (playing) {
        WPrms scatterPrms;
        new Button(IdNum(kScatterNow), this, scatterPrms);
        // While the history has pending steps no undo button is made at all; otherwise it is made
        // and enabled only if there is something to undo.
        if (puzzle->history.CountPending() == 0) {
          WPrms undoPrms;
          new Button(IdNum(kUndoScatter), this, undoPrms);
          UpdateUndoButton();
        }
      }
      dialogparts::AddClosingRow(builder, this, {kOk, kClose, kHelp});
    }
  }
  // The boxes are made without a state, so both pages are filled from their options here, once all
  // controls exist.
  SyncPreset(*page1, false);
  SyncPreset(*page2, false);
}

void WScatter::Open(WPuz& target) {
  KwApp* app = KwApp::Get();
  auto* dialog = new WScatter(target);
  // The guard on boardDialogs lives to the end of this function and so spans the whole modal run.
  // Without an application object it gets a null counter and is switched off.
  Incrementer open(app ? &app->boardDialogs : nullptr, app != nullptr, 1);
  dialog->ShowModal(WPrms().SetPlacement(1));
}

const void* WScatter::ClassTag() const { return reinterpret_cast<const void*>(&WScatterClassMarker); }

WSubScatter* WScatter::VisiblePage() {
  // Any value other than kPage1 counts as the second page, so the result is not null once the
  // constructor has made the pages.
  return int(GetChildDouble(IdNum(kTabs))) == kPage1 ? page1 : page2;
}

void WScatter::SyncPreset(WSubScatter& page, bool toOption, int* word) {
  Option& preset = page.Preset();
  if (!toOption) {
    // Loading only reads the option; a word passed in is ignored in this direction.
    const int stored = preset.GetInt();
    for (const PresetBox& box : kPresetBoxes)
      page.SetChild(IdNum(box.id), Value(QVariant((stored & box.bit) ? 1 : 0)));
    return;
  }
  // Each box sets or clears just its own bit, so bits without a box pass through from the starting
  // value. OK starts from the stored word and keeps them, while ScatterNow starts from 0 and drops
  // them.
  int value = word ? *word : preset.GetInt();
  for (const PresetBox& box : kPresetBoxes)
    value = IsOn(page.GetChildDouble(IdNum(box.id))) ? (value | box.bit) : (value & ~box.bit);
  // The option is stored even when the caller gave a word, so scattering also saves the visible
  // page's preset, and a later cancel does not bring the old one back.
  preset.SetValue(Value(QVariant(value)));
  if (word) *word = value;
}

void WScatter::UpdateUndoButton() {
  Puzzle* puzzle = Puzzle::Current();
  // Needs a puzzle, no pending steps and at least one step in the history.
  EnableChild(IdNum(kUndoScatter), puzzle && puzzle->history.CountPending() == 0 && !puzzle->history.IsEmpty());
}

long WScatter::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    switch (static_cast<EvnCommand&>(event).cmd.Get()) {
      case kOk:
        // Both pages are stored, not just the visible one, and their boxes are read before the
        // dialog is closed.
        SyncPreset(*page1, true);
        SyncPreset(*page2, true);
        CloseWithResult(IdNum(kOk));
        break;
      case kCancel:
      case kClose:
        // Cancel and close differ only in the result, which is the command that came in. Box
        // changes on the pages since the last store are dropped.
        CloseWithResult(IdNum(static_cast<EvnCommand&>(event).cmd.Get()));
        break;
      case kScatterNow:
        ScatterNow();
        break;
      case kUndo:
      // The general undo command and the dialog's own button do the same thing.
      case kUndoScatter:
        Undo();
        break;
      case kHelp:
        AWindow::ShowHelp(String("wscatter"), this, false);
        break;
      default:
        event.SetHandled(false);
        break;
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    const auto& changed = static_cast<EvnCtlChanged&>(event);
    if (changed.id.Is(kNoAnimation)) {
      event.SetHandled();
      User().scatterNoAnim.SetValue(Value(QVariant(IsOn(GetChildDouble(IdNum(kNoAnimation))) ? 1 : 0)));
    } else if (changed.id.Is(kByColour)) {
      event.SetHandled();
      const bool on = IsOn(GetChildDouble(IdNum(kByColour)));
      // The running puzzle and the stored option both take the choice, so it counts for this game
      // and is the box's starting state next time.
      if (Puzzle* puzzle = Puzzle::Current()) puzzle->SetScatterByColour(on);
      User().scatterByColor.SetValue(Value(QVariant(on ? 1 : 0)));
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WScatter::ScatterNow() {
  Puzzle* puzzle = Puzzle::Current();
  WSubScatter* page = VisiblePage();
  if (!puzzle || !page) return;
  // The scatter starts from no bits: what the page has no box for is
  // neither used nor kept in the stored preset.
  int word = 0;
  SyncPreset(*page, true, &word);
  ScatterParms parms;
  parms.window = target.GetWinId();
  parms.ApplyPresetBits(word);
  // Must be set before the call to Scatter, so that the scatter is recorded and Undo has a step to
  // take back.
  parms.SetRecordUndo(true);
  puzzle->Scatter(parms);
  UpdateUndoButton();
}

void WScatter::Undo() {
  if (Puzzle* puzzle = Puzzle::Current()) puzzle->UndoStep(puzzle->history);
  // Refreshed after each undo, because the step just taken back may have been the last one in the
  // history.
  UpdateUndoButton();
}
