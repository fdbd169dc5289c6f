// What every puzzle window does with the events its own handler leaves: the
// loupe's commands, painting and following, the keys (the loupe's, the
// board's key table, the trays' digits, the gallery's), the pointer
// re-capture after a full-screen switch, message boxes and the commands of
// the current puzzle.

#include <QtCore/QPointer>
#include <QtGui/QKeySequence>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/graphics/Tray.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/trays/Tray.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : int {
  CmdRecapture = 12443,
  CmdLoupe = 13027,
  CmdLoupeDocked = 13028,
};

// What the window framework's own windows hear from the gate.
constexpr quint16 kAskedByWindow = 0x80;

// The re-capture's delays, each before the next stage.
constexpr int kGrabMs = 100;
constexpr int kBridgeMs = 250;
constexpr int kFurtherBoardMs = 800;
constexpr int kReturnMs = 500;

// One re-capture runs at a time, for the whole program. Both windows may go
// while the stages wait, so they are watched.
struct Recapture {
  QPointer<Window> bridge;
  QPointer<QWidget> target;
  Point saved;
};

Recapture& TheRecapture() {
  static Recapture recapture;
  return recapture;
}

Point Centre(const QWidget& widget) {
  const QPoint centre = widget.mapToGlobal(widget.rect().center());
  return Point(centre.x(), centre.y());
}

void MovePointer(const Point& screenPoint) {
  if (WPuz::warpPointer) WPuz::warpPointer(screenPoint);
}

WPuz* FirstFurtherBoard(KwAppDesk& desk) {
  for (int i = 0; i < desk.SecoMonList.Count(); ++i)
    if (WPuz* board = desk.SecoMonList.At(i); board && board->GetWinId() == WinId(-2)) return board;
  return nullptr;
}

bool IsPressOrRepeat(const EvnKey& key) { return key.action == UsrKeyPress || key.action == UsrKeyRepeat; }

// Qt's standard zoom keys on this platform.
bool Matches(const EvnKey& key, QKeySequence::StandardKey standard) {
  return key.IsPress() && QKeySequence::keyBindings(standard).contains(key.KeySequence());
}

}  // namespace

void (*WinKw::toggleTray)(Tray& tray) = BoardTray::ToggleByKey;
bool (*WinKw::trayCoveredByMaximized)(const Tray& tray) = BoardTray::CoveredByMaximizedTray;

bool WinKw::InSnapshot() {
  KwAppDesk* desk = KwAppDesk::Get();
  const WPuz* current = desk ? desk->MainBoard() : nullptr;
  return current && (current->flags & WPuz::kSnapshot);
}

void WinKw::RaiseTray(Tray& tray) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (desk) desk->MoveTrayInOrder(tray.number, 0);
  tray.flags |= kTrayRaised;
  if (auto* window = dynamic_cast<AWindow*>(tray.GetWindow())) window->Activate(0);
}

bool WinKw::TrayDigit(const EvnKey& key) {
  if (key.modifiers != 0 || !IsPressOrRepeat(key) || key.code < Qt::Key_1 || key.code > Qt::Key_9) return false;
  KwAppDesk* desk = KwAppDesk::Get();
  if (!desk) return false;
  const TrayList& trays = desk->Windows().trays;
  const int digit = key.code - Qt::Key_0;
  if (digit > trays.Count()) return false;
  Tray* tray = FindTrayById(trays, digit - 1);
  if (!tray) return false;
  if (!tray->IsMinimized() && trayCoveredByMaximized(*tray))
    RaiseTray(*tray);
  else
    toggleTray(*tray);
  return true;
}

void WinKw::OnKey(EvnKey& key) {
  KwAppDesk* desk = KwAppDesk::Get();
  Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  const bool loupeShown = loupe && loupe->IsShown();
  const bool plainPress = key.IsPress() && key.modifiers == 0;
  // The loupe's zoom comes before the table, whatever the table binds.
  // Many layouts type "+" with Shift.
  const bool typed = key.IsPress() && (key.modifiers & ~int(Qt::ShiftModifier)) == 0;
  if (loupeShown) {
    if ((typed && key.code == Qt::Key_Plus) || Matches(key, QKeySequence::ZoomIn)) return loupe->StepZoom(1);
    if ((typed && key.code == Qt::Key_Minus) || Matches(key, QKeySequence::ZoomOut)) return loupe->StepZoom(-1);
  }
  if (desk && desk->DispatchInput(nullptr, &key, this)) return;
  // The add-on packages' shortcuts come after the desk's own keys.
  if (KwApp* app = KwApp::Get())
    if (app->AddOns() && app->AddOns()->HandleAddOnKey(key)) return;
  if (plainPress && (key.code == Qt::Key_Plus || key.code == Qt::Key_Minus)) {
    if (loupeShown) loupe->StepZoom(key.code == Qt::Key_Plus ? 1 : -1);
    return;
  }
  if (key.modifiers == 0 && IsPressOrRepeat(key) && (key.code == Qt::Key_Up || key.code == Qt::Key_Down)) {
    if (loupeShown) loupe->ScaleSize(key.code == Qt::Key_Up ? 1.1 : 0.9);
    return;
  }
  if (key.IsPress() && key.modifiers == int(Qt::ControlModifier) &&
      (key.code == Qt::Key_Left || key.code == Qt::Key_Right)) {
    // With the keyboard mouse the arrows are the pointer's.
    KwAppDesk* desk = KwAppDesk::Get();
    if (!KwAppDesk::MouseByKeyboard() && desk) desk->ZoomPuzzle(key.code == Qt::Key_Left ? 0.9f : 1.1f);
    return;
  }
  if (key.IsPress() && key.modifiers == int(Qt::ShiftModifier | Qt::ControlModifier) && key.code == Qt::Key_D) {
    if (BoardSeams::openDebugInfo) BoardSeams::openDebugInfo();
    return;
  }
  if (TrayDigit(key)) return;
  Window* gallery = desk ? desk->GetGallery() : nullptr;
  // The gallery's own keys never come back to it.
  if (gallery && gallery != this && gallery->isVisible()) {
    SendEvn(key, gallery);
    key.SetHandled();
    return;
  }
  key.ClearHandled();
}

