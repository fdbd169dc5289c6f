#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>
#include <QtWidgets/QLineEdit>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/Macro.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/obj/SignalDealer.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/controls/Control.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/Window.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/ButtonTestKit.h"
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

// A text control that notes its repaints: those asked for later and those
// painted at once.
class PaintedControl : public TextControl {
 public:
  PaintedControl(IdNum id, Object* parent, WPrms& prms, int kind = KindEdit) : TextControl(id, parent, prms) {
    this->kind = quint16(kind);
  }
  void UpdateRect(const RectF& rect) override {
    ++updates;
    TextControl::UpdateRect(rect);
  }
  void SetValue(const QVariant& value, const ValueSetOpts& opts) override {
    values << value.toString();
    TextControl::SetValue(value, opts);
  }
  int updates = 0;
  int paints = 0;
  QStringList values;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    TextControl::paintEvent(event);
  }
};

class OwnerWindow : public Window, public buttontest::FormatAnswer {
 public:
  OwnerWindow() : Window(IdNum(30), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }

  // Answers the buttons' format queries once asked to.
  long Event(Evn& event) override { return answerIcons && AnswerFormat(event) ? 1 : Window::Event(event); }
  void UpdateRect(const RectF& rect) override {
    ++updates;
    Window::UpdateRect(rect);
  }
  void AfterPaint() override { ++paints; }

  bool answerIcons = false;
  int updates = 0;
  int paints = 0;
};

// What the help opener was asked, one line per call.
QStringList helpCalls;
void NoteHelp(const String& topic, AWindow* window, bool nested) {
  helpCalls << QString("%1|%2|%3").arg(topic).arg(window ? window->Id().Get() : 0).arg(nested);
}

