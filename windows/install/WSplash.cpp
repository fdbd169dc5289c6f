/*
 * Draws a greeting window whose two-colour gradient drifts while it is open. A subclass sets title
 * and line1 to line5 and then calls Build, which creates fonts, labels and buttons, starts the
 * timer and stays in the modal run until the window closes. Each timer tick asks for a repaint;
 * the paint reads the drift channels, and that reading moves them on. Commands reach the
 * subclass's Event first, and what it leaves goes to WSplash::Event and from there to
 * Window::Event. WWelcome uses this to show the welcome texts and to store the program version
 * when it is dismissed.
 */
#include "windows/install/WSplash.h"

#include <QtCore/QSettings>
#include <QtGui/QPixmap>
#include <cmath>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/VersionNumber.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"

namespace {

enum : quint16 { kSplashAskedByWindow = 0x80 };
enum : quint32 { kSplashDefaultButton = 0x1000000 };

struct SplashChannelRange {
  float firstLow, firstHigh, low, high;
};

// Hue, saturation and lightness of the two colours, the gradient's two
// positions, and two spare channels whose first value is narrower.
const SplashChannelRange kSplashRanges[DriftValues::kChannels] = {
    {0.0f, 1.0f, 0.0f, 1.0f},   {0.2f, 0.8f, 0.2f, 0.8f},   {0.9f, 0.999999f, 0.9f, 0.999999f},
    {0.0f, 1.0f, 0.0f, 1.0f},   {0.2f, 0.8f, 0.2f, 0.8f},   {0.85f, 0.99f, 0.85f, 0.99f},
    {0.0f, 1.0f, 0.0f, 1.0f},   {0.0f, 1.0f, 0.0f, 1.0f},   {0.3f, 0.5f, 0.3f, 0.8f},
    {0.05f, 0.35f, 0.05f, 0.8f},
};

// Without an application the layout is built unscaled, at factor 1.
float SplashScale() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// The caller owns the font. The size is cut to whole pixels, so 22 at scale 1.25 gives 27, and is
// kept at 1 or more because Qt takes no pixel size of zero or below.
QFont* SplashFont(float pixels, int weight) {
  auto* font = new QFont(QStringLiteral("Arial"));
  font->setPixelSize(qMax(1, int(pixels)));
  font->setWeight(weight);
  return font;
}

// Removes the mark when the text starts with it.
bool TakeMark(String& text, QChar mark) {
  if (!text.startsWith(mark)) return false;
  text.remove(0, 1);
  return true;
}

}  // namespace

// --- DriftValues ---

DriftValues::DriftValues() {
  // The first segments draw their own start value; a later one takes it from the target before it,
  // which does not exist yet here.
  for (int i = 0; i < kChannels; ++i) NewSegment(i, true);
}

// A channel outside the table is clamped to the nearest row, whereas Value answers 0 for it.
void DriftValues::Range(int channel, bool first, float& low, float& high) {
  const SplashChannelRange& range = kSplashRanges[qBound(0, channel, kChannels - 1)];
  low = first ? range.firstLow : range.low;
  high = first ? range.firstHigh : range.high;
}

void DriftValues::NewSegment(int channel, bool first) {
  Segment& segment = segments[channel];
  float low = 0;
  float high = 1;
  if (first) {
    Range(channel, true, low, high);
    segment.start = float(RandomReal(low, high));
  } else {
    // The old target must be taken over before it is overwritten below; this is what keeps the
    // value continuous from one segment to the next.
    segment.start = segment.target;
  }
  Range(channel, false, low, high);
  segment.target = float(RandomReal(low, high));
  segment.startMs = System::ElapsedMs();
  segment.durationMs = shortestMs + Random(randomMs);
}

// Interpolates linearly between start and target: from 0.2 to 0.8 over 6000 ms, a read after 3000
// ms gives 0.5. A channel that is out of range gives 0.
float DriftValues::Value(int channel) {
  if (channel < 0 || channel >= kChannels) return 0;
  Segment* segment = &segments[channel];
  qint64 elapsed = TimeMark(segment->startMs).Elapsed();
  if (elapsed >= segment->durationMs) {
    // Refills the same array slot, so the pointer stays good. With elapsed back at 0 the result is
    // the new start, which is the old target, however late the read comes.
    NewSegment(channel, false);
    elapsed = 0;
  }
  // The durations come from public fields that may be set to 0; the lower bound keeps the division
  // valid.
  const int duration = qMax(1, segment->durationMs);
  return Fold(segment->start + (segment->target - segment->start) * float(elapsed) / float(duration));
}

