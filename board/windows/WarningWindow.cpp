/*
 * Shows a translated message in a frameless window that stays on top and takes itself away after a
 * set life, a key press, a mouse event other than a move, or the loss of focus. The constructor
 * measures the text, places the window, starts the life timer and leaves its pointer with the app;
 * Event then drives the rest. Ways out lead to Close, which fades the window, closes it with a
 * result or deletes it. The fade and the window point at each other, and whichever goes first
 * clears the other's pointer.
 */
#include "board/windows/WarningWindow.h"

#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QPen>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/WindowFades.h"
#include "board/desk/DeskBars.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"

namespace {

// Only the address of this function matters: ClassTag hands it out as the mark of the class, and
// the result is not used there.
int WWarnClassMarker() { return 32; }

enum : int { kOpacityProperty = 71 };

WPrms WarnPrms() {
  WPrms prms;
  prms.SetDialog().SetFrameless().SetStayOnTop();
  return prms;
}

Object* DeskOwner() { return WKwDesk::Get(); }

}  // namespace

// Tells the window when its fade-out has gone, so that it never steps or
// ends a fade that ended itself.
class WarnFade : public AniOpacity {
 public:
  WarnFade(const AnimationParms& parms, WWarn* owner) : AniOpacity(parms), owner(owner) {}
  ~WarnFade() override {
    if (owner) owner->closing = nullptr;
  }
  // Not owned. The window's destructor sets it to null when the window goes first, so that the
  // fade does not write into a deleted window.
  WWarn* owner;
};

// An empty key means no check box and nothing to store; a position of (0, 0) asks for the middle
// of the screen.
WWarn::WWarn(IdNum textId, const String& dontAskKey, const Point& position, const Rect& anchor)
    : Window(IdNum(0), DeskOwner(), WarnPrms()), textId(textId), key(dontAskKey) {
  const float h = deskbars::Factor();
  textFont = new QFont(QStringLiteral("Helvetica"), int(16.0f * h), 75);
  margin = int(26.0f * h);
  setFont(*textFont);

  const Rect screen = ScreenZero();
  const int sw = screen.width;
  const int sh = screen.height;
  String text = Tr(textId);
  // Two dummy lines make the measured height leave room for the check box; Paint draws the text
  // without them.
  if (!key.isEmpty()) text += String("\na\nb");
  const QFontMetrics metrics(*textFont);
  // The text wraps at a third of the screen less the margins. On a screen 1024 wide with a margin
  // of 26 that is 341 - 52 = 289, and the window is at least 256 wide.
  const QRect wrapped = metrics.boundingRect(QRect(0, 0, qMax(1, sw / 3 - 2 * margin), 100000),
                                             Qt::TextWordWrap, text);
  const int width = qMax(wrapped.width() + 2 * margin, sw / 4);
  const int height = qMax(wrapped.height() + margin, sh / 16);

  Rect place(position.x, position.y, width, height);
  if (position.x == 0 && position.y == 0) {
    place.x = screen.x + (sw - width) / 2;
    place.y = screen.y + (sh - height) / 2;
  } else {
    if (place.x + width > screen.x + sw) place.x = screen.x + sw - width;
    // A window that would reach below the screen goes above its anchor, half the anchor's height
    // clear of it: anchor y 700 and height 40 with a window 100 high give 700 - 100 - 20 = 580.
    if (place.y + height > screen.y + sh) place.y = anchor.y - height - anchor.height / 2;
    if (place.x < 0) place.x = 0;
  }
  setGeometry(place.ToQRect());
  textRect = Rect(0, 0, width, height);
  textRect.Inflate(-2 * margin, -margin, Rect::kInflateCentre);

  if (!key.isEmpty()) {
    WPrms boxPrms;
    boxPrms.SetNotInLayout();
    dontAsk = new CheckBox(IdNum(kTextDontAsk), this, boxPrms);
    dontAsk->setFont(*textFont);
    // A click on the box must not take the focus from the window, which
    // would close it before the tick counts.
    dontAsk->setFocusPolicy(Qt::NoFocus);
    dontAsk->adjustSize();
    textRect.height = height - dontAsk->height() - textRect.y;
  }

  lifeTimer = startTimer(kLifeMs, Qt::CoarseTimer);
  if (KwApp* app = KwApp::Get()) {
    app->warning = this;
    if (app->AnimationsOn()) {
      // Invisible from the start, so that the window does not flash up at full strength before the
      // delayed command starts the fade-in.
      SetOpacity(0);
      PostCommand(this, IdNum(kCmdFadeIn), 0, kFadeInDelayMs);
    }
  }
}

WWarn::~WWarn() {
  if (closing) static_cast<WarnFade*>(closing)->owner = nullptr;
  // The tick is stored here rather than on the click, so it counts whichever way the window was
  // closed.
  if (dontAsk && dontAsk->isChecked() && !key.isEmpty()) {
    if (Application* app = Application::Get())
      if (Settings* store = app->UserSettings()) WriteSetting(*store, String(KwApp::kDontAskGroup), key, Value(1));
  }
  if (KwApp* app = KwApp::Get()) app->WarningClosed(this);
  delete textFont;
  textFont = nullptr;
}

