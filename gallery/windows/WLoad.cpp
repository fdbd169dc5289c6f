/*
 * Constructs the new-game dialog from the current puzzle, lays out its controls and runs it
 * modally. Open passes the constructor a slot for the closing id, calls Run and returns what the
 * slot then holds; LastClosing carries that id over to the next Open. The constructor fills the
 * fonts, the window title and the shape list before BuildLayout, which reads them, and SetUpSlider
 * runs once the slider exists. When the puzzle is unreadable, the constructor stops before all
 * this and only posts the close.
 */
#include "gallery/windows/WLoad.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QSlider>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/DefaultAnswers.h"
#include "app/KwApp.h"
#include "app/ShapeRecord.h"
#include "app/options/UserOptions.h"
#include "board/animation/AniParms.h"
#include "board/animation/Animation.h"
#include "board/animation/AnimationDriver.h"
#include "board/animation/Animator.h"
#include "board/desk/KwAppDesk.h"
#include "board/windows/MiniImage.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"

namespace {

int WLoadClassMarker() { return 54; }

enum : int { kOpacityProperty = 71, kButtonsPerFirstRow = 4, kButtonsPerRow = 7 };
// A default button in a button row's definitions.
enum : quint32 { kDefaultButtonFlag = 0x1000000 };

WPrms DialogPrms() {
  WPrms prms;
  prms.winStyle = quint16(WPrms::kDialog | WPrms::kDragByBackground);
  prms.given |= WPrms::kStyleGiven;
  return prms;
}

Object* DeskParent() {
  KwAppDesk* desk = KwAppDesk::Get();
  return desk ? desk->DeskWindow() : nullptr;
}

float LoadScaling() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

bool LoadAnimationsOn() {
  KwApp* app = KwApp::Get();
  return app && app->AnimationsOn();
}

void Separator(bool inner) {
  WPrms prms;
  prms.SetFixedSize(0, 3).SetTextColor(Color(160, 160, 160));
  if (inner) prms.SetRect(-10, 0, -10, 0);
  new Label(IdNum(BaseWLoad::IdSeparator), LayoutBuilder::Top()->WidgetObject(), prms);
}

// The closing id the dialog last ended with, so that a dialog opened again
// after 163 shows at once, without the fade.
int& LastClosing() {
  // Zero is not CmdReopen, so the first dialog counts as a fresh one and may fade in.
  static int last = 0;
  return last;
}

}  // namespace

void WLoad::Install() {
  KwAppDesk::Hooks().openLoad = [](const String& path) { return Open(path); };
  // The icon queries for the three option icons get them drawn without a
  // window.
  SetListPicturePainter([](int id) -> Image* {
    Image* icon = nullptr;
    DrawOptionIcon(nullptr, id, nullptr, Rect(), &icon);
    return icon;
  });
}

// The dialog is not deleted here; it closes itself. The result can live in this frame because Run
// comes back only once the dialog has closed, or at once for an unreadable header, where the
// constructor has already written 131 and let go of the pointer.
int WLoad::Open(const String& puzzleFile) {
  int result = 0;
  // Read before the new result overwrites it: after 163 the dialog counts as reopened, after 130,
  // 131 or 0 it does not.
  const bool reopened = LastClosing() == CmdReopen;
  auto* dialog = new WLoad(puzzleFile, &result, reopened);
  dialog->Run();
  LastClosing() = result;
  return result;
}

ArrayR<int> WLoad::OfferedShapes() {
  if (shapeSource) return shapeSource();
  ArrayR<int> list;
  KwApp* app = KwApp::Get();
  if (!app) return list;
  app->ShapeList(list, true);
  // A dialog without a shape button would have no shape to start with.
  if (list.Count() == 0) app->ShapeList(list, false);
  return list;
}

// The minimum is cut down to a multiple of ten and held at 10 or more; the maximum is only cut to
// a whole percent. Limits of 0.375 and 1.5 give (30, 150). Limits of 0.04 and 0.0625 give (10, 6),
// a reversed pair that SetUpSlider straightens out. Without a picture or a puzzle both ends are
// 100.
Point WLoad::ScaleRange() {
  const Image* picture = CurrentPicture();
  const Puzzle* puzzle = Puzzle::Current();
  float lowest = 1.0f;
  float highest = 1.0f;
  if (picture && puzzle) puzzle->ZoomLimits(Size(picture->Width(), picture->Height()), lowest, highest);
  int minimum = int(lowest * 100.0f) / 10 * 10;
  if (minimum <= 10) minimum = 10;
  const int maximum = int(highest * 100.0f);
  return Point(minimum, maximum);
}

