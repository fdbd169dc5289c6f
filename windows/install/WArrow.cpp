/*
 * Draws a blue arrow in a small window of its own beside a target on the screen and can swing it
 * to and fro. The constructor stores the target, side and size; Do places and shows the arrow
 * through Show and then animates the window's position. Show settles the direction in pointing,
 * which Outline turns into the shape used for painting and, on X11, for the window's mask. The
 * outline therefore fits the target only once Show has run.
 */
#include "windows/install/WArrow.h"

#include <QtCore/QtMath>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPolygonF>
#include <QtGui/QRegion>
#include <QtGui/QScreen>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/sys/Functor.h"
#include "Ze4/sys/Screens.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Painter.h"
#include "board/animation/AniCurve.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "windows/install/DoingWindows.h"

namespace {

constexpr int kCycleMs = 1500;
constexpr int kFadeInMs = 500;
constexpr int kFadeOutMs = 300;
// The frame's position, animated.
constexpr int kPositionProperty = 59;
// The sine curve: out and back in one cycle.
constexpr int kSineCurve = 4;
const char* const kArrowColour = "2D8DFA";


WPrms ArrowPrms() {
  WPrms prms;
  prms.SetSeparateWindow().SetFrameless().SetStayOnTop().SetPopupDialog();
  return prms;
}

// A translucent window shows black around its content on an X11 display
// without a compositor; shaped by its outline it shows only the arrow
// there, and the same with one. Other platforms draw it see-through.
bool ShapesByMask() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The fade-out after the last cycle of a counted motion.
class FadeOutAtEnd : public Functor {
 public:
  explicit FadeOutAtEnd(WArrow* arrow) : arrow(arrow) {}
  void Do(bool) override {
    // The arrow may be gone when the motion ends, so the raw pointer is checked first; the fade
    // then deletes the arrow.
    if (Object::Exists(arrow)) FadeOpacity(arrow, 1.0f, 0, kFadeOutMs, true);
  }

 private:
  WArrow* arrow;
};

}  // namespace

WArrow::WArrow(Window* parent, const RectF& target, int side, const SizeF& size)
    : Window(parent, ArrowPrms()), placement(&rect), colour(Rgb(kArrowColour)) {
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
  setAttribute(Qt::WA_TranslucentBackground, true);
  setAttribute(Qt::WA_ShowWithoutActivating, true);
  setFocusPolicy(Qt::NoFocus);
  SizeF own = size;
  // Only a size with both parts 0 is replaced: on a screen 1920 wide the arrow becomes 192 by
  // 76.8.
  if (own.x == 0 && own.y == 0) {
    own.x = float(DoingScreen().width) * 0.1f;
    own.y = own.x * 0.4f;
  }
  rect = RectF(0, 0, own.x, own.y);
  placement.target = target;
  placement.preferredSide = side;
  placement.bounds = RectF(DoingScreen());
  setEnabled(false);
}

WArrow::~WArrow() = default;

const void* WArrow::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

// Place works on rect through the pointer given in the constructor, so rect first goes back to the
// origin and keeps just its size. Geometry and pointing must be set before the mask, as Outline
// reads both. The opacity is 0 before the window appears, so it does not flash up ahead of the
// fade.
void WArrow::Show() {
  rect = RectF(0, 0, rect.width, rect.height);
  placement.Place();
  setGeometry(QRectF(rect).toAlignedRect());
  pointing = OppositeSide(placement.side);
  if (ShapesByMask()) setMask(QRegion(Outline().toPolygon()));
  SetOpacity(0);
  AWidget::Show(WPrms());
  FadeOpacity(this, 0, 1.0f, kFadeInMs, false);
}

void WArrow::Do(AniParms& parms) {
  placement.centreAlong = true;
  placement.rotateVertical = true;
  Show();
  setEnabled(false);
  const qint64 duration = parms.duration >= 1 ? parms.duration : kCycleMs;
  // A count of 0 becomes -1, endless; only a positive count has a last cycle and gets the fade-out
  // below.
  const qint32 repeat = parms.repeat != 0 ? parms.repeat : -1;
  const QRect frame = frameGeometry();
  const PointF from(float(frame.x()), float(frame.y()));
  const PointF centre = placement.target.Center();
  const QPointF own = QRectF(frame).center();
  // The far end lies at 1.5 times the distance between the two centres: with the target at x 100
  // and the arrow at 200, the arrow's centre swings out to 250 and back. The next line turns that
  // centre into the top-left corner being animated.
  const PointF far(centre.x + float(own.x() - centre.x) * 1.5f, centre.y + float(own.y() - centre.y) * 1.5f);
  const PointF to(far.x - float(own.x() - frame.x()), far.y - float(own.y() - frame.y()));
  if (parms.flags[kNoMotion]) return;
  AniParms motion(this, IdNum(kPositionProperty));
  AniValue start;
  start.SetPoint(from);
  AniValue end;
  end.SetPoint(to);
  motion.From(start).To(end).Duration(duration);
  motion.curve = AniCurveAt(kSineCurve);
  motion.repeat = repeat;
  motion.onEnd = repeat > 0 ? new FadeOutAtEnd(this) : nullptr;
  StartAnimation(motion, true);
}

QPolygonF WArrow::Outline() const {
  const QRectF r(0, 0, width(), height());
  double angle = 0;
  QPointF tip;
  // The angle leads from the tip into the body, against the pointing direction; y grows downwards,
  // so 90 suits an arrow pointing up.
  switch (pointing) {
    case 7: angle = 90; tip = QPointF(r.center().x(), r.top()); break;
    case 8: angle = 180; tip = QPointF(r.right(), r.center().y()); break;
    case 9: angle = 270; tip = QPointF(r.center().x(), r.bottom()); break;
    default: angle = 0; tip = QPointF(r.left(), r.center().y()); break;
  }
  const bool upDown = pointing == 7 || pointing == 9;
  const double length = upDown ? r.height() : r.width();
  const double across = upDown ? r.width() : r.height();
  const double d = across / 2;
  // For a window 200 by 80 pointing left, d is 40 and the shaft 157: from the tip (0, 40) the
  // outline runs through (40, 0), (40, 20), (197, 20), (197, 60), (40, 60) and (40, 80), and
  // drawing closes it back to the tip.
  const double shaft = length - d - 3;
  // Each step: a length in a direction, clockwise on the screen from the
  // arrow's body direction.
  const struct {
    double length;
    double turn;
  } steps[] = {{d * M_SQRT2, -45}, {(across - d) / 2, 90}, {shaft, 0}, {d, 90}, {shaft, 180}, {(across - d) / 2, 90}};
  QPolygonF outline;
  outline << tip;
  QPointF at = tip;
  for (const auto& step : steps) {
    const double radians = qDegreesToRadians(angle + step.turn);
    at += QPointF(step.length * std::cos(radians), step.length * std::sin(radians));
    outline << at;
  }
  return outline;
}

long WArrow::Event(Evn& event) {
  if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    if (Painter* painter = static_cast<CmdPaint&>(event).painter) {
      QPainter& qp = *painter->Qp();
      qp.setRenderHint(QPainter::Antialiasing, true);
      qp.setBrush(QColor(colour));
      qp.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
      qp.drawPolygon(Outline());
    }
    return 1;
  }
  if (event.kind == EvnFocus::evnKind || event.kind == EvnAppActivation::evnKind) {
    event.SetHandled();
    return 1;
  }
  if (event.kind == EvnCommand::evnKind) {
    if (IsRefusedCommand(event)) return 0;
    return 0;
  }
  if (EvnSetVar::Answer(event)) return 1;
  return Window::Event(event);
}
