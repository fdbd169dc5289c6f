/*
 * Looks up command bindings by input event or by command. Both searches run from the front and
 * return the first match, so list order decides between duplicates; a missing list or no match
 * gives null.
 */
#include "Ze4/win/CommandBinding.h"

#include "Ze4/obj/EvnInput.h"

// Relies on the mouse kinds forming one unbroken run of enum values.
bool CommandBinding::IsMouse() const { return eventKind >= UsrMouMove && eventKind <= UsrMouExtraRelease; }

CommandBinding* AddBinding(CommandBindings& list, const CommandBinding& binding) {
  return list.At(list.Add(binding));
}

CommandBinding* FindBindingOfEvent(const CommandBindings* list, Evn* event) {
  auto* input = dynamic_cast<EvnUsr*>(event);
  if (!list || !input) return nullptr;
  const EvnMou* mou = input->AsMou();
  const EvnKey* key = input->AsKey();
  for (int i = 0; i < list->Count(); ++i) {
    CommandBinding* binding = list->At(i);
    // For a mouse binding the modifiers field is compared with the event's code; its own code is
    // not consulted.
    if (mou && binding->IsMouse() && binding->eventKind == mou->action && binding->modifiers == mou->code)
      return binding;
    if (key && !binding->IsEmptyKey() && binding->modifiers == key->modifiers && binding->code == key->code &&
        binding->eventKind == key->action)
      return binding;
  }
  return nullptr;
}

CommandBinding* FindBindingOfKey(const CommandBindings* list, const BindingKey& key) {
  if (!list) return nullptr;
  for (int i = 0; i < list->Count(); ++i) {
    CommandBinding* binding = list->At(i);
    // Without matchParam the first binding of the command wins, whatever its param.
    if (binding->command == key.command && (!key.matchParam || binding->param == key.param)) return binding;
  }
  return nullptr;
}

String ShortcutText(const CommandBinding* binding) {
  if (!binding || binding->IsMouse()) return String();
  return KeyText(binding->modifiers, binding->code);
}
