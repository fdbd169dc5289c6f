/*
 * Lets the player edit one background while its effect is already showing. The window keeps a
 * pointer to the caller's Bkg, which must outlive it, and the handlers write changes straight into
 * that object; Apply then announces the change, extends the history where needed and refreshes the
 * controls. As edits take effect at once, Cancel works by reading back the text saved on opening.
 * Frame mode uses the same window with fewer controls and edits the third colour instead of the
 * first. Mouse and key handlers mostly send commands back to the window, so that OnCommand does
 * the work for them and for the buttons alike.
 */
#include "board/dialogs/WBkg.h"

#include <QtCore/QFileInfo>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QMenu>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/Incrementer.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/CmdDrawItem.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Painter.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/animation/WindowFades.h"
#include "board/desk/DeskBars.h"
#include "board/dialogs/ColorSelector.h"
#include "board/dialogs/DialogParts.h"
#include "board/windows/BoardWindows.h"
#include "puzzle/model/Puzzle.h"

namespace {

// Serves as an address for ClassTag; the number must stay different from the other markers, so
// that identical functions cannot be merged into one address.
int WBkgClassMarker() { return 42; }

enum : int { kOpacityProperty = 71 };

const Color kGrey(128, 128, 128);
const Color kSilver(192, 192, 192);
const Color kNavy(0, 0, 128);
const Color kSelectedOutline(128, 240, 255);

// Made once and kept for every later chooser of the run.
QFont& TitleFont(float factor) {
  // The first call decides the size: a factor of 1.5 gives int(24 * 1.5) = 36, and later calls get
  // that same font whatever factor they pass. It is not deleted, so no font is destroyed during
  // program exit.
  static QFont* font = new QFont(QStringLiteral("Helvetica"), int(24 * factor), 75);
  return *font;
}

bool AnimationsOn() {
  KwApp* app = KwApp::Get();
  return app && app->AnimationsOn();
}

// A sunken (or raised) one-step bevel in grey round the rectangle.
void Bevel(Painter& painter, const Rect& rect, bool sunken) { painter.DrawBevel(rect, 1, sunken ? 1 : 0, &kGrey); }

}  // namespace

// One shared set of hooks, returned by reference so that other code can fill it in. Users test a
// hook before calling it: without showFolder the system's own call is used, and without popupMenu
// nothing is chosen.
BkgChooserSeams& ChooserSeams() {
  static BkgChooserSeams seams;
  return seams;
}

WBkg::WBkg(Object* parent, Bkg& bkg, Image* pic, bool frame)
    : Window(parent, dialogparts::BoardDialogPrms(true)), background(&bkg), picture(pic), frameMode(frame) {
  // Every opening looks for texture files the player added meanwhile.
  TextureFiles::Scan();
  // Must come before Build, which decides from imagePath whether the image options start hidden.
  InitImagePath();
  setAcceptDrops(true);
  Build();
  // The opening state becomes a history entry, so that the first edit can be stepped back. The
  // text taken next is a separate copy for Cancel and does not depend on the history.
  background->PushHistory();
  initialText = background->ToText();
  UpdateControls();
  // Comes after UpdateControls, because that may show the image options and so change the size the
  // window needs.
  adjustSize();
  if (AnimationsOn()) {
    SetOpacity(0);
    AniParms fade(this, IdNum(kOpacityProperty));
    fade.From(0.0).To(1.0).Duration(kFadeInMs);
    StartAnimation(fade, true);
  }
}

WBkg::~WBkg() = default;

void WBkg::Run(Object* parent, Bkg& bkg, Image* pic, bool frame) {
  KwApp* app = KwApp::Get();
  static int noApplication = 0;
  // Without an application the count goes to a dummy variable, so the Incrementer has a valid
  // target either way.
  Incrementer counted(app ? &app->boardDialogs : &noApplication);
  auto* chooser = new WBkg(parent, bkg, pic, frame);
  bool remake = false;
  // The answer lives in this function and not in the window, so it can be read after ShowModal
  // without touching the chooser.
  chooser->remakeTask = &remake;
  WPrms show;
  show.SetCentred();
  chooser->ShowModal(show);
  // The puzzle is remade only after the modal run has ended, not from inside the handler of OK.
  if (remake && app) app->RemakeTaskPuzzle();
}

const void* WBkg::ClassTag() const { return reinterpret_cast<const void*>(&WBkgClassMarker); }

// Returns a reference into the background, so assigning to it edits the background directly; the
// caller still has to run Apply.
Color& WBkg::EditedColor() { return frameMode ? background->color3 : background->color1; }

