/*
 * Runs the help window, with contents and keyword lists beside the page view, and a chooser for
 * keywords that have several topics. Commands, list changes and clicked links arrive in Event,
 * which leads them to ShowEntry, OnIndexKeyword, Back, Forward or OnAnchor; entries, page text and
 * history come from the Help object. The window enters itself in help->window while it is built
 * and can outlive that tie: after ForgetHelp its help pointer is null and must be tested before
 * use.
 */
#include "Ze4/help/WHelp.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QLayout>

#include "Ze4/Qt/ymqt/BridgeEvents.h"
#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Process.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"

namespace {

// ClassTag uses the address of such a function as the identity of its class. The differing return
// values keep a linker that merges equal functions from giving both classes one address.
int WHelpClassMarker() { return 56; }
int WChooseTopicClassMarker() { return 57; }

enum : int { CmdCloseWithResult = 167 };

const QLatin1String kPlacementKey("posHelp");
// A starting width for the first layout; FitTabsToLists replaces it once the lists are filled.
constexpr int kTabsStartWidth = 120;
constexpr int kMaxDefaultHeight = 1000;

void OpenWithMakeWebUrl(const String& address, const WwwParms& parms) {
  MakeWebUrl(Application::Get(), address, parms);
}

// Shared by all help windows. SetWebLinkOpener never stores null here, so OnAnchor can call it
// untested.
WHelp::WebLinkOpener webLinkOpener = &OpenWithMakeWebUrl;

// The callers mark the event as handled before they ask; a refusal takes that mark back. Without
// an application nothing is refused.
bool IsCommandRefused(Evn& event) {
  Application* app = Application::Get();
  const auto& command = static_cast<EvnCommand&>(event);
  if (!app || app->IsCommandAllowed(command.cmd, 0x80)) return false;
  event.ClearHandled();
  return true;
}

float Factor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// The window holds its own copies of the lines, because it may stay open after the help object has
// let go of it.
void CopyInto(ArrayP<String>& to, const ArrayP<String>& from) {
  to.Clear();
  for (int i = 0; i < from.Count(); ++i) to.Add(*from[i]);
}

// The width a list needs to show its widest line whole.
int NeededWidth(ListBox* list, const ArrayP<String>& lines) {
  const QFontMetrics metrics(list->font());
  int widest = 0;
  for (int i = 0; i < lines.Count(); ++i) widest = qMax(widest, metrics.horizontalAdvance(*lines[i]));
  const QMargins margins = list->contentsMargins();
  return widest + margins.left() + margins.right() + 2 * list->frameWidth();
}

}  // namespace

// Null brings back the default opener. The previous one is returned so that a caller can restore
// it.
WHelp::WebLinkOpener WHelp::SetWebLinkOpener(WebLinkOpener opener) {
  const WebLinkOpener previous = webLinkOpener;
  webLinkOpener = opener ? opener : &OpenWithMakeWebUrl;
  return previous;
}

// Takes the right half of the screen, centred in height, with the frame counted in. A 1920 by 1080
// screen and a frame of 10 by 40 give width 960, height 972, x 950 and y 34; on a 1200 high screen
// the height is held at 1000.
Rect WHelp::DefaultPlacement(const Rect& screen, const Size& frame) {
  const int width = int(screen.width * 0.5);
  const int height = qMin(int(screen.height * 0.9), kMaxDefaultHeight);
  const int x = screen.width - (width + frame.x);
  const int y = (screen.height - (height + frame.y)) / 2;
  return Rect(x, y, width, height);
}

WHelp::WHelp(AWindow* owner, Help* help)
    : Window(IdNum(kWindowId), nullptr, WPrms().SetTopLevel().SetToolWindow().SetStayOnTop()), help(help) {
  placement.widget = this;
  placement.empty = true;
  // Help::Show creates the window without keeping the pointer and reads it from help->window
  // afterwards.
  if (help) help->window = this;
  QWidget* ownerWidget = ToQWidget(owner);
  // Must be read before the owner is made non-modal below; Help::Show uses it to decide whether to
  // make the owner modal again.
  ownerWasModal = ownerWidget && ownerWidget->isModal();
  if (ownerWidget && (ownerWasModal || (help && help->nesting > 0))) {
    // The help must take input while the owner waits for it; the owner is
    // made modal again once the help has closed.
    ownerWidget->hide();
    // Qt applies a changed modality when a window is next shown, hence the hiding before and the
    // showing after.
    ownerWidget->setWindowModality(Qt::NonModal);
    owner->SetVisible(true);
    modal = true;
  } else if (!ownerWidget && help && help->nesting > 0) {
    // Nested help without an owner widget has nothing to release, but still runs modally.
    modal = true;
  }
  Application* app = Application::Get();
  // Must come before Build, which hands this font to the page view.
  if (app && app->WindowFont()) font = std::make_unique<QFont>(*app->WindowFont());
  setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowMinimizeButtonHint &
                 ~Qt::WindowMaximizeButtonHint);
  SetWindowTitle(Application::AppName(app, false) + " " + Tr(IdNum(kWindowId)));
  // This step just fills the placement; Restore applies it to the window after Build.
  PlaceFromSettings();
  Build();
  placement.Restore(WPrms().SetWrap());
}