bool WinKw::Recapture(int stage) {
  struct Recapture& state = TheRecapture();
  KwAppDesk* desk = KwAppDesk::Get();
  switch (stage) {
    case 0:
      if (state.bridge) return false;
      setFocus();
      grabMouse();
      PostCommand(this, CmdRecapture, 1, kGrabMs);
      return true;
    case 1: {
      releaseMouse();
      QWidget* target = desk ? FirstFurtherBoard(*desk) : nullptr;
      if (!target) {
        // A tiny window of our own that the window manager hands the
        // pointer to, where no further board can take it.
        WPrms prms = Prms() ? *Prms() : WPrms();
        prms.SetSeparateWindow(false).SetTopLevel(false).SetFrameless(true).SetTitleOnly(false).SetStayOnTop(true);
        Window* bridge = new Window(desk ? desk->DeskWindow() : nullptr, prms);
        bridge->move(1, 50);
        bridge->setGeometry(10, 10, 10, 10);
        bridge->Show(WPrms());
        bridge->setFocus();
        state.bridge = bridge;
        target = bridge;
      }
      state.target = target;
      state.saved = KwAppDesk::pointerPos();
      MovePointer(Centre(*target));
      target->grabMouse();
      PostCommand(this, CmdRecapture, 2, state.bridge ? kBridgeMs : kFurtherBoardMs);
      return true;
    }
    case 2:
      if (state.target) state.target->releaseMouse();
      MovePointer(state.saved);
      PostCommand(this, CmdRecapture, 3, kReturnMs);
      return true;
    default:
      if (state.bridge) state.bridge->CloseWithResult(IdNum(0));
      setFocus();
      state.bridge = nullptr;
      state.target = nullptr;
      return true;
  }
}

long WinKw::Event(Evn& event) {
  KwAppDesk* desk = KwAppDesk::Get();
  Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  const quint32 kind = event.kind;
  if (kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    // A refused command reaches no handler, the framework's neither.
    Application* app = Application::Slot();
    if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
      event.ClearHandled();
      return 0;
    }
    const int id = command.cmd.Value();
    if (id == CmdRecapture) {
      if (!Recapture(int(command.param))) return 1;
    } else if (id == CmdLoupe) {
      if (loupe) loupe->Toggle(*this);
    } else if (id == CmdLoupeDocked) {
      if (loupe) loupe->ToggleDocked(false);
    } else if (Puzzle* puzzle = Puzzle::Current()) {
      // Handled only when the puzzle takes it; the rest goes on to the
      // framework's window commands. What the puzzle passes on to the
      // application must not come back here.
      ForwardEvn(event, this, puzzle);
    }
  } else if (kind == CmdPaint::evnKind) {
    event.SetHandled();
    if (loupe && !InSnapshot()) loupe->Paint(*this, static_cast<CmdPaint&>(event));
  } else if (kind == CmdMUBox::evnKind) {
    event.SetHandled();
    // The answer is written only while the command still lives.
    if (!event.IsProbing()) static_cast<CmdMUBox&>(event).Answer();
  } else if (kind == EvnMou::evnKind) {
    auto& mou = static_cast<EvnMou&>(event);
    event.SetHandled();
    if (loupe) loupe->Event(event);
    if (mou.action == UsrMouMove || mou.action == UsrMouNcMove) {
      if (loupe) loupe->Follow(this);
    } else {
      // A press is never taken here: the framework's window still gets it.
      event.ClearHandled();
    }
  } else if (kind == EvnKey::evnKind) {
    event.SetHandled();
    OnKey(static_cast<EvnKey&>(event));
  } else {
    EvnSetVar::Answer(event);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

Window* WinKw::RecaptureBridge() { return TheRecapture().bridge.data(); }
