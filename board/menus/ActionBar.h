#pragma once
// The strip under the main board: a status text on the left, a link to the
// maker's web site and a row of tool buttons, one per desk command. The desk
// makes one outer bar, which holds two inner bars of the same look: the
// normal one and the gift player's, which lacks two buttons. Only the inner
// bar of the running mode is shown. The bar paints the status text and the
// buttons itself; other parts write hints into the outer bar's text, which
// the visible inner bar paints.

#include <QtCore/QMutex>
#include <QtCore/QPointer>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tPoint.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "app/KwApp.h"

class CmdDrawItem;
class CmdPaint;
class QryToolTip;

class WAcBar : public Window {
 public:
  // The controls the bar makes beside its command buttons.
  enum : int {
    kStatusLabel = 6,
    kWebLink = 13650,
    kHideBar = 12543,
    kCaptionButton = 12482,
    kMiniImage = 13023,
    kHelpsOnBoard = 13032,
    kCloseAll = 164,
    kGiftTip = 12456,
    kTextDefault = 13693,
    kTextHideAsk = 12544,
  };
  static constexpr int kCommandCount = 13;
  // The icon-only buttons, in their order.
  static const int kCommands[kCommandCount];

  // The bar's sizes for a display factor: the icon buttons, the margin m
  // and the bar's fixed height.
  struct Sizes {
    Size button;
    int margin = 0;
    int height = 0;
  };
  static Sizes SizesFor(float factor);
  // The command ids of the icon buttons for a mode, before the mode's own
  // command check.
  static ArrayR<int> CommandList(bool gift);

  // An outer bar (inner false) makes its two inner bars and starts hidden;
  // an inner bar builds its controls for the mode.
  WAcBar(Object* parent, bool inner, const KwAppMode& mode = KwAppMode());
  ~WAcBar() override;

  // The desk's outer bar, or null while there is none.
  static WAcBar* Outer();

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // Any thread. Empty restores the default text; any other text is a hint,
  // kept with a leading "*" and on one line. The repaint runs on the main
  // thread.
  void SetText(const String& text) override;
  // The outer bar's text, read under the outer bar's lock.
  String GetText() override;
  // The text this bar holds, as stored.
  String StoredText() const;
  // Shows the inner bar of the running mode and hides the other.
  void ShowForMode();
  // Makes the controls for the mode; a second build replaces the controls
  // of the first.
  void BuildButtons(const KwAppMode& mode);

  WAcBar* NormalBar() const { return normalBar; }
  WAcBar* GiftBar() const { return giftBar; }
  bool IsInner() const { return inner; }
  bool IsGiftBar() const { return gift; }
  const Size& ButtonSize() const { return buttonSize; }
  const Rect& Margins() const { return margins; }
  Color TextColour() const { return textColour; }
  Color HintColour() const { return hintColour; }
  // Whether the button draws as on: held down, or its state says so.
  bool IsButtonOn(IdNum id, bool down);
  // The tip of the button, as the tool-tip query gets it.
  void FillToolTip(QryToolTip& query);

  // What the bar asks of the desk; tests put in theirs. Null asks the desk
  // (the web page: the application).
  struct DeskHooks {
    // The mini-image window exists and is shown.
    bool (*miniImageShown)() = nullptr;
    // Bit 0x8 of the current puzzle's state word.
    bool (*helpsOnBoard)() = nullptr;
    // The current puzzle is completed.
    bool (*puzzleCompleted)() = nullptr;
    // The question before the bar is hidden; the box's answer.
    int (*askHide)() = nullptr;
    // The player asked to hide the bar.
    void (*hideBar)() = nullptr;
    // Opens the maker's web page.
    void (*openWebPage)(const String& page) = nullptr;
  };
  static void SetDeskHooks(const DeskHooks& hooks);
  static const DeskHooks& Hooks();

 private:
  void Paint(CmdPaint& paint);
  void DrawButton(CmdDrawItem& item);
  void ClearControls();
  void RepaintSoon();

  String text;
  mutable QMutex textMutex;
  Color textColour;
  Color hintColour;
  QPointer<WAcBar> normalBar;
  QPointer<WAcBar> giftBar;
  Size buttonSize;
  Rect margins;
  bool inner = false;
  bool gift = false;
};
