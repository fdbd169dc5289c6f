/*
 * Runs the modal score window that slides up out of the mini score panel, where the player sets
 * the alias, the pause and ranking choices and sends the score. The constructor does the whole
 * job: it builds the controls, blocks in ShowModal and then settles the pauses from its stack,
 * since the window may be deleted by then. Event routes commands to OnCommand and changes to
 * OnChanged. Web requests and message boxes run the event loop, so they raise waiting to hold
 * commands back and use a DeleteGuard to learn whether the window survived.
 */
#include "windows/options/WOptsScore.h"

#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QFontMetrics>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Value.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/desk/BoardSeams.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/MiniScore.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/files/ScoreRecord.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Its address serves as the class tag; the number it returns plays no part in that.
int WOptsScoreClassMarker() { return 58; }

// Animated properties of a widget: its frame rectangle and its opacity.
enum : int { kFrameRectProperty = 61, kOpacityProperty = 71 };

// The alias box is as wide as this sample in the window's font.
constexpr const char* kAliasSample = "Marlongo pocilastre aaa";

// The score record as the opt-out reaction changes it: the puzzle's own
// mark, and the score sent again on opting back in.
class PageEntries : public ScoreRecordEntries {
 public:
  explicit PageEntries(ScoreRecord& record) : ScoreRecordEntries(record), target(record) {}
  void SetOptOut(bool on) override {
    // A record without a puzzle has nothing to mark, so the call is then a no-op.
    if (Puzzle* puzzle = target.GetPuzzle()) {
      puzzle->scoreOptOut = on;
      puzzle->SetModified(true);
    }
  }
  void SendNow() override {
    ScoreParms parms;
    parms.changed = true;
    target.Update(parms);
  }

 private:
  ScoreRecord& target;
};

// A box's first value; given as a value, so that no stored property of the
// same id replaces it.
Value Checked(bool on) { return Value(QVariant(on ? 1 : 0)); }

// A null control, or an object that is no widget, reads as unchecked.
bool IsChecked(Object* control) {
  AWidget* widget = control ? control->AsWidget() : nullptr;
  return widget && VariantToInt(widget->GetValue().variant) != 0;
}

}  // namespace

// Run when the slide ends: the time of the slide already counts as paused.
struct ScorePauseAtSlideEnd : public Functor {
  ScorePauseAtSlideEnd(WOptsScore* window, int ms) : window(window), ms(ms) {}
  void Do(bool) override {
    // The window may have been closed during the slide, which empties the QPointer. The wish to
    // pause is asked again here because the user can clear the pause box while the window is still
    // moving.
    if (!window || !window->record || !window->PauseWanted()) return;
    // The depth must be read before PauseOwn raises it. If this call starts the pause, its start
    // is moved back by the slide's length: with ms at 300, a pause begun at 1000 counts from 700.
    // A pause that was already running keeps its start.
    const bool began = window->record->PauseDepth() == 0;
    window->PauseOwn(1);
    if (began) window->record->ShiftPauseStart(-ms);
  }
  QPointer<WOptsScore> window;
  int ms;
};

String WOptsScore::privacyAddress = String("privacy-policy.htm");
// Raised in the constructor and lowered in the destructor, so it also covers the time spent in
// ShowModal.
int WOptsScore::openCount = 0;

void WOptsScore::Install() {
  // The present hooks are read first and two of them replaced, so that the others stay as they
  // were set.
  WMiniScore::Hooks hooks = WMiniScore::GetHooks();
  hooks.openScores = &WOptsScore::Open;
  hooks.scorePage = [](ScoreRecord* record) {
    if (KwApp* app = KwApp::Get())
      if (record) app->OpenScorePage(ScoreRecordEntries(*record), String());
  };
  WMiniScore::SetHooks(hooks);
  BoardSeams::scoresPagesOpen = &WOptsScore::OpenCount;
}

void WOptsScore::Open(WMiniScore& panel, ScoreRecord* record) {
  if (!record) return;
  KwAppDesk* desk = KwAppDesk::Get();
  // The pointer is not kept: the constructor returns after the modal run has ended, when the
  // object may already be deleted.
  new WOptsScore(desk ? desk->MainBoard() : nullptr, &panel, record);
}

