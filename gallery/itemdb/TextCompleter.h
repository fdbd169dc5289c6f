#pragma once
// A popup that offers completions for the line being typed in a multi-line
// text edit, one entry per line: it lists the candidates for the current
// line under it, Up and Down move through them, Return or a click puts the
// chosen one in place of the line, Escape or a click elsewhere closes it.
// Where the candidates come from is the subclass's affair.
//
// The window that holds the edit makes it and attaches it as a handler of
// itself (AddHandler), so that the completer sees that window's keys, clicks
// and control changes before the window does.

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class ListBox;
class TextEdit;

class TextCompleter : public Window {
 public:
  enum : int { kList = 52, kCompleted = 93 };

  explicit TextCompleter(TextEdit* edit);
  ~TextCompleter() override;

  const void* ClassTag() const override;
  // The events of the owner window.
  void HandlerEvent(Evn& event) override;
  // The popup's own events.
  long Event(Evn& event) override;
  // Fills the candidates for the text (the list is empty when it is called).
  virtual void FillCandidates(const String& text) = 0;

  // Fills the list for the text and shows it under the anchor (screen
  // coordinates); hidden, and false, when there is nothing to offer.
  bool ShowCandidates(const String& text, const Rect& anchor);
  // The current line of the edit, and its candidates.
  void UpdateFromEdit();
  // The current candidate in place of the line; the popup closes.
  void Accept();
  String CurrentCandidate();

  const ArrayP<String>& Candidates() const { return candidates; }
  ListBox* List() const { return list; }

 protected:
  ArrayP<String> candidates;

 private:
  // The key rules; true when the key was the completer's.
  bool OnKey(Evn& key, int action, int code);
  void MoveSelection(int step);

  AWindow* ownerWindow;
  ListBox* list = nullptr;
  int lineStart = 0;
  int lineLength = 0;
  TextEdit* edit;
};
