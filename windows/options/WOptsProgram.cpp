/*
 * Builds the options page for program-wide settings and runs the effects a changed setting has
 * outside its stored option. Controls made through MakeBound are tied to the user's Options
 * object, while the full-screen box and the ranking boxes are given a value read as the page is
 * built. OnControlChanged then passes a change on to the desk, the board, the web client or the
 * score. Reactions that wait for a web request go through WaitingReaction, and once that returns
 * true the page must not be touched again.
 */
#include "windows/options/WOptsProgram.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "board/animation/WindowFades.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "board/dialogs/LanguageChooser.h"
#include "net/CloudParms.h"
#include "net/KwCloud.h"
#include "puzzle/files/ScoreClient.h"
#include "puzzle/files/ScoreRecord.h"
#include "puzzle/model/BoardGeometry.h"
#include "puzzle/model/BoardRoles.h"
#include "puzzle/model/Puzzle.h"
#include "windows/options/PerGameOptions.h"
#include "windows/options/WOptions.h"

namespace {

// For a bound control the number is caption id, control id and option id at once, so renumbering
// an entry here would tie the control to another text and another option.
enum : int {
  kHeadingGame = 12495,
  kHeadingProgram = 12497,
  kToolTips = 173,
  kHideAcBar = 12541,
  kClock = 12515,
  kFullScreen = 12522,
  kMirrorBoards = 12524,
  kContinueLast = 12525,
  kFrameCentred = 12545,
  kCanAnchor = 12528,
  kHideEmptyTrays = 12516,
  kGhostTransparency = 12511,
  kRightClickTurns = 12526,
  kClickReleaseRow = 12546,
  kClickReleaseDepends = 12549,
  kClickReleaseNever = 12548,
  kClickReleaseAlways = 12547,
  kKeyboardPointer = 12540,
  kBordersRow = 12550,
  kSharpBorders = 12552,
  kThinBorders = 12551,
  kBoldBorders = 12553,
  kConnectingRow = 12527,
  kFlashConnecting = 12531,
  kSparkleConnecting = 12532,
  kCompletedRow = 12533,
  kCompletedSave = 12534,
  kCompletedAskErase = 12535,
  kFrameCompleted = 12514,
  kHideOutlines = 12513,
  kWebOptOut = 12621,
  kRankingsRow = 12764,
  kOptOutThisPuzzle = 12765,
  kOptOutAll = 12766,
  // Posted to every object after the web-service opt-out changed.
  kWebOptOutChanged = 12623,
};
// DrawTextBlock's centred text with a rule under it.
constexpr int kHeadingStyle = 0x1;

// Names the Options object but no value: the control's own id picks the option, and
// ShowBoundValues fills the value in once the page is built.
WPrms Bound(Options* options) {
  WPrms prms;
  prms.SetOptions(options);
  return prms;
}

template <class Control>
Control* MakeBound(int id, Object* page, Options* options) {
  WPrms prms = Bound(options);
  return new Control(IdNum(id), page, prms);
}

// A score record of the game in play, whose opt-out also marks its header
// and whose return to the rankings posts the score at once.
class GameScore : public ScoreRecordEntries {
 public:
  explicit GameScore(Puzzle& puzzle) : ScoreRecordEntries(puzzle.score), puzzle(puzzle) {}
  // The mark lives in the puzzle, so the puzzle is set modified along with it; otherwise the
  // change would not count as something to save.
  void SetOptOut(bool on) override {
    puzzle.scoreOptOut = on;
    puzzle.SetModified(true);
  }
  void SendNow() override {
    ScoreParms parms;
    parms.changed = true;
    puzzle.score.Update(parms);
  }

