/*
 * Builds and runs the modal dialog that edits the puzzle's piece filter live. The constructor sets
 * the controls from the puzzle's filter and copies it into both `initial` and `working`. From then
 * on a change to a filter control alters `working`, applies it whole to the puzzle and then
 * refreshes the buttons and the board, while `initial` stays untouched for Cancel. The setting for
 * faint hidden pieces takes another path: it goes straight to the user's settings and never enters
 * either filter.
 */
#include "board/dialogs/FilterPieces.h"

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/graphics/Tray.h"
#include "board/desk/DeskBars.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"

using dialogparts::Checked;
using dialogparts::IsOn;

namespace {

// ClassTag hands out this function's address as the identity of the class; the function is not
// called for its number. The bodies should differ between classes, because a linker that folds
// identical functions could otherwise give two classes one address.
int WFilterPiecesClassMarker() { return 42; }

WPuz* Board() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->MainBoard() : nullptr;
}

void RepaintBoard() {
  if (WPuz* board = Board()) board->InvalidateRect(Rect());
}

void Separator(Object* owner) {
  WPrms prms;
  new Label(IdNum(WFilterPieces::kSeparator), owner, prms);
}

// The operands are promoted to int, hence the cast back to 16 bits. Flags 5 with bit 4 turned off
// become 5 & ~4 = 1; the other bits are kept either way.
quint16 WithBit(quint16 flags, quint16 bit, bool on) { return quint16(on ? (flags | bit) : (flags & ~bit)); }

}  // namespace

WFilterPieces::WFilterPieces(Object* parent, Puzzle& puzzle)
    : Window(parent, dialogparts::BoardDialogPrms(false)), puzzle(puzzle) {
  initial.Clear();
  working.Clear();
  const PieceFilter& now = puzzle.filter;
  const int shape = puzzle.level.shape;
  const HidePiecesOpts choices = HidePiecesOpts::ForShape(shape);
  const float f = deskbars::Factor();
  KwApp* app = KwApp::Get();
  {
    LayoutBuilder builder(this);
    builder.BeginV();
    WPrms headingPrms;
    headingPrms.SetValue(Value(QVariant(QString(Tr(IdNum(kHeadingText)) + String("    ")))));
    new Label(IdNum(kHeading), this, headingPrms);
    Separator(this);
    WPrms borderPrms = Checked((now.flags & PieceFilter::kBorder) != 0);
    if (choices.border)
      new CheckBox(IdNum(kBorder), this, borderPrms);
    else
      new RadioButton(IdNum(kBorder), this, borderPrms);
    builder.Current()->AddSpacing(int(12 * f));
    if (shape == HidePiecesOpts::kShapeStarry) {
      // Its mark is a choice made afresh each time: it never starts on.
      WPrms markedPrms = Checked(false);
      new RadioButton(IdNum(kMarked), this, markedPrms);
    } else if (choices.knobCounts) {
      for (int i = 0; i < kKnobChoices; ++i) {
        // The value alone cannot tell "pieces with 0 knobs" from "no knob filter", so the flag has
        // to be set as well before a button starts on.
        WPrms knobPrms = Checked((now.flags & PieceFilter::kKnobs) != 0 && now.value == i);
        String caption = Tr(IdNum(kKnobs));
        caption.replace(QLatin1String("%1"), QString::number(i));
        knobPrms.SetCaption(caption);
        new RadioButton(IdNum(kKnobs + i), this, knobPrms);
      }
    }
    WPrms noLinkedPrms = Checked((now.flags & PieceFilter::kNoLinked) != 0);
    new CheckBox(IdNum(kNoLinked), this, noLinkedPrms);
    WPrms noFixedPrms = Checked((now.flags & PieceFilter::kNoFixed) != 0);
    new CheckBox(IdNum(kNoFixed), this, noFixedPrms);
    Separator(this);
    WPrms faintPrms = Checked(app && app->User().hiddenPiecesTransparent.GetBool());
    new CheckBox(IdNum(kFaintHidden), this, faintPrms);
    Separator(this);
    WPrms traysPrms;
    new Label(IdNum(kTraysHeading), this, traysPrms);
    // Rounded up to full rows of three: 4 trays give (4 + 2) / 3 = 2 rows, no trays give none.
    // Beyond nine trays the break below ends the row, so that no tenth button is made.
    const int rows = (TrayCount() + 2) / 3;
    for (int r = 0; r < rows; ++r) {
      {
        const LayoutScope row(builder.BeginH());
        for (int c = 0; c < 3; ++c) {
          const int k = 3 * r + c;
          if (k >= kTrayButtons) break;
          WPrms trayPrms;
          // The captions count from 1 while the ids and tray numbers count from 0: tray 0 shows as
          // 1.
          trayPrms.SetValue(Value(QVariant(QStringLiteral("  %1  ").arg(k + 1))));
          new ToolButton(IdNum(kFirstTray + k), this, trayPrms);
        }
      }
      builder.Current()->AddStretch(10);
    }
    builder.Current()->AddSpacing(int(12 * f));
    WPrms showAllPrms;
    new Button(IdNum(kShowAll), this, showAllPrms);
    builder.Current()->AddSpacing(int(8 * f));
    Separator(this);
    dialogparts::AddClosingRow(builder, this, {kOk, kCancel, kHelp});
  }
  initial = now;
  // OnChange alters single bits and applies the whole filter, so `working` has to start as the
  // complete current one; otherwise the first click would drop every other setting.
  working = now;
  UpdateButtons();
}

