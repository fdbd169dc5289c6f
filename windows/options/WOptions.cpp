/*
 * Builds, runs and closes the options window. The constructor makes the fonts, tabs and buttons,
 * has the pages refresh and shows the window; from then on Event routes commands, keys, painting
 * and global changes. Build copies two texts from the puzzle, the window holds them for editing,
 * and ApplyOk writes them back. Closing goes through End, which does its work once. The count of
 * gallery hidings is kept outside the window, so it outlasts a single one.
 */
#include "windows/options/WOptions.h"

#include <QtGui/QFont>
#include <QtWidgets/QApplication>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/Animator.h"
#include "board/animation/WindowFades.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"
#include "windows/options/WOptsPage.h"

namespace {

enum : int {
  kOk = 130,
  kClose = 131,
  kPostQuit = 151,
  kHelp = 169,
  kTitle = 241,
  kTitleFirst = 13530,
  kTitleSecond = 13741,
  // Serves twice: as the caption's text id, and as the command SwitchPageByKey looks for and
  // ReopenAfterGlobalChange posts, with a page id as its parameter.
  kWindowTitle = 13009,
  kOpacity = 71,
};
enum : quint16 { kAskedByWindow = 0x80 };
enum : quint32 { kDefaultButton = 0x1000000 };
constexpr int kFadeInMs = 300;
constexpr int kFadeOutMs = 200;
// The update macro's value for a change of the puzzle's texts.
constexpr int kTextsChanged = 16;
constexpr qint64 kFinishAnimationsMs = 100;

// How often the gallery was hidden for a dialog and not yet shown again.
int galleryHidden = 0;

// Null without a program, without a gallery or while the gallery is hidden. The answer decides the
// window's parent, whether there is a Gallery tab and whether HideForDialog has anything to hide.
Window* VisibleGallery() {
  KwApp* app = KwApp::Get();
  Window* gallery = app ? app->GetGallery() : nullptr;
  return gallery && gallery->isVisible() ? gallery : nullptr;
}

Window* OpeningParent() {
  if (Window* gallery = VisibleGallery()) return gallery;
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->DeskWindow() : nullptr;
}

WPrms WindowPrms() {
  WPrms prms;
  prms.SetDialog().SetFrameless().SetDragByBackground();
  return prms;
}

// Asked at opening and again in End, so switching animations off while the window is open already
// makes it close at once.
bool AnimationsOn() {
  KwApp* app = KwApp::Get();
  return app && app->AnimationsOn();
}

}  // namespace

void WOptions::Install() {
  // The window deletes itself when it closes.
  KwAppDesk::Hooks().openOptions = [](IdNum page) { new WOptions(page); };
}

// The base gets no source, so both fonts stay null until Build makes them. The show call comes
// last in either mode: the window deletes itself on closing, so no member may be touched after a
// modal run.
WOptions::WOptions(IdNum pageToOpen, Run run) : WKwInfo(IdNum(kWindowId), OpeningParent(), WindowPrms(), nullptr) {
  KwApp* app = KwApp::Get();
  if (app) {
    app->CloseWarning(false);
    // Set at every opening, so that the Advanced page is always offered.
    app->User().wAdvancedOptsAlways.SetValue(QVariant(1.0));
  }
  Build(pageToOpen);
  if (AnimationsOn()) {
    // Made transparent before it is shown; otherwise the window would appear solid and then start
    // its fade from 0.
    SetOpacity(0);
    AniParms fade(this, IdNum(kOpacity));
    fade.From(0.0).To(1.0).Duration(kFadeInMs);
    StartAnimation(fade, true);
  }
  setFocus();
  RefreshPages();
  if (run == Run::Modal)
    ShowModal(WPrms().SetPlacement(1));
  else
    Show(WPrms().SetPlacement(1));
}

WOptions::~WOptions() = default;

const void* WOptions::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