WOptsScore::WOptsScore(WPuz* board, WMiniScore* mini, ScoreRecord* given)
    : Window(board, WPrms().SetDialog().SetPopup().SetFrameless()), record(given), miniScore(mini) {
  KwApp* app = KwApp::Get();
  // Counts the pauses this window puts on the record. It lives on the stack so that the number can
  // still be read after the window is gone.
  Session own;
  session = &own;
  ++openCount;
  int spare = 0;
  // The spare counter gives the guard something to point at without an application. After the
  // modal run the guard is told to forget if the count is already 0: opening takes it from 0 to 1,
  // clearing the pause box takes it back to 0, and another release would take one off too many.
  Incrementer pauseGuard(app ? &app->PauseCount() : &spare, PauseWanted(), 1);

  cUi* ui = app ? app->Ui() : nullptr;
  const int buttonHeight = ui ? int(ui->Scaled(0.7f)) : 0;
  const QFontMetrics metrics(font());
  {
    LayoutBuilder builder(this);
    builder.BeginV();
    if (KwApp::developerMarker && KwApp::developerMarker()) {
      const LayoutScope row(builder.BeginH());
      // A member, not a local, because the parameters take the font's address.
      italic = font();
      italic.setItalic(true);
      WPrms prms;
      // The box shows the reverse of the record's flag; OnChanged negates it again when storing.
      prms.SetTextColor(Color(QColor(QStringLiteral("#800080")))).SetFont(&italic).SetValue(Checked(record && !record->NoSom()));
      new CheckBox(IdNum(kNoSomBox), this, prms);
      builder.Current()->AddStretch(10);
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms prms;
      prms.SetValue(Value(QVariant(QString(app ? app->Accounts().Alias() : String()))));
      prms.SetFixedSize(metrics.horizontalAdvance(QString::fromLatin1(kAliasSample)), 0);
      auto* alias = new Edit(IdNum(kAlias), this, prms);
      alias->SetMaxLength(kAliasMaxLength);
      builder.Current()->AddStretch(10);
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms prms;
      // Without a cUi the height is 0 and the button keeps its natural size.
      if (buttonHeight > 0) prms.SetFixedSize(0, buttonHeight);
      new Button(IdNum(kSendRankings), this, prms);
    }
    {
      WPrms prms;
      prms.SetValue(Checked(app && app->User().pauseWhenInactive.GetBool()));
      new CheckBox(IdNum(kPauseBox), this, prms);
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms labelPrms;
      new Label(IdNum(kRankingsLabel), this, labelPrms);
      const Puzzle* puzzle = record ? record->GetPuzzle() : nullptr;
      WPrms puzzlePrms;
      puzzlePrms.SetValue(Checked(puzzle && puzzle->IsRankingOptOut()));
      new CheckBox(IdNum(kOptOutPuzzle), this, puzzlePrms);
      WPrms allPrms;
      allPrms.SetValue(Checked(app && app->User().rankingOptoutAll.GetBool()));
      new CheckBox(IdNum(kOptOutAll), this, allPrms);
      builder.Current()->AddStretch(10);
      Label::NewLink(this, IdNum(kPrivacy), privacyAddress);
    }
    {
      const LayoutScope row(builder.BeginH());
      if (app) app->AddShowScoreChoice(this);
      WPrms okPrms;
      new Button(IdNum(kOk), this, okPrms);
      WPrms helpPrms;
      new Button(IdNum(kHelp), this, helpPrms);
    }
  }
  setWindowTitle(String("Tesselmarquin - ") + Tr(IdNum(kTitle)));
  // Until StartOpening animates it, the window is transparent and parked at the bottom right
  // corner of the screen, so it does not flash up at a wrong place.
  SetOpacity(0.0f);
  if (System* system = System::Get()) {
    const Rect screen = system->ScreenRect(0);
    move(screen.Right(), screen.Bottom());
  }
  EnableControls();

  // Blocks until the window is closed; the events handled above all run inside this call.
  ShowModal(WPrms());

  // The window may be gone by now: only what lives on this stack is used.
  if (app && app->PauseCount() == 0)
    pauseGuard.Forget();
  else
    pauseGuard.Release(1);
  // Uses the parameter and not the member, which may have gone with the window. If the user
  // cleared the pause box, PauseOwn has brought the count from 1 to 0 and there is nothing to
  // resume.
  if (own.ownPauses > 0 && given) given->Resume(1);
}

WOptsScore::~WOptsScore() { --openCount; }

const void* WOptsScore::ClassTag() const { return reinterpret_cast<const void*>(&WOptsScoreClassMarker); }

