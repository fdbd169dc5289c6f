/*
 * Gives a plain rectangle the behaviour and look of a button. Process reduces a mouse or gesture
 * event to press, release and move, tests the position against the rectangle on the screen,
 * updates the pressed, dragging and hovered flags, and sends the outcome to the receiver as one
 * EvnInRect. Two values are shared by all rectangles: the active one, and the id of the gesture
 * refused last. The drawing functions read the same flags but change none of them, taking colours
 * and font from the rectangle's item or the palette.
 */
#include "Ze4/win/controls/ActionRect.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPen>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/GenericGesture.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Palette.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/controls/cUi.h"

EvnKind EvnInRect::evnKind;

ActionRect* ActionRect::active = nullptr;

namespace {

// A gesture with more than one finger is refused for its whole life.
qint64 refusedGesture = -1;

cUi* Ui() {
  Application* app = Application::Get();
  return app ? app->Ui() : nullptr;
}

// Doubled ampersands become single: "Save && Close" is drawn from "Save & Close".
String TextOf(IdNum id) { return Tr(id).replace("&&", "&"); }

}  // namespace

ActionRect::ActionRect(IdNum id, IsRectGlobal* owner, const RectF& rect)
    : RectF(rect), id(id), owner(owner), fmt(nullptr, id) {
  switch (id.Get()) {
    case 130: fmt.text2 = "V"; break;
    case 131: fmt.text2 = "<"; break;
    case 169: fmt.text2 = "?"; break;
    default: break;
  }
}

ActionRect::~ActionRect() {
  // Active is a plain shared pointer; without this it would dangle. Another rectangle's claim is
  // left alone.
  if (active == this) active = nullptr;
}

ActionRect* ActionRect::Active() { return active; }

RectF ActionRect::GlobalRect() const {
  // Without an owner the coordinates already count as screen coordinates.
  if (!owner) return *this;
  return Translated(owner->GetRectGlobal().TopLeft());
}

