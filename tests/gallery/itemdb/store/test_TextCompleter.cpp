// The label completer over a multi-line edit, driven by keys and clicks as
// the player types: which candidates it offers for the current line, how the
// arrow keys, Return, Escape and a click choose, and what the edit holds
// afterwards.

#include <QtTest/QtTest>
#include <QtWidgets/QTextEdit>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Edit.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/controls/ListBox.h"
#include "gallery/itemdb/TextCompleter.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/TestApp.h"

namespace {

// Candidates from a fixed list: those that begin with the text, case ignored.
class FixedCompleter : public TextCompleter {
 public:
  FixedCompleter(TextEdit* edit, const QStringList& words) : TextCompleter(edit), words(words) {}
  // Only adds, in the order of words. Typing "c" and then "a" must list "cat" and "car" once each,
  // so the inherited list has to be empty at each call. An empty text would add every word, as
  // every string starts with the empty one.
  void FillCandidates(const String& text) override {
    for (const QString& word : words)
      if (word.startsWith(text, Qt::CaseInsensitive)) candidates.Add(String(word));
  }
  QStringList words;
};

// A window with a notes edit, as the gallery's label windows have one.
class NotesWindow : public Window {
 public:
  enum : int { kEdit = 200 };
  explicit NotesWindow(const QStringList& words) : Window(nullptr, WPrms()) {
    {
      LayoutBuilder builder(this);
      builder.BeginV();
      WPrms prms;
      prms.SetFixedSize(300, 200);
      edit = new TextEdit(IdNum(kEdit), this, prms);
    }
    completer = new FixedCompleter(edit, words);
    AddHandler(completer);
  }
  ~NotesWindow() override {
    // Taken out of the window's handlers before it is deleted; in the other order the window would
    // hold a pointer to a freed object.
    RemoveHandler(completer);
    delete completer;
  }
  // Watches without taking part: every event goes on to Window::Event, counted or not. The kind is
  // compared before each cast, because a static_cast checks nothing itself.
  long Event(Evn& event) override {
    if (event.kind == EvnCommand::evnKind && static_cast<EvnCommand&>(event).cmd.Is(TextCompleter::kCompleted))
      ++completions;
    if (event.kind == EvnCtl::evnKind) {
      const EvnCtl& ctl = static_cast<EvnCtl&>(event);
      if (ctl.origin == EvnCtl::FromKey && ctl.key.IsPress()) keysSeen << ctl.key.code;
    }
    return Window::Event(event);
  }
  QStringList Listed() const {
    QStringList listed;
    for (int i = 0; i < completer->Candidates().Count(); ++i) listed << *completer->Candidates().At(i);
    return listed;
  }

  TextEdit* edit;
  FixedCompleter* completer;
  int completions = 0;
  // Codes of the key presses that got as far as the window, releases left out. A key the completer
  // took is absent, which is how the tests tell a taken key from one passed on.
  QList<int> keysSeen;
};

}  // namespace

class TestTextCompleter : public QObject {
  Q_OBJECT

 private slots:
  // Typed text and moved carets reach the window as the program has them.
  void initTestCase() { InstallSignalBridge(); }

  void typingOffersTheCandidatesUnderTheLine() {
    NotesWindow window({"cat", "car", "dog"});
    window.show();
    QTest::keyClicks(window.edit, "ca");
    QVERIFY(window.completer->isVisible());
    QCOMPARE(window.Listed(), QStringList({"cat", "car"}));
    // -1 means no row is chosen yet, so the first Down goes to row 0.
    QCOMPARE(window.completer->List()->GetValue().variant.toInt(), -1);
    // cursorRect is in viewport coordinates, so the caret's lower edge is mapped to the screen
    // before it is compared with the popup's geometry.
    const QPoint caret = window.edit->viewport()->mapToGlobal(window.edit->cursorRect().bottomLeft());
    QVERIFY(window.completer->geometry().top() >= caret.y());
  }

