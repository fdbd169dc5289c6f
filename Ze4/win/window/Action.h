#pragma once
// Menu and tool entries that carry a command id. An action asks the
// application and its owner how it should look, takes its caption from the
// translator when nobody answers, and shows the key or mouse binding of its
// command beside the caption. Menus connect its triggered(bool) to the
// owner's signal bridge, which sends the command.

#include <QtWidgets/QAction>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/IdNum.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/win/window/CommandBinding.h"

class Object;
class QWidget;

class Action : public QAction {
 public:
  // Bits of the first flag word.
  enum : quint16 { MatchParam = 0x1 };
  // Bits of the second flag word.
  enum : quint16 { PostCommand = 0x1 };

  // The owner, when given, is asked after the application how the action
  // looks; it may be null.
  Action(IdNum id, const WPrms& prms, QObject* parent, Object* owner);
  ~Action() override;

  // The icon of that name at the size and scale.
  void SetIcon(const String& name, const Size& size, float scale);

  // What the binding look-up matches: the command, and the parameter too
  // when the record gave an action code.
  BindingKey Key() const { return BindingKey{id, param, (flags & MatchParam) != 0}; }
  bool MatchesParam() const { return (flags & MatchParam) != 0; }
  bool Posts() const { return (flags2 & PostCommand) != 0; }
  void SetPosts(bool on) { flags2 = on ? quint16(flags2 | PostCommand) : quint16(flags2 & ~PostCommand); }

  IdNum id;
  // The command's parameter: the record's action code.
  qint32 param = 0;
  quint16 flags = 0;
  quint16 flags2 = 0;
};

// The first Action with the id among the widget's actions, looking into the
// sub-menu of each entry before the next entry; null when none.
Action* FindAction(QWidget* widget, IdNum id);
