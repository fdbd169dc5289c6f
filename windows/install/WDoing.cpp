/*
 * Shows the listed operations in a small popup that stays on top, fades in and out and takes no
 * focus. The entries are kept by arrDoing and are looked up under its lock. An update command runs
 * Layout, which draws the entries on a scratch picture to learn the window's size; painting goes
 * through the same Doing::Draw. A timer ends operations whose time is up, while application-wide
 * input arrives through HandlerEvent and ends closable ones. The code that ends operations walks a
 * copy of their ids, not the list itself.
 */
#include "windows/install/WDoing.h"

#include <QtCore/QVector>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/Screens.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "Ze4/win/shell/Translator.h"
#include "windows/install/Doing.h"
#include "windows/install/DoingWindows.h"

namespace {

constexpr int kTimerMs = 200;
constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 300;
constexpr float kShownOpacity = 0.9f;
// Qt's left alignment with word wrap.
constexpr int kTextFlags = Qt::AlignLeft | Qt::TextWordWrap;
const char* const kCloseMark = "#ffa0a0";


WPrms DoingPrms() {
  WPrms prms;
  prms.SetFrameless().SetStayOnTop().SetPopupDialog();
  return prms;
}

Window* WindowOf(Object* object) { return object ? dynamic_cast<Window*>(object) : nullptr; }

// The ids of the listed operations, last first, so that ending one while
// walking them changes nothing of the walk.
QVector<int> IdsLastFirst() {
  QVector<int> ids;
  arrDoing* list = arrDoing::Get();
  if (!list) return ids;
  MutexLocker lock(arrDoing::Lock());
  for (int i = list->Count() - 1; i >= 0; --i) ids << list->At(i)->Id();
  return ids;
}

// Callers hold the lock around this call to keep using the entry, so one thread takes the mutex
// twice and it has to be recursive. Null means that the operation has gone since its id was
// copied.
Doing* Listed(int id) {
  arrDoing* list = arrDoing::Get();
  if (!list) return nullptr;
  MutexLocker lock(arrDoing::Lock());
  for (int i = 0; i < list->Count(); ++i)
    if (list->At(i)->Id() == id) return list->At(i);
  return nullptr;
}

}  // namespace

// --- Drawing one entry ---

RectF Doing::Draw(Painter& painter, const PointF& at) {
  // Serves both to measure and to paint: the result encloses the caption, the second line and the
  // bar, and the caller sets the next entry below it. The countdown and the close mark are not
  // counted in, so they may reach into the margins.
  QPainter& qp = *painter.Qp();
  const float margin = WDoing::Margin();
  const float lineGap = WDoing::LineGap();
  const Rect screen = DoingScreen();
  if (!captionFont) {
    captionFont = std::make_unique<QFont>("Arial");
    captionFont->setPointSizeF(12);
    captionFont->setWeight(75);
  }
  qp.setFont(*captionFont);
  const String text = caption.isEmpty() ? Tr(textId) : caption;
  // Half the screen less a margin on each side fits the window's maximum width: on a screen 1920
  // wide with a margin of 20 the text wraps at 960 - 40 = 920.
  const QRectF box(at.x, at.y, screen.width / 2.0 - 2 * margin, screen.height - 2 * margin);
  QRectF drawn;
  qp.setPen(QColor(captionColour));
  qp.drawText(box, kTextFlags, text, &drawn);
  captionRect = RectF(drawn);
  RectF out = captionRect;

  String second = subText;
  if (!bar && value > 0) second += " " + String::FromInt(int(value));
  if (!second.isEmpty()) {
    if (!subFont) {
      subFont = std::make_unique<QFont>("Arial");
      subFont->setPointSizeF(11);
    }
    qp.setFont(*subFont);
    const QRectF measured = qp.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, second);
    const QRectF place(captionRect.x, captionRect.Bottom() + lineGap, measured.width(), measured.height());
    qp.setPen(QColor(subColour));
    qp.drawText(place, Qt::AlignLeft, second, &drawn);
    subRect = RectF(drawn);
    out = RectF(QRectF(out).united(drawn));
  }
  if (lifetime > 0) {
    Application* application = Application::Get();
    if (application && application->SmallFont()) qp.setFont(*application->SmallFont());
    qp.setPen(QColor(128, 128, 128));
    const QRectF area(out.x, out.y, out.width + 0.8 * margin, out.height + 0.8 * margin);
    qp.drawText(area, kTextFlags | Qt::AlignRight | Qt::AlignBottom, " " + CountdownText());
  }
  if (closable) {
    QRectF area = QRectF(out).adjusted(-margin, -margin, margin, margin);
    // With a window the mark keeps to its right edge, whatever the length of the text. With a
    // margin of 20 the mark is 20 wide and the cross takes the middle 10, inset by 5.
    if (WDoing* window = arrDoing::Get() ? arrDoing::Get()->Window() : nullptr) area.setRight(window->width());
    const float side = margin;
    const RectF mark(float(area.right()) - side, float(area.top()), side, side);
    painter.DrawCross(RectF(mark.x + side / 4, mark.y + side / 4, side / 2, side / 2), Rgb(kCloseMark), 0);
  }
  if (bar) {
    const QRectF place(out.x, out.Bottom() + lineGap, out.width, WDoing::BarHeight());
    bar->move(place.toAlignedRect().topLeft());
    // The bar is a widget of its own: it is moved, not drawn, and its real geometry is what counts
    // in the height.
    out = RectF(QRectF(out).united(QRectF(bar->geometry())));
  }
  return out;
}

