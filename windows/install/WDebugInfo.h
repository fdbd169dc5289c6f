#pragma once
// The diagnostics window: one column of lines that a support request needs
// (the command line, the screens, the folders, the settings stores and
// whether they can be written, the image formats, the puzzle or the
// gallery), buttons that open the folders and files it names, and one that
// copies the whole text. It runs modal from its constructor and deletes
// itself when it closes; the text is a snapshot of the moment it opened.

#include <QtCore/QUrl>

#include "Ze4/sys/String.h"
#include "Ze4/win/window/Window.h"

class QSettings;

class WDebugInfo : public Window {
 public:
  enum : int {
    kOpenCommon = 207,
    kOpenUser = 208,
    kOpenLog = 209,
    kOpenGlobalTemp = 204,
    kOpenGlobal = 205,
    kOpenSystemTemp = 206,
    kCopy = 144,
    kClose = 131,
    kCloseAndPlay = 12451,
  };
  static constexpr const char* kUnwritable = "***UNWRITABLE***";
  // Above this line a double click closes the window and starts the
  // automatic player.
  static constexpr int kHiddenGestureHeight = 30;
  // The tool run on the executable, and how long it may take.
  static String fileTool;
  static int fileToolLimitMs;

  // The board's Shift+Control+D opens the window.
  static void Install();

  explicit WDebugInfo(Object* parent = nullptr);

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The folder's or file's address for the desktop.
  static QUrl FileUrl(const String& path);
  // The web-service client's log file; empty while it has no name.
  static String LogFilePath();

 private:
  void Build();
  void OpenFileOrFolder(const String& path, bool folderOnly);
};

bool IsSettingsWritable(QSettings& settings);