WLoad::WLoad(const String& puzzleFile, int* result, bool reopened)
    : BaseWLoad(DeskParent(), puzzleFile, result, DialogPrms()), reopened(reopened) {
  Puzzle* puzzle = Puzzle::Current();
  if (!puzzle || puzzle->IsUnreadable()) {
    unreadable = true;
    if (result) *result = CmdCancel;
    // The caller may be gone when the close arrives: nothing more is
    // written for it.
    SetResultPointer(nullptr);
    // Posted rather than done here, because Open still calls Run on this object after the
    // constructor. OnCommand has no case for this id and leaves it to BaseWLoad.
    PostCommand(this, IdNum(CmdCloseWithResult), 0, 0);
    return;
  }
  const float s = LoadScaling();
  labelFont = QFont(QStringLiteral("Arial"));
  labelFont.setPixelSize(int(16 * s));
  labelFont.setWeight(63);
  font = QFont(QStringLiteral("Arial"));
  font.setPixelSize(int(22 * s));

  Object* deskWindow = DeskParent();
  // Closing the game only hid the last game's mini image; this one takes
  // its place.
  if (KwAppDesk* desk = KwAppDesk::Get())
    if (desk->miniImage) delete desk->miniImage.data();
  // A QPointer: it turns null when the image is deleted elsewhere, for instance along with its
  // parent window, so the other methods test it before use.
  miniImage = new WImage(dynamic_cast<Window*>(deskWindow), false);
  if (KwAppDesk* desk = KwAppDesk::Get()) {
    desk->ShowMiniImageWindow(dynamic_cast<Window*>(deskWindow), true, LoadAnimationsOn() ? kFadeMs : 0);
  } else {
    miniImage->show();
  }

  const String title = Tr(IdNum(TextTitle)) + ": " + puzzle->GetTitleShown();
  setWindowTitle(title);

  UserOptions* options = LoadOptions();
  const int levels = puzzle->GetNumLevels();
  // The field for an own piece count is left out when the puzzle forbids it by OptNoCustom or when
  // the user options list piece levels; missing options do not rule it out.
  const bool withCustom = (puzzle->options & PuzHeader::OptNoCustom) == 0 &&
                          !(options && options->GetPiecesLevels().Count() > 0);
  // The index in this list ties a shape to its button: entry i gets IdShapeFirst + i, so the list
  // has to stay as it is once the buttons are built.
  shapes = OfferedShapes();
  BuildLayout(withCustom, levels);
  MakeBackground();
}

WLoad::~WLoad() {
  // A fade or animator still running would otherwise go on working on a window that is gone.
  if (AnimationDriver* driver = AnimationDriver::Get(false)) {
    ArrayR<IdNum> fade;
    fade.Add(IdNum(kOpacityProperty));
    driver->CancelProperties(this, fade);
  }
  if (KwAppDesk* desk = KwAppDesk::Get())
    if (AnimatorList* animators = desk->RunningAnimators()) animators->RemoveTarget(this);
  // Without a desk window nobody else keeps the mini image.
  if (miniImage && !miniImage->parentWidget()) delete miniImage.data();
}

// The function's address is the tag; the number it returns plays no part.
const void* WLoad::ClassTag() const { return reinterpret_cast<const void*>(&WLoadClassMarker); }

