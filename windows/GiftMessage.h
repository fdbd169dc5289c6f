#pragma once
// The two windows of a gift's messages: the editor in which the giver
// writes the opening and the closing message, and the message window that
// shows one of them (as a preview to the giver, to the receiver when the
// gift starts and once it is put together). A message is plain text.

#include <QtCore/QPointer>
#include <QtGui/QFont>

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class AniOverlay;
class Button;
class Painter;
class WEditDlg;

class WMsgGift : public Window {
 public:
  enum : int {
    kOk = 130,
    kCancel = 131,
    kClose = 167,
    kCmdOpening = 12444,
    kCaption = 13075,
  };
  static constexpr int kWidth = 540;
  static constexpr int kMargin = 18;
  static constexpr int kExtraHeight = 100;
  static constexpr int kMaxHeight = 600;
  static constexpr int kButtonHeight = 32;
  static constexpr int kBandHeight = 46;
  static constexpr int kButtonRight = 6;
  static constexpr int kButtonBottom = 4;

  // Shows the text over the parent window and returns once it is closed.
  WMsgGift(const String& text, AWindow* parent);
  ~WMsgGift() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;
  // Ends the window with its closing fade, or at once without animation.
  void Close();

  const String& Text() const { return text; }
  Button* OkButton() const { return okButton; }
  // The received gift's messages over the desk window.
  static void ShowReceived(const String& text);
  // Fills the application's service of a received gift's messages and the
  // creator's message editor.
  static void Install();

 private:
  void Open();
  void Paint(Painter& painter);

  String text;
  QFont font;
  int margin = kMargin;
  Button* okButton = nullptr;
  bool animated = true;
  AniOverlay* overlay = nullptr;
  // The overlay's window: the overlay lives while it does.
  QPointer<QWidget> overlayWindow;
  bool closing = false;
};

class WEditMsgGift : public Window {
 public:
  enum : int {
    kOk = 130,
    kCancel = 131,
    kHelp = 169,
    kCaption = 13609,
    kOpeningText = 13640,
    kClosingText = 13641,
    kShowOpening = 13642,
    kShowClosing = 13643,
  };
  static constexpr int kBoxWidth = 320;
  static constexpr int kBoxHeight = 120;

  // Edits the dialog's two messages; returns once the editor is closed.
  explicit WEditMsgGift(WEditDlg* dialog);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

 private:
  void Preview(IdNum box);

  WEditDlg* dialog;
};
