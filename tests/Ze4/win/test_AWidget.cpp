/*
 * Runs tests on AWidget, the framework part that a class joins to a Qt widget by inheriting from
 * both, and on the step list of WantsStep. Small subclasses declared first stand in for real
 * controls; FramedControl is the main one and passes its WPrms record to SetupWidget, after which
 * the tests read the result back through ordinary Qt getters. Commands that a widget posts to its
 * owner arrive only when DispatchPosted is called, so such tests build the widget, check that
 * nothing has come yet, and then dispatch. The tooltip list and the step list outlive a single
 * test, so tests clear them or compare against a count taken beforehand.
 */
#include <QtGui/QPaintEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/window/AWidget.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/WantsStep.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestMetaTypes.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/obj/QueueTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {
// A framework widget that records the area of every paint event.
class PaintedWidget : public QWidget, public AWidget {
 public:
  explicit PaintedWidget(IdNum id = IdNum()) : AWidget(id, nullptr, WPrms()) {}
  // Grows with each paint event until a test empties it, so a test that wants the area of one
  // update must reset it after the first full paint.
  QRegion painted;

 protected:
  void paintEvent(QPaintEvent* event) override { painted += event->region(); }
};

// A framework widget that is no QWidget.
class BareWidget : public AWidget {
 public:
  // No QWidget base stands beside AWidget here, so ToQWidget has nothing to return for it but
  // null.
  BareWidget() : AWidget(IdNum(7), nullptr, WPrms().SetCaption("Name"), 2) {}
};

// A framework widget of a given control kind.
class ControlOfKind : public AWidget {
 public:
  explicit ControlOfKind(int kind) : AWidget(IdNum(0), nullptr, WPrms(), kind) {}
};

// A control as the control classes make one: a QFrame set up from the
// creator's record.
class FramedControl : public QFrame, public AWidget {
 public:
  FramedControl(IdNum id, Object* owner, const WPrms& prms, QWidget* parent = nullptr)
      : QFrame(parent), AWidget(id, owner, prms, KindLabel) {
    // Frame style and focus policy are set before SetupWidget because the kNoFrame and kNoFocus
    // flags are expected to override them. With the order reversed, the box and the strong focus
    // would overwrite what the flags had done.
    setFrameStyle(QFrame::Box);
    setFocusPolicy(Qt::StrongFocus);
    SetupWidget(prms);
  }
};

// Serves as WPrms::captionLabel. It has to be a QLabel because the buddy link is a feature of that
// class.
class CaptionLabel : public QLabel, public AWidget {
 public:
  CaptionLabel() : AWidget(IdNum(0), nullptr, WPrms(), KindLabel) {}
};

// Logs its name in the shared log when stepped; may run an extra action.
class Stepper : public WantsStep {
 public:
  // With noRegister the stepper stays out of the step list until Register is called.
  Stepper(const char* name, QStringList& log, bool noRegister = false)
      : WantsStep(noRegister), name(name), log(log) {}
  void Step() override {
    // Logged before the action runs, so a stepper that takes itself out of the list still shows up
    // for this step.
    log << name;
    if (action) action();
  }
  QString name;
  // Held by reference: the list must outlive the stepper.
  QStringList& log;
  std::function<void()> action;
};

// One list for the whole process, since RecordForgotten is a free function with no object to write
// to. Entries stay until a test clears them.
QVector<AWidget*>& Forgotten() {
  static QVector<AWidget*> list;
  return list;
}
// Keeps the address only. When a test reads the list the widget has been destroyed, so the pointer
// may be compared but not followed.
void RecordForgotten(AWidget* widget) { Forgotten().append(widget); }
}  // namespace

// QtTest runs the private slots as tests. A slot ending in _data fills a table, and the slot of
// the same name without the ending then runs once per row.
class TestAWidget : public QObject {
  Q_OBJECT

