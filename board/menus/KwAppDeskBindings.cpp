// The desk's reading of the input bindings: conditions on the piece under
// the pointer and on the dragged group, delivery as a command or as a game
// meta event.

#include <QtCore/QPointer>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/CarriedSprite.h"
#include "puzzle/model/GameEvents.h"
#include "puzzle/model/Piece.h"
#include "puzzle/model/Pieces.h"

namespace {

// What the mode hears from the binding search: bits 0 and 6.
constexpr quint16 kAskedByBindings = 0x41;

}  // namespace

bool KwAppDesk::GameInPlay() { return Puzzle::IsPlaying(Puzzle::Current()); }

// The puzzle holds a sprite for as long as a group is being dragged.
bool KwAppDesk::IsDragging() {
  const Puzzle* current = Puzzle::Current();
  return current && current->sprite;
}

// The group's first piece stands for the whole group. No puzzle, no sprite, no group and a
// negative index all give kNoPiece.
IdxPiece KwAppDesk::DraggedPiece() {
  const Puzzle* current = Puzzle::Current();
  if (!current || !current->sprite) return kNoPiece;
  const Pieces* group = BoardRoles::Sprite().SpriteGroup(*current->sprite);
  const IdxPiece first = group ? group->GetIndex(0) : kNoPiece;
  return first >= 0 ? first : kNoPiece;
}

IdxPiece KwAppDesk::PieceAtPoint(const PosInWin& pos) {
  const Puzzle* current = Puzzle::Current();
  const Piece* piece = current ? current->PieceUnder(pos, false) : nullptr;
  return piece ? piece->GetIndex() : kNoPiece;
}

// Modifiers must match exactly: a binding for Ctrl does not answer to Ctrl+Shift. The piece is
// passed in and out, so the caller must set it to kPieceUnknown before the first binding of an
// input.
bool KwAppDesk::BindingApplies(const CommandBinding& binding, int modifiers, IdxPiece& piece,
                               const PosInWin& pointer) {
  if (modifiers != binding.RequiredModifiers()) return false;
  const quint32 flags = binding.flags;
  if (!GameInPlay() && !(flags & CommandBinding::kAlsoWithoutGame)) return false;
  const bool dragging = IsDragging();
  // Once per input: the bindings tried for it share the answer.
  if (piece == kPieceUnknown) piece = dragging ? DraggedPiece() : PieceAtPoint(pointer);
  if (flags & CommandBinding::kDisabled) return false;
  // The flags are separate demands: a binding with neither piece flag takes both cases, and one
  // with both can never apply.
  if ((flags & CommandBinding::kNoPieceUnder) && piece != kNoPiece) return false;
  if ((flags & CommandBinding::kPieceUnder) && piece == kNoPiece) return false;
  if ((flags & CommandBinding::kNotDragging) && dragging) return false;
  if ((flags & CommandBinding::kDragging) && !dragging) return false;
  return true;
}

CommandBinding* KwAppDesk::FindBinding(Evn* event) { return FindBinding(event, nullptr); }

