/*
 * Tests message boxes on three levels: the shared description BaseMessageBox (marks in the text,
 * buttons, kept answers), the framework's window MUBox, and MessageBox on top of Qt's own box; the
 * shell's questions that use them come last. BoxWorld swaps the application's translator, user
 * settings, modifier source and help opener for one test and puts them back or clears them
 * afterwards. A modal Exec blocks, so a LoopDriver is set up before it and runs the steps that
 * look at the box and end it from inside the box's event loop. Commands then travel from the box
 * to its receiver, and the recorded lists are compared after Exec has returned.
 */
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <functional>
#include <memory>

#include "Ze4/obj/DeferredDelete.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/obj/PostQueue.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/window/BusyCursor.h"
#include "Ze4/win/controls/Button.h"
#include "Ze4/win/shell/DirLocations.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/window/MessageBox.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/SharedMemory.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// Kept outside BoxWorld because the modifier source is a plain function without an object. The
// constructor of BoxWorld sets it back to 0, so a held Shift does not carry over to the next test.
int heldModifiers = 0;
int HeldModifiers() { return heldModifiers; }

// Global for the same reason as the modifiers, and emptied for every BoxWorld.
QStringList helpOpened;
void RecordHelp(const String& topic, AWindow*, bool) { helpOpened << topic; }

// One test's world: the shared application with a user settings file of its
// own, a small translation table, a keyboard whose Shift the test holds,
// and a help that writes down what it was asked to open.
class BoxWorld : public Object {
 public:
  // The registration makes this object see the application's events in HandlerEvent before their
  // target does.
  BoxWorld() : registration(this) {
    user.reset(new Settings(dir.filePath("user.ini"), true));
    // After the swap the application uses the test's settings file, and user holds the settings
    // that were there before.
    std::swap(user, fresh.App().UserSettingsSlot());
    auto* table = new Translator;
    table->Add("OK", 130);
    table->Add("Cancel", 131);
    table->Add("Go on", 132);
    table->Add("Other", 133);
    table->Add("More", 140);
    table->Add("Help", 169);
    table->Add("Don't ask again", 236);
    // The tooltip of the check box has the same number as its caption, with the letter H in the
    // top byte: 236 is 0xEC and 'H' is 0x48, which makes 0x480000EC.
    table->Add("Ask me no more", int(IdNum(236).Get()) | ('H' << 24));
    table->Add("Please fill in %1.", 256);
    // The place holder takes the word marked in the text, so "{@save@}" turns this into "Yes,
    // Save".
    table->Add("Yes, %1", 310);
    table->Add("No, %1", 311);
    table->Add("Box title", 500);
    fresh.App().SetTranslator(table);
    heldModifiers = 0;
    previousModifiers = BaseMessageBox::SetModifierSource(&HeldModifiers);
    helpOpened.clear();
    AWindow::SetHelpOpener(&RecordHelp);
  }
  ~BoxWorld() override {
    AWindow::SetHelpOpener(nullptr);
    BaseMessageBox::SetModifierSource(previousModifiers);
    fresh.App().SetTranslator(nullptr);
    // Swapping again gives the application its own settings back and returns the test's settings
    // to user, which then deletes them together with this object.
    std::swap(user, fresh.App().UserSettingsSlot());
  }

  // Every command 22 the application is sent, as its parameter.
  void HandlerEvent(Evn& event) override {
    if (event.kind == EvnCommand::evnKind) {
      auto& command = static_cast<EvnCommand&>(event);
      // The parameter is 1 when a modal run starts and 0 when it ends, so one complete run leaves
      // 1, 0 in the list.
      if (command.cmd.Get() == 22) modalCommands << int(command.param);
    }
    // Passed on after recording, so that listening does not change what happens to the event.
    Object::HandlerEvent(event);
  }

  QSettings& User() { return *fresh.App().UserSettings(); }
  // Returns an invalid value when nothing is stored under the key. Tests need this to tell a
  // missing entry from a stored 0.
  QVariant Kept(const QString& key) { return User().value("dontAsk/" + key); }

  // The order of the members matters. They are destroyed from the last to the first: the
  // registration goes before the application, and the settings close their file before the
  // temporary directory is removed.
  testapp::FreshApp fresh;
  QTemporaryDir dir;
  std::unique_ptr<Settings> user;
  GlobalPreHandler registration;
  BaseMessageBox::ModifierSource previousModifiers = nullptr;
  QVector<int> modalCommands;
};

// The definitions as "id:role" with "*" for the default and "=caption" when
// the caption is not empty.
QString DefsText(const CtlDefs& defs) {
  QStringList items;
  for (int i = 0; i < defs.Count(); ++i) {
    const CtlDef& def = defs.At(i);
    QString item = QString("%1:%2").arg(def.id.Get()).arg(def.prms.buttonRole);
    // In a button's parameters the wrap flag is what marks the default button.
    if (def.prms.IsWrap()) item += '*';
    if (!def.prms.caption.isEmpty()) item += '=' + def.prms.caption;
    items << item;
  }
  return items.join(' ');
}

// The captions of the visible push buttons of a widget from left to right.
QString ButtonsLeftToRight(QWidget* widget) {
  // Needs a box that has been shown, because hidden buttons are left out and positions are final
  // only once the layout has run.
  QList<QPushButton*> buttons = widget->findChildren<QPushButton*>();
  // findChildren gives the buttons in the order of the object tree. They may sit in different
  // parent widgets, so their positions are mapped to the common widget before they are compared.
  std::sort(buttons.begin(), buttons.end(), [widget](QPushButton* a, QPushButton* b) {
    return a->mapTo(widget, QPoint(0, 0)).x() < b->mapTo(widget, QPoint(0, 0)).x();
  });
  QStringList captions;
  for (QPushButton* button : buttons)
    if (button->isVisible()) captions << button->text().trimmed();
  return captions.join(' ');
}