float DriftValues::Fold(float value) {
  // Exactly 1 is left as it is; 1.25 becomes 0.25, and -0.25 becomes 0.75 in the loop.
  if (value > 1) value = std::fmod(value, 1.0f);
  while (value < 0) value += 1;
  return value;
}

// --- WSplash ---

WSplash::WSplash(Object* parent) : Window(parent, WPrms().SetDialog().SetFrameless()) {}

WSplash::~WSplash() {
  // The id is 0 until Build has started the timer, so a window that was never built has nothing to
  // stop.
  if (timerId) killTimer(timerId);
}

const void* WSplash::ClassTag() const {
  // The address of the static is the tag; its value is never read.
  static const char tag = 0;
  return &tag;
}

// Call this from the body of the subclass constructor, after the texts are set. By then the
// virtual Event is the subclass's own, so the modal run below already delivers commands to it; a
// call from WSplash's constructor would reach WSplash::Event instead.
void WSplash::Build() {
  const float s = SplashScale();
  // A font the subclass has already put in place is kept; the button font is private and is made
  // anew each time.
  if (!titleFont) titleFont.reset(SplashFont(24 * s, 75));
  if (!lineFont) lineFont.reset(SplashFont(20 * s, 63));
  if (!smallFont) smallFont.reset(SplashFont(16 * s, QFont::Normal));
  if (!largeFont) largeFont.reset(SplashFont(22 * s, 63));
  buttonFont.reset(SplashFont(18 * s, 63));
  {
    LayoutBuilder builder(this);
    const LayoutScope outer(builder.BeginV(WPrms().SetRect(40 * s, 32 * s, 40 * s, 16 * s).SetSpacing(int(16 * s))));
    {
      const LayoutScope row(builder.BeginH());
      WPrms iconPrms;
      iconPrms.AlignTop().SetNoCaption();
      auto* icon = new Label(IdNum(kIconId), this, iconPrms);
      icon->setPixmap(IconFromName(String("kw256")).pixmap(int(128 * s), int(128 * s)));
      icon->setAlignment(Qt::AlignTop);
      {
        const LayoutScope column(
            builder.BeginV(WPrms().SetRect(24 * s, 0, 24 * s, 10 * s).SetSpacing(int(16 * s)).SetStretch(10)));
        // Works on a copy, so the mark is cut from the shown text while the title member keeps it.
        String text = title;
        const bool centred = TakeMark(text, QLatin1Char('~'));
        WPrms titlePrms;
        titlePrms.SetFont(titleFont.get()).SetTextColor(TextColor(&drift)).SetNoCaption();
        auto* titleLabel = new Label(text, this, titlePrms);
        titleLabel->setTextFormat(Qt::PlainText);
        titleLabel->setWordWrap(false);
        titleLabel->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
        titleLabel->setFont(*titleFont);
        if (!line1.isEmpty()) AddLine(line1);
        if (!line2.isEmpty()) AddLine(line2);
      }
    }
    {
      WPrms columnPrms;
      columnPrms.SetRect(16 * s, 0, 0, 0);
      const LayoutScope column(builder.BeginV(columnPrms));
      if (!line3.isEmpty()) AddLine(line3);
      if (!line4.isEmpty()) AddLine(line4);
      if (!line5.isEmpty()) AddLine(line5);
    }
    {
      const LayoutScope row(builder.BeginH());
      // The stretch stands before the buttons and takes up the free width, which moves them to the
      // right.
      builder.Current()->AddStretch(10);
      CtlDefs buttons;
      WPrms ok;
      ok.ctlFlags |= kSplashDefaultButton;
      buttons.Add(IdNum(kOk), ok);
      buttons.Add(IdNum(kHelp), WPrms());
      WPrms common;
      common.SetMinSize(0, int(52 * s)).SetMaxSize(0, int(52 * s));
      AWindow::AddButtonRow(this, buttons, common);
    }
  }
  // The buttons come into being inside AddButtonRow, so their font can be set only now, by finding
  // them through their ids.
  for (const int id : {int(kOk), int(kHelp)})
    if (AWidget* button = FindChild(IdNum(id)))
      if (QWidget* widget = AWidget::ToQWidget(button)) widget->setFont(*buttonFont);
  // Has to start before ShowModal, which does not return until the window closes. An interval of
  // 33 ms is about 30 repaints a second.
  timerId = startTimer(kTimerMs);
  // Lives until Build returns, so its effect on OpenBoxCount spans the whole modal run.
  Incrementer hidden(&OpenBoxCount(), true, 1);
  ShowModal(WPrms().SetPlacement(1));
}