// --- The window ---

WDoing::WDoing() : Window(ParentWindow(), DoingPrms()) {
  preHandler = std::make_unique<GlobalPreHandler>(this);
  placed = false;
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setFocusPolicy(Qt::NoFocus);
  const Rect screen = DoingScreen();
  setMaximumSize(screen.width / 2, screen.height);
  setMinimumSize(int(screen.width * 0.25), 0);
  // Made transparent before it is shown, so that the fade-in starts from nothing without a flash
  // at full opacity.
  SetOpacity(0);
  WPrms shown;
  shown.SetCentred();
  Show(shown);
  FadeOpacity(this, 0, kShownOpacity, kFadeInMs, false);
  if (!IsCommandWaiting(arrDoing::CmdUpdate)) PostCommand(this, IdNum(arrDoing::CmdUpdate));
  timerId = startTimer(kTimerMs, Qt::CoarseTimer);
}

WDoing::~WDoing() {
  // The handler goes first, so that no application-wide event reaches a window being taken apart;
  // then the list drops its pointer.
  preHandler.reset();
  if (arrDoing* list = arrDoing::Get()) list->ForgetWindow(this);
}

const void* WDoing::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

float WDoing::Margin() { return DoingMeasure(0.35f); }
float WDoing::LineGap() { return DoingMeasure(0.07f); }
float WDoing::BarHeight() { return DoingMeasure(0.15f); }

Window* WDoing::ParentWindow() {
  Application* application = Application::Get();
  if (!application) return nullptr;
  ObjectList& onTop = application->StaysOnTop();
  // The last window listed as staying on top is preferred, then the last modal one, then the main
  // window. Another WDoing is passed over, since it may be fading out already.
  for (int i = onTop.Count() - 1; i >= 0; --i) {
    Window* window = WindowOf(onTop.At(i));
    if (window && !dynamic_cast<WDoing*>(window)) return window;
  }
  ObjectList& modal = application->ModalWindows();
  if (modal.Count() > 0)
    if (Window* window = WindowOf(modal.At(modal.Count() - 1))) return window;
  return application->MainWindow();
}

void WDoing::Layout() {
  // The size of the scratch picture doesn't matter: drawText reports the rectangle of the text
  // even where the drawing is clipped.
  QImage scratch(100, 100, QImage::Format_RGB888);
  Painter painter(&scratch);
  gap = int(DoingMeasure(0.4f));
  QRectF content;
  {
    MutexLocker lock(arrDoing::Lock());
    arrDoing* list = arrDoing::Get();
    PointF at(0, 0);
    for (int i = 0; list && i < list->Count(); ++i) {
      const RectF r = list->At(i)->Draw(painter, at);
      content = content.isNull() ? QRectF(r) : content.united(QRectF(r));
      at.y = r.Bottom() + float(gap);
    }
  }
  const float margin = Margin();
  // The entries were measured from 0,0; a margin added on each side gives the room that Paint uses
  // by starting at margin, margin.
  content.adjust(-margin, -margin, margin, margin);
  const QRect screen(DoingScreen());
  content.moveCenter(QRectF(screen).center());
  if (placed) {
    // Once placed, the window can widen but not shrink: at 400 wide, content of 320 still gets
    // 400. setWidth moves the right edge alone, hence the second centring.
    content.setWidth(qMax(content.width(), qreal(frameGeometry().width())));
    content.moveCenter(QRectF(screen).center());
  }
  placed = true;
  setGeometry(content.toAlignedRect());
  if (arrDoing* list = arrDoing::Get()) list->Pump();
}

