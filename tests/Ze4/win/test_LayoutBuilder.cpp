/*
 * Checks how LayoutBuilder nests layouts and how controls find their place. Beginning a layout
 * makes it current; End usually attaches it to the enclosing one, which becomes current again. The
 * top builder and the current layout are reached through static calls, so a control made without
 * naming a layout still joins the innermost open one, together with its caption label or button
 * group. Builders nest as well: the newest is on top until its scope ends. The tests therefore
 * depend on the order of construction and on the braces that end a builder.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/GroupBox.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/LayoutTestKit.h"
#include "tests/Ze4/win/TestApp.h"

using layouttest::Ctl;
using layouttest::Host;

namespace {
// A check box as the button controls make one: it joins the current
// layout's button group, then places itself.
QCheckBox* MakeCheckBox(QWidget* parent) {
  auto* box = new QCheckBox(parent);
  // Joining and placing both look at the layout that is current now, so the box must be made while
  // the wanted layout is open.
  JoinCurrentButtonGroup(box);
  AddToCurrentLayout(box, WPrms());
  return box;
}
}  // namespace

class TestLayoutBuilder : public QObject {
  Q_OBJECT

 private slots:
  // Runs after each test and data row. The top builder is shared by the whole program, so one left
  // over could take in the controls of later tests.
  void cleanup() {
    DispatchPosted(Application::Get(), true);
    QCOMPARE(LayoutBuilder::Top(), static_cast<LayoutBuilder*>(nullptr));
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(nullptr));
  }

  void closingAddsToTheEnclosingLayout() {
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* outer = builder.BeginV();
    // The outermost layout is installed on the widget as soon as it begins; the row below is
    // attached only when it ends.
    QCOMPARE(host.layout(), static_cast<QLayout*>(outer));
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(outer));
    HBoxLayout* row = builder.BeginH();
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(row));
    Ctl inRow(&host);
    QCOMPARE(builder.End(), static_cast<ALayout*>(row));
    QCOMPARE(outer->itemAt(0)->layout(), static_cast<QLayout*>(row));
    QCOMPARE(row->indexOf(&inRow), 0);
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(outer));
    Ctl inOuter(&host);
    QCOMPARE(outer->indexOf(&inOuter), 1);
    QCOMPARE(builder.End(), static_cast<ALayout*>(outer));
    // Nothing is open any more, yet the host keeps its layout, as checked below.
    QCOMPARE(builder.Current(), static_cast<ALayout*>(nullptr));
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(nullptr));
    QCOMPARE(builder.ClosedCount(), 2);
    QCOMPARE(host.layout(), static_cast<QLayout*>(outer));
  }

  void outermostGridIsInstalledOnTheWidget() {
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid();
    QCOMPARE(host.layout(), static_cast<QLayout*>(grid));
  }

  void builderHasTheWidgetMeasuredAgain() {
    Host host;
    QVERIFY(host.IsFrameKnown());
    LayoutBuilder builder(&host);
    // Making the builder drops the frame the host had known, before any layout is begun.
    QVERIFY(!host.IsFrameKnown());
    QCOMPARE(builder.Widget(), static_cast<QWidget*>(&host));
  }

  void nestedBuilderRestoresTheCurrentLayout() {
    Host host;
    LayoutBuilder outer(&host);
    VBoxLayout* outerBox = outer.BeginV();
    Ctl first(&host);
    Host* panel = nullptr;
    {
      // Made before the inner builder, so the layout current at this moment is outerBox.
      panel = new Host(&host);
      LayoutBuilder inner(panel);
      QCOMPARE(LayoutBuilder::Top(), &inner);
      HBoxLayout* innerBox = inner.BeginH();
      QCOMPARE(panel->layout(), static_cast<QLayout*>(innerBox));
      Ctl onPanel(panel);
      QCOMPARE(innerBox->indexOf(&onPanel), 0);
      inner.End();
      // Between the last End and the builder's end nothing is current, even
      // though the outer builder still has an open layout.
      QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(nullptr));
      // Ends up in neither box: the inner builder is still on top with nothing open, and it hides
      // the outer one.
      Ctl unplaced(panel);
      QCOMPARE(innerBox->indexOf(&unplaced), -1);
      QCOMPARE(outerBox->indexOf(&unplaced), -1);
    }
    QCOMPARE(LayoutBuilder::Top(), &outer);
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(outerBox));
    Ctl second(&host);
    // The panel, a window inside the host, took its place like a control.
    QCOMPARE(outerBox->indexOf(&first), 0);
    QCOMPARE(outerBox->indexOf(static_cast<QWidget*>(panel)), 1);
    QCOMPARE(outerBox->indexOf(&second), 2);
    QCOMPARE(outerBox->count(), 3);
  }

  void topLevelWindowStaysOutOfTheLayout() {
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* box = builder.BeginV();
    // A dialog opened while the host is built stays a window of its own.
    Window* dialog = new Window(&host, WPrms().SetDialog());
    QVERIFY(dialog->isWindow());
    QCOMPARE(box->count(), 0);
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(&host));
  }

  void builderEndClosesOnlyTheInnermostLayout() {
    Host host;
    // A QPointer turns null when its layout is deleted, which lets the test ask about layouts that
    // may be gone.
    QPointer<QLayout> outer, middle, inner;
    {
      LayoutBuilder builder(&host);
      outer = builder.BeginV();
      middle = builder.BeginV();
      // Three layouts are open when the scope ends. The builder closes inner into middle and
      // stops, so middle never reaches outer.
      inner = builder.BeginH();
    }
    QCOMPARE(host.layout(), outer.data());
    QCOMPARE(outer->count(), 0);
    // The middle layout, attached nowhere, went with the builder, and the
    // inner one inside it.
    QVERIFY(middle.isNull());
    QVERIFY(inner.isNull());
  }

  void builderAfterAnEndClosesNothing() {
    Host host;
    QPointer<QLayout> outer, row;
    {
      LayoutBuilder builder(&host);
      outer = builder.BeginV();
      row = builder.BeginH();
      builder.End();
      // Still open when the scope ends, but with an End called before, the builder closes nothing
      // and this row is not added to outer.
      builder.BeginH();
    }
    QCOMPARE(outer->count(), 1);
    QCOMPARE(outer->itemAt(0)->layout(), row.data());
  }

  void builderWithoutLayoutsLeavesTheWidgetAlone() {
    Host host;
    { LayoutBuilder builder(&host); }
    QCOMPARE(host.layout(), static_cast<QLayout*>(nullptr));
  }

  void scopeClosesItsLayout() {
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* outer = builder.BeginV();
    {
      // The end of this scope does the work of End: outer becomes current and the row is added to
      // it.
      LayoutScope row(builder.BeginH());
      Ctl a(&host);
    }
    QCOMPARE(builder.Current(), static_cast<ALayout*>(outer));
    QCOMPARE(outer->count(), 1);
    QVERIFY(outer->itemAt(0)->layout());
    QCOMPARE(outer->itemAt(0)->layout()->count(), 1);
  }

  void controlOutsideTheLayout() {
    Host host;
    // No layout is open yet, and a layout begun later does not collect controls made earlier.
    Ctl beforeAnyBuilder(&host);
    LayoutBuilder builder(&host);
    VBoxLayout* box = builder.BeginV();
    // Both controls ask for right alignment; the first opts out of the layout, so the second gets
    // index 0.
    Ctl kept(&host, WPrms().SetNotInLayout().AlignRight());
    Ctl placed(&host, WPrms().AlignRight());
    QCOMPARE(box->indexOf(&kept), -1);
    QCOMPARE(box->indexOf(&beforeAnyBuilder), -1);
    QCOMPARE(box->indexOf(&placed), 0);
    QCOMPARE(box->itemAt(0)->alignment(), Qt::AlignRight);
  }

  void captionBoxHoldsLabelControlAndStretch_data() {
    QTest::addColumn<bool>("beside");
    QTest::newRow("beside") << true;
    QTest::newRow("above") << false;
  }
  void captionBoxHoldsLabelControlAndStretch() {
    QFETCH(bool, beside);
    Host host;
    LayoutBuilder builder(&host);
    GridLayout* grid = builder.BeginGrid();
    WPrms prms = WPrms().SetCaption("Name");
    beside ? prms.SetCaptionBeside() : prms.SetCaptionAbove();
    Ctl control(&host, prms);
    QVERIFY(control.caption);
    // The caption box was closed while the control was made, so the next control would go into the
    // grid again.
    QCOMPARE(LayoutBuilder::CurrentLayout(), static_cast<ALayout*>(grid));
    // The grid holds one item, the box; label, control and stretch are inside it, so a captioned
    // control uses a single cell.
    QCOMPARE(grid->count(), 1);
    auto* box = qobject_cast<QBoxLayout*>(grid->itemAt(0)->layout());
    QVERIFY(box);
    QCOMPARE(box->direction(), beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    QCOMPARE(box->spacing(), beside ? 0 : 2);
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemAt(0)->widget(), static_cast<QWidget*>(control.caption));
    QCOMPARE(box->itemAt(1)->widget(), static_cast<QWidget*>(&control));
    QVERIFY(box->itemAt(2)->spacerItem());
    QCOMPARE(box->stretch(2), 1);
  }

  void captionLabelOutsideTheBoxClosesNothing() {
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* outer = builder.BeginV();
    Ctl first(&host, WPrms().SetCaption("Name"));
    HBoxLayout* row = builder.BeginH();
    // A record reused from the first control still names its label.
    WPrms reused = WPrms().SetCaptionBeside();
    reused.captionLabel = first.Prms()->captionLabel;
    Ctl second(&host, reused);
    QCOMPARE(builder.Current(), static_cast<ALayout*>(row));
    QCOMPARE(row->count(), 1);
    // These are the first label and its control. The row is still open and therefore not counted
    // yet.
    QCOMPARE(outer->count(), 2);
    // Without a caption box the label sits in the layout being built.
    QCOMPARE(outer->indexOf(first.caption), 0);
  }

  void buttonsJoinTheLayoutsGroup() {
    Host host;
    QCheckBox* outside = MakeCheckBox(&host);
    QCOMPARE(outside->group(), static_cast<QButtonGroup*>(nullptr));
    LayoutBuilder builder(&host);
    builder.BeginV();
    QCOMPARE(CurrentButtonGroup(), static_cast<QButtonGroup*>(nullptr));
    QCheckBox* ungrouped = MakeCheckBox(&host);
    // SetWrap gives the layout a group of its own. A layout nested in it shares that group and
    // carries kSharedGroup, unless it has SetWrap itself.
    ALayout* owner = builder.BeginV(WPrms().SetWrap());
    QVERIFY(owner->ButtonGroup());
    QCOMPARE(owner->Flags() & ALayout::kSharedGroup, 0);
    QCheckBox* a = MakeCheckBox(&host);
    ALayout* nested = builder.BeginH();
    QCOMPARE(nested->ButtonGroup(), owner->ButtonGroup());
    QCOMPARE(nested->Flags() & ALayout::kSharedGroup, int(ALayout::kSharedGroup));
    QCheckBox* b = MakeCheckBox(&host);
    ALayout* ownGroup = builder.BeginH(WPrms().SetWrap());
    QCheckBox* c = MakeCheckBox(&host);
    // Closes ownGroup, nested and owner in turn; the layout open after that is the first one,
    // which has no group.
    builder.End();
    builder.End();
    builder.End();
    QCheckBox* afterClosing = MakeCheckBox(&host);
    QCOMPARE(ungrouped->group(), static_cast<QButtonGroup*>(nullptr));
    QCOMPARE(a->group(), owner->ButtonGroup());
    QCOMPARE(b->group(), owner->ButtonGroup());
    QVERIFY(ownGroup->ButtonGroup() != owner->ButtonGroup());
    QCOMPARE(c->group(), ownGroup->ButtonGroup());
    QCOMPARE(afterClosing->group(), static_cast<QButtonGroup*>(nullptr));
    // a and b share the group across two layouts; c went to the group of the innermost one.
    QCOMPARE(owner->ButtonGroup()->buttons().size(), 2);
    QVERIFY(owner->ButtonGroup()->id(a) != owner->ButtonGroup()->id(b));
  }

  void framedBoxSitsInItsGroupBox_data() {
    QTest::addColumn<bool>("rectGiven");
    QTest::newRow("standard margins") << false;
    QTest::newRow("margins from the rectangle") << true;
  }
  void framedBoxSitsInItsGroupBox() {
    QFETCH(bool, rectGiven);
    // With the rectangle 4, 2, 10, 6 the right margin is 4 + 10 = 14 and the bottom one 2 + 6 = 8.
    const QMargins margins = rectGiven ? QMargins(4, 2, 14, 8) : QMargins(8, 4, 8, 4);
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* outer = builder.BeginV();
    Ctl before(&host);
    WPrms prms = WPrms().SetInParent().SetCaption("Sound");
    if (rectGiven) prms.SetRect(4, 2, 10, 6);
    BoxLayout* framed = builder.BeginH(prms);
    auto* frame = qobject_cast<QGroupBox*>(framed->Frame());
    QVERIFY(frame);
    QCOMPARE(frame->title(), QString("Sound"));
    QCOMPARE(frame->parentWidget(), static_cast<QWidget*>(&host));
    QCOMPARE(frame->layout(), static_cast<QLayout*>(framed));
    QCOMPARE(framed->contentsMargins(), margins);
    // The frame is placed when the layout begins, not when it ends: it is item 1 here, and the
    // count is still 2 after End.
    QCOMPARE(outer->indexOf(frame), 1);
    Ctl inside(&host);
    QCOMPARE(framed->indexOf(&inside), 0);
    // The control was made with the host as parent; being added to the frame's layout moved it to
    // the frame.
    QCOMPARE(inside.parentWidget(), static_cast<QWidget*>(frame));
    builder.End();
    QCOMPARE(outer->count(), 2);
  }

  void framedBoxWithoutCaptionHasNoTitle() {
    Host host;
    LayoutBuilder builder(&host);
    builder.BeginV();
    BoxLayout* framed = builder.BeginV(WPrms().SetInParent());
    auto* frame = qobject_cast<QGroupBox*>(framed->Frame());
    QVERIFY(frame);
    QVERIFY(frame->title().isEmpty());
  }

  void groupBoxTitleIsItsValue() {
    Host host;
    LayoutBuilder builder(&host);
    builder.BeginV();
    BoxLayout* framed = builder.BeginV(WPrms().SetInParent().SetCaption("Sound"));
    auto* frame = dynamic_cast<GroupBox*>(framed->Frame());
    QVERIFY(frame);
    // The caption serves as the title, so the frame's record is marked as having no caption label.
    QVERIFY(frame->Prms()->IsNoCaption());
    QCOMPARE(frame->Kind(), int(AWidget::KindGroupBox));
    frame->SetValue(QString("Music"), ValueSetOpts(true));
    QCOMPARE(frame->title(), QString("Music"));
    QCOMPARE(frame->GetValue().variant.toString(), QString());
  }

  // Pointer moves over a frame are the window's own: the frame reports none
  // and Qt hands them to the widget beneath.
  void groupBoxLetsMovesThroughToItsWindow() {
    // Keeps the positions of pointer moves that reach the host and counts control events, then
    // hands the event on, so the host behaves as usual.
    struct Recorder : Host {
      long Event(Evn& event) override {
        if (auto* mouse = dynamic_cast<EvnMou*>(&event)) {
          if (mouse->IsMove()) moves << mouse->Pos();
        }
        if (dynamic_cast<EvnCtl*>(&event)) ++controlEvents;
        return Host::Event(event);
      }
      QList<Point> moves;
      int controlEvents = 0;
    } host;
    GroupBox* frame = nullptr;
    {
      LayoutBuilder builder(&host);
      builder.BeginV();
      // The frame outlives the builder, because the outer layout took it in when the framed one
      // began.
      frame = dynamic_cast<GroupBox*>(builder.BeginV(WPrms().SetInParent().SetCaption("Sound"))->Frame());
    }
    host.resize(200, 120);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(frame && frame->isVisible());
    const QPoint inFrame = frame->rect().center();
    // Sent through the application, which hands an ignored move on to the
    // parent widget as Qt's input delivery does.
    QMouseEvent move(QEvent::MouseMove, inFrame, frame->mapToGlobal(inFrame), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(frame, &move);
    QCOMPARE(host.moves.size(), 1);
    // The host gets the move in its own coordinates, not in those of the frame.
    QCOMPARE(QPoint(host.moves.last()), frame->mapTo(&host, inFrame));
    QCOMPARE(host.controlEvents, 0);
  }

  void captionLabelRules_data() {
    QTest::addColumn<int>("layout");  // 0 vertical, 1 horizontal, 2 grid
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("labelled");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("grid, right-aligned") << 2 << "Name" << 0 << true << true << false;
    QTest::newRow("horizontal, right-aligned") << 1 << "Name" << 0 << true << true << false;
    QTest::newRow("vertical, not aligned") << 0 << "Name" << 0 << true << false << false;
    // A caption above has a box of its own, and its label is not pushed to the right even in a
    // horizontal layout.
    QTest::newRow("above, not aligned") << 1 << "Name" << int(WPrms::kCaptionAbove) << true << false << false;
    QTest::newRow("hidden with its control") << 2 << "Name" << int(WPrms::kHidden) << true << true << true;
    QTest::newRow("no caption flag") << 2 << "Name" << int(WPrms::kNoCaption) << false << false << false;
    QTest::newRow("no text, no translation") << 2 << "" << 0 << false << false << false;
  }
  void captionLabelRules() {
    QFETCH(int, layout);
    QFETCH(QString, caption);
    QFETCH(int, flags);
    QFETCH(bool, labelled);
    QFETCH(bool, right);
    QFETCH(bool, hidden);
    Host host;
    LayoutBuilder builder(&host);
    ALayout* current = layout == 0 ? static_cast<ALayout*>(builder.BeginV())
                       : layout == 1 ? static_cast<ALayout*>(builder.BeginH())
                                     : static_cast<ALayout*>(builder.BeginGrid());
    WPrms prms = WPrms().SetCaption(caption);
    prms.ctlFlags |= quint32(flags);
    Edit edit(IdNum(0), &host, prms);
    auto* label = dynamic_cast<Label*>(edit.Prms()->captionLabel);
    QCOMPARE(label != nullptr, labelled);
    // The constructor writes the label into the caller's record too, so a record used again still
    // names the earlier label.
    QCOMPARE(prms.captionLabel, edit.Prms()->captionLabel);
    if (!labelled) {
      QCOMPARE(current->QtLayout()->count(), 1);
      return;
    }
    QCOMPARE(label->text(), caption + ": ");
    QCOMPARE(label->buddy(), static_cast<QWidget*>(&edit));
    QCOMPARE(label->isHidden(), hidden);
    QLayout* holder = current->QtLayout();
    // With the caption above, the first item of the layout is the caption box, and label and edit
    // are inside that.
    if (flags & WPrms::kCaptionAbove) holder = holder->itemAt(0)->layout();
    const int at = holder->indexOf(label);
    QCOMPARE(at, 0);
    QCOMPARE(holder->indexOf(&edit), 1);
    QCOMPARE(bool(holder->itemAt(at)->alignment() & Qt::AlignRight), right);
  }

  // A control without a layout being built has no caption label.
  void noCaptionLabelOutsideABuild() {
    Host host;
    WPrms prms = WPrms().SetCaption("Name");
    Edit edit(IdNum(0), &host, prms);
    QVERIFY(!edit.Prms()->captionLabel);
    QVERIFY(host.findChildren<Label*>().isEmpty());
  }

  void inParentGridIsNeitherFramedNorAttached() {
    Host host;
    LayoutBuilder builder(&host);
    VBoxLayout* outer = builder.BeginV();
    // A vertical or horizontal layout gets a group box from SetInParent; a grid gets none and is
    // left out of outer when it ends.
    GridLayout* grid = builder.BeginGrid(WPrms().SetInParent());
    QVERIFY(host.findChildren<QGroupBox*>().isEmpty());
    QCOMPARE(builder.End(), static_cast<ALayout*>(grid));
    QCOMPARE(outer->count(), 0);
    QCOMPARE(grid->parent(), static_cast<QObject*>(nullptr));
    // Attached nowhere, it is the caller's.
    delete grid;
  }
};

ZE4_TEST(TestLayoutBuilder)
#include "test_LayoutBuilder.moc"