// Adds the controls from top to bottom. Each LayoutScope keeps its row or column open until the
// end of its block, so the braces decide which controls share a row.
void WLoad::BuildLayout(bool withCustom, int levels) {
  const float s = LoadScaling();
  UserOptions* options = LoadOptions();
  LayoutBuilder builder(this);
  const LayoutScope outer(builder.BeginV(WPrms().SetRect(32 * s, 20 * s, 32 * s, 20 * s).SetSpacing(12)));
  {
    WPrms titlePrms;
    titlePrms.SetFont(&font);
    new Label(windowTitle(), this, titlePrms);
  }
  Separator(false);
  if (levels > 0) {
    {
      const LayoutScope row(builder.BeginH());
      WPrms caption;
      caption.SetFont(&labelFont);
      new Label(Tr(IdNum(IdLevelFirst)) + ": ", this, caption);
    }
    const LayoutScope row(builder.BeginH(WPrms().SetWrap()));
    const int h = int(52 * s);
    // At most kLevels buttons are made, however many levels the puzzle reports. At scale 1 each is
    // 75 by 52 pixels, since 52 * 1.45 = 75.4 is cut.
    for (int i = 0; i < levels && i < kLevels; ++i) {
      WPrms level;
      level.SetOwnerDraw().SetCheckable().SetNoCaption().SetFixedSize(int(h * 1.45), h);
      new Button(IdNum(IdLevelFirst + i), this, level);
    }
  }
  builder.Current()->AddSpacing(int(12 * s));
  {
    const LayoutScope row(builder.BeginH());
    if (withCustom) {
      // 0 means nothing is remembered: the field stays empty and the box below is hidden and
      // unchecked. A remembered 500 is filled in, with the box shown and checked.
      const int remembered = options ? options->rememberCustomLevel.GetInt() : 0;
      WPrms edit;
      edit.SetFont(&labelFont).SetTextColor(textColor).SetCaptionBeside();
      edit.SetCaption(Tr(IdNum(levels > 0 ? TextCountWithLevels : TextCountAlone)));
      edit.SetWidthForText(labelFont, 6, String("200000"));
      if (remembered > 0) edit.SetValue(Value(QVariant(QString::number(remembered))));
      new Edit(IdNum(IdCustomPieces), this, edit);
      {
        const LayoutScope column(builder.BeginV(WPrms().SetMargins(0).SetSpacing(0).SetMinSize(0, int(52 * s))));
        builder.Current()->AddStretch(10);
        WPrms note;
        note.SetValue(Value(QVariant(QString())));
        new Label(IdNum(IdCountNote), this, note);
        SetChild(IdNum(IdCountNote), Value(QVariant(QString())), ValueSetOpts(false));
        WPrms remember;
        remember.SetHidden(remembered <= 0);
        new CheckBox(IdNum(IdRememberCustom), this, remember);
        SetChild(IdNum(IdRememberCustom), Value(QVariant(remembered > 0 ? 1 : 0)), ValueSetOpts(false));
      }
      builder.Current()->AddStretch(10);
    }
  }
  Separator(true);
  {
    const LayoutScope rows(builder.BeginV(WPrms().SetSpacing(int(4 * s))));
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(1);
      WPrms icon;
      icon.SetOwnerDraw().SetNoCaption().SetFixedSize(int(48 * s), int(48 * s));
      // The icon is a button so that a click on it arrives as a command, which OnCommand turns
      // into a flip of the check box beside it. The disc and scatter icons below work the same
      // way.
      new Button(IdNum(IdRotationIcon), this, icon);
      builder.Current()->AddSpacing(int(20 * s));
      WPrms box;
      box.SetOwnerDraw().SetFont(&labelFont).SetTextColor(textColor).SetMinSize(int(150 * s), int(44 * s));
      new CheckBox(IdNum(IdNoRotation), this, box);
      builder.Current()->AddStretch(1);
    }
    {
      const LayoutScope row(builder.BeginH());
      builder.Current()->AddStretch(2);
      WPrms discs;
      discs.SetOwnerDraw().SetNoCaption().SetFixedSize(int(40 * s), int(30 * s));
      new Button(IdNum(IdDiscsIcon), this, discs);
      builder.Current()->AddSpacing(int(5 * s));
      WPrms grey;
      grey.SetFont(&labelFont).SetTextColor(textColor);
      new CheckBox(IdNum(IdBlackWhite), this, grey);
      builder.Current()->AddStretch(3);
      WPrms scatter;
      scatter.SetOwnerDraw().SetNoCaption().SetFixedSize(int(40 * s), int(30 * s));
      new Button(IdNum(IdScatterIcon), this, scatter);
      builder.Current()->AddSpacing(4);
      WPrms byColour;
      byColour.SetFont(&labelFont).SetTextColor(textColor);
      new CheckBox(IdNum(IdScatterByColour), this, byColour);
      builder.Current()->AddStretch(1);
    }
  }
  Separator(true);
  AddShapeButtons();
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(5);
    if (options && !options->hiddenShapes.GetString().isEmpty()) {
      Label::NewLink(this, IdNum(IdShowHidden), String("shapes"));
      builder.Current()->AddStretch(5);
    }
  }
  Separator(true);
  {
    const LayoutScope row(builder.BeginH());
    WPrms caption;
    caption.SetFont(&labelFont);
    new Label(Tr(IdNum(IdScale)) + ": ", this, caption);
    WPrms percent;
    percent.SetFont(&labelFont).SetWidthForText(labelFont, 6, String("100%")).SetValue(Value(QVariant(QStringLiteral("100%"))));
    new Label(IdNum(IdScaleLabel), this, percent);
    WPrms slider;
    slider.SetNoCaption().SetWrap();
    new Slider(IdNum(IdScale), this, slider);
  }
  Separator(true);
  {
    const LayoutScope row(builder.BeginH());
    CtlDefs buttons;
    WPrms ok;
    ok.ctlFlags |= kDefaultButtonFlag;
    buttons.Add(IdNum(CmdStart), ok);
    buttons.Add(IdNum(CmdCancel), WPrms());
    buttons.Add(IdNum(CmdHelp), WPrms());
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  SetUpSlider();
}

