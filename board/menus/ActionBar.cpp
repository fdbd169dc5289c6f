/*
 * Builds, paints and runs the desk's button bar: a status text on the left, an optional web link
 * and a row of icon buttons. An outer bar holds two inner bars, one for normal play and one for
 * the gift player, and ShowForMode shows one of them. The text lives in the outer bar under a
 * mutex, and the inner bars read it there when they paint. Event routes what arrives: drawing,
 * tool tips, hiding and the link are dealt with here, while other commands and the keys go on to
 * the main board.
 */
#include "board/menus/ActionBar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtCore/QThread>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QToolButton>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/Forwarding.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/shell/WebUrl.h"
#include "Ze4/win/window/CommandBinding.h"
#include "Ze4/win/window/Drag.h"
#include "Ze4/win/window/MessageBox.h"
#include "board/desk/DeskBars.h"
#include "board/desk/DeskWindow.h"
#include "board/desk/KwAppDesk.h"
#include "puzzle/model/Puzzle.h"

namespace {
// Only its address is used: ClassTag returns it as the tag of this class.
int WAcBarClassMarker() { return 30; }

// The mode's flag word when the bar asks whether a control is made at all.
enum : quint16 { kBuildQuery = 0x12 };
// kAnswerKeep is the answer that leaves the bar in place; any other answer to the question hides
// it.
enum : int { kChangedOptions = 87, kDraggedPiece = 12354, kAnswerKeep = 131, kBoxKind = 290 };

const Color kBarGrey(216, 216, 216);
const Color kTopLine(80, 80, 80);
const Color kText(64, 80, 128);
const Color kHint(16, 96, 48);
const Color kHover(168, 216, 250);

// The first bar built as an outer one; its destructor clears this again. GetText reads the shared
// text through it.
WAcBar* outerBar = nullptr;
// A hook that is set takes the place of the desk or puzzle lookup it stands for; an unset one
// falls back to that lookup.
WAcBar::DeskHooks deskHooks;
// Tool tips of every bar are built one at a time.
QMutex tipMutex;

bool MiniImageShown() {
  if (deskHooks.miniImageShown) return deskHooks.miniImageShown();
  KwAppDesk* desk = KwAppDesk::Get();
  return desk && desk->miniImage && desk->miniImage->isVisible();
}

bool PuzzleCompleted() {
  if (deskHooks.puzzleCompleted) return deskHooks.puzzleCompleted();
  Puzzle* puzzle = Puzzle::Current();
  return puzzle && puzzle->IsCompleted();
}

// Null without a desk or a board, so callers test it before forwarding.
QWidget* MainBoard() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->MainBoard() : nullptr;
}

// Each channel a x (1 - t) + b x t, truncated.
Color Blend(const Color& a, const Color& b, float t) {
  // With t = 0.07, 168 against 0 gives 156.24, cut to 156.
  auto mix = [t](int x, int y) { return int(float(x) * (1.0f - t) + float(y) * t); };
  return Color(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()),
               mix(a.alpha(), b.alpha()));
}

// The width of a button that shows its caption beside its icon, as
// DrawButton lays the two out: a pixel of border, the icon square, the gap,
// the caption and a little room after it.
int CaptionedWidth(const QWidget& button, int height, const String& caption) {
  // The factor is held at 1 or more here, so the gap never falls below 4 pixels.
  const float factor = deskbars::Factor() < 1.0f ? 1.0f : deskbars::Factor();
  const int icon = int(0.9f * float(height));
  const int gap = int(4.0f * factor);
  // At height 28 and factor 1 the icon is 25 and the gap 4, so the width is 35 plus the caption's.
  return 1 + icon + gap + button.fontMetrics().horizontalAdvance(caption) + gap + 1;
}

String OneLine(String text) {
  // The pair goes first; otherwise a Windows line end would leave two spaces instead of one.
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QChar('\n'), QChar(' '));
  text.replace(QChar('\r'), QChar(' '));
  return text;
}
}  // namespace

const int WAcBar::kCommands[kCommandCount] = {13023, 13026, 13032, 12456, 13009, 12470, 13088,
                                              159,   13063, 13021, 13016, 169,   164};

