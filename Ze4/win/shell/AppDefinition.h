#pragma once
// The product definition: names, version, icon, language-file prefix and the
// other identity values of the program. The game fills it in while its
// application object is being built; the framework only reads it.

#include <QtCore/QtGlobal>

#include "Ze4/sys/Array.h"
#include "Ze4/sys/String.h"
#include "Ze4/win/shell/AppRuns.h"
#include "Ze4/win/shell/TranslatorParms.h"
#include "Ze4/win/shell/VersionNumber.h"

class AppDefinition {
 public:
  enum : qint32 {
    // Keep the common data in the folder all users share, not in the
    // machine-wide application-support folder.
    DefCommonDataShared = 0x1,
  };

  AppDefinition() = default;
  AppDefinition(const AppDefinition&) = delete;
  AppDefinition& operator=(const AppDefinition&) = delete;

  String orgName;
  // The maker's web address; a setting of the product, never fixed here.
  String orgDomain;
  String appName;
  String productCode;
  qint32 definitionFlags = 0;
  qint32 definitionFlags2 = 0;
  bool option1 = false;
  bool option2 = false;
  bool option3 = false;
  VersionNumber version;
  // Names the application's window icon when not empty.
  String iconName;
  // Written after the name in version texts.
  String titleSuffix;
  String hostName;
  // The host web addresses are built on.
  String webHost;
  String year;
  // The per-installation defaults: the seed of the default switches, the
  // mask of the switches in use, and a text.
  qint32 defaultsSeed = 0;
  qint32 defaultsMask = 0;
  String defaultsText;
  String productTitle;
  // The prefix of the language-file names.
  String editionCode;
  TranslatorParms translatorParms;
  // Empty or "TMP***": the program has no help.
  String editionCode2;
  ArrayP<String> featureNames;
  AppRuns appRuns;
  // Comma-separated; kept for the product's own use.
  String libraryList;
  // Posted-event dispatches per second.
  qint32 dispatchRate = 100;
  String extraText;
};
