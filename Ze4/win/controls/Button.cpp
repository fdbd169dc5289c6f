/*
 * Wraps Qt's push button, tool button, check box and radio button as framework controls whose
 * values are integers. Each constructor prepares the parameter record, connects Qt signals to the
 * parent's dealer, chooses the text and joins the current button group; the first two kinds also
 * ask by a QryFmtCtl event for an icon. SetValue holds a notification guard while it changes the
 * Qt state, and GetValue reads that state back. The free icon setters serve both button kinds and
 * choose between drawing an SVG, loading a named icon and scaling a pixmap.
 */
#include "Ze4/win/controls/Button.h"

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QButtonGroup>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/obj/Value.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"

namespace {

// The dealer is the receiver of the connections, so Qt drops them when either the button or the
// dealer is destroyed.
void ConnectButtonSignals(QAbstractButton* button, SignalDealer* dealer) {
  QObject::connect(button, &QAbstractButton::clicked, dealer, &SignalDealer::command);
  QObject::connect(button, &QAbstractButton::toggled, dealer, &SignalDealer::toggled);
  QObject::connect(button, &QAbstractButton::pressed, dealer, &SignalDealer::pressed);
  QObject::connect(button, &QAbstractButton::released, dealer, &SignalDealer::released);
}

String Padded(const String& text) { return String(" ") + text + " "; }

// A checkable button leaves an exclusive group only through an unchecking
// SetValue; the group is exclusive again right afterwards.
void SetChecked(QAbstractButton* button, const QVariant& value) {
  // A plain push button has no state to set, so the value is ignored; CheckedValue likewise gives
  // 0 for it.
  if (!button->isCheckable()) return;
  const bool checked = value.toInt() != 0;
  QButtonGroup* group = button->group();
  if (!checked && group) group->setExclusive(false);
  button->setChecked(checked);
  if (group) group->setExclusive(true);
}

int CheckedValue(const QAbstractButton* button) { return button->isCheckable() && button->isChecked() ? 1 : 0; }

bool AnswerNamesIcon(const QryFmtCtl& query) { return !query.icon.isEmpty(); }

// The key text of the command bound to the id, or empty.
String KeyTextOf(IdNum id) {
  // Without an application there are no bindings to search, and the button simply shows no key.
  Application* app = Application::Get();
  if (!app) return String();
  BindingKey key;
  key.command = id;
  return ShortcutText(FindBindingOfKey(app->Bindings(), key));
}

}  // namespace

// --- Icon setters ---