void WOptions::Build(IdNum& pageToOpen) {
  Application* app = Application::Get();
  const float factor = app ? app->Scaling().Factor() : 1.0f;
  Puzzle* puzzle = Puzzle::Current();
  if (Puzzle::IsPlaying(puzzle) && puzzle->sprite) puzzle->PostDrop();

  // Made before AddPages, since a page's constructor may read the body font from its owner, as the
  // About page does. Once ownership is switched on, the base destructor deletes both.
  bodyFont = new QFont(font());
  headingFont = new QFont(QStringLiteral("Arial"));
  // The cast cuts off the fraction: a factor of 1.5 gives 27 pixels, 1.25 gives 22.
  headingFont->setPixelSize(int(18 * factor));
  headingFont->setWeight(75);
  SetOwnsFonts(true);

  {
    LayoutBuilder builder(this);
    builder.BeginGrid();
    {
      const LayoutScope title(builder.BeginV());
      WPrms prms;
      prms.SetOwnerDraw().SetFont(headingFont).AlignHCenter().AlignVCenter();
      prms.SetValue(Value(QVariant(QString(Tr(IdNum(kTitleFirst)) + String(" ") + Tr(IdNum(kTitleSecond))))));
      new Label(IdNum(kTitle), this, prms);
    }
    builder.Current()->NextRow(0);
    // The tabs' id is a text id used elsewhere; the tabs carry no caption.
    WPrms tabPrms;
    tabPrms.SetNoCaption();
    tabs = new TabBar(IdNum(kTabsId), this, tabPrms);
    tabs->setUsesScrollButtons(false);
    AddPages(pageToOpen);
    builder.Current()->NextRow(0);
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(10);
      CtlDefs buttons;
      WPrms ok;
      ok.ctlFlags |= kDefaultButton;
      buttons.Add(IdNum(kOk), ok);
      buttons.Add(IdNum(kHelp), WPrms());
      AWindow::AddButtonRow(this, buttons, WPrms());
    }
  }
  setFont(*bodyFont);

  // Working copies, empty when there is no puzzle. Pages made above were built before this, so the
  // constructor's RefreshPages has to follow Build.
  puzzleText1 = puzzle ? puzzle->savedTitle : String();
  puzzleText2 = puzzle ? puzzle->player : String();
  // Comes after AddPages, because the tab has to exist and because AddPages may have changed
  // pageToOpen through the reference.
  tabs->SetValue(QVariant(pageToOpen.Get()), ValueSetOpts(false));
  SetWindowTitle(Tr(IdNum(kWindowTitle)));
}

// Collects the ids in tab order, then makes the pages. With Control held, the gallery on view and
// no puzzle in play, the order is Gallery, Program, Account, Sounds, Advanced, About, and Advanced
// opens whatever the caller asked for. A gift player gets at most Gallery, Game and About.
void WOptions::AddPages(IdNum& pageToOpen) {
  KwApp* app = KwApp::Get();
  const bool giftPlayer = app && app->IsGiftPlayer();
  const bool control = KwAppDesk::keyModifiers && (KwAppDesk::keyModifiers() & Qt::ControlModifier) != 0;
  QVector<int> ids;
  if (VisibleGallery()) ids << kPageGallery;
  if (Puzzle::IsPlaying(Puzzle::Current())) ids << kPageGame;
  if (!giftPlayer) {
    ids << kPageProgram << kPageAccount << kPageSounds;
    if (control || (app && app->User().wAdvancedOptsAlways.GetBool())) ids << kPageAdvanced;
    if (control) pageToOpen = IdNum(kPageAdvanced);
  }
  ids << kPageAbout;
  for (const int id : ids)
    if (PageMaker make = MakerFor(IdNum(id))) make(this);
  for (int i = 0; i < tabs->Count(); ++i)
    if (auto* page = dynamic_cast<WOptsPage*>(tabs->Page(i))) page->ShowBoundValues();
}

