#include "gallery/KwDirLocations.h"

#include <QtCore/QFileInfo>

#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/MessageBox.h"

namespace {

KwDirLocations::ProblemBox problemBox = nullptr;

void ShowInBox(const String& text) {
  MessageBox box(nullptr, text, BaseMessageBox::kWarning | BaseMessageBox::kOk);
  box.Exec(false);
}

bool Usable(const FolderEntry& folder) {
  const QFileInfo info(folder.path);
  return info.isDir() && info.isWritable();
}

}  // namespace

KwDirLocations::KwDirLocations(const String& settingsFileName) : DirLocations(settingsFileName) {}

DirLocations* KwDirLocations::Make(const AppDefinition& definition) {
  return new KwDirLocations(definition.appName + String(".ini"));
}

String KwDirLocations::ProblemText(const QVector<FolderEntry>& folders) {
  String text = Tr(IdNum(ProblemCode)) + ":\n";
  for (const FolderEntry& folder : folders) text += "* " + folder.path + "\n\n";
  text += "\n\n" + Tr(IdNum(ProblemHint));
  return text;
}

KwDirLocations::ProblemBox KwDirLocations::SetProblemBox(ProblemBox box) {
  const ProblemBox before = problemBox;
  problemBox = box;
  return before;
}

bool KwDirLocations::CheckFolders() {
  QVector<FolderEntry> unusable;
  for (const FolderEntry& folder : Pending())
    if (!Usable(folder)) unusable.append(folder);
  if (unusable.isEmpty()) return true;
  record = Error(IdNum(ProblemCode), unusable.first().path);
  const String text = ProblemText(unusable);
  (problemBox ? problemBox : &ShowInBox)(text);
  // The message was the report.
  record.MarkSeen();
  return false;
}

Error KwDirLocations::ErrorRecord() const { return !LastError().IsOk() ? LastError() : record; }

bool KwDirLocations::CheckRegistered() {
  auto* locations = dynamic_cast<KwDirLocations*>(DirLocations::Get());
  return !locations || locations->CheckFolders();
}

Error KwDirLocations::RegisteredError() {
  auto* locations = dynamic_cast<KwDirLocations*>(DirLocations::Get());
  return locations ? locations->ErrorRecord() : Error();
}
