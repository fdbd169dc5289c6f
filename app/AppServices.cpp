/*
 * Joins small helpers on the user settings, file extensions and the pointer. A LastDir reads its
 * path once when built, takes new ones through Set and writes back when it is destroyed, so its
 * scope decides when the setting is stored.
 */
#include "app/AppServices.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/WidgetCoords.h"

namespace {
const char* const Group = "LastDir";
}  // namespace

LastDir::LastDir(const String& key, const String& defaultPath) : key(key), defaultPath(defaultPath) {
  Application* app = Application::Get();
  if (Settings* settings = app ? app->UserSettings() : nullptr)
    path = ReadSettingText(*settings, String(Group), key);
  // Covers a missing application or settings object as well as an empty stored text.
  if (path.isEmpty()) path = defaultPath;
}

LastDir::~LastDir() {
  if (changed) Save();
}

void LastDir::Set(const String& newPath) {
  path = newPath;
  // The latest call alone decides: after an empty path the destructor leaves the stored setting as
  // it is.
  changed = !newPath.isEmpty();
}

void LastDir::Save() {
  String value;
  if (path.compare(defaultPath, Qt::CaseInsensitive) != 0) {
    // Only an existing file is cut to its folder: "/a/b.puz" is stored as "/a", while a path that
    // does not exist is stored whole, made absolute.
    const QFileInfo info(path);
    value = String(info.isFile() ? info.absolutePath() : info.absoluteFilePath());
  }
  Application* app = Application::Get();
  if (Settings* settings = app ? app->UserSettings() : nullptr)
    WriteSetting(*settings, String(Group), key, Value(QVariant(QString(value))));
}

String InstanceKey(const Application& application) {
  const Settings* user = application.UserSettings();
  // Without user settings the home folder stands in, so the key still differs between accounts.
  const QString profile = user ? user->fileName() : QDir::homePath();
  return String(Application::AppName(&application, false) + QLatin1Char(':') + profile);
}

bool IsPuzzleExt(const String& extension) {
  static const char* const listed[] = {"KwzlPuzzle", "puz", "Kwzl5GiftPuzzle", "KwzlGiftPuzzle"};
  for (const char* item : listed)
    if (extension.compare(QLatin1String(item), Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool IsPackOrBackupExt(const String& extension) {
  return extension.compare(QLatin1String("KwzlPack"), Qt::CaseInsensitive) == 0 ||
         extension.compare(QLatin1String("KwzlBackup"), Qt::CaseInsensitive) == 0;
}

bool IsUnderCursor(const AWidget* widget) {
  if (!widget) return false;
  return GlobalRectOf(widget).Contains(CursorPos());
}
