// The board windows' context menus: what lies under a secondary click
// decides which of seven menus opens (clock, loupe, selection, tray, piece,
// mini image, board). Each menu is built, run at the pointer and dropped
// within the one call; the chosen entry's command goes to the window's own
// handler, and the clock and loupe menus act on the choice themselves.

#include <QtCore/QPointer>
#include <QtGui/QCursor>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Menu.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/graphics/Tray.h"
#include "board/windows/BoardWindows.h"
#include "board/desk/MeanPieceSize.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/BoardRecords.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Most ids are both the entry's command and the source of its caption. The three ending in Text
// serve as captions alone, and the two ending in Page are values carried by kOptions, the program
// page also lending its text.
enum : int {
  kHelp = 169,
  // Clock menu.
  kTime24 = 12474,
  kTime12 = 12475,
  // Loupe menu.
  kLoupeSwitch = 13028,
  kLoupeFree = 13029,
  kLoupeDocked = 13030,
  // Selection menu.
  kScatterHere = 13091,
  kGatherHere = 13092,
  kPinSelection = 13097,
  kUnpinSelection = 13098,
  kStraighten = 13139,
  // Tray menu.
  kOpenTray = 13100,
  kCloseTray = 13115,
  kTrayOptions = 13065,
  kToBoard = 12470,
  kScatter = 12456,
  kEmptyTray = 13117,
  kUndo = 162,
  kHideEmptyTrays = 12516,
  kShowEmptyTraysText = 12517,
  kMaximizeTray = 13118,
  kRestoreTrayText = 160,
  // Mini-image menu.
  kMiniImageOptions = 12501,
  kMiniImageHome = 12509,
  kAdjustMiniImage = 12508,
  // Board menu.
  kOpen = 13016,
  kSmallPicture = 12482,
  kNewPuzzle = 13021,
  kOptions = 13009,
  kOptionsGamePage = 12565,
  kOptionsGameText = 12498,
  kOptionsProgramPage = 12566,
  kSave = 13272,
  kSize = 13026,
  kHideMiniImage = 13025,
  kShowMiniImage = 13024,
  kEdgePieces = 13032,
  kTwoThatFit = 13088,
  kInformation = 13063,
  kMinimize = 159,
  kQuit = 164,
  // Piece menu.
  kJoinedInfo = 13079,
  kUnpinPiece = 13090,
  kTurnLeft = 13077,
  kTurnRight = 13078,
  kPinPiece = 13089,
  kCoveredPieces = 13080,
  kCompletedHidden = 13085,
  kCompletedOther = 13086,
  kHint = 13083,
};

// The puzzle's state word bits the menus show.
enum : quint32 { kEdgeFilterOn = 0x8, kOtherCompletedPicture = 0x20000 };

// The clock box is repainted this much larger about its centre.
constexpr int kClockGrowX = 200;
constexpr int kClockGrowY = 400;

UserOptions* User() {
  KwApp* app = KwApp::Get();
  return app ? &app->User() : nullptr;
}

// Takes a pointer to the option's member so that one function reads any switch. The fallback
// answers when there is no application to ask.
bool UserOn(Option UserOptions::*which, bool fallback) {
  UserOptions* user = User();
  return user ? (user->*which).GetBool() : fallback;
}

bool GiftPlayer() {
  KwApp* app = KwApp::Get();
  return app && app->IsGiftPlayer();
}

WPrms Plain() { return WPrms(); }
WPrms Checked(bool on) {
  WPrms prms;
  prms.SetCheck(on);
  return prms;
}
WPrms Posted() {
  WPrms prms;
  prms.SetOwnerIcon();
  return prms;
}
// The command carries the value.
WPrms Valued(int value) {
  WPrms prms;
  prms.SetStyle(value);
  return prms;
}
// The caption is another id's text.
WPrms Captioned(WPrms prms, int textId) {
  // The parameters come in by value and go out again, so calls can be nested: Captioned(Valued(n),
  // id) has both the value and the caption.
  prms.SetValue(Value(QVariant(QString(Tr(IdNum(textId))))));
  return prms;
}

