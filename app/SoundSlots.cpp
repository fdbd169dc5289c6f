/*
 * Keeps the custom path and the silenced flag of each sound slot and works out which file a slot
 * plays. Load and Save move both through the settings, while FilePath prefers the stored path and
 * falls back on the shipped file. pathsMutex guards the paths and the resources folder; it is not
 * recursive, so a method that holds it must not call another that takes it.
 */
#include "app/SoundSlots.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>

#include "Ze4/sys/FileFinder.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/AppSeams.h"
#include "app/options/UserOptions.h"

namespace {

const char* const kGroup = "Sounds";
// Message-box kind of an error: the critical icon.
constexpr int kCriticalBox = 8;

// The shipped file's name without ".wav", by slot; slot 8 picks among the
// ovations.
const char* ShippedName(int slot) {
  static const char* const names[] = {"", "0", "pick", "drop", "turn", "clash", "link", "anchor", "ovation"};
  return slot >= 0 && slot < SoundSlots::SlotCount ? names[slot] : "";
}

// Before there are any user options the normal sounds are used.
bool SoftSounds() {
  const UserOptions* options = UserOptions::Current();
  return options && options->softSounds.SharedBool();
}

}  // namespace

SoundSlots::SoundSlots(QSettings* settings) { Load(settings); }

void SoundSlots::Load(QSettings* settings) {
  // Held from the clearing to the last slot, so that another thread in FilePath never finds a
  // half-filled list.
  QMutexLocker lock(&pathsMutex);
  Paths.Clear();
  Muted.RemoveAll();
  for (int slot = 0; slot < SlotCount; ++slot) {
    const String text = settings ? ReadSettingText(*settings, String(kGroup), SettingKey(slot)) : String();
    // The path is everything after the first comma, so that a path with a
    // comma or a quote in it reads back whole.
    const int comma = text.indexOf(QLatin1Char(','));
    // The text "1,/home/a,b.wav" gives the flag 1 and the path "/home/a,b.wav"; an empty text
    // gives 0 and no path, which is an audible slot with its default file.
    const int muted = (comma < 0 ? QString(text) : text.left(comma)).trimmed().toInt();
    Paths.Add(new String(comma < 0 ? QString() : text.mid(comma + 1)));
    Muted.Add(muted);
  }
  Changes = 0;
}

void SoundSlots::Save(QSettings& settings) const {
  QMutexLocker lock(&pathsMutex);
  for (int slot = 0; slot < SlotCount && slot < Paths.Count(); ++slot) {
    const int muted = slot < Muted.Count() ? Muted.At(slot) : 0;
    WriteSetting(settings, String(kGroup), SettingKey(slot),
                 Value(QVariant(QString(String::number(muted) + QLatin1Char(',') + *Paths.At(slot)))));
  }
}

String SoundSlots::SettingKey(int slot) {
  static const char* const keys[] = {"pick", "drop", "turn", "clash", "connect", "anchor", "success"};
  // Slots 0 and 1 are kept under their number, the others under a word: slot 6 takes keys[4],
  // "connect".
  if (slot >= 2 && slot <= 8) return String(keys[slot - 2]);
  return String(String::number(slot));
}

String SoundSlots::SoundResourcesFolder() {
  QDir folder(AppFileInfo().absolutePath());
  // A program in /opt/game/bin looks in /opt/game/Resources.
  folder.cdUp();
  return String(folder.absolutePath() + QStringLiteral("/Resources"));
}

void SoundSlots::SetResourcesFolder(const String& folder) {
  QMutexLocker lock(&pathsMutex);
  resourcesFolder = folder;
}

String SoundSlots::ResourcesFolder() const {
  QMutexLocker lock(&pathsMutex);
  return resourcesFolder.isEmpty() ? SoundResourcesFolder() : resourcesFolder;
}

String SoundSlots::CustomPath(int slot) const {
  QMutexLocker lock(&pathsMutex);
  return slot >= 0 && slot < Paths.Count() ? *Paths.At(slot) : String();
}

String SoundSlots::FilePath(int slot, bool defaultOnly) {
  {
    // The lock ends with this block because ResourcesFolder below takes the same mutex. The
    // trimmed path is written back, and one of blanks alone counts as none.
    QMutexLocker lock(&pathsMutex);
    if (slot < 0 || slot >= Paths.Count()) return String();
    if (!defaultOnly) {
      String& stored = *Paths.At(slot);
      stored = String(stored.trimmed());
      if (!stored.isEmpty()) return stored;
    }
  }
  const String folder = ResourcesFolder();
  String name = String(ShippedName(slot));
  // The pick is made anew on each call, so two calls for this slot may name different files. When
  // the folder has no match the name stays "ovation".
  if (slot == SlotSuccess) {
    FileFinder finder(folder);
    finder.FindFiles(String("ovation*.wav"));
    finder.FindFiles(String("success*.wav"));
    if (finder.Count() > 0) name = String(QFileInfo(finder.NameAt(Random(finder.Count()))).completeBaseName());
  }
  String file = String(folder + QLatin1Char('/') + name + QStringLiteral(".wav"));
  // The soft variant, such as "pick_b.wav", is taken only where it exists.
  if (SoftSounds()) {
    const String soft = String(folder + QLatin1Char('/') + name + QStringLiteral("_b.wav"));
    if (QFileInfo::exists(soft)) file = soft;
  }
  return String(QFileInfo(file).absoluteFilePath());
}

void SoundSlots::SetCustomFile(int slot, const String& path) {
  // Worked out before the lock, since FilePath takes the mutex itself.
  const String standard = FilePath(slot, true);
  const bool same = path == standard || FileInfo(path).IsSameFile(FileInfo(standard));
  QMutexLocker lock(&pathsMutex);
  if (slot >= 0 && slot < Paths.Count()) *Paths.At(slot) = same ? String() : path;
  ++Changes;
}

bool SoundSlots::ChangeFile(int slot, const String& path, AWindow* parent) {
  // What the slot stored, rather than the file it played: a slot that had
  // no file of its own keeps none when the new one fails.
  const String previous = CustomPath(slot);
  // Stored before it is tried, because PlayNow is given the slot and not the path.
  SetCustomFile(slot, path);
  if (path.isEmpty()) {
    ++Changes;
    return true;
  }
  if (AppRoles::Sound().PlayNow(slot, -1.0f)) {
    ++Changes;
    return true;
  }
  // The box is run before the mutex is taken; holding it while the player reads would block the
  // sound thread in FilePath.
  MessageBox box(parent, IdNum(TextCannotPlay), kCriticalBox);
  box.Exec(false);
  QMutexLocker lock(&pathsMutex);
  if (slot >= 0 && slot < Paths.Count()) *Paths.At(slot) = previous;
  return false;
}

void SoundSlots::RequestPlay(int slot) { AppRoles::Sound().Play(slot); }