 private slots:
  // What the widgets posted goes before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }
  void toQWidget() {
    QCOMPARE(AWidget::ToQWidget(nullptr), static_cast<QWidget*>(nullptr));
    BareWidget bare;
    QCOMPARE(AWidget::ToQWidget(&bare), static_cast<QWidget*>(nullptr));
    PaintedWidget widget;
    // AWidget is the second base of PaintedWidget, so its address differs from that of the QWidget
    // part. ToQWidget has to cast across the bases; handing back the same address under another
    // type would fail here.
    QCOMPARE(AWidget::ToQWidget(&widget), static_cast<QWidget*>(&widget));
  }

  void objectViewAnswersForTheWidget() {
    PaintedWidget widget(IdNum(42));
    // Asked through the Object base, as code that holds only an Object would do it. A widget that
    // is no window answers AsWindow with null.
    Object* object = &widget;
    QCOMPARE(object->GetId(), IdNum(42));
    QCOMPARE(object->AsWidget(), static_cast<AWidget*>(&widget));
    QCOMPARE(widget.AsWindow(), static_cast<AWindow*>(nullptr));
    // The Qt widget leads back to the framework part by a cast.
    QCOMPARE(dynamic_cast<AWidget*>(static_cast<QWidget*>(&widget)), static_cast<AWidget*>(&widget));
  }

  void valueDefaults() {
    BareWidget bare;
    QVERIFY(bare.GetValue().IsEmpty());
    QCOMPARE(QString(bare.GetText()), QString());
    QCOMPARE(bare.GetDouble(), 0.0);
    // Text and double follow the value of a subclass.
    class Valued : public BareWidget {
     public:
      // Only GetValue is overridden, so "2.5" and 2.5 below can only be derived from it.
      Value GetValue() override { return Value(2.5); }
    } valued;
    QCOMPARE(QString(valued.GetText()), QString("2.5"));
    QCOMPARE(valued.GetDouble(), 2.5);
  }

  // The widget keeps its own copy of its parameters; SetText is its caption.
  void ownParametersTakeTheText() {
    WPrms given;
    given.SetCaption("Given");
    class Captioned : public QWidget, public AWidget {
     public:
      explicit Captioned(const WPrms& prms) : AWidget(IdNum(3), nullptr, prms) {}
    } captioned(given);
    // Changing the record after construction shows whether the widget copied it: the widget must
    // still say "Given". In the other direction, SetText("Shown") must leave this record at
    // "Changed later".
    given.SetCaption("Changed later");
    QVERIFY(captioned.Prms() && captioned.Prms() != &given);
    QCOMPARE(QString(captioned.Prms()->caption), QString("Given"));
    captioned.SetText("Shown");
    QCOMPARE(QString(captioned.Prms()->caption), QString("Shown"));
    QCOMPARE(QString(given.caption), QString("Changed later"));
    // A plain id-and-value part without parameters ignores the text.
    IdWithValue plain;
    plain.SetText("Nowhere");
    QCOMPARE(plain.Prms(), static_cast<WPrms*>(nullptr));
  }

  // Areas are given in widget coordinates of a 40 by 30 widget. In the rounded row the left edge
  // 0.6 goes to 1 and the right edge 0.6 + 10 = 10.6 goes to 11, which gives x 1 and width 10.
  // Cutting off the fraction instead would start the area at column 0.
  void updateRepaints_data() {
    QTest::addColumn<RectF>("area");
    QTest::addColumn<QRect>("repainted");
    QTest::newRow("null: whole widget") << RectF() << QRect(0, 0, 40, 30);
    // Each edge goes to its nearest whole pixel: columns 1 to 10.
    QTest::newRow("edges rounded") << RectF(0.6f, 0, 10, 10) << QRect(1, 0, 10, 10);
    QTest::newRow("whole pixels") << RectF(5, 6, 7, 8) << QRect(5, 6, 7, 8);
  }
  void updateRepaints() {
    QFETCH(RectF, area);
    QFETCH(QRect, repainted);
    PaintedWidget widget;
    widget.resize(40, 30);
    widget.show();
    // Showing the widget paints all of it. That paint has to be over before the region is emptied,
    // or it would be counted as part of the update under test.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    widget.painted = QRegion();
    widget.UpdateRect(area);
    // UpdateRect leads to a paint event that may come later from the event loop, so the check
    // polls instead of looking once.
    QTRY_VERIFY(!widget.painted.isEmpty());
    QCOMPARE(widget.painted, QRegion(repainted));
  }

