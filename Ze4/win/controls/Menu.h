#pragma once
// Popup menus. A window builds a Menu on the stack, adds one Action per
// entry, runs it at the pointer with Exec and lets it go when Exec returns.
// A chosen entry reaches the owner as a command through the owner's signal
// bridge, like a button press, while the menu is still on the stack (or,
// for a posting entry, from the posted queue after Exec has returned); Exec
// returns the chosen id as well.

#include <QtWidgets/QMenu>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/IdNum.h"

class Object;
class QAction;
class QWidget;

// The framework's QMenu: it knows the object its entries command. The owner
// is not owned and may be null (then the entries reach nobody but Exec).
class TQMenu : public QMenu {
 public:
  // Takes the application's window font when there is one; menu hovers go
  // to the owner's signal bridge, which follows them with the tooltips.
  TQMenu(Object* owner, QWidget* parent);
  ~TQMenu() override;

  Object* Owner() const { return owner; }

 protected:
  Object* owner;
};

class Menu : public TQMenu {
 public:
  // A title id of 0 gives no title; otherwise the title is the id's
  // translation (empty without one).
  Menu(Object* owner, QWidget* parent, IdNum title);
  ~Menu() override;

  // A new entry for the command: checkable (and checked) and disabled as the
  // record says; with kOwnerIcon its command is posted instead of sent.
  // The entry belongs to the menu.
  QAction* AddAction(IdNum id, const WPrms& prms);

  // Runs the menu at the pointer. The id of the chosen entry; 0 when the
  // menu closed without a choice or went away while it ran.
  int Exec();

  // The menu whose Exec runs now, innermost first; null when none.
  static Menu* Open();

  // What Exec runs in place of the menu's own loop: it chooses an entry
  // (triggering it, as a click does) or none, and answers it. Tests put in
  // theirs; null puts the menu's loop back.
  using Runner = QAction* (*)(Menu& menu);
  static void SetRunner(Runner runner);
};
