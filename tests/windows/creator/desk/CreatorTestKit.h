#pragma once
// For the creator's window and desk: pictures of the test's own written in
// a folder of the run, the list of used mystery pictures emptied, the
// window's dialogs answered by the test, and the windows found while they
// run modal.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <functional>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "windows/creator/WCreaPuz.h"
#include "windows/creator/WEdit.h"

namespace creatortest {

// Writes a picture of one colour; the format follows the suffix.
inline QString WritePicture(const QString& path, int width, int height, QColor colour = QColor(200, 120, 40)) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(colour);
  const QByteArray format = QFileInfo(path).suffix().toLower() == QLatin1String("jpg") ? QByteArray("JPEG") : QByteArray();
  picture.save(path, format.isEmpty() ? nullptr : format.constData());
  return QFileInfo(path).absoluteFilePath();
}

inline void ForgetMysteries() { QFile::remove(WCreaPuz::CreatedMysteryFile().AbsoluteFilePath()); }

// The window's dialogs as the test answers them, for as long as it lives;
// what they were asked is noted.
struct DialogScope {
  DialogScope() {
    kept = WCreaPuz::Hooks();
    WCreaPuz::Hooks().openFile = [this](QWidget*, const String&, const String& folder, const String& filter) {
      ++filesAsked;
      fileFolder = folder;
      fileFilter = filter;
      windowShownAtFile = Visible();
      return String(fileAnswer);
    };
    WCreaPuz::Hooks().chooseFolder = [this](QWidget*, const String&, const String&) {
      ++foldersAsked;
      windowShownAtFolder = Visible();
      if (duringFolder) QTimer::singleShot(0, duringFolder);
      return String(folderAnswer);
    };
    WCreaPuz::Hooks().warn = [this](AWindow*, const String& text) { warnings << QString(text); };
  }
  ~DialogScope() { WCreaPuz::Hooks() = kept; }

  static bool Visible() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (dynamic_cast<WCreaPuz*>(widget) && widget->isVisible()) return true;
    return false;
  }

  QString fileAnswer;
  QString folderAnswer;
  // Run as soon as the search that follows the folder's choice runs the
  // pending events.
  std::function<void()> duringFolder;
  int filesAsked = 0;
  int foldersAsked = 0;
  bool windowShownAtFile = true;
  bool windowShownAtFolder = false;
  QString fileFilter;
  QString fileFolder;
  QStringList warnings;
  WCreaPuz::Dialogs kept;
};

template <class W>
W* OpenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<W*>(widget); window && window->isVisible()) return window;
  return nullptr;
}

// Runs the body inside the creator window's loop once it runs, then closes
// the window when the body left it open.
inline void WhileCreatorOpen(std::function<void(WCreaPuz*)> body, bool* found = nullptr) {
  QTimer::singleShot(0, [body, found] {
    WCreaPuz* window = OpenWindow<WCreaPuz>();
    if (found) *found = window != nullptr;
    if (!window) return;
    QPointer<WCreaPuz> alive(window);
    body(window);
    // A window the body closed is hidden by now; one that opened a desk is
    // closed by the desk's broadcast.
    if (alive && alive->isVisible()) alive->CloseWithResult(IdNum(0));
  });
}

// Delivers what the application holds posted and deletes what closed
// windows left for later deletion.
inline void Sweep() {
  for (int round = 0; round < 3; ++round) {
    if (Application* application = Application::Get()) DispatchPosted(application, true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace creatortest