// Falls back to the current puzzle when the record is missing or has none.
bool WOptsScore::PuzzleCompleted() const {
  const Puzzle* puzzle = record ? record->GetPuzzle() : nullptr;
  if (!puzzle) puzzle = Puzzle::Current();
  return puzzle && puzzle->IsCompleted();
}

bool WOptsScore::PauseWanted() const {
  KwApp* app = KwApp::Get();
  return app && app->User().pauseWhenInactive.GetBool() && !PuzzleCompleted();
}

// Positive n pauses the record, negative n resumes it, zero does nothing. The session's count
// moves along and is held at zero or above.
void WOptsScore::PauseOwn(int n) {
  if (!record) return;
  if (n > 0) {
    record->Pause(n);
    if (session) session->ownPauses += n;
  } else if (n < 0) {
    record->Resume(-n);
    if (session) session->ownPauses = qMax(0, session->ownPauses + n);
  }
}

// Returns the resting place and fills start with the place the slide begins, both centred on the
// mini score. For a panel at x 100, y 800, 200 wide and 100 high, and a window of 300 by 400, x is
// 100 + (200 - 300) / 2 = 50; the slide runs from y 899, the panel's last row, to 400, where the
// window's bottom meets the panel's top.
RectF WOptsScore::OpeningRects(RectF& start) {
  const RectF window(GetFrameRect());
  const RectF mini(miniScore ? miniScore->MappedFrameRect() : MappedFrameRect());
  RectF end = window;
  end.x = mini.x + (mini.width - window.width) / 2.0f;
  start = end;
  start.y = mini.y + mini.height - 1.0f;
  end.y = mini.y - window.height;
  return end;
}

void WOptsScore::StartOpening() {
  RectF start;
  const RectF end = OpeningRects(start);
  AniValue from;
  from.SetRect(start);
  AniValue to;
  to.SetRect(end);
  AniParms slide(this, IdNum(kFrameRectProperty));
  // The pause hangs on the end of the slide and not on its start; the functor makes up for the
  // time in between.
  slide.From(from).To(to).Duration(kSlideMs).SetEndFunctor(new ScorePauseAtSlideEnd(this, kSlideMs));
  StartAnimation(slide, true);
  AniParms fade(this, IdNum(kOpacityProperty));
  fade.From(AniValue(0.0)).To(AniValue(1.0)).Duration(kSlideMs);
  StartAnimation(fade, true);
  Activate(IdNum(kAlias));
}

// Opting out of everything overrides the single puzzle's box, so that box is disabled too. Either
// opt-out disables the alias and the send button. The box for all puzzles is not touched here,
// which leaves a way back.
void WOptsScore::EnableControls() {
  KwApp* app = KwApp::Get();
  const Puzzle* puzzle = record ? record->GetPuzzle() : nullptr;
  const bool all = app && app->User().rankingOptoutAll.GetBool();
  const bool thisOne = puzzle && puzzle->IsRankingOptOut();
  EnableChild(IdNum(kOptOutPuzzle), !all);
  EnableChild(IdNum(kSendRankings), !all && !thisOne);
  EnableChild(IdNum(kAlias), !all && !thisOne);
}

