// The round buttons of the graphic menus: their places, light and check
// state, and the drawing of their icons.

#include <QtCore/QFile>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <cmath>

#include "Ze4/obj/FrameworkParms.h"
#include "Ze4/sys/AniValue.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/cUi.h"
#include "Ze4/win/shell/Application.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/menus/GrMenu.h"
#include "image/Image.h"

namespace {

// Side length used for buttons without a picture of their own. Without an application or
// interface, or with a scale that is zero or negative, it falls back to 60, so callers get a
// positive number.
float UiSize() {
  Application* app = Application::Get();
  cUi* ui = app ? app->Ui() : nullptr;
  const float s = ui ? ui->Scaled(1) : 0.0f;
  return s > 0 ? s : 60.0f;
}

// Animates the item's PropHighlight; the steps come back through UiMenuItem::SetAniValue, which
// stores them in level. A negative start leaves the start that AniParms already has.
void AnimateLevel(UiMenuItem* item, float from, float to, qint64 ms, qint64 start = -1) {
  AniParms parms(item, IdNum(UiMenuItem::PropHighlight));
  parms.From(AniValue(double(from))).To(AniValue(double(to))).Duration(ms);
  if (start >= 0) parms.start = start;
  StartAnimation(parms, true);
}

// The window's top-left corner on the screen.
PointF Corner(QWidget* window) {
  // Without a window the corner is (0, 0), so subtracting it leaves screen coordinates as they
  // are.
  const QPoint corner = window ? window->mapToGlobal(QPoint(0, 0)) : QPoint();
  return PointF(float(corner.x()), float(corner.y()));
}

// The SVG file drawn in one colour (its shapes keep their coverage), fitted
// into the rectangle, mirrored left to right when asked.
void DrawSvgIcon(Painter& painter, const String& file, const RectF& rect, const Color& colour, bool mirror) {
  QSvgRenderer renderer(file);
  // Written as negated comparisons so that a NaN size is turned away too, not just one below a
  // pixel.
  if (!renderer.isValid() || !(rect.width >= 1) || !(rect.height >= 1)) return;
  // Rounded up so that no part of the rectangle is lost; drawImage below scales the picture back
  // to the exact rectangle.
  const QSize size(int(std::ceil(rect.width)), int(std::ceil(rect.height)));
  QImage icon(size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  {
    // This painter must end before the image is mirrored or drawn, hence the block around it.
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QSizeF fitted = renderer.defaultSize();
    // A 100 x 50 drawing in a 40 x 40 image becomes 40 x 20 and is centred with 10 free pixels
    // above and below.
    fitted.scale(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    renderer.render(&p, target);
    // SourceIn keeps the alpha already in the image and replaces its colour, so soft edges stay
    // soft and the empty ground stays transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(icon.rect(), QColor(colour));
  }
  if (mirror) icon = icon.mirrored(true, false);
  if (QPainter* qp = painter.Qp()) qp->drawImage(QRectF(rect.x, rect.y, rect.width, rect.height), icon);
}

// The smallest whole-pixel rectangle that covers r. With x = 10.4 and width = 20.2 the edges
// become 10 and 31, so the width is 21; rounding x and width separately could cut off the right
// edge.
Rect OutwardRect(const RectF& r) {
  const int left = int(std::floor(r.x)), top = int(std::floor(r.y));
  const int right = int(std::ceil(r.x + r.width)), bottom = int(std::ceil(r.y + r.height));
  return Rect(left, top, right - left, bottom - top);
}

}  // namespace

// ---- UiMenuItem

UiMenuItem::UiMenuItem(const UiMenuParms& desc, IsRectGlobal* coordinates)
    : ActionRect(desc.command, coordinates, RectF()), description(desc), opacityFactor(desc.to) {
  checkable = desc.Flag(9);
  tracksHover = desc.Flag(5);
  draggable = desc.Flag(6);
  swipeCheck = desc.Flag(7);
}

// Receives the animation steps. False tells the caller that the property is not one of the three
// handled here.
bool UiMenuItem::SetAniValue(IdNum property, const AniValue& value, Animation*) {
  switch (property.Get()) {
    case PropPosition:
      SetPosition(value.AsPoint());
      return true;
    case PropOpacity:
      // The factor is the description's "to" value, so an animation running up to 1 ends at that
      // opacity: with a factor of 0.8, a step of 0.5 sets 0.4.
      SetOpacity(value.AsFloat() * opacityFactor);
      Repaint();
      return true;
    case PropHighlight:
      level = value.AsFloat();
      Repaint();
      return true;
    default:
      return false;
  }
}

// Takes the centre, not the corner, and reads the size afresh, so the rectangle follows the
// current picture. A 60 x 60 item centred on (100, 80) gets the corner (70, 50).
void UiMenuItem::SetPosition(const PointF& centre) {
  const SizeF s = Size();
  x = centre.x - s.x / 2;
  y = centre.y - s.y / 2;
  width = s.x;
  height = s.y;
  Repaint();
}

Rect UiMenuItem::RepaintRect() const {
  const SizeF s = Size();
  const PointF c = Center();
  RectF r(std::round(c.x) - s.x / 2, std::round(c.y) - s.y / 2, s.x, s.y);
  // Paint draws the glow at twice the picture's size, so a lit 60-pixel button needs a 120-pixel
  // area repainted.
  if (level != 0) r = r.ScaledAbout(RectF::kInflateCentre, 2.0f);
  // Relative to the menu's rectangle, which lies on the window.
  QWidget* window = Window();
  if (window && owner) {
    // Goes by way of the screen: an item at x = 10 in a menu at 300, on a window at 250, lies at
    // 60 in the window, which is what update() expects.
    const RectGlobal menuRect = owner->GetRectGlobal();
    const PointF corner = Corner(window);
    r = RectF(r.x + menuRect.x - corner.x, r.y + menuRect.y - corner.y, r.width, r.height);
  }
  return OutwardRect(r);
}

void UiMenuItem::Repaint() {
  if (QWidget* window = Window()) window->update(RepaintRect());
}

// Both directions start from the present level, so a release in the middle of a press does not
// make the light jump.
void UiMenuItem::AnimatePress(bool down) {
  if (down)
    AnimateLevel(this, level, 1.0f, 50);
  else
    AnimateLevel(this, level, 0.0f, 100, 100);
}

// The light moves only while the menu is open, but the check state flips in either case. The flip
// comes last because the choice of direction reads the old state.
void UiMenuItem::AnimateToggle() {
  GrMenu* menu = GetMenu();
  if (menu && menu->IsOpen()) {
    if (isChecked)
      AnimateLevel(this, level, 0.0f, 150);
    else
      AnimateLevel(this, 0.0f, 1.0f, 150);
  }
  isChecked = !isChecked;
}

// ---- GrMenuItem

GrMenuItem::GrMenuItem(const UiMenuParms& desc, GrMenu* menu) : t_MenuItem<GrMenu>(desc, menu, menu) {}

GrMenuItem::~GrMenuItem() = default;

// Placing and repainting both use this size, so a new picture of another size changes the item's
// area.
SizeF GrMenuItem::Size() const { return image ? image->SizeF() : ::SizeF(UiSize(), UiSize()); }

QWidget* GrMenuItem::Window() const { return menu ? menu->GetWindow() : nullptr; }

// Keeps a clone, so the caller may pass a local image, as DrawOwnerImage and RenderImage do.
void GrMenuItem::SetImage(const Image& from) { image.reset(from.Clone()); }

void GrMenuItem::ClearImage() { image.reset(); }

// Has the window draw the item into an off-screen image, by sending it a draw command with the
// painter and the item's command id. The result is stored even if the window is not an AWidget and
// nothing was sent, so Paint does not ask again until ClearImage.
void GrMenuItem::DrawOwnerImage() {
  QWidget* window = Window();
  auto* control = dynamic_cast<AWidget*>(window);
  const int s = int(UiSize());
  Image drawn(ImgGeometry(s, s, 4));
  {
    Painter painter(drawn);
    painter.SetAntialias(true);
    CmdDrawItem draw(control, &painter, drawn.GetRect(), ItemInfo());
    draw.id = description.command;
    ++ownerDrawRequests;
    if (control) SendEvn(draw, control);
  }
  SetImage(drawn);
}

void GrMenuItem::Paint(Painter& painter, QWidget* window) {
  if (Flag(10) && !image) DrawOwnerImage();
  if (!image) return;
  const RectF global = GlobalRect();
  const PointF corner = Corner(window);
  const Rect dest = OutwardRect(RectF(global.x - corner.x, global.y - corner.y, global.width, global.height));
  painter.SetOpacity(opacity);
  painter.DrawImage(dest, *image);
  // The glow is made at the first lit paint and kept in the menu, so its items share one picture,
  // sized after the item that was lit first.
  if (level > 0 && menu) {
    if (!menu->glowImage) {
      const int w = image->Width() * 2, h = image->Height() * 2;
      auto glow = std::make_unique<Image>(ImgGeometry(w, h, 4));
      {
        Painter p(*glow);
        p.SetAntialias(true);
        // For a 60-pixel picture the glow image is 120 wide and holds a white disc 36 across,
        // which the blur then spreads.
        const float d = 0.3f * float(w);
        p.FillEllipse(RectF((w - d) / 2, (h - d) / 2, d, d * float(h) / float(w)), Color(255, 255, 255));
      }
      glow->FastBlur(int(float(w) * 0.3f), -1);
      menu->glowImage = std::move(glow);
    }
    const Image& glow = *menu->glowImage;
    // Shares the button's centre: for a 60-pixel button at x = 100 the glow, 120 wide, starts at
    // 70.
    const Rect at(dest.x + dest.width / 2 - glow.Width() / 2, dest.y + dest.height / 2 - glow.Height() / 2,
                  glow.Width(), glow.Height());
    // The level serves as opacity, so the glow fades in step with the animation.
    painter.SetOpacity(level);
    painter.DrawImage(at, glow);
    if (QPainter* qp = painter.Qp()) qp->setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.SetOpacity(1.0f);
}

// ---- KwUiMenuItem

KwUiMenuItem::KwUiMenuItem(const UiMenuParms& desc, GrMenu* menu) : GrMenuItem(desc, menu) { RenderImage(); }

// Builds the picture in layers, first the disc, then the icon or caption. Each painter is confined
// to a block so that it has ended before the next one opens on the image or the image is copied.
void KwUiMenuItem::RenderImage() {
  const int s = int(UiSize());
  Image drawn(ImgGeometry(s, s, 4));
  const RectF r(0, 0, float(s), float(s));
  {
    Painter painter(drawn);
    painter.SetAntialias(true);
    if (!Flag(0)) {
      if (Flag(4)) {
        painter.FillEllipse(r, Color(0xb0, 0xe0, 0xf0, 0x80));
      } else {
        QLinearGradient gradient(QPointF(r.x, r.y), QPointF(r.x + r.width, r.y + r.height));
        gradient.setColorAt(0, QColor(0x00, 0xa8, 0xff));
        gradient.setColorAt(1, QColor(0x00, 0x71, 0xff));
        painter.FillEllipsePath(r, QBrush(gradient));
      }
    }
  }
  if (Flag(10)) {
    // The window draws an owner-drawn item at its first paint.
    ClearImage();
    return;
  }
  String text = description.icon;
  if (!text.isEmpty()) {
    // A bare name is looked up among the built-in icons first. A text with a slash is taken as a
    // path, and one that matches no icon stays as it is.
    if (!text.contains('/') && QFile::exists(":/icons/" + text)) text = String(":/icons/" + text);
    // The largest square inside the disc: at height 60 and scale 1 the side is about 42.4.
    const float side = r.height / std::sqrt(2.0f) * description.scale;
    const RectF q(r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side);
    Painter painter(drawn);
    painter.SetAntialias(true);
    // Stays false when nothing below took the text, which is then written as a caption. A .svg or
    // .png name counts as done even if its file cannot be loaded, so a file name never shows on
    // the button.
    bool done = false;
    if (text.endsWith(".svg")) {
      DrawSvgIcon(painter, text, q.ScaledAbout(RectF::kInflateCentre, 0.85f), description.color2, Flag(3));
      done = true;
    } else if (text.endsWith(".png")) {
      const Image picture(text, nullptr, 4);
      if (picture.IsValid()) painter.DrawImage(Rect::FromRectF(q, true), picture);
      done = true;
    } else if (text.size() == 1) {
      Application* app = Application::Get();
      cUi* ui = app ? app->Ui() : nullptr;
      done = ui && ui->DrawSymbol(painter, q, text, description.color2);
    }
    if (!done) {
      QFont font("Helvetica");
      font.setWeight(75);
      const RectF fit = r.ScaledAbout(RectF::kInflateCentre, 0.8f);
      // Starts at the full height and loses a pixel per round until the text fits 80 percent of
      // the button, 48 x 48 for one of 60. The loop ends at size 1 at the latest.
      font.setPixelSize(std::max(1, int(r.height)));
      // Smaller until the text fits the box.
      while (font.pixelSize() > 1) {
        const QFontMetricsF metrics(font);
        const QRectF bounds = metrics.boundingRect(text);
        if (bounds.width() <= fit.width && bounds.height() <= fit.height) break;
        font.setPixelSize(font.pixelSize() - 1);
      }
      painter.SetFont(font);
      if (QPainter* qp = painter.Qp()) {
        qp->setPen(QColor(description.color2));
        qp->drawText(QRectF(fit), int(Qt::AlignCenter), text);
      }
    }
  }
  SetImage(drawn);
}
