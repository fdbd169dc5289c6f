/*
 * Turns a text and a kind word into a box on the screen and the user's click into a button id.
 * CutMarks has to run before MakeButtons, since the marks it collects become captions. MUBox does
 * both in BuildLayout and then waits in Exec; MessageBox does both in SetUp and hands the buttons
 * to Qt in Exec. Each Exec asks RememberedAnswer before showing and calls StoreAnswer afterwards.
 * The last part gives the shell two callbacks that ask through these boxes.
 */
#include "Ze4/win/window/MessageBox.h"

#include <QtCore/QPointer>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "Ze4/obj/DeleteGuard.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/obj/ScreenMetric.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/controls/Font.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/MarkupText.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "Ze4/win/shell/Translator.h"

EvnKind EvnInMUBox::evnKind;
EvnKind CmdMUBox::evnKind;
EvnKind EvnWhileCreatingWindow::evnKind;

namespace {

// QMessageBox's role numbers as button definitions carry them.
enum : int { kNoRole = -1, kAcceptRole = 0, kRejectRole = 1, kActionRole = 3, kYesRole = 5, kNoAnswerRole = 6 };

const char* const kDontAskGroup = "dontAsk";

BaseMessageBox::ModifierSource modifierSource = nullptr;

// Control flags of labels that the box paints itself.
enum : quint32 { kHaloLabel = 0x2000000, kEngravedLabel = 0x4000000 };

// The highest icon bit of the kind word, or 0.
int IconBit(int kind) {
  // Listed from the highest bit down, so a kind of 0x5, warning with information, answers 0x4.
  for (int bit : {BaseMessageBox::kCritical, BaseMessageBox::kWarning, BaseMessageBox::kQuestion,
                  BaseMessageBox::kInformation})
    if (kind & bit) return bit;
  return 0;
}

QStyle::StandardPixmap StylePixmap(int iconBit) {
  switch (iconBit) {
    case BaseMessageBox::kCritical: return QStyle::SP_MessageBoxCritical;
    case BaseMessageBox::kWarning: return QStyle::SP_MessageBoxWarning;
    case BaseMessageBox::kQuestion: return QStyle::SP_MessageBoxQuestion;
    // BuildLayout makes no icon for 0, so from there this case stands for kInformation.
    default: return QStyle::SP_MessageBoxInformation;
  }
}

QMessageBox::Icon MessageIcon(int iconBit) {
  switch (iconBit) {
    case BaseMessageBox::kCritical: return QMessageBox::Critical;
    case BaseMessageBox::kWarning: return QMessageBox::Warning;
    case BaseMessageBox::kQuestion: return QMessageBox::Question;
    case BaseMessageBox::kInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

Settings* UserStore() {
  Application* app = Application::Get();
  return app ? app->UserSettings() : nullptr;
}

// QVariant::toInt gives 0 for a value that is no number, and the callers read 0 as no kept choice.
int StoredChoice(Settings& store, const String& key) {
  return ReadSetting(store, String(kDontAskGroup), key).variant.toInt();
}

// While a box waits for the user: no busy cursor shows over it, and the
// application counts the open modal boxes through command 22.
class ModalBoxScope {
 public:
  ModalBoxScope() { Tell(1); }
  ~ModalBoxScope() { Tell(0); }
  ModalBoxScope(const ModalBoxScope&) = delete;
  ModalBoxScope& operator=(const ModalBoxScope&) = delete;

 private:
  static void Tell(int open) {
    if (Application* app = Application::Get()) SendCommand(app, IdNum(BaseMessageBox::kModalCommand), open);
  }

  // As a member it is built before the constructor's body and destroyed after the destructor's, so
  // the pause already holds when command 22 goes out with 1 and still holds when it goes out with
  // 0.
  OPleaseWaitPauser pauser;
};

}  // namespace

// --- The shared description ---

String BaseMessageBox::CutMarks(const String& text) {
  String rest = text;
  // Each round cuts one pair, and a "!" pair only when no complete "@" pair is left. The text
  // loses four characters every time, so the loop ends; an opening without its closing stays in
  // the text.
  for (;;) {
    String key;
    int open = -1;
    int close = -1;
    for (const char* pair : {"@", "!"}) {
      const QString begin = QStringLiteral("{") + QLatin1String(pair);
      const QString end = QLatin1String(pair) + QStringLiteral("}");
      open = rest.indexOf(begin);
      close = open >= 0 ? rest.indexOf(end, open + 2) : -1;
      if (close >= 0) {
        key = String(pair);
        break;
      }
    }
    if (key.isEmpty()) break;
    String part(rest.mid(open + 2, close - open - 2));
    rest = String(rest.left(open) + part + rest.mid(close + 2));
    // Only the caption gets the capital, since rest was put together before. "Do you want to
    // {@save@} it?" leaves "Do you want to save it?" in the message and adds the mark "@,Save".
    if (!part.isEmpty()) part[0] = part.at(0).toUpper();
    marks.Add(String(key + QLatin1Char(',') + part));
  }
  // Searched once the marks are gone: in "{@ignore@}" the opening itself contains "@i" and would
  // otherwise cut the message there.
  const int info = rest.indexOf(QStringLiteral("@i"));
  if (info >= 0) {
    informative = String(rest.mid(info + 2));
    rest = String(rest.left(info));
  }
  return rest;
}

String BaseMessageBox::FindMark(const String& key) const {
  for (int i = 0; i < marks.Count(); ++i) {
    const QStringList parts = marks.At(i)->split(QLatin1Char(','));
    if (parts.value(0) == key) return String(parts.value(1));
  }
  return String();
}

void BaseMessageBox::EnsureMark(const String& key) {
  if (!FindMark(key).isEmpty()) return;
  const int textId = key == QLatin1String("!") ? kSecondMarkId : kFirstMarkId;
  marks.Add(String(key + QLatin1Char(',') + Tr(IdNum(textId))));
}

void BaseMessageBox::AddButtonDef(IdNum id, const WPrms& def) { buttons.Add(id, def); }

void BaseMessageBox::MakeButtons(int kind, const WPrms& boxPrms) {
  WPrms model;
  model.SetOwnerDraw(boxPrms.IsOwnerDraw());
  model.minSize = boxPrms.minSize;
  model.maxSize = boxPrms.maxSize;
  auto add = [&](int id, int role, bool isDefault, const String& caption) {
    WPrms def = model;
    def.SetButtonRole(role).SetWrap(isDefault).SetCaption(caption);
    AddButtonDef(IdNum(id), def);
  };
  // The order of these tests is the order of the definitions, and DefaultButtonId takes the first
  // one with wrap set, which is how a definition marks a default. With kOk and kYes together it
  // answers 130.
  if (kind & kOk) add(kOkId, kAcceptRole, true, String());
  if (kind & kCancel) add(kCancelId, kRejectRole, false, String());
  if (kind & kAction) add(kActionId, kActionRole, true, String());
  if (kind & kFirstMark) {
    EnsureMark(String("@"));
    // Without OK the custom button takes over the accept role and the default. With kind 0x110 OK
    // keeps both, and the custom button gets role -1, which MessageBox::AddButton treats as an
    // action.
    const bool alone = (kind & kOk) == 0;
    add(kFirstMarkId, alone ? kAcceptRole : kNoRole, alone, FindMark(String("@")));
  }
  if (kind & kSecondMark) {
    EnsureMark(String("!"));
    add(kSecondMarkId, kRejectRole, false, FindMark(String("!")));
  }
  // Read after the kFirstMark block, so a default caption added there also fills the "%1" of Yes
  // and No. With the mark "@,Save" the word is "Save"; with no mark at all "%1" is replaced by
  // nothing.
  const String word = FindMark(String("@"));
  if (kind & kYes) add(kYesId, kYesRole, true, String(Tr(IdNum(kYesText)).replace(QLatin1String("%1"), word)));
  if (kind & kNo) add(kNoId, kNoAnswerRole, false, String(Tr(IdNum(kNoText)).replace(QLatin1String("%1"), word)));
  if (kind & kHelp) add(kHelpId, kNoAnswerRole, false, String());
}

IdNum BaseMessageBox::DefaultButtonId() const {
  for (int i = 0; i < buttons.Count(); ++i)
    if (buttons.At(i).prms.IsWrap()) return buttons.At(i).id;
  return IdNum(0);
}

BaseMessageBox::ModifierSource BaseMessageBox::SetModifierSource(ModifierSource source) {
  ModifierSource previous = modifierSource;
  modifierSource = source;
  return previous;
}

// The setting holds 1 or 0 and not the button once clicked, which is why the answer is taken from
// the definitions. They must exist by now: before MakeButtons has run, a kept choice would always
// answer 130.
int BaseMessageBox::RememberedAnswer() {
  if (dontAskKey.isEmpty()) return 0;
  Settings* store = UserStore();
  int kept = store ? StoredChoice(*store, dontAskKey) : 0;
  const int modifiers = modifierSource ? modifierSource() : KeyboardModifiers();
  // Shift only sets the choice aside for this call. The box then shows, and if the user closes it
  // with the check box clear, StoreAnswer writes 0 and the box is back for good.
  if (modifiers & Qt::ShiftModifier) kept = 0;
  if (kept == 0) return 0;
  const int fallback = DefaultButtonId().Get();
  result = IdNum(fallback != 0 ? fallback : int(kOkId));
  return result.Get();
}

void BaseMessageBox::StoreAnswer(bool ticked) {
  if (dontAskKey.isEmpty()) return;
  Settings* store = UserStore();
  if (!store) return;
  // A clear check box writes 0 only over a choice that was kept, so a box never skipped leaves no
  // entry of its own in the settings.
  if (ticked)
    WriteSetting(*store, String(kDontAskGroup), dontAskKey, Value(1));
  else if (StoredChoice(*store, dontAskKey) != 0)
    WriteSetting(*store, String(kDontAskGroup), dontAskKey, Value(0));
}

// --- Posted boxes ---

CmdMUBox::~CmdMUBox() { delete box; }

void CmdMUBox::Answer() {
  SetHandled();
  if (!box) return;
  // Exec runs a nested event loop in which a handler may delete this command, and the box with it.
  // That is why the command is marked handled beforehand and result is written only while the
  // guard finds it alive.
  DeleteGuard guard(this);
  const int answer = box->Exec(true);
  if (guard.IsAlive(this)) result = IdNum(answer);
}

// --- The framework's box window ---

namespace {

// The base class gets only the dialog style and the frame and on-top wishes; the MUBox constructor
// copies the full record into prms afterwards.
WPrms BoxWindowPrms(const WPrms& given) {
  WPrms prms;
  prms.SetDialog();
  if (given.IsNoFrame()) prms.SetFrameless();
  if (given.IsBoxOnTop()) prms.SetStayOnTop();
  return prms;
}

Object* FrameworkOwner(QWidget* parent) {
  AWidget* widget = dynamic_cast<AWidget*>(parent);
  return widget ? static_cast<Object*>(widget) : nullptr;
}

}  // namespace

int MUBoxClassMarker() { return 0; }

MUBox::MUBox(QWidget* parent, IdNum id, const WPrms& winPrms, const WPrms& boxPrms)
    : Window(id, FrameworkOwner(parent), BoxWindowPrms(winPrms)), boxPrms(boxPrms) {
  prms = winPrms;
  // A parent that is no framework widget gives the base a null owner, so the Qt parent is set
  // here. The flags are passed along because setParent without them resets the window flags, and
  // the box would become a child area inside its parent.
  if (parent && parentWidget() != parent) setParent(parent, windowFlags());
  // The caller deletes the box; Qt must never delete it on a close as well.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // With the customize hint Qt shows the title bar items named in the flags instead of its default
  // set, so the hints removed below really disappear.
  Qt::WindowFlags flags = windowFlags() | Qt::CustomizeWindowHint;
  flags &= ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
             Qt::WindowSystemMenuHint);
  setWindowFlags(flags);

  String title = winPrms.caption;
  if (title.isEmpty() && id.Get() > 100) title = Tr(id);
  if (title.isEmpty()) {
    const Application* app = Application::Get();
    title = Application::AppName(app, false);
    if (app) title = String(title + QLatin1Char(' ') + VersionNumber::ToText(app->version, VersionParms()));
  }
  SetWindowTitle(title);
}

MUBox::~MUBox() {
  // Posted with a delay and not sent, so that the box is completely destroyed by the time the
  // event is handled.
  if (postOnDestroy) {
    const Ticks delay(100 + Random(100));
    if (postTarget)
      PostEvn(postOnDestroy, postTarget, delay);
    else
      PostEvnToHandler(postOnDestroy, delay);
    postOnDestroy = nullptr;
  }
  delete icon;
  icon = nullptr;
}

// The address of the marker function identifies the class; the value it returns plays no part.
const void* MUBox::ClassTag() const { return reinterpret_cast<const void*>(&MUBoxClassMarker); }

Object* MUBox::Target() const {
  if (receiver) return receiver;
  return ParentWindow();
}

QWidget* MUBox::BuildLayout(IdNum textId, int kind) { return BuildLayout(Tr(textId), kind, String()); }

QWidget* MUBox::BuildLayout(const String& text, int kind, const String& styleSheet) {
  // Font and style sheet come first, because the spacing, the label's font and the bold check box
  // font below are all derived from font().
  if (Application* app = Application::Get())
    if (app->WindowFont()) setFont(*app->WindowFont());
  if (!styleSheet.isEmpty()) setStyleSheet(styleSheet);
  message = CutMarks(text);
  MakeButtons(kind, boxPrms);
  const int h = FontHeight(font());
  // Read once for both stages, so receiver has to be set before BuildLayout is called; otherwise
  // the two events go to the parent window, or nowhere without one.
  Object* target = Target();

  LayoutBuilder builder(this);
  builder.BeginV();
  builder.BeginH();
  if (const int iconBit = IconBit(kind)) {
    delete icon;
    icon = new QIcon(style()->standardIcon(StylePixmap(iconBit), nullptr, this));
    ScreenMetric metric;
    metric.Init(Rect(), 0);
    metric.SetMinMm(10);
    const int side = int(metric.Pixels());
    // An icon may lack a picture of the size asked for. actualSize answers what it can really
    // give, never more, and the label is fixed to that size.
    const QSize size = icon->actualSize(QSize(side, side), QIcon::Normal, QIcon::Off);
    WPrms iconPrms;
    // Owner drawn, because the label itself holds no picture: its draw request comes back to
    // DrawItem, which recognises kIconLabelId and paints icon.
    iconPrms.SetFixedSize(size.width(), size.height()).SetOwnerDraw().AlignTop();
    new Label(IdNum(kIconLabelId), this, iconPrms);
    builder.Current()->AddSpacing(12);
  }
  builder.BeginV(WPrms().SetRect(0, 0, 0, 0));
  String shown = message;
  // Rich text treats a line feed as a plain space, so the breaks have to become tags; a text
  // without "<html" keeps its line feeds.
  if (shown.contains(QLatin1String("<html"), Qt::CaseInsensitive))
    shown.replace(QLatin1String("\n"), QLatin1String("<br>"));
  const bool links = shown.contains(QLatin1String("<a"), Qt::CaseInsensitive);
  WPrms textPrms;
  textPrms.SetValue(Value(QVariant(QString(shown)))).SetWrap().SetRect(h / 2, h / 2, 0, 0);
  textPrms.minSize = prms.minSize;
  textPrms.SetLinkEvents(links);
  auto* label = new Label(IdNum(kTextLabelId), this, textPrms);
  // Set after construction: the record's font pointer would outlive a copy
  // made here.
  label->setFont(font());
  if (links) {
    // A click on a link is to arrive as the link event asked for above, so Qt must not open the
    // target by itself.
    label->setOpenExternalLinks(false);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  }
  label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  if (target) {
    EvnWhileCreatingWindow creating(this, &builder, 0);
    SendEvn(creating, target);
  }
  // dontAskKey has to be set before this point. Exec finds out about the tick by looking for the
  // child with this id, and the child is made only here.
  if (!dontAskKey.isEmpty()) {
    builder.Current()->AddSpacing(8);
    builder.BeginH();
    WPrms checkPrms;
    auto* check = new CheckBox(IdNum(kDontAskId), this, checkPrms);
    QFont bold = font();
    bold.setBold(true);
    check->setFont(bold);
    builder.Current()->AddStretch(10);
    builder.End();
  }
  // These two calls close the text column and the row it shares with the icon. Controls added at
  // stage 0 therefore stand under the text, and those of stage 1 below the icon and the text
  // together.
  builder.End();
  builder.End();
  if (target) {
    EvnWhileCreatingWindow creating(this, &builder, 1);
    SendEvn(creating, target);
  }
  builder.Current()->AddSpacing(h);
  builder.BeginH();
  if (!boxPrms.IsNoButtonStretch()) builder.Current()->AddStretch(10);
  AddButtonRow();
  builder.End();
  builder.End();
  return this;
}

void MUBox::AddButtonRow() {
  if (BaseMessageBox::buttons.Count() == 0) return;
  WPrms common = prms;
  common.SetWrap();
  AWindow::AddButtonRow(this, BaseMessageBox::buttons, common);
}

int MUBox::Exec(bool modal) {
  const int kept = RememberedAnswer();
  // A kept choice returns before anything is shown; boxFlags is what tells the caller that nobody
  // clicked.
  if (kept != 0) {
    boxFlags |= kAnsweredFromSetting;
    return kept;
  }
  WPrms showPrms = prms;
  showPrms.SetPlacement(1);
  if (modal) {
    QPointer<QWidget> alive(this);
    {
      // The inner block ends the scope before the test for a deleted box, so the application is
      // told of the end and the busy cursor may return on either way out. The scope lives on the
      // stack and does not need the box.
      ModalBoxScope open;
      ShowModal(showPrms);
    }
    // A handler inside the loop may have deleted the box.
    if (!alive) return 0;
  } else {
    Show(showPrms);
  }
  // The check box is read as a number, nonzero when ticked. HasChild goes first because a box laid
  // out without a key has no such child.
  StoreAnswer(HasChild(IdNum(kDontAskId)) && int(GetChildDouble(IdNum(kDontAskId))) != 0);
  return BaseMessageBox::result.Get();
}

String MUBox::ControlText(IdNum id) const {
  for (int i = 0; i < controlTexts.Count(); ++i)
    if (controlTexts.At(i)->id == id.Get()) return controlTexts.At(i)->text;
  return String();
}

// Commands may end the box, paint and draw events are carried out here, and reports from controls
// are recorded. Whatever is then unhandled or marked for the base class goes on to AWindow::Event,
// and the rest answers 1.
long MUBox::Event(Evn& event) {
  if (event.kind == EvnCommand::evnKind) {
    auto& command = static_cast<EvnCommand&>(event);
    const int c = command.cmd.Get();
    Application* app = Application::Get();
    if (app && !app->IsCommandAllowed(command.cmd, 0x80)) {
      command.ClearHandled();
      return AWindow::Event(event);
    }
    command.SetHandled();
    // Runs once; the loop is there so that a break leaves the command's handling but still reaches
    // the test for the base class at the end.
    do {
      if (c == kCancelId || c == kCloseId) {
        // Each flag refuses its own command only: kIgnoreCancel stops 131 and kRefuseClose stops
        // 151. A refused command leaves result alone and the modal loop running.
        if ((c == kCancelId && (muFlags & kIgnoreCancel)) || (c == kCloseId && (muFlags & kRefuseClose))) {
          command.ClearHandled();
          command.SetStopped();
          break;
        }
        BaseMessageBox::result = IdNum(kCancelId);
      }
      if (c == kHelpId) {
        AWindow::ShowHelp(helpTopic, this, false);
        break;
      }
      // A broadcast may be meant for another window, so it counts here only when its id belongs to
      // a control of this box.
      if (command.IsBroadcast() && !FindChild(IdNum(c))) break;
      if (Object* target = Target()) {
        Object* self = this;
        DeleteGuard guard(self);
        EvnInMUBox in(c, this);
        SendEvn(in, target);
        // The target may have deleted the box while handling the event. No member can be used
        // after that, not even for the base class call below, so the method leaves at once.
        if (!guard.IsAlive(self)) return 1;
        if (!in.IsStopped()) {
          BaseMessageBox::result = IdNum(c);
          EndModalLoop();
        }
      } else if (c == kOkId || c == kCancelId || c == kYesId || c == kNoId) {
        BaseMessageBox::result = IdNum(c);
        EndModalLoop();
      }
      // Qt never closes the box itself: only the answer above ends it.
      if (c == kCloseId) command.SetStopped();
    } while (false);
  } else if (event.kind == EvnWinStateChanged::evnKind || event.kind == EvnFocus::evnKind ||
             event.kind == EvnAppActivation::evnKind) {
    // Returns directly, so AWindow::Event does not get to see these three kinds.
    event.SetHandled();
    return 1;
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    PaintFrameless(event);
  } else if (event.kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    DrawItem(event);
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    auto& changed = static_cast<EvnCtlChanged&>(event);
    AWidget* control = changed.control ? changed.control->AsWidget() : nullptr;
    const String text = control ? control->GetText() : String();
    const int id = changed.id.Get();
    bool known = false;
    // Keeps one record for each id and overwrites its text, so ControlText answers the latest
    // report. The loop stops at the first match; an id not found gets a new record after it.
    for (int i = 0; i < controlTexts.Count() && !known; ++i)
      if (controlTexts.At(i)->id == id) {
        controlTexts.At(i)->text = text;
        known = true;
      }
    if (!known) controlTexts.Add(new ControlTextRecord{id, text});
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return AWindow::Event(event);
  return 1;
}

void MUBox::PaintFrameless(Evn& event) {
  auto& paint = static_cast<CmdPaint&>(event);
  // A box with a frame draws nothing here, and the gradient with its bevel is for the frameless
  // one, which has no border from the system.
  if (!prms.IsNoFrame() || !paint.painter) return;
  const Rect local(0, 0, width(), height());
  paint.painter->FillGradient(RectF(local), PointF(0, 0), PointF(0, height()), Color(240, 240, 240),
                              Color(208, 208, 208));
  const Color edge(224, 224, 224);
  paint.painter->DrawBevel(local, 4, 0, &edge);
}

void MUBox::DrawItem(Evn& event) {
  auto& draw = static_cast<CmdDrawItem&>(event);
  if (draw.id.Get() == kIconLabelId) {
    if (icon && draw.painter)
      icon->paint(draw.painter->Qp(), QRect(draw.rect), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    return;
  }
  AWidget* control = draw.control;
  const WPrms* own = control ? control->Prms() : nullptr;
  const quint32 styled = own && control->IsLabel() ? own->ctlFlags & (kHaloLabel | kEngravedLabel) : 0;
  if (styled == 0) {
    // Other items are left to the receiver. The parent window is not asked in its place, as Target
    // would do, so without a receiver they stay undrawn here.
    if (receiver) SendEvn(draw, receiver);
    return;
  }
  QWidget* widget = ToQWidget(control);
  if (!draw.painter || !widget) return;
  const String text = control->GetText();
  const QFont labelFont = widget->font();
  const Color colour = own->textColor.isValid() ? own->textColor : Color(0, 0, 0);
  const RectF local(0, 0, widget->width(), widget->height());
  const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
  // Tested first, so a label with both flags gets the halo and not the engraving.
  if (styled & kHaloLabel) {
    XtraText halo;
    halo.SetFont(&labelFont).SetRect(local).SetFlags(centred);
    halo.textColor = colour;
    // A tenth of the font height but at least 3: a height of 20 gives 3, a height of 40 gives 4.
    halo.haloSize = qMax(3.0f, 0.1f * float(FontHeight(labelFont)));
    DrawText(*draw.painter, text, halo);
    return;
  }
  QPainter* qp = draw.painter->Qp();
  qp->setFont(labelFont);
  // The white copy, one unit to the right and down, has to be drawn first; the text in its own
  // colour then covers it except for a light edge, which makes it look engraved.
  qp->setPen(MakePen(Color(255, 255, 255)));
  qp->drawText(QRectF(local.x + 1, local.y + 1, local.width, local.height), centred, text);
  qp->setPen(MakePen(colour));
  qp->drawText(QRectF(local.x, local.y, local.width, local.height), centred, text);
}

// --- The Qt message box ---

MessageBox::MessageBox(AWindow* parent, const String& text, int kind)
    : QMessageBox(AWidget::ToQWidget(parent)) {
  SetUp(text, kind);
}

MessageBox::MessageBox(AWindow* parent, IdNum textId, int kind) : QMessageBox(AWidget::ToQWidget(parent)) {
  SetUp(Tr(textId), kind);
}

// The buttons are only described here and reach Qt in Exec, so definitions and dontAskKey can
// still be added in between. MakeButtons appends, so a second call would describe a second set.
void MessageBox::SetUp(const String& text, int kind) {
  message = CutMarks(text);
  MakeButtons(kind, WPrms());
  setText(message);
  setIcon(MessageIcon(IconBit(kind)));
  if (!informative.isEmpty()) setInformativeText(informative);
  if (Application* app = Application::Get())
    if (app->WindowFont()) setFont(*app->WindowFont());
}

void MessageBox::AddButton(IdNum id, const WPrms& def) {
  String caption = def.caption;
  // MakeButtons leaves the captions of OK, Cancel, Action and Help empty; they take the text of
  // their id, 130 for OK.
  if (caption.isEmpty() && HasTexts()) caption = Tr(id);
  const int role = def.buttonRole == -1 ? int(kActionRole) : def.buttonRole;
  // Qt's button box groups its buttons by role in an order of its own; all
  // of them go in as action buttons, which it keeps in the order added, and
  // the real roles decide the default and the Escape button here.
  QPushButton* button = addButton(QStringLiteral(" ") + caption + QStringLiteral(" "), QMessageBox::ActionRole);
  if (role == kAcceptRole || def.IsWrap()) {
    setDefaultButton(button);
    button->setFocus(Qt::OtherFocusReason);
  }
  // The only link from a Qt button back to its framework id; Exec looks the clicked button up
  // here.
  buttonMap.append(ButtonRecord{id, button});
}

int MessageBox::Exec(bool beep) {
  execFlags |= 0x1;
  // Sorted as a copy, so the description keeps the order in which DefaultButtonId searches it.
  CtlDefs ordered = BaseMessageBox::buttons;
  CtlDefs::OrderButtons(ordered);
  // Escape picks the first reject button, else the only "no" button, else
  // the only button; otherwise it closes without a clicked button (131).
  QAbstractButton* escape = nullptr;
  QAbstractButton* onlyNo = nullptr;
  int noCount = 0;
  for (int i = 0; i < ordered.Count(); ++i) {
    const CtlDef& def = ordered.At(i);
    AddButton(def.id, def.prms);
    QAbstractButton* added = buttonMap.last().button;
    if (def.prms.buttonRole == kRejectRole && !escape) escape = added;
    // Help carries the same role as No and is left out by its id. A box with Yes, No and Help thus
    // still counts one "no" button, and Escape answers 136.
    if (def.prms.buttonRole == kNoAnswerRole && def.id.Get() != kHelpId) {
      onlyNo = added;
      ++noCount;
    }
  }
  if (!escape && noCount == 1) escape = onlyNo;
  if (!escape && buttonMap.size() == 1) escape = buttonMap.first().button;
  // Qt looks for an Escape button by role, but every button was added as an action, so with
  // several of them it would find none.
  if (escape) setEscapeButton(escape);

  QCheckBox* check = nullptr;
  if (!dontAskKey.isEmpty()) {
    const int kept = RememberedAnswer();
    if (kept != 0) {
      if (beep) QApplication::beep();
      boxFlags |= kAnsweredFromSetting;
      return kept;
    }
    // The box's own place for a check box keeps the text beside the icon.
    check = new QCheckBox(Tr(IdNum(kDontAskId)));
    check->setToolTip(Tr(IdNum(kDontAskId), 'H'));
    setCheckBox(check);
  }
  QPointer<QMessageBox> alive(this);
  {
    ModalBoxScope open;
    exec();
  }
  // The members are gone with the box, so the cancel id is answered without touching result or the
  // check box, which was its child.
  if (!alive) return kCancelId;
  // Stands when the clicked button is null or not in the map, as after closing without a button.
  int answer = kCancelId;
  QAbstractButton* clicked = clickedButton();
  for (const ButtonRecord& record : buttonMap)
    if (record.button == clicked) answer = record.id.Get();
  BaseMessageBox::result = IdNum(answer);
  if (check) StoreAnswer(check->isChecked());
  return answer;
}

// --- The shell's questions ---

namespace {

enum : int {
  kOtherCopyQuestion = 352,
  // 0x400, 0x100 and 0x2: the action button 140, the first mark's button 132 and the question
  // icon.
  kOtherCopyKind = 0x502,
  kFirstMarkAnswer = BaseMessageBox::kFirstMarkId,
  // 0x10 and 0x1: an OK button and the information icon.
  kFolderProblemKind = 17
};

void SetApplicationIcon(const String& name) {
  if (!name.isEmpty()) QApplication::setWindowIcon(IconFromName(name));
}

int AskAboutOtherCopy(SharedMemory& memory, const String& askIcon, const String& restoreIcon) {
  SetApplicationIcon(askIcon);
  const String question = Tr(IdNum(kOtherCopyQuestion));
  if (!Application::Get()) {
    // A framework window runs modally only under the application; before
    // it, the Qt box asks, or, without Qt, this copy starts.
    int answer = kFirstMarkAnswer;
    // Widgets need a QApplication; a bare QCoreApplication fails the cast, and the answer stays
    // 132 without a question.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      MessageBox box(nullptr, question, kOtherCopyKind);
      answer = box.Exec(false);
    }
    SetApplicationIcon(restoreIcon);
    return answer;
  }
  // Without a receiver or a parent a box ends only on OK, Cancel, Yes and
  // No, and this one has none of them: a receiver that lets every answer
  // through makes its own buttons end it.
  Object answers;
  // Declared after answers and deleted below while answers still exists, so the box's receiver
  // pointer stays valid for its whole life.
  auto* box = new MUBox(nullptr, IdNum(0), WPrms(), WPrms());
  box->receiver = &answers;
  memory.SetQuestionBox(box);
  box->BuildLayout(question, kOtherCopyKind, String());
  QPointer<QWidget> alive(box);
  const int answer = box->Exec(true);
  // The box may have been deleted during Exec; the QPointer is null then, and deleting null does
  // nothing.
  delete alive.data();
  // The memory object must not keep a pointer to the deleted box.
  memory.SetQuestionBox(nullptr);
  SetApplicationIcon(restoreIcon);
  return answer;
}

void ShowFolderProblem(const String& text) {
  // No don't-ask key is set, so this box shows every time; its single OK button serves Escape as
  // well.
  MessageBox box(nullptr, text, kFolderProblemKind);
  box.Exec(false);
}

}  // namespace

void InstallMessageBoxes() {
  SharedMemory::SetAsker(&AskAboutOtherCopy);
  DirLocations::Services services;
  services.showMessage = &ShowFolderProblem;
  DirLocations::SetServices(services);
}
