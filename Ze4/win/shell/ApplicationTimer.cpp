// The application's heartbeat and its small window services: the timer tick,
// the hover offered to the tooltip state, tip texts and their HTML form, the
// help-topic stack, the stay-on-top windows, widget look-up at a screen point
// and the two file dialogs.

#include <QtCore/QTimerEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QWidget>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/sys/Mutex.h"
#include "Ze4/sys/Numeric.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/WantsStep.h"
#include "Ze4/win/window/Window.h"

namespace {
// While the application's Qt-event nesting count is up, the dispatch timer
// delivers at most this often, so a long operation that keeps Qt alive does
// not run every posted event in between.
constexpr qint64 kNestedDispatchMs = 200;

// Null until SetAnimationStepper installs a function, and Tick skips the animation step while it
// is null.
Application::AnimationStepper animationStepper = nullptr;

// Lines up to this long keep their words together in a tip...
constexpr int kKeptLineStart = 48;
// ... and so does the end of a longer line when no more than this is left.
constexpr int kKeptLineTail = 12;
}  // namespace

void Application::SetAnimationStepper(AnimationStepper stepper) { animationStepper = stepper; }

void Application::timerEvent(QTimerEvent* event) {
  const int id = event->timerId();
  // Modal timers drive the same tick as the main one. Qt timer ids are never 0, so the first test
  // keeps an unset timerId of 0 from matching.
  const bool drives = id != 0 && (id == timerId || modalTimers.indexOf(id) >= 0);
  if (!drives) {
    QApplication::timerEvent(event);
    return;
  }
  Tick();
}

// Each stage can run code that ends the application, so Get() and IsTerminating() are tested again
// before the next one.
void Application::Tick() {
  if (!animationThread && animationDriver && animationStepper) animationStepper(animationDriver, false);
  if (Get() != this || IsTerminating()) return;
  if (qtEventNesting.load() == 0 || lastDispatch.Elapsed() >= kNestedDispatchMs) {
    // Restarted before the dispatch, so a nested tick that arrives while events are being
    // delivered measures from this start and is held back.
    lastDispatch = TimeMark();
    // dispatchLock holds back only the posted events; Step and the shared memory watch still run.
    if (dispatchLock == 0) DispatchPosted(this);
    if (Get() == this && !IsTerminating()) Step();
    // A later start of the program waits for the answer; the memory itself
    // takes one request at most every 500 ms.
    if (Get() == this && !IsTerminating()) sharedMemory.Watch();
  }
  // Outside the nesting limit above, so these steps keep their pace during a long nested
  // operation.
  if (Get() == this && !IsTerminating()) WantsStep::StepAll();
  tips.Tick();
}

// --- Tooltips ---

void Application::UpdateHover(const HoverParms& hover) { tips.Offer(hover); }

// A widget that is not a framework one casts to null, and TipText answers a null target with an
// empty text.
void Application::SetHover(QWidget* widget, IdNum actionId, const PointF&) {
  HoverParms hover;
  AWidget* framework = dynamic_cast<AWidget*>(widget);
  hover.target = framework;
  hover.control = framework;
  hover.id = actionId;
  UpdateHover(hover);
}

// The target answers first through the query. It can refuse a tip outright with the no-tip value;
// an empty answer falls back to the translated text for the hover id.
String Application::TipText(const HoverParms& hover) {
  if (!hover.target) return String();
  QryToolTip query(hover);
  SendEvn(query, hover.target);
  if (QryToolTip::IsNoTip(query.tip)) return String();
  String text = query.tip;
  if (text.isEmpty()) text = Tr(hover.id, 'H');
  return HelpHtml(text);
}

String Application::HelpHtml(const String& text) {
  if (text.isEmpty()) return text;
  String html = text;
  int count = 0;
  bool keep = true;
  for (int i = 0; i < html.size();) {
    const QChar ch = html.at(i);
    if (ch == QLatin1Char('\n')) {
      keep = true;
      count = 0;
      ++i;
      continue;
    }
    // count is the number of characters passed in this line. In a line of 60, 11 are left at count
    // 49, so its words stay joined to the end; in a line of 80, 31 are left, and the spaces from
    // there to the next newline stay breakable.
    if (keep && count > kKeptLineStart) {
      StrParser line(html.mid(i));
      if (line.GetToken("\n").size() > kKeptLineTail) keep = false;
    }
    // A space after a full stop stays ordinary, so even a kept line can wrap between sentences.
    if (keep && ch == QLatin1Char(' ') && i > 0 && html.at(i - 1) != QLatin1Char('.')) {
      html.replace(i, 1, QStringLiteral("&nbsp;"));
      // Steps over the six characters just inserted, which count as one.
      i += 6;
    } else {
      ++i;
    }
    ++count;
  }
  // Done after the loop, which needs the newlines to find where lines start.
  html.replace(QLatin1String("\n"), QLatin1String("<br/>"));
  // Text that brings its own div keeps its own layout and gets no wrapper.
  if (html.contains(QLatin1String("<div"))) return html;

  const float f = hiRes.Factor();
  const int margin = int(RoundTo(f * 10.0, 1));
  // Above 1 the font grows faster than the factor: at 2 the margin is 20, but the font size is
  // about 36 instead of 24.
  const double scale = f > 1 ? std::pow(double(f), 1.6) : double(f);
  const double fontSize = RoundTo(scale * 12.0, 1);
  String result(QStringLiteral("<div style='margin-left:%1px;margin-top:%2px; margin-right:%3px; "
                               "margin-bottom:%4px;font-size:%5px;'><br>")
                    .arg(margin)
                    .arg(0)
                    .arg(margin)
                    .arg(0)
                    .arg(fontSize, 0, 'g', QLocale::FloatingPointShortest));
  result += html;
  result += QLatin1String("<br></div>");
  return result;
}

