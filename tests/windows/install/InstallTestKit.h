#pragma once
// For the installers and the agreement windows: texts of the test's own,
// the shared settings in a folder of the test, the message boxes answered
// and their texts kept, the reported errors caught, and the desk's gallery
// and load window recorded.

#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <memory>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "tests/windows/install/utility/UtilityTestKit.h"

namespace installtest {

// The ids and texts the test's translator holds while it lives.
class Texts {
 public:
  explicit Texts(const QList<QPair<int, QString>>& texts) {
    auto* table = new Translator;
    for (const auto& text : texts) table->Add(String(text.second), Translator::MakeId(0, text.first));
    Application::Get()->SetTranslator(table);
  }
  ~Texts() { Application::Get()->SetTranslator(nullptr); }
};

using utiltest::CommonStore;

// The codes of the errors reported while it lives.
class Reports {
 public:
  Reports() : previous(SetErrorReporter(&Catch)) { Codes().clear(); }
  ~Reports() { SetErrorReporter(previous); }
  static QList<int>& Codes() {
    static QList<int> codes;
    return codes;
  }

 private:
  static void Catch(ErrorData& record, const String&) {
    Codes() << record.Code().Get();
    record.SetFlag(ErrorData::Reported);
  }
  ReportErrorFn previous;
};

// Answers every message box that opens with its first button and keeps
// its text.
class Boxes {
 public:
  Boxes() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* open = qobject_cast<QMessageBox*>(widget); open && open->isVisible()) box = open;
      }
      if (!box) return;
      texts << box->text();
      const QList<QAbstractButton*> buttons = box->buttons();
      if (!buttons.isEmpty())
        buttons.first()->click();
      else
        box->done(0);
    });
    timer.start(0);
  }
  QStringList texts;

 private:
  QTimer timer;
};

// The desk's gallery and load window, recorded; the load answers 130.
class DeskRecorder {
 public:
  DeskRecorder() : kept(KwAppDesk::Hooks()) {
    KwAppDesk::Hooks().showGallery = [this](const String& path) { events << "gallery:" + QString(path); };
    KwAppDesk::Hooks().openLoad = [this](const String& path) {
      events << "load:" + QString(path);
      return int(KwAppDesk::AnswerNo);
    };
  }
  ~DeskRecorder() { KwAppDesk::Hooks() = kept; }
  QStringList events;

 private:
  KwAppDesk::HandlerHooks kept;
};

}  // namespace installtest