// Picks button size, columns and spacing for n texture buttons at scale f: the fewer the buttons,
// the wider they are and the further apart. The last number in each initialiser is only a
// placeholder, since the spacing is computed at the end from s0.
WBkg::GridShape WBkg::ShapeFor(int n, float f) {
  GridShape shape{int(50 * f), int(40 * f), 6, 3};
  int s0 = 3;
  if (n <= 9) {
    shape = {int(60 * f), int(40 * f), 4, 0};
    s0 = int(16 * f);
  } else if (n == 10) {
    shape = {int(55 * f), int(40 * f), 5, 0};
    s0 = int(10 * f);
  } else if (n <= 18) {
    s0 = int(7 * f);
  } else if (n <= 23) {
    s0 = int(4 * f);
  }
  // Spacing is s0 times 1.75, but at least 16. At scale 1, nine buttons give 16 * 1.75 = 28, ten
  // give 17.5 cut to 17, and eighteen give 12.25, which is raised to 16. At scale 2, eighteen give
  // 14 * 1.75 = 24.5, cut to 24.
  shape.spacing = float(s0) * 1.75f <= 16.0f ? 16 : int(float(s0) * 1.75f);
  return shape;
}

// Each LayoutScope closes its layout at the end of its block, so the braces determine the nesting.
// BuildNormalRows has to be called while the grid is still open, because it adds its rows to
// whatever layout is current.
void WBkg::Build() {
  const float f = deskbars::Factor();
  LayoutBuilder builder(this);
  WPrms outer;
  outer.SetMargins(int(14 * f));
  builder.BeginV(outer);
  {
    WPrms column;
    column.SetSpacing(int(12 * f));
    LayoutScope top(builder.BeginV(column));
    WPrms title;
    title.SetOwnerDraw().SetNoCaption().SetFixedSize(0, int(42 * f));
    new Label(IdNum(kTitle), this, title);
    WPrms gridPrms;
    gridPrms.SetSpacing(8).SetGridColumns(2);
    LayoutScope grid(builder.BeginGrid(gridPrms));
    WPrms narrow;
    narrow.SetSpacing(1);
    WPrms swatch;
    swatch.SetOwnerDraw().SetNoCaption().SetFixedSize(int(70 * f), int(70 * f)).AlignHCenter();
    {
      LayoutScope cell(builder.BeginV(narrow));
      builder.Current()->AddSpacing(6);
      WPrms s = swatch;
      new Label(IdNum(kSwatch1), this, s);
      builder.Current()->AddStretch(10);
    }
    {
      LayoutScope cell(builder.BeginV(narrow));
      WPrms sel;
      sel.SetNoCaption();
      // An invalid colour is not handed over, so the selector then starts without a value from
      // here.
      if (EditedColor().isValid()) sel.SetValue(Value(QVariant(QColor(EditedColor()))));
      selector1 = new ColorSelector(IdNum(kSelector1), this, sel);
    }
    // A layout in a grid's last column does not start the next row itself.
    grid.Layout()->NextRow(0);
    if (!frameMode) {
      // The second swatch shows the second colour from now on.
      background->flags |= Bkg::FlagTwoColors;
      BuildNormalRows();
    }
  }
  if (frameMode) {
    WPrms width;
    width.SetRange(1, 100).SetCaptionBeside();
    UserOptions* options = UserOptions::Current();
    // Starts at 40 when there are no user options to read the width from.
    width.SetValue(Value(options ? options->fSizeFrameCompleted.GetInt() : 40));
    new Slider(IdNum(kFrameWidth), this, width);
  }
  {
    LayoutScope bottom(builder.BeginH());
    if (!frameMode) {
      WPrms stack;
      stack.SetSpacing(4);
      LayoutScope left(builder.BeginV(stack));
      WPrms box;
      box.SetCheck(RememberedNow());
      new CheckBox(IdNum(kRemember), this, box);
      WPrms forget;
      // Forget has something to act on only if a default is already remembered.
      forget.SetHidden(RememberedDefault().isEmpty());
      new Button(IdNum(kForget), this, forget);
    }
    WPrms stack;
    stack.SetSpacing(2);
    LayoutScope right(builder.BeginV(stack));
    builder.Current()->AddStretch(10);
    LayoutScope buttons(builder.BeginH());
    builder.Current()->AddStretch(10);
    WPrms ok;
    auto* okButton = new Button(IdNum(kOk), this, ok);
    okButton->setDefault(true);
    WPrms cancel;
    new Button(IdNum(kCancel), this, cancel);
    if (!frameMode) {
      WPrms help;
      new Button(IdNum(kHelp), this, help);
    }
  }
  // Closes the outer column, the one layout here that was begun without a scope.
  builder.End();
}