// Marks at the head of the line choose its look and are read in the order <, >, ~. So ">~Hello"
// becomes a large, centred, unwrapped "Hello", while in "~<Hello" the < comes too late and stays
// in the text. After "<>" the large font wins.
void WSplash::AddLine(const String& line) {
  String text = line;
  QFont* font = lineFont.get();
  bool wrap = true;
  bool centred = false;
  if (TakeMark(text, QLatin1Char('<'))) font = smallFont.get();
  if (TakeMark(text, QLatin1Char('>'))) font = largeFont.get();
  if (TakeMark(text, QLatin1Char('~'))) {
    centred = true;
    wrap = false;
  }
  // One such word turns the whole line into rich text. The marks are gone by now, so they cannot
  // end up in the HTML.
  if (text.contains(QStringLiteral("%w"))) {
    AddLinkText(text, font, centred, wrap);
    return;
  }
  WPrms prms;
  prms.SetFont(font).SetTextColor(TextColor(&drift)).SetNoCaption();
  if (wrap) prms.SetWrap();
  auto* label = new Label(text, this, prms);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setFont(*font);
  label->setAlignment(centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
  labels.append(label);
}

// Copies plain stretches up to the next line break or percent sign, and turns the word after a
// percent sign into a link. "See %www now" gives "See ", a link reading "www", and "now"; the
// space that ended the word is consumed and replaced by the one after the link.
String WSplash::LinkHtmlOf(const String& text) {
  QString result;
  int at = 0;
  const int length = text.size();
  while (at < length) {
    int end = at;
    while (end < length && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('%')) ++end;
    result += text.mid(at, end - at);
    if (end >= length) break;
    QChar stop = text[end];
    at = end + 1;
    if (stop == QLatin1Char('%')) {
      int wordEnd = at;
      while (wordEnd < length && text[wordEnd] != QLatin1Char(' ') && text[wordEnd] != QLatin1Char('\n')) ++wordEnd;
      const QString word = text.mid(at, wordEnd - at);
      result += QStringLiteral(" <a href='http://") + word + QStringLiteral("'>") + word + QStringLiteral("</a> ");
      if (wordEnd >= length) break;
      // The character that ended the word becomes the new stop, so a line break directly after a
      // link still yields its break tag below.
      stop = text[wordEnd];
      at = wordEnd + 1;
    }
    if (stop == QLatin1Char('\n')) result += QStringLiteral("<br/>");
  }
  return String(QStringLiteral("<span>") + result + QStringLiteral("</span>"));
}

void WSplash::AddLinkText(const String& text, QFont* font, bool centred, bool wrap) {
  WPrms prms;
  // The label carries kLinkId, which Event answers with one fixed page, whichever word the link
  // shows.
  prms.SetValue(Value(QVariant(QString(LinkHtmlOf(text))))).SetFont(font).SetLinkEvents().SetNoCaption();
  if (wrap) prms.SetWrap();
  auto* label = new Label(IdNum(kLinkId), this, prms);
  label->setTextFormat(Qt::RichText);
  label->setWordWrap(wrap);
  if (font) label->setFont(*font);
  if (centred) label->setAlignment(Qt::AlignCenter);
  labels.append(label);
}

// The drift is ignored and the text stays black. ColoursText writes the same colour as a fixed
// "0,0,0", so change both together.
Color WSplash::TextColor(DriftValues*) { return Color(0, 0, 0); }

Color WSplash::FirstColor() { return Color(Hsl(drift.Value(0), drift.Value(1), drift.Value(2))); }

Color WSplash::SecondColor() { return Color(Hsl(drift.Value(3), drift.Value(4), drift.Value(5))); }

// Walks from the bottom left corner up the left edge and then right along the top. For 400 by 300,
// position 0.25 gives 175 steps and the point (0, 125); 0.75 gives 525 steps and (225, 0).
PointF WSplash::GradientStart(const Size& size, float position) {
  const int along = int(position * float(size.x + size.y));
  if (size.y < along) return PointF(float(along - size.y), 0);
  return PointF(0, float(size.y - along));
}

// Walks from the same corner the other way, right along the bottom and then up the right edge. For
// 400 by 300, position 0.25 gives (175, 300) and 0.75 gives (399, 175).
PointF WSplash::GradientEnd(const Size& size, float position) {
  const int along = int(position * float(size.x + size.y));
  if (size.x < along) return PointF(float(size.x - 1), float(size.y + size.x - along));
  return PointF(float(along), float(size.y));
}

void WSplash::PaintBackground(Painter& painter, const Rect& rect) {
  const Color first = FirstColor();
  const Color second = SecondColor();
  const Size size(rect.width, rect.height);
  const PointF corner(float(rect.x), float(rect.y));
  const PointF from = GradientStart(size, drift.Value(6));
  const PointF to = GradientEnd(size, drift.Value(7));
  // The two points were worked out for an area starting at (0, 0), so the corner of the rectangle
  // is added to each.
  painter.FillGradient(RectF(rect), PointF(corner.x + from.x, corner.y + from.y),
                       PointF(corner.x + to.x, corner.y + to.y), first, second);
  const Color base(250, 250, 250);
  // Drawn after the gradient, which would otherwise cover it.
  painter.DrawBevel(rect, 2, 0, &base, nullptr);
}

// Reads the channels anew, so the numbers belong to the moment of the key press and may be
// slightly ahead of the last paint.
String WSplash::ColoursText() {
  const auto line = [](const Color& color) {
    const Hsl hsl(color);
    return QStringLiteral("%1,%2,%3").arg(hsl.hue, 0, 'g').arg(hsl.saturation, 0, 'g').arg(hsl.lightness, 0, 'g');
  };
  return String(line(FirstColor()) + QStringLiteral("\r\n") + line(SecondColor()) + QStringLiteral("\r\n") +
                QStringLiteral("0,0,0"));
}

long WSplash::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // Commands are marked handled in advance and the mark is withdrawn for those not dealt with
    // here; without that they would not reach Window::Event at the end.
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kSplashAskedByWindow)) {
      // A refused command returns at once, unhandled, and is not offered to the base class either.
      event.SetHandled(false);
      return 0;
    }
    if (command.cmd.Is(kLinkId)) {
      MakeWebUrl(app, String("index.html"), WwwParms().SetOrigin(QChar('a')));
    } else if (!command.cmd.Is(99)) {
      // Command 99 stays handled though nothing is done for it. Others, such as kOk, go on to
      // Window::Event unless the subclass took them first.
      event.SetHandled(false);
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    PaintBackground(*static_cast<CmdPaint&>(event).painter, Rect(0, 0, width(), height()));
  } else if (event.kind == EvnTimer::evnKind) {
    // Ticks of other timers stay unhandled and go to the base class.
    if (static_cast<EvnTimer&>(event).timerId == timerId) {
      event.SetHandled();
      update();
    }
  } else if (event.kind == EvnKey::evnKind) {
    auto& key = static_cast<EvnKey&>(event);
    // The modifiers must be Control alone, so Control+Shift+C is not taken.
    if (key.IsPress() && key.code == Qt::Key_C && key.modifiers == int(Qt::ControlModifier)) {
      event.SetHandled();
      CopyToClipboard(ColoursText());
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

// --- WWelcome ---

namespace {
Object* WelcomeParent() {
  KwApp* app = KwApp::Get();
  return app ? app->DeskWindowObject() : nullptr;
}
}  // namespace

// line2 stays empty and Build leaves it out. The marks put before the translated texts make line3
// and line4 small and line5 large and centred.
WWelcome::WWelcome() : WSplash(WelcomeParent()) {
  title = Tr(IdNum(kTitle));
  line1 = Tr(IdNum(kLineB));
  line3 = String("<") + Tr(IdNum(kLineD));
  line4 = String("<") + Tr(IdNum(kLineE));
  line5 = String(">~") + Tr(IdNum(kLineF));
  Build();
}

String WWelcome::ProgramVersionText() {
  const Application* app = Application::Get();
  return app ? VersionNumber::ToText(app->version, VersionParms()) : String();
}

void WWelcome::SaveProgramVersion(QSettings* settings) {
  // Null falls back to the common settings; if there are none either, nothing is stored.
  if (!settings) {
    const Application* app = Application::Get();
    settings = app ? app->CommonSettings() : nullptr;
  }
  if (!settings) return;
  SetSettingValue(*settings, String(kVersionKey), QString(ProgramVersionText()));
  SyncSettings(*settings);
}

bool WWelcome::WelcomeIsDue(QSettings* settings, bool force) {
  // Null settings mean due here, with no fallback to the common ones. The comparison below is for
  // inequality, so going back to an older version also brings the welcome up.
  if (force || !settings) return true;
  return ReadSettingText(*settings, String(kVersionKey)) != ProgramVersionText();
}

long WWelcome::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    event.SetHandled();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, kSplashAskedByWindow)) {
      event.SetHandled(false);
      return 0;
    }
    if (command.cmd.Is(kOk) || command.cmd.Is(kCancel)) {
      // OK and Cancel both record the version, so either way of dismissing it counts as seen. Help
      // leaves the window open and records nothing.
      CloseWithResult(IdNum(0));
      SaveProgramVersion();
      return 1;
    }
    if (command.cmd.Is(kHelp)) {
      AWindow::ShowHelp(String("welcome"), this, false);
      return 1;
    }
    // Gives the command back so that WSplash::Event can try it, for instance kLinkId; that method
    // asks IsCommandAllowed again.
    event.SetHandled(false);
  }
  return WSplash::Event(event);
}