// At factor 1 the button is 36 x 27, the margin 2 and the bar 27 + 2 + 3 = 32 high; at factor 2
// they are 60 x 46, 4 and 46 + 4 + 7 = 57.
WAcBar::Sizes WAcBar::SizesFor(float factor) {
  // Buttons never get smaller than 28 pixels high; the sizes are worked in
  // single precision, so 23 x 28/23 comes out just under 28.
  const float buttons = 23.0f * factor < 28.0f ? 28.0f / 23.0f : factor;
  Sizes sizes;
  sizes.button = Size(int(30.0f * buttons), int(23.0f * buttons));
  sizes.margin = int(2.0f * factor);
  // Top margin m and bottom margin 2m - 1, the same two that BuildButtons gives its row; change
  // both together.
  sizes.height = sizes.button.y + sizes.margin + (sizes.margin + sizes.margin - 1);
  return sizes;
}

// The order of kCommands is the order of the buttons. The gift player's list lacks two of them,
// and BuildButtons may drop more when the mode disallows them.
ArrayR<int> WAcBar::CommandList(bool gift) {
  ArrayR<int> list;
  for (int id : kCommands) {
    if (gift && (id == 13021 || id == 12456)) continue;
    list.Add(id);
  }
  return list;
}

WAcBar::WAcBar(Object* parent, bool inner, const KwAppMode& mode)
    : Window(IdNum(0), parent, WPrms()), inner(inner), gift((mode.giftPlayer & 1) != 0) {
  const Sizes sizes = SizesFor(deskbars::Factor());
  buttonSize = sizes.button;
  margins = Rect(0, sizes.margin, 0, sizes.margin);
  setMinimumHeight(sizes.height);
  setMaximumHeight(sizes.height);
  // An inner bar returns before the part that creates bars, which is what ends the recursion of
  // this constructor.
  if (inner) {
    BuildButtons(mode);
    SetText(String());
    return;
  }
  if (!outerBar) outerBar = this;
  {
    LayoutBuilder builder(this);
    ALayout* column = builder.BeginV();
    column->Layout()->setContentsMargins(0, 0, 0, 0);
    normalBar = new WAcBar(this, true, KwAppMode());
    column->Layout()->addWidget(normalBar);
    KwAppMode giftMode;
    giftMode.giftPlayer = 1;
    giftBar = new WAcBar(this, true, giftMode);
    column->Layout()->addWidget(giftBar);
    // Normal play is the starting state; ShowForMode swaps the two later.
    giftBar->hide();
    column->AddSpacing(12);
    builder.End();
  }
  hide();
  SetText(String());
}

WAcBar::~WAcBar() {
  // Inner bars and further outer ones are destroyed without touching the registered one.
  if (outerBar == this) outerBar = nullptr;
}

WAcBar* WAcBar::Outer() { return outerBar; }

const void* WAcBar::ClassTag() const { return reinterpret_cast<const void*>(&WAcBarClassMarker); }

void WAcBar::SetDeskHooks(const DeskHooks& hooks) { deskHooks = hooks; }
const WAcBar::DeskHooks& WAcBar::Hooks() { return deskHooks; }

// The controls die at once, so no pointer to one may be kept across a rebuild.
void WAcBar::ClearControls() {
  // A rebuild replaces the controls; the old ones and their layout go first
  // so that the bar never holds two rows.
  const QList<QWidget*> children = findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) delete child;
  // Qt refuses a new layout on a widget that still has one.
  delete layout();
}

