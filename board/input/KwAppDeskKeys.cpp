// The board's key and mouse table: every shortcut of the board windows as a
// binding of the application, tried in this order by the desk's look-up,
// where the first row that applies wins. Rows with no key only name the
// shortcut of their command for menus and tips.

#include <Qt>

#include "Ze4/obj/EvnInput.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "board/input/KeyMover.h"

namespace {

constexpr int kShift = Qt::ShiftModifier;
constexpr int kCtrl = Qt::ControlModifier;
constexpr int kAlt = Qt::AltModifier;

constexpr quint32 kNoGame = CommandBinding::kAlsoWithoutGame;
constexpr quint32 kAsMeta = CommandBinding::kAsMeta;
// Pick: a piece and nothing carried; drop: a carried group; rotate: a piece.
constexpr quint32 kPickRow = kAsMeta | CommandBinding::kNotDragging | CommandBinding::kPieceUnder;
constexpr quint32 kDropRow = kAsMeta | CommandBinding::kDragging;
constexpr quint32 kTurnRow = kAsMeta | CommandBinding::kPieceUnder;

enum : int {
  CmdHelp = 169,
  CmdClose = 164,
  CmdPause = 153,
  CmdUndo = 162,
  CmdMinimise = 159,
  CmdPick = 12461,
  CmdDrop = 12462,
  CmdTurn = 12463,
};

class TableBuilder {
 public:
  explicit TableBuilder(CommandBindings& table) : table(table) {}

  TableBuilder& Key(int command, int modifiers, int key, quint32 flags = 0, qint32 value = 0) {
    return Add(command, value, UsrKeyPress, key, modifiers, flags);
  }
  // A press of the button with the modifiers; a mouse binding keeps the
  // button where a key binding keeps its modifiers.
  TableBuilder& Click(int command, int modifiers, int button, quint32 flags) {
    return Add(command, 0, UsrMouPress, modifiers, button, flags);
  }

 private:
  TableBuilder& Add(int command, qint32 value, int kind, int code, int modifiers, quint32 flags) {
    CommandBinding row;
    row.command = IdNum(command);
    row.param = value;
    row.eventKind = kind;
    row.code = code;
    row.modifiers = modifiers;
    row.flags = flags;
    AddBinding(table, row);
    return *this;
  }

  CommandBindings& table;
};

}  // namespace

