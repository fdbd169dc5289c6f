/*
 * Turns a creation record into the state of a live Qt widget, then forwards everyday operations to
 * that widget. The framework object and the QWidget are two bases of one object, so the methods
 * reach the Qt side through ToQWidget and do nothing, or answer false or null, when there is none.
 * The constructor only stores the id and the record. MakeCaptionLabel has to come before
 * SetupWidget, which ties the label to the widget as its buddy and puts the widget into the layout
 * behind it.
 */
#include "Ze4/win/window/AWidget.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "Ze4/win/window/WidgetCoords.h"

namespace {
// Null until SetTipForgetter plugs a function in; the destructor calls it.
AWidget::WidgetGoneHook tipForgetter = nullptr;

// A colour as a style sheet reads it: translucent ones with their alpha
// first, the order Qt's parser expects of eight hex digits.
QString StyleColour(const QColor& colour) {
  // Opaque red comes out as #ff0000, red with alpha 128 as #80ff0000.
  return colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
}
}  // namespace

Value IdWithValue::GetValue() { return Value(); }

String IdWithValue::GetText() { return String(GetValue().variant.toString()); }

// Reads 0 when there is no value or its text is not a number.
double IdWithValue::GetDouble() { return GetValue().variant.toDouble(); }

// Changes the record only; nothing is redrawn here.
void IdWithValue::SetText(const String& text) {
  if (wprms) wprms->caption = text;
}

// The base gets the address of the member prms before that member is constructed, which works
// because it only stores the pointer. this-> is needed, as the plain name means the parameter.
AWidget::AWidget(IdNum id, Object* owner, const WPrms& prms, int kind)
    : IdWithValue(owner, &this->prms), prms(prms), kind(quint16(kind)) {
  this->id = id;
}

// The derived parts are already gone here, so ToQWidget would answer null for this object; the
// hook can use the pointer only to recognise the widget.
AWidget::~AWidget() {
  if (tipForgetter) tipForgetter(this);
}

void AWidget::SetTipForgetter(WidgetGoneHook hook) { tipForgetter = hook; }

RectGlobal AWidget::GetRectGlobal() const { return RectGlobal(RectF(GlobalRect())); }

Rect AWidget::GlobalRect() const { return GlobalRectOf(this); }

void AWidget::UpdateRect(const RectF& rect) {
  QWidget* widget = ToQWidget(this);
  if (!widget) return;
  if (rect.IsNull())
    widget->update(LocalRectOf(this));
  else
    widget->update(Rect::FromRectF(rect, true));
}

// A cast across to a sibling base, which only dynamic_cast can do. For the same reason it answers
// null while the AWidget constructor still runs.
QWidget* AWidget::ToQWidget(const AWidget* widget) {
  return dynamic_cast<QWidget*>(const_cast<AWidget*>(widget));
}

void AWidget::SetupWidget(const WPrms& given) {
  QWidget* widget = ToQWidget(this);
  if (!widget) return;
  if (given.IsRectGiven()) widget->setContentsMargins(given.ContentsMargins());
  const int numericId = id.Get();
  // These three ids are owner-drawn whatever the record says.
  if (given.IsOwnerDraw() || numericId == 237 || numericId == 238 || numericId == 239) controlState |= kOwnerDrawn;
  widget->setMouseTracking(true);
  // The font, bold included, must be settled before the sizes below, because SizeInPixels converts
  // them with the widget's font.
  if (given.font) {
    widget->setFont(*given.font);
  } else if (AWindow* parent = ParentWindow()) {
    if (QWidget* parentWidget = ToQWidget(parent)) widget->setFont(parentWidget->font());
  }
  if (given.IsNoFocus()) widget->setFocusPolicy(Qt::NoFocus);
  if (given.IsBold()) {
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
  }
  if (given.IsHidden()) widget->hide();
  // A window's caption label is noted only in its own record.
  if (AWidget* caption = given.captionLabel ? given.captionLabel : prms.captionLabel) {
    // As the label's buddy, the widget gets the focus when the label's mnemonic key is pressed.
    if (QLabel* label = qobject_cast<QLabel*>(ToQWidget(caption))) label->setBuddy(widget);
    prms.captionLabel = caption;
  }
  const Size minSize = WPrms::SizeInPixels(given.minSize, widget->font());
  const Size maxSize = WPrms::SizeInPixels(given.maxSize, widget->font());
  // A zero leaves that side free: a minimum of 120 by 0 pixels sets a minimum width of 120 and no
  // minimum height.
  if (minSize.x != 0) widget->setMinimumWidth(minSize.x);
  if (maxSize.x != 0) widget->setMaximumWidth(maxSize.x);
  if (minSize.y != 0) widget->setMinimumHeight(minSize.y);
  if (maxSize.y != 0) widget->setMaximumHeight(maxSize.y);
  if (given.IsDisabled()) widget->setEnabled(false);
  if (given.IsNoFrame())
    if (QFrame* frame = qobject_cast<QFrame*>(widget)) frame->setFrameStyle(0);
  if (given.IsTranslucent()) {
    widget->setAttribute(Qt::WA_NoSystemBackground);
    widget->setAttribute(Qt::WA_TranslucentBackground);
  }
  if (given.IsMouseTransparent()) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  // A background colour without a text colour changes nothing here.
  if (given.textColor.isValid()) {
    if (given.bgColor.isValid()) {
      widget->setStyleSheet(QString("color: %1; background-color: %2;")
                                .arg(StyleColour(given.textColor), StyleColour(given.bgColor)));
    } else {
      widget->setForegroundRole(QPalette::Window);
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Window, given.textColor);
      widget->setPalette(palette);
    }
  }
  if (owner && numericId != 0) PostEvn(new CmdApplyGenericWPrms(id, owner, given), owner);
  // A top-level window never goes into a layout: the layout would make it a
  // child widget of the window being built.
  if (!AsWindow() || !widget->isWindow()) AddToCurrentLayout(this);
}

