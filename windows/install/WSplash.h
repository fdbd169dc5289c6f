#pragma once
// The greeting windows: WSplash builds a frameless window from six texts on
// a softly moving two-colour background and runs it modal; WWelcome greets
// each new version of the program with it.

#include <QtGui/QFont>

#include <memory>

#include "Ze4/sys/Color.h"
#include "Ze4/sys/String.h"
#include "Ze4/sys/tRect.h"
#include "Ze4/win/window/Window.h"

class Label;
class Painter;
class QSettings;

// Ten values in 0..1 that each move in straight segments between random
// targets. A channel moves on only when it is read: a segment that ran out
// before the read is followed by one that starts at the read.
class DriftValues {
 public:
  enum : int { kChannels = 10 };
  DriftValues();

  float Value(int channel);
  // A value above 1 taken modulo 1, one below 0 raised by whole steps.
  static float Fold(float value);
  // The bounds of the channel's first start value and of its targets.
  static void Range(int channel, bool first, float& low, float& high);

  struct Segment {
    float start = 0;
    float target = 0;
    qint64 startMs = 0;
    int durationMs = 0;
  };
  const Segment& At(int channel) const { return segments[channel]; }

  int shortestMs = 1000;
  int randomMs = 10000;

 private:
  void NewSegment(int channel, bool first);
  Segment segments[kChannels];
};

class WSplash : public Window {
 public:
  enum : int { kIconId = 12989, kLinkId = 13533, kOk = 130, kHelp = 169, kTimerMs = 33 };
  ~WSplash() override;

  const void* ClassTag() const override;
  long Event(Evn& event) override;

  // The two colours of the background and the colour of the texts.
  Color FirstColor();
  Color SecondColor();
  static Color TextColor(DriftValues* drift = nullptr);
  // Where the gradient starts and ends in a client area of the size, from
  // the two position values.
  static PointF GradientStart(const Size& size, float position);
  static PointF GradientEnd(const Size& size, float position);
  void PaintBackground(Painter& painter, const Rect& rect);
  // The three lines Control+C puts on the clipboard.
  String ColoursText();
  // The rich text a line with web words becomes.
  static String LinkHtmlOf(const String& text);

  DriftValues& Drift() { return drift; }
  const QVector<Label*>& Labels() const { return labels; }

 protected:
  explicit WSplash(Object* parent);
  // Fonts, labels and buttons; then the timer and the modal run.
  void Build();
  void AddLine(const String& text);
  void AddLinkText(const String& text, QFont* font, bool centred, bool wrap);

  String title;
  String line1, line2;
  String line3, line4, line5;
  std::unique_ptr<QFont> titleFont, lineFont, smallFont, largeFont;
  QVector<Label*> labels;
  DriftValues drift;

 private:
  std::unique_ptr<QFont> buttonFont;
  int timerId = 0;
};

class WWelcome : public WSplash {
 public:
  enum : int { kTitle = 13517, kLineB = 13518, kLineD = 13519, kLineE = 13520, kLineF = 13528, kCancel = 131 };
  static constexpr const char* kVersionKey = "wp";

  // Builds and runs the window; it has closed and gone when this returns.
  WWelcome();
  long Event(Evn& event) override;

  // The running program's version text, and its record under "wp" in the
  // settings (null: the application's common settings).
  static String ProgramVersionText();
  static void SaveProgramVersion(QSettings* settings = nullptr);
  // Whether the welcome is due: forced, or the stored version differs.
  static bool WelcomeIsDue(QSettings* settings, bool force);
};