void WDoing::Paint(Painter& painter) {
  QPainter& qp = *painter.Qp();
  qp.fillRect(rect(), Qt::white);
  QPen frame(QColor(128, 128, 128), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
  qp.setPen(frame);
  qp.setBrush(Qt::NoBrush);
  qp.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
  const float margin = Margin();
  PointF at(margin, margin);
  MutexLocker lock(arrDoing::Lock());
  arrDoing* list = arrDoing::Get();
  for (int i = 0; list && i < list->Count(); ++i) {
    Doing* doing = list->At(i);
    // An entry that is not yet due doesn't move the drawing position, so the next one takes its
    // row.
    if (!doing->IsDue()) continue;
    if (i > 0) {
      qp.setPen(QPen(QColor(128, 128, 128), 1));
      qp.drawLine(QPointF(margin, at.y - gap / 2.0), QPointF(width() - margin, at.y - gap / 2.0 + 1));
    }
    const RectF r = doing->Draw(painter, at);
    at.y = r.Bottom() + float(gap);
  }
}

void WDoing::EndOnActivation() {
  for (int id : IdsLastFirst()) {
    Doing* doing = nullptr;
    bool ends = false;
    {
      MutexLocker lock(arrDoing::Lock());
      doing = Listed(id);
      if (!doing || !doing->EndsOnActivation()) continue;
      // With a grace of 3000, an entry aged 5000 ends at once. One aged 1000 gets 3000 as its
      // lifetime instead, which leaves its end to EndLifetimes. A grace of 0 or less ends it at
      // any age.
      ends = doing->ActivationGrace() <= 0 || doing->Age() >= doing->ActivationGrace();
      if (!ends) doing->lifetime = doing->ActivationGrace();
    }
    if (ends)
      Doing::Finish(id);
    else
      doing->Start();
  }
}

void WDoing::EndLifetimes() {
  for (int id : IdsLastFirst()) {
    MutexLocker lock(arrDoing::Lock());
    Doing* doing = Listed(id);
    // A lifetime of 0 sets no limit. The test and Finish share one hold of the lock, so that the
    // entry found is still the one ended.
    if (doing && doing->Lifetime() > 0 && doing->Age() >= doing->Lifetime()) Doing::Finish(id);
  }
}

bool WDoing::EndNewestClosable() {
  // The ids come last first, so one click ends the latest closable operation and leaves the rest;
  // Escape goes through EndClosables and ends them together.
  for (int id : IdsLastFirst()) {
    MutexLocker lock(arrDoing::Lock());
    Doing* doing = Listed(id);
    if (doing && doing->IsClosable()) {
      Doing::Finish(id);
      return true;
    }
  }
  return false;
}

void WDoing::EndClosables() {
  for (int id : IdsLastFirst()) {
    MutexLocker lock(arrDoing::Lock());
    Doing* doing = Listed(id);
    if (doing && doing->IsClosable()) Doing::Finish(id);
  }
}

long WDoing::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    if (IsRefusedCommand(event)) return 0;
    auto& command = static_cast<EvnCommand&>(event);
    switch (command.cmd.Get()) {
      case arrDoing::CmdEndAll:
        event.SetHandled();
        if (arrDoing* list = arrDoing::Get()) list->RemoveAll();
        return 1;
      case arrDoing::CmdUpdate:
        event.SetHandled();
        Layout();
        return 1;
      case arrDoing::CmdClose:
        event.SetHandled();
        // Handler and timer stop before the fade, so that a window on its way out ends no more
        // operations by time or by clicks outside it. The fade starts from the current opacity,
        // which avoids a jump when closing cuts into the fade-in.
        preHandler.reset();
        if (timerId) killTimer(timerId);
        timerId = 0;
        FadeOpacity(this, float(windowOpacity()), 0, kFadeOutMs, true);
        return 1;
      default: return 0;
    }
  }
  if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    if (Painter* painter = static_cast<CmdPaint&>(event).painter) Paint(*painter);
    return 1;
  }
  if (event.kind == EvnAppActivation::evnKind) {
    event.SetHandled();
    EndOnActivation();
    return 1;
  }
  if (event.kind == EvnTimer::evnKind) {
    event.SetHandled();
    EndLifetimes();
    if (arrDoing* list = arrDoing::Get()) list->Update();
    return 1;
  }
  if (event.kind == EvnMou::evnKind) {
    auto& mou = static_cast<EvnMou&>(event);
    // A click the application-wide handler passed on has ended an
    // operation already.
    if (mou.action == UsrMouPress && mou.code == 0 && &event != preHandled) EndNewestClosable();
    event.SetStopped();
    event.SetHandled();
    return 1;
  }
  if (EvnSetVar::Answer(event)) return 1;
  return Window::Event(event);
}

void WDoing::HandlerEvent(Evn& event) {
  if (event.kind == EvnMou::evnKind) {
    auto& mou = static_cast<EvnMou&>(event);
    if (mou.action == UsrMouPress && mou.code == 0) {
      // Clearing the old address lets Event act on this press; keeping the new one afterwards
      // stops the same event from ending a second operation when it reaches the window itself.
      preHandled = nullptr;
      Event(event);
      preHandled = &event;
    }
    // Event marked the press as stopped and handled; both marks are taken back so that the click
    // still reaches its own target.
    event.SetHandled(false);
    event.SetStopped(false);
  } else if (event.kind == EvnCtl::evnKind) {
    auto& ctl = static_cast<EvnCtl&>(event);
    if (ctl.origin == EvnCtl::FromMouse) {
      if (ctl.mou.action == UsrMouPress && ctl.mou.code == 0) Event(ctl.mou);
    } else if (ctl.origin == EvnCtl::FromKey) {
      HandlerEvent(ctl.key);
    }
    event.SetHandled(false);
  } else if (event.kind == EvnKey::evnKind) {
    auto& key = static_cast<EvnKey&>(event);
    // Escape is noticed in passing: the closable operations end, and the key goes on unhandled.
    if (key.Code() == EvnKey::MakeCode(UsrKeyPress, 0, Qt::Key_Escape)) EndClosables();
    event.SetHandled(false);
  } else {
    EvnSetVar::Answer(event);
  }
}
