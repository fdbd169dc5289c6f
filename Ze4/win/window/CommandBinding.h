#pragma once
// Command bindings: which key or mouse gesture runs which command. The window
// framework fills the application's list while it builds the windows; input
// handling and the menus look bindings up in it.
//
// Bindings are added on the main thread before the input that reads them, so
// look-ups read without the list's lock; appending takes it.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"

class Evn;

class CommandBinding {
 public:
  // A mouse binding: its event kind is a mouse sub-type (20 to 30).
  bool IsMouse() const;
  // A key binding that names no key and no modifier never fires.
  bool IsEmptyKey() const { return code == 0 && modifiers == 0; }

  // Sent when the binding fires, with param.
  IdNum command;
  qint32 param = 0;
  // Key binding: the Qt key code. Mouse binding: the keyboard modifiers.
  qint32 code = 0;
  // The input sub-type: a key action, or a mouse action from 20 to 30.
  qint32 eventKind = 0;
  // Key binding: the Qt keyboard modifiers. Mouse binding: the button.
  qint32 modifiers = 0;

  // --- Desk bindings ---
  // Conditions and delivery that the desk reads (the framework's own look-up
  // ignores them): see the bit names.
  enum : quint32 {
    kNoPieceUnder = 0x1,
    kPieceUnder = 0x2,
    kNotDragging = 0x4,
    kDragging = 0x8,
    kAlsoWithoutGame = 0x40,
    kAsMeta = 0x1000,
    kDisabled = 0x8000,
  };
  quint32 flags = 0;
  // A second command of the binding; the look-up does not read it.
  IdNum second;
  // The keyboard modifiers that must equal the current ones: a mouse
  // binding keeps them where a key binding keeps its key.
  qint32 RequiredModifiers() const { return IsMouse() ? code : modifiers; }
};

// What an action asks of the list: the binding of its command, and with
// matchParam set, only one that carries the same parameter too.
struct BindingKey {
  IdNum command;
  qint32 param = 0;
  bool matchParam = false;
};

// The application's list. It owns its records, so a found binding keeps its
// address while more are added. A missing list (null) holds no binding.
using CommandBindings = ArrayP<CommandBinding>;

// Appends a copy under the list's lock; returns the stored record.
CommandBinding* AddBinding(CommandBindings& list, const CommandBinding& binding);
// The first binding that a mouse or key event fires, or null (also for an
// event that is no input event).
CommandBinding* FindBindingOfEvent(const CommandBindings* list, Evn* event);
// The first binding of the key's command, or null.
CommandBinding* FindBindingOfKey(const CommandBindings* list, const BindingKey& key);

// The shortcut text shown beside a command: for a key binding the native text
// of its key sequence; empty without a binding. Mouse bindings are worded by
// the text of the click, which needs the translator, so they give an empty
// text here.
String ShortcutText(const CommandBinding* binding);
// The wording of a mouse binding: its modifier keys, then the text of the
// click (text 315 for a left press, 316 for a right press, 317 for a left
// double click).
String MouseBindingText(const CommandBinding& binding);