 private:
  // A reference, so the adapter must not outlive the puzzle; RankingOptOut keeps it on the stack
  // for a single call.
  Puzzle& puzzle;
};

// With no game in play the rankings opt-out of every puzzle names the
// player a new game's score would carry, and there is no score to post.
class NoGameScore : public ScoreEntries {
 public:
  String EntryText(const char*) const override { return String(); }
  String EntryPlain(const char*) const override { return String(); }
  String TitleShown() const override { return String(); }
  void SendOptOut(bool on, bool allPuzzles) override {
    // The last argument is the reverse of allPuzzles. Without a client the call does nothing.
    if (ScoreClient* client = ScoreClient::Get()) client->RankingOptOut(UserCode(), String(), String(), on, !allPuzzles);
  }
};

// The overlay open over the desk window, or null.
QWidget* OpenOverlay(QWidget* desk) {
  // An overlay may be a child inside the desk or a window of its own. QWidget::isAncestorOf stops
  // at window borders, so a separate window is matched through its direct parent instead. Hidden
  // overlays are passed over.
  QList<QWidget*> candidates = desk->findChildren<QWidget*>();
  candidates += QApplication::topLevelWidgets();
  for (QWidget* widget : candidates)
    if (dynamic_cast<WinOverlay*>(widget) && widget->isVisible() && (widget == desk || desk->isAncestorOf(widget) || widget->parentWidget() == desk))
      return widget;
  return nullptr;
}

// A missing System counts as one screen, which leaves the mirror box off the page.
bool OneScreen() {
  const System* system = System::Get();
  return !system || system->ScreenCount() < 2;
}

}  // namespace

WOptsProgram::WOptsProgram(WOptions* owner) : WOptsPage(IdNum(WOptions::kPageProgram), owner) {
  // The font has to be set before the heading is measured, since headingHeight comes from this
  // page's own font.
  if (owner) setFont(owner->font());
  KwApp* app = KwApp::Get();
  Options* user = app ? &app->User() : nullptr;
  Puzzle* puzzle = Puzzle::Current();
  const bool playing = Puzzle::IsPlaying(puzzle);
  // "Aj" has both a tall letter and a descender, so its box covers a full line; 8 pixels are added
  // for air and the rule. A box 16 high gives headings of 24.
  const int headingHeight = QFontMetrics(font()).boundingRect(QStringLiteral("Aj")).height() + 8;

  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetRect(16, 6, 16, 2).SetSpacing(8));
  const auto heading = [this, headingHeight](int id) {
    WPrms prms;
    prms.SetOwnerDraw().SetNoCaption().SetStretch(0).SetFixedSize(0, headingHeight).SetStyle(kHeadingStyle);
    new Label(IdNum(id), this, prms);
  };
  heading(kHeadingGame);
  AddPerGameOptions(this, builder);
  builder.Current()->AddSpacing(5);
  heading(kHeadingProgram);
  {
    const LayoutScope grid(builder.BeginGrid(WPrms().SetGridColumns(3).SetSpacing(14)));
    for (const int id : {kToolTips, kHideAcBar, kClock}) MakeBound<CheckBox>(id, this, user);
    WPrms full;
    // Full screen is a state of the desk window and not a bound option, so the box starts from
    // what the window shows now.
    full.SetValue(Value(QVariant(DeskIsFullScreen() ? 1 : 0)));
    new CheckBox(IdNum(kFullScreen), this, full);
    if (!OneScreen()) MakeBound<CheckBox>(kMirrorBoards, this, user);
    MakeBound<CheckBox>(kContinueLast, this, user);
    // The grid has three columns. With two screens the second row is full: full screen, mirror,
    // continue. With one screen the mirror box is missing and the row holds two, so it is ended by
    // hand to keep the last three boxes together in a row of their own.
    if (OneScreen()) builder.Current()->NextRow(0);
    for (const int id : {kFrameCentred, kCanAnchor, kHideEmptyTrays}) MakeBound<CheckBox>(id, this, user);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms ghost = Bound(user);
    ghost.SetRange(3, 9).SetWrap();
    // With no puzzle loaded the slider stays usable; it is greyed when the puzzle at hand does not
    // allow helps.
    if (puzzle && !puzzle->CanUseHelps(false)) ghost.SetDisabled();
    auto* slider = new Slider(IdNum(kGhostTransparency), this, ghost);
    // The range has just seven positions, 3 to 9, so a page step moves by one like a single step.
    slider->setPageStep(1);
    slider->setSingleStep(1);
    MakeBound<CheckBox>(kRightClickTurns, this, user);
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().SetWrap()));
    WPrms caption;
    new Label(Tr(IdNum(kClickReleaseRow)) + String(": "), this, caption);
    for (const int id : {kClickReleaseDepends, kClickReleaseNever, kClickReleaseAlways})
      MakeBound<RadioButton>(id, this, user);
    builder.Current()->AddStretch(10);
  }
  {
    const LayoutScope row(builder.BeginH());
    MakeBound<CheckBox>(kKeyboardPointer, this, user);
    builder.Current()->AddStretch(10);
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().SetWrap()));
    WPrms caption;
    new Label(IdNum(kBordersRow), this, caption);
    for (const int id : {kSharpBorders, kThinBorders, kBoldBorders}) MakeBound<RadioButton>(id, this, user);
    builder.Current()->AddStretch(10);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms caption;
    new Label(IdNum(kConnectingRow), this, caption);
    for (const int id : {kFlashConnecting, kSparkleConnecting}) MakeBound<CheckBox>(id, this, user);
    builder.Current()->AddStretch(10);
  }
  {
    const LayoutScope row(builder.BeginH(WPrms().SetWrap()));
    WPrms caption;
    new Label(IdNum(kCompletedRow), this, caption);
    for (const int id : {kCompletedSave, kCompletedAskErase}) MakeBound<RadioButton>(id, this, user);
    builder.Current()->AddStretch(10);
  }
  {
    const LayoutScope row(builder.BeginH());
    for (const int id : {kFrameCompleted, kHideOutlines}) MakeBound<CheckBox>(id, this, user);
  }
  {
    const LayoutScope row(builder.BeginH());
    MakeBound<CheckBox>(kWebOptOut, this, user);
    builder.Current()->AddStretch(10);
    WPrms caption;
    new Label(IdNum(kRankingsRow), this, caption);
    // IsPlaying guards the use of puzzle below, and without a game there is no puzzle this box
    // could speak for. Neither ranking box names an Options object, so their changes take effect
    // through RankingOptOut.
    if (playing) {
      WPrms thisPuzzle;
      thisPuzzle.SetValue(Value(QVariant(puzzle->IsRankingOptOut() ? 1 : 0)));
      new CheckBox(IdNum(kOptOutThisPuzzle), this, thisPuzzle);
    }
    WPrms all;
    all.SetValue(Value(QVariant(app && app->User().rankingOptoutAll.GetBool() ? 1 : 0)));
    new CheckBox(IdNum(kOptOutAll), this, all);
  }
  Application* shell = Application::Get();
  // A choice of language makes sense from two offered translations upwards; with fewer the row is
  // left out.
  if (shell && shell->translatorParms.offered.Count() >= 2) {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(10);
    AddLanguageChooser(this);
    builder.Current()->AddStretch(10);
    builder.Current()->AddSpacing(headingHeight / 2);
  }
  builder.Current()->AddStretch(1);
}

