/*
 * Matches input events and commands against a list of bindings, and words a binding for display.
 * Both look-ups scan from index 0 and stop at the first match, so the order of adding decides
 * between two bindings of one gesture. The text functions split the work by IsMouse, because the
 * two kinds of binding use the same fields differently.
 */
#include "Ze4/win/window/CommandBinding.h"

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Translator.h"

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
    // The keyboard modifiers in binding->code take no part in this match; RequiredModifiers hands
    // them to a caller that needs them.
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
    // With matchParam unset, a key with param 5 also finds a binding whose param is 2.
    if (binding->command == key.command && (!key.matchParam || binding->param == key.param)) return binding;
  }
  return nullptr;
}

String ShortcutText(const CommandBinding* binding) {
  if (!binding || binding->IsMouse()) return String();
  return KeyText(binding->modifiers, binding->code);
}

String MouseBindingText(const CommandBinding& binding) {
  // A mouse binding keeps its keyboard modifiers where a key binding keeps
  // the key, and its button where a key binding keeps the modifiers.
  String text = KeyText(binding.code & ModifierMask, 0);
  // Zero means no click text: other gestures yield just their modifier keys.
  int click = 0;
  if (binding.eventKind == UsrMouPress && binding.modifiers == 0) click = 315;
  if (binding.eventKind == UsrMouPress && binding.modifiers == 1) click = 316;
  if (binding.eventKind == UsrMouDoubleClick && binding.modifiers == 0) click = 317;
  if (click) text += Tr(click);
  return text;
}
