/*
 * Fills a window with labels once, at construction, and then answers events on them. The
 * constructor stops the automatic player, builds the column, caps the width and then runs the
 * window modally. The label texts double as data: a double click on a line with a '>' takes the
 * path behind it back out of the text and shows it in its folder. The buttons send command ids
 * instead, and Event works the path out afresh with the helpers Build used, where an empty string
 * means that there is nothing to open.
 */
#include "windows/install/WDebugInfo.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSettings>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAbstractItemView>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/FileInfo.h"
#include "Ze4/sys/Process.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "image/ImgEngine.h"
#include "net/Cloud.h"
#include "puzzle/model/Puzzle.h"

namespace {

enum : quint16 { kInfoAskedByWindow = 0x80 };

String InfoRectText(const Rect& r) {
  return String("%1,%2,%3,%4").arg(r.x).arg(r.y).arg(r.width).arg(r.height);
}

String GlobalFolder() {
  DirLocations* locations = DirLocations::Get();
  return locations ? locations->DataFolder() : String();
}

// The empty check keeps a missing data folder from turning into "/Temp", a plausible path at the
// root of the disk. With a data folder /data/g the result is /data/g/Temp.
String GlobalTempFolder() {
  const String global = GlobalFolder();
  return global.isEmpty() ? String() : global + "/Temp";
}

String PuzzlesFolder() {
  const KwAppServices& services = KwApp::Services();
  return services.dirPuzzles ? services.dirPuzzles() : String();
}

String SettingsPath(QSettings* settings) { return settings ? SettingsFileName(*settings) : String(); }

Label* InfoLine(Object* window, const String& text) {
  WPrms prms;
  return new Label(text, window, prms);
}

// A line that may run longer than the screen is wide (the command line,
// the tool's answer) wraps, so the window stays on the screen.
void WrapLine(Label* label) {
  label->setWordWrap(true);
  // Ignored makes the layout disregard the width the text asks for; with word wrap alone a long
  // line's size hint could still widen the window.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// "jpg", "png" and "tif" first, then the others in the engine's order.
String ReadableFormats() {
  if (!gImgEngine) return String();
  // An engine list of "bmp,png,,jpg" splits into bmp, png and jpg and comes out as "jpg,png,bmp".
  // A preferred format the engine lacks is left out, and the contains test in the second loop also
  // drops a name listed twice.
  const QStringList all = QString(gImgEngine->FormatList(true, String(","), String())).split(QLatin1Char(','), Qt::SkipEmptyParts);
  QStringList ordered;
  for (const char* first : {"jpg", "png", "tif"})
    if (all.contains(QLatin1String(first))) ordered << QLatin1String(first);
  for (const QString& format : all)
    if (!ordered.contains(format)) ordered << format;
  return String(ordered.join(QLatin1Char(',')));
}

Rect ClientRectOf(QWidget* widget) { return widget ? Rect(0, 0, widget->width(), widget->height()) : Rect(); }

}  // namespace

// Both are read while the constructor runs, so a change has to come before the window is made. The
// limit is in milliseconds, here ten seconds, and the window doesn't show until the tool has
// answered or run out of time.
String WDebugInfo::fileTool = String("file");
int WDebugInfo::fileToolLimitMs = 10000;

bool IsSettingsWritable(QSettings& settings) { return settings.isWritable(); }

void WDebugInfo::Install() {
  // The window runs from its constructor and deletes itself once closed.
  BoardSeams::openDebugInfo = [] { new WDebugInfo(nullptr); };
}

WDebugInfo::WDebugInfo(Object* parent) : Window(parent, WPrms().SetTopLevel()) {
  StopAutoPlayer();
  if (Application* app = Application::Get())
    if (QFont* font = app->WindowFont()) setFont(*font);
  SetWindowTitle(String("Tesselmarquin"));
  Build();
  if (System* system = System::Get()) {
    const Rect available = system->AvailScreenRect(0);
    // Set after Build and before the window shows. A width of 0 is passed over, since as a maximum
    // it would squeeze the window to nothing.
    if (available.width > 0) setMaximumWidth(available.width);
  }
  ShowModal(WPrms().SetPlacement(1));
}

const void* WDebugInfo::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

String WDebugInfo::LogFilePath() {
  Cloud* cloud = Cloud::Get();
  if (!cloud || cloud->LogFile().fileName().isEmpty()) return String();
  return String(QFileInfo(cloud->LogFile().fileName()).absoluteFilePath());
}

// fromLocalFile takes the text as a path and not as an address, so a '#' or '%' in a folder name
// stays part of the name.
QUrl WDebugInfo::FileUrl(const String& path) { return QUrl::fromLocalFile(path); }

void WDebugInfo::Build() {
  Application* app = Application::Get();
  System* system = System::Get();
  LayoutBuilder builder(this);
  // Lines and rows go in from top to bottom in the order of the code; each inner scope opens a row
  // for what its braces hold. Application and System may be null, and the lines that read from
  // them then show empty values or are left out.
  const LayoutScope outer(builder.BeginV());
  WrapLine(InfoLine(this, "args " + String(QCoreApplication::arguments().join(QLatin1Char(' ')))));
  {
    const LayoutScope row(builder.BeginH());
    const Rect screen = system ? system->ScreenRect(0) : Rect();
    const Rect available = system ? system->AvailScreenRect(0) : Rect();
    InfoLine(this, String("Screen: %1, AvlScrn: %2").arg(InfoRectText(screen), InfoRectText(available)));
    int major = 0, minor = 0, patch = 0;
    // Without the service the three numbers stay 0 and the line reads 0.0.0.
    if (KwApp::Services().osVersion) KwApp::Services().osVersion(&major, &minor, &patch);
    InfoLine(this, String("\tOs vers:\t %1.%2.%3").arg(major).arg(minor).arg(patch));
  }
  if (app) InfoLine(this, ScaleHiRes(app->Scaling()));
  const FileInfo exe = AppFileInfo();
  InfoLine(this, String("Exe dir:\t %1  Current Path:%2 ").arg(exe.AbsolutePath(), String(QDir::homePath())));
  {
    Process tool;
    ArrayP<String> arguments;
    arguments.Add(exe.AbsoluteFilePath());
    // A hung tool must not hang the window; a failure reaches the player
    // when the unseen result goes.
    Error ran = tool.Run(fileTool, arguments, fileToolLimitMs);
    // Marking the result seen keeps a failed run from raising a message; the line is added either
    // way.
    ran.MarkSeen();
    WrapLine(InfoLine(this, "Mac file:\t" + tool.Out()));
  }
  InfoLine(this, "FS:DirGlobal>\t" + GlobalFolder());
  StdDirParms documents;
  InfoLine(this, "Sys:UserDocs>\t" + DocumentsFolder(documents));
  InfoLine(this, "root:\t" + String(QDir::rootPath()));
  builder.Current()->AddSpacing(15);
  QSettings* common = app ? app->CommonSettings() : nullptr;
  QSettings* user = app ? app->UserSettings() : nullptr;
  {
    const LayoutScope row(builder.BeginH());
    // The '>' is part of the mechanism: a double click reads the text between the first and the
    // second '>' as the path, so a caption must hold no other '>' ahead of it. A null store leaves
    // the path empty and skips the test for writing.
    InfoLine(this, "Global settings> " + SettingsPath(common));
    if (common && !IsSettingsWritable(*common)) InfoLine(this, String(kUnwritable));
    CtlDefs buttons;
    buttons.Add(IdNum(kOpenCommon), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  {
    const LayoutScope row(builder.BeginH());
    const String name = Application::AppName(app, false);
    Settings previous(String(QCoreApplication::organizationName()), name, false, false);
    InfoLine(this, "PrevGlobal settings> " + SettingsFileName(previous));
    if (!IsSettingsWritable(previous)) InfoLine(this, String(kUnwritable));
  }
  {
    const LayoutScope row(builder.BeginH());
    InfoLine(this, "User settings> \t" + SettingsPath(user));
    if (user && !IsSettingsWritable(*user)) InfoLine(this, String(kUnwritable));
    CtlDefs buttons;
    buttons.Add(IdNum(kOpenUser), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  {
    const LayoutScope row(builder.BeginH());
    InfoLine(this, "CloudLogs > \t" + LogFilePath());
    CtlDefs buttons;
    buttons.Add(IdNum(kOpenLog), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  builder.Current()->AddSpacing(15);
  InfoLine(this, "Puzzles>\t\t" + PuzzlesFolder());
  {
    String drives;
    for (const QFileInfo& drive : QDir::drives()) drives += String(drive.path()) + " - ";
    InfoLine(this, "drives:\t\t" + drives);
  }
  InfoLine(this, "image fmts:\t\t" + ReadableFormats());
  {
    String paths;
    for (const QString& path : QCoreApplication::libraryPaths()) paths += String(path) + " - ";
    WPrms prms;
    prms.SetMinWidth(300);
    prms.SetMaxSize(300, 0);
    auto* label = new Label("lib paths:\t" + paths, this, prms);
    label->setFixedWidth(300);
    label->setWordWrap(true);
  }
  Puzzle* puzzle = Puzzle::Current();
  KwAppDesk* desk = KwAppDesk::Get();
  if (Puzzle::IsPlaying(puzzle)) {
    const Image* picture = puzzle->workingPicture.get();
    const Size size = picture ? Size(picture->Width(), picture->Height()) : Size();
    const Rect client = ClientRectOf(desk ? desk->MainBoard() : nullptr);
    // Picture area over board area: 4000x3000 on a board of 2000x1500 gives 12000000 / 3000000 =
    // 4. The products are taken in 64 bits so that large sizes don't overflow, and the division is
    // in floats, so a board without an area gives inf or nan where whole numbers would trap.
    const float ratio = float(qAbs(qint64(size.x) * size.y)) / float(qAbs(qint64(client.width) * client.height));
    InfoLine(this, String("Puzzle size %1, ratio-screen %2").arg(String("%1x%2").arg(size.x).arg(size.y)).arg(ratio, 0, 'g', -1));
  } else if (KwApp* kw = KwApp::Get(); kw && kw->GetGallery()) {
    Window* gallery = kw->GetGallery();
    const Rect frame = gallery->GetFrameRect();
    auto* list = gallery->findChild<QAbstractItemView*>();
    const Rect listRect = list ? Rect(list->geometry().x(), list->geometry().y(), list->width(), list->height()) : Rect();
    QSize first(0, 0);
    // The first item stands for all thumbnails. The row count is tested before index 0 is asked
    // for; with an empty list the size stays 0,0.
    if (list && list->model() && list->model()->rowCount() > 0) first = list->visualRect(list->model()->index(0, 0)).size();
    // The last pair is the room the window takes up around its list: a frame of 1200x800 and a
    // list of 1000x700 give 200,100.
    InfoLine(this, String("Gallery> %1 - thumbs: %2 thumb: %3 dif th-win:%4")
                       .arg(InfoRectText(frame), InfoRectText(listRect), String("%1,%2").arg(first.width()).arg(first.height()),
                            String("%1,%2").arg(frame.width - listRect.width).arg(frame.height - listRect.height)));
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().SetTop(20)));
    builder.Current()->AddStretch(10);
    CtlDefs buttons;
    // kCloseAndPlay gets no button here; the double click at the top of the window is what sends
    // it.
    for (const int id : {int(kOpenGlobalTemp), int(kOpenGlobal), int(kOpenSystemTemp), int(kCopy), int(kClose)})
      buttons.Add(IdNum(id), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
}

void WDebugInfo::OpenFileOrFolder(const String& path, bool folderOnly) {
  const FileInfo info{QString(path)};
  // For /home/u/logs/net.log this opens the file itself, or /home/u/logs with folderOnly.
  QDesktopServices::openUrl(FileUrl(folderOnly ? info.AbsolutePath() : info.AbsoluteFilePath()));
}

long WDebugInfo::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // Commands count as handled until found otherwise. A refused one returns at once, unhandled;
    // an unknown id has its mark taken back in the default case and goes on to Window::Event
    // below.
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kInfoAskedByWindow)) {
      event.SetHandled(false);
      return 0;
    }
    const int id = command.cmd.Get();
    QSettings* common = app ? app->CommonSettings() : nullptr;
    QSettings* user = app ? app->UserSettings() : nullptr;
    const int modifiers = KwAppDesk::keyModifiers ? KwAppDesk::keyModifiers() : KeyboardModifiers();
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    switch (id) {
      case kClose:
        CloseWithResult(IdNum(kClose));
        return 1;
      case kCopy:
        CopyToClipboard(LabelsText());
        break;
      case kOpenGlobalTemp:
      case kOpenGlobal:
      case kOpenSystemTemp: {
        StdDirParms temp;
        const String folder =
            id == kOpenGlobalTemp ? GlobalTempFolder() : id == kOpenGlobal ? GlobalFolder() : TempFolder(temp);
        // Nothing to open: an empty address would open the working folder.
        if (!folder.isEmpty()) QDesktopServices::openUrl(FileUrl(folder));
        break;
      }
      case kOpenCommon:
      case kOpenUser:
      case kOpenLog: {
        const String file = id == kOpenCommon ? SettingsPath(common) : id == kOpenUser ? SettingsPath(user) : LogFilePath();
        if (!file.isEmpty()) OpenFileOrFolder(file, control);
        break;
      }
      case kCloseAndPlay:
        // The window closes first, and then the player that the constructor stopped is started.
        // The result is the same as for a plain close.
        CloseWithResult(IdNum(kClose));
        StartAutoPlayer(0);
        return 1;
      default:
        event.SetHandled(false);
        break;
    }
  } else if (event.kind == EvnCtl::evnKind) {
    auto& ctl = static_cast<EvnCtl&>(event);
    event.SetHandled();
    if (ctl.origin == EvnCtl::FromMouse && ctl.mou.IsDoubleClick(0)) {
      AWidget* widget = ctl.Widget();
      QWidget* qt = widget ? AWidget::ToQWidget(widget) : nullptr;
      auto* label = qobject_cast<QLabel*>(qt);
      const String text = label ? String(label->text()) : String();
      if (text.contains(QLatin1Char('>'))) {
        // "User settings> \t/home/u/a.ini" yields "/home/u/a.ini": section 1 is what follows the
        // first '>', and trimming drops the blank and the tab.
        const String path = String(text.section(QLatin1Char('>'), 1, 1).trimmed());
        const FileInfo info{QString(path)};
        // A folder opens itself, a file the folder that holds it.
        System::ShowInFolder(info.AbsoluteFilePath());
        event.SetStopped();
      }
    }
  } else if (event.kind == EvnMou::evnKind) {
    auto& mou = static_cast<EvnMou&>(event);
    event.SetHandled();
    if (mou.IsDoubleClick(0) && mou.Pos().y < kHiddenGestureHeight) {
      // Sent as a command instead of closing here, so that the gesture passes the same
      // IsCommandAllowed test as the buttons.
      SendCommand(this, IdNum(kCloseAndPlay));
      return 1;
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
