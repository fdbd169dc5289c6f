#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/Application.h"
#include "Ze4/win/Control.h"
#include "Ze4/win/Dispatcher.h"
#include "Ze4/win/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

extern template class TQControl<QLineEdit>;

namespace {

// A text control that keeps its value in the line edit.
class TextControl : public TQControl<QLineEdit> {
 public:
  TextControl(IdNum id, Object* parent, WPrms& prms) : TQControl<QLineEdit>(id, parent, prms, KindEdit) {}
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override {
    const Incrementer guard = NotifyGuard(opts);
    setText(value.toString());
  }
  Value GetValue() override { return Value(QVariant(text())); }
};

class OwnerWindow : public Window {
 public:
  OwnerWindow() : Window(IdNum(30), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

}  // namespace

class TestWindowCommands : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // Values go in and come out by id; a missing child answers the defaults
  // and takes nothing.
  void valuesById() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    TextControl edit(IdNum(41), &window, prms);
    window.SetChild(IdNum(41), Value("2.5"));
    QCOMPARE(edit.text(), QString("2.5"));
    QCOMPARE(window.GetChildDouble(IdNum(41), -1.0), 2.5);
    QCOMPARE(window.GetChildText(IdNum(41), String("x")), String("2.5"));
    QCOMPARE(window.ChildValue(IdNum(41)).variant.toString(), QString("2.5"));
    QVERIFY(window.HasChild(IdNum(41)));

    window.SetChild(IdNum(42), Value("lost"));
    QVERIFY(!window.HasChild(IdNum(42)));
    QCOMPARE(window.GetChildDouble(IdNum(42), -1.0), -1.0);
    QCOMPARE(window.GetChildText(IdNum(42)), String(""));
    QCOMPARE(window.GetChildText(IdNum(42), String("none")), String("none"));
    QVERIFY(window.ChildValue(IdNum(42)).IsEmpty());
    QVERIFY(!window.IsChildVisible(IdNum(42)));
    window.EnableChild(IdNum(42), false);
    window.ShowChild(IdNum(42), false);
    window.UpdateChild(IdNum(42));
  }

  // A control whose change is being reported is not written back into,
  // not even by its own window; the same id in another window is.
  void setChildSkipsReportingControl() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    OwnerWindow other;
    WPrms prms;
    WPrms otherPrms;
    TextControl edit(IdNum(41), &window, prms);
    TextControl otherEdit(IdNum(41), &other, otherPrms);
    edit.setText("typed");
    {
      ChangingControls::Scope reporting(&window, IdNum(41));
      window.SetChild(IdNum(41), Value("back"));
      other.SetChild(IdNum(41), Value("there"));
    }
    QCOMPARE(edit.text(), QString("typed"));
    QCOMPARE(otherEdit.text(), QString("there"));
    window.SetChild(IdNum(41), Value("later"));
    QCOMPARE(edit.text(), QString("later"));
  }

  // Enabling and showing take the caption label along; the list of ids
  // ends with 0.
  void enableAndShowWithCaption() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms first;
    WPrms second;
    WPrms third;
    TextControl caption(IdNum(99), &window, third);
    TextControl edit(IdNum(41), &window, first);
    TextControl more(IdNum(43), &window, second);
    edit.Prms()->captionLabel = &caption;
    window.show();
    window.EnableChild(IdNum(41), false);
    QVERIFY(!edit.isEnabled());
    QVERIFY(!caption.isEnabled());
    const int ids[] = {41, 43, 0};
    window.ShowChildren(ids, false);
    QVERIFY(!window.IsChildVisible(IdNum(41)));
    QVERIFY(!window.IsChildVisible(IdNum(43)));
    QVERIFY(!caption.isVisible());
    window.ShowChild(IdNum(43), true);
    QVERIFY(window.IsChildVisible(IdNum(43)));
    QVERIFY(!window.IsChildVisible(IdNum(41)));
  }
};

ZE4_TEST(TestWindowCommands)
#include "test_WindowCommands.moc"