// Each branch marks the event handled first and takes that back where it has no use for it. What
// is left unhandled, or is marked for the base as well, goes on to Window::Event; the rest ends
// here with 1.
long WOptions::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    // During a page's request a command is swallowed: it counts as handled, yet neither closes the
    // window nor reaches the base.
    if (IsWaiting()) return 1;
    if (app && !app->IsCommandAllowed(command.cmd, kAskedByWindow)) {
      event.SetHandled(false);
    } else if (command.cmd.Is(kOk) || command.cmd.Is(kClose) || command.cmd.Is(kPostQuit)) {
      End(command.cmd);
    } else if (command.cmd.Is(kHelp)) {
      const String topic = HelpTopic(CurrentPageId());
      if (!topic.isEmpty()) AWindow::ShowHelp(topic, this, false);
    } else {
      event.SetHandled(false);
    }
  } else if (event.kind == EvnChangeGlobal::evnKind) {
    event.SetHandled();
    ReopenAfterGlobalChange();
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(*static_cast<CmdPaint&>(event).painter);
  } else if (event.kind == EvnMou::evnKind) {
    event.SetHandled();
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    if (!SwitchPageByKey(static_cast<EvnKey&>(event))) event.SetHandled(false);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WOptions::Paint(Painter& painter) {
  const Rect whole(0, 0, width(), height());
  painter.FillGradient(RectF(whole), PointF(0, 0), PointF(0, float(whole.height)), Color(240, 240, 240),
                       Color(224, 224, 224));
  const Color base(224, 224, 224);
  painter.DrawBevel(whole, 4, 0, &base, nullptr);
  Application* app = Application::Get();
  if (!app) return;
  if (QFont* font = app->NormalFont()) painter.SetFont(*font);
  VersionParms parms;
  parms.flags = VersionNumber::WithName | VersionNumber::WithVersionWord;
  String text = VersionNumber::ToText(app->version, parms);
  if (KwApp::developerMarker && KwApp::developerMarker()) text += String(" **som**");
  painter.SetPen(MakePen(Color(0, 0, 0)));
  // Measured up from the bottom edge: in a window 500 high the text is placed at y 490.
  painter.DrawTextAt(PointF(7, float(whole.height - 10)), text);
}

void WOptions::RefreshPages() {
  for (int i = 0; tabs && i < tabs->Count(); ++i)
    if (WOptsPage* page = dynamic_cast<WOptsPage*>(tabs->Page(i))) page->Refresh();
}

WOptsPage* WOptions::FindPage(IdNum id) {
  for (int i = 0; tabs && i < tabs->Count(); ++i)
    if (tabs->TabId(i) == id) return dynamic_cast<WOptsPage*>(tabs->Page(i));
  return nullptr;
}

int WOptions::PageCount() { return tabs ? tabs->Count() : 0; }

IdNum WOptions::CurrentPageId() { return tabs ? tabs->CurrentId() : IdNum(0); }

void WOptions::SetCurrentPage(IdNum id) {
  if (tabs) tabs->SetValue(QVariant(id.Get()), ValueSetOpts(false));
}

// The count rises only when a visible gallery was hidden, so a nested call with true changes
// nothing and the first call with false brings the gallery back. At 0, a call with false shows
// just this window. With no gallery on view the window stays up during the dialog.
void WOptions::HideForDialog(bool hide) {
  KwAppDesk* desk = KwAppDesk::Get();
  if (hide) {
    if (!VisibleGallery()) return;
    if (desk) desk->HideGallery();
    ++galleryHidden;
    this->hide();
    return;
  }
  if (galleryHidden > 0) {
    if (desk && KwAppDesk::Hooks().showGallery) KwAppDesk::Hooks().showGallery(String());
    --galleryHidden;
  }
  show();
}

bool WOptions::SwitchPageByKey(const EvnKey& key) {
  KwApp* app = KwApp::Get();
  if (!app) return false;
  EvnKey probe(key);
  CommandBinding* binding = app->FindBinding(&probe);
  if (!binding || !binding->command.Is(kWindowTitle)) return false;
  if (binding->param != kPageGame && binding->param != kPageProgram) return false;
  SetCurrentPage(IdNum(binding->param));
  return true;
}

String WOptions::HelpTopic(IdNum pageId) {
  switch (pageId.Get()) {
    case kPageGame:
      return String("gameoptions");
    case kPageProgram:
      return String("pgmoptions");
    case kPageSounds:
      return String("soundoptions");
    case kPageAdvanced:
      return String("advanced");
    case kPageGallery:
      return String("galleryoptions");
    case kPageAccount:
      return String("account");
    case kPageAbout:
      return String("legal.htm");
    default:
      return String();
  }
}

// The closing flag stops a second command during the fade from applying the texts again or
// starting another fade. OK is applied before either way of closing, while the window is still
// whole.
void WOptions::End(IdNum command) {
  if (closing) return;
  closing = true;
  if (command.Is(kOk)) ApplyOk();
  if (!AnimationsOn()) {
    CloseWithResult(command);
    return;
  }
  // CloseWithResult is not called on this path, so the result is stored here; the animator closes
  // the window at the end of the fade.
  if (result) *result = command.Get();
  AnimationParms parms(this);
  parms.startValue = 1;
  parms.endValue = 0;
  parms.duration = kFadeOutMs;
  parms.flags[Animator::kCloseAtEnd] = 1;
  (new AniOpacity(parms))->Start(kFadeOutMs, 0);
}

void WOptions::ApplyOk() {
  KwApp* app = KwApp::Get();
  Puzzle* puzzle = Puzzle::Current();
  if (puzzle && (puzzleText1 != puzzle->savedTitle || puzzleText2 != puzzle->player)) {
    // A failure reports itself when its status goes.
    puzzle->SetTexts(puzzleText1, puzzleText2);
    puzzle->SetModified(true);
    if (app) app->SaveMacro().Evaluate(Value(QVariant(kTextsChanged)));
  }
  if (app && app->Sounds().Changes != 0) {
    if (Settings* settings = app->UserSettings()) app->Sounds().Save(*settings);
  }
}

void WOptions::ReopenAfterGlobalChange() {
  // Kept in a local because the tabs go with the window. The close may start a fade of 200 ms,
  // which FinishAnimators is there to complete; the steps after it use no member.
  const IdNum page = CurrentPageId();
  SendCommand(this, IdNum(kClose));
  FinishAnimators(kFinishAnimationsMs);
  // Posted, so that this window has gone before the new one runs its loop.
  KwAppDesk* desk = KwAppDesk::Get();
  if (WPuz* board = desk ? desk->MainBoard() : nullptr) PostCommand(board, IdNum(kWindowTitle), page.Get());
}
