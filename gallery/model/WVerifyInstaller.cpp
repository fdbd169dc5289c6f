/*
 * Lists the program's working folders in a dialog and offers the same list as text. The
 * constructor takes keys and paths from FolderTable, makes a row for each and builds the report in
 * the same loop, then runs the dialog unless told not to. Event later serves the buttons from the
 * stored paths and report, so nothing is looked up again. Install ties the dialog to the desk's
 * report command.
 */
#include "gallery/model/WVerifyInstaller.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Process.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/window/CtlDefs.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/PuzzleFolders.h"

namespace {

constexpr quint16 kReportAsked = 0x80;

// Falls back to the application's own locations when none are given; the result is empty when
// there are none either.
String GeneralFolder(DirLocations* locations) {
  DirLocations* from = locations ? locations : DirLocations::Get();
  return from ? from->DataFolder() : String();
}

}  // namespace

int WVerifyInstallerClassMarker() { return 1; }

Dir GetTempAppDir(DirLocations* locations) { return Dir(GeneralFolder(locations) + "/Temp"); }

// Appends to both arrays without clearing them, so the caller passes empty ones. A key and its
// folder share an index, so a new entry must go to the same position in both.
void WVerifyInstaller::FolderTable(ArrayP<String>& keys, ArrayP<String>& folders) {
  const String general = GeneralFolder(nullptr);
  keys << "DirProgramData" << "DirGeneral" << "FS.DirPuzzles" << "FS.DirTempApp" << "DirTemp";
  folders.Add(String(CommonDataFolder().FullPath()));
  folders.Add(general);
  folders.Add(GetDirPuzzles());
  folders.Add(String(GetTempAppDir().path()));
  folders.Add(String(QStandardPaths::standardLocations(QStandardPaths::TempLocation).value(0)));
}

WVerifyInstaller::WVerifyInstaller(bool dontShow) : Window(nullptr, WPrms().SetDialog()) {
  ArrayP<String> keys;
  FolderTable(keys, paths);
  LayoutBuilder builder(this);
  {
    const LayoutScope outer(builder.BeginV());
    for (int i = 0; i < keys.Count(); ++i) {
      const String& key = *keys.At(i);
      const String& path = *paths.At(i);
      // A path that is missing or names a plain file counts as not existing and gets no button.
      const bool exists = QFileInfo(path).isDir();
      {
        const LayoutScope row(builder.BeginH());
        WPrms keyPrms;
        new Label(key, this, keyPrms);
        WPrms pathPrms;
        new Label(path, this, pathPrms);
        if (exists) {
          WPrms openPrms;
          openPrms.SetCaption(String("Open"));
          // The id carries the row index: row 2 gets 10002, and Event subtracts 10000 to find the
          // path again.
          new Button(IdNum(IdFirstOpen + i), this, openPrms);
        } else {
          WPrms missingPrms;
          new Label(String("****NO EXISTS ****"), this, missingPrms);
        }
        builder.Current()->SetSpacing(10);
      }
      report += String("\n\n") + key + ":" + path + " " + (exists ? "1" : "0");
    }
    builder.Current()->AddSpacing(20);
    {
      WPrms rowPrms;
      rowPrms.SetSpacing(10);
      const LayoutScope row(builder.BeginH(rowPrms));
      CtlDefs buttons;
      buttons.Add(IdNum(IdCopy), WPrms());
      buttons.Add(IdNum(IdClose), WPrms());
      AWindow::AddButtonRow(this, buttons, WPrms());
    }
  }
  if (!dontShow) ShowModal(WPrms().SetPlacement(1));
}

// The function's address is the tag; its return value plays no part.
const void* WVerifyInstaller::ClassTag() const { return reinterpret_cast<const void*>(&WVerifyInstallerClassMarker); }

long WVerifyInstaller::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    Application* app = Application::Get();
    // A refused command ends here with 0 and stays unhandled, before its id is compared with the
    // buttons. Without an application nothing is refused.
    if (app && !app->IsCommandAllowed(command.cmd, kReportAsked)) return 0;
    const int id = command.cmd.Get();
    if (id == IdClose) {
      event.SetHandled();
      CloseWithResult(IdNum(0));
      return 1;
    }
    if (id == IdCopy) {
      event.SetHandled();
      CopyToClipboard(report);
      return 1;
    }
    if (id >= IdFirstOpen && id < IdFirstOpen + paths.Count()) {
      event.SetHandled();
      const String& folder = *paths.At(id - IdFirstOpen);
      if (openFolder)
        openFolder(folder);
      else
        ShowInFolder(folder);
      return 1;
    }
  }
  return AWindow::Event(event);
}

void WVerifyInstaller::Install() {
  KwAppDesk::Hooks().openFolderReport = [] { new WVerifyInstaller(false); };
}