WarningWindow* WWarn::Make(IdNum textId, const String& key, const Point& at, const Rect& near) {
  return new WWarn(textId, key, at, near);
}

const void* WWarn::ClassTag() const { return reinterpret_cast<const void*>(&WWarnClassMarker); }

Rect WWarn::ScreenZero() {
  System* system = System::Get();
  const Rect screen = system ? system->ScreenRect(0) : Rect();
  if (screen.width > 0 && screen.height > 0) return screen;
  return Rect(0, 0, 1024, 768);
}

// Without atOnce, repeated calls during a fade leave it running. With atOnce, outside an event
// handler, the object may be deleted before the call returns, so the caller must not touch it
// afterwards.
void WWarn::Close(bool atOnce) {
  if (!atOnce) {
    if (closing) {
      // A fade that hangs for more than twice its time is ended; its end
      // hides and closes the window.
      if (closing->Elapsed() > 2 * closing->Duration) delete closing;
      return;
    }
    if (closed) return;
    KwApp* app = KwApp::Get();
    if (!app || !app->AnimationsOn()) {
      closed = true;
      CloseWithResult(IdNum(kResultCancel));
      return;
    }
    closing = new WarnFade(FadeOutAndCloseParms(this, kFadeOutMs), this);
    closing->Start(kFadeOutMs, 0);
    return;
  }
  if (closing) {
    closing->FastForward(kFinishMs);
    return;
  }
  if (handling > 0 || closed) {
    // Inside its own handler the window must outlive the event: hidden
    // now, deleted by the framework once the event is through.
    if (!closed) {
      closed = true;
      CloseWithResult(IdNum(kResultCancel));
    }
    return;
  }
  delete this;
}

long WWarn::Event(Evn& event) {
  // Counts the handlers in progress, as one event can arrive inside another. Its destructor writes
  // to a member of the window on every return, which is why Close must not delete the window while
  // the count is above zero.
  struct Nesting {
    explicit Nesting(int& n) : n(n) { ++n; }
    ~Nesting() { --n; }
    int& n;
  } nesting(handling);

  if (event.kind == EvnCreated::evnKind) {
    event.SetHandled();
    if (dontAsk) {
      const int aj = QFontMetrics(*textFont).boundingRect(QStringLiteral("Aj")).height();
      const int c = qMax(dontAsk->height(), aj);
      // The box sits a quarter margin above the lower edge: height 120, margin 26 and a box 20
      // high give 120 - 6.5 - 20, cut to 93.
      dontAsk->move(margin, int(float(height()) - float(margin) * 0.25f - float(c)));
    }
    Show(WPrms());
  } else if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    if (command.cmd.Is(kCmdFadeIn)) {
      AniParms fade(this, IdNum(kOpacityProperty));
      fade.From(0.0).To(double(shownOpacity)).Duration(kFadeInMs);
      StartAnimation(fade, true);
    } else {
      // Given back as unhandled, so that the base class gets it at the end.
      event.SetHandled(false);
    }
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    if (static_cast<EvnKey&>(event).IsPress()) {
      KwApp* app = KwApp::Get();
      if (app && app->CurrentWarning() == this)
        app->CloseWarning(true);
      else
        Close(true);
    }
    // The board gets the key as well, press or release, so a keystroke that dismisses the warning
    // is not lost to the game.
    if (KwAppDesk* desk = KwAppDesk::Get())
      if (WPuz* board = desk->MainBoard()) SendEvn(event, board);
  } else if (event.kind == EvnMou::evnKind) {
    event.SetHandled();
    if (!static_cast<EvnMou&>(event).IsMove()) Close(false);
  } else if (event.kind == EvnFocus::evnKind) {
    event.SetHandled();
    if (!static_cast<EvnFocus&>(event).gotFocus) Close(false);
  } else if (event.kind == EvnTimer::evnKind) {
    if (static_cast<EvnTimer&>(event).timerId == lifeTimer) {
      event.SetHandled();
      Close(false);
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(*static_cast<CmdPaint&>(event).painter);
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WWarn::Paint(Painter& painter) {
  painter.SetFont(*textFont);
  const Rect whole(0, 0, width(), height());
  painter.FillRect(RectF(whole), Color(255, 255, 255, 255));
  QPen pen(QColor(0, 0, 0));
  pen.setWidth(1);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::BevelJoin);
  painter.SetPen(pen);
  // On the pixel centres, so that the line stays one crisp pixel wide
  // whether the painter smooths or not.
  const qreal w = pen.width();
  painter.Qp()->drawRect(QRectF(w / 2, w / 2, whole.width - w, whole.height - w));
  painter.SetPenColor(Color(32, 48, 160, 255));
  // Font and word wrap must match the constructor's measurement, or the text may not fit its
  // rectangle.
  painter.DrawTextIn(Tr(textId), RectF(textRect), Qt::TextWordWrap | Qt::AlignTop | Qt::AlignHCenter);
}