// Writes down the commands that reach it; those in the stop list are
// refused, which keeps the box open.
class Receiver : public Object {
 public:
  // Returns 1 for the two kinds of event it understands and 0 for the rest, which leaves those to
  // others. The kind is checked before each cast.
  long Event(Evn& event) override {
    if (event.kind == EvnInMUBox::evnKind) {
      auto& in = static_cast<EvnInMUBox&>(event);
      seen << in.cmd;
      // Stopping the event is the receiver's veto: the command has arrived, but the box does not
      // end.
      if (stopAll || stops.contains(in.cmd)) in.SetStopped();
      return 1;
    }
    if (event.kind == EvnWhileCreatingWindow::evnKind) {
      auto& creating = static_cast<EvnWhileCreatingWindow&>(event);
      stages << creating.stage;
      if (creating.stage == 0 && addAtStage0) {
        WPrms prms;
        prms.SetValue(Value(QVariant(QString("extra")))).SetNoCaption();
        // The label is created with the box as its parent and is not kept here. At stage 0 the
        // layout is still being built, so the new control joins it.
        new Label(IdNum(777), static_cast<MUBox*>(creating.window), prms);
      }
      return 1;
    }
    return 0;
  }
  QVector<int> seen;
  QVector<int> stops;
  QVector<int> stages;
  bool stopAll = false;
  bool addAtStage0 = false;
};

// The caller owns the box. Most tests hold it in a unique_ptr, while one hands it to a posted
// command and another deletes it itself.
MUBox* NewBox(IdNum id = IdNum(0), const WPrms& winPrms = WPrms()) {
  return new MUBox(nullptr, id, winPrms, WPrms());
}

using boxtest::LoopDriver;
using boxtest::Steps;

// Exec(true) does not return before the box has ended, so the driver must exist first and one of
// its steps has to end the box, unless a kept answer skips it.
int RunModal(MUBox* box, Steps steps) {
  LoopDriver driver(std::move(steps));
  return box->Exec(true);
}

}  // namespace