bool WOptsProgram::DeskIsFullScreen() {
  KwAppDesk* desk = KwAppDesk::Get();
  WKwDesk* window = desk ? desk->Desk() : nullptr;
  return window && window->isFullScreen();
}

// Both boxes follow the showScore option: zero, or no application, disables them.
void WOptsProgram::Refresh() {
  KwApp* app = KwApp::Get();
  const bool shown = app && app->User().showScore.GetInt() != 0;
  EnableChild(IdNum(kOptOutThisPuzzle), shown);
  EnableChild(IdNum(kOptOutAll), shown);
}

// The value is read back from the control by its id, as a number where nonzero means on. For bound
// controls the option is already stored by now, so the desk and board calls below can work from
// the new setting. Returning false lets the shared handler go on to its remaining steps.
bool WOptsProgram::OnControlChanged(EvnCtlChanged& changed) {
  KwApp* app = KwApp::Get();
  KwAppDesk* desk = KwAppDesk::Get();
  const bool on = int(GetChildDouble(changed.id)) != 0;
  switch (changed.id.Get()) {
    case kToolTips:
      // The option says tips are wanted while the call takes "off", hence the negation; the box
      // that hides the bar is turned round in the same way below.
      if (Application* shell = Application::Get()) shell->Tips().SetOff(!on);
      break;
    case kHideEmptyTrays:
      if (desk) desk->PlaceTrays();
      break;
    case kFullScreen:
      SwitchFullScreen(on);
      break;
    case kMirrorBoards:
      if (desk) desk->OpenSecoMons(on);
      break;
    case kKeyboardPointer:
      if (desk) {
        desk->UpdateKeyMover();
        desk->RebuildBoardKeys();
      }
      break;
    case kHideAcBar:
      if (WKwDesk* window = desk ? desk->Desk() : nullptr) window->SetAcBarShown(!on);
      break;
    case kFrameCentred: {
      BoardGeometry& geometry = BoardRoles::Geometry();
      // The frame is worked out anew and set at once, so the board in play follows the box without
      // waiting for the next puzzle.
      geometry.SetSolutionFrame(geometry.NewSolutionFrame());
      break;
    }
    case kGhostTransparency:
      if (CurrentGame* game = app ? app->Game() : nullptr) game->RepaintBoard(CurrentGame::RepaintWholeBoard);
      break;
    case kWebOptOut:
      return OnWebOptOut(*this, on);
    case kOptOutThisPuzzle:
    case kOptOutAll:
      // Capturing changed by reference is sound because WaitingReaction runs the function on this
      // thread before it returns.
      return WaitingReaction([&changed] { RankingOptOut(changed); });
    default:
      break;
  }
  return false;
}