// Works inside the builder that BuildLayout has open. Four buttons go into the first row and seven
// into each later one, so 12 shapes fill rows of 4, 7 and 1.
void WLoad::AddShapeButtons() {
  const float s = LoadScaling();
  LayoutBuilder* builder = LayoutBuilder::Top();
  const LayoutScope grid(builder->BeginV(WPrms().SetWrap()));
  // The first row leaves room on its left for the shape caption.
  builder->BeginH(WPrms().SetRect(60 * s + 18, 0, 34, 0));
  int inRow = 0;
  int perRow = kButtonsPerFirstRow;
  const int side = int(76 * s);
  for (int i = 0; i < shapes.Count() && i < kMaxShapes; ++i) {
    WPrms button;
    button.SetOwnerDraw().SetCheckable().SetNoCaption().SetFixedSize(side, side);
    new Button(IdNum(IdShapeFirst + i), this, button);
    // A full row is closed and the next opened at once, so exactly 4 shapes leave a second row
    // without buttons; the End after the loop closes whichever row is open.
    if (++inRow == perRow) {
      builder->Current()->AddStretch(1);
      builder->End();
      builder->BeginH(WPrms().SetMargins(0));
      inRow = 0;
      perRow = kButtonsPerRow;
    }
  }
  builder->Current()->AddStretch(1);
  builder->End();
}

void WLoad::SetUpSlider() {
  auto* slider = dynamic_cast<Slider*>(FindChild(IdNum(IdScale)));
  if (!slider) return;
  const Point range = ScaleRange();
  // A maximum below the minimum moves the minimum down to it.
  slider->SetRange(qMin(range.x, range.y), range.y);
  slider->setTickPosition(QSlider::TicksBelow);
  // Qt draws ticks from the minimum upwards, so a minimum of 30 puts them at 30, 40, 50 and so on.
  slider->setTickInterval(10);
  // Comes after the range: Qt holds a slider's value within the range it has at that moment, and
  // its default one ends at 99.
  SetChild(IdNum(IdScale), Value(QVariant(100)), ValueSetOpts(true));
}

void WLoad::Run() {
  if (unreadable) return;
  if (LoadAnimationsOn() && !reopened) {
    // Qt takes a window's modality only before it is first shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    // The window is made clear before the fade begins, and the fade is started before ShowModal,
    // because that call does not return until the dialog has closed.
    SetOpacity(0.0f);
    AniParms fade(this, IdNum(kOpacityProperty));
    fade.From(0.0).To(1.0).Duration(kFadeMs);
    StartAnimation(fade, true);
  }
  ShowModal(WPrms().SetPlacement(1));
}

void WLoad::SetMiniImageGrid(const Point& columnsRows) {
  if (!miniImage) return;
  miniImage->grid = columnsRows;
  miniImage->update();
}

void WLoad::ShowMiniImage(bool show) {
  if (!miniImage) return;
  if (show)
    miniImage->show();
  else
    miniImage->hide();
}

void WLoad::FadeOutAndWait() {
  if (!LoadAnimationsOn()) return;
  AniParms fade(this, IdNum(kOpacityProperty));
  fade.From(1.0).To(0.0).Duration(kFadeMs);
  StartAnimation(fade, true);
  // The fade runs on the event loop; it is over when the window is clear.
  QElapsedTimer waited;
  // The time limit ends the wait if the fade never completes: were kFadeMs 200, it would give up
  // after about 600 ms. The events handled in the loop include input and posted commands, so this
  // dialog's handlers can run before the method returns.
  waited.start();
  while (windowOpacity() > 0.01 && waited.elapsed() < 3 * kFadeMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