// The application's count of open context menus, raised for one call.
class MenuCount {
 public:
  // Keeps the desk it raised, so the destructor lowers the same counter on whichever return the
  // caller takes.
  MenuCount() : desk(KwAppDesk::Get()) {
    if (desk) ++desk->contextMenus;
  }
  ~MenuCount() {
    if (desk) --desk->contextMenus;
  }
  // A copy would lower the count a second time.
  MenuCount(const MenuCount&) = delete;
  MenuCount& operator=(const MenuCount&) = delete;

 private:
  KwAppDesk* desk;
};

// A help topic pushed while one menu is open.
class HelpContext {
 public:
  // Pushes in the constructor and pops in the destructor. Declared ahead of the Popup, it is
  // destroyed after it, so the topic holds for the menu's whole life.
  explicit HelpContext(const char* topic) : app(Application::Get()) {
    if (app) app->PushHelpTopic(String(topic));
  }
  ~HelpContext() {
    if (app) app->PopHelpTopic();
  }
  HelpContext(const HelpContext&) = delete;
  HelpContext& operator=(const HelpContext&) = delete;

 private:
  Application* app;
};

// A popup menu of the window, dropped at the end of the call unless the
// window (and the menu with it) went while a command of the menu ran.
template <class M>
class Popup {
 public:
  explicit Popup(WPuz& window) : menu(new M(&window, &window, IdNum(0))), window(&window) {}
  // If the window took the menu with it, the QPointer is null by now and the delete does nothing.
  ~Popup() { delete menu.data(); }
  Popup(const Popup&) = delete;
  Popup& operator=(const Popup&) = delete;

  M& operator*() { return *menu; }
  M* operator->() { return menu.data(); }
  // Returns the chosen entry's id. A command may have destroyed the window meanwhile, so ask
  // WindowAlive before using the window again.
  int Exec() { return menu->Exec(); }
  // The window is still there after Exec.
  bool WindowAlive() const { return !window.isNull(); }

 private:
  QPointer<M> menu;
  QPointer<WPuz> window;
};

// The pointer where the menu opened; while the loupe is shown the pointer
// goes back there once the menu has closed, so that the loupe looks at the
// same place as before.
class PointerRestore {
 public:
  // The place is taken at construction, so the object has to exist before the menu opens.
  PointerRestore() : start(KwAppDesk::PointerOnScreen()) {}
  void Restore() const {
    KwAppDesk* desk = KwAppDesk::Get();
    Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
    // The pointer stays put without a visible loupe, or when no function for moving it has been
    // set.
    if (!loupe || !loupe->IsShown() || !WPuz::warpPointer) return;
    if (KwAppDesk::PointerOnScreen() != start) WPuz::warpPointer(start);
  }

 private:
  Point start;
};

// The two entries behave as a pair: exactly one is checked, following the option.
void ClockMenu(WPuz& window) {
  const bool hours24 = UserOn(&UserOptions::time0_24, false);
  Popup<KwMenu> menu(window);
  menu->AddEntry(IdNum(kTime24), Checked(hours24));
  menu->AddEntry(IdNum(kTime12), Checked(!hours24));
  const int chosen = menu.Exec();
  // The window is tested first because the lines below use it. Any result other than the two
  // formats leaves the option as it was.
  if (!menu.WindowAlive() || (chosen != kTime24 && chosen != kTime12)) return;
  if (UserOptions* user = User()) user->time0_24.SetValue(Value(chosen == kTime24 ? 1 : 0));
  Rect box = window.ClockRect();
  box.Inflate(kClockGrowX, kClockGrowY, Rect::kInflateCentre);
  window.InvalidateRect(box);
}

void LoupeMenu(WPuz& window, Loupe& loupe) {
  // Read before the menu runs: the choice is compared with the state the user saw checked.
  const bool docked = loupe.IsDocked();
  Popup<KwMenu> menu(window);
  menu->AddEntry(IdNum(kLoupeFree), Checked(!docked));
  menu->AddEntry(IdNum(kLoupeDocked), Checked(docked));
  menu->AddEntry(IdNum(kHelp), Plain());
  const int chosen = menu.Exec();
  if (!menu.WindowAlive()) return;
  if (chosen == kLoupeFree || chosen == kLoupeDocked) {
    // Choosing the mode the loupe already has only brings it back.
    if ((chosen == kLoupeDocked) != docked)
      SendCommand(&window, IdNum(kLoupeSwitch));
    else
      loupe.Show();
  } else if (chosen == kHelp) {
    AWindow::ShowHelp(String("loupe"), &window, false);
  }
}