// Finds the builder through LayoutBuilder::Top, so it works only while Build has its builder
// active with the two-column grid as the current layout. The grid is kept in a variable because
// the nested scopes change what is current.
void WBkg::BuildNormalRows() {
  LayoutBuilder& builder = *LayoutBuilder::Top();
  ALayout* grid = builder.Current();
  const float f = deskbars::Factor();
  KwApp* app = KwApp::Get();
  WPrms narrow;
  narrow.SetSpacing(1);
  {
    LayoutScope cell(builder.BeginV(narrow));
    builder.Current()->AddSpacing(6);
    WPrms swatch;
    swatch.SetOwnerDraw().SetNoCaption().SetFixedSize(int(70 * f), int(70 * f)).AlignHCenter();
    new Label(IdNum(kSwatch2), this, swatch);
    builder.Current()->AddStretch(10);
    // The button to take colours from the picture exists only when the caller passed one.
    if (picture) {
      WPrms take;
      new Button(IdNum(kFromPicture), this, take);
    }
    {
      LayoutScope history(builder.BeginH());
      for (int id : {int(kBack), int(kForward)}) {
        WPrms icon;
        icon.SetIconOnly();
        auto* button = new Button(IdNum(id), this, icon);
        button->SetIcon(String(id == kBack ? "undo" : "redo"), Size(int(20 * f), int(20 * f)), 1.0f);
      }
    }
    if (app && !app->Task().IsEmpty()) {
      WPrms hand;
      hand.SetCaption(String("->VaVazo"));
      new Button(IdNum(kToMakeTask), this, hand);
    }
  }
  {
    WPrms sel;
    sel.SetNoCaption().SetValue(Value(QVariant(QColor(background->color2))));
    selector2 = new ColorSelector(IdNum(kSelector2), this, sel);
  }
  {
    WPrms empty;
    empty.SetNoCaption();
    // Fills the first column, so that the contrast slider lands in the second, under the selector.
    new Label(String(), this, empty);
    LayoutScope row(builder.BeginH());
    WPrms contrast;
    // The upper limit grows with the scale: 56 at factor 1 and 84 at 1.5.
    contrast.SetRange(0, float(int(56 * f))).SetNoCaption().SetFixedSize(150, 0);
    contrast.SetValue(Value(background->contrast));
    new Slider(IdNum(kContrast), this, contrast);
    builder.Current()->AddStretch(10);
  }
  grid->NextRow(0);
  // The puzzle's picture is offered as a texture only while a puzzle is being played whose own
  // background already uses it.
  const bool puzzlePicture = [] {
    Puzzle* puzzle = Puzzle::Current();
    return puzzle && Puzzle::IsPlaying(puzzle) && puzzle->background.tex.kind == TexId::Bag;
  }();
  // The shape must be known before the first texture button is made, as they all share one size.
  const GridShape shape = ShapeFor(TextureFiles::ButtonCount(puzzlePicture), f);
  WPrms textureButton;
  textureButton.SetOwnerDraw().SetNoCaption().SetFixedSize(shape.width, shape.height).AlignLeft();
  {
    WPrms caption;
    new Label(Tr(IdNum(kTextureCaption)) + ":", this, caption);
    WPrms gridPrms;
    gridPrms.SetGridColumns(shape.columns).SetSpacing(shape.spacing).SetStretch(10);
    LayoutScope textures(builder.BeginGrid(gridPrms));
    // Ids run on from kFirstTexture without gaps: five texture files give a count of 12 and ids up
    // to kFirstTexture + 11. The list keeps them in the order of creation, and that position is
    // the index used by ButtonOfTexture and OnDraw.
    const int count = 7 + TextureFiles::Count();
    for (int i = 0; i < count; ++i) {
      WPrms b = textureButton;
      new Button(IdNum(kFirstTexture + i), this, b);
      textureButtons.append(kFirstTexture + i);
    }
    if (puzzlePicture) {
      WPrms b = textureButton;
      new Button(IdNum(kPuzzlePicture), this, b);
      textureButtons.append(kPuzzlePicture);
    }
  }
  grid->NextRow(0);
  {
    WPrms caption;
    caption.SetHidden(imagePath.isEmpty());
    new Label(Tr(IdNum(kImageCaption)) + ":", this, caption);
    LayoutScope row(builder.BeginH());
    WPrms b = textureButton;
    // The image button is made even without an image, since pressing it is a way to choose one.
    // Only the options beside it start hidden, until UpdateControls finds an image in use.
    new Button(IdNum(kImageButton), this, b);
    textureButtons.append(kImageButton);
    const bool hidden = imagePath.isEmpty();
    {
      WPrms stack;
      stack.SetSpacing(2);
      LayoutScope options(builder.BeginV(stack));
      {
        WPrms line;
        line.SetSpacing(10);
        LayoutScope boxes(builder.BeginH(line));
        WPrms c;
        c.SetCheck(background->colorize).SetHidden(hidden);
        new CheckBox(IdNum(kColorize), this, c);
        WPrms m;
        m.SetCheck(background->mirror).SetHidden(hidden);
        new CheckBox(IdNum(kMirror), this, m);
        builder.Current()->AddStretch(10);
      }
      {
        LayoutScope zoomRow(builder.BeginH());
        WPrms zoom;
        zoom.SetRange(20, 100).SetFixedSize(int(100 * f), 0).SetHidden(hidden);
        zoom.SetValue(Value(int(background->zoom)));
        new Slider(IdNum(kZoom), this, zoom);
        builder.Current()->AddStretch(10);
      }
    }
    builder.Current()->AddStretch(10);
    WPrms choose;
    choose.SetHidden(hidden);
    auto* other = new Button(IdNum(kChooseImage), this, choose);
    if (app && app->SmallFont()) other->setFont(*app->SmallFont());
    builder.Current()->AddStretch(10);
  }
  grid->NextRow(0);
  {
    WPrms caption;
    new Label(Tr(IdNum(kFirstSlot)) + ":", this, caption);
    WPrms line;
    line.SetSpacing(3);
    LayoutScope row(builder.BeginH(line));
    // A slot's number is its distance from kFirstSlot, and the command, drawing and mouse handlers
    // get it back by subtraction.
    for (int n = 0; n < kSlotCount; ++n) {
      WPrms slot;
      slot.SetOwnerDraw().SetNoCaption().SetFixedSize(int(23 * f), int(23 * f));
      new Button(IdNum(kFirstSlot + n), this, slot);
    }
  }
}

