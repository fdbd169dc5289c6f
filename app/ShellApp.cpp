/*
 * Fills in the product definition and runs one label window as the whole program. The base class
 * is given Define, Start opens the window or arranges an immediate quit, and End takes the window
 * down.
 */
#include "app/ShellApp.h"

#include <QtCore/QTimer>

ShellApp::ShellApp(AppCreateRecord&) : Application(&ShellApp::Define) {}

ShellApp::~ShellApp() = default;

Application* ShellApp::Create(AppCreateRecord& record) { return new ShellApp(record); }

void ShellApp::Define(AppDefinition& definition) {
  definition.appName = "Tesselmarquin";
  definition.productCode = "Kwzl5";
  definition.version.Set(TM_VERSION_MAJOR, TM_VERSION_MINOR, TM_VERSION_PATCH, TM_VERSION_TWEAK);
  definition.iconName = "kw256";
  definition.year = "2020";
  definition.defaultsMask = 15;
  definition.defaultsText = TM_VERSION_TEXT;
  definition.productTitle = "Tesselmarquin 5";
  definition.editionCode = "DE5";
  definition.editionCode2 = "DE5***";
  definition.featureNames.Add(new String("CreateGift"));
  definition.dispatchRate = 100;
  definition.libraryList = "QtCore4,QtGui4,QtNetwork4,QtSql";
}

bool ShellApp::Start() {
  SetGameStarted(true);
  if (arguments().contains(QStringLiteral("--smoke"))) {
    // The zero timer fires once the event loop runs; a direct quit() here would come before the
    // loop and have no effect.
    QTimer::singleShot(0, this, &QCoreApplication::quit);
    return true;
  }
  window.reset(new QLabel(QStringLiteral(
      "Tesselmarquin 5\n\nThe framework is running: objects and events, the posted-event "
      "dispatcher, settings and run counters, display scaling and the application object.\n"
      "The puzzle desk is not built yet.")));
  window->setWindowTitle(QString(productTitle));
  window->setMargin(24);
  window->show();
  return true;
}

// The label is deleted while the application object still exists, because Qt widgets must not
// outlive it.
void ShellApp::End() { window.reset(); }
