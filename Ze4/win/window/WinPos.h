#pragma once
// The remembered position of a window: its frame's top-left, its size
// without the frame and its maximized and full-screen states, with the text
// form the program keeps in its settings ("10,20,1200,800,x": x, y, width,
// height, then "x" when maximized followed by "f" when full screen).

#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"

class AWidget;
class QSettings;
class WPrms;

class WinPos {
 public:
  // Starts from the default for the size (see SetDefault).
  explicit WinPos(AWidget* widget = nullptr, const Size& size = Size());

  // Reads the window's (else the stored widget's) normal geometry and its
  // states. A maximized or full-screen window goes to the normal state for
  // the reading and is then put back the way it was.
  void Capture(AWidget* widget = nullptr);
  // Gives the stored widget the record's size and position, then, unless
  // the record's wrap flag says otherwise, its maximized or full-screen state.
  void Restore(const WPrms& prms);
  // 0.85 of the first screen's available area, or the given size, centred
  // there. A given size, or an area above 250,000 pixels, makes the record
  // usable.
  void SetDefault(const Size& size = Size());
  // Moves and shrinks the frame into the screen it overlaps most when too
  // little of it lies on the screens; the minimum size widens the frame
  // before it is judged.
  void FitToScreens(const Size& minimum);
  // Empty for an empty record.
  String ToString() const;
  // Reads a text with at least four commas; a shorter one changes nothing.
  void FromString(const String& text);
  // Captures the widget and writes the text under the key ("posBoard" when
  // empty) into the settings (the application's user settings when none
  // are given), then syncs them.
  void Save(const String& key = String(), QSettings* settings = nullptr);

  Point position;
  Size size;
  bool maximized = false;
  bool fullScreen = false;
  bool empty = true;
  AWidget* widget = nullptr;
};
