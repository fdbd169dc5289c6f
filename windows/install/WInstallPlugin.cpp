/*
 * Installs an add-on package from a small modal dialog and answers which program version a package
 * needs. Install hangs both services into the desk's hooks. An OK runs from Event to
 * InstallPackage, which copies the file, reads the add-on list afresh and then broadcasts the
 * change; a failed copy stops before the list is touched. The list is kept in a static here
 * because the application goes on using it after the dialog has gone.
 */
#include "windows/install/WInstallPlugin.h"

#include <QtCore/QFileInfo>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/sys/File.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/AddOnList.h"
#include "gallery/folders/FolderOps.h"

namespace {


// The list the last install read; the application reads its add-ons from
// it from then on.
std::unique_ptr<AddOnList>& InstalledList() {
  static std::unique_ptr<AddOnList> list;
  return list;
}

// The order matters: the application is pointed at the new list first, and the old one is freed
// only by the move after that, so the application does not hold a freed list in between.
void ReloadAddOns() {
  auto list = std::make_unique<AddOnList>();
  list->Reload().MarkSeen();
  if (KwApp* app = KwApp::Get()) app->SetAddOnTexts(list.get());
  InstalledList() = std::move(list);
}

}  // namespace

// Falls back to the general folder both without a locations object and when that object gives an
// empty path.
String WInstallPlugin::GlobalDataFolder() {
  DirLocations* locations = DirLocations::Get();
  const String folder = locations ? locations->DataFolder() : String();
  return folder.isEmpty() ? String(FolderOps::Get().GeneralFolder().absolutePath()) : folder;
}

void WInstallPlugin::Install() {
  KwAppDesk::Hooks().installAddOn = [](const String& path) { new WInstallPlugin(path); };
  KwAppDesk::Hooks().addOnMinVersion = &WInstallPlugin::MinVersion;
}

// A package counts as unreadable when reading leaves its id empty. The version pointer may be null
// for a caller that wants just the check.
Error WInstallPlugin::MinVersion(const String& path, VersionNumber* version) {
  AddOnPackage package;
  AddOnList::ReadAddOn(package, path);
  if (package.id.isEmpty()) return Error(IdNum(ErrAddOnUnreadable), path);
  if (version) *version = package.minVersion;
  return Error();
}

WInstallPlugin::WInstallPlugin(const String& path) : path(path) {
  PostEvnToAll(new EvnCommand(IdNum(kInstallerOpens), 0, EvnCommand::PostedOrigin), Ticks(0), 0);
  auto* font = new QFont(QStringLiteral("Arial"));
  font->setPixelSize(16);
  font->setWeight(75);
  // The member owns the font; the label below gets a bare pointer to it, so this must be set
  // before the layout is built.
  textFont.reset(font);
  textColor = Color(48, 48, 160, 255);
  titleColor = Color(0, 48, 160, 255);
  setMinimumWidth(540);
  {
    LayoutBuilder builder(this);
    const LayoutScope outer(builder.BeginV(WPrms().SetRect(38, 20, 38, 12).SetSpacing(12)));
    WPrms rule;
    new Label(IdNum(kRule), this, rule);
    WPrms intro;
    intro.SetFont(textFont.get()).SetTextColor(textColor).SetWrap().SetNoCaption().SetFixedSize(500, 0);
    // Only the last suffix is cut from the shown name: a file called birds.v2.ext appears as
    // birds.v2.
    const String text = Tr(IdNum(kIntro)).arg(QFileInfo(path).completeBaseName(), 0, QLatin1Char(' '));
    auto* label = new Label(text, this, intro);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    WPrms rule2;
    new Label(IdNum(kRule), this, rule2);
    builder.Current()->AddSpacing(12);
    {
      const LayoutScope row(builder.BeginH(WPrms().SetTop(20)));
      AddVersionLabel();
      builder.Current()->AddStretch(10);
      AddInstallButtons(kOk, nullptr, false);
    }
  }
  ShowModal(WPrms().SetPlacement(1));
}

const void* WInstallPlugin::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

Error WInstallPlugin::InstallPackage() {
  const String folder = GlobalDataFolder();
  // A folder that cannot be made is reported, but the copy is still tried and its error alone is
  // returned.
  Dir(folder).MakePath().ReportIfDue();
  const String destination = folder + "/" + QFileInfo(path).fileName();
  // The copy goes beside the destination and takes its place whole, so a
  // failed copy leaves an installed package of that name as it was.
  Error copied = File(path).CopyFile(destination);
  if (!copied.IsOk()) return copied;
  ReloadAddOns();
  EvnGeneric changed(IdNum(kAddOnsChanged), 0, 0, 0, 0);
  // The event lives on the stack and its value is read right after the call, so it has to be
  // broadcast and not posted. A receiver that sets the lowest bit has the dialog marked as
  // installed.
  BroadcastEvnGuarded(changed);
  if (changed.value & 1) SetInstalled();
  return copied;
}

long WInstallPlugin::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    if (!WindowCommandAllowed(command)) return 0;
    if (command.cmd.Is(kOk)) {
      // A failed copy keeps the dialog open; its error shows as it goes.
      if (InstallPackage().IsOk()) Finish(kOk);
      return 1;
    }
    if (command.cmd.Is(kCancel)) {
      Finish(kCancel);
      return 1;
    }
    event.SetHandled(false);
  }
  return WBaseInstall::Event(event);
}