// Works in a fixed order: classify the event, then handle press, move and release. One call can
// pass through several of these, so a tap reports down, up and click in the same EvnInRect.
void ActionRect::Process(Object* receiver, Evn& event) {
  event.ClearHandled();
  PointGlobal pos(0, 0);
  PointF movement(0, 0);
  int gestureId = 0;
  bool press = false, release = false, move = false;
  // A mouse move only drags a rectangle the button went down on; the
  // fingers of a touch are always down.
  bool mouse = false;

  if (event.kind == EvnMou::evnKind) {
    auto& mou = static_cast<EvnMou&>(event);
    event.SetHandled();
    mouse = true;
    pos = PointF(float(mou.globalPos.x), float(mou.globalPos.y));
    const bool left = mou.code == 0;
    if (mou.action == UsrMouPress && left) press = true;
    // A double click counts as a new press, so the release after it can click again. With
    // doubleClickFlag it does not, and that release finds pressed unset and reports only "up".
    if (mou.IsDoubleClick(0) && !doubleClickFlag) press = true;
    release = mou.action == UsrMouRelease && left;
    move = mou.IsMove();
  } else if (event.kind == EvnGGesture::evnKind) {
    auto& gesture = static_cast<EvnGGesture&>(event);
    event.SetHandled();
    pos = gesture.GlobalPos();
    gestureId = int(gesture.gestureId);
    // Once refused, a gesture stays refused even when one finger is left. Both refusals return
    // early, so the receiver gets no EvnInRect and the event remains unhandled.
    if (qint64(gesture.gestureId) == refusedGesture) {
      event.ClearHandled();
      return;
    }
    if (gesture.Fingers() > 1) {
      refusedGesture = qint64(gesture.gestureId);
      event.ClearHandled();
      return;
    }
    if (gesture.TapCount() == 1 && doubleClickFlag) {
      // Ignored altogether: neither the tap nor the end it carries counts.
    } else {
      press = gesture.IsBegin(0, -1);
      // A tap stands for the whole press and release, since no separate events need to follow it.
      if (gesture.TapCount() == 1) press = release = true;
      // A tap's summary is ended as well.
      if (gesture.IsEnded()) release = true;
      if (gesture.IsMoving()) {
        move = true;
        movement = gesture.Movement();
        cUi* ui = Ui();
        // Only downward movement counts, measured from the start of the gesture: with a base size
        // of 40 pixels the event is stopped from 20 pixels on.
        if (swipeCheck && ui && gesture.MovementSinceStart().y >= ui->Scaled(0.5f)) event.SetStopped();
      }
    }
  } else {
    // With any other kind of event press, release and move stay false, so the receiver is sent an
    // EvnInRect with no flag set.
    EvnSetVar::Answer(event);
  }

  const RectF global = GlobalRect();
  // All four edges belong to the rectangle: with x 10 and width 20, both 10 and 30 are inside.
  // Neighbours that touch therefore share their common edge.
  const bool inside =
      pos.x >= global.x && pos.x <= global.x + global.width && pos.y >= global.y && pos.y <= global.y + global.height;

  EvnInRect told(this);
  told.position = pos;
  told.gestureId = gestureId;

  if (press && inside) {
    pressed = true;
    active = this;
    told.down = told.changed = true;
    event.SetHandled();
  }

  if (move) {
    // A drag has to begin inside, but once dragging is set it goes on wherever the pointer is. The
    // mouse also needs the earlier press; a touch can slide in from outside and start one.
    if (draggable && (inside || dragging) && (!mouse || pressed || dragging)) {
      told.movement = movement;
      // A gesture can move and end in the same event. The drag is closed here, and the release
      // step below then finds dragging already cleared.
      if (release) {
        if (dragging) {
          told.dragEnded = true;
          active = nullptr;
          dragging = false;
        }
      } else if (!dragging) {
        told.dragStarted = true;
        dragging = true;
      }
      told.dragged = told.changed = true;
      event.SetHandled();
    } else if (pressed) {
      // Only crossing the edge is reported, not each move. Pressed stays set outside, so a pointer
      // that leaves and comes back can still click on release.
      if (!inside && !leftWhilePressed) {
        leftWhilePressed = true;
        told.up = told.changed = true;
      }
      if (inside && leftWhilePressed) {
        leftWhilePressed = false;
        told.down = told.changed = true;
      }
      event.SetHandled();
    } else if (tracksHover) {
      if (inside && release) {
        told.releasedOver = told.changed = true;
        hovered = false;
      }
      if (inside && !hovered) {
        hovered = true;
        // Being active without a press lets the menu feed the next moves here first, so the one
        // that leaves is noticed.
        active = this;
        told.entered = told.changed = true;
      }
      if (!inside && hovered) {
        told.left = true;
        active = nullptr;
        hovered = false;
        told.changed = true;
      }
      // Hovering leaves the event to the menu.
      event.ClearHandled();
    }
  }

  if (release) {
    active = nullptr;
    // A mouse release is never a move, so it ends a mouse drag here.
    if (dragging) {
      told.dragEnded = true;
      dragging = false;
    }
    // Both ends must be inside: a press inside released outside gives "up" but no click, and so
    // does a release after a press elsewhere.
    if (inside && pressed) {
      if (checkable) {
        checked = !checked;
        told.toggled = true;
        told.checkedValue = checked ? 1 : 0;
      } else {
        told.clicked = true;
      }
    }
    // Cleared wherever the release happened, or a later release inside would click without a press
    // of its own.
    pressed = false;
    // Left set, a later press would report "down" twice.
    leftWhilePressed = false;
    told.up = told.changed = true;
    event.SetHandled();
  }

  SendEvn(told, receiver);
}

// ---- Drawing

namespace {

// An item set on the rectangle wins over the palette's button item.
const PalItem& ItemOf(BasePalette& palette, const ActionRect& rect) {
  return rect.item ? *rect.item : palette.buttonItem;
}

bool DrawSymbolIn(Painter& painter, const RectF& r, const String& symbol, const Color& colour) {
  cUi* ui = Ui();
  return ui && ui->DrawSymbol(painter, r, symbol, colour);
}

}  // namespace