// --- Help topics ---

void Application::PushHelpTopic(const String& topic, AWindow* owner) {
  helpTopics.Add(new HelpContext{topic, owner});
}

void Application::PopHelpTopic() {
  MutexLocker lock(helpTopics.Mutex());
  // The last entry is the top of the stack; popping an empty stack does nothing.
  if (helpTopics.Count() > 0) helpTopics.Remove(helpTopics.Count() - 1);
}

String Application::HelpTopic() const {
  // The lock spans the count and the read, and the topic is copied out before it is released.
  MutexLocker lock(helpTopics.Mutex());
  return helpTopics.Count() > 0 ? helpTopics.At(helpTopics.Count() - 1)->topic : String();
}

AWindow* Application::HelpTopicOwner() const {
  MutexLocker lock(helpTopics.Mutex());
  return helpTopics.Count() > 0 ? helpTopics.At(helpTopics.Count() - 1)->owner : nullptr;
}

bool Application::HasHelpTopic() const {
  MutexLocker lock(helpTopics.Mutex());
  return helpTopics.Count() > 0;
}

// --- Windows ---

namespace {
void SetVisibleWithCaption(Object* window, bool visible) {
  AWidget* framework = window ? window->AsWidget() : nullptr;
  QWidget* widget = AWidget::ToQWidget(framework);
  if (!widget) return;
  widget->setVisible(visible);
  if (QWidget* caption = AWidget::ToQWidget(framework->Prms() ? framework->Prms()->captionLabel : nullptr))
    caption->setVisible(visible);
  if (visible) widget->setFocus();
}
}  // namespace

void Application::ShowStayOnTopWindows(bool show) {
  if (!show) {
    for (int i = 0; i < staysOnTop.Count(); ++i) {
      Object* window = staysOnTop.At(i);
      QWidget* widget = AWidget::ToQWidget(window ? window->AsWidget() : nullptr);
      // Only windows visible now are remembered, so a later show does not reveal one that was
      // already hidden, and a repeated hide adds no duplicates.
      if (!widget || !widget->isVisible()) continue;
      SetVisibleWithCaption(window, false);
      hiddenStaysOnTop.Add(window);
    }
    return;
  }
  for (int i = 0; i < hiddenStaysOnTop.Count(); ++i) SetVisibleWithCaption(hiddenStaysOnTop.At(i), true);
  // Emptied so that a second show without a hide in between does nothing.
  hiddenStaysOnTop.RemoveAt(0, hiddenStaysOnTop.Count());
}

AWidget* Application::WidgetAt(const PointF& screenPoint) {
  return dynamic_cast<AWidget*>(QApplication::widgetAt(Point::FromPointF(screenPoint, true)));
}

// Looks at the widget and its direct parent only: a control lying directly on a window finds that
// window, one nested deeper gives null.
Window* Application::WindowAt(const Point& screenPoint) {
  QWidget* widget = QApplication::widgetAt(screenPoint);
  if (!widget) return nullptr;
  if (Window* window = dynamic_cast<Window*>(widget)) return window;
  return dynamic_cast<Window*>(widget->parentWidget());
}

String Application::ChooseFolder(const Dir& start, QWidget* parent, const String& caption) {
  return String(QFileDialog::getExistingDirectory(parent, caption, start.AbsolutePath(),
                                                  QFileDialog::ShowDirsOnly));
}

String Application::ChooseFile(const FileInfo& start, QWidget* parent, const String& caption,
                               const String& filter) {
  // A folder opens itself, anything else the folder that contains it.
  const QString folder = start.isDir() ? start.absoluteFilePath() : start.absolutePath();
  return String(QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr,
                                             QFileDialog::Options()));
}