  void downThenReturnTakesTheChosenCandidate() {
    NotesWindow window({"cat", "car", "dog"});
    window.show();
    QTest::keyClicks(window.edit, "ca");
    // From no choice the two presses go to row 0, "cat", and then row 1, "car".
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Down);
    QCOMPARE(QString(window.completer->CurrentCandidate()), QString("car"));
    QTest::keyClick(window.edit, Qt::Key_Up);
    QCOMPARE(QString(window.completer->CurrentCandidate()), QString("cat"));
    const int completionsBefore = window.completions;
    QTest::keyClick(window.edit, Qt::Key_Return);
    // The completed line was the last one, so a line break follows it and the caret stands after
    // that: three letters and the break make position 4.
    QCOMPARE(window.edit->toPlainText(), QString("cat\n"));
    QCOMPARE(window.edit->textCursor().position(), 4);
    QVERIFY(!window.completer->isVisible());
    QVERIFY(window.completions > completionsBefore);
    // The taken keys never reached the edit or the window.
    QVERIFY(!window.keysSeen.contains(Qt::Key_Down) && !window.keysSeen.contains(Qt::Key_Return));
  }

  void aLineInTheMiddleIsReplacedWithoutANewLine() {
    NotesWindow window({"cat", "car", "dog"});
    window.show();
    window.edit->setPlainText("dog\nc\nbird");
    QTextCursor cursor = window.edit->textCursor();
    // Position 5 is just behind the "c": "dog" and its break fill 0 to 3, "c" is at 4. After the
    // choice "cat" ends at 7 and its break at 8, so the caret lands at the start of "bird" and the
    // break already there is used.
    cursor.setPosition(5);
    window.edit->setTextCursor(cursor);
    QTest::keyClicks(window.edit, "a");
    QCOMPARE(window.Listed(), QStringList({"cat", "car"}));
    QTest::keyClick(window.edit, Qt::Key_Down);
    QTest::keyClick(window.edit, Qt::Key_Return);
    QCOMPARE(window.edit->toPlainText(), QString("dog\ncat\nbird"));
    QCOMPARE(window.edit->textCursor().position(), 8);
  }

  void aClickInTheListTakesTheRowUnderIt() {
    NotesWindow window({"cat", "car"});
    window.show();
    QTest::keyClicks(window.edit, "c");
    ListBox* list = window.completer->List();
    const QRect second = list->ItemRect(1).ToQRect();
    QVERIFY(!second.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCOMPARE(window.edit->toPlainText(), QString("car\n"));
    QVERIFY(!window.completer->isVisible());
  }

  void nothingToOffer_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("typed");
    QTest::newRow("the lone candidate is the line") << QStringList({"Cat", "dog"}) << "cat";
    QTest::newRow("no candidate") << QStringList({"dog"}) << "ca";
  }
  void nothingToOffer() {
    QFETCH(QStringList, words);
    QFETCH(QString, typed);
    NotesWindow window(words);
    window.show();
    // Both typed texts begin with "c", which is sent first so that the completer meets a partial
    // line: "Cat" is still longer than "c", and only the full "cat" equals it, case ignored.
    QTest::keyClicks(window.edit, "c");
    QTest::keyClicks(window.edit, typed.mid(1));
    QVERIFY(!window.completer->isVisible());
  }

  void escapeHidesOrReachesTheWindow() {
    NotesWindow window({"cat", "car"});
    window.show();
    QTest::keyClicks(window.edit, "ca");
    QTest::keyClick(window.edit, Qt::Key_Escape);
    QVERIFY(!window.completer->isVisible());
    QVERIFY(!window.keysSeen.contains(Qt::Key_Escape));
    QTest::keyClick(window.edit, Qt::Key_Escape);
    QVERIFY(window.keysSeen.contains(Qt::Key_Escape));
    // Arrows go to the edit again while nothing is offered.
    QTest::keyClick(window.edit, Qt::Key_Down);
    QVERIFY(window.keysSeen.contains(Qt::Key_Down));
  }

  void theCaretAtTheStartOfALongLineLeavesThePopupAlone() {
    NotesWindow window({"cat", "car", "dog"});
    window.show();
    QTest::keyClicks(window.edit, "ca");
    QVERIFY(window.completer->isVisible());
    // Position 4 is column 0 of the line "cat". The list must stay as "ca" left it: refilled from
    // the empty text before the caret it would hold all three words, and from the whole line only
    // "cat".
    window.edit->setPlainText("dog\ncat");
    QTextCursor cursor = window.edit->textCursor();
    cursor.setPosition(4);
    window.edit->setTextCursor(cursor);
    window.completer->UpdateFromEdit();
    QVERIFY(window.completer->isVisible());
    QCOMPARE(window.Listed(), QStringList({"cat", "car"}));
  }

  void aLeftClickInTheWindowHidesIt() {
    NotesWindow window({"cat", "car"});
    window.show();
    QTest::keyClicks(window.edit, "ca");
    QTest::mouseClick(window.edit->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QVERIFY(!window.completer->isVisible());
  }
};

ZE4_TEST(TestTextCompleter)
#include "test_TextCompleter.moc"