TexId WBkg::TextureOfButton(int id) const {
  TexId tex;
  tex.FromMenuId(id, imagePath);
  return tex;
}

// Returns a position in textureButtons, not a button id, or -1 when no button shows the texture.
// Two custom textures match whatever their files are, because a single button stands for the
// player's image.
int WBkg::ButtonOfTexture(const TexId& tex) const {
  for (int i = 0; i < textureButtons.size(); ++i) {
    const TexId own = TextureOfButton(textureButtons[i]);
    if (own.kind == TexId::Custom && tex.kind == TexId::Custom) return i;
    if (Bkg::SameTexture(own, tex)) return i;
  }
  return -1;
}

// A missing child is skipped, so callers may name swatches that frame mode does not have.
void WBkg::RepaintChild(int id) {
  if (AWidget* child = FindChild(IdNum(id))) child->RepaintNow();
}

void WBkg::SetChecked(int id, bool on) { SetChild(IdNum(id), Value(on ? 1 : 0)); }

bool WBkg::IsChecked(int id) { return int(GetChildDouble(IdNum(id), 0)) != 0; }

// Ends an edit of the background. Steps through the history pass true, because pushing the state
// just restored would add an entry for each step. The remember box is set before UpdateControls,
// which reads it. Swatches are not repainted here, so callers that change a colour do that
// themselves.
void WBkg::Apply(bool fromHistory) {
  background->Changed();
  if (!frameMode) {
    SetChecked(kRemember, RememberedNow());
    if (!fromHistory) background->PushHistory();
  }
  UpdateControls();
}

// Needed when the background changed without its controls, as after a history step or taking
// colours from the picture. If these sets were reported as player changes, OnChange would answer
// with Apply(false) and add history entries in the middle of the step.
void WBkg::SyncControls() {
  const ValueSetOpts silent;
  if (selector1) selector1->SetValue(QVariant(QColor(EditedColor())), silent);
  if (selector2) selector2->SetValue(QVariant(QColor(background->color2)), silent);
  SetChild(IdNum(kContrast), Value(background->contrast), silent);
  RepaintChild(kSwatch1);
  RepaintChild(kSwatch2);
  UpdateControls();
}

