#pragma once
// The prompt for the password of a puzzle or saved game. The caller's
// password text is both the question and the answer: the right entry (letter
// case counting) leaves it as it was, cancelling empties it. There is no
// limit to the tries.

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class WQryPassw : public Window {
 public:
  enum : int {
    kText = 13266,
    kEntry = 13267,
    kWrong = 13268,
    kOk = 130,
    kCancel = 131,
  };

  // Runs the prompt over the desk's dialog parent until the right password
  // or a cancel; the prompt is gone when it returns. The text must outlive
  // the prompt.
  static void Run(String* password);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

 private:
  WQryPassw(Object* parent, String* password);

  String* password;
};

// Nothing is asked for an empty password; otherwise the prompt runs on it.
// True when the text is still not empty afterwards.
bool AskPuzzlePassword(String& password);