long WOptsScore::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    KwApp* app = KwApp::Get();
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) return 0;
    // Marked handled before the call, so that OnCommand can clear the mark for an id it does not
    // know and let the base have it. While something is waiting the mark stays and the command is
    // swallowed.
    event.SetHandled();
    // A send waits for its reply while the window's events run: a second
    // send or a close now would act on a window the first may close.
    if (waiting == 0) OnCommand(command);
  } else if (event.kind == EvnCreated::evnKind) {
    StartOpening();
    event.SetHandled();
    // Handled and passed on at once: the base window needs the creation event as well.
    event.SetPassToBase();
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    OnChanged(static_cast<EvnCtlChanged&>(event));
  } else if (event.kind == QryToolTip::evnKind) {
    auto& query = static_cast<QryToolTip&>(event);
    if (query.GetId() == kShowScore) {
      query.tip = Tr(IdNum(kShowScore), 'H') + String("\n\n") + Tr(IdNum(kShowScoreMore));
      event.SetHandled();
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WOptsScore::OnCommand(EvnCommand& command) {
  KwApp* app = KwApp::Get();
  switch (command.cmd.Get()) {
    case kOk:
    case kClose:
      CloseWithResult(IdNum(0));
      // After closing, the code works through app alone and leaves the window's members be.
      if (app && app->Game()) app->Game()->UpdateMiniScore();
      break;
    case kHelp:
      AWindow::ShowHelp(String("wscore"), this, false);
      break;
    case kSendMine:
    case kSendRankings:
      SendScore(command.cmd.Is(kSendRankings));
      break;
    case kPrivacy: {
      WwwParms parms;
      parms.SetNoVersion(true).SetNoPlatform(true);
      MakeWebUrl(app, String("privacy-policy.htm"), parms);
      break;
    }
    default:
      command.SetHandled(false);
      break;
  }
}

void WOptsScore::SendScore(bool rankings) {
  KwApp* app = KwApp::Get();
  if (!record) return;
  if (app && app->User().kwcloudOptout.GetBool()) {
    Tell(kOptedOut, BaseMessageBox::kInformation);
    return;
  }
  // A local copy, because the record is still needed after the window has closed.
  ScoreRecord* sent = record;
  ScoreParms parms;
  parms.SetWaitForReply(true);
  Object* self = this;
  DeleteGuard guard(self);
  ++waiting;
  ScoreReply reply = sent->Post(parms);
  // waiting is a member, so it may be lowered only if the window is still there.
  if (!guard.IsAlive(self)) return;
  --waiting;
  // An alias of nothing but blanks counts as missing. The window then stays open for one to be
  // typed.
  if (String::Trimmed(sent->Entry(ScoreRecord::Al).ToString()).IsEmpty()) {
    Tell(kNoAlias, BaseMessageBox::kWarning | BaseMessageBox::kOk);
    return;
  }
  CloseWithResult(IdNum(0));
  sent->ApplyReply(reply);
  if (app) app->OpenScorePage(PageEntries(*sent), String(rankings ? "osprb" : ""));
}

// False means the window was deleted while the box was up, and the caller must return without
// touching a member.
bool WOptsScore::Tell(int textId, int kind) {
  // The box is the window's child: while it is up the window's commands
  // wait, so that no close pulls the window away under it.
  Object* self = this;
  DeleteGuard guard(self);
  ++waiting;
  MessageBox(this, IdNum(textId), kind).Exec(false);
  if (!guard.IsAlive(self)) return false;
  --waiting;
  return true;
}

void WOptsScore::OnChanged(EvnCtlChanged& change) {
  KwApp* app = KwApp::Get();
  switch (change.id.Get()) {
    case kNoSomBox: {
      const bool on = IsChecked(change.control);
      // The warning is shown on checking the box, not on clearing it.
      if (on && !Tell(kNoSomWarning, BaseMessageBox::kOk)) return;
      if (record) record->SetNoSom(!on);
      break;
    }
    case kShowScore:
      if (app) app->SetShowScore(int(GetChildDouble(IdNum(kShowScore))), true);
      break;
    case kPauseBox: {
      const bool on = IsChecked(change.control);
      if (!app) break;
      app->User().pauseWhenInactive.SetValue(Value(on ? 1 : 0));
      // The application's count and the record's own pause move together with the box; the floor
      // of 0 keeps an extra clearing from making the count negative.
      app->PauseCount() = qMax(0, app->PauseCount() + (on ? 1 : -1));
      PauseOwn(on ? 1 : -1);
      break;
    }
    case kAlias: {
      const String typed = GetChildText(IdNum(kAlias));
      if (record) {
        // The record gets the alias without surrounding blanks, while the account keeps it as
        // typed.
        record->Entry(ScoreRecord::Al).SetFromString(String::Trimmed(typed));
        if (Puzzle* puzzle = record->GetPuzzle()) puzzle->SetModified(true);
      }
      if (app) {
        app->Accounts().SetAlias(typed);
        app->Accounts().Save();
      }
      break;
    }
    case kOptOutPuzzle:
    case kOptOutAll: {
      if (!app || !record) break;
      if (waiting > 0) {
        // The first opt-out still waits for its reply; this change is undone.
        SetChild(change.id, Value(IsChecked(change.control) ? 0 : 1));
        break;
      }
      PageEntries entries(*record);
      Object* self = this;
      DeleteGuard guard(self);
      // Raised for the length of the request, so that a second opt-out change meets the branch
      // above and is undone. The entries object stays on this stack until the reply is in.
      ++waiting;
      app->OnRankingOptOut(change, entries);
      if (!guard.IsAlive(self)) return;
      --waiting;
      // The reaction may have changed either opt-out, so what is enabled is worked out afresh.
      EnableControls();
      break;
    }
    default:
      break;
  }
}
