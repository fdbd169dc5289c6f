#pragma once
// The options window as its tests open it: over the desk application, with
// animations off so that a close is at once, the game's English texts, and
// the window built and shown without its modal loop.

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <functional>
#include <memory>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/Settings.h"
#include "tests/net/NetTestKit.h"
#include "app/KwApp.h"
#include "tests/board/DeskTestApp.h"
#include "windows/options/WOptions.h"
#include "windows/options/WOptsPage.h"

namespace optionstest {

// Delivers what is posted and what waits to be deleted.
inline void Settle() {
  for (int i = 0; i < 4; ++i) {
    DispatchPosted(Application::Get(), true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

class Opened {
 public:
  // With a gallery window given, it is the desk's shown gallery.
  explicit Opened(IdNum page = IdNum(WOptions::kPageProgram), Window* gallery = nullptr) {
    // The controls' Qt signals become the page's events, as in the program.
    InstallSignalBridge();
    desktest::Shared()->Refresh();
    desktest::Shared()->gallery = gallery;
    KwApp::Get()->User().noAnimations.SetValue(QVariant(1));
    window = new WOptions(page, WOptions::Run::Shown);
    window->SetResultPointer(&result);
  }
  ~Opened() {
    if (window) window->SetResultPointer(nullptr);
    delete window.data();
    Settle();
    desktest::Shared()->Refresh();
  }
  Opened(const Opened&) = delete;
  Opened& operator=(const Opened&) = delete;

  WOptsPage* Page(int id) { return window ? window->FindPage(IdNum(id)) : nullptr; }

  QPointer<WOptions> window;
  int result = 0;
};

// The user's and the common settings in files of the test's own folder,
// the common ones pointing the web client at the stand-in service.
class OwnSettings {
 public:
  explicit OwnSettings(const QString& serviceAddress = QString()) {
    Application* app = Application::Get();
    user.reset(new Settings(String(dir.filePath("user.ini")), true));
    common.reset(new Settings(String(dir.filePath("common.ini")), true));
    std::swap(user, app->UserSettingsSlot());
    std::swap(common, app->CommonSettingsSlot());
    QSettings& shared = *app->CommonSettings();
    shared.setValue("Net/queryKey", nettest::QueryKeyText());
    shared.setValue("Net/replyKey", nettest::ReplyKeyText());
    shared.setValue("Net/hostKey", nettest::HostKeyText());
    if (!serviceAddress.isEmpty()) {
      shared.setValue("Net/server0", serviceAddress + "/zero");
      shared.setValue("Net/server1", serviceAddress + "/one");
    }
  }
  ~OwnSettings() {
    Application* app = Application::Get();
    std::swap(user, app->UserSettingsSlot());
    std::swap(common, app->CommonSettingsSlot());
  }
  OwnSettings(const OwnSettings&) = delete;
  OwnSettings& operator=(const OwnSettings&) = delete;
  // The user file as the next run reads it.
  QVariant OnDisk(const QString& key) const {
    const QString copy = dir.filePath(QString("disk%1.ini").arg(++copies));
    QFile::copy(dir.filePath("user.ini"), copy);
    return QSettings(copy, QSettings::IniFormat).value(key);
  }

  QTemporaryDir dir;

 private:
  std::unique_ptr<Settings> user;
  std::unique_ptr<Settings> common;
  mutable int copies = 0;
};

// Answers every message box that comes up while it lives with its default
// button, keeping the texts in order.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box && box->isVisible()) {
        texts << box->text();
        box->accept();
        return;
      }
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* marked = dynamic_cast<MUBox*>(widget);
        if (marked && marked->isVisible()) {
          texts << QString(marked->GetChildText(IdNum(MUBox::kTextLabelId)));
          SendCommand(marked, IdNum(BaseMessageBox::kOkId));
          return;
        }
      }
    });
    timer.start();
  }

  QStringList texts;

 private:
  QTimer timer;
};

}  // namespace optionstest
