/*
 * Builds one page of the creator's editing dialog, for a puzzle or a gift, and keeps its display
 * scale in step with the desk, the crop frame, the text layers and the slider. The constructor
 * only registers the page with the dialog; BuildPuzzlePage or BuildGiftPage then adds the
 * controls, and both use AddScaleGroup to set the first scale. Later changes go through
 * SetDisplayScale, which checks the crop frame, applies the scale and calls Refresh to update the
 * texts and slider. Events go on to the dialog. Both dialog and desk may be null, so their uses
 * are guarded.
 */
#include "windows/creator/WEdPage.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>
#include <cmath>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/System.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/Layout.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/Slider.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/HiRes.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/CtlDefs.h"
#include "app/KwApp.h"
#include "app/options/UserOptions.h"
#include "gallery/Shelf.h"
#include "image/Image.h"
#include "windows/creator/CreatorMaking.h"
#include "windows/creator/WEditDlg.h"

namespace {

enum : int {
  kHeadLevel = 13695,
  kHeadWanted = 13696,
  kHeadResult = 13720,
  kScaleCaption = 13657,
};
enum : quint32 { kDefaultButton = 0x1000000 };
// The smallest picture area the slider goes down to, and how many screens
// of pixels the largest scale may show.
constexpr double kMinSourceArea = 38400.0;
constexpr double kMaxScreens = 4.0;
constexpr double kGiftLongerSide = 1000.0;
// The slider holds whole numbers, so a scale is stored times this: 0.3375 becomes 3375, and one
// step is a ten-thousandth of full size.
constexpr int kSliderUnits = 10000;

float HiResFactor() {
  Application* app = Application::Get();
  return app ? app->Scaling().Factor() : 1.0f;
}

// Cuts the fraction off: 50 at a factor of 1.25 gives 62.
int Scaled(int n, float f) { return int(n * f); }

// Null when there is no application; callers then fall back to their own defaults.
UserOptions* UserOpts() {
  KwApp* app = KwApp::Get();
  return app ? &app->User() : nullptr;
}

String ActiveShelfTitle() {
  KwApp* app = KwApp::Get();
  return app ? Shelf(app->GetActiveShelfSpec()).GetTitle() : String();
}

}  // namespace

// The desk is taken from the dialog once, here. The dialog's puzzlePage or giftPage pointer is set
// before AddTab, so whatever adding the tab sets off in the dialog already finds the page. The
// fitted scale is provisional until AddScaleGroup sets the start scale.
WEdPage::WEdPage(IdNum id, WEditDlg* dialog)
    : Window(IdNum(0), nullptr, WPrms()), id(id), dialog(dialog), desk(dialog ? dialog->Desk() : nullptr) {
  if (dialog) {
    if (id.Is(WEditDlg::kPuzzlePage)) dialog->puzzlePage = this;
    if (id.Is(WEditDlg::kGiftPage)) dialog->giftPage = this;
  }
  screenSize = creator::ScreenSize();
  const Image* picture = dialog ? dialog->Picture() : nullptr;
  displayScale = creator::FitScale(picture ? picture->Size() : Size(), screenSize);
  if (dialog && dialog->tabs) dialog->tabs->AddTab(id, this);
}

// If the page itself holds the keyboard focus, it gives it up while it is still a whole WEdPage.
// Once the base destructor runs, virtual calls no longer reach this class.
WEdPage::~WEdPage() { clearFocus(); }

const void* WEdPage::ClassTag() const {
  static const char tag = 0;
  return &tag;
}

// Nothing is handled here or passed to Window::Event: the dialog answers for its pages. Without a
// dialog the result is 0.
long WEdPage::Event(Evn& event) { return dialog ? SendEvn(event, dialog) : 0; }

bool WEdPage::IsGiftPage() const { return id.Is(WEditDlg::kGiftPage); }

Rect WEdPage::SourceRect(bool whole) const { return dialog ? dialog->SourceRect(whole) : Rect(); }

// The point returned is a pair of limits, x the smallest scale and y the largest; the scale to
// begin with comes back through start. The limits are worked out from the whole source picture,
// not the cut.
PointF WEdPage::ScaleRange(bool keepPuzzleScale, float& start) const {
  const Rect source = SourceRect(true);
  const creator::ScaleLimits limits =
      creator::ScaleRangeFor(Size(source.width, source.height), screenSize, IsGiftPage(), keepPuzzleScale);
  start = limits.start;
  return PointF(limits.minimum, limits.maximum);
}

