#pragma once
// For the utility windows that run modal from their constructors: the test
// acts while the window's loop waits, then the window closes; what opened
// folders and addresses is recorded instead of reaching the desktop.

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <functional>
#include <memory>

#include <QtCore/QTemporaryDir>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/WebUrl.h"

#include "Ze4/sys/Process.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/Window.h"

namespace utiltest {

// The first visible top-level window of the class, or null.
template <class W>
W* OpenWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<W*>(widget); window && window->isVisible() && !window->isHidden()) return window;
  return nullptr;
}

// Runs the body once the window of the class is open, then closes it when
// the body left it open. A window that never opens fails the body's test
// through found.
template <class W>
void WhileOpen(std::function<void(W*)> body, bool* found = nullptr) {
  QTimer::singleShot(0, [body, found] {
    W* window = OpenWindow<W>();
    if (found) *found = window != nullptr;
    if (!window) return;
    body(window);
    if (OpenWindow<W>() == window) window->CloseWithResult(IdNum(0));
  });
}

// The application's shared settings in the test's own folder while it lives.
struct CommonStore {
  CommonStore() {
    Application* app = Application::Get();
    kept = std::move(app->CommonSettingsSlot());
    app->CommonSettingsSlot() = std::make_unique<Settings>(String(dir.filePath("common.ini")), true);
  }
  ~CommonStore() { Application::Get()->CommonSettingsSlot() = std::move(kept); }
  QSettings& Store() { return *Application::Get()->CommonSettings(); }

  QTemporaryDir dir;
  std::unique_ptr<Settings> kept;
};

// The addresses posted to the application for opening.
inline QStringList PostedAddresses() {
  QStringList addresses;
  MutexLocker lock(QueueLock());
  for (int i = 0; i < QueueCount(); ++i) {
    const QueueRecord* record = QueueRecordAt(i);
    if (!record || !record->event || record->event->kind != EvnGeneric::evnKind) continue;
    const auto* generic = static_cast<const EvnGeneric*>(record->event);
    if (generic->id.Is(OpenWebUrlEvent)) addresses << QString(generic->text);
  }
  return addresses;
}

// Delivers what the application holds posted and deletes what closed
// windows left for later deletion.
inline void Sweep() {
  if (Application* application = Application::Get()) DispatchPosted(application, true);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The labels' texts of the window, in child order.
inline QStringList LabelTexts(QWidget* window) {
  QStringList texts;
  for (QLabel* label : window->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

inline QLabel* LabelStarting(QWidget* window, const QString& start) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text().startsWith(start)) return label;
  return nullptr;
}

// Addresses opened through the desktop and folders shown in the file
// browser, while it lives.
class OpenedRecorder : public QObject {
  Q_OBJECT
 public:
  OpenedRecorder() {
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
    Current() = this;
    SetPlatformShowFolder([](const String& folder) {
      if (Current()) Current()->folders << QString(folder);
      return true;
    });
  }
  ~OpenedRecorder() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    SetPlatformShowFolder(nullptr);
    Current() = nullptr;
  }
  static OpenedRecorder*& Current() {
    static OpenedRecorder* current = nullptr;
    return current;
  }

  QList<QUrl> urls;
  QStringList folders;

 public slots:
  void Open(const QUrl& url) { urls << url; }
};

}  // namespace utiltest
