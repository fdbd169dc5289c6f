#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>
#include <memory>

#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Control.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ProgressBar.h"
#include "Ze4/win/shell/PropertyStore.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

extern template class TQControl<QPushButton>;

namespace {

// The owner of the controls: stops their events when told to.
class OwnerWindow : public Window {
 public:
  OwnerWindow() : Window(IdNum(30), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }

  long Event(Evn& event) override {
    if (event.kind == EvnCtl::evnKind) {
      ++controlEvents;
      if (stop) event.SetStopped();
    }
    return 0;
  }

  bool stop = false;
  int controlEvents = 0;
};

// A push button of the template alone, to see Qt's own handling run or not.
class PlainButton : public TQControl<QPushButton> {
 public:
  PlainButton(IdNum id, Object* parent, WPrms& prms) : TQControl<QPushButton>(id, parent, prms, KindButton) {}
};

// The application's property store for one test, with one property that is
// kept in no settings file.
class StoreScope {
 public:
  StoreScope(int id, const QVariant& value) : app(*testapp::Shared()), before(app.Properties()) {
    app.SetProperties(&store);
    new PropsOfId(POIdParms(IdNum(id), "_").SetValue(value).SetStore(&store));
  }
  ~StoreScope() { app.SetProperties(before); }

 private:
  Application& app;
  PropsOfIdStore* before;
  PropsOfIdStore store;
};

// Writes down the notification counter whenever the Qt value changes.
QVector<int>* Watch(ProgressBar& bar) {
  auto* seen = new QVector<int>;
  QObject::connect(&bar, &QProgressBar::valueChanged, [seen](int) { seen->append(CtlNotifySuppress); });
  QObject::connect(&bar, &QObject::destroyed, [seen] { delete seen; });
  return seen;
}

}  // namespace

class TestControl : public QObject {
  Q_OBJECT