  void setupAppliesTheFlags_data() {
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("ownerDrawn");
    QTest::addColumn<bool>("noFocus");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("frameStyle");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<bool>("mouseTransparent");
    // An int rather than the enum value: QtTest checks at run time that each cell has exactly the
    // type its column was declared with. The flags are written as 0u or quint32(...) for the same
    // reason.
    const int box = QFrame::Box;
    QTest::newRow("plain") << 0u << 5 << false << false << false << false << true << box << false << false;
    QTest::newRow("owner draw flag") << quint32(WPrms::kOwnerDraw) << 5 << true << false << false << false << true
                                     << box << false << false;
    // In this row and the next the flags are 0, so owner drawing follows from the id alone. Id 240
    // below marks where that ends.
    QTest::newRow("decorative id 237") << 0u << 237 << true << false << false << false << true << box << false
                                       << false;
    QTest::newRow("decorative id 239") << 0u << 239 << true << false << false << false << true << box << false
                                       << false;
    QTest::newRow("id 240 is not owner-drawn by itself")
        << 0u << 240 << false << false << false << false << true << box << false << false;
    QTest::newRow("no focus") << quint32(WPrms::kNoFocus) << 5 << false << true << false << false << true << box
                              << false << false;
    QTest::newRow("bold") << quint32(WPrms::kBold) << 5 << false << false << true << false << true << box << false
                          << false;
    QTest::newRow("hidden") << quint32(WPrms::kHidden) << 5 << false << false << false << true << true << box
                            << false << false;
    QTest::newRow("disabled") << quint32(WPrms::kDisabled) << 5 << false << false << false << false << false << box
                              << false << false;
    // Frame style 0 is QFrame::NoFrame, although the constructor has set a box before.
    QTest::newRow("no frame") << quint32(WPrms::kNoFrame) << 5 << false << false << false << false << true << 0
                              << false << false;
    QTest::newRow("translucent") << quint32(WPrms::kTranslucent) << 5 << false << false << false << false << true
                                 << box << true << false;
    QTest::newRow("mouse transparent") << quint32(WPrms::kMouseTransparent) << 5 << false << false << false << false
                                       << true << box << false << true;
  }
  void setupAppliesTheFlags() {
    QFETCH(quint32, flags);
    QFETCH(int, id);
    QFETCH(bool, ownerDrawn);
    QFETCH(bool, noFocus);
    QFETCH(bool, bold);
    QFETCH(bool, hidden);
    QFETCH(bool, enabled);
    QFETCH(int, frameStyle);
    QFETCH(bool, translucent);
    QFETCH(bool, mouseTransparent);
    QWidget parent;
    WPrms prms;
    prms.ctlFlags = flags;
    FramedControl control(IdNum(id), nullptr, prms, &parent);
    QCOMPARE(control.IsOwnerDrawn(), ownerDrawn);
    // Expected in every row, whatever the flags are.
    QVERIFY(control.hasMouseTracking());
    QCOMPARE(control.focusPolicy() == Qt::NoFocus, noFocus);
    QCOMPARE(control.font().bold(), bold);
    // A widget that has not been shown yet can count as hidden without anyone hiding it. The
    // explicit show/hide attribute tells a real hide from that starting state.
    QCOMPARE(control.isHidden() && control.testAttribute(Qt::WA_WState_ExplicitShowHide), hidden);
    QCOMPARE(control.isEnabled(), enabled);
    QCOMPARE(control.frameStyle(), frameStyle);
    QCOMPARE(control.testAttribute(Qt::WA_TranslucentBackground), translucent);
    QCOMPARE(control.testAttribute(Qt::WA_NoSystemBackground), translucent);
    QCOMPARE(control.testAttribute(Qt::WA_TransparentForMouseEvents), mouseTransparent);
  }