// Needs window.trackRect to be set, which ContextMenu checks first; its width and height are read
// here without a test.
void SelectionMenu(WPuz& window) {
  HelpContext help("multispuz");
  const TrackRect* track = window.trackRect;
  // Another kind of track rectangle has no counts. Both then stay 0, and neither pinning nor
  // unpinning is offered.
  const auto* counted = dynamic_cast<const KwTrackRect*>(track);
  const int selected = counted ? counted->value1 : 0;
  const int nailed = counted ? counted->value2 : 0;
  const Puzzle* puzzle = Puzzle::Current();
  // A rectangle drawn up or to the left may have negative sides: -300 by 200 still gives 60000.
  // The 64-bit product cannot overflow.
  const qint64 area = qAbs(qint64(track->width) * qint64(track->height));
  Popup<KwMenu> menu(window);
  menu->AddEntry(IdNum(kScatterHere), Plain());
  if (puzzle && area > MeanPieceSize(*puzzle).side) menu->AddEntry(IdNum(kGatherHere), Plain());
  // With 5 pieces selected and 2 of them pinned both entries appear; with all 5 pinned only
  // unpinning remains.
  if (nailed < selected) menu->AddEntry(IdNum(kPinSelection), Plain());
  if (nailed > 0) menu->AddEntry(IdNum(kUnpinSelection), Plain());
  menu->AddEntry(IdNum(kHelp), Plain());
  // Straightening needs a puzzle whose pieces turn and in which helps may be used.
  if (puzzle && !puzzle->IsNoRotable() && puzzle->CanUseHelps(false)) menu->AddEntry(IdNum(kStraighten), Plain());
  menu.Exec();
}

// No puzzle counts as an empty history, so callers can leave out the undo entry without a test of
// their own.
bool HistoryEmpty(const Puzzle* puzzle) { return !puzzle || puzzle->history.IsEmpty(); }

// The tray's number travels with the entries that concern this tray, so the handler can tell which
// one is meant. A minimized tray gets a shorter menu, without the entries for moving its pieces.
void TrayMenu(WPuz& window, Tray& tray) {
  const bool minimized = tray.IsMinimized();
  const int number = tray.number;
  Popup<KwMenu> menu(window);
  menu->AddEntry(IdNum(minimized ? kOpenTray : kCloseTray), Valued(number));
  menu->AddEntry(IdNum(kTrayOptions), Valued(number));
  if (!minimized) {
    menu->AddEntry(IdNum(kToBoard), Valued(number));
    menu->AddEntry(IdNum(kScatter), Plain());
    if (tray.count > 0) menu->AddEntry(IdNum(kEmptyTray), Plain());
  }
  if (!HistoryEmpty(Puzzle::Current())) menu->AddEntry(IdNum(kUndo), Plain());
  if (minimized) {
    // One command serves both directions; the caption alone changes, so that it names what
    // choosing it will do.
    if (UserOn(&UserOptions::hideEmptyTrays, false))
      menu->AddEntry(IdNum(kHideEmptyTrays), Captioned(Plain(), kShowEmptyTraysText));
    else
      menu->AddEntry(IdNum(kHideEmptyTrays), Plain());
  } else if ((tray.flags & Tray::kSecondState) != 0) {
    // The same pattern: a tray in its second state keeps the command but shows the text for
    // restoring.
    menu->AddEntry(IdNum(kMaximizeTray), Captioned(Plain(), kRestoreTrayText));
  } else {
    menu->AddEntry(IdNum(kMaximizeTray), Plain());
  }
  menu->AddEntry(IdNum(kHelp), Plain());
  menu.Exec();
}