WHelp::~WHelp() {
  SavePlacement();
  // Another window may have taken this place in the help by now, so the entry is cleared only if
  // it is still this one.
  if (help && help->window == this) help->window = nullptr;
}

const void* WHelp::ClassTag() const { return reinterpret_cast<const void*>(&WHelpClassMarker); }

// Cuts both ways: the help no longer points to this window, and neither the window nor its browser
// reaches the help again. Help::ReleaseWindow calls this before the window is gone.
void WHelp::ForgetHelp() {
  if (help && help->window == this) help->window = nullptr;
  help = nullptr;
  if (browser) browser->ForgetHelp();
}

void WHelp::SavePlacement() {
  Application* app = Application::Get();
  placement.Save(String(kPlacementKey), app ? app->UserSettings() : nullptr);
}

void WHelp::PlaceFromSettings() {
  Application* app = Application::Get();
  QSettings* settings = app ? app->UserSettings() : nullptr;
  const String saved = settings ? ReadSettingText(*settings, String(kPlacementKey)) : String();
  // Nothing saved yet: the default placement is filled in by hand and marked as not empty, so it
  // counts like a saved one.
  if (saved.isEmpty()) {
    System* system = System::Get();
    const Rect screen = system ? system->ScreenRect(0) : Rect();
    const Rect at = DefaultPlacement(screen, FrameExtra());
    placement.position = Point(at.x, at.y);
    placement.size = Size(at.width, at.height);
    placement.maximized = placement.fullScreen = false;
    placement.empty = false;
    return;
  }
  placement.FromString(saved);
  // A saved position may come from a screen that is no longer attached.
  if (!placement.empty) placement.FitToScreens(Size());
}

void WHelp::Build() {
  setContentsMargins(0, 0, 0, 0);
  const int side = int(26 * Factor());
  {
    LayoutBuilder builder(this);
    builder.BeginH(WPrms().SetMargins(0).SetSpacing(5));
    WPrms tabsPrms;
    tabsPrms.SetFixedSize(kTabsStartWidth, 0).SetNoCaption().SetStretch(0);
    tabs = new TabBar(IdNum(kTabsId), this, tabsPrms);
    WPrms listPrms;
    // The lists are placed by the tabs that receive them below, so they stay out of the window's
    // own layout.
    listPrms.SetNoCaption().SetNoFrame().SetNotInLayout();
    WPrms contentsPrms = listPrms;
    contents = new ListBox(IdNum(kContentsId), this, contentsPrms);
    WPrms indexPrms = listPrms;
    index = new ListBox(IdNum(kIndexId), this, indexPrms);
    tabs->AddTab(IdNum(kContentsId), contents);
    tabs->AddTab(IdNum(kIndexId), index);
    {
      const LayoutScope column(builder.BeginV(WPrms().SetMargins(0).SetSpacing(3)));
      {
        const LayoutScope row(builder.BeginH(WPrms().SetMargins(0).SetSpacing(0)));
        for (int id : {int(kBackId), int(kForwardId)}) {
          WPrms buttonPrms;
          // Both start disabled; Help::UpdateHistoryCommands enables them when there is a page to
          // go to.
          buttonPrms.SetIconOnly().SetFixedSize(side, side).SetDisabled();
          new ToolButton(IdNum(id), this, buttonPrms);
        }
        builder.Current()->AddSpacing(12);
        WPrms closePrms;
        closePrms.SetIconOnly().SetFixedSize(side, side);
        new ToolButton(IdNum(kCloseId), this, closePrms);
        builder.Current()->AddStretch(10);
      }
      WPrms pagePrms;
      pagePrms.SetStretch(10).SetNoCaption().SetFont(font.get());
      browser = new HelpBrowser(this, help, pagePrms);
    }
  }
  if (help) {
    // The lists are given the copies, so these must be filled before SetStrings.
    CopyInto(contentsShown, help->contentsLines);
    CopyInto(indexShown, help->sortedKeywords);
  }
  contents->SetStrings(&contentsShown);
  index->SetStrings(&indexShown);
  FitTabsToLists();
}