 private slots:
  // The controls' parameter posts go before the next test.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // The Qt parent is the parent's widget; the control is out of the object
  // registry, so nothing broadcast or posted to all reaches it.
  void construction() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    ProgressBar bar(IdNum(40), &window, prms);
    QCOMPARE(bar.parentWidget(), static_cast<QWidget*>(&window));
    QCOMPARE(bar.Owner(), static_cast<Object*>(&window));
    QVERIFY(!Object::Exists(&bar));
    WPrms loose;
    ProgressBar orphan(IdNum(41), nullptr, loose);
    QCOMPARE(orphan.parentWidget(), nullptr);
  }

  void layout_data() {
    QTest::addColumn<bool>("building");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("inLayout");
    QTest::newRow("built in a layout") << true << 0 << true;
    QTest::newRow("kept out of the layout") << true << int(WPrms::kNotInLayout) << false;
    QTest::newRow("no layout being built") << false << 0 << false;
  }
  // A control places itself into the layout being built while it is made.
  void layout() {
    QFETCH(bool, building);
    QFETCH(int, flags);
    QFETCH(bool, inLayout);
    testapp::FreshApp fresh;
    OwnerWindow window;
    std::unique_ptr<LayoutBuilder> builder;
    if (building) {
      builder.reset(new LayoutBuilder(&window));
      builder->BeginV();
    }
    WPrms prms;
    prms.ctlFlags = quint32(flags);
    ProgressBar bar(IdNum(40), &window, prms);
    builder.reset();
    QLayout* layout = window.layout();
    QCOMPARE(layout && layout->indexOf(&bar) >= 0, inLayout);
  }

  void kinds_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("predicates");
    QTest::newRow("window") << int(AWidget::KindWindow) << "";
    QTest::newRow("label") << int(AWidget::KindLabel) << "label";
    QTest::newRow("button") << int(AWidget::KindButton) << "button";
    QTest::newRow("tool button") << int(AWidget::KindToolButton) << "tool";
    QTest::newRow("check box") << int(AWidget::KindCheckBox) << "check";
    QTest::newRow("radio button") << int(AWidget::KindRadioButton) << "radio";
    QTest::newRow("edit") << int(AWidget::KindEdit) << "text";
    QTest::newRow("text edit") << int(AWidget::KindTextEdit) << "text";
    QTest::newRow("list box") << int(AWidget::KindListBox) << "list";
    QTest::newRow("combo box") << int(AWidget::KindComboBox) << "";
    QTest::newRow("progress bar") << int(AWidget::KindProgressBar) << "";
  }
  // Each kind answers exactly its own predicate.
  void kinds() {
    QFETCH(int, kind);
    QFETCH(QString, predicates);
    testapp::FreshApp fresh;
    AWidget probe(IdNum(0), nullptr, WPrms(), kind);
    QStringList answered;
    if (probe.IsLabel()) answered << "label";
    if (probe.IsButton()) answered << "button";
    if (probe.IsToolButton()) answered << "tool";
    if (probe.IsCheckBox()) answered << "check";
    if (probe.IsRadioButton()) answered << "radio";
    if (probe.IsTextEntry()) answered << "text";
    if (probe.IsListBox()) answered << "list";
    QCOMPARE(answered.join(' '), predicates);
  }

  void forwarders_data() {
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("down");
    QTest::newRow("owner lets Qt handle the press") << false << true;
    QTest::newRow("owner stops the press") << true << false;
  }
  // The Qt button goes down only when the owner did not stop the press.
  void forwarders() {
    QFETCH(bool, stop);
    QFETCH(bool, down);
    testapp::FreshApp fresh;
    OwnerWindow window;
    window.stop = stop;
    WPrms prms;
    PlainButton button(IdNum(40), &window, prms);
    button.resize(40, 20);
    QTest::mousePress(&button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(window.controlEvents, 1);
    QCOMPARE(button.isDown(), down);
    fresh.App().SetLastLeftPress(Point(), nullptr);
  }

  void progressBar_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<QPointF>("range");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<bool>("textVisible");
    // A range of (0, 0) is Qt's busy indicator.
    QTest::newRow("default range is busy") << 0 << QPointF(0, 0) << 0.0 << 0 << 0 << 0 << false << false;
    QTest::newRow("value truncated") << 0 << QPointF(0, 100) << 42.9 << 0 << 100 << 42 << false << false;
    QTest::newRow("range truncated") << 0 << QPointF(1.5, 10.9) << 10.5 << 1 << 10 << 10 << false << false;
    QTest::newRow("vertical") << int(WPrms::kVertical) << QPointF(0, 100) << 7.0 << 0 << 100 << 7 << true << false;
    QTest::newRow("percentage shown") << int(WPrms::kWrap) << QPointF(0, 100) << 7.0 << 0 << 100 << 7 << false
                                      << true;
  }
  // The bar reports the empty text whatever it shows.
  void progressBar() {
    QFETCH(int, flags);
    QFETCH(QPointF, range);
    QFETCH(double, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, shown);
    QFETCH(bool, vertical);
    QFETCH(bool, textVisible);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.ctlFlags = quint32(flags);
    prms.SetRange(PointF(range));
    ProgressBar bar(IdNum(40), &window, prms);
    bar.SetValue(QVariant(value), ValueSetOpts());
    QCOMPARE(bar.minimum(), minimum);
    QCOMPARE(bar.maximum(), maximum);
    QCOMPARE(bar.value(), shown);
    QCOMPARE(bar.orientation() == Qt::Vertical, vertical);
    QCOMPARE(bar.isTextVisible(), textVisible);
    QCOMPARE(bar.GetText(), String());
    QCOMPARE(bar.GetDouble(), 0.0);
  }

  void noCaption_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("noCaption");
    QTest::newRow("caption dropped") << 0 << true;
    QTest::newRow("caption kept") << int(WPrms::kKeepCaption) << false;
  }
  // The caller's own record keeps the change the constructor made, so a
  // second control made with it sees it.
  void noCaption() {
    QFETCH(int, flags);
    QFETCH(bool, noCaption);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.ctlFlags = quint32(flags);
    ProgressBar bar(IdNum(40), &window, prms);
    QCOMPARE(prms.IsNoCaption(), noCaption);
    QCOMPARE(bar.Prms()->IsNoCaption(), noCaption);
  }

  void initialValue_data() {
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<QString>("bound");
    QTest::addColumn<QVariant>("property");
    QTest::addColumn<int>("shown");
    // Qt's own start: no value.
    QTest::newRow("nothing") << QVariant() << "" << QVariant() << -1;
    QTest::newRow("given value") << QVariant(30) << "" << QVariant() << 30;
    QTest::newRow("bound variant wins over given") << QVariant(30) << "55" << QVariant() << 55;
    QTest::newRow("property without given") << QVariant() << "" << QVariant(70) << 70;
    QTest::newRow("property wins over bound") << QVariant() << "55" << QVariant(70) << 70;
    QTest::newRow("given keeps property out") << QVariant(30) << "" << QVariant(70) << 30;
  }
  // Every initial value is set silently.
  void initialValue() {
    QFETCH(QVariant, given);
    QFETCH(QString, bound);
    QFETCH(QVariant, property);
    QFETCH(int, shown);
    testapp::FreshApp fresh;
    std::unique_ptr<StoreScope> store;
    if (property.isValid()) store.reset(new StoreScope(40, property));
    OwnerWindow window;
    WPrms prms;
    prms.SetRange(0, 100);
    if (given.isValid()) prms.SetValue(Value(given));
    QVariant source(bound);
    if (!bound.isEmpty()) prms.variantSource = &source;
    ProgressBar bar(IdNum(40), &window, prms);
    QCOMPARE(bar.value(), shown);
    QCOMPARE(CtlNotifySuppress, 0);
  }

  void notifyGuard_data() {
    QTest::addColumn<bool>("notify");
    QTest::addColumn<int>("counterDuringChange");
    QTest::newRow("programmatic change is held back") << false << 1;
    QTest::newRow("notified change is not") << true << 0;
  }
  // While the Qt control changes, the counter that silences the signal
  // bridge is raised unless the change is to be reported; it is back at 0
  // afterwards.
  void notifyGuard() {
    QFETCH(bool, notify);
    QFETCH(int, counterDuringChange);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.SetRange(0, 100);
    ProgressBar bar(IdNum(40), &window, prms);
    QVector<int>* seen = Watch(bar);
    bar.SetValue(QVariant(20), ValueSetOpts(notify));
    QCOMPARE(*seen, QVector<int>{counterDuringChange});
    QCOMPARE(CtlNotifySuppress, 0);
  }
};

ZE4_TEST(TestControl)
#include "test_Control.moc"
