#pragma once
// The base of the options window and of its pages: two fonts, a text colour
// and the painter of the owner-drawn headings and labels. The options window
// makes the fonts and owns them; its pages borrow them, so a page going away
// leaves them to the window.

#include "Ze4/sys/Color.h"
#include "Ze4/win/window/Window.h"

class Painter;
class QFont;

class WKwInfo : public Window {
 public:
  // DrawTextBlock's flag bits.
  enum BlockFlag : int {
    kBlockCentredBottomRule = 0x1,  // centred, a rule along the bottom
    kBlockInsetRules = 0x2,         // with 0x1: the rules inset 24 and 48
    kBlockBodyFont = 0x4,
    kBlockVCentredTopRule = 0x8,  // vertically centred, a rule along the top
    kBlockCentred = 0x10,         // centred, no rule
    kBlockBodyFontToo = 0x20,
    kBlockAppFont = 0x40,  // the application's font unless 0x4 or 0x20
    kBlockBlack = 0x80,    // black instead of textColor
  };
  enum InfoFlag : quint32 { kOwnsFonts = 0x1 };
  // Set by a page while it fills its own controls, so that reactions that
  // must not follow such fills can skip them.
  enum StateFlag : quint32 { kFillingValues = 0x1 };

  // Takes the source's two fonts when one is given, without owning them.
  WKwInfo(IdNum id, Object* parent, const WPrms& prms, const WKwInfo* source);
  // Deletes the fonts when it owns them.
  ~WKwInfo() override;

  void SetOwnsFonts(bool on);
  bool OwnsFonts() const { return (infoFlags & kOwnsFonts) != 0; }
  bool IsFillingValues() const { return (stateFlags & kFillingValues) != 0; }
  void SetFillingValues(bool on);

  // Paints the text into the rectangle (window coordinates) with a white
  // shadow one pixel down and right, in the font the flags pick, with the
  // rules they ask for.
  void DrawTextBlock(Painter& painter, const String& text, const Rect& rect, int flags);

  // Shared, not copied; null leaves the painter's font.
  QFont* bodyFont = nullptr;
  QFont* headingFont = nullptr;
  quint32 infoFlags = 0;
  quint32 stateFlags = 0;
  Color textColor;
};