void WHelp::FitTabsToLists() {
  // Without this the widths read below would be those from before the layout ran.
  if (QLayout* top = layout()) top->activate();
  const int around = qMax(0, tabs->width() - contents->width());
  // The tabs get the wider list's need, plus 6 and what they take around a list. With a need of
  // 200, tabs 120 wide and a list 110 wide that makes 216.
  const int width = qMax(NeededWidth(contents, contentsShown), NeededWidth(index, indexShown)) + 6 + around;
  tabs->setMinimumWidth(width);
  tabs->setMaximumWidth(width);
}

// Accepts a name with or without its suffix: "intro" is looked up as "intro.htm", and an empty
// topic means the home topic. An unknown one answers false and leaves the page as it was.
bool WHelp::ShowTopic(const String& topic) {
  if (!help) return false;
  String name = topic.isEmpty() ? help->homeTopic : topic;
  if (!name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) name += ".htm";
  const int i = help->FindEntry(name);
  if (i < 0) return false;
  const HelpEntry entry = help->EntryAt(i);
  return ShowEntry(entry);
}

bool WHelp::ShowEntry(const HelpEntry& entry) {
  if (!help) return false;
  String page = entry.name;
  if (!page.contains(QLatin1Char('.'))) page += ".htm";
  const QByteArray text = help->LoadResource(Help::ResourcePage, page).toByteArray();
  // Makes the entry the browser's current source, which KeepPage relies on; the text loaded above
  // is then set as its content.
  browser->setSource(QUrl(entry.name));
  browser->setHtml(QString::fromUtf8(text));
  // The browser may already have reported this page while loading it; AddToHistory ignores a page
  // that is current.
  help->AddToHistory(entry.name);
  help->SelectInContents(entry.name);
  return true;
}

// The position moves first and navigating is raised around ShowTopic, so AddToHistory neither adds
// the page nor cuts off those ahead. Since it returns early then, the buttons must be updated
// here.
void WHelp::Back() {
  if (!help || help->historyPos <= 0) return;
  --help->historyPos;
  ++help->navigating;
  ShowTopic(*help->history[help->historyPos]);
  --help->navigating;
  help->UpdateHistoryCommands();
}

void WHelp::Forward() {
  // On the last page there is nothing ahead. Otherwise this mirrors Back, with the position going
  // up.
  if (!help || help->historyPos >= help->history.Count() - 1) return;
  ++help->historyPos;
  ++help->navigating;
  ShowTopic(*help->history[help->historyPos]);
  --help->navigating;
  help->UpdateHistoryCommands();
}

void WHelp::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is no held modifier, so Escape with it alone still counts as plain. Escape
  // with a real modifier is swallowed here; plain Escape goes on to Window.
  const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Escape && held != Qt::NoModifier) {
    event->accept();
    return;
  }
  Window::keyPressEvent(event);
}

void WHelp::KeepPage() {
  // Setting the current source again keeps the browser from following the
  // link it is reporting.
  browser->setSource(browser->source());
}

// Web, file and mail links are dealt with here, and KeepPage then stops the browser from following
// them. Other links, such as those to help pages and popups, match no branch; the browser follows
// them itself and loads them through HelpBrowser.
void WHelp::OnAnchor(const QUrl& url) {
  const String text(url.toString());
  const QString scheme = url.scheme();
  if (text.startsWith(QLatin1String("http:")) || text.startsWith(QLatin1String("https:"))) {
    webLinkOpener(text, WwwParms().SetOrigin(QLatin1Char('h')));
    KeepPage();
  } else if (scheme == QLatin1String("file")) {
    // A page may show a folder of this computer; opening any other file
    // could start a program, so it is refused.
    const QFileInfo target(url.toLocalFile());
    if (url.isLocalFile() && target.isDir())
      ShowInFolder(String(target.absoluteFilePath()));
    else
      Error(WebUrlRefusedCode, text);
    KeepPage();
  } else if (scheme == QLatin1String("mailto")) {
    QDesktopServices::openUrl(url);
    KeepPage();
  }
}

// Opens the topic of a keyword directly when there is one, and lets the user choose among several.
// The caller must have tested help. Setting toBase to false makes Event return without passing the
// change to Window.
void WHelp::OnIndexKeyword(int row, bool& toBase) {
  if (row < 0 || row >= indexShown.Count()) return;
  const String keyword = *indexShown[row];
  ArrayP<String> names, titles;
  help->TopicsOfKeyword(keyword, names, titles);
  if (names.Count() == 1) {
    lastKeyword.clear();
    ShowTopic(*names[0]);
  } else if (names.Count() >= 2) {
    // The same keyword reported again in a row does not open a second chooser.
    if (keyword == lastKeyword) {
      toBase = false;
      return;
    }
    // Set before the chooser is made, because its constructor does not return until it closes and
    // events can arrive meanwhile.
    lastKeyword = keyword;
    // Runs modally while it is made, and goes once closed.
    new WChooseTopic(this, titles, names);
  }
}