// Takes an absolute scale and ignores zero or less. The crop frame is tested before anything is
// changed, so a refused scale leaves the frame, text layers, desk and page as they were.
void WEdPage::SetDisplayScale(float scale) {
  if (scale <= 0) return;
  // The old scale is a divisor below, so 1 stands in when none has been set.
  const float old = displayScale > 0 ? displayScale : 1.0f;
  if (desk && desk->HasCropFrame()) {
    const Rect frame = desk->CropFrame();
    const float f = scale / old;
    // The frame keeps its place on the picture. Going from scale 0.5 to 0.75, f is 1.5 and a frame
    // at 100, 80 of 200 x 120 moves to 150, 120 with 300 x 180.
    const Rect scaled(int(std::lround(frame.x * f)), int(std::lround(frame.y * f)), int(std::lround(frame.width * f)),
                      int(std::lround(frame.height * f)));
    const Image* picture = dialog ? dialog->Picture() : nullptr;
    // The limit is the smaller of picture and screen on each axis. A 1600 x 1200 picture at 0.75
    // shows as 1200 x 900, which on a 1920 x 1080 screen is the limit itself; at 1.5 the screen
    // would be.
    const Size shown = picture ? Size(int(picture->Width() * scale), int(picture->Height() * scale)) : Size();
    // The frame stays on the desk, which is the screen.
    const Rect limits(0, 0, qMin(shown.x, screenSize.x), qMin(shown.y, screenSize.y));
    if (!creator::Contains(limits, scaled)) {
      QApplication::beep();
      // displayScale still has the old value here, so this moves the slider back to it, unless the
      // player is still holding the handle.
      Refresh();
      return;
    }
    desk->SetCropFrame(scaled, limits);
  }
  // Text layers are scaled by the ratio to the old scale, so the change adds to their present
  // size; the desk below gets the absolute scale. An unchanged scale skips the layers.
  if (desk && scale != old) desk->ScaleTextLayers(scale / old);
  // Has to be set before Refresh, which takes the texts and slider position from it.
  displayScale = scale;
  if (desk) desk->SetDisplayScale(scale);
  Refresh();
  // With a preview built, the rebuild is left to a delayed command, so a run of quick scale
  // changes need not rebuild it at each step. Without one, repainting the desk is enough.
  if (dialog && dialog->IsPreviewBuilt())
    RetimePostedCommand(dialog, IdNum(creator::kCmdRebuild), creator::kRebuildDelayMs);
  else if (desk)
    desk->RepaintDesk();
}

void WEdPage::Refresh() {
  // Rounded to a whole percent: 0.3375 is shown as "34%".
  SetChild(IdNum(WEditDlg::kScaleText), Value(QVariant(QString::number(std::lround(displayScale * 100)) + "%")));
  auto* slider = dynamic_cast<QSlider*>(AWidget::ToQWidget(FindChild(IdNum(WEditDlg::kScaleSlider))));
  // A slider the player is dragging is left alone, as setting it would pull the handle away from
  // the mouse.
  if (slider && !slider->isSliderDown()) {
    // Without the blocker, setValue would announce a change, and that could come back as a request
    // for a new, rounded scale.
    const QSignalBlocker quiet(slider);
    slider->setValue(int(std::lround(displayScale * kSliderUnits)));
  }
  Size shown;
  if (dialog) {
    const Image* picture = dialog->Picture();
    if (picture) shown = Size(int(picture->Width() * displayScale), int(picture->Height() * displayScale));
    if (desk && desk->HasCropFrame()) {
      const Rect cut = dialog->CutRect();
      // The size shown is what the crop frame leaves, never more than the scaled picture. A 1600 x
      // 1200 picture at 0.5 is 800 x 600; with a cut of 500 x 700 the text reads "500x600".
      shown = Size(qMin(shown.x, cut.width), qMin(shown.y, cut.height));
    }
  }
  SetChild(IdNum(WEditDlg::kSizeText), Value(QVariant(QString("%1x%2").arg(shown.x).arg(shown.y))));
}