  void setupMarginsAndSizes() {
    QFont font;
    font.setPixelSize(20);
    // The height of one text line in the given font, cut to whole pixels. It must be measured as
    // the setup does it, as the minimum height below is compared exactly.
    const int line = int(QFontMetricsF(font).size(0, "Aj").height());
    WPrms prms;
    // A negative size counts text lines: -2 asks for two lines, so with a line of 23 pixels the
    // minimum height would be 46. A zero leaves that direction as Qt has it, which is checked for
    // the minimum width and the maximum height.
    prms.SetMargins(4).SetFont(&font).SetMinSize(0, -2).SetMaxSize(300, 0);
    FramedControl control(IdNum(5), nullptr, prms);
    // QMargins takes left, top, right, bottom: a margin of 4 is expected as 4 at the left and top
    // and as 8 at the right and bottom.
    QCOMPARE(control.contentsMargins(), QMargins(4, 4, 8, 8));
    QCOMPARE(control.font().pixelSize(), 20);
    QCOMPARE(control.minimumHeight(), 2 * line);
    QCOMPARE(control.minimumWidth(), 0);
    QCOMPARE(control.maximumWidth(), 300);
    // QWIDGETSIZE_MAX is Qt's value for a widget without an upper limit.
    QCOMPARE(control.maximumHeight(), QWIDGETSIZE_MAX);
    // A fixed height alone leaves the width free.
    FramedControl fixed(IdNum(5), nullptr, WPrms().SetFixedSize(0, 30));
    QCOMPARE(fixed.minimumHeight(), 30);
    QCOMPARE(fixed.maximumHeight(), 30);
    QCOMPARE(fixed.minimumWidth(), 0);
    QCOMPARE(fixed.maximumWidth(), QWIDGETSIZE_MAX);
    // No margins given: the widget keeps its own (a box frame's width).
    FramedControl plain(IdNum(5), nullptr, WPrms());
    QFrame box;
    box.setFrameStyle(QFrame::Box);
    QCOMPARE(plain.contentsMargins(), box.contentsMargins());
  }

  void setupTakesTheParentWindowsFont() {
    Window window(IdNum(0), nullptr, WPrms());
    // The window lives on the stack. With this attribute on, closing it would make Qt delete it,
    // and leaving the scope would then destroy it a second time.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font;
    font.setPixelSize(17);
    window.setFont(font);
    FramedControl inWindow(IdNum(5), nullptr, WPrms(), &window);
    QCOMPARE(inWindow.font().pixelSize(), 17);
    QCOMPARE(inWindow.ParentWindow(), static_cast<AWindow*>(&window));
    QFont own;
    own.setPixelSize(9);
    // A font in the record wins over the window's font, 9 pixels against 17, and bold is added on
    // top of it.
    FramedControl withOwn(IdNum(5), nullptr, WPrms().SetFont(&own).SetBold(), &window);
    QCOMPARE(withOwn.font().pixelSize(), 9);
    QVERIFY(withOwn.font().bold());
    // A parent that is an ordinary QWidget gives no framework window, so ParentWindow answers
    // null.
    QWidget plainParent;
    FramedControl underPlain(IdNum(5), nullptr, WPrms(), &plainParent);
    QCOMPARE(underPlain.ParentWindow(), static_cast<AWindow*>(nullptr));
  }