// The record's caption wins over the translation of the id; when both are empty no label is made.
void AWidget::MakeCaptionLabel(WPrms* caller) {
  ALayout* current = LayoutBuilder::CurrentLayout();
  if (!current || prms.IsNoCaption()) return;
  String text = prms.caption;
  if (text.isEmpty()) text = Tr(id);
  if (text.isEmpty()) return;
  WPrms labelPrms;
  labelPrms.SetStretch(0);
  // A label standing beside its widget is aligned right, towards it; in a vertical box or above
  // the widget it keeps the default alignment.
  if (!dynamic_cast<VBoxLayout*>(current) && !prms.IsCaptionAbove()) labelPrms.AlignRight();
  labelPrms.SetHidden(prms.IsHidden());
  labelPrms.SetFont(prms.font);
  // Opened before the label is made, so that the label lands inside the box.
  OpenCaptionBox(prms);
  Label* label = new Label(text + ": ", owner, labelPrms);
  prms.captionLabel = label;
  if (caller) caller->captionLabel = label;
}

// Later steps override earlier ones. With an initial value of 3 and a bound text of "5" the
// control ends at "5"; with no initial value, a stored property of 7 replaces the "5".
void AWidget::ApplyInitialValue(const WPrms& given) {
  const ValueSetOpts silent(false);
  const QVariant& own = prms.value.variant;
  // A variant that has a type but is null counts as no initial value.
  const bool explicitValue = own.isValid() && !own.isNull();
  if (explicitValue) SetValue(given.value.variant, silent);
  if (given.variantSource) SetValue(QVariant(given.variantSource->toString()), silent);
  if (explicitValue) return;
  Application* app = Application::Get();
  PropsOfIdStore* store = app ? app->Properties() : nullptr;
  if (PropsOfId* property = store ? store->Find(id) : nullptr) SetValue(property->Value(), silent);
}

// --- Simple operations on the Qt widget ---

void AWidget::SetFont(const QFont* font) {
  if (QWidget* w = ToQWidget(this); w && font) w->setFont(*font);
}

void AWidget::SetWindowTitle(const String& title) {
  if (QWidget* w = ToQWidget(this)) w->setWindowTitle(title);
}

void AWidget::SetFocus() {
  if (QWidget* w = ToQWidget(this)) w->setFocus();
}

bool AWidget::IsVisible() const {
  const QWidget* w = ToQWidget(this);
  return w && w->isVisible();
}

bool AWidget::IsFullScreen() const {
  const QWidget* w = ToQWidget(this);
  return w && w->isFullScreen();
}

bool AWidget::IsMaximized() const {
  const QWidget* w = ToQWidget(this);
  return w && w->isMaximized();
}

// setWindowState replaces the whole state, so a maximized flag is dropped. It does not show a
// hidden window; the state takes effect once the window is shown.
void AWidget::ShowFullScreen() {
  if (QWidget* w = ToQWidget(this)) w->setWindowState(Qt::WindowFullScreen);
}

void AWidget::ShowMaximized() {
  if (QWidget* w = ToQWidget(this)) w->setWindowState(Qt::WindowMaximized);
}

void AWidget::ShowNormalState() {
  if (QWidget* w = ToQWidget(this)) w->setWindowState(Qt::WindowNoState);
}

void AWidget::Move(const Point& pos) {
  if (QWidget* w = ToQWidget(this)) w->move(pos);
}

void AWidget::MoveToGlobal(const Point& global) {
  // move expects the parent's coordinates. For a child of a parent at (100, 50) on the screen, the
  // global point (130, 70) becomes (30, 20).
  if (QWidget* w = ToQWidget(this)) w->move(w->mapToParent(w->mapFromGlobal(QPoint(global))));
}

Rect AWidget::Geometry() const { return GeometryOf(this); }

void AWidget::SetVisible(bool on) {
  if (QWidget* w = ToQWidget(this)) w->setVisible(on);
}

void AWidget::EnableWithCaption(bool on) {
  if (QWidget* w = ToQWidget(this)) w->setEnabled(on);
  if (QWidget* label = ToQWidget(prms.captionLabel)) label->setEnabled(on);
}

// Only the direct Qt parent counts: a control inside another control gets null, and SetupWidget
// then copies no font from a window.
AWindow* AWidget::ParentWindow() const {
  const QWidget* w = ToQWidget(this);
  if (!w) return nullptr;
  AWidget* parent = dynamic_cast<AWidget*>(w->parent());
  return parent ? parent->AsWindow() : nullptr;
}

void AWidget::SetBaseBrush(const QBrush& brush) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  QPalette palette = w->palette();
  palette.setBrush(QPalette::Base, brush);
  w->setPalette(palette);
}

void AWidget::SetTextColour(const Color& colour) {
  QWidget* w = ToQWidget(this);
  if (!w) return;
  if (!colour.isValid()) {
    // This replaces the whole palette, so a brush set by SetBaseBrush is lost too.
    w->setPalette(QApplication::palette(w));
    return;
  }
  QPalette palette = w->palette();
  // Labels draw with WindowText and entry fields with Text, so both are set; the inactive and
  // disabled groups keep their colours.
  palette.setColor(QPalette::Active, QPalette::WindowText, colour);
  palette.setColor(QPalette::Active, QPalette::Text, colour);
  w->setPalette(palette);
}