void MiniImageMenu(WPuz& window) {
  HelpContext help("miniimage");
  Popup<KwMenu> menu(window);
  if (!GiftPlayer()) menu->AddEntry(IdNum(kMiniImageOptions), Plain());
  // Going home is offered once the image has left (0, 0).
  if (window.miniImagePos.x != 0 || window.miniImagePos.y != 0) menu->AddEntry(IdNum(kMiniImageHome), Plain());
  // Depends on the image being near the left edge: at x = 3 both this entry and the one for home
  // appear, at x = 5 only home does. Tray windows never get it.
  if (!window.IsTray() && window.miniImagePos.x < 5)
    menu->AddEntry(IdNum(kAdjustMiniImage), Checked(UserOn(&UserOptions::adjustMiniImage, true)));
  menu->AddEntry(IdNum(kHelp), Plain());
  menu.Exec();
}

void BoardMenu(WPuz& window) {
  KwAppDesk* desk = KwAppDesk::Get();
  const Window* gallery = desk ? desk->GetGallery() : nullptr;
  // A hidden gallery counts as none. The entries for opening and starting puzzles appear only
  // then.
  const bool noGallery = !gallery || !gallery->isVisible();
  const bool gift = GiftPlayer();
  const Puzzle* puzzle = Puzzle::Current();
  const bool playing = Puzzle::IsPlaying(puzzle);
  Popup<KwMenu> menu(window);
  if (noGallery) {
    menu->AddEntry(IdNum(kOpen), Posted());
    if (gift) menu->AddEntry(IdNum(kSmallPicture), Posted());
    menu->AddEntry(IdNum(kNewPuzzle), Posted());
  }
  // Both lines send the same command; the value tells the handler which options page to open, and
  // the caption tells the user.
  menu->AddEntry(IdNum(kOptions), Captioned(Valued(kOptionsGamePage), kOptionsGameText));
  menu->AddEntry(IdNum(kOptions), Captioned(Valued(kOptionsProgramPage), kOptionsProgramPage));
  menu->AddEntry(IdNum(kToBoard), Plain());
  // Inside this block the puzzle is used without a null test, which relies on IsPlaying being
  // false for a null puzzle.
  if (playing) {
    menu->AddEntry(IdNum(kSave), Plain());
    menu->AddEntry(IdNum(kSize), Plain());
    // Picks one of two separate commands, to hide or to show, by what is on the screen now.
    const bool miniShown = desk && desk->miniImage && desk->miniImage->isVisible();
    menu->AddEntry(IdNum(miniShown ? kHideMiniImage : kShowMiniImage), Plain());
    // The check mark mirrors the edge filter's bit in the puzzle's state word.
    if (puzzle->CanUseHelps(false))
      menu->AddEntry(IdNum(kEdgePieces), Checked((puzzle->state & kEdgeFilterOn) != 0));
    menu->AddEntry(IdNum(kTwoThatFit), Plain());
    menu->AddEntry(IdNum(kScatter), Plain());
    if (!HistoryEmpty(puzzle)) menu->AddEntry(IdNum(kUndo), Plain());
  }
  if (gift) menu->AddEntry(IdNum(kInformation), Plain());
  menu->AddEntry(IdNum(kMinimize), Plain());
  menu->AddEntry(IdNum(kHelp), Plain());
  menu->AddEntry(IdNum(kQuit), Posted());
  menu.Exec();
}

}  // namespace