  void setupColours() {
    // A text colour alone goes through the palette and leaves the style sheet empty. Once a
    // background colour is given too, both colours are written into a style sheet.
    FramedControl textOnly(IdNum(5), nullptr, WPrms().SetTextColor(Color(255, 0, 0)));
    QCOMPARE(textOnly.styleSheet(), QString());
    WPrms prms;
    prms.SetTextColor(Color(255, 0, 0));
    prms.bgColor = Color(0, 0, 255, 128);
    FramedControl styled(IdNum(5), nullptr, prms);
    // A translucent colour is written with its alpha first: 128 becomes 80, followed by 0000ff for
    // blue. The opaque text colour has no alpha part.
    QCOMPARE(styled.styleSheet(), QString("color: #ff0000; background-color: #800000ff;"));
    // The text is drawn in the palette's Window role, whose colour has been set to the text
    // colour. A control without colours must not be switched to that role.
    QCOMPARE(textOnly.foregroundRole(), QPalette::Window);
    QCOMPARE(textOnly.palette().color(QPalette::Window), QColor(255, 0, 0));
    FramedControl none(IdNum(5), nullptr, WPrms());
    QCOMPARE(none.styleSheet(), QString());
    QVERIFY(none.foregroundRole() != QPalette::Window);
  }

  void captionLabelBecomesBuddy() {
    CaptionLabel label;
    WPrms prms;
    prms.captionLabel = &label;
    FramedControl control(IdNum(5), nullptr, prms);
    QCOMPARE(label.buddy(), static_cast<QWidget*>(&control));
    QCOMPARE(control.Prms()->captionLabel, static_cast<AWidget*>(&label));
    // Turns off the control and its caption label together; switching on again must bring back
    // both.
    control.EnableWithCaption(false);
    QVERIFY(!control.isEnabled());
    QVERIFY(!label.isEnabled());
    control.EnableWithCaption(true);
    QVERIFY(control.isEnabled() && label.isEnabled());
  }

  // Only a widget with an owner and an id asks its owner to apply its
  // parameters, and only once the posted command is delivered.
  void setupPostsApplyParameters_data() {
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("withOwner");
    QTest::addColumn<bool>("posted");
    QTest::newRow("owner and id") << 5 << true << true;
    QTest::newRow("id 0") << 0 << true << false;
    QTest::newRow("no owner") << 5 << false << false;
  }
  void setupPostsApplyParameters() {
    QFETCH(int, id);
    QFETCH(bool, withOwner);
    QFETCH(bool, posted);
    testapp::FreshApp fresh;
    queuetest::Receiver owner;
    QVector<quint32> kinds;
    owner.action = [&](Evn& event) { kinds << event.kind; };
    // The owner is handed over during construction, yet nothing may reach it before
    // DispatchPosted, hence the check for an empty list in between.
    FramedControl control(IdNum(id), withOwner ? &owner : nullptr, WPrms().SetCaption("Sent along"));
    QVERIFY(kinds.isEmpty());
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(kinds, posted ? QVector<quint32>{CmdApplyGenericWPrms::evnKind.Value()} : QVector<quint32>());
  }

  void applyCommandCarriesTheRecord() {
    testapp::FreshApp fresh;
    queuetest::Receiver owner;
    IdNum seenId;
    Object* seenObject = nullptr;
    QString seenCaption;
    // The cast relies on this command being the only event the owner gets. The test above checks
    // that by comparing the whole list of kinds.
    owner.action = [&](Evn& event) {
      auto& command = static_cast<CmdApplyGenericWPrms&>(event);
      seenId = command.id;
      seenObject = command.object;
      seenCaption = command.prms.caption;
    };
    // The WPrms temporary is gone at the end of this statement, before the command is delivered.
    // The caption seen by the owner must therefore come from a copy.
    FramedControl control(IdNum(77), &owner, WPrms().SetCaption("Sent along"));
    DispatchPosted(&fresh.App(), true);
    QCOMPARE(seenId, IdNum(77));
    // The command's object is the owner; the control is identified by the id.
    QCOMPARE(seenObject, static_cast<Object*>(&owner));
    QCOMPARE(seenCaption, QString("Sent along"));
  }

