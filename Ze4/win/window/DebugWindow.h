#pragma once
// The debug window: a plain tool window along the right edge of the first
// screen that shows diagnostic text, with buttons to copy and clear it, and
// two slots for pictures. It is made once, on first use, and kept: closing
// it only hides it.

#include "Ze4/win/window/Window.h"

class Image;
class TextEdit;

class WDebug : public Window {
 public:
  enum : int {
    kTextId = 101,
    kImage0Id = 102,
    kImage1Id = 103,
    kCopyId = 144,
    kHideId = 131,
    kClearId = 141,
  };

  // A null parent takes the application's main window. The new window
  // becomes the one that Current answers.
  explicit WDebug(Object* parent = nullptr);
  ~WDebug() override;

  // The debug window that the diagnostics write into, or null.
  static WDebug* Current() { return current; }

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // Appends the text as a new line. A line that starts with "<html>" turns
  // the whole content into HTML, its line breaks written as "<br>".
  void AddLine(const String& text);
  // Replaces the whole content; a text that starts with "<html>" is HTML.
  virtual void AddHtml(const String& text);
  // Slot 0 or 1 shows a copy of the image, framed; null empties the slot.
  void SetImage(const Image* image, int slot);

 private:
  static WDebug* current;

  TextEdit* view = nullptr;
  Image* images[2] = {nullptr, nullptr};
};