void WBkg::UpdateControls() {
  const Bkg::ColorHistory& h = background->history;
  // With three entries and the index at 2, Back is enabled and Forward is not; at index 0 it is
  // the other way round.
  EnableChild(IdNum(kBack), h.index > 0);
  EnableChild(IdNum(kForward), h.index < h.Count() - 1);
  // Disabled for a Bag texture, and also while the box is ticked without the player having touched
  // it. Once rememberTouched is set the box stays open, so a tick can be taken back.
  if (HasChild(IdNum(kRemember)))
    EnableChild(IdNum(kRemember),
                !(background->tex.kind == TexId::Bag || (IsChecked(kRemember) && !rememberTouched)));
  const bool image = background->IsCustom();
  // These options are only shown here and not hidden again when another texture is picked; the
  // loop below disables them instead. The caption was made without an id, so it is found by its
  // text.
  if (image && !frameMode) {
    static const int shown[] = {kColorize, kZoom, kMirror, kChooseImage, 0};
    ShowChildren(shown, true);
    // The caption of the image row stands with its options.
    for (QObject* child : children())
      if (auto* label = dynamic_cast<Label*>(child))
        if (label->GetId().Value() == 0 && label->text().startsWith(QString(Tr(IdNum(kImageCaption)))))
          label->setVisible(true);
  }
  QWidget* zoom = AWidget::ToQWidget(FindChild(IdNum(kZoom)));
  // Mirroring is offered only below full zoom: at 99 the box shows, at 100 it goes. The test uses
  // isHidden because this also runs from the constructor, when isVisible would still be false for
  // every child.
  if (HasChild(IdNum(kMirror))) ShowChild(IdNum(kMirror), zoom && !zoom->isHidden() && background->zoom < 100);
  for (int id : {int(kColorize), int(kZoom), int(kMirror)})
    if (HasChild(IdNum(id))) EnableChild(IdNum(id), image);
  // Frame mode has no colorize box and counts as colorized, so its colour controls stay enabled.
  const bool colorize = HasChild(IdNum(kColorize)) ? IsChecked(kColorize) : true;
  // An image shown in its own colours has no use for the two chosen ones, so swatches and
  // selectors are disabled. For any other texture they stay enabled even if the box is unticked.
  const bool plainImage = !colorize && background->tex.kind == TexId::Custom;
  for (int id : {int(kSwatch1), int(kSwatch2), int(kSelector1), int(kSelector2)})
    if (HasChild(IdNum(id))) EnableChild(IdNum(id), !plainImage);
  if (selector1) selector1->setEnabled(!plainImage);
  if (selector2) selector2->setEnabled(!plainImage);
}

void WBkg::ColorsFromPicture() {
  if (!picture) return;
  background->RandomColors(*picture, false);
  SyncControls();
  Apply(false);
}

// The result is 0 for OK and Cancel alike, since the outcome is already in the background by then.
// The closing flag keeps a second call from starting another fade.
void WBkg::Close() {
  if (closing) return;
  closing = true;
  if (!AnimationsOn()) {
    CloseWithResult(IdNum(0));
    return;
  }
  auto* fade = new AniOpacity(FadeOutAndCloseParms(this, kFadeOutMs));
  fade->Start(kFadeOutMs, 0);
}

// Most branches mark the event handled before calling their handler, so a handler that does not
// know the id has to take the mark back for the base class to see it. The tool tip branch marks
// only the ids it has a text for.
long WBkg::Event(Evn& event) {
  if (event.kind == EvnCreated::evnKind) {
    event.SetHandled();
  } else if (event.kind == EvnCommand::evnKind) {
    if (deskbars::RefusedCommand(event)) return 0;
    event.SetHandled();
    OnCommand(static_cast<EvnCommand&>(event));
  } else if (event.kind == CmdPaint::evnKind) {
    event.SetHandled();
    PaintBackground(*static_cast<CmdPaint&>(event).painter);
  } else if (event.kind == EvnKey::evnKind) {
    event.SetHandled();
    auto& key = static_cast<EvnKey&>(event);
    if (key.IsPress() && (key.modifiers & Qt::ControlModifier)) {
      // Copy and paste travel as commands, so the keys run the same code as any other sender of
      // them.
      if (key.code == Qt::Key_C) SendCommand(this, IdNum(kCopy));
      if (key.code == Qt::Key_V) SendCommand(this, IdNum(kPaste));
    }
  } else if (event.kind == CmdDrawItem::evnKind) {
    event.SetHandled();
    OnDraw(static_cast<CmdDrawItem&>(event));
  } else if (event.kind == EvnCtlChanged::evnKind) {
    event.SetHandled();
    OnChange(static_cast<EvnCtlChanged&>(event));
  } else if (event.kind == EvnCtl::evnKind) {
    event.SetHandled();
    OnControlMouse(event);
  } else if (event.kind == EvnMou::evnKind) {
    event.SetHandled();
    OnMouse(static_cast<EvnMou&>(event));
  } else if (event.kind == EvnSysDrag::evnKind) {
    event.SetHandled();
    OnDrop(static_cast<EvnSysDrag&>(event));
  } else if (event.kind == QryToolTip::evnKind) {
    auto& query = static_cast<QryToolTip&>(event);
    const int id = query.hover.id.Value();
    if (id == kRemember || id == kForget) {
      String owner = Tr(IdNum(background->key));
      // Trays count from 0 in the code and from 1 for the player, so window id 0 is named as 1.
      if (background->key == Bkg::KeyTray) owner.replace(QStringLiteral("%1"), QString::number(background->winId.Value() + 1));
      String tip = Tr(IdNum(id), 'H');
      tip.replace(QStringLiteral("%1"), owner);
      query.tip = tip;
      event.SetHandled();
    } else if (id >= kFirstSlot && id < kFirstSlot + kSlotCount) {
      // The slots share one hint, stored under the id of the first.
      query.tip = Tr(IdNum(kFirstSlot), 'H');
      event.SetHandled();
    }
  }
  if (event.IsNotHandled() || event.IsPassToBase()) return Window::Event(event);
  return 1;
}