long WHelp::Event(Evn& event) {
  // Cleared when a handler has fully dealt with the event; Window then does not see it.
  bool toBase = true;
  if (event.kind == EvnCommand::evnKind) {
    // Handled is assumed first, and the default case takes it back for commands this window does
    // not know.
    event.SetHandled();
    if (IsCommandRefused(event)) return 0;
    const auto& command = static_cast<EvnCommand&>(event);
    switch (command.cmd.Get()) {
      case kCloseId:
        // A modal help must end its modal run with a result. The command is posted, so this event
        // is finished before the window closes. A help that is not modal is merely hidden.
        if (modal)
          PostCommand(this, IdNum(CmdCloseWithResult), 0);
        else
          Hide();
        break;
      case kHelpId:
        break;
      case kBackId:
        Back();
        break;
      case kForwardId:
        Forward();
        break;
      case kFocusPageId:
        // Help::Show sets showPending and posts this command with parameter 1. Its arrival means
        // the events queued before it are done, and list changes count as the user's from here on.
        if (command.param == 1 && help) help->showPending = 0;
        browser->SetFocus();
        break;
      default:
        event.ClearHandled();
        break;
    }
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    const auto& changed = static_cast<EvnCtlChanged&>(event);
    // While a topic is being shown by Help::Show, changes in the lists come from the program and
    // must not open pages.
    if (help && help->showPending == 0) {
      const int id = changed.id.Get();
      if (id == kContentsId) {
        const int row = int(contents->GetDouble());
        // A line whose topic names no entry opens nothing.
        if (row >= 0 && row < help->contentsEntries.Count())
          if (const HelpEntry* entry = help->ContentsEntryAt(row)) ShowEntry(HelpEntry(*entry));
      } else if (id == kIndexId) {
        OnIndexKeyword(int(index->GetDouble()), toBase);
      }
    }
  } else if (event.kind == EvnAnchorClicked::evnKind) {
    event.SetHandled();
    OnAnchor(static_cast<EvnAnchorClicked&>(event).url);
  }
  if (!toBase) return 1;
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

// --- The topic chooser ---

WChooseTopic::WChooseTopic(WHelp* helpWindow, const ArrayP<String>& titles, const ArrayP<String>& names)
    : Window(IdNum(kListId), helpWindow, WPrms().SetTopLevel()),
      helpWindow(helpWindow),
      titles(titles),
      names(names) {
  {
    // names and titles run in parallel: the row chosen among the titles is the index of the
    // topic's name.
    LayoutBuilder builder(this);
    builder.BeginV();
    WPrms listPrms;
    list = new ListBox(IdNum(kListId), this, listPrms);
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(10);
      CtlDefs buttons;
      buttons.Add(IdNum(kOpenId), WPrms().SetWrap());
      buttons.Add(IdNum(kCloseId), WPrms());
      AddButtonRow(this, buttons, WPrms());
    }
  }
  // The parameter has the same name as the member; this takes the member, which lives as long as
  // the window.
  CopyInto(shown, this->titles);
  list->SetStrings(&shown);
  // Comes last, since the list must be filled before the modal run, which lasts until the user is
  // done.
  ShowModal(WPrms().SetPlacementInParent(2));
}

const void* WChooseTopic::ClassTag() const { return reinterpret_cast<const void*>(&WChooseTopicClassMarker); }

long WChooseTopic::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    event.SetHandled();
    if (IsCommandRefused(event)) return 0;
    const int id = static_cast<EvnCommand&>(event).cmd.Get();
    if (id == kCloseId) {
      CloseWithResult(IdNum(kCloseId));
    } else if (id == kOpenId) {
      // With no row selected the list's value may be negative; Open then takes the first topic.
      const int row = qMax(0, int(list->GetDouble()));
      if (row < names.Count() && helpWindow) helpWindow->ShowTopic(*names[row]);
      // The posted command comes back to this method and closes the chooser in the branch above,
      // after the topic has been shown.
      PostCommand(this, IdNum(kCloseId));
    } else {
      event.ClearHandled();
    }
  } else if (event.kind == EvnCtl::evnKind) {
    event.SetHandled();
    const auto& ctl = static_cast<EvnCtl&>(event);
    // A double click in the list does the same as the Open button.
    if (ctl.id.Get() == kListId && ctl.origin == EvnCtl::FromMouse && ctl.mou.IsDoubleClick(0))
      SendCommand(this, IdNum(kOpenId));
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