// Runs in an inner bar's constructor and again when the options change, so it must work on an
// empty bar as well as on a filled one.
void WAcBar::BuildButtons(const KwAppMode& mode) {
  ClearControls();
  const int m = margins.y;
  const ArrayR<int> commands = CommandList((mode.giftPlayer & 1) != 0);
  LayoutBuilder builder(this);
  ALayout* row = builder.BeginH();
  row->Layout()->setContentsMargins(2, m, 0, 2 * m - 1);
  {
    LayoutScope statusBox(builder.BeginH(WPrms().SetStretch(30)));
    WPrms prms;
    prms.SetNoCaption().SetStretch(30);
    // Keeps room for about 80 characters of text, measured in the bar's own font.
    prms.SetMinWidth(QFontMetrics(font()).horizontalAdvance(QString("Ak").repeated(40)));
    auto* status = new Label(IdNum(kStatusLabel), this, prms);
    // The label stays empty and only holds the space; Paint draws the text directly on the bar.
    status->setText(QString());
  }
  if (mode.Allows(IdNum(kWebLink), kBuildQuery)) {
    LayoutScope linkBox(builder.BeginH(WPrms().SetStretch(30)));
    ALayout* box = linkBox.Layout();
    box->AddStretch(5);
    KwApp* app = KwApp::Get();
    const String html = app ? app->WebLinkHtml() : String();
    WPrms prms;
    prms.SetNoCaption().AlignVCenter().SetLinkEvents();
    prms.SetValue(::Value(QVariant(QString(html))));
    new Label(IdNum(kWebLink), this, prms);
    box->AddStretch(5);
  }
  {
    LayoutScope buttonBox(builder.BeginH(WPrms().SetStretch(30)));
    ALayout* box = buttonBox.Layout();
    box->AddStretch(10);
    auto common = [] {
      WPrms prms;
      // The bar draws its buttons itself: their hover and on states and
      // icons come from the command's format answer.
      prms.SetOwnerDraw().SetIconOnly();
      prms.ctlFlags |= WPrms::kNoFocus;
      return prms;
    };
    for (int id : {int(kHideBar), int(kCaptionButton)}) {
      if (!mode.Allows(IdNum(id), kBuildQuery)) continue;
      WPrms prms = common();
      // Only the height is settled here; the width follows from the caption, through the minimum
      // set below.
      prms.SetIconOnly(false).SetFixedSize(0, buttonSize.y);
      auto* button = new ToolButton(IdNum(id), this, prms);
      // The bar paints the caption beside the icon itself, so Qt knows
      // nothing of it: the button must be made wide enough for both, or the
      // caption is cut after its first letter.
      if (QWidget* widget = AWidget::ToQWidget(button))
        widget->setMinimumWidth(CaptionedWidth(*widget, buttonSize.y, Tr(IdNum(id))));
    }
    for (int i = 0; i < commands.Count(); ++i) {
      const int id = commands.At(i);
      if (!mode.Allows(IdNum(id), kBuildQuery)) continue;
      WPrms prms = common();
      prms.SetFixedSize(buttonSize);
      new ToolButton(IdNum(id), this, prms);
    }
    // Room at the right end, a third of a button: 11 pixels for a width of 36.
    box->AddSpacing(int(float(buttonSize.x) * 0.33f));
  }
  builder.End();
  setFocusPolicy(Qt::NoFocus);
}

// A given text is stored with a leading star, which tells Paint to use the hint colour: "Hi", line
// end, "there" becomes "*Hi there". An empty one brings back the translated default without a
// star.
void WAcBar::SetText(const String& given) {
  String stored = given.isEmpty() ? Tr(IdNum(kTextDefault)) : String("*") + given;
  stored = OneLine(stored);
  {
    // The lock covers the assignment alone; translating and repainting happen outside it.
    QMutexLocker lock(&textMutex);
    text = stored;
  }
  RepaintSoon();
}

void WAcBar::RepaintSoon() {
  // The text may come from any thread; widgets are repainted on the main one.
  auto repaint = [this] {
    update();
    if (normalBar) normalBar->update();
    if (giftBar) giftBar->update();
  };
  // The queued call is bound to this bar, so Qt drops it if the bar is destroyed first.
  if (QThread::currentThread() == thread())
    repaint();
  else
    QMetaObject::invokeMethod(this, repaint, Qt::QueuedConnection);
}

// While an outer bar exists, a text set on an inner bar is stored but not shown.
String WAcBar::GetText() {
  // Inner bars show the outer bar's text, read under the outer bar's lock.
  const WAcBar* source = outerBar ? outerBar : this;
  QMutexLocker lock(&source->textMutex);
  return source->text;
}

// This bar's own text, whether or not an outer bar exists.
String WAcBar::StoredText() const {
  QMutexLocker lock(&textMutex);
  return text;
}

void WAcBar::ShowForMode() {
  // Inner bars have no bars of their own, so the call does nothing on them.
  if (!normalBar || !giftBar) return;
  const bool giftMode = deskbars::GiftPlayer();
  normalBar->setVisible(!giftMode);
  giftBar->setVisible(giftMode);
}

// A pressed button counts as on whatever its command; otherwise just the two commands below have a
// lasting on state.
bool WAcBar::IsButtonOn(IdNum id, bool down) {
  if (down) return true;
  if (id.Is(kMiniImage)) return MiniImageShown();
  if (id.Is(kHelpsOnBoard)) {
    if (deskHooks.helpsOnBoard) return deskHooks.helpsOnBoard();
    Puzzle* puzzle = Puzzle::Current();
    return puzzle && (puzzle->state & 0x8) != 0;
  }
  return false;
}