// The first binding in list order that passes every test wins, so the order of the list is its
// priority. For a board target the piece and pointer are recorded on it, where DispatchInput picks
// them up for a meta event.
CommandBinding* KwAppDesk::FindBinding(Evn* event, Object* target) {
  auto* input = dynamic_cast<EvnUsr*>(event);
  CommandBindings* list = Bindings();
  if (!input || !list) return nullptr;
  const PosInWin pointer(pointerPos(), WinId::kScreen);
  // Unknown at the start of each input; the first binding that needs it fills it in for the rest.
  IdxPiece piece = kPieceUnknown;
  WPuz* board = dynamic_cast<WPuz*>(target);
  const EvnMou* mou = input->AsMou();
  const EvnKey* key = input->AsKey();
  for (int i = 0; i < list->Count(); ++i) {
    CommandBinding* binding = list->At(i);
    if (mou && binding->IsMouse()) {
      // A mouse binding keeps its button where a key binding keeps the
      // modifiers.
      if (binding->eventKind != mou->action || binding->modifiers != mou->code) continue;
      if (!BindingApplies(*binding, keyModifiers(), piece, pointer)) continue;
      if (board) {
        // A mouse event brings its own position in the window; a key event has none, so the key
        // branch below converts the screen pointer instead.
        board->RecordPointer(PosInWin(mou->Pos(), board->GetWinId()));
        board->RecordPiece(piece >= 0 ? piece : kNoPiece);
      }
      return binding;
    }
    if (!key || binding->IsEmptyKey()) continue;
    if (binding->eventKind != key->action || binding->modifiers != key->modifiers || binding->code != key->code)
      continue;
    if (!BindingApplies(*binding, key->modifiers, piece, pointer)) continue;
    // Asked for key bindings alone. A refusal does not end the search: a later binding of the same
    // key may still be allowed.
    if (!IsAllowed(binding->command, kAskedByBindings)) continue;
    if (board) {
      // While a group is dragged the index is the group's; the board wants
      // the piece under the pointer.
      const IdxPiece under = IsDragging() ? PieceAtPoint(pointer) : piece;
      board->RecordPiece(under >= 0 ? under : kNoPiece);
      board->RecordPointer(PosInWin(pointer.ToWin(board->GetWinId()), board->GetWinId()));
    }
    return binding;
  }
  return nullptr;
}

// Compares modifiers and key code joined into one number. The result points into the holders'
// array, so it is good only while that array stays unchanged.
CommandBinding* KwAppDesk::FindShortcut(ArrayR<ShortcutHolder>& holders, Evn* event, Object* target) {
  (void)target;
  auto* input = dynamic_cast<EvnUsr*>(event);
  const EvnKey* key = input ? input->AsKey() : nullptr;
  if (!key) return nullptr;
  const int keys = key->modifiers | key->code;
  for (int i = 0; i < holders.Count(); ++i)
    if (holders[i].keys == keys) return &holders[i].binding;
  return nullptr;
}

CommandBinding* KwAppDesk::RunBinding(const BindingKey* key, Evn* event, Object* target) {
  return DispatchInput(key, event, target);
}

// A given key takes precedence over the event, and the shortcuts are tried when neither gave a
// binding. Without a target nothing is sent, yet the binding found is still returned.
CommandBinding* KwAppDesk::DispatchInput(const BindingKey* key, Evn* event, Object* target) {
  WPuz* board = dynamic_cast<WPuz*>(target);
  // The command may close the board.
  QPointer<QWidget> guard(board);
  CommandBinding* binding = nullptr;
  if (key)
    binding = FindBindingOfKey(Bindings(), *key);
  else if (event)
    binding = FindBinding(event, target);
  if (!binding && event && target) binding = FindShortcut(ShortcutHolders(), event, target);
  if (!binding) return nullptr;
  if (target) {
    // A null event simply yields no mouse data. The press and its button are read before anything
    // is sent.
    auto* input = dynamic_cast<EvnUsr*>(event);
    const EvnMou* mou = input ? input->AsMou() : nullptr;
    const bool press = mou && mou->action == UsrMouPress;
    const int button = mou ? mou->code : 0;
    if (!(binding->flags & CommandBinding::kAsMeta)) {
      SendCommand(target, binding->command, binding->param, 0);
    } else {
      // Uses what was last recorded on the board. Without a board the event carries no piece and
      // the origin of the main board.
      const IdxPiece piece = board ? board->recordedPiece : kNoPiece;
      const PosInWin position = board ? PosInWin(board->recordedPointer.point, board->GetWinId())
                                      : PosInWin(Point(0, 0), WinId::kMainBoard);
      // The event is given the address of the local index, which therefore has to live until
      // SendEvn returns.
      EvnKwMeta meta(binding->command, piece >= 0 ? &piece : nullptr, position, binding->param);
      SendEvn(meta, target);
    }
    // Tells the input handling that this press has already run a command.
    if (press) Drag().SetButtonMark(button, 1);
  }
  // The recorded piece belongs to this one input, so it is cleared for the next. The guard is null
  // if there was no board or the command destroyed it.
  if (guard) board->ClearRecordedPiece();
  return binding;
}