void WBkg::OnCommand(EvnCommand& command) {
  const int id = command.cmd.Value();
  if (id == kOk || id == kCancel || id == kCloseRequest) {
    // These commands pass through here twice. The first time only posts a copy, and the copy
    // arrives with PostedOrigin and goes on to the code below.
    if (command.origin != EvnCommand::PostedOrigin) {
      // The press shows before the window goes; a close request from the
      // window manager waits for the same copy.
      PostCommand(this, command.cmd, command.param, kCloseDelayMs);
      // Stopped so that the request itself does not go further while its delayed copy is still on
      // the way.
      if (id == kCloseRequest) command.SetStopped();
      return;
    }
    // Several copies may be waiting after repeated presses. Only the first one acts, so the
    // default is stored and the task handed over once.
    if (closing) return;
    if (id == kOk) {
      // The tick has no effect until OK; this is where the edited background becomes the
      // remembered default. A close request takes neither this branch nor that of Cancel, so it
      // keeps the edits and stores no default.
      if (!frameMode && IsChecked(kRemember)) SetRemembered(background->ToText());
      KwApp* app = KwApp::Get();
      if (app && !app->Task().IsEmpty()) {
        SendCommand(this, IdNum(kToMakeTask));
        // Run reads this after the window has closed and remakes the puzzle then, with the
        // background just given to the task.
        if (remakeTask) *remakeTask = true;
      }
    } else if (id == kCancel) {
      background->FromText(initialText);
      // Reading the text back changes only the object; Apply announces it, so that what was
      // showing the edits follows.
      Apply(false);
    }
    Close();
    return;
  }
  // The ids of the texture buttons depend on how many files were found, so they are looked up in
  // the list rather than listed in the switch.
  const int index = textureButtons.indexOf(id);
  if (index >= 0) {
    // Has to be read before SetTexture, which replaces the texture it is found by.
    const int shown = ButtonOfTexture(background->tex);
    background->SetTexture(TextureOfButton(id));
    Apply(false);
    // The button that showed the texture loses its outline once the
    // texture has changed, so it is repainted after the change.
    if (shown >= 0) RepaintChild(textureButtons[shown]);
    RepaintChild(id);
    return;
  }
  if (id >= kFirstSlot && id < kFirstSlot + kSlotCount) {
    const int n = id - kFirstSlot;
    // A filled slot loads at once, while an empty one opens its menu, as there is nothing to load.
    SendCommand(this, IdNum(ReadSlot(n).isEmpty() ? kSlotMenu : kSlotLoad), n);
    return;
  }
  switch (id) {
    case kCopy: Copy(); break;
    case kPaste: Paste(); break;
    case kBack:
      // At the end of the history nothing changed, so neither the controls nor the background are
      // touched.
      if (background->HistoryBack()) {
        SyncControls();
        Apply(true);
      }
      break;
    case kForward:
      if (background->HistoryForward()) {
        SyncControls();
        Apply(true);
      }
      break;
    case kHelp: AWindow::ShowHelp(String("background"), this, false); break;
    case kFromPicture: ColorsFromPicture(); break;
    case kForget:
      // A background with key 0 has no remembered default to clear. Forgetting means storing an
      // empty text, which also hides the button at the next opening.
      if (background->key != 0) {
        SetChild(IdNum(kRemember), Value(0));
        SetRemembered(String());
      }
      break;
    case kSaveTexture: SaveTexture(); break;
    case kShowFolder: {
      const String folder = TextureFiles::PlayerFolder();
      if (ChooserSeams().showFolder)
        ChooserSeams().showFolder(folder);
      else
        System::ShowInFolder(folder);
      break;
    }
    case kToMakeTask:
      if (KwApp* app = KwApp::Get()) {
        MakeTask& task = app->Task();
        String text = background->ClipboardText();
        text.remove(0, 7);
        task.text = text;
        // The script keeps the background; OK makes the puzzle with it.
        task.StoreBackground(0, text);
      }
      break;
    case kSlotMenu:
    case kSlotLoad:
    case kSlotStore:
    // The slot commands share their ids among all slots; the slot's number comes in the parameter.
    case kSlotRestore: SlotCommand(id, int(command.param)); break;
    case kChooseImage:
    case kOtherImage: ChooseImage(false); break;
    case kRemoveImage: ChooseImage(true); break;
    default: command.SetHandled(false); break;
  }
}