void WAcBar::Paint(CmdPaint& paint) {
  Painter& painter = *paint.painter;
  const Rect all(0, 0, width(), height());
  painter.FillRect(RectF(all), kBarGrey);
  {
    QPen pen{QColor(kTopLine)};
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.SetPen(pen);
    painter.Qp()->drawLine(QPointF(0, 0), QPointF(all.Right(), 0));
  }
  textColour = kText;
  hintColour = kHint;
  Rect area = all;
  if (AWidget* hide = FindChild(IdNum(kHideBar))) {
    // The width is not reduced when x moves by 8 below: with the button at 600 the width is 588
    // and the text ends at 596.
    if (QWidget* button = AWidget::ToQWidget(hide)) area.width = button->x() - 12 - area.x;
  }
  area.x += 8;
  area.y += 2;
  area.height -= 4;
  String shown = GetText();
  Color colour = textColour;
  // The star is SetText's mark and is never drawn.
  if (shown.startsWith(QChar('*'))) {
    shown.remove(0, 1);
    colour = hintColour;
  }
  Application* app = Application::Get();
  if (app && app->SmallFont()) painter.SetFont(*app->SmallFont());
  painter.SetPenColor(colour);
  painter.Qp()->drawText(QRect(area), int(Qt::AlignLeft | Qt::AlignVCenter), shown);
  paint.SetHandled();
}

void WAcBar::DrawButton(CmdDrawItem& item) {
  Painter& painter = *item.painter;
  painter.SetAntialias(true);
  QWidget* widget = AWidget::ToQWidget(item.control);
  auto* button = qobject_cast<QToolButton*>(widget);
  // A control that is not a tool button is left undrawn.
  if (!button) return;
  const IdNum id = item.id;
  Rect rect(0, 0, button->width(), button->height());

  QryFmtCtl format(this, id);
  // The application fills in the icon for this command; without an application the spec stays
  // empty and no icon is drawn.
  if (Application* app = Application::Get()) SendEvn(format, app);
  String spec = format.icon;

  const bool on = IsButtonOn(id, button->isDown());
  if (on) {
    painter.FillRect(RectF(rect), Blend(kHover, deskbars::DefaultTextColour(), 0.07f));
  } else if (button->underMouse()) {
    painter.FillRect(RectF(rect), kHover);
  }
  // IsButtonOn has no case for this command, so the other icon appears only while the button is
  // pressed.
  if (on && id.Is(kCloseAll)) spec = String("off.svg #f8f400 @.15,.15,.7,.7");

  const bool captioned = id.Is(kHideBar) || id.Is(kCaptionButton);
  Rect captionRect;
  if (!spec.isEmpty()) {
    rect = Rect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
    QImage image;
    float scale = 1.0f;
    if (spec.contains(QLatin1String(".svg"))) {
      // Drawn at its final size, 24 pixels for a height of 27, so scale stays 1; the named icons
      // below are stretched by the desk's factor instead.
      const int side = int(0.9f * float(button->height()));
      if (side > 0) {
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        Painter glyph(&image);
        ComposeIcon(glyph, spec);
      }
    } else {
      const QIcon icon = IconFromName(spec);
      const QSize size = icon.actualSize(button->size());
      if (!size.isEmpty()) image = icon.pixmap(size).toImage();
      scale = deskbars::Factor();
    }
    if (!image.isNull()) {
      QRectF place(0, 0, image.width() * scale, image.height() * scale);
      if (!captioned) {
        place.moveCenter(QRectF(QRect(rect)).center());
        place.translate(-1, 0);
      } else {
        place.moveLeft(rect.x);
        place.moveTop(rect.y + scale);
        place.moveTop(rect.y + (rect.height - place.height()) / 2.0);
        // An icon of 24 pixels placed at 1 ends at 25, and at scale 1 the caption starts at 29, as
        // CaptionedWidth reckons.
        captionRect = Rect(int(place.right() + 4.0f * scale), 0, 0, button->height());
        captionRect.width = button->width() - captionRect.x;
      }
      painter.Qp()->drawImage(place, image);
    }
  }
  if (captioned) {
    // With no icon, or no room beside it, the caption takes the whole button.
    if (captionRect.width <= 0) captionRect = Rect(0, 0, button->width(), button->height());
    painter.SetPenColor(kText);
    painter.Qp()->drawText(QRect(captionRect), int(Qt::AlignLeft | Qt::AlignVCenter), Tr(id));
  }
  item.SetHandled();
}