// The tests run in order of precedence and the first match ends the call, so moving one changes
// which menu wins where areas overlap.
void WPuz::ContextMenu(const Point& point) {
  MenuCount counted;
  PointerRestore pointer;
  KwAppDesk* desk = KwAppDesk::Get();
  // With the clock switched off in the options, a click on its place falls through to the tests
  // below.
  if (ClockRect().Contains(point) && UserOn(&UserOptions::clockInDesktop, true)) {
    ClockMenu(*this);
    return;
  }
  Loupe* loupe = desk ? desk->GetLoupe() : nullptr;
  if (loupe && LoupeIconRect(false).Contains(point)) {
    LoupeMenu(*this, *loupe);
    return;
  }
  // A selection claims the click wherever it lands: the point is not compared with the rectangle.
  if (trackRect) {
    SelectionMenu(*this);
    pointer.Restore();
    return;
  }
  Puzzle* puzzle = Puzzle::Current();
  Piece* piece = nullptr;
  if (puzzle) {
    KwParms parms;
    parms.window = GetWinId();
    parms.point = PointF(point);
    piece = puzzle->GetPiece(puzzle->PieceAt(parms));
  }
  WTray* trayWindow = AsWTray();
  // A minimized tray shows its own menu even over a piece; an open one does so only where no piece
  // lies.
  if (trayWindow && (trayWindow->GetTray().IsMinimized() || !piece)) {
    TrayMenu(*this, trayWindow->GetTray());
    return;
  }
  if (piece) {
    WPuz* owner = this;
    Point at = point;
    // The piece found may belong to another window. The point is then converted to that window's
    // coordinates and the menu opens there; if no such window is found, this one keeps both.
    if (piece->GetWindow() != GetWinId()) {
      if (WPuz* other = PuzWindowOf(piece->GetWindow())) {
        at = PosInWin(point, GetWinId()).ToWin(piece->GetWindow());
        owner = other;
      }
    }
    // The piece menu restores the pointer itself, before it lets the piece go.
    owner->PieceMenu(at, *piece);
    return;
  }
  if (!IsTray() && ShowsMiniImage() && GetMiniImageRect().Contains(point)) {
    MiniImageMenu(*this);
    return;
  }
  BoardMenu(*this);
  // Restore uses nothing of this window, so it may run even if a command of the menu has closed
  // it.
  pointer.Restore();
}

// Records the piece and the pointer before the menu opens, so that the commands run from it can
// find them on the window, and clears the piece afterwards.
void WPuz::PieceMenu(const Point& point, Piece& piece) {
  PointerRestore pointer;
  KwAppDesk* desk = KwAppDesk::Get();
  RecordPiece(piece.GetIndex());
  RecordPointer(PosInWin(point, GetWinId()));
  if (desk) desk->pieceMenuWindow = this;
  const Puzzle* puzzle = piece.GetOwner();
  const bool rotatable = puzzle && !puzzle->IsNoRotable();
  Popup<Menu> menu(*this);
  // developerMode is a function that may not be set, so it is tested before it is called.
  if (Piece::developerMode && Piece::developerMode() && piece.CountLinks() > 0)
    menu->AddAction(IdNum(kJoinedInfo), Plain());
  // A pinned piece offers unpinning in place of turning and pinning.
  if (piece.IsNailed()) {
    menu->AddAction(IdNum(kUnpinPiece), Plain());
  } else {
    if (rotatable) {
      menu->AddAction(IdNum(kTurnLeft), Plain());
      menu->AddAction(IdNum(kTurnRight), Plain());
    }
    menu->AddAction(IdNum(kPinPiece), Plain());
  }
  if (piece.HasFlag(Piece::kCoversOthers)) menu->AddAction(IdNum(kCoveredPieces), Plain());
  // A completed puzzle gets one of two commands, chosen by the state bit for the other completed
  // picture.
  if (puzzle && puzzle->IsCompleted())
    menu->AddAction(IdNum((puzzle->state & kOtherCompletedPicture) != 0 ? kCompletedOther : kCompletedHidden),
                   Plain());
  if (puzzle && puzzle->CanUseHelps(false)) {
    // Only asked whether a hint could be given: nothing moves.
    KwParms query;
    query.Set(KwParms::kHelpQuery);
    if (piece.HelpJoinNeighbour(PosInWin(point, GetWinId()), query)) menu->AddAction(IdNum(kHint), Plain());
  }
  menu->AddAction(IdNum(kHelp), Plain());
  menu.Exec();
  pointer.Restore();
  // From here on members are used, so a window closed by a command has to end the call first.
  if (!menu.WindowAlive()) return;
  ClearRecordedPiece();
  // Cleared only if it still names this window, so that a value set by another piece menu in the
  // meantime is kept.
  if (desk && desk->pieceMenuWindow == this) desk->pieceMenuWindow = nullptr;
}
