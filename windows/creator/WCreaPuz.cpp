/*
 * Builds and runs the creator's start page and turns the player's commands into an editing desk:
 * Event routes a command to OpenImage or StartMystery, and whichever gets a picture hands it to a
 * new WEdit. The mystery search runs inside one call, so SetStatus, SetFractionText and Refresh
 * process Qt events along the way; a cancel that arrives there sets the stop that CollectFolders
 * and PickRandomImage look for. The busy count covers the whole pick and makes a close wait, while
 * FlagSearching covers only the folder walk. Install ties the window, the editing desk and the
 * list of used pictures to the desk's hooks.
 */
#include "windows/creator/WCreaPuz.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/File.h"
#include "Ze4/sys/System.h"
#include "Ze4/sys/Dir.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/StdDirs.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/AppServices.h"
#include "app/graphics/GameDrawing.h"
#include "app/options/UserOptions.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "gallery/PuzzleFolders.h"
#include "windows/creator/CreatorSeams.h"
#include "image/ImgEngine.h"
#include "windows/creator/WEdit.h"

namespace {

// Only the address is used, as the class's identity in ClassTag; the value is not read.
int ClassMarker = 0;

constexpr const char* kMysteryFileName = "CreatedMystery.dat";
constexpr const char* kRandomFolderKey = "imgsRandom";
constexpr int kItemPixels = 20;
constexpr int kHeadingPixels = 24;
constexpr int kMinWidth = 640;
const QChar kBullet(0x00B7);

// The moment the status line last followed the walk; one for the program,
// as a search runs in one window at a time.
TimeMark& LastStatusShown() {
  static TimeMark mark;
  return mark;
}
// While false, the next SetFractionText of a walk shows its folder without waiting for the
// interval. PickRandomImage clears it, so a new search does not inherit the timing of the last
// one.
bool& StatusShownOnce() {
  static bool shown = false;
  return shown;
}

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// The caller owns the font. The fraction is cut off, and the size is kept at 1 or more because Qt
// refuses a pixel size of zero or less.
QFont* ArialBold(float pixels) {
  auto* font = new QFont(QStringLiteral("Arial"));
  font->setWeight(QFont::Bold);
  font->setPixelSize(qMax(1, int(pixels)));
  return font;
}

// The path as the system spells it where it exists, else as given.
QString ComparablePath(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A picture recorded under another letter case of its path is the same one:
// the player's disk may not tell them apart.
bool SameMysteryFile(const QString& listed, const QString& path) {
  if (listed == path) return true;
  return ComparablePath(listed).compare(ComparablePath(path), Qt::CaseInsensitive) == 0;
}

String PicturesStart() {
  StdDirParms parms;
  return PicturesFolder(parms);
}

String ReadableFilter() {
  if (!gImgEngine) return String();
  return gImgEngine->FormatList(true, String(";"), String("*."));
}

// The result is never null, even when loading fails. The error returned by Load is marked as seen
// because callers judge the outcome by the image's Status() instead.
std::unique_ptr<KwImage> LoadPicture(const String& path) {
  auto image = std::make_unique<KwImage>(ImgGeometry());
  image->Load(path).MarkSeen();
  return image;
}

}  // namespace

WCreaPuz::Dialogs& WCreaPuz::Hooks() {
  static Dialogs dialogs;
  return dialogs;
}

// Fills in shared hooks, so it has to run before the desk can open the creator or the editing desk
// through them. The openCreator lambda drops its pointer because the window deletes itself on
// closing.
void WCreaPuz::Install() {
  KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
  hooks.openCreator = [](QWidget*) { new WCreaPuz(WKwDesk::Get(), String(), 0); };
  hooks.openEditDesk = [](const Image& image, const String& path) {
    // The editing desk takes ownership of its picture, so it gets a copy and the caller keeps the
    // original. When no copy can be made, the error is reported and no desk opens.
    std::unique_ptr<KwImage> copy = KwImage::CopyOf(image);
    if (!copy) {
      Error(356, path).Report(String());
      return;
    }
    new WEdit(copy.release(), path, false);
  };
  // A mystery puzzle made records its picture, which is then not picked
  // again; a failure to write the list reaches the player when it goes.
  CreatorSeams::addCreatedMystery = [](const String& picture) { Error added = AddCreatedMystery(picture); };
  // The cut is measured in displayed pixels; dividing by the scale gives picture pixels. At scale
  // 0.5 a cut of 100, 50, 300 x 200 becomes 200, 100, 600 x 400. Without a desk, or with a scale
  // of zero or less, the result is an empty rectangle, which also avoids a division by zero.
  BoardSeams::makingCropRect = [] {
    WEdit* desk = WEdit::Current();
    if (!desk || desk->DisplayScale() <= 0) return Rect();
    const Rect cut = desk->CutRect();
    const float scale = desk->DisplayScale();
    return Rect(int(cut.x / scale), int(cut.y / scale), int(cut.width / scale), int(cut.height / scale));
  };
}

WCreaPuz::WCreaPuz(Window* parent, const String& title, int command)
    : Window(parent, WPrms().SetDialog().SetFrameless()), ProgressReceiver(this) {
  itemColor = Color(16, 48, 168, 255);
  if (Application* app = Application::Get())
    if (QFont* font = app->WindowFont()) setFont(*font);
  // Sizes follow the screen's scaling: at a factor of 1.5 the items are 30 pixels high, the
  // headings 36 and the window at least 960 wide. Both fonts must exist before Build, which hands
  // their pointers to the labels.
  const float factor = Factor();
  itemFont.reset(ArialBold(kItemPixels * factor));
  headingFont.reset(ArialBold(kHeadingPixels * factor));
  setMinimumWidth(int(kMinWidth * factor));
  setAcceptDrops(true);
  Build(title);
  // The command has to be queued before ShowModal, which does not return until the window is done;
  // it is then handled while the window runs. Nothing that uses members may follow ShowModal, as
  // the window may be gone by then.
  if (command != 0) PostCommand(this, IdNum(command));
  ShowModal(WPrms().SetPlacement(1));
}

WCreaPuz::~WCreaPuz() = default;

const void* WCreaPuz::ClassTag() const { return &ClassMarker; }

// The lambdas create the controls as children of this window, and the nested LayoutScope blocks
// decide where they land, so moving a brace moves controls into another row or column.
void WCreaPuz::Build(const String& title) {
  const auto heading = [this](IdNum id, const String& text) {
    WPrms prms;
    prms.SetNoCaption().SetStretch(0).SetFont(headingFont.get()).SetTextColor(Color(0, 80, 176, 255));
    prms.SetValue(::Value(QVariant(QString(text))));
    auto* label = new Label(id, this, prms);
    label->setFont(*headingFont);
  };
  const auto item = [this](const String& text) {
    WPrms prms;
    prms.SetNoCaption().SetStretch(0).SetFont(itemFont.get()).SetTextColor(itemColor);
    prms.SetValue(::Value(QVariant(QString(kBullet) + text)));
    auto* label = new Label(IdNum(Label::kStyled240), this, prms);
    label->setFont(*itemFont);
  };
  const auto explanation = [this](IdNum id, IdNum text) {
    WPrms prms;
    prms.SetNoCaption().SetStretch(0).SetTextColor(Color(0, 32, 112, 255)).SetWrap();
    prms.SetValue(::Value(QVariant(QString(Tr(text)))));
    new Label(id, this, prms);
  };
  const auto rule = [this] {
    WPrms prms;
    prms.SetTextColor(Gray(192));
    new Label(IdNum(Label::kLine3), this, prms);
  };
  const auto button = [this](IdNum id, bool hidden) {
    WPrms prms;
    if (hidden) prms.SetHidden();
    new Button(id, this, prms);
  };

  LayoutBuilder builder(this);
  const LayoutScope outer(builder.BeginV(WPrms().SetRect(30, 16, 30, 16)));
  if (!title.isEmpty()) heading(IdNum(IdTitle), title);
  heading(IdNum(Label::kStyled240), Tr(IdNum(TextHeading)) + ":");
  rule();
  {
    const LayoutScope ways(builder.BeginV(WPrms().SetRect(20, 12, 20, 0).SetSpacing(18)));
    {
      const LayoutScope way(builder.BeginV(WPrms().SetSpacing(0)));
      item(Tr(IdNum(TextWayDrop)));
    }
    rule();
    {
      const LayoutScope way(builder.BeginH());
      item(Tr(IdNum(TextWayFile)));
      // The two stretches share the spare width 3 to 10: of 130 spare pixels, 30 go before the
      // button and 100 after it.
      builder.Current()->AddStretch(3);
      button(IdNum(CmdOpenImage), false);
      builder.Current()->AddStretch(10);
    }
    rule();
    {
      const LayoutScope way(builder.BeginV(WPrms().SetSpacing(0)));
      item(Tr(IdNum(TextWayClipboard)));
      explanation(IdNum(Label::kStyled241), IdNum(TextClipboardHow));
    }
    rule();
    {
      const LayoutScope way(builder.BeginH());
      {
        const LayoutScope texts(builder.BeginV(WPrms().SetSpacing(2)));
        item(Tr(IdNum(TextWayMystery)));
        // This label doubles as the status line: it starts with the idle text, SetStatus and
        // SetFractionText overwrite it through IdStatus, and ResetSearch puts the idle text back.
        explanation(IdNum(IdStatus), IdNum(TextStatusIdle));
      }
      builder.Current()->AddStretch(10);
      {
        const LayoutScope buttons(builder.BeginV());
        button(IdNum(CmdMystery), false);
        // Starts hidden; StartMystery swaps it with the CmdMystery button for the length of a
        // search, and ResetSearch swaps them back.
        button(IdNum(CmdCancelSearch), true);
      }
    }
    rule();
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().SetTop(20)));
    builder.Current()->AddStretch(10);
    CtlDefs buttons;
    buttons.Add(IdNum(CmdClose), WPrms());
    buttons.Add(IdNum(CmdHelp), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
}

// Processing events makes the text appear during a search, but it also lets commands run inside
// this call. A caller in a search must therefore check IsStopped afterwards.
void WCreaPuz::SetStatus(const String& status) {
  SetChild(IdNum(IdStatus), ::Value(QVariant(QString(status))));
  ProcessQtEvents(Application::Get());
}

// The values are stored on each call, but the status line changes only during the folder walk and
// at most once per kStatusEveryMs. With calls 50 ms apart, the first is shown, then those at about
// 200 and 400 ms. Refresh runs each time regardless, so a cancel is noticed between two updates.
void WCreaPuz::SetFractionText(float fraction, const String& entry) {
  value = fraction;
  text = entry;
  if (IsSearching()) {
    TimeMark& last = LastStatusShown();
    if (!StatusShownOnce() || last.Elapsed() >= kStatusEveryMs) {
      StatusShownOnce() = true;
      last = TimeMark();
      SetChild(IdNum(IdStatus), ::Value(QVariant(QString(Tr(IdNum(TextSearching)) + ": " + entry))));
    }
  }
  Refresh();
}

void WCreaPuz::Refresh() { ProcessQtEvents(Application::Get()); }

FileInfo WCreaPuz::CreatedMysteryFile() { return FileInfo(GetDirPuzzles(), String(kMysteryFileName)); }

bool WCreaPuz::IsMysteryUsed(const String& path) {
  return IsListed(CreatedMysteryFile().AbsoluteFilePath(), path);
}

bool WCreaPuz::IsListed(const String& listFile, const String& path) {
  const FileInfo list{QString(listFile)};
  if (!list.Exists()) return false;
  File file(list);
  // A list that cannot be read counts the picture as unused; the failure
  // reaches the player when it goes unlooked-at.
  Error opened = file.Open(File::ModeRead);
  if (!opened.IsOk()) return false;
  // Lines are trimmed and blank ones skipped, so an empty line cannot match. A read error ends the
  // search as if the list stopped there.
  while (!file.AtEnd()) {
    String line;
    if (!file.ReadLineUtf8(line).IsOk()) break;
    line = String(line.trimmed());
    if (!line.isEmpty() && SameMysteryFile(line, path)) return true;
  }
  return false;
}

// Does not look for duplicates: adding a path twice gives two lines. The folder is made first,
// since opening the file cannot create it.
Error AddCreatedMystery(const String& path) {
  const String folder = GetDirPuzzles();
  Error made = Dir(folder).MakePath();
  if (!made.IsOk()) return made;
  File file(WCreaPuz::CreatedMysteryFile());
  Error opened = file.Open(File::ModeReadWrite | File::ModeAppend);
  if (!opened.IsOk()) return opened;
  // Written as UTF-8 with a closing newline, the form IsListed reads back. The file is closed even
  // after a failed write, and the write's error takes precedence over the one from closing.
  Error written = file.WriteBytes(QString(path + "\n").toUtf8());
  Error closed = file.Close();
  return written.IsOk() ? closed : written;
}

bool WCreaPuz::CollectFolders(const String& folder, ArrayP<String>& folders) {
  folders.Add(String(QDir(folder).absolutePath()));
  // Breadth first over the list itself: each folder's sub-folders follow
  // the folders found before them. Links to folders are left out, so a
  // link back up the tree cannot make the walk endless.
  for (int at = 0; at < folders.Count(); ++at) {
    const QDir dir(*folders.At(at));
    const QFileInfoList subs = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden,
                                                 QDir::Name);
    for (const QFileInfo& sub : subs) {
      if (sub.isSymLink()) continue;
      folders.Add(String(sub.absoluteFilePath()));
      SetFractionText(float(folders.Count()), String(sub.absoluteFilePath()));
      // SetFractionText has just processed events, so a cancel clicked during the walk takes
      // effect here, after the folder just found. The caller then discards the partial list.
      if (IsStopped()) return false;
    }
  }
  return !IsStopped();
}