void WBkg::OnChange(EvnCtlChanged& change) {
  const int id = change.id.Value();
  // The sender may leave the control out, so it is then found by id. If there is none, the change
  // is dropped.
  AWidget* control = change.control ? change.control->AsWidget() : FindChild(change.id);
  if (!control) return;
  const QVariant value = control->GetValue().variant;
  switch (id) {
    case kSelector1: {
      const QColor c = value.value<QColor>();
      // The alpha is set to 255 whatever the selector returns, so the edited colours stay opaque.
      EditedColor() = Color(c.red(), c.green(), c.blue(), 255);
      Apply(false);
      RepaintChild(kSwatch1);
      break;
    }
    case kSelector2: {
      const QColor c = value.value<QColor>();
      background->color2 = Color(c.red(), c.green(), c.blue(), 255);
      Apply(false);
      RepaintChild(kSwatch2);
      break;
    }
    // Only notes that the player used the box; the default itself is written or left alone when OK
    // runs.
    case kRemember: rememberTouched = true; break;
    // The width belongs to the user options and not to the background, so it takes effect at once
    // and is part of neither the history nor the text Cancel restores.
    case kFrameWidth:
      if (UserOptions* options = UserOptions::Current()) options->fSizeFrameCompleted.SetValue(Value(value.toInt()));
      // The width is read from the options when the board paints, so the board has to be asked to
      // repaint.
      if (QWidget* board = WinId(WinId::kCurrentBoard).GetWidget()) board->update();
      break;
    case kContrast:
      background->contrast = int(value.toDouble());
      Apply(false);
      break;
    case kColorize:
      background->colorize = value.toInt() != 0;
      Apply(false);
      break;
    case kZoom:
      background->zoom = float(value.toDouble());
      Apply(false);
      break;
    case kMirror:
      background->mirror = value.toInt() != 0;
      Apply(false);
      break;
    default: change.SetHandled(false); break;
  }
}

void WBkg::PaintBackground(Painter& painter) {
  const Rect whole(0, 0, width(), height());
  painter.FillGradient(RectF(whole), PointF(0, 0), PointF(0, float(whole.height)), Color(255, 255, 255),
                       Color(248, 248, 248));
  const Color edge(250, 250, 250);
  painter.DrawBevel(whole, 4, 0, &edge);
}

// The silver shadow goes first and the navy text over it, two pixels up and to the left. The line
// is sized by the text and not by the label: text measured as 180 by 28 in a rectangle at 0, 0
// gives a line from (0, 30) to (208, 30).
void WBkg::DrawTitle(Painter& painter, const Rect& rect) {
  const String text = Tr(IdNum(frameMode ? kFrameTitle : kTitle));
  painter.SetFont(TitleFont(deskbars::Factor()));
  const int flags = Qt::AlignLeft | Qt::AlignTop;
  painter.SetPenColor(kSilver);
  painter.DrawTextIn(text, RectF(rect.Translated(10, 2)), flags);
  painter.SetPenColor(kNavy);
  painter.DrawTextIn(text, RectF(rect.Translated(8, 0)), flags);
  const Rect measured = QFontMetrics(TitleFont(deskbars::Factor())).boundingRect(QRect(0, 0, 1000, 1000), flags, text);
  QPen pen = MakePen(kSilver);
  painter.SetPen(pen);
  const PointF from(float(rect.x), float(rect.y + measured.height + 2));
  painter.DrawLine(from, PointF(from.x + float(measured.width + 28), from.y));
}