// Shows the window on the screen and makes it the active one, so that focus
// moves inside it.
void ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  QVERIFY(QTest::qWaitForWindowActive(&window));
}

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

  void setChildCommand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("password");
    QTest::newRow("text is set and logged") << "abc" << qint64(9) << "abc" << "SetChild: abc" << false;
    QTest::newRow("number without a line") << "" << qint64(7) << "7" << "" << false;
    QTest::newRow("number as unsigned 32 bits") << "" << qint64(0x1FFFFFFFF) << "4294967295" << "" << false;
    QTest::newRow("password set, never logged") << "s3cret" << qint64(0) << "s3cret" << "" << true;
  }
  // Command 28 sets the child named by the parameter silently: the text
  // when there is one, else the second value.
  void setChildCommand() {
    QFETCH(QString, text);
    QFETCH(qint64, second);
    QFETCH(QString, shown);
    QFETCH(QString, logged);
    QFETCH(bool, password);
    testapp::FreshApp fresh;
    fresh.App().Log().SetLogging(true);
    const QString before = fresh.App().Log().Text();
    OwnerWindow window;
    WPrms prms;
    if (password) prms.SetWrap();
    Edit edit(IdNum(41), &window, prms);
    EvnCommand command(IdNum(28), 41);
    command.text = text;
    command.param2 = second;
    QVERIFY(SendEvn(command, &window) != 0);
    QVERIFY(command.IsHandled());
    QCOMPARE(edit.text(), shown);
    // The newest line comes first.
    const QString after = fresh.App().Log().Text();
    if (logged.isEmpty())
      QCOMPARE(after, before);
    else
      QCOMPARE(after.left(after.size() - before.size()).trimmed(), logged);
  }

  void repaintCommands_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<qint64>("param");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<int>("windowUpdates");
    QTest::addColumn<int>("childUpdates");
    QTest::addColumn<QString>("paintedNow");
    QTest::newRow("window later") << 26 << qint64(0) << qint64(0) << 1 << 0 << "";
    QTest::newRow("window now") << 26 << qint64(1) << qint64(0) << 1 << 0 << "window";
    QTest::newRow("child later") << 27 << qint64(41) << qint64(0) << 0 << 1 << "";
    QTest::newRow("child now") << 27 << qint64(41) << qint64(1) << 0 << 1 << "child";
    QTest::newRow("missing child") << 27 << qint64(42) << qint64(1) << 0 << 0 << "";
  }
  // 26 repaints the window, 27 the child with the parameter's id; a second
  // value (or a parameter for the window) paints at once as well.
  void repaintCommands() {
    QFETCH(int, command);
    QFETCH(qint64, param);
    QFETCH(qint64, second);
    QFETCH(int, windowUpdates);
    QFETCH(int, childUpdates);
    QFETCH(QString, paintedNow);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    PaintedControl child(IdNum(41), &window, prms);
    window.resize(200, 100);
    child.setGeometry(10, 10, 80, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    window.updates = window.paints = child.updates = child.paints = 0;
    EvnCommand sent(IdNum(command), param);
    sent.param2 = second;
    QVERIFY(SendEvn(sent, &window) != 0);
    QCOMPARE(window.updates, windowUpdates);
    QCOMPARE(child.updates, childUpdates);
    if (paintedNow == "window") QVERIFY(window.paints > 0);
    if (paintedNow == "child") QVERIFY(child.paints > 0);
    if (paintedNow.isEmpty()) QCOMPARE(window.paints + child.paints, 0);
  }

  void showHideAndClose_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("shownAfter");
    QTest::addColumn<int>("result");
    QTest::newRow("hide") << 147 << true << false << -1;
    QTest::newRow("show") << 158 << false << true << -1;
    QTest::newRow("close 167") << 167 << true << false << 5;
    QTest::newRow("close 168") << 168 << true << false << 5;
  }
  // 167 and 168 close with the parameter as the result; the window goes
  // with the next deferred deletion.
  void showHideAndClose() {
    QFETCH(int, command);
    QFETCH(bool, shownBefore);
    QFETCH(bool, shownAfter);
    QFETCH(int, result);
    testapp::FreshApp fresh;
    auto* window = new OwnerWindow;
    QPointer<QWidget> alive(window);
    int code = -1;
    window->SetResultPointer(&code);
    window->setVisible(shownBefore);
    SendCommand(window, IdNum(command), 5);
    QCOMPARE(window->isVisible(), shownAfter);
    QCOMPARE(code, result);
    DeletePendingObjects();
    QCOMPARE(alive.isNull(), result != -1);
    delete alive.data();
  }

  void helpCommand_data() {
    QTest::addColumn<bool>("opener");
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("default topic") << true << "" << QStringList{"|30|0"};
    QTest::newRow("pushed topic wins") << true << "rules" << QStringList{"rules|30|0"};
    QTest::newRow("no help system") << false << "rules" << QStringList{};
  }
  // 169 opens the help for the window with no topic of its own.
  void helpCommand() {
    QFETCH(bool, opener);
    QFETCH(QString, pushed);
    QFETCH(QStringList, calls);
    testapp::FreshApp fresh;
    helpCalls.clear();
    AWindow::SetHelpOpener(opener ? &NoteHelp : nullptr);
    if (!pushed.isEmpty()) fresh.App().PushHelpTopic(pushed);
    OwnerWindow window;
    EvnCommand help(IdNum(169));
    const long answer = SendEvn(help, &window);
    if (!pushed.isEmpty()) fresh.App().PopHelpTopic();
    AWindow::SetHelpOpener(nullptr);
    QVERIFY(answer != 0);
    QCOMPARE(helpCalls, calls);
  }

  // A command the window does not know goes on unhandled; so does any
  // event of another kind, which Object's handler then answers.
  void unknownGoesToObjectsHandler() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    EvnCommand unknown(IdNum(999), 1);
    QCOMPARE(SendEvn(unknown, &window), 0L);
    QVERIFY(unknown.IsNotHandled());
    auto* doomed = new OwnerWindow;
    QPointer<QWidget> alive(doomed);
    CmdDeleteVariantPtr deletion{Value(static_cast<Object*>(doomed))};
    SendEvn(deletion, &window);
    QVERIFY(alive.isNull());
  }

  void setsMacroVariables_data() {
    QTest::addColumn<bool>("probe");
    QTest::newRow("stored") << false;
    QTest::newRow("probe only") << true;
  }
  void setsMacroVariables() {
    QFETCH(bool, probe);
    testapp::FreshApp fresh;
    OwnerWindow window;
    const int id = probe ? 78102 : 78101;
    EvnSetVar variable(id, Value(42));
    variable.SetProbing(probe);
    QVERIFY(SendEvn(variable, &window) != 0);
    QVERIFY(variable.IsHandled());
    QCOMPARE(MacroStore::Instance().Get(id).variant.toInt(), probe ? 0 : 42);
  }

  void focusByCommands_data() {
    QTest::addColumn<int>("which");
    QTest::newRow("focus command 124") << 0;
    QTest::newRow("posted CmdSetCtlFocus") << 1;
    QTest::newRow("parameters with the focus flag") << 2;
  }
  // Each way ends with the edit focused; an id that names no child leaves
  // the focus where it was.
  void focusByCommands() {
    QFETCH(int, which);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    WPrms otherPrms;
    TextControl first(IdNum(41), &window, prms);
    TextControl edit(IdNum(43), &window, otherPrms);
    ShowActive(window);
    DispatchPosted(Application::Get(), true);
    first.setFocus();
    QCOMPARE(window.FocusedChildId().Get(), 41);
    auto send = [&](IdNum id) {
      if (which == 0) {
        SendCommand(&window, IdNum(124), id.Get());
      } else if (which == 1) {
        PostEvn(new CmdSetCtlFocus(id), &window);
        DispatchPosted(Application::Get(), true);
      } else {
        WPrms focusing;
        focusing.SetFlag5();
        CmdApplyGenericWPrms apply(id, &window, focusing);
        QCOMPARE(SendEvn(apply, &window), 1L);
      }
    };
    send(IdNum(44));
    QCOMPARE(window.FocusedChildId().Get(), 41);
    send(IdNum(43));
    QCOMPARE(window.FocusedChild(), static_cast<AWidget*>(&edit));
    QCOMPARE(window.FocusedChildId().Get(), 43);
  }

  // Activating with id 0 focuses the window itself, which is no child.
  void activateWithoutIdFocusesTheWindow() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    TextControl edit(IdNum(41), &window, prms);
    ShowActive(window);
    window.Activate(IdNum(41));
    QVERIFY(edit.hasFocus());
    window.Activate(IdNum(0));
    QVERIFY(window.hasFocus());
    QVERIFY(!window.FocusedChild());
    QCOMPARE(window.FocusedChildId().Get(), 0);
  }

  // A list gets its initial value from the posted parameters; other
  // controls are left as they are.
  void appliedParametersGiveAListItsValue_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("list") << int(AWidget::KindListBox) << QStringList{"start"};
    QTest::newRow("edit") << int(AWidget::KindEdit) << QStringList{};
  }
  void appliedParametersGiveAListItsValue() {
    QFETCH(int, kind);
    QFETCH(QStringList, values);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.SetValue(Value("start"));
    PaintedControl list(IdNum(41), &window, prms, kind);
    QVERIFY(list.values.isEmpty());
    DispatchPosted(Application::Get(), true);
    QCOMPARE(list.values, values);
  }

  void appliedParametersRefreshButtonIcons_data() {
    QTest::addColumn<bool>("tool");
    QTest::addColumn<quint32>("flags");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<QSize>("iconSize");
    // The buttons are 60 pixels high: a given size becomes 39 pixels square
    // at scale 1.
    QTest::newRow("size given") << false << 0u << QSize(16, 16) << 3.0f << true << QSize(39, 39);
    QTest::newRow("tool, size given") << true << 0u << QSize(16, 16) << 1.0f << true << QSize(39, 39);
    // Without a size a glyph takes 0.6 of the height, 36 pixels.
    QTest::newRow("no size, another scale") << false << 0u << QSize(0, 0) << 2.0f << true << QSize(36, 36);
    QTest::newRow("no size, scale 1") << false << 0u << QSize(0, 0) << 1.0f << false << QSize();
    QTest::newRow("owner drawn") << false << quint32(WPrms::kOwnerDraw) << QSize(16, 16) << 1.0f << false
                                 << QSize();
  }
  // After the button is made, the window's format answer may still give it
  // an icon fitted to its height.
  void appliedParametersRefreshButtonIcons() {
    QFETCH(bool, tool);
    QFETCH(quint32, flags);
    QFETCH(QSize, size);
    QFETCH(float, scale);
    QFETCH(bool, icon);
    QFETCH(QSize, iconSize);
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    prms.ctlFlags |= flags;
    std::unique_ptr<QAbstractButton> button(buttontest::MakeButton(tool, IdNum(45), &window, prms));
    button->setGeometry(0, 0, 120, 60);
    button->setIcon(QIcon());
    const QSize before = button->iconSize();
    window.answerIcons = true;
    window.icon = "mark.svg";
    window.iconSize = Size(size.width(), size.height());
    window.scale = scale;
    DispatchPosted(Application::Get(), true);
    QCOMPARE(!button->icon().isNull(), icon);
    QCOMPARE(button->iconSize(), icon ? iconSize : before);
  }

  // A missing control ends the handling without the default answers.
  void appliedParametersForAMissingControl() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    CmdApplyGenericWPrms apply(IdNum(77), &window, WPrms());
    QCOMPARE(SendEvn(apply, &window), 1L);
    QVERIFY(apply.IsHandled());
    CmdApplyGenericWPrms nowhere(IdNum(77), nullptr, WPrms());
    QCOMPARE(SendEvn(nowhere, &window), 1L);
  }

  // Rectangles and hits by id and point; a child of a window never shown
  // is measured without being hidden for good.
  void childRectanglesAndHits() {
    testapp::FreshApp fresh;
    OwnerWindow window;
    WPrms prms;
    WPrms textPrms;
    textPrms.SetNoCaption();
    TextControl edit(IdNum(41), &window, prms);
    TextEdit text(IdNum(43), &window, textPrms);
    window.resize(300, 200);
    edit.setGeometry(10, 20, 50, 30);
    text.setGeometry(100, 20, 150, 100);
    QCOMPARE(window.ChildFrameRect(IdNum(41)), Rect(10, 20, 50, 30));
    QCOMPARE(window.ChildFrameRect(IdNum(42)), Rect());
    QCOMPARE(window.ChildRect(IdNum(42)), Rect());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(edit.isVisible());
    const QPoint global = window.mapToGlobal(QPoint(10, 20));
    QCOMPARE(window.ChildRect(IdNum(41)), Rect(global.x(), global.y(), 50, 30));
    QCOMPARE(window.ChildAt(Point(15, 25)), static_cast<AWidget*>(&edit));
    QCOMPARE(window.ChildAt(Point(150, 70)), static_cast<AWidget*>(&text));
    QVERIFY(!window.ChildAt(Point(5, 150)));
  }

  // With ZE4_SHOT_DIR set: a small dialog whose name field got the focus
  // from a posted CmdSetCtlFocus and whose tool button took its icon from
  // the applied parameters, saved as a picture to look at.
  void dialogPicture() {
    const QString shots = qEnvironmentVariable("ZE4_SHOT_DIR");
    if (shots.isEmpty()) QSKIP("ZE4_SHOT_DIR is not set");
    testapp::FreshApp fresh;
    QTemporaryDir dir;
    QImage swatch(32, 32, QImage::Format_ARGB32);
    swatch.fill(QColor(40, 160, 220));
    swatch.save(dir.filePath("swatch.png"));
    OwnerWindow window;
    window.setWindowTitle("Commands");
    WPrms nameP, pwP, notesP, toolP, okP;
    nameP.SetCaption("Name").SetValue(Value("Ada"));
    pwP.SetCaption("Password").SetWrap().SetValue(Value("secret"));
    notesP.SetCaption("Notes").SetValue(Value("first line\nsecond line"));
    toolP.SetCaption("Colour");
    okP.SetCaption("OK").SetWrap();
    Edit* name;
    {
      LayoutBuilder builder(&window);
      LayoutScope column(builder.BeginV());
      name = new Edit(IdNum(51), &window, nameP);
      new Edit(IdNum(52), &window, pwP);
      new TextEdit(IdNum(53), &window, notesP);
      LayoutScope row(builder.BeginH());
      new ToolButton(IdNum(54), &window, toolP);
      new Button(IdNum(130), &window, okP);
    }
    window.answerIcons = true;
    window.icon = String(dir.filePath("swatch.png"));
    window.iconSize = Size(16, 16);
    window.resize(320, 260);
    ShowActive(window);
    PostEvn(new CmdSetCtlFocus(IdNum(51)), &window);
    DispatchPosted(Application::Get(), true);
    QVERIFY(name->hasFocus());
    QApplication::processEvents();
    QDir().mkpath(shots);
    QVERIFY(window.grab().save(QDir(shots).filePath("commands_dialog.png")));
  }
};

ZE4_TEST(TestWindowCommands)
#include "test_WindowCommands.moc"