// Adds to the layout the caller has open, found through LayoutBuilder::Top(), so it may only be
// called while a page's builder is alive.
void WEdPage::AddScaleGroup(bool keepPuzzleScale) {
  LayoutBuilder* builder = LayoutBuilder::Top();
  {
    const LayoutScope row(builder->BeginH());
    WPrms scaleText;
    scaleText.SetStretch(1);
    new Label(IdNum(WEditDlg::kScaleText), this, scaleText);
    WPrms caption;
    caption.SetValue(Value(QVariant(QString(Tr(IdNum(kScaleCaption), TrParms().SetSuffix(": "))))));
    new Label(IdNum(kScaleCaption), this, caption);
    WPrms sizeText;
    sizeText.SetStretch(1).SetNoCaption();
    new Label(IdNum(WEditDlg::kSizeText), this, sizeText);
  }
  float start = 1.0f;
  const PointF range = ScaleRange(keepPuzzleScale, start);
  WPrms sliderPrms;
  sliderPrms.SetNoCaption();
  // The limits are converted to slider units: a range of 0.25 to 2 becomes 2500 to 20000.
  sliderPrms.SetRange(float(std::lround(range.x * kSliderUnits)), float(std::lround(range.y * kSliderUnits)));
  auto* slider = new Slider(IdNum(WEditDlg::kScaleSlider), this, sliderPrms);
  slider->SetRange(int(std::lround(range.x * kSliderUnits)), int(std::lround(range.y * kSliderUnits)));
  slider->setValue(int(std::lround(start * kSliderUnits)));
  // The first scale of the page is the start scale itself, with nothing to
  // scale a frame from.
  displayScale = start;
  // The old and new scale are equal here, so a crop frame keeps its size and the text layers are
  // not rescaled. The call still tells the desk its scale and fills the two texts.
  SetDisplayScale(start);
}

