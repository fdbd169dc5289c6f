/*
 * Builds a menu or tool entry by sending one query first to the application and then to the owner,
 * and reading the caption, icon and hint text from the answers. The command's key or mouse binding
 * is looked up last. FindAction later finds such an entry again by its id.
 */
#include "Ze4/win/window/Action.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/Object.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/shell/Translator.h"

Action::Action(IdNum id, const WPrms& prms, QObject* parent, Object* owner)
    : QAction(parent), id(id), param(prms.actionCode) {
  // Must be set before Key() is used below, since Key() reads this flag.
  if (prms.IsStyleGiven()) flags |= MatchParam;

  Application* app = Application::Get();
  Object* appObject = app ? static_cast<Object*>(app) : nullptr;
  QryFmtCtl query(owner, id, param);
  // The owner answers last, so its answer wins.
  if (appObject) SendEvn(query, appObject);
  // An owner that is the application itself is not asked twice.
  if (owner && owner != appObject) SendEvn(query, owner);

  String caption(prms.value.variant.toString());
  if (caption.isEmpty()) caption = query.text1;
  if (caption.isEmpty()) caption = Tr(id);
  setText(caption);

  if (!query.icon.isEmpty()) SetIcon(query.icon, query.iconSize, query.scale);
  if (!query.text2.isEmpty()) setText(caption + "\t" + query.text2);

  const bool showBinding = (query.fmtFlags & 0x4) == 0;
  if (showBinding && app) {
    if (const CommandBinding* binding = FindBindingOfKey(app->Bindings(), Key())) {
      // The mouse text is added to the bare caption, so it replaces the hint from text2.
      if (binding->IsMouse())
        setText(caption + "\t" + MouseBindingText(*binding));
      else
        setShortcut(QKeySequence(binding->modifiers | binding->code));
    }
  }
  setData(id.Get());
}

Action::~Action() = default;

void Action::SetIcon(const String& name, const Size& size, float scale) {
  setIcon(Icon(name, size, scale));
}

Action* FindAction(QWidget* widget, IdNum id) {
  if (!widget) return nullptr;
  for (QAction* entry : widget->actions()) {
    // A plain QAction gives null here, but its sub-menu is still searched.
    auto* action = dynamic_cast<Action*>(entry);
    if (action && action->id == id) return action;
    if (QMenu* sub = entry->menu())
      if (Action* found = FindAction(sub, id)) return found;
  }
  return nullptr;
}