void SetButtonIcon(QAbstractButton* button, const String& name, const Size& size, float scale) {
  // The SVG test comes first because such a picture is drawn at its final size, whatever the
  // scale, while the other branches work on a finished bitmap.
  if (name.contains(".svg")) {
    SetButtonSvgIcon(button, name, size, scale);
    return;
  }
  if (scale == 1.0f) {
    SetButtonIconByName(button, name, size);
    return;
  }
  const QPixmap pixmap(Icon::FilePath(name));
  // A size of 0 by 0 means the picture's own size: a 20 by 20 file at scale 1.5 becomes 30 by 30.
  // The aspect ratio is not kept when a given size differs in shape.
  const QSize base = (size.x == 0 && size.y == 0) ? pixmap.size() : QSize(size);
  const QSize scaled(qRound(base.width() * scale), qRound(base.height() * scale));
  button->setIcon(QIcon(pixmap.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
  button->setIconSize(QSize(int(base.width() * scale), int(base.height() * scale)));
}

void SetButtonIconByName(QAbstractButton* button, const String& name, const Size& size) {
  // Tested here as well, since ToolButton's constructor calls this function directly.
  if (name.contains(".svg")) {
    SetButtonSvgIcon(button, name, size, 1.0f);
    return;
  }
  const Icon icon(name, size, 1.0f);
  button->setIcon(icon);
  const QSize picture = icon.pixmap(button->geometry().size(), QIcon::Normal, QIcon::Off).size();
  const QSize current = button->iconSize();
  // The icon size is replaced only when the picture exceeds it in one direction, so a larger size
  // set earlier survives.
  if (current.width() < picture.width() || current.height() < picture.height()) button->setIconSize(picture);
}

void SetButtonSvgIcon(QAbstractButton* button, const String& name, const Size& size, float scale) {
  QSize s(int(size.x * scale), int(size.y * scale));
  // With no usable size the picture becomes a square of 60 percent of the button's height, 30 for
  // a height of 50. The scale is reset so that it does not enlarge this square.
  if (s.isNull()) {
    const int side = int(button->height() * 0.6);
    s = QSize(side, side);
    scale = 1.0f;
  }
  const QSize picture(int(s.width() * scale), int(s.height() * scale));
  // Nothing can be painted on an empty image; the button keeps the icon it had.
  if (picture.isEmpty()) return;
  QImage image(picture, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, which would show through wherever the icon does not
  // paint.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is converted to a pixmap.
    Painter painter(&image);
    ComposeIcon(painter, name);
  }
  button->setIcon(QIcon(QPixmap::fromImage(image, Qt::DiffuseAlphaDither)));
  button->setIconSize(image.size());
}

// --- Button ---

WPrms& Button::Prepared(WPrms& prms) { return prms.SetNoCaption(); }

// Prepared runs while the base's arguments are evaluated, so the base constructor already receives
// the record without a caption of its own. It changes the caller's record, which the body goes on
// using.
Button::Button(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QPushButton>(id, parent, Prepared(prms), KindButton) {
  ConnectButtonSignals(this, &parent->dealer);
  setAttribute(Qt::WA_TranslucentBackground);

  // The text is the record's value if there is one, else its caption, else the translation of the
  // id.
  String text = Tr(id);
  const String given = prms.value.variant.toString();
  if (!given.isEmpty())
    text = given;
  else if (!prms.caption.isEmpty())
    text = prms.caption;
  const String key = KeyTextOf(id);
  // A bound key is appended to the text, as in "Save  (Ctrl+S)".
  if (!key.isEmpty() && prms.IsLinkEvents()) text += String("  (") + key + ")";
  if (!prms.IsOwnerDraw() && !prms.IsIconOnly()) setText(Padded(text));

  // Equal minimum and maximum heights fix the height. Otherwise the metric decides, but never
  // below 42: 37.8 pixels give 42, 60.5 give 60. With IsKeepCaption no minimum is set in that
  // case.
  int h = (prms.maxSize.y != 0 && prms.maxSize.y == prms.minSize.y) ? prms.maxSize.y : 0;
  if (h == 0 && !prms.IsKeepCaption()) {
    ScreenMetric metric;
    metric.Init(Rect(), 0);
    metric.SetMinMm(10);
    h = qMax(42, int(metric.Pixels()));
  }
  if (h != 0) setMinimumHeight(h);
  if (prms.minSize.x != 0 && prms.minSize.x == prms.maxSize.x) setMinimumWidth(prms.minSize.x);

  if (!prms.IsOwnerDraw()) {
    QryFmtCtl query(parent, id);
    SendEvn(query, parent);
    Application* app = Application::Get();
    Window* main = app ? app->MainWindow() : nullptr;
    // The main window is asked only when the parent left the query unhandled, so a parent's answer
    // takes precedence.
    if (query.IsNotHandled() && main) SendEvn(query, main);
    if (AnswerNamesIcon(query)) SetIcon(query.icon, query.iconSize, query.scale);
  }
  if (prms.IsWrap()) setDefault(true);
  if (prms.IsInParent()) setAutoDefault(true);
  if (prms.IsCheckable()) setCheckable(true);
  JoinCurrentButtonGroup(this);
}

void Button::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  // The guard must be a named local: Qt emits toggled inside setChecked, and a temporary would be
  // gone by then.
  const Incrementer guard = NotifyGuard(opts);
  SetChecked(this, value);
}

Value Button::GetValue() { return Value(CheckedValue(this)); }

void Button::ShowText(const String& text) { setText(text); }

void Button::SetIcon(const String& name, const Size& size, float scale) { SetButtonIcon(this, name, size, scale); }

// --- ToolButton ---

WPrms& ToolButton::Prepared(WPrms& prms) { return prms.SetNoCaption(); }

ToolButton::ToolButton(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QToolButton>(id, parent, Prepared(prms), KindToolButton) {
  ConnectButtonSignals(this, &parent->dealer);

  String text = Tr(id);
  const String given = prms.value.variant.toString();
  if (!given.isEmpty()) text = given;
  if (!prms.IsOwnerDraw() && !prms.IsIconOnly()) {
    // Unlike in Button, the translation comes before the caption, which serves only when both
    // value and translation are empty.
    if (text.isEmpty()) text = prms.caption;
    setText(Padded(text));
  }
  setToolButtonStyle(prms.IsIconOnly() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);

  QryFmtCtl query(parent, id);
  // Only the parent is asked here; there is no second try with the main window.
  SendEvn(query, parent);
  if (AnswerNamesIcon(query)) SetButtonIconByName(this, query.icon, Size(0, 0));

  if (prms.maxSize.y != 0 && prms.maxSize.y == prms.minSize.y) setGeometry(QRect(0, 0, 0, prms.maxSize.y));
  if (prms.IsCheckable()) setCheckable(true);
  JoinCurrentButtonGroup(this);
}

void ToolButton::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  SetChecked(this, value);
}

Value ToolButton::GetValue() { return Value(CheckedValue(this)); }

void ToolButton::SetIcon(const String& name, const Size& size, float scale) {
  SetButtonIcon(this, name, size, scale);
}

// --- CheckBox ---

WPrms& CheckBox::Prepared(WPrms& prms) { return prms.SetNoCaption().SetTranslucent(); }

CheckBox::CheckBox(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QCheckBox>(id, parent, Prepared(prms), KindCheckBox) {
  QObject::connect(this, &QCheckBox::stateChanged, &parent->dealer, &SignalDealer::stateChanged);
  setText(prms.caption.isEmpty() ? Tr(id) : prms.caption);
  setAutoFillBackground(false);
  ApplyInitialValue(prms);
  JoinCurrentButtonGroup(this);
}

void CheckBox::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  // 0 unchecks, -1 gives the partial state and any other number checks: a 5 is stored as checked
  // and read back as 1.
  const int n = VariantToInt(value);
  setCheckState(n == 0 ? Qt::Unchecked : n == -1 ? Qt::PartiallyChecked : Qt::Checked);
}

Value CheckBox::GetValue() {
  switch (checkState()) {
    case Qt::Unchecked: return Value(0);
    case Qt::PartiallyChecked: return Value(-1);
    default: return Value(1);
  }
}

// --- RadioButton ---

WPrms& RadioButton::Prepared(WPrms& prms) { return prms.IsKeepCaption() ? prms : prms.SetNoCaption(); }

RadioButton::RadioButton(IdNum id, Object* parent, WPrms& prms)
    : TQControl<QRadioButton>(id, parent, Prepared(prms), KindRadioButton) {
  // Only toggled is connected. When the choice moves within a group, Qt emits it for the button
  // switched off as well as for the one switched on.
  QObject::connect(this, &QAbstractButton::toggled, &parent->dealer, &SignalDealer::toggled);
  if (!prms.IsOwnerDraw()) setText(prms.caption.isEmpty() ? Tr(id) : prms.caption);
  ApplyInitialValue(prms);
  JoinCurrentButtonGroup(this);
}

void RadioButton::SetValue(const QVariant& value, const ValueSetOpts& opts) {
  const Incrementer guard = NotifyGuard(opts);
  setChecked(VariantToInt(value) != 0);
}

Value RadioButton::GetValue() { return Value(isChecked() ? 1 : 0); }

// Makes the whole widget clickable, where Qt would accept only the indicator and the text.
bool RadioButton::hitButton(const QPoint&) const { return true; }