  void textColourAndBaseBrush() {
    FramedControl control(IdNum(5), nullptr, WPrms());
    control.SetTextColour(Color(10, 20, 30));
    QCOMPARE(control.palette().color(QPalette::Active, QPalette::WindowText), QColor(10, 20, 30));
    QCOMPARE(control.palette().color(QPalette::Active, QPalette::Text), QColor(10, 20, 30));
    // A Color made from an invalid QColor means no colour of its own: the control goes back to the
    // application's palette.
    control.SetTextColour(Color(QColor()));
    QCOMPARE(control.palette().color(QPalette::Active, QPalette::WindowText),
             QApplication::palette(&control).color(QPalette::Active, QPalette::WindowText));
    control.SetBaseBrush(QBrush(QColor(1, 2, 3)));
    // The brush has to be set for all three groups, or the background would change when the window
    // loses focus or the control is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      QCOMPARE(control.palette().color(group, QPalette::Base), QColor(1, 2, 3));
  }

  void nullFontChangesNothing() {
    FramedControl control(IdNum(5), nullptr, WPrms());
    const QFont before = control.font();
    control.SetFont(nullptr);
    QCOMPARE(control.font(), before);
  }

  void destructorTellsTheTooltips() {
    Forgotten().clear();
    AWidget::SetTipForgetter(&RecordForgotten);
    AWidget* address = nullptr;
    {
      FramedControl control(IdNum(5), nullptr, WPrms());
      // Converted to AWidget* while the control is alive; after the block the value is used for
      // comparison only.
      address = &control;
    }
    // Takes the callback out again. The control made and destroyed below must add nothing, so the
    // list stays at one entry, and widgets of later tests are not recorded either.
    AWidget::SetTipForgetter(nullptr);
    QCOMPARE(Forgotten(), QVector<AWidget*>{address});
    { FramedControl control(IdNum(5), nullptr, WPrms()); }
    QCOMPARE(Forgotten().size(), 1);
  }

  // The timer's walk: newest first; a stepper may take itself or others out
  // of the list while it is walked.
  void stepListWalksBackwards() {
    QStringList log;
    // The list belongs to the whole process, so counts are compared with this starting value and
    // not with zero.
    const int before = WantsStep::Count();
    {
      Stepper a("a", log), b("b", log), c("c", log);
      Stepper quiet("quiet", log, true);
      // b is in the list already. The count of three more, for a, b and c, shows that a second
      // registration adds nothing and that quiet has stayed out.
      b.Register();
      QCOMPARE(WantsStep::Count(), before + 3);
      WantsStep::StepAll();
      QCOMPARE(log, QStringList({"c", "b", "a"}));
      log.clear();
      // c takes b and itself out: the walk goes on with a.
      c.action = [&] {
        b.Unregister();
        c.Unregister();
      };
      WantsStep::StepAll();
      QCOMPARE(log, QStringList({"c", "a"}));
      log.clear();
      // a stepper that empties the whole list ends the walk.
      Stepper d("d", log);
      d.action = [&] {
        a.Unregister();
        d.Unregister();
      };
      // The list is now a, d, quiet. The walk steps quiet, then d, which takes out a and itself,
      // so quiet moves to the first place. The walk goes on downwards to that place and steps
      // quiet a second time, as the expected log shows. A stepper may thus be called twice in one
      // walk when earlier entries leave.
      quiet.Register();
      WantsStep::StepAll();
      QCOMPARE(log, QStringList({"quiet", "d", "quiet"}));
    }
    // quiet was still registered when the block ended, so its destructor must have taken it out.
    // The others had left before, and their destruction must not lower the count again.
    QCOMPARE(WantsStep::Count(), before);
  }

  // Kinds 7 and 8 are the one-line and the multi-line text entries.
  void controlKind7or8_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("entry");
    for (int kind = 0; kind <= 14; ++kind)
      QTest::newRow(qPrintable(QString("kind %1").arg(kind))) << kind << (kind == 7 || kind == 8);
  }
  void controlKind7or8() {
    QFETCH(int, kind);
    ControlOfKind widget(kind);
    // QTEST reads the expected value from the column "entry" itself, so only the kind is fetched
    // above.
    QTEST(IsControlKind7or8(&widget), "entry");
  }
  void noControlIsNoEntry() { QVERIFY(!IsControlKind7or8(nullptr)); }
};

ZE4_TEST(TestAWidget)
#include "test_AWidget.moc"
