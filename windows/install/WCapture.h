#pragma once
// The capture tool of an add-on package: the pieces selected on a board
// turned into a picture that looks as the group looks while it is carried,
// with or without its drop shadow, over the board's background or clear,
// optionally with the first piece lifted out with a shadow of its own. It
// saves the picture as PNG, the puzzle's background texture as JPEG, puts
// the picture on the clipboard, and sizes the desk so that the board takes
// one of three fixed sizes. Its controls' captions and command ids come
// from the add-on package's entries, named by key.

#include <QtCore/QPointer>

#include <memory>

#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"
#include "board/windows/BoardWindows.h"

class Image;


class WCapture : public Window {
 public:
  enum : int { kNameLabel = 12562, kCloseText = 134, kClose = 131, kSelectionNotice = 12421 };
  // The shadow slider's range.
  enum : int { kShadowMin = 1, kShadowMax = 44 };
  static constexpr const char* kSettingsGroup = "pgins";
  static constexpr const char* kNameColour = "#a00000";

  // The id of the add-on entry with the key; tests give their own.
  using KeyLookup = IdNum (*)(const String& key);
  static KeyLookup idOfKey;
  static IdNum IdOf(const char* key);

  // The add-on operation "NewWCapture" opens the window.
  static void Install();

  // Builds and shows the window; it lives until the player closes it.
  WCapture();
  ~WCapture() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // A new capture from the board's selected pieces; none without them.
  void Capture(WPuz* board);
  // The capture again from the board of the last one, when it still has a
  // selection.
  void Recapture();
  // The folder for saved files; name gets the base name to use (empty: a
  // numbered one).
  static String CaptureFolder(String& name);
  // Writes the image into the capture folder; false, after telling the
  // player, without one.
  bool SaveImage(Image* image, const char* extension, int quality);
  // Where SaveImage writes next for the extension.
  static String NextPath(const char* extension);

  Image* CaptureImage() const { return image.get(); }
  const Size& PreviewSize() const { return preview; }
  // The desk's size for the board size, as a preset button sets it.
  static Size DeskSizeFor(const Size& board);

 private:
  void Build();
  void DrawPreview(class CmdDrawItem& draw);
  void SizeBoard(const Size& board);
  void CopyToClipboard();
  void SaveSettings();

  std::unique_ptr<Image> image;
  QPointer<WPuz> source;
  Size preview;
  Incrementer keepSelection;
};