void WFilterPieces::Open(Puzzle& puzzle) {
  KwApp* app = KwApp::Get();
  // Declared before the dialog runs and destroyed after ShowModal returns, so it spans the
  // dialog's whole life. Without an application it gets a null counter and a false condition.
  Incrementer open(app ? &app->boardDialogs : nullptr, app != nullptr, 1);
  auto* dialog = new WFilterPieces(Board(), puzzle);
  dialog->ShowModal(WPrms().SetPlacement(1));
}

const void* WFilterPieces::ClassTag() const { return reinterpret_cast<const void*>(&WFilterPiecesClassMarker); }

int WFilterPieces::TrayCount() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->Windows().trays.Count() : 0;
}

void WFilterPieces::Apply(const PieceFilter& filter) { puzzle.SetPieceFilter(filter); }

// Asks the puzzle's own filter and not `working`, so it has to run after Apply. The tray count is
// capped at nine because there are no buttons beyond that.
void WFilterPieces::UpdateButtons() {
  const bool on = puzzle.filter.IsOn();
  const int trays = qMin(TrayCount(), int(kTrayButtons));
  for (int k = 0; k < trays; ++k) EnableChild(IdNum(kFirstTray + k), on);
  EnableChild(IdNum(kShowAll), on);
  RepaintBoard();
}

long WFilterPieces::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    // A refused command ends here with 0, before it is marked as handled and without reaching the
    // base class.
    if (deskbars::RefusedCommand(event)) return 0;
    const int id = static_cast<EvnCommand&>(event).cmd.Get();
    // Marked as handled before the id is known; the last branch takes that back for foreign ids,
    // which then go on to Window::Event.
    event.SetHandled();
    if (id == kOk) {
      Apply(working);
      CloseWithResult(IdNum(0));
    } else if (id == kCancel) {
      // Every change has already reached the puzzle, so closing alone would keep it; the starting
      // filter has to be applied again.
      Apply(initial);
      CloseWithResult(IdNum(0));
    } else if (id == kCloseBox) {
      // Kept open until the posted Cancel has given the filter back.
      event.SetStopped();
      PostCommand(this, IdNum(kCancel));
    } else if (id == kHelp) {
      AWindow::ShowHelp(String("wfilterPieces"), this, false);
    } else if (id == kShowAll) {
      Apply(PieceFilter());
      CloseWithResult(IdNum(0));
    } else if (id >= kFirstTray && id < kFirstTray + kTrayButtons) {
      // The button's offset is the tray's number: id 13050 means tray 2.
      MoveShownToTray(id - kFirstTray);
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    if (OnChange(static_cast<EvnCtlChanged&>(event).id.Get())) event.SetHandled();
  }
  // An event that was handled can still be passed on to the base class when it asks for that.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

bool WFilterPieces::OnChange(int id) {
  const bool on = IsOn(GetChildDouble(IdNum(id)));
  if (id == kBorder) {
    working.flags = WithBit(working.flags, PieceFilter::kBorder, on);
  } else if (id >= kKnobs && id < kKnobs + kKnobChoices) {
    // A radio button turned off by its neighbour leaves the filter to the
    // one turned on.
    if (!on) return true;
    working.flags = WithBit(working.flags, PieceFilter::kKnobs, true);
    // The flag says that knobs are filtered and the value says how many: id 13036 stores 2.
    // Another choice overwrites the value and leaves the flag set.
    working.value = quint8(id - kKnobs);
  } else if (id == kMarked) {
    working.flags = WithBit(working.flags, PieceFilter::kMarked, true);
  } else if (id == kNoFixed) {
    working.flags = WithBit(working.flags, PieceFilter::kNoFixed, on);
  } else if (id == kNoLinked) {
    working.flags = WithBit(working.flags, PieceFilter::kNoLinked, on);
  } else if (id == kFaintHidden) {
    if (KwApp* app = KwApp::Get()) app->User().hiddenPiecesTransparent.SetValue(Value(QVariant(on ? 1 : 0)));
    RepaintBoard();
    return true;
  } else {
    return false;
  }
  Apply(working);
  UpdateButtons();
  return true;
}

// The order matters: the visible pieces are gathered while the filter is still on, and only after
// they have been sent is the filter dropped. Clearing it first would bring the hidden pieces back
// and sweep them into the tray too.
void WFilterPieces::MoveShownToTray(int tray) {
  Pieces shown(&puzzle);
  for (int i = 0; i < puzzle.CountPieces(); ++i)
    if (Piece* piece = puzzle.GetPiece(i); piece && piece->IsVisible()) shown.Add(piece);
  shown.SendToWindow(WinId(tray), Pieces::kSendNoAnimation);
  // Hidden by now, the dialog is deleted only once this event is through.
  CloseWithResult(IdNum(0));
  Apply(PieceFilter());
  KwAppDesk* desk = KwAppDesk::Get();
  // The tray is looked up by its id only after the move; when none is found, nothing is opened.
  if (Tray* target = desk ? FindTrayById(desk->Windows().trays, tray) : nullptr) target->Open();
}
