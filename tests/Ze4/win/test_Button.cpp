/*
 * Checks how push buttons, check boxes and radio buttons take their text, size and state from a
 * parameter record, from SetValue or from a click. Each test first makes a FreshApp, then a window
 * on the stack, then its controls on that window, so the application outlives the window. The
 * controls are read back through GetValue and through the Qt state under it, which have to agree.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QButtonGroup>

#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

class OwnerWindow : public Window {
 public:
  // The tests keep this window on the stack, so Qt must not delete it when it closes; with the
  // attribute on, it would be destroyed twice.
  OwnerWindow() : Window(IdNum(31), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

}  // namespace

// Qt Test pairs a slot with the rows of the slot that has the same name plus _data, so the two
// must be renamed together or QFETCH finds no data.
class TestButton : public QObject {
  Q_OBJECT

 private slots:
  // The set-up posts each control's parameters to its owner; deliver them.
  void cleanup() { DispatchPosted(Application::Get(), true); }

  // A shown text gets one blank on each side, so "Go" becomes " Go ". The last two rows give both
  // a value and a caption and still expect an empty text.
  void ButtonText_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QString>("shown");
    QTest::newRow("value wins over caption") << "Go" << "Cap" << 0u << " Go ";
    QTest::newRow("caption alone") << "" << "Cap" << 0u << " Cap ";
    QTest::newRow("icon only shows nothing") << "Go" << "Cap" << quint32(WPrms::kIconOnly) << "";
    QTest::newRow("owner drawn shows nothing") << "Go" << "Cap" << quint32(WPrms::kOwnerDraw) << "";
  }
  void ButtonText() {
    QFETCH(QString, value);
    QFETCH(QString, caption);
    QFETCH(quint32, flags);
    QFETCH(QString, shown);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    // An empty value is left out of the record altogether, so that row tests the caption as the
    // fallback.
    if (!value.isEmpty()) prms.SetValue(Value(QVariant(value)));
    prms.SetCaption(caption);
    prms.ctlFlags |= flags;
    Button button(IdNum(901), &window, prms);
    QCOMPARE(button.text(), shown);
    // Building the button empties the record's caption, even in the rows where the value or a flag
    // kept it from being shown.
    QVERIFY(prms.IsNoCaption());
  }

  void ButtonMinimumHeight_data() {
    QTest::addColumn<int>("fixed");
    QTest::addColumn<int>("atLeast");
    QTest::addColumn<int>("atMost");
    // Equal bounds pin the fixed height to exactly 30. Without one the button must be at least 42
    // high, and 100000 only leaves the upper end open.
    QTest::newRow("fixed height") << 30 << 30 << 30;
    QTest::newRow("screen height") << 0 << 42 << 100000;
  }
  void ButtonMinimumHeight() {
    QFETCH(int, fixed);
    QFETCH(int, atLeast);
    QFETCH(int, atMost);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    if (fixed) prms.SetFixedSize(0, fixed);
    Button button(IdNum(902), &window, prms);
    QVERIFY(button.minimumHeight() >= atLeast);
    QVERIFY(button.minimumHeight() <= atMost);
  }

  void NonCheckableButtonIgnoresValue() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    Button button(IdNum(903), &window, prms);
    // The record never called SetCheckable, so setting 1 must leave both the value and the checked
    // state off.
    button.SetValue(QVariant(1), ValueSetOpts(true));
    QCOMPARE(button.GetValue().variant.toInt(), 0);
    QVERIFY(!button.isChecked());
  }

  // Buttons built while a layout with a group is current share that group;
  // an unchecking SetValue empties an exclusive group, which stays exclusive.
  void GroupedButtonsExclusive() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms a;
    a.SetCheckable();
    // Copied after SetCheckable, so the second record is checkable too.
    WPrms b(a);
    Button* first = nullptr;
    Button* second = nullptr;
    {
      LayoutBuilder builder(&window);
      builder.BeginV(WPrms().SetWrap());
      first = new Button(IdNum(904), &window, a);
      second = new Button(IdNum(905), &window, b);
      // The group is tested for null first, because two buttons without a group would also compare
      // equal.
      QVERIFY(first->group() && first->group() == second->group());
      first->SetValue(QVariant(1), ValueSetOpts());
      second->SetValue(QVariant(1), ValueSetOpts());
      QCOMPARE(first->GetValue().variant.toInt(), 0);
      QCOMPARE(second->GetValue().variant.toInt(), 1);
      // Qt ignores setChecked(false) on the checked button of an exclusive group, so a plain
      // uncheck would leave the value at 1 here.
      second->SetValue(QVariant(0), ValueSetOpts());
      QCOMPARE(second->GetValue().variant.toInt(), 0);
      QVERIFY(second->group()->exclusive());
      QVERIFY(!second->group()->checkedButton());
      builder.End();
    }
  }

  void CheckBoxValues_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("state");
    QTest::newRow("partial") << QVariant(-1) << -1 << int(Qt::PartiallyChecked);
    // Text is read as a number first: "2.7" is not zero, so the box is checked and reads back as
    // 1, just as 5 does. Only -1 gives the partial state.
    QTest::newRow("number text") << QVariant("2.7") << 1 << int(Qt::Checked);
    QTest::newRow("no number") << QVariant("abc") << 0 << int(Qt::Unchecked);
    QTest::newRow("zero") << QVariant(0) << 0 << int(Qt::Unchecked);
    QTest::newRow("other number") << QVariant(5) << 1 << int(Qt::Checked);
  }
  void CheckBoxValues() {
    QFETCH(QVariant, value);
    QFETCH(int, read);
    QFETCH(int, state);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.SetCaption("Box");
    CheckBox box(IdNum(906), &window, prms);
    // The box starts checked, so the rows that expect 0 prove a real change and not just the
    // initial state.
    box.SetValue(QVariant(1), ValueSetOpts());
    box.SetValue(value, ValueSetOpts());
    QCOMPARE(box.GetValue().variant.toInt(), read);
    QCOMPARE(int(box.checkState()), state);
    QCOMPARE(box.text(), QString("Box"));
  }

  // A click right of the text still toggles the radio button.
  void RadioClickAnywhere() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.SetCaption("R");
    RadioButton radio(IdNum(907), &window, prms);
    // At 300 wide with a one-letter caption, the click at x 290 lands far beyond the text but
    // still inside the widget.
    radio.setGeometry(0, 0, 300, 30);
    window.resize(320, 40);
    window.show();
    QTest::mouseClick(&radio, Qt::LeftButton, Qt::NoModifier, QPoint(290, 15));
    QCOMPARE(radio.GetValue().variant.toInt(), 1);
  }
};

ZE4_TEST(TestButton)
#include "test_Button.moc"