void KwAppDesk::BuildBoardKeys(CommandBindings& table, bool mouseByKeyboard) {
  TableBuilder rows(table);
  // F1 first: the menus name a command's first key, and F1 is the help key
  // a player knows here.
  rows.Key(CmdHelp, 0, Qt::Key_F1).Key(CmdHelp, kCtrl, Qt::Key_Question).Key(CmdHelp, kShift | kCtrl, Qt::Key_Question);
  rows.Key(CmdClose, kCtrl, Qt::Key_W);
  rows.Key(CmdGallery2, kCtrl, Qt::Key_O, kNoGame);
  rows.Key(CmdCreator, kCtrl, Qt::Key_C, kNoGame);
  rows.Key(CmdSaveAs, kCtrl, Qt::Key_S);
  rows.Key(CmdPause, 0, Qt::Key_P);
  // The options window, each on its page.
  rows.Key(CmdOptions, 0, Qt::Key_F2, kNoGame, 12565)
      .Key(CmdOptions, kCtrl, Qt::Key_F2, 0, 12565)
      .Key(CmdOptions, 0, Qt::Key_F3, kNoGame, 12566)
      .Key(CmdOptions, kCtrl, Qt::Key_F3, kNoGame, 12568)
      .Key(CmdOptions, 0, Qt::Key_F4, kNoGame, 12571)
      .Key(CmdOptions, 0, 0, kNoGame, 12569)
      .Key(CmdOptions, 0, 0, kNoGame, 12572);
  rows.Key(12456, kCtrl, Qt::Key_R).Key(12468, kAlt, Qt::Key_R).Key(13153, 0, Qt::Key_R);
  rows.Key(13099, kCtrl, Qt::Key_G);
  rows.Key(CmdToMainBoard, 0, Qt::Key_B, kNoGame).Key(CmdToMainBoard, kCtrl, Qt::Key_B, kNoGame);
  rows.Key(CmdZoomDialog, 0, Qt::Key_I).Key(CmdZoomDialog, kCtrl, Qt::Key_I);
  rows.Key(13032, kCtrl, Qt::Key_E).Key(13062, kCtrl, Qt::Key_L).Key(13033, 0, Qt::Key_T).Key(13064, kAlt, Qt::Key_P);
  rows.Key(CmdTurn, 0, Qt::Key_A, kTurnRow, -90).Key(CmdTurn, 0, Qt::Key_S, kTurnRow, 90);
  // Alt+1 is left to the board, which sends the pieces to the first tray
  // as it does for Alt+2 to Alt+9: a row of its own here would take the key
  // first for a command nothing answers.
  rows.Key(13081, kAlt, Qt::Key_Q, 0, -1).Key(13080, 0, Qt::Key_U);
  rows.Click(13083, kCtrl | kAlt, 0, CommandBinding::kPieceUnder)
      .Click(13089, kAlt, 0, CommandBinding::kPieceUnder)
      .Click(13090, kAlt, 1, CommandBinding::kPieceUnder);
  rows.Key(13088, 0, Qt::Key_F5);
  // Before the pick row, so that it only ever puts a carried group down.
  rows.Key(CmdDrop, 0, Qt::Key_Escape, kDropRow);
  // With the keyboard mouse the bare arrows move the pointer, so the
  // rotations go to Shift and the zoom to letters; Space and Return trade
  // places.
  const int pickKey = mouseByKeyboard ? Qt::Key_Space : Qt::Key_Return;
  const int imageKey = mouseByKeyboard ? Qt::Key_Return : Qt::Key_Space;
  rows.Key(CmdPick, 0, pickKey, kPickRow).Key(CmdDrop, 0, pickKey, kDropRow);
  rows.Key(CmdToggleMiniImage, 0, imageKey).Key(CmdShowMiniImage, 0, imageKey);
  const int turnModifiers = mouseByKeyboard ? kShift : 0;
  rows.Key(CmdTurn, turnModifiers, Qt::Key_Left, kTurnRow, -90).Key(CmdTurn, turnModifiers, Qt::Key_Right, kTurnRow, 90);
  if (mouseByKeyboard)
    rows.Key(CmdZoomOut, kCtrl, Qt::Key_J).Key(CmdZoomIn, kCtrl, Qt::Key_L);
  else
    rows.Key(CmdZoomOut, kCtrl, Qt::Key_Left).Key(CmdZoomIn, kCtrl, Qt::Key_Right);
  rows.Key(12507, 0, Qt::Key_M).Key(13155, 0, Qt::Key_V).Key(CmdToggleAcBar, kShift | kAlt, Qt::Key_A);
  rows.Key(CmdToggleFullScreen, 0, Qt::Key_F, kNoGame).Key(CmdGallery, kCtrl, Qt::Key_O).Key(CmdMinimise, kCtrl, Qt::Key_M, kNoGame);
  rows.Key(13119, 0, Qt::Key_Q).Key(13118, 0, Qt::Key_Tab).Key(13118, 0, Qt::Key_X);
  rows.Key(13027, 0, Qt::Key_Z).Key(13028, kAlt, Qt::Key_Z).Key(CmdUndo, kCtrl, Qt::Key_Z);
  rows.Key(CmdDiagnostics, kCtrl, Qt::Key_D, kNoGame).Key(CmdFolderReport, kShift | kCtrl, Qt::Key_I, kNoGame);
}

bool KwAppDesk::MouseByKeyboard() {
  UserOptions* options = UserOptions::Current();
  return options && options->mouseByKeyboard.GetBool();
}

void KwAppDesk::RebuildBoardKeys() {
  auto* table = new CommandBindings;
  BuildBoardKeys(*table, MouseByKeyboard());
  // The old table goes with the swap.
  SetBindings(table);
}

void KwAppDesk::UpdateKeyMover() {
  if (!MouseByKeyboard())
    keyMover.reset();
  else if (!keyMover)
    keyMover = std::make_unique<KeyMover>();
}

void KwAppDesk::OnTick() {
  KwApp::OnTick();
  if (keyMover) keyMover->Step();
}