// The outer grid takes one group of controls per row. The two grids are opened without a
// LayoutScope, so each needs its own builder.End(); a missing one would leave later controls in
// the wrong layout.
void WEdPage::BuildPuzzlePage() {
  const float f = HiResFactor();
  UserOptions* options = UserOpts();
  // One wish per level, separated by commas. Empty parts are dropped, not kept as gaps: "50,,200"
  // puts 200 in the second field. Levels beyond the end of the list start blank.
  const QStringList wishes =
      options ? QString(options->piecesPerLevelCreating.GetString()).split(',', Qt::SkipEmptyParts) : QStringList();
  LayoutBuilder builder(this);
  GridLayout* outer = builder.BeginGrid();
  outer->SetVerticalSpacing(12);
  {
    GridLayout* table = builder.BeginGrid();
    builder.Current()->SetLayoutAlignment(table, Qt::AlignLeft);
    table->SetVerticalSpacing(Scaled(4, f));
    table->SetHorizontalSpacing(Scaled(16, f));
    table->NextColumn();
    WPrms level;
    new Label(IdNum(kHeadLevel), this, level);
    WPrms wanted;
    wanted.AlignRight();
    new Label(IdNum(kHeadWanted), this, wanted);
    WPrms result;
    new Label(IdNum(kHeadResult), this, result);
    // Field and label ids are the first id plus i, so five consecutive numbers must stay free
    // after kFirstPieceField and after kFirstCountLabel.
    for (int i = 0; i < 5; ++i) {
      table->NextRow(0);
      table->NextColumn();
      WPrms number;
      number.AlignHCenter();
      number.SetValue(Value(QVariant(QString::number(i + 1))));
      new Label(String(QString::number(i + 1)), this, number);
      WPrms edit;
      edit.SetNoCaption().AlignRight().SetMaxSize(Scaled(50, f), 0);
      const QString wish = i < wishes.size() ? wishes[i].trimmed() : QString();
      // The wish is not shown as written: the dialog turns it into a piece count first, and that
      // number fills the field.
      if (!wish.isEmpty() && dialog)
        edit.SetValue(Value(QVariant(QString::number(dialog->PiecesFor(String(wish))))));
      new Edit(IdNum(WEditDlg::kFirstPieceField + i), this, edit);
      WPrms count;
      count.AlignHCenter();
      // A blank holds the place until UpdatePieceCounts runs at the end of the page.
      count.SetValue(Value(QVariant(QString(" "))));
      new Label(IdNum(WEditDlg::kFirstCountLabel + i), this, count);
    }
    // Columns 0 and 4 hold no controls; their minimum width leaves a margin on both sides of the
    // three columns in use.
    table->SetColumnMinWidth(0, Scaled(30, f));
    table->SetColumnMinWidth(4, Scaled(30, f));
    builder.End();
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    WPrms noHelp, mystery, custom;
    new CheckBox(IdNum(WEditDlg::kNoHelp), this, noHelp);
    const bool isMystery = desk && desk->IsMystery();
    // On a mystery desk the box is ticked and locked, so the player cannot turn the mystery off
    // from this page.
    mystery.SetValue(Value(isMystery ? 1 : 0)).SetDisabled(isMystery);
    new CheckBox(IdNum(WEditDlg::kMystery), this, mystery);
    custom.SetValue(Value(1));
    new CheckBox(IdNum(WEditDlg::kCustomAllowed), this, custom);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    WPrms title;
    title.SetValue(Value(QVariant(QString(dialog ? dialog->title : String()))));
    new Edit(IdNum(WEditDlg::kTitle), this, title);
  }
  outer->NextRow(0);
  {
    const LayoutScope group(builder.BeginV());
    AddScaleGroup(false);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(2);
    WPrms background;
    background.SetStretch(3);
    new Button(IdNum(WEditDlg::kBackground), this, background);
    builder.Current()->AddStretch(2);
    WPrms preview;
    new CheckBox(IdNum(WEditDlg::kPreview), this, preview);
    builder.Current()->AddStretch(2);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(1);
    WPrms addText;
    addText.SetMinSize(0, Scaled(40, f));
    new Button(IdNum(WEditDlg::kAddText), this, addText);
    builder.Current()->AddStretch(1);
    WPrms labels;
    labels.SetMinSize(0, Scaled(40, f));
    new Button(IdNum(WEditDlg::kLabels), this, labels);
    builder.Current()->AddStretch(1);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    WPrms shelf;
    shelf.SetStretch(1).SetBold().SetValue(Value(QVariant(QString(ActiveShelfTitle()))));
    new Label(IdNum(WEditDlg::kShelfTitle), this, shelf);
    WPrms choose;
    new Button(IdNum(WEditDlg::kChooseShelf), this, choose);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(1);
    WPrms toGift;
    toGift.SetMinSize(0, Scaled(40, f));
    new Button(IdNum(WEditDlg::kToGift), this, toGift);
    builder.Current()->AddStretch(1);
  }
  outer->NextRow(0);
  {
    const LayoutScope row(builder.BeginH());
    CtlDefs buttons;
    buttons.Add(IdNum(WEditDlg::kClose), WPrms());
    buttons.Add(IdNum(WEditDlg::kHelp), WPrms());
    WPrms make;
    make.ctlFlags |= kDefaultButton;
    buttons.Add(IdNum(WEditDlg::kMakePuzzle), make);
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  builder.End();
  // Runs after the controls have been made, since it works on the fields and labels created above.
  if (dialog) dialog->UpdatePieceCounts(-1, false);
  AWidget* first = FindChild(IdNum(WEditDlg::kFirstPieceField));
  // The cursor starts in the first piece field when that is empty; when the settings have filled
  // it, the title is the next thing to type.
  AWidget* focus = GetChildText(IdNum(WEditDlg::kFirstPieceField)).isEmpty() ? first : FindChild(IdNum(WEditDlg::kTitle));
  if (QWidget* widget = AWidget::ToQWidget(focus)) widget->setFocus();
}

// Stacks its rows in one vertical layout that stays open until the builder.End() near the bottom;
// the rows inside close themselves through LayoutScope.
void WEdPage::BuildGiftPage() {
  const float f = HiResFactor();
  UserOptions* options = UserOpts();
  LayoutBuilder builder(this);
  builder.BeginV(WPrms().SetSpacing(18));
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->SetAlignment(Qt::AlignLeft);
    WPrms caption;
    caption.AlignRight();
    caption.SetValue(Value(QVariant(QString(Tr(IdNum(kHeadWanted), TrParms().SetSuffix(": "))))));
    new Label(IdNum(kHeadWanted), this, caption);
    WPrms edit;
    edit.SetNoCaption().AlignRight().SetMaxSize(Scaled(50, f), 0);
    // Read as a number and written back as one: a bad setting shows "0".
    const int wish = options ? int(QString(options->piecesPerGiftCreating.GetString()).toInt()) : 50;
    // QString::toInt takes the whole text or nothing: "60" shows 60, while "60 pieces" shows 0.
    // Without user options the field starts at 50.
    edit.SetValue(Value(QVariant(QString::number(wish))));
    new Edit(IdNum(WEditDlg::kGiftPieceField), this, edit);
    builder.Current()->AddSpacing(Scaled(16, f));
    WPrms count;
    count.AlignHCenter();
    // Room for four digits plus a margin, fixed so that the row does not shift when the count
    // changes from, say, 99 to 100.
    const int width = QFontMetrics(font()).horizontalAdvance(QStringLiteral("1000")) + Scaled(60, f);
    count.SetFixedSize(width, 0);
    new Label(IdNum(WEditDlg::kGiftCountLabel), this, count);
  }
  {
    const LayoutScope row(builder.BeginH());
    WPrms shape;
    shapeCombo = new ComboBox(IdNum(WEditDlg::kShape), this, shape);
    const int icon = Scaled(50, f);
    shapeCombo->setIconSize(QSize(icon, icon));
    for (const creator::ShapeChoice& choice : creator::ShapeChoices()) {
      shapeCombo->AddItem(choice.name, choice.type);
      // The item just added is the last one, hence count() - 1. The shape's type is stored with
      // its name, so the choice does not depend on the order of the list.
      if (dialog) shapeCombo->setItemIcon(shapeCombo->count() - 1, dialog->ShapeIcon(choice.type));
    }
    shapeCombo->setCurrentIndex(0);
    builder.Current()->AddStretch(1);
  }
  {
    const LayoutScope block(builder.BeginV(WPrms().SetSpacing(0)));
    const bool isMystery = desk && desk->IsMystery();
    {
      const LayoutScope row(builder.BeginH());
      WPrms noHelp, mystery;
      new CheckBox(IdNum(WEditDlg::kNoHelp), this, noHelp);
      mystery.SetValue(Value(isMystery ? 1 : 0)).SetDisabled(isMystery);
      new CheckBox(IdNum(WEditDlg::kMystery), this, mystery);
    }
    {
      const LayoutScope row(builder.BeginH());
      WPrms noRotation, blackWhite;
      // Ticked unless the options exist and the last gift was made with this setting off; without
      // options it starts ticked.
      noRotation.SetValue(Value(options && !options->lastGiftCreatedNoRotable.GetBool() ? 0 : 1));
      new CheckBox(IdNum(WEditDlg::kNoRotation), this, noRotation);
      new CheckBox(IdNum(WEditDlg::kBlackWhite), this, blackWhite);
    }
  }
  {
    WPrms title;
    title.SetValue(Value(QVariant(QString(dialog ? dialog->title : String()))));
    new Edit(IdNum(WEditDlg::kTitle), this, title);
  }
  {
    const LayoutScope group(builder.BeginV(WPrms().SetSpacing(4)));
    AddScaleGroup(true);
  }
  {
    const LayoutScope row(builder.BeginH());
    builder.Current()->AddStretch(2);
    WPrms background;
    background.SetStretch(3);
    new Button(IdNum(WEditDlg::kBackground), this, background);
    builder.Current()->AddStretch(2);
    // Assigning one temporary to another yields an lvalue that lives until the end of the
    // statement, so it can be passed even where a non-const reference is wanted, which a bare
    // WPrms() cannot.
    new CheckBox(IdNum(WEditDlg::kPreview), this, WPrms() = WPrms());
    builder.Current()->AddStretch(2);
  }
  {
    WPrms addText;
    addText.SetMinSize(0, 40);
    new Button(IdNum(WEditDlg::kAddText), this, addText);
    WPrms messages;
    new Button(IdNum(WEditDlg::kGiftMessages), this, messages);
  }
  const bool agreed = options && options->giftEulaAgree.GetBool();
  // The terms box and its link appear only until the player's agreement is stored; missing options
  // count as no agreement. Code that looks for these controls must expect them to be absent.
  if (!agreed) {
    const LayoutScope row(builder.BeginH(WPrms().SetSpacing(8)));
    builder.Current()->AddStretch(10);
    WPrms terms;
    terms.SetValue(Value(agreed ? 1 : 0));
    new CheckBox(IdNum(WEditDlg::kGiftTerms), this, terms);
    Label::NewLink(this, IdNum(WEditDlg::kGiftTermsLink), String("http://+intern+"));
  }
  // Takes up the spare height, which keeps the button row at the bottom of the page.
  builder.Current()->AddStretch(10);
  {
    const LayoutScope row(builder.BeginH(WPrms().SetSpacing(3)));
    CtlDefs buttons;
    buttons.Add(IdNum(WEditDlg::kClose), WPrms());
    buttons.Add(IdNum(WEditDlg::kHelp), WPrms());
    // The dialog's own way to hand the gift to the mail program.
    buttons.Add(IdNum(WEditDlg::kSendGift), WPrms());
    WPrms save;
    save.ctlFlags |= kDefaultButton;
    buttons.Add(IdNum(WEditDlg::kSaveGift), save);
    AWindow::AddButtonRow(this, buttons, WPrms());
  }
  builder.End();
  // Comes last because the piece field, the shape list and the count label have to exist before
  // the count can be worked out and shown.
  if (dialog) dialog->UpdatePieceCounts(0, true);
}