RectF DrawButton(BasePalette& palette, Painter& painter, const ActionRect& rect, RectF r) {
  const PalItem::State state = BasePalette::StateOf(rect.disabled, rect.pressed);
  PainterSave save(painter);
  // A close box ignores the item and its colours, and being disabled does not change its look.
  if (rect.closeBox) {
    if (state == PalItem::Pressed) painter.FillEllipse(r, Rgb(64, 255, 255, 160));
    DrawSymbolIn(painter, r, "x", Gray(92));
    return r;
  }
  const PalItem& item = ItemOf(palette, rect);
  const Color text = palette.TextColourOf(&item, state);
  const Color fill = palette.FillColourOf(&item, state);
  const Color frame = palette.FrameColourOf(&item, state);
  cUi* ui = Ui();
  const QPen pen = MakePen(frame, Qt::SquareCap, Qt::BevelJoin, ui ? ui->Scaled(0.02f) : 1.0f);
  const Brush brush(fill);
  if (item.flat)
    painter.FillEllipse(r, fill);
  else
    painter.DrawRect(r, &pen, &brush);
  bool symbolDrawn = false;
  if (!rect.Symbol().isEmpty()) symbolDrawn = DrawSymbolIn(painter, r, rect.Symbol(), text);
  // The text is also the fallback when the symbol could not be drawn, for instance without a
  // metrics object. With id 0 the frame stays empty.
  if (!symbolDrawn && rect.id.Get() != 0) {
    if (item.font) painter.SetFont(*item.font);
    painter.SetPen(QPen(QColor(text)));
    painter.DrawTextIn(TextOf(rect.id), r.ScaledAbout(RectF::kInflateCentre, 0.85f, 0.85f), 0x1084);
  }
  return r;
}

RectF DrawCheckBox(BasePalette& palette, Painter& painter, const ActionRect& rect, RectF r) {
  PainterSave save(painter);
  const PalItem& item = ItemOf(palette, rect);
  const String text = TextOf(rect.id);
  // The font must be set before the text is measured, because the sizes below depend on it.
  if (item.font) painter.SetFont(*item.font);
  const Size textSize = painter.TextSize(text);
  if (r.height == 0) r.height = float(textSize.y);
  // With a height of 20 and a text 60 wide the width becomes 20 * 1.5 + 60 = 90.
  if (r.width == 0) r.width = float(int(r.height * 1.5f + float(textSize.x)));
  const PalItem::State state = BasePalette::StateOf(rect.disabled, rect.pressed);
  const Color textColour = palette.TextColourOf(&item, state);
  const Color tick = rect.disabled ? palette.disabledGrey : Rgb(0x2f, 0xa3, 0x57);

  RectF box(r.x, r.y, r.height, r.height);
  // For a height of 20 the square moves 3 to the left and its frame is drawn 13 wide about the
  // centre.
  box.x -= 0.15f * box.width;
  const QPen pen = MakePen(textColour, Qt::SquareCap, Qt::BevelJoin, palette.LineWidth(1));
  painter.DrawRect(box.ScaledAbout(RectF::kInflateCentre, 0.65f, 0.65f), &pen, nullptr);
  // Moved only after the frame is drawn, so the tick sits higher than the frame and, at 1.2 times
  // the square, reaches beyond it. The returned union includes this shift.
  box.y -= 0.1f * box.height;
  // An unchecked box shows no mark.
  if (rect.checked) DrawSymbolIn(painter, box.ScaledAbout(RectF::kInflateCentre, 1.2f, 1.2f), "V", tick);

  r.SetLeft(box.Right());
  painter.SetPen(QPen(QColor(textColour)));
  painter.DrawTextIn(text, r, 0x81);
  return RectF::United(box, r);
}

RectF DrawItem(BasePalette& palette, Painter& painter, const ActionRect& rect, const RectF& r) {
  return rect.checkBox ? DrawCheckBox(palette, painter, rect, r) : DrawButton(palette, painter, rect, r);
}
