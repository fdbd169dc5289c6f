/*
 * Records a window's placement, carries it to and from settings text and applies it again.
 * Position is the frame's corner while size leaves the frame out, and each method that touches the
 * widget or the screens keeps to that split. The empty flag decides whether Restore moves the
 * window and whether ToString yields text; a default size, Capture or FromString can clear it, and
 * nothing here sets it again.
 */
#include "Ze4/win/window/WinPos.h"

#include <QtCore/QSettings>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "Ze4/obj/WPrms.h"
#include "Ze4/sys/StrParser.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/AWidget.h"

namespace {
Rect AvailableArea(int screen) {
  System* system = System::Get();
  return system ? system->AvailScreenRect(screen) : Rect();
}
}  // namespace

WinPos::WinPos(AWidget* widget, const Size& size) : widget(widget) { SetDefault(size); }

void WinPos::SetDefault(const Size& given) {
  const Rect area = AvailableArea(0);
  // An available area of 1000 by 800 at (0, 0) gives a size of 850 by 680 and a position of (75,
  // 60).
  size = Size(int(area.width * 0.85), int(area.height * 0.85));
  if (!given.IsNull()) {
    size = given;
    empty = false;
  }
  position = Point(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2);
  // The product is taken in 64 bits so that large sizes cannot overflow. Without a System and a
  // given size it is 0, and the flag stays as it was.
  if (qAbs(qint64(size.x) * qint64(size.y)) > 250000) empty = false;
}

void WinPos::Capture(AWidget* from) {
  AWidget* target = from ? from : widget;
  QWidget* w = AWidget::ToQWidget(target);
  if (!w) return;
  maximized = w->isMaximized();
  fullScreen = w->isFullScreen();
  const Qt::WindowStates before = w->windowState();
  const bool leaveState = maximized || fullScreen;
  if (leaveState) {
    // Both states were read above because this clears them. Events are then processed so that the
    // change can take effect before position and size are read.
    w->setWindowState(before & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    ProcessQtEvents(Application::Get());
  }
  position = Point(w->pos());
  size = Size(w->geometry().size());
  empty = false;
  // Saving a position must not change how the window is shown.
  if (leaveState) {
    w->setWindowState(before);
    ProcessQtEvents(Application::Get());
  }
}

void WinPos::Restore(const WPrms& prms) {
  QWidget* w = AWidget::ToQWidget(widget);
  if (!w) return;
  if (!empty) {
    // Keeping the current corner here changes the size alone; move() then places the frame's
    // corner, which is what position holds.
    w->setGeometry(QRect(w->geometry().topLeft(), QSize(size)));
    w->move(QPoint(position));
  }
  if (prms.IsWrap()) return;
  if (maximized)
    widget->ShowMaximized();
  else if (fullScreen)
    widget->ShowFullScreen();
}

void WinPos::FitToScreens(const Size& minimum) {
  const Size extra = widget ? widget->FrameExtra() : Size();
  Rect frame(position, Size(size.x + extra.x, size.y + extra.y));
  if (minimum.x != 0 && minimum.x > frame.width) frame.width = minimum.x;
  if (minimum.y != 0 && minimum.y > frame.height) frame.height = minimum.y;
  System* system = System::Get();
  if (!system) return;
  // Asking for screen 0 first fills an empty list.
  system->AvailScreenRect(0);
  int best = 0;
  qint64 bestArea = 0;
  qint64 sum = 0;
  for (int i = 0; i < system->ScreenCount(); ++i) {
    const qint64 area = system->AvailScreenRect(i).Intersection(frame).Area();
    if (area > bestArea) {
      bestArea = area;
      best = i;
    }
    sum += area;
  }
  // Five percent of slack is allowed: a frame of 800,000 pixels with 780,000 on the screens counts
  // as 819,000 and stays, while 700,000 counts as 735,000 and is fitted.
  if (qint64(1.05 * double(sum)) >= frame.Area()) return;
  Rect fitted = frame;
  fitted.FitInto(system->AvailScreenRect(best), true, false);
  position = fitted.TopLeft();
  // Only what the fit took off the frame is taken off the size, so widening to the minimum does
  // not by itself enlarge the record.
  size = Size(size.x - (frame.width - fitted.width), size.y - (frame.height - fitted.height));
}

String WinPos::ToString() const {
  if (empty) return String();
  QString flags;
  if (maximized) flags += 'x';
  if (fullScreen) flags += 'f';
  return String(QString("%1,%2,%3,%4,%5").arg(position.x).arg(position.y).arg(size.x).arg(size.y).arg(flags));
}

void WinPos::FromString(const String& text) {
  // ToString writes its fourth comma even when there are no flags, so its own text passes this
  // test.
  if (text.count(',') <= 3) return;
  ArrayP<String> fields;
  String::Split(text, ",", fields, StrParseParms::OneSeparator | StrParseParms::NoTrim);
  // The numbers read as the settings' other numbers do: "0x" hexadecimal,
  // a real number truncated.
  auto field = [&fields](int i) { return i < fields.Count() ? *fields[i] : String(); };
  position = Point(field(0).ToInt(), field(1).ToInt());
  size = Size(field(2).ToInt(), field(3).ToInt());
  maximized = field(4).contains('x');
  fullScreen = field(4).contains('f');
  empty = false;
}

void WinPos::Save(const String& key, QSettings* settings) {
  if (!settings)
    if (Application* app = Application::Get()) settings = app->UserSettings();
  // Capturing comes before the settings check, so the record is refreshed even when there is
  // nowhere to write it.
  Capture();
  if (!settings) return;
  settings->setValue(key.isEmpty() ? QString("posBoard") : QString(key), QString(ToString()));
  settings->sync();
}