class TestMessageBox : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this after every test function and every data row. It catches what one case
  // would otherwise leave to the next.
  void cleanup() {
    // Posted events go out first, since handling them can put more objects on the list for
    // deletion, which is emptied next.
    DispatchPosted(Application::Get(), true);
    DeletePendingObjects();
    QCOMPARE(Application::Get()->ModalWindows().Count(), 0);
    // A builder left on the stack would take in the controls of the next box.
    QCOMPARE(LayoutBuilder::Top(), static_cast<LayoutBuilder*>(nullptr));
  }

  // --- The shared description ---

  void marksAreCutOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("informative");
    // The message keeps the marked word as written, while the list stores the kind, a comma and
    // the word with a capital first letter.
    QTest::newRow("button word") << "Replace the {@picture@} now?" << "Replace the picture now?"
                                 << QStringList{"@,Picture"} << "";
    // Marks are collected by kind, not by position: "now" stands second in the text but comes
    // first in the list.
    QTest::newRow("both kinds, @ first") << "{!later!} or {@now@}" << "later or now"
                                         << QStringList{"@,Now", "!,Later"} << "";
    QTest::newRow("two of one kind") << "{@a@} and {@b@}" << "a and b" << QStringList{"@,A", "@,B"} << "";
    QTest::newRow("informative part") << "Main text@iMore details" << "Main text" << QStringList{}
                                      << "More details";
    QTest::newRow("unclosed mark stays") << "Keep {@this" << "Keep {@this" << QStringList{} << "";
    QTest::newRow("empty mark") << "x{@@}y" << "xy" << QStringList{"@,"} << "";
    QTest::newRow("mark and informative") << "Save {@copy@}?@iIt is big." << "Save copy?"
                                          << QStringList{"@,Copy"} << "It is big.";
  }
  void marksAreCutOut() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QStringList, marks);
    QFETCH(QString, informative);
    BaseMessageBox box;
    // CutMarks does three things at once: it returns the bare message, fills the list of marks and
    // stores the part after "@i" as the informative text.
    QCOMPARE(QString(box.CutMarks(String(text))), message);
    QStringList got;
    for (int i = 0; i < box.marks.Count(); ++i) got << *box.marks.At(i);
    QCOMPARE(got, marks);
    QCOMPARE(QString(box.informative), informative);
  }

  void findMarkCutsAtAComma_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found");
    QTest::newRow("plain") << "{@save@}" << "@" << "Save";
    // Everything from the comma on is dropped, so a longer phrase in the text can still give a
    // short caption.
    QTest::newRow("comma cuts") << "{@save, then quit@}" << "@" << "Save";
    QTest::newRow("other key") << "{!skip!}" << "!" << "Skip";
    QTest::newRow("missing") << "{!skip!}" << "@" << "";
  }
  void findMarkCutsAtAComma() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, found);
    BaseMessageBox box;
    box.CutMarks(String(text));
    QCOMPARE(QString(box.FindMark(String(key))), found);
  }

  // Each bit adds its button in a fixed order, with its role, default mark
  // and caption.
  void kindBitsMakeTheButtons_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("defs");
    QTest::newRow("OK") << "" << 0x10 << "130:0*";
    // 48 is 0x30, the OK bit 0x10 and the Cancel bit 0x20 together.
    QTest::newRow("OK, Cancel") << "" << 48 << "130:0* 131:1";
    QTest::newRow("word button and Cancel") << "Do {@replace@} it" << (0x100 | 0x20) << "131:1 132:0*=Replace";
    // OK is already the default here, so the word button gets neither the default mark nor a role,
    // which is written as -1.
    QTest::newRow("word button beside OK has no role") << "Do {@replace@} it" << (0x100 | 0x10)
                                                       << "130:0* 132:-1=Replace";
    QTest::newRow("word button without mark") << "" << 0x100 << "132:0*=Go on";
    QTest::newRow("second word button") << "{!skip!}" << 0x200 << "133:1=Skip";
    QTest::newRow("second without mark") << "" << 0x200 << "133:1=Other";
    QTest::newRow("action") << "" << 0x400 << "140:3*";
    QTest::newRow("yes and no name the word") << "{@save@}" << (0x40 | 0x80) << "135:5*=Yes, Save 136:6=No, Save";
    QTest::newRow("help") << "" << 0x800 << "169:6";
    // 306 is 0x132: the word button 0x100, Cancel 0x20, OK 0x10 and the question icon 0x2.
    QTest::newRow("question with word") << "" << 306 << "130:0* 131:1 132:-1=Go on";
    // The low four bits choose the icon and have no effect on the buttons.
    QTest::newRow("icon bits make no button") << "" << 0xF << "";
  }
  void kindBitsMakeTheButtons() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, defs);
    BoxWorld world;
    BaseMessageBox box;
    // The marks have to be cut before the buttons are made, because the word buttons take their
    // captions from them.
    box.CutMarks(String(text));
    box.MakeButtons(kind, WPrms());
    QCOMPARE(DefsText(box.buttons), defs);
  }

  void buttonsTakeTheBoxStyle() {
    BaseMessageBox box;
    WPrms style;
    style.SetOwnerDraw().SetMinSize(70, 20).SetMaxSize(200, 20).SetBold();
    // Owner drawing and the size limits pass from the box style to each button, but bold does not.
    box.MakeButtons(48, style);
    for (int i = 0; i < box.buttons.Count(); ++i) {
      const WPrms& prms = box.buttons.At(i).prms;
      QVERIFY(prms.IsOwnerDraw());
      QVERIFY(!prms.IsBold());
      QCOMPARE(prms.minSize, Size(70, 20));
      QCOMPARE(prms.maxSize, Size(200, 20));
    }
  }

  // A kept choice answers the default button, 130 without one; Shift always
  // shows the box.
  void keptChoiceAnswers_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("kept");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK box") << "k" << QVariant(1) << false << 48 << 130;
    // Cancel alone is no default button, so the answer falls back to 130.
    QTest::newRow("no default button") << "k" << QVariant(1) << false << 0x20 << 130;
    QTest::newRow("action is the default") << "k" << QVariant(1) << false << (0x20 | 0x400) << 140;
    QTest::newRow("word button is the default") << "k" << QVariant(1) << false << 0x100 << 132;
    // An answer of 0 means that the box has to be shown. A stored 0 therefore acts like no entry
    // at all.
    QTest::newRow("kept as 0") << "k" << QVariant(0) << false << 48 << 0;
    QTest::newRow("nothing kept") << "k" << QVariant() << false << 48 << 0;
    QTest::newRow("shift shows it") << "k" << QVariant(1) << true << 48 << 0;
    QTest::newRow("no key") << "" << QVariant(1) << false << 48 << 0;
  }
  void keptChoiceAnswers() {
    QFETCH(QString, key);
    QFETCH(QVariant, kept);
    QFETCH(bool, shift);
    QFETCH(int, kind);
    QFETCH(int, answer);
    BoxWorld world;
    // A row with an invalid value writes nothing, which is how "nothing kept" is set up.
    if (kept.isValid()) world.User().setValue("dontAsk/k", kept);
    heldModifiers = shift ? int(Qt::ShiftModifier) : 0;
    BaseMessageBox box;
    // The buttons must exist before the question is asked, since the kept answer is looked up as
    // the default one among them.
    box.MakeButtons(kind, WPrms());
    box.dontAskKey = String(key);
    QCOMPARE(box.RememberedAnswer(), answer);
  }

  void choiceIsKept_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("ticked") << "k" << QVariant() << true << QVariant(1);
    QTest::newRow("not ticked writes nothing new") << "k" << QVariant() << false << QVariant();
    // Unticking overwrites the stored 1 with 0 and does not remove the entry.
    QTest::newRow("unticked again") << "k" << QVariant(1) << false << QVariant(0);
    QTest::newRow("0 stays") << "k" << QVariant(0) << false << QVariant(0);
    QTest::newRow("no key") << "" << QVariant() << true << QVariant();
  }
  void choiceIsKept() {
    QFETCH(QString, key);
    QFETCH(QVariant, before);
    QFETCH(bool, ticked);
    QFETCH(QVariant, after);
    BoxWorld world;
    if (before.isValid()) world.User().setValue("dontAsk/k", before);
    BaseMessageBox box;
    box.dontAskKey = String(key);
    box.StoreAnswer(ticked);
    // Read under "k" even in the row without a key, to show that nothing was written there.
    const QVariant now = world.Kept("k");
    QCOMPARE(now.isValid(), after.isValid());
    if (after.isValid()) QCOMPARE(now.toInt(), after.toInt());
  }

  // --- The framework's box window ---

  void titleFromCaptionIdOrApplication_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("title");
    QTest::newRow("caption") << "Mine" << 500 << "Mine";
    QTest::newRow("id above 100") << "" << 500 << "Box title";
    // The table has no text 501, so the title falls back to the application's name and version.
    QTest::newRow("id without text") << "" << 501 << "";
    QTest::newRow("small id") << "" << 50 << "";
  }
  void titleFromCaptionIdOrApplication() {
    QFETCH(QString, caption);
    QFETCH(int, id);
    QFETCH(QString, title);
    BoxWorld world;
    world.fresh.App().version = VersionNumber(1, 2, 3, 0);
    // An empty title in the row stands for the application's title, which is put together here
    // because it depends on the name and version.
    if (title.isEmpty())
      title = Application::AppName(Application::Get(), false) + " " +
              VersionNumber::ToText(VersionNumber(1, 2, 3, 0), VersionParms());
    std::unique_ptr<MUBox> box(NewBox(IdNum(id), WPrms().SetCaption(String(caption))));
    QCOMPARE(box->windowTitle(), title);
    // Compares with the literal name as well, so that the check does not rest on AppName alone. In
    // the other rows the prefix is empty and matches any title.
    QVERIFY(box->windowTitle().startsWith(caption.isEmpty() && id != 500 ? "Ze4Test " : ""));
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
    // The tests own their boxes through a unique_ptr, so closing one must not delete it as well.
    QVERIFY(!box->testAttribute(Qt::WA_DeleteOnClose));
  }

  // The box shows the kind's icon, the message without its marks and only
  // up to "@i", the check box when a key is set, and the buttons in the
  // platform's order.
  void layoutShowsIconTextAndButtons_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("pixmap");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("warning OK Cancel") << "Careful" << (0x4 | 48) << "" << int(QStyle::SP_MessageBoxWarning)
                                       << "Careful" << "Cancel OK";
    QTest::newRow("word button, no icon") << "Do {@replace@} it" << (0x100 | 0x20) << "" << -1 << "Do replace it"
                                          << "Cancel Replace";
    // 0xF sets all four icon bits at once, and the highest one, critical, decides.
    QTest::newRow("critical wins") << "x" << (0xF | 0x10) << "" << int(QStyle::SP_MessageBoxCritical) << "x"
                                   << "OK";
    QTest::newRow("informative not shown") << "Main@iMore" << 0x11 << "" << int(QStyle::SP_MessageBoxInformation)
                                           << "Main" << "OK";
    QTest::newRow("with a key") << "Ask?" << (0x2 | 0x10 | 0x800) << "Ask1" << int(QStyle::SP_MessageBoxQuestion)
                                << "Ask?" << "Help OK";
  }
  void layoutShowsIconTextAndButtons() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, key);
    QFETCH(int, pixmap);
    QFETCH(QString, shown);
    QFETCH(QString, buttons);
    BoxWorld world;
    std::unique_ptr<MUBox> box(NewBox());
    box->dontAskKey = String(key);
    QCOMPARE(box->BuildLayout(String(text), kind, String()), static_cast<QWidget*>(box.get()));
    // The icon label 257 exists only when an icon bit is set. A box without one has no empty label
    // in its place.
    QCOMPARE(box->HasChild(IdNum(257)), pixmap >= 0);
    if (pixmap >= 0) {
      QVERIFY(box->icon);
      // Icons cannot be compared directly, so both are rendered at 32 pixels and compared as
      // images.
      const QImage expected =
          box->style()->standardIcon(QStyle::StandardPixmap(pixmap), nullptr, box.get()).pixmap(32).toImage();
      QCOMPARE(box->icon->pixmap(32).toImage(), expected);
      QWidget* iconLabel = AWidget::ToQWidget(box->FindChild(IdNum(257)));
      // Equal minimum and maximum sizes fix the label, so that it does not stretch with the text
      // beside it.
      QCOMPARE(iconLabel->minimumSize(), iconLabel->maximumSize());
    } else {
      QVERIFY(!box->icon);
    }
    QCOMPARE(QString(box->GetChildText(IdNum(258))), shown);
    QCOMPARE(box->HasChild(IdNum(236)), !key.isEmpty());
    if (!key.isEmpty())
      QCOMPARE(qobject_cast<QCheckBox*>(AWidget::ToQWidget(box->FindChild(IdNum(236))))->font().bold(), true);
    // Showing the box runs its layout. Before that the buttons have no final positions to sort by.
    box->show();
    QCOMPARE(ButtonsLeftToRight(box.get()), buttons);
  }

  // Links in the text are reported to the program, never opened by Qt; an
  // HTML text keeps its line breaks.
  void textLabelLinksAndLineBreaks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("links");
    QTest::newRow("plain") << "a\nb" << "a\nb" << false;
    // HTML treats a line break as a blank, so it is replaced by a tag. In plain text it stays as
    // it is.
    QTest::newRow("html") << "<html>a\nb</html>" << "<html>a<br>b</html>" << false;
    // The tag is written with a capital letter and still has to be recognised as a link.
    QTest::newRow("link") << "See <A href=\"x\">this</a>" << "See <A href=\"x\">this</a>" << true;
  }
  void textLabelLinksAndLineBreaks() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(bool, links);
    BoxWorld world;
    std::unique_ptr<MUBox> box(NewBox());
    box->BuildLayout(String(text), 0x10, String());
    auto* label = qobject_cast<QLabel*>(AWidget::ToQWidget(box->FindChild(IdNum(258))));
    QVERIFY(label);
    QCOMPARE(label->text(), shown);
    QVERIFY(label->wordWrap());
    // With this off, QLabel emits a signal for a clicked link and opens nothing itself.
    QVERIFY(!label->openExternalLinks());
    // With links, the mouse can follow them but not select the text, because this is the only
    // interaction flag set.
    if (links) QCOMPARE(label->textInteractionFlags(), Qt::TextInteractionFlags(Qt::LinksAccessibleByMouse));
    QCOMPARE(box->FindChild(IdNum(258))->Prms()->IsLinkEvents(), links);
  }

  // The receiver hears about the layout twice and may add controls to the
  // text column.
  void receiverAddsToTheLayout() {
    BoxWorld world;
    Receiver receiver;
    receiver.addAtStage0 = true;
    std::unique_ptr<MUBox> box(NewBox());
    // Must be set before BuildLayout, which sends the two stages to the receiver.
    box->receiver = &receiver;
    box->BuildLayout(String("Text"), 0x10, String());
    QCOMPARE(receiver.stages, (QVector<int>{0, 1}));
    QCOMPARE(QString(box->GetChildText(IdNum(777))), QString("extra"));
    box->show();
    QWidget* text = AWidget::ToQWidget(box->FindChild(IdNum(258)));
    QWidget* extra = AWidget::ToQWidget(box->FindChild(IdNum(777)));
    // The added label stands below the message and at the same left edge, so it went into the text
    // column and not beside the icon.
    QVERIFY(extra->y() > text->y());
    QCOMPARE(extra->x(), text->x());
  }

  // What a command does to a running box, and what the box answers once a
  // second command ends it.
  void commandsEndOrKeepTheBox_data() {
    QTest::addColumn<int>("first");
    QTest::addColumn<quint16>("flags");
    QTest::addColumn<bool>("withReceiver");
    QTest::addColumn<bool>("stopAll");
    QTest::addColumn<bool>("endsAtFirst");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QVector<int>>("seen");
    QTest::newRow("OK") << 130 << quint16(0) << true << false << true << 130 << QVector<int>{130};
    QTest::newRow("any command ends it") << 140 << quint16(0) << true << false << true << 140 << QVector<int>{140};
    QTest::newRow("cancel") << 131 << quint16(0) << true << false << true << 131 << QVector<int>{131};
    // The ignored 131 does not reach the receiver either, so it sees just the 130 that ends the
    // box.
    QTest::newRow("cancel ignored") << 131 << quint16(MUBox::kIgnoreCancel) << true << false << false << 130
                                    << QVector<int>{130};
    QTest::newRow("close answers 151") << 151 << quint16(0) << true << false << true << 151 << QVector<int>{151};
    QTest::newRow("close refused") << 151 << quint16(MUBox::kRefuseClose) << true << false << false << 130
                                   << QVector<int>{130};
    // The receiver sees 130 twice: the first is vetoed, then stopAll is lifted and the second one
    // ends the box.
    QTest::newRow("receiver keeps it open") << 130 << quint16(0) << true << true << false << 130
                                            << QVector<int>{130, 130};
    QTest::newRow("help leaves it open") << 169 << quint16(0) << true << false << false << 130 << QVector<int>{130};
    // Without a receiver a command such as 140 does not end the box, while 130, 131 or 136 does
    // not need one. With a receiver, the same 140 ends it.
    QTest::newRow("alone: other command stays") << 140 << quint16(0) << false << false << false << 130
                                                << QVector<int>{};
    QTest::newRow("alone: no") << 136 << quint16(0) << false << false << true << 136 << QVector<int>{};
    QTest::newRow("alone: close keeps 131 and stays") << 151 << quint16(0) << false << false << false << 130
                                                      << QVector<int>{};
  }
  void commandsEndOrKeepTheBox() {
    QFETCH(int, first);
    QFETCH(quint16, flags);
    QFETCH(bool, withReceiver);
    QFETCH(bool, stopAll);
    QFETCH(bool, endsAtFirst);
    QFETCH(int, answer);
    QFETCH(QVector<int>, seen);
    BoxWorld world;
    Receiver receiver;
    receiver.stopAll = stopAll;
    std::unique_ptr<MUBox> box(NewBox());
    box->helpTopic = String("boxes");
    box->muFlags = flags;
    if (withReceiver) box->receiver = &receiver;
    box->BuildLayout(String("Text"), 48, String());
    bool openAfterFirst = false;
    bool pausedInside = false;
    bool stoppedClose = false;
    int resultAfterFirst = -1;
    // The step runs inside Exec. It sends the first command, notes the state of the box at once,
    // and goes on to a closing 130 only if the box is still open.
    const int got = RunModal(box.get(), {[&] {
                                           pausedInside = OPleaseWait::PauseCount() > 0;
                                           EvnCommand command{IdNum(first)};
                                           SendEvn(command, box.get());
                                           stoppedClose = command.IsStopped();
                                           openAfterFirst = box->IsModal();
                                           resultAfterFirst = box->result.Get();
                                           // A box that has already ended gets no second command,
                                           // which would otherwise show up in the receiver's list.
                                           if (!openAfterFirst) return;
                                           receiver.stopAll = false;
                                           SendCommand(box.get(), IdNum(130));
                                         }});
    QCOMPARE(openAfterFirst, !endsAtFirst);
    QCOMPARE(got, answer);
    QCOMPARE(receiver.seen, seen);
    // In these rows the command comes back stopped for a close, whether it ends the box or not,
    // and for a cancel that the flags ignore. A veto by the receiver stops the receiver's event,
    // not this command.
    QCOMPARE(stoppedClose, first == 151 || flags != 0);
    // Without a receiver a close is noted as 131 in the result although the box stays open. The
    // later 130 replaces it.
    if (first == 151 && !withReceiver) QCOMPARE(resultAfterFirst, 131);
    QCOMPARE(world.modalCommands, (QVector<int>{1, 0}));
    // The busy cursor is paused while the box waits for the user, and the count is back at 0
    // afterwards, so pausing and resuming are in balance.
    QVERIFY(pausedInside);
    QCOMPARE(OPleaseWait::PauseCount(), 0);
    QCOMPARE(helpOpened, first == 169 ? QStringList{"boxes"} : QStringList{});
  }

  // A broadcast command reaches the box only when it has a control of
  // that id.
  void broadcastsNeedAControl_data() {
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QVector<int>>("seen");
    // Kind 48 makes the buttons 130 and 131, so a broadcast 131 finds its control, while 400 finds
    // none.
    QTest::newRow("button of the box") << 131 << QVector<int>{131};
    QTest::newRow("foreign command") << 400 << QVector<int>{};
  }
  void broadcastsNeedAControl() {
    QFETCH(int, cmd);
    QFETCH(QVector<int>, seen);
    BoxWorld world;
    Receiver receiver;
    std::unique_ptr<MUBox> box(NewBox());
    box->receiver = &receiver;
    box->BuildLayout(String("Text"), 48, String());
    EvnCommand command{IdNum(cmd)};
    command.SetBroadcast();
    SendEvn(command, box.get());
    QCOMPARE(receiver.seen, seen);
    // The broadcast counts as handled in both rows, even when the receiver was not told about it.
    QVERIFY(command.IsHandled());
  }

  // A box without receiver reports to its parent window.
  void parentWindowIsTheReceiver() {
    BoxWorld world;
    struct Parent : public Window {
      // The parent lives on the stack, so Qt must not delete it when it closes.
      Parent() : Window(IdNum(60), nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
      long Event(Evn& event) override {
        if (event.kind == EvnInMUBox::evnKind) {
          seen << static_cast<EvnInMUBox&>(event).cmd;
          return 1;
        }
        return Window::Event(event);
      }
      QVector<int> seen;
    } parent;
    // Declared after the parent and therefore destroyed before it. The other way round, the parent
    // would delete its child and the unique_ptr would delete it again.
    std::unique_ptr<MUBox> box(new MUBox(&parent, IdNum(0), WPrms(), WPrms()));
    QCOMPARE(box->parentWidget(), static_cast<QWidget*>(&parent));
    QCOMPARE(box->Target(), static_cast<Object*>(&parent));
    // Sent without Exec: a box that is not running still reports the command and stores it as its
    // result.
    SendCommand(box.get(), IdNum(140));
    QCOMPARE(parent.seen, QVector<int>{140});
    QCOMPARE(box->result.Get(), 140);
  }

  // A ticked box is skipped from then on with its default button's answer;
  // Shift shows it again, and unticking withdraws the wish.
  void dontAskIsKeptAcrossRuns() {
    BoxWorld world;
    auto run = [&](bool tick, bool& shown) {
      std::unique_ptr<MUBox> box(NewBox());
      box->dontAskKey = String("SavedGift");
      // The box has Cancel (131) and the action button (140), which is the default. The step
      // answers 131, so a 140 can only come from the kept choice.
      box->BuildLayout(String("Gift saved"), 0x20 | 0x400, String());
      shown = false;
      QPointer<MUBox> alive(box.get());
      const int answer = RunModal(box.get(), {[&, tick] {
                                                shown = box->isVisible();
                                                box->SetChild(IdNum(236), Value(tick ? 1 : 0));
                                                SendCommand(box.get(), IdNum(131));
                                              }});
      // The flags are returned with the answer because the box is gone after the call, and they
      // tell whether a setting gave the answer.
      return QPair<int, quint16>(answer, box->boxFlags);
    };
    bool shown = false;
    QPair<int, quint16> first = run(true, shown);
    QCOMPARE(first.first, 131);
    QVERIFY(shown);
    QCOMPARE(world.Kept("SavedGift").toInt(), 1);

    QPair<int, quint16> skipped = run(false, shown);
    // The first run was answered with 131, yet the kept choice gives 140: the setting stores the
    // wish to skip the box, not the button that was pressed.
    QCOMPARE(skipped.first, 140);
    QVERIFY(!shown);
    QCOMPARE(skipped.second & BaseMessageBox::kAnsweredFromSetting, 1);
    // The step did not run this time, so its unticking had no effect and the stored 1 is
    // untouched.
    QCOMPARE(world.Kept("SavedGift").toInt(), 1);
    // Posted events still waiting are delivered here, before the next run starts an event loop.
    DispatchPosted(Application::Get(), true);

    heldModifiers = int(Qt::ShiftModifier);
    QPair<int, quint16> again = run(false, shown);
    QVERIFY(shown);
    QCOMPARE(again.first, 131);
    QCOMPARE(again.second & BaseMessageBox::kAnsweredFromSetting, 0);
    // This run left the box unticked, which turned the stored 1 into 0. Without Shift the box
    // would now be shown again.
    QCOMPARE(world.Kept("SavedGift").toInt(), 0);
  }

  // Modeless, the box shows and the call returns at once; its answer comes
  // through the receiver.
  void modelessReturnsAtOnce() {
    BoxWorld world;
    Receiver receiver;
    std::unique_ptr<MUBox> box(NewBox());
    box->receiver = &receiver;
    box->BuildLayout(String("Working"), 0x20, String());
    // 0 is no button's number, so the caller can tell that there is no answer yet.
    QCOMPARE(box->Exec(false), 0);
    QVERIFY(box->isVisible());
    QVERIFY(!box->IsModal());
    SendCommand(box.get(), IdNum(131));
    QCOMPARE(receiver.seen, QVector<int>{131});
    // Command 22 goes with a modal run, so a modeless box sends none.
    QVERIFY(world.modalCommands.isEmpty());
  }

  void controlTextsAreKept() {
    BoxWorld world;
    std::unique_ptr<MUBox> box(NewBox());
    box->BuildLayout(String("Text"), 0x10, String());
    AWidget* label = box->FindChild(IdNum(258));
    EvnCtlChanged first(label);
    first.id = IdNum(258);
    SendEvn(first, box.get());
    // The label is changed behind the box's back. The box learns the new text from the change
    // event that follows.
    static_cast<QLabel*>(AWidget::ToQWidget(label))->setText("second");
    EvnCtlChanged second(label);
    second.id = IdNum(258);
    SendEvn(second, box.get());
    QCOMPARE(QString(box->ControlText(IdNum(258))), QString("second"));
    // The second event replaced the text stored for the same control and did not add another
    // entry.
    QCOMPARE(box->controlTexts.Count(), 1);
    QCOMPARE(QString(box->ControlText(IdNum(999))), QString());
  }

  // A posted command runs the box when it arrives, keeps its answer and
  // deletes the box with itself.
  void postedCommandRunsTheBox() {
    BoxWorld world;
    struct Runner : public Object {
      long Event(Evn& event) override {
        if (event.kind != CmdMUBox::evnKind) return 0;
        auto& command = static_cast<CmdMUBox&>(event);
        // Answer runs the box until it ends and then leaves the answer in the result of the
        // command.
        command.Answer();
        answers << command.result.Get();
        return 1;
      }
      QVector<int> answers;
    } runner;
    // A plain pointer, because the command below takes the box over and deletes it.
    MUBox* box = NewBox();
    box->BuildLayout(String("Later"), 48, String());
    QPointer<QWidget> alive(box);
    // Set up before the events are dispatched, since the box runs its own loop inside
    // DispatchPosted.
    LoopDriver driver({[box] { SendCommand(box, IdNum(130)); }});
    PostEvn(new CmdMUBox(box), &runner);
    DispatchPosted(Application::Get(), true);
    QCOMPARE(runner.answers, QVector<int>{130});
    // QPointer turns null when its object is deleted, which shows that the box went with the
    // command.
    QVERIFY(!alive);
  }

  // The event asked for on destruction is posted 100 to 199 ms later.
  void destructionPostsTheEvent() {
    BoxWorld world;
    Receiver target;
    auto* event = new Evn(EvnWhileCreatingWindow::evnKind);
    MUBox* box = NewBox();
    box->postOnDestroy = event;
    box->postTarget = &target;
    // Taken before the deletion, so the measured delay can be longer than the real one but not
    // shorter.
    const qint64 before = Ticks::NowMs();
    delete box;
    bool found = false;
    {
      // The lock is held while the records are read, so that the queue does not change under the
      // loop.
      MutexLocker lock(QueueLock());
      for (int i = 0; i < QueueCount(); ++i) {
        QueueRecord* record = QueueRecordAt(i);
        // The event is found by its address, so other events waiting in the queue do not matter.
        if (record->event != event) continue;
        found = true;
        QCOMPARE(record->target, static_cast<Object*>(&target));
        const qint64 delay = record->due.Value() - before;
        // The time that has passed since the start is added to the upper limit. If 30 ms went by,
        // a delay of up to 229 ms is accepted, which keeps a slow machine from failing the test.
        QVERIFY2(delay >= 100 && delay < 200 + (Ticks::NowMs() - before), qPrintable(QString::number(delay)));
      }
    }
    QVERIFY(found);
    // The target is a local object, so the waiting event has to leave the queue before the test
    // returns.
    CancelPostedOfKind(EvnWhileCreatingWindow::evnKind);
  }

  // With ZE4_BOX_SHOT naming a file, a question box with the don't-ask check
  // box is shown under the real screen and its picture saved there.
  void pictureOfABoxThatMayNotAskAgain() {
    const QString path = qEnvironmentVariable("ZE4_BOX_SHOT");
    if (path.isEmpty()) QSKIP("ZE4_BOX_SHOT names no picture file");
    BoxWorld world;
    std::unique_ptr<MUBox> box(NewBox(IdNum(0), WPrms().SetCaption(String("Puzzle"))));
    box->dontAskKey = String("MovePuz");
    // The bits are the question icon 0x2, Cancel 0x20, the word button 0x100 and help 0x800.
    box->BuildLayout(String("Move the puzzle to the {@shelf@} now?"), 0x2 | 0x20 | 0x100 | 0x800, String());
    bool saved = false;
    RunModal(box.get(), {[&] {
                           box->activateWindow();
                           // Taken inside the loop, while the box is laid out and visible.
                           saved = box->grab().save(path);
                           SendCommand(box.get(), IdNum(131));
                         }});
    QVERIFY(saved);
  }

  // --- The Qt message box ---

  // The buttons appear in the framework's order, whatever Qt's button box
  // would do with their roles.
  void qtBoxShowsTheFrameworkOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("buttons");
    QTest::newRow("OK Cancel") << 48 << "Cancel OK";
    QTest::newRow("OK Cancel More") << (48 | 0x400) << "Cancel OK More";
    QTest::newRow("help first") << (0x10 | 0x800) << "Help OK";
    // Without a marked word the caption "Yes, %1" becomes "Yes, " and loses its last blank when it
    // is trimmed, so the comma stays.
    QTest::newRow("yes no") << (0x40 | 0x80) << "No, Yes,";
  }
  void qtBoxShowsTheFrameworkOrder() {
    QFETCH(int, kind);
    QFETCH(QString, buttons);
    BoxWorld world;
    MessageBox box(nullptr, String("Text"), kind);
    QString shown;
    LoopDriver driver({[&] {
      // Read while the box is open, because Qt places the buttons only when the box is shown. The
      // click that follows just ends the box.
      shown = ButtonsLeftToRight(&box);
      box.buttonMap.first().button->click();
    }});
    box.Exec(false);
    QCOMPARE(shown, buttons);
  }

  void qtBoxAnswersTheClickedButton_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    QTest::newRow("click OK") << 48 << "130" << 130;
    QTest::newRow("click word button") << 306 << "132" << 132;
    QTest::newRow("escape picks the reject button") << 48 << "escape" << 131;
    // With a single button, Qt lets Escape press that button, so the answer is 130 and not 131.
    QTest::newRow("escape with one button") << 0x10 << "escape" << 130;
    // reject() closes the box with no button clicked. The answer is then 131, although this box
    // has no Cancel button.
    QTest::newRow("rejected without a click") << (0x10 | 0x400) << "reject" << 131;
  }
  void qtBoxAnswersTheClickedButton() {
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(int, answer);
    BoxWorld world;
    MessageBox box(nullptr, String("Text"), kind);
    bool pausedInside = false;
    LoopDriver driver({[&] {
      pausedInside = OPleaseWait::PauseCount() > 0;
      if (action == "escape") {
        QTest::keyClick(&box, Qt::Key_Escape);
      } else if (action == "reject") {
        box.reject();
      } else {
        // Buttons are looked up by their number in the map, so the test depends neither on
        // captions nor on positions.
        for (const MessageBox::ButtonRecord& record : box.buttonMap)
          if (record.id.Get() == action.toInt()) record.button->click();
      }
    }});
    // Unlike with MUBox, Exec(false) blocks here and returns the answer; the modal commands
    // checked next confirm it.
    QCOMPARE(box.Exec(false), answer);
    QCOMPARE(world.modalCommands, (QVector<int>{1, 0}));
    QVERIFY(pausedInside);
    QCOMPARE(OPleaseWait::PauseCount(), 0);
  }

  void qtBoxContent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("informative");
    QTest::addColumn<int>("icon");
    QTest::newRow("information") << "Hello" << 17 << "Hello" << "" << int(QMessageBox::Information);
    QTest::newRow("question") << "Sure?" << 0x32 << "Sure?" << "" << int(QMessageBox::Question);
    QTest::newRow("warning") << "Careful" << 20 << "Careful" << "" << int(QMessageBox::Warning);
    QTest::newRow("critical") << "Broken" << 24 << "Broken" << "" << int(QMessageBox::Critical);
    // 0x1E is OK with the bits for critical, warning and question together, and the highest of
    // them decides.
    QTest::newRow("highest icon bit wins") << "x" << 0x1E << "x" << "" << int(QMessageBox::Critical);
    QTest::newRow("no icon") << "x" << 0x10 << "x" << "" << int(QMessageBox::NoIcon);
    // Qt's box has a place of its own for the informative text, so the part after "@i" is shown
    // here, while the framework's box leaves it out.
    QTest::newRow("informative part") << "Main@iMore" << 17 << "Main" << "More" << int(QMessageBox::Information);
    QTest::newRow("word in the text") << "Do {@copy@}" << 0x100 << "Do copy" << "" << int(QMessageBox::NoIcon);
  }
  void qtBoxContent() {
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, shown);
    QFETCH(QString, informative);
    QFETCH(int, icon);
    BoxWorld world;
    MessageBox box(nullptr, String(text), kind);
    QCOMPARE(box.text(), shown);
    QCOMPARE(box.informativeText(), informative);
    QCOMPARE(int(box.icon()), icon);
  }

  void qtBoxCaptions() {
    BoxWorld world;
    MessageBox box(nullptr, String("Do {@copy, all@}"), 0x100 | 0x20);
    QStringList captions;
    LoopDriver driver({[&] {
      for (const MessageBox::ButtonRecord& record : box.buttonMap) captions << record.button->text();
      box.buttonMap.first().button->click();
    }});
    box.Exec(false);
    // Each caption has a blank on both sides. The marked phrase is cut at its comma, and Cancel
    // comes first in the map as it does on the screen.
    QCOMPARE(captions, (QStringList{" Cancel ", " Copy "}));
  }

  // The Qt box keeps the choice the same way; a kept one answers without
  // showing the box.
  void qtBoxDontAsk() {
    BoxWorld world;
    auto run = [&](bool tick, bool& shown) {
      MessageBox box(nullptr, String("Move it?"), 48);
      // The key is set after construction, so the check box can be added only when the box is run.
      box.dontAskKey = String("MovePuz");
      shown = false;
      LoopDriver driver({[&] {
        shown = true;
        QCheckBox* check = box.findChild<QCheckBox*>();
        QVERIFY(check);
        QCOMPARE(check->text(), QString("Don't ask again"));
        QCOMPARE(check->toolTip(), QString("Ask me no more"));
        check->setChecked(tick);
        // The last button in the map is the rightmost one, OK for kind 48, which gives the 130
        // expected below.
        box.buttonMap.last().button->click();
      }});
      return box.Exec(false);
    };
    bool shown = false;
    QCOMPARE(run(true, shown), 130);
    QVERIFY(shown);
    QCOMPARE(world.Kept("MovePuz").toInt(), 1);
    // OK is the default button, so the kept choice gives the same number as the click did. The
    // flag shown tells the two runs apart.
    QCOMPARE(run(false, shown), 130);
    QVERIFY(!shown);
    QCOMPARE(world.Kept("MovePuz").toInt(), 1);
    heldModifiers = int(Qt::ShiftModifier);
    QCOMPARE(run(false, shown), 130);
    QVERIFY(shown);
    QCOMPARE(world.Kept("MovePuz").toInt(), 0);
  }

  // --- The shell's questions ---

  // The single-instance question is a framework box with the question icon
  // and the answers 132 and 140, known to the memory block while it is open,
  // so that a 131 posted to it ends it.
  void otherCopyQuestion_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("posted");
    QTest::newRow("start anyway") << 132 << false;
    QTest::newRow("the other one went") << 131 << true;
  }
  void otherCopyQuestion() {
    QFETCH(int, command);
    QFETCH(bool, posted);
    BoxWorld world;
    // The table of BoxWorld is replaced by one that knows just the question itself, so the text
    // can come from nowhere else.
    world.fresh.App().SetTranslator(nullptr);
    auto* table = new Translator;
    table->Add("Another copy runs.", 352);
    world.fresh.App().SetTranslator(table);
    InstallMessageBoxes();
    // Setting a new asker returns the one InstallMessageBoxes put in. The test calls it directly,
    // and no hook stays behind for later tests. The services below are taken out in the same way.
    const SharedMemory::AskFn ask = SharedMemory::SetAsker(nullptr);
    const DirLocations::Services services = DirLocations::SetServices(DirLocations::Services());
    QVERIFY(ask);
    QVERIFY(services.showMessage);
    SharedMemory memory;
    QString text;
    QVector<int> ids;
    bool questionIcon = false;
    LoopDriver driver({[&] {
      // The memory block knows the box only while the question is open, so it is fetched inside
      // the loop and not before the call.
      auto* box = dynamic_cast<MUBox*>(memory.QuestionBox());
      QVERIFY(box);
      text = box->GetChildText(IdNum(258));
      for (int i = 0; i < box->buttons.Count(); ++i) ids << box->buttons.At(i).id.Get();
      questionIcon = box->icon && box->icon->pixmap(32).toImage() ==
                                      box->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32).toImage();
      // A posted command waits in the queue until the box's loop delivers it, while a sent one
      // acts at once. Both ways have to end the question.
      if (posted)
        PostCommand(box, IdNum(command));
      else
        SendCommand(box, IdNum(command));
    }});
    QCOMPARE(ask(memory, String(), String()), command);
    QCOMPARE(text, QString("Another copy runs."));
    // The order of the definitions: the action button 140 comes before the word button 132.
    QCOMPARE(ids, (QVector<int>{140, 132}));
    QVERIFY(questionIcon);
    // The box is gone when the question returns, so the memory block must not keep a pointer to
    // it.
    QVERIFY(!memory.QuestionBox());
  }

  // The folder problem is an information box with OK.
  void folderProblemMessage() {
    BoxWorld world;
    InstallMessageBoxes();
    // The asker is not needed here, but it was installed too and is taken out again.
    SharedMemory::SetAsker(nullptr);
    const DirLocations::Services services = DirLocations::SetServices(DirLocations::Services());
    QString text;
    int icon = -1;
    int buttons = 0;
    LoopDriver driver({[&] {
      // This message goes through Qt's box and not through the framework's window, hence the cast
      // to QMessageBox.
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      QVERIFY(box);
      text = box->text();
      icon = box->icon();
      buttons = box->buttons().size();
      // The click ends the box and lets showMessage return. The text, icon and button count were
      // copied before it, since the box may not outlive the call.
      box->buttons().first()->click();
    }});
    services.showMessage(String("Cannot write /x"));
    QCOMPARE(text, QString("Cannot write /x"));
    QCOMPARE(icon, int(QMessageBox::Information));
    QCOMPARE(buttons, 1);
  }
};

ZE4_TEST(TestMessageBox)
#include "test_MessageBox.moc"