bool WOptsProgram::OnWebOptOut(WOptsPage& page, bool out) {
  // True means the window went during the wait, so page is dead and the function must leave before
  // page.Owner() is called.
  if (page.WaitingReaction([out] { SetWebOptOut(out); })) return true;
  // Listeners get the new state as the command's number, 1 for out and 0 for in.
  PostCommandDelayed(IdNum(kWebOptOutChanged), out ? 1 : 0, 0);
  if (WOptions* window = page.Owner()) window->RefreshPages();
  return false;
}

// Opting out ends a session if there is one and otherwise contacts nobody. Opting in has two ways:
// an existing client is marked and given its opt-in parameters if the service is enabled, and a
// missing client is created first.
void WOptsProgram::SetWebOptOut(bool out) {
  KwCloud* client = KwCloud::Get();
  if (out) {
    if (client && client->HasSession()) {
      KwCloudParms request;
      request.SetOptOut(1);
      CloudParms end;
      CloudParms::InitForApp(end, String("optout"));
      client->EndSession(end);
    }
  } else if (client) {
    if (KwCloud::IsEnabled()) {
      client->SetOptInPending(true);
      CloudParms parms;
      CloudParms::InitForAppDetailed(parms, String("optin"));
      client->ApplyParms(parms);
    }
  } else {
    Cloud::CreateClient();
    // The client is fetched again after creation and tested, as there may still be none.
    if (KwCloud* made = KwCloud::Get()) made->SetOptInPending(true);
  }
}

// The application's reaction is the same in both cases; the adapter handed to it decides whether
// the current puzzle is marked or just the player's code is reported.
void WOptsProgram::RankingOptOut(EvnCtlChanged& changed) {
  KwApp* app = KwApp::Get();
  if (!app) return;
  Puzzle* puzzle = Puzzle::Current();
  if (Puzzle::IsPlaying(puzzle)) {
    GameScore score(*puzzle);
    app->OnRankingOptOut(changed, score);
  } else {
    NoGameScore score;
    app->OnRankingOptOut(changed, score);
  }
}

void WOptsProgram::SwitchFullScreen(bool on) {
  KwAppDesk* desk = KwAppDesk::Get();
  WKwDesk* window = desk ? desk->Desk() : nullptr;
  if (!window) return;
  // The overlay must be looked up before anything is hidden, because OpenOverlay accepts visible
  // widgets alone. It is shown again before the page, so that the page comes up last.
  QWidget* overlay = OpenOverlay(window);
  hide();
  if (overlay) overlay->hide();
  window->SetFullScreen(on);
  if (overlay) overlay->show();
  show();
}