void WBkg::OnDraw(CmdDrawItem& draw) {
  Painter& painter = *draw.painter;
  const Rect rect = draw.rect;
  const int id = draw.id.Value();
  AWidget* control = draw.control;
  const bool enabled = control ? AWidget::ToQWidget(control)->isEnabled() : true;
  if (id == kTitle) {
    DrawTitle(painter, rect);
  } else if (id == kSwatch1) {
    // Grey shows that the colour is not in use, as with an image in its own colours. A draw
    // request without a control counts as enabled.
    painter.FillRect(RectF(rect), enabled ? EditedColor() : kGrey);
    Bevel(painter, rect, true);
  } else if (id == kSwatch2) {
    // Without the two-colour flag only the bevel is drawn, leaving the swatch unfilled.
    if (background->flags & Bkg::FlagTwoColors) painter.FillRect(RectF(rect), enabled ? background->color2 : kGrey);
    Bevel(painter, rect, true);
  } else if (textureButtons.contains(id)) {
    const int index = textureButtons.indexOf(id);
    const TexId tex = TextureOfButton(id);
    {
      // Puts the painter's state back at the end of the block, so the clipping applies to the
      // preview and not to the outline or bevel after it.
      PainterSave keep(painter);
      painter.SetClipRect(RectF(rect));
      DrawTexturePreview(painter, rect, tex, samples, index);
    }
    if (Bkg::SameTexture(tex, background->tex)) {
      const QPen outline = MakePen(kSelectedOutline);
      painter.DrawRect(RectF(rect), &outline);
    } else {
      Bevel(painter, rect, true);
      // The image button gets a second, raised bevel one pixel further in: a 50 by 40 button has
      // it at (1, 1) with 48 by 38.
      if (tex.kind == TexId::Custom) Bevel(painter, Rect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2), false);
    }
  } else if (id >= kFirstSlot && id < kFirstSlot + kSlotCount) {
    const String text = ReadSlot(id - kFirstSlot);
    if (!text.isEmpty()) {
      // A background of no window: drawing it repaints nothing else.
      Bkg slot(WinId(WinId::kNone), 0);
      slot.FromText(text);
      slot.Paint(painter, rect, rect, Point(), false);
    }
    Bevel(painter, rect, true);
  }
}

// The smallest rectangle round the texture buttons in window coordinates, with the image button
// included and the gaps between them too. It stays null if no button is found.
Rect WBkg::TextureGridRect() {
  Rect all;
  for (int id : textureButtons) {
    if (AWidget* child = FindChild(IdNum(id))) {
      QWidget* w = AWidget::ToQWidget(child);
      const Rect r(Point(w->mapTo(this, QPoint(0, 0))), Size(w->width(), w->height()));
      // The first button replaces the null rectangle instead of being joined to it, so the
      // window's corner is not drawn into the result.
      all = all.IsNull() ? r : all.Union(r);
    }
  }
  return all;
}

void WBkg::OnMouse(EvnMou& mou) {
  if (mou.action != UsrMouPress || mou.code != 1 || frameMode) return;
  if (!TextureGridRect().Contains(mou.Pos())) return;
  QVector<int> items;
  AWidget* image = FindChild(IdNum(kImageButton));
  if (image) {
    QWidget* w = AWidget::ToQWidget(image);
    const Rect r(Point(w->mapTo(this, QPoint(0, 0))), Size(w->width(), w->height()));
    // Choosing another image is offered only when the press falls on the image button; the other
    // two entries come up anywhere in the area.
    if (r.Contains(mou.Pos())) items.append(kOtherImage);
  }
  items << kSaveTexture << kShowFolder;
  // A result of 0 means that nothing was chosen, so no command is sent.
  const int chosen = ChooserSeams().popupMenu ? ChooserSeams().popupMenu(this, items) : 0;
  if (chosen != 0) SendCommand(this, IdNum(chosen));
}

void WBkg::OnControlMouse(Evn& event) {
  auto& ctl = static_cast<EvnCtl&>(event);
  const int id = ctl.id.Value();
  EvnMou& mou = ctl.mou;
  if (ctl.origin != EvnCtl::FromMouse) return;
  if (id == kImageButton) {
    ImageButtonPress(mou);
    if (mou.IsDoubleClick(0)) event.SetStopped();
    return;
  }
  if (id >= kFirstSlot && id < kFirstSlot + kSlotCount) {
    const int n = id - kFirstSlot;
    // A double click loads the slot directly, without the test for an empty slot that a plain
    // press gets in OnCommand.
    if (mou.IsDoubleClick(0)) {
      SendCommand(this, IdNum(kSlotLoad), n);
      event.SetStopped();
    } else if (mou.action == UsrMouPress && mou.code == 1) {
      SendCommand(this, IdNum(kSlotMenu), n);
      event.SetStopped();
    }
  }
}

void WBkg::ImageButtonPress(EvnMou& mou) {
  if (mou.IsDoubleClick(0)) {
    ChooseImage(false);
    return;
  }
  if (mou.action != UsrMouPress || mou.code != 0) return;
  if (mou.modifiers & Qt::ControlModifier) {
    SendCommand(this, IdNum(kRemoveImage));
    UpdateControls();
    return;
  }
  // Asks for a file when none is set or when the known one no longer exists. If that yields
  // nothing, the background keeps the texture it had.
  if (imagePath.isEmpty() || !QFileInfo(imagePath).isFile()) {
    if (!ChooseImage(false)) return;
  }
  background->tex.kind = TexId::Custom;
  background->tex.index = -1;
  background->tex.path = imagePath;
}