// Works in two stages: it gathers the JPEG files of the whole tree, then draws from them at random
// until one fits. The caller owns the picture returned; path is set only on success.
KwImage* WCreaPuz::PickRandomImage(const String& folder, String& path) {
  Incrementer busyNow(&busy);
  searchFlags |= FlagSearching;
  StatusShownOnce() = false;
  SetStatus(Tr(IdNum(TextSearching)));
  ArrayP<String> folders;
  const bool walked = CollectFolders(folder, folders);
  // Cleared before the stop is checked, so IsSearching is false again however the walk ended.
  searchFlags &= quint16(~FlagSearching);
  if (!walked || IsStopped()) return nullptr;

  ArrayP<String> candidates;
  for (int i = 0; i < folders.Count(); ++i) {
    const String& each = *folders.At(i);
    SetStatus(Tr(IdNum(TextFolder)) + ": " + each);
    const QDir dir(each);
    const QFileInfoList files =
        dir.entryInfoList(QStringList{QStringLiteral("*.jpg")}, QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Name);
    // The suffix is compared without regard to case, so "photo.JPG" is taken and "photo.jpeg" is
    // not.
    for (const QFileInfo& file : files)
      if (!file.isSymLink() && file.suffix().compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        candidates.Add(String(file.absoluteFilePath()));
    if (IsStopped()) return nullptr;
  }

  int used = 0;
  // The loop ends because each turn either returns or removes one candidate. Only pictures found
  // in the list raise used; with one of those and two that are too small, the warning is
  // TextAllUsed, and with none listed it is TextNoneFound.
  for (;;) {
    if (candidates.Count() == 0) {
      const String warning = Tr(IdNum(used > 0 ? TextAllUsed : TextNoneFound));
      if (Hooks().warn)
        Hooks().warn(this, warning);
      else
        MessageBox(this, warning, BaseMessageBox::kWarning | BaseMessageBox::kOk).Exec(false);
      return nullptr;
    }
    // FlagSearching is already off, so this leaves the status line alone; it lets waiting events
    // in, so that a cancel can stop the draw.
    SetFractionText(float(candidates.Count()), String());
    if (IsStopped()) return nullptr;
    const int index = Random(candidates.Count());
    const String candidate = *candidates.At(index);
    if (IsMysteryUsed(candidate)) {
      ++used;
      candidates.Remove(index);
      continue;
    }
    std::unique_ptr<KwImage> image = LoadPicture(candidate);
    // Both sides must exceed kMinMysterySide: 601 x 601 passes, 600 x 900 does not. A rejected
    // picture is freed at the end of the turn, so only one is held in memory at a time.
    if (image->Status().IsOk() && image->Width() > kMinMysterySide && image->Height() > kMinMysterySide) {
      path = candidate;
      image->PictureColors();
      return image.release();
    }
    candidates.Remove(index);
  }
}

// The window is hidden while the file dialog is open. It is shown again after a cancelled choice
// or a failed load, and stays hidden once an editing desk has been made.
void WCreaPuz::OpenImage() {
  UserOptions* options = UserOptions::Current();
  String start = options ? options->lastDirImageCreaPuz.GetString() : String();
  // A folder that is gone, or a pictures folder the player never made,
  // would open the dialog with its name typed in as a file's: the home
  // folder stands in.
  if (start.isEmpty() || !QFileInfo(QString(start)).isDir()) start = PicturesStart();
  if (!QFileInfo(QString(start)).isDir()) start = String(QDir::homePath());
  Hide();
  WKwDesk* desk = WKwDesk::Get();
  QWidget* parent = desk ? static_cast<QWidget*>(desk) : nullptr;
  const String caption = Tr(IdNum(TextFileCaption));
  // The hook gets this list with its semicolons; only Qt's own dialog gets it with blanks instead.
  const String filter = ReadableFilter();
  // Qt's dialog reads one filter's patterns separated by blanks.
  const String chosen =
      Hooks().openFile ? Hooks().openFile(parent, caption, start, filter)
                       : String(QFileDialog::getOpenFileName(parent, caption, start, QString(filter).replace(';', ' ')));
  if (!chosen.isEmpty()) {
    const FileInfo file{QString(chosen)};
    // Saved before the picture is loaded, so the folder is remembered even when the file turns out
    // to be unreadable.
    if (options) options->lastDirImageCreaPuz.SetValue(::Value(QVariant(QString(file.AbsolutePath()))));
    std::unique_ptr<KwImage> image = LoadPicture(chosen);
    if (image->Status().IsOk()) {
      // The desk's broadcast closes this window.
      auto* made = new WEdit(image.release(), file.AbsoluteFilePath(), false);
      made->SetFromCreator(true);
      return;
    }
    Error failed = image->Status();
    failed.Report(String());
    failed.MarkSeen();
  }
  Show(WPrms().SetPlacement(1));
}

void WCreaPuz::StartMystery() {
  LastDir remembered(String(kRandomFolderKey), PicturesStart());
  String start = remembered.Path();
  if (!QFileInfo(start).isDir()) start = String();
  const String caption = Tr(IdNum(CmdMystery));
  const String chosen = Hooks().chooseFolder
                            ? Hooks().chooseFolder(this, caption, start)
                            : String(QFileDialog::getExistingDirectory(this, caption, start, QFileDialog::ShowDirsOnly));
  if (chosen.isEmpty()) return;
  // Saved before the search starts, so a search that is cancelled or finds nothing still leaves
  // its folder as the next starting point.
  remembered.Set(chosen);
  remembered.Save();
  ShowChild(IdNum(CmdMystery), false);
  ShowChild(IdNum(CmdCancelSearch), true);
  // Without this, a stop left from an earlier cancelled search would end the new one at its first
  // check.
  ClearStop();
  String path;
  KwImage* image = PickRandomImage(chosen, path);
  // Null covers both a cancelled search and one that ended in a warning; either way the page
  // returns to its idle state below.
  if (image) {
    Hide();
    ProcessQtEvents(Application::Get());
    auto* made = new WEdit(image, path, true);
    made->SetFromCreator(true);
    return;
  }
  ResetSearch();
}

void WCreaPuz::ResetSearch() {
  ShowChild(IdNum(CmdMystery), true);
  ShowChild(IdNum(CmdCancelSearch), false);
  SetStatus(Tr(IdNum(TextStatusIdle)));
}

long WCreaPuz::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    // A command the application does not allow is left unhandled and is not offered to
    // Window::Event either.
    if (app && !app->IsCommandAllowed(command.cmd, 0)) {
      event.ClearHandled();
      return 0;
    }
    switch (command.cmd.Get()) {
      case CmdClose:
        // The cancel is queued ahead of the close so that the stop is set first. If busy is still
        // above 0 when the close returns, the pair is queued again, until the pick has ended.
        if (busy != 0) {
          // The search ends first; the close comes back from the queue.
          PostCommand(this, IdNum(CmdCancelSearch));
          PostCommand(this, IdNum(CmdClose));
          break;
        }
        // The function returns right after closing instead of falling through to Window::Event,
        // because the window deletes itself when it closes.
        CloseWithResult(IdNum(0));
        if (KwAppDesk* desk = KwAppDesk::Get()) desk->GalleryOn(String());
        return 1;
      case CmdHelp:
        AWindow::ShowHelp(String("wcreapuz"), this, false);
        break;
      case CmdOpenImage:
        OpenImage();
        break;
      case CmdMystery:
        StartMystery();
        break;
      case CmdCancelSearch:
        SetStop(true);
        break;
      // A new desk or installer takes over the screen, so the window closes without bringing up
      // the gallery as CmdClose does.
      case CmdNewDesk:
      case CmdNewInstaller:
        CloseWithResult(IdNum(0));
        ProcessQtEvents(app);
        return 1;
      default:
        event.ClearHandled();
        break;
    }
  } else if (event.kind == EvnSysDrag::evnKind) {
    // Drags over this window are passed to the desk, so a dropped picture is dealt with there.
    event.SetHandled();
    if (KwAppDesk* desk = KwAppDesk::Get()) SendEvn(event, desk);
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Painter& painter = *static_cast<CmdPaint&>(event).painter;
    const Rect rect(0, 0, width(), height());
    painter.FillGradient(RectF(rect), PointF(0, 0), PointF(0, float(rect.height)), Gray(250), Gray(220));
    const Color edge(250, 250, 250);
    painter.DrawBevel(rect, 4, 0, &edge, nullptr);
  } else {
    EvnSetVar::Answer(event);
  }
  // Reached by events that were not claimed above and by those marked for the base class; the
  // remaining ones count as done.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