void WAcBar::FillToolTip(QryToolTip& query) {
  // Held through both SendEvn calls: a handler that asked for another bar tip on the same thread
  // would deadlock, since QMutex is not recursive.
  QMutexLocker lock(&tipMutex);
  IdNum id = query.hover.id;
  // The id is swapped before anyone is asked, so name, shortcut and extra text all match the
  // current state.
  if (id.Is(kMiniImage)) id = IdNum(MiniImageShown() ? 13025 : 13024);
  if (id.Is(kGiftTip) && deskbars::GiftPlayer() && PuzzleCompleted()) id = IdNum(12457);
  query.hover.id = id;

  Application* app = Application::Get();
  const bool hadBit = (query.flag1 & 1) != 0;
  // The bit is raised just for the application's turn and taken back if the caller had not set it.
  query.flag1 |= 1;
  if (app) SendEvn(query, app);
  if (!hadBit) query.flag1 &= ~quint32(1);
  const String given = query.tip;

  String shortcut;
  if (app) {
    // Asked in the main board's name; a shortcut text in the answer wins over the one from the key
    // bindings.
    QryFmtCtl format(KwAppDesk::Get() ? static_cast<Object*>(KwAppDesk::Get()->MainBoard()) : nullptr, id);
    SendEvn(format, app);
    shortcut = format.text2;
    if (shortcut.isEmpty())
      shortcut = ShortcutText(FindBindingOfKey(app->Bindings(), BindingKey{id, 0, false}));
  }
  // The hide button keeps whatever tip the application gave, without name or shortcut.
  if (id.Is(kHideBar)) return;
  String tip = Tr(id);
  if (!shortcut.isEmpty()) tip += String(QString("&nbsp;").repeated(10)) + shortcut;
  // The application's text goes below the name and shortcut, under a line of 50 underscores.
  if (!given.isEmpty()) tip += String("\n") + String(QString("_").repeated(50)) + String("\n\n") + given;
  query.tip = tip.trimmed();
}

long WAcBar::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    // A refused command ends here and does not reach the window base class either.
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    if (command.cmd.Is(kHideBar)) {
      // Starts as keep, so with neither a hook nor a desk to ask, the bar stays.
      int answer = kAnswerKeep;
      if (deskHooks.askHide) {
        answer = deskHooks.askHide();
      } else if (KwAppDesk* desk = KwAppDesk::Get()) {
        MessageBox box(dynamic_cast<AWindow*>(dynamic_cast<AWidget*>(desk->DialogParent())), IdNum(kTextHideAsk),
                       kBoxKind);
        answer = box.Exec(false);
      }
      if (answer != kAnswerKeep) {
        if (deskHooks.hideBar)
          deskHooks.hideBar();
        else if (WKwDesk* desk = WKwDesk::Get())
          desk->SetAcBarShown(false);
      }
    } else if (command.cmd.Is(kWebLink)) {
      if (deskHooks.openWebPage)
        deskHooks.openWebPage(String("index.html"));
      else if (Application* app = Application::Get())
        MakeWebUrl(app, String("index.html"), WwwParms().SetOrigin(QChar('g')));
    } else if (QWidget* board = MainBoard()) {
      // Without a main board the command is dropped, yet still counts as handled.
      ForwardEvn(event, this, dynamic_cast<Object*>(board));
    }
  } else if (event.kind == EvnChangeGlobal::evnKind) {
    event.SetHandled();
    // Inner bars only: BuildButtons deletes the direct children, which in the outer bar are the
    // two inner bars.
    if (static_cast<EvnChangeGlobal&>(event).id.Is(kChangedOptions) && inner) {
      KwAppMode mode;
      // The event carries no mode, so the bar's kind is restored from what the constructor kept.
      mode.giftPlayer = gift ? 1 : 0;
      BuildButtons(mode);
    }
    update();
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    if (QWidget* board = MainBoard()) ForwardEvn(event, this, dynamic_cast<Object*>(board));
  } else if (event.kind == EvnDrag::evnKind) {
    auto& drag = static_cast<EvnDrag&>(event);
    auto* dragged = dynamic_cast<IdWithValue*>(drag.dragable);
    // A dragged piece is stopped at the bar; other drags go on to the base class.
    if (dragged && dragged->Id().Is(kDraggedPiece)) {
      event.SetHandled();
      event.SetStopped();
    }
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    Paint(static_cast<CmdPaint&>(event));
  } else if (event.kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    DrawButton(static_cast<CmdDrawItem&>(event));
  } else if (event.kind == EvnFocus::evnKind) {
    if (static_cast<EvnFocus&>(event).gotFocus) {
      event.SetHandled();
      // Focus that lands on the bar moves on to the board, so that typed keys reach it directly.
      if (QWidget* board = MainBoard()) board->setFocus();
    }
  } else if (event.kind == QryToolTip::evnKind) {
    event.SetHandled();
    FillToolTip(static_cast<QryToolTip&>(event));
  }
  // Unhandled events and those marked for the base go to the window; the rest end here.
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}
