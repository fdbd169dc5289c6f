// The help window with real widgets: what the browser loads and keeps in
// its history, the contents and the index under the player's clicks, the
// topic chooser, the links of the pages, the keys, the saved placement and
// the requests of the windows that ask for help.

#include <QtCore/QFile>
#include <QtWidgets/QApplication>
#include <QtTest/QtTest>

#include "Ze4/Qt/ymqt/QtSignalBridge.h"
#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "Ze4/obj/EvnCommand.h"
#include "Ze4/sys/Process.h"
#include "Ze4/win/controls/Icon.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/controls/TabBar.h"
#include "Ze4/win/window/MessageBox.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/help/HelpWindowKit.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/Ze4/win/ScreenTestKit.h"

using helptest::ClickLink;
using helptest::ClickRow;
using helptest::HelpWorld;
using helptest::ReportCatcher;

namespace {

const Rect kScreen(0, 0, 1600, 1000);

// A window of the kind every dialog and the gallery are made of.
class PlainWindow : public Window {
 public:
  // The tests keep these windows on the stack, so closing one must not delete it.
  PlainWindow() : Window(IdNum(31), nullptr, WPrms().SetTopLevel()) { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The platform hook is a plain function pointer and cannot capture a test's variables, so the
// folders are collected here. The links test clears the list before it uses it.
QStringList& ShownFolders() {
  static QStringList folders;
  return folders;
}
bool NoteFolder(const String& folder) {
  ShownFolders() << QString(folder);
  return true;
}

// The choosers open while the steps run, with the titles they list.
QList<WChooseTopic*> Choosers() {
  // Only visible choosers count, because a closed one can stay among the top-level widgets until
  // it is deleted.
  QList<WChooseTopic*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* chooser = dynamic_cast<WChooseTopic*>(widget))
      if (chooser->isVisible()) found << chooser;
  return found;
}

// A child that does not exist reads as disabled.
bool Enabled(AWindow* window, int id) {
  QWidget* child = AWidget::ToQWidget(window->FindChild(IdNum(id)));
  return child && child->isEnabled();
}

// Titles come in row order, so an index found in this list is also the row to click.
QStringList Titles(ListBox* list) {
  QStringList out;
  for (int row = 0; row < list->model()->rowCount(); ++row) out << list->model()->index(row, 0).data().toString();
  return out;
}

}  // namespace

// Each test builds a HelpWorld of its own, so history and pages do not carry over from row to row.
// Where a test screen is used it is declared before the world, so the world and its windows are
// destroyed while that screen is still in place.
class TestHelpWindow : public QObject {
  Q_OBJECT

 private slots:
  // The program's controls report their changes through the signal bridge.
  void initTestCase() {
    InstallSignalBridge();
    InstallIconHooks();
  }
  // Runs after each row, so that work still queued, such as the deletion of a replaced window, is
  // done before the next row starts.
  void cleanup() { HelpWorld::Settle(); }

  // --- What the browser loads ---

  void pageNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("holds");
    QTest::addColumn<QString>("lacks");
    // The number counts from 0, so popup_2 is the third popup. A number that cannot be read, as in
    // the next row, counts as 0.
    QTest::newRow("the third popup") << "popup_2_intro.htm" << "third tip" << "first tip";
    QTest::newRow("a popup without number: the first") << "popup_x_intro.htm" << "first tip" << "second tip";
    QTest::newRow("the page links its popups") << "intro.htm" << "popup_0_intro.htm" << "<popup";
    // An empty holds means that the whole result must be empty, not merely that nothing is looked
    // for.
    QTest::newRow("a name without entry") << "gone.htm" << "" << "<html";
    QTest::newRow("case counts") << "INTRO.htm" << "" << "<html";
  }
  void pageNames() {
    QFETCH(QString, name);
    QFETCH(QString, holds);
    QFETCH(QString, lacks);
    HelpWorld world;
    const QString page = QString::fromUtf8(world.help->LoadResource(Help::ResourcePage, String(name)).toByteArray());
    if (holds.isEmpty())
      QVERIFY(page.isEmpty());
    else
      QVERIFY2(page.contains(holds), qPrintable(page));
    QVERIFY(!page.contains(lacks));
  }

  void iconNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    // The name between @ico_ and a suffix or a bracketed size picks the picture, so the first
    // three rows reach the same source. A number is an icon id, which is put to the answerer.
    QTest::newRow("with suffix") << "@ico_undo.png" << ":/icons/undo.png";
    QTest::newRow("bare") << "@ico_undo" << ":/icons/undo.png";
    QTest::newRow("a size in brackets") << "@ico_undo(12)" << ":/icons/undo.png";
    QTest::newRow("an id with a picture") << "@ico_170" << ":/icons/flag.png";
    // GLYPH marks the row whose source is the file iconNames writes, since its path is known only
    // at run time.
    QTest::newRow("an id with a glyph") << "@ico_169" << "GLYPH";
    QTest::newRow("an id without icon") << "@ico_171" << "";
  }
  void iconNames() {
    QFETCH(QString, name);
    QFETCH(QString, source);
    HelpWorld world;
    QTemporaryDir dir;
    const QString glyph = dir.filePath("mark.svg");
    QFile svg(glyph);
    QVERIFY(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><path d='M0 0 H10 V10 H0 Z'/></svg>");
    svg.close();
    // An id can lead to a drawing with a colour behind its path, which is passed on as it is, or
    // to a bare name, which becomes :/icons/flag.png. 171 is left out and has no icon.
    world.answerer.icons = {{169, glyph + " #2D8DFA"}, {170, "flag"}};
    const QString expected = source == "GLYPH" ? glyph + " #2D8DFA" : source;
    QCOMPARE(QString(world.help->IconSource(String(name))), expected);
    const QVariant loaded = world.help->LoadResource(Help::ResourceImage, String(name));
    if (source == "GLYPH") {
      // The drawing's own box is 10 by 10, yet the image comes out at 32 by 32. The path fills the
      // whole box, so the middle pixel must be painted.
      const QImage image = loaded.value<QImage>();
      QCOMPARE(image.size(), QSize(32, 32));
      QVERIFY(image.pixelColor(16, 16).alpha() > 0);
    } else if (source.isEmpty()) {
      // A missing icon still gives a value, but one with no bytes.
      QVERIFY(loaded.toByteArray().isEmpty());
    } else {
      QCOMPARE(int(loaded.type()), int(QVariant::Image));
    }
  }

  // A page the browser loads is recorded and selected; a popup shows over
  // its page and is neither.
  void browserRecordsPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("row");
    // Each row is asked for as a page, so it is the name that decides what gets recorded. Show has
    // already put intro.htm in the history and selected row 0.
    QTest::newRow("a page") << "scores.htm" << QStringList{"intro.htm", "scores.htm"} << 1;
    QTest::newRow("a popup") << "popup_1_intro.htm" << QStringList{"intro.htm"} << 0;
    QTest::newRow("a style sheet") << "help.css" << QStringList{"intro.htm"} << 0;
    QTest::newRow("a web page") << "http://example.org/a.htm" << QStringList{"intro.htm"} << 0;
  }
  void browserRecordsPages() {
    QFETCH(QString, name);
    QFETCH(QStringList, history);
    QFETCH(int, row);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    const QVariant loaded = world.Window()->Browser()->loadResource(Help::ResourcePage, QUrl(name));
    // A web address gives an invalid value, so the browser loads nothing for it; the other names
    // are answered by the help itself.
    QCOMPARE(loaded.isValid(), !name.startsWith("http:"));
    QCOMPARE(world.History(), history);
    QCOMPARE(int(world.Window()->Contents()->GetDouble()), row);
  }

  void containerPicturesAndStyles() {
    HelpWorld world;
    // The bytes arrive just as the container holds them, without being decoded, so even content
    // that is no picture passes through.
    QCOMPARE(world.help->LoadResource(Help::ResourceImage, "pic.png").toByteArray(), QByteArray("not really a picture"));
    QVERIFY(world.help->LoadResource(Help::ResourceStyle, "gone.css").toByteArray().isEmpty());
  }

  void history_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<int>("position");
    QStringList fiftyOne;
    QStringList lastFifty;
    // 51 visits, p0 to p50, meet a limit of 50: p0 falls out, p1 to p50 remain and the position is
    // the last index, 49.
    for (int i = 0; i < 51; ++i) fiftyOne << QString("p%1.htm").arg(i);
    lastFifty = fiftyOne.mid(1);
    QTest::newRow("the 51st drops the oldest") << fiftyOne << lastFifty << 49;
    // In the steps "@n" sets the position to n, "!" marks navigation as under way and anything
    // else is a visit. Here @0 returns to a.htm, so visiting d.htm drops b.htm and c.htm and
    // leaves position 1.
    QTest::newRow("a visit from the middle drops what is ahead")
        << QStringList{"a.htm", "b.htm", "c.htm", "@0", "d.htm"} << QStringList{"a.htm", "d.htm"} << 1;
    QTest::newRow("a reload adds nothing") << QStringList{"a.htm", "b.htm", "b.htm"} << QStringList{"a.htm", "b.htm"}
                                           << 1;
    // The visit names the page at the current position, so nothing changes and b.htm stays ahead
    // for Forward.
    QTest::newRow("the page again after going back adds nothing")
        << QStringList{"a.htm", "b.htm", "@0", "a.htm"} << QStringList{"a.htm", "b.htm"} << 0;
    // While navigating is not zero visits are not recorded; otherwise Back and Forward would add
    // the very pages they return to.
    QTest::newRow("nothing while navigating") << QStringList{"a.htm", "!", "b.htm"} << QStringList{"a.htm"} << 0;
  }
  void history() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, history);
    QFETCH(int, position);
    HelpWorld world;
    Help& help = *world.help;
    for (const QString& step : steps) {
      if (step.startsWith('@'))
        help.historyPos = step.mid(1).toInt();
      else if (step == "!")
        ++help.navigating;
      else
        help.AddToHistory(String(step));
    }
    QCOMPARE(world.History(), history);
    QCOMPARE(help.historyPos, position);
  }

  // Back and Forward go along the history and are enabled as it allows.
  void backAndForward() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    WHelp* window = world.Window();
    QVERIFY(window);
    QVERIFY(!Enabled(window, WHelp::kBackId));
    window->ShowTopic("scores");
    window->ShowTopic("other");
    QCOMPARE(world.History(), (QStringList{"intro.htm", "scores.htm", "other.htm"}));
    // Three pages leave the position at 2, so two steps back reach 0, where Back must be disabled.
    SendCommand(window, IdNum(WHelp::kBackId));
    SendCommand(window, IdNum(WHelp::kBackId));
    QCOMPARE(world.Page(), QString("intro.htm"));
    QCOMPARE(world.help->historyPos, 0);
    QVERIFY(!Enabled(window, WHelp::kBackId));
    QVERIFY(Enabled(window, WHelp::kForwardId));
    SendCommand(window, IdNum(WHelp::kForwardId));
    QCOMPARE(world.Page(), QString("scores.htm"));
    // Going back and forward moves the position only and leaves the three entries as they were.
    QCOMPARE(world.History().size(), 3);
    QCOMPARE(window->Contents()->GetDouble(), 1.0);
  }

  void contentsSelection_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("with .htm") << "other.htm" << 3;
    QTest::newRow(".htm added") << "scores" << 1;
    QTest::newRow("no such line keeps the row") << "index" << 0;
  }
  void contentsSelection() {
    QFETCH(QString, name);
    QFETCH(int, row);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    world.help->SelectInContents(String(name));
    QCOMPARE(int(world.Window()->Contents()->GetDouble()), row);
  }

  // --- The browser control and the tabs ---

  void browserValueOpensTopic() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    // Setting the control's value opens the topic, with .htm added. The value is not kept: it
    // reads back as an empty string.
    world.Window()->SetChild(IdNum(HelpBrowser::kId), Value(QVariant(QString("scores"))));
    QCOMPARE(world.Page(), QString("scores.htm"));
    QCOMPARE(world.Window()->ChildValue(IdNum(HelpBrowser::kId)).variant.toString(), QString());
  }

  void keysTheHandlerLeavesStillScroll() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    HelpBrowser* browser = world.Window()->Browser();
    // The window's own keys must not swallow the rest: Control+A has to reach the text browser,
    // where it selects the page.
    QTest::keyClick(browser, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(browser->textCursor().hasSelection());
  }

  void tabChangeTellsTheOwnerOnce() {
    struct Owner : public PlainWindow {
      long Event(Evn& event) override {
        if (event.kind == EvnCtlChanged::evnKind) ++changes;
        return PlainWindow::Event(event);
      }
      int changes = 0;
    } owner;
    WPrms prms;
    auto* tabs = new TabBar(IdNum(259), &owner, prms);
    tabs->AddTab(IdNum(260), new QWidget);
    tabs->AddTab(IdNum(261), new QWidget);
    // In a Qt tab widget adding the first tab already changes the current index; that must not
    // reach the owner as a change.
    QCOMPARE(owner.changes, 0);
    owner.show();
    // Clicks the real tab bar, so that the change takes the whole way through the signals and
    // duplicates would be counted.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(1).center());
    HelpWorld::Settle();
    QCOMPARE(owner.changes, 1);
  }

  // The tabs above the lists read as the English texts name them.
  void tabCaptions_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("caption");
    QTest::newRow("the contents") << 0 << int(WHelp::kContentsId) << "Contents";
    QTest::newRow("the index") << 1 << int(WHelp::kIndexId) << "Index";
  }
  void tabCaptions() {
    QFETCH(int, tab);
    QFETCH(int, id);
    QFETCH(QString, caption);
    // Stands before the world, so the English texts are in place when the window and its tabs are
    // built.
    const langtest::EnglishScope english;
    QVERIFY(english.count > 0);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    HelpWorld::Settle();
    TabBar* tabs = world.Window()->Tabs();
    QCOMPARE(int(tabs->TabId(tab).Get()), id);
    QCOMPARE(tabs->tabText(tab), caption);
  }

  // --- The window ---

  void defaultPlacement_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("placed");
    // The window takes the right half of the screen, x 720 and width 720, and 90 percent of its
    // height, 810. With a frame of 22 it needs 832, and half of the remaining 68 puts the top at
    // 34.
    QTest::newRow("1440 x 900") << QRect(0, 0, 1440, 900) << QSize(0, 22) << QRect(720, 34, 720, 810);
    // 90 percent of 1600 would be 1440, which the limit cuts to 1000; the remaining 600 are split
    // evenly, so the top is 300.
    QTest::newRow("2560 x 1600: at most 1000 high") << QRect(0, 0, 2560, 1600) << QSize(0, 0)
                                                    << QRect(1280, 300, 1280, 1000);
  }
  void defaultPlacement() {
    QFETCH(QRect, screen);
    QFETCH(QSize, frame);
    QFETCH(QRect, placed);
    QCOMPARE(QRect(WHelp::DefaultPlacement(Rect(screen), Size(frame))), placed);
  }

  // The first window opens at the default place; the placement is written
  // when it goes and the next one opens there.
  void placementIsKept() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    WHelp* first = world.Window();
    const QRect placed(WHelp::DefaultPlacement(kScreen, first->FrameExtra()));
    // The position is that of the frame's corner while the size is that of the inside, so the two
    // are compared through different calls.
    QCOMPARE(first->frameGeometry().topLeft(), placed.topLeft());
    QCOMPARE(first->size(), placed.size());
    first->resize(640, 500);
    first->move(100, 120);
    // The help lets go of the window before it is deleted, so that the next Show builds a new one
    // instead of using the old pointer.
    world.help->ReleaseWindow();
    delete first;
    // The frame's left and top, then the inner width and height, each followed by a comma.
    QCOMPARE(Application::Get()->UserSettings()->value("posHelp").toString(), QString("100,120,640,500,"));
    world.help->Show("scores", nullptr);
    QCOMPARE(world.Window()->frameGeometry().topLeft(), QPoint(100, 120));
    QCOMPARE(world.Window()->size(), QSize(640, 500));
  }

  void clicksOpenPages_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<QStringList>>("choosers");
    using Lists = QList<QStringList>;
    const QStringList three{"Intro title", "Scores title", "Other title"};
    // "c" and a number clicks that line of the contents; "i" and a word clicks that keyword in the
    // index. The last column holds the titles of each chooser that opened, in order.
    QTest::newRow("a contents line") << QStringList{"c1"} << "scores.htm" << Lists{};
    QTest::newRow("a contents line of no page") << QStringList{"c2"} << "intro.htm" << Lists{};
    QTest::newRow("a keyword of one topic") << QStringList{"isingle"} << "other.htm" << Lists{};
    // The chooser is closed without a choice, so the page stays.
    QTest::newRow("a keyword of three topics") << QStringList{"imany"} << "intro.htm" << Lists{three};
    // The keyword is still selected in the index when it is clicked again, so no second chooser
    // opens and the page from the contents line remains.
    QTest::newRow("the same keyword again") << QStringList{"imany", "c1", "imany"} << "scores.htm" << Lists{three};
    // Another keyword came between, so "many" is a new selection and its chooser opens again.
    QTest::newRow("again after a keyword of one topic")
        << QStringList{"imany", "isingle", "imany"} << "other.htm" << Lists{three, three};
  }
  void clicksOpenPages() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, page);
    QFETCH(QList<QStringList>, choosers);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    HelpWorld::Settle();
    WHelp* window = world.Window();
    QList<QStringList> seen;
    for (const QString& click : clicks) {
      // A chooser that opens is read and closed from inside its loop.
      boxtest::LoopDriver driver({[&] {
        for (WChooseTopic* chooser : Choosers()) {
          seen << Titles(chooser->List());
          // Without this the chooser's loop would go on and the click that opened it would not
          // return.
          SendCommand(chooser, IdNum(WChooseTopic::kCloseId));
        }
      }});
      if (click.startsWith('c')) {
        window->Tabs()->setCurrentIndex(0);
        ClickRow(window->Contents(), click.mid(1).toInt());
      } else {
        // The index must be the current tab before its row can be clicked. The row is looked up by
        // the keyword's text, so the order of the index does not matter.
        window->Tabs()->setCurrentIndex(1);
        ClickRow(window->Index(), Titles(window->Index()).indexOf(click.mid(1)));
      }
      HelpWorld::Settle();
    }
    QCOMPARE(seen, choosers);
    QCOMPARE(world.Page(), page);
  }

  void chooser_data() {
    QTest::addColumn<QString>("act");
    QTest::addColumn<QString>("page");
    QTest::newRow("a double click on the second title") << "double" << "scores.htm";
    QTest::newRow("open without a selection: the first") << "open" << "intro.htm";
    QTest::newRow("close opens nothing") << "close" << "other.htm";
  }
  void chooser() {
    QFETCH(QString, act);
    QFETCH(QString, page);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    // Starts on the third title, so each row ends on a page of its own: scores by the double
    // click, intro by Open and other when nothing is opened.
    world.help->Show("other", nullptr);
    HelpWorld::Settle();
    WHelp* window = world.Window();
    boxtest::LoopDriver driver({[&] {
      WChooseTopic* chooser = Choosers().value(0);
      // A failure here leaves only this step, not the test function; the comparisons after the
      // loop still run.
      QVERIFY(chooser);
      if (act == "double") {
        ClickRow(chooser->List(), 1);
        // The plain click before it selects the row, as with a real double click.
        ClickRow(chooser->List(), 1, true);
      } else {
        SendCommand(chooser, IdNum(act == "open" ? WChooseTopic::kOpenId : WChooseTopic::kCloseId));
      }
    }});
    window->Tabs()->setCurrentIndex(1);
    ClickRow(window->Index(), Titles(window->Index()).indexOf("many"));
    HelpWorld::Settle();
    QVERIFY(Choosers().isEmpty());
    QCOMPARE(world.Page(), page);
  }

  void keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Escape hides") << int(Qt::Key_Escape) << 0 << false;
    QTest::newRow("Shift+Escape does nothing") << int(Qt::Key_Escape) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Control+Escape does nothing") << int(Qt::Key_Escape) << int(Qt::ControlModifier) << true;
    // Elsewhere this key opens the index; inside the help the page being read must stay.
    QTest::newRow("the help key inside does nothing") << int(Qt::Key_F1) << 0 << true;
  }
  void keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, shown);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("scores", nullptr);
    HelpWorld::Settle();
    WHelp* window = world.Window();
    QVERIFY(window->isVisible());
    QTest::keyClick(window->Browser(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    HelpWorld::Settle();
    // Escape only hides the window: the help still holds the same one, with its page.
    QCOMPARE(world.Window(), window);
    QCOMPARE(window->isVisible(), shown);
    QCOMPARE(world.Page(), QString("scores.htm"));
  }

  void links_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("web");
    QTest::addColumn<bool>("folderShown");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a web page") << "web page" << "intro.htm" << QStringList{"h https://example.org/x"} << false
                                << false;
    QTest::newRow("another help page") << "other page" << "other.htm" << QStringList{} << false << false;
    // The link goes to the platform's folder hook, which here only notes the path, so the page
    // stays and no web page is opened.
    QTest::newRow("a folder of this computer") << "root folder" << "intro.htm" << QStringList{} << true << false;
    // A file link opens nothing and is reported with WebUrlRefusedCode.
    QTest::newRow("a file: refused") << "a file" << "intro.htm" << QStringList{} << false << true;
  }
  void links() {
    QFETCH(QString, link);
    QFETCH(QString, page);
    QFETCH(QStringList, web);
    QFETCH(bool, folderShown);
    QFETCH(bool, refused);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    ShownFolders().clear();
    SetPlatformShowFolder(&NoteFolder);
    ReportCatcher catcher;
    world.help->Show("intro", nullptr);
    HelpWorld::Settle();
    QVERIFY(ClickLink(world.Window()->Browser(), link));
    HelpWorld::Settle();
    // Taken back before the comparisons, because a failed one returns from the test at once.
    SetPlatformShowFolder(nullptr);
    QCOMPARE(world.Page(), page);
    QCOMPARE(HelpWorld::Web(), web);
    QCOMPARE(ShownFolders(), folderShown ? QStringList{"/"} : QStringList{});
    QCOMPARE(catcher.Codes().contains(int(WebUrlRefusedCode)), refused);
    // Links that leave the help add nothing to the history: its last entry is still the page on
    // show.
    QCOMPARE(world.History().last(), page);
  }

  void topicNames_data() {
    QTest::addColumn<QString>("topic");
    QTest::addColumn<bool>("found");
    QTest::newRow("as it is") << "scores.htm" << true;
    QTest::newRow(".htm added") << "scores" << true;
    // The suffix is recognised in either case, so no second .htm is added, but the entry is then
    // looked up exactly and Scores.HTM is not found.
    QTest::newRow("an upper-case suffix is kept") << "Scores.HTM" << false;
    QTest::newRow("the name's case counts") << "SCORES" << false;
  }
  void topicNames() {
    QFETCH(QString, topic);
    QFETCH(bool, found);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    world.help->Show("intro", nullptr);
    QCOMPARE(world.Window()->ShowTopic(String(topic)), found);
    // A topic that is not found leaves the browser on the page it had.
    QCOMPARE(world.Page(), found ? QString("scores.htm") : QString("intro.htm"));
  }

  // --- Help requests ---

  void requests_data() {
    QTest::addColumn<QString>("pushed");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("page");
    QTest::newRow("a topic") << "" << "wscore" << "wscore.htm";
    QTest::newRow("no topic: the index") << "" << "" << "index.htm";
    // A topic pushed on the application goes before the one the request names, so wscore gives way
    // to multispuz.
    QTest::newRow("the board's menu is open") << "multispuz" << "wscore" << "multispuz.htm";
  }
  void requests() {
    QFETCH(QString, pushed);
    QFETCH(QString, topic);
    QFETCH(QString, page);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    Application* app = Application::Get();
    if (!pushed.isEmpty()) app->PushHelpTopic(String(pushed));
    PlainWindow asking;
    asking.show();
    AWindow::ShowHelp(String(topic), &asking, false);
    // Push and pop are paired before anything is compared, since the application is shared and a
    // topic left behind would redirect later requests.
    if (!pushed.isEmpty()) app->PopHelpTopic();
    QCOMPARE(world.Page(), page);
    QVERIFY(world.Window()->isVisible());
    QVERIFY(!world.Window()->IsModalHelp());
    HelpWorld::Settle();
    // The pending request has been worked off once the queued events have run.
    QCOMPARE(world.help->showPending, 0);
  }

  // A second request builds a new window where the first one was, with
  // the history of the first.
  void secondRequest() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    PlainWindow asking;
    asking.show();
    AWindow::ShowHelp("intro", &asking, false);
    WHelp* first = world.Window();
    first->resize(700, 600);
    first->move(200, 100);
    // Turns null when the first window is deleted, which shows that it was really destroyed and
    // not just hidden.
    QPointer<WHelp> gone(first);
    AWindow::ShowHelp("scores", &asking, false);
    HelpWorld::Settle();
    QVERIFY(gone.isNull());
    QVERIFY(world.Window() && world.Window() != first);
    QCOMPARE(world.Window()->frameGeometry().topLeft(), QPoint(200, 100));
    QCOMPARE(world.Window()->size(), QSize(700, 600));
    QCOMPARE(world.History(), (QStringList{"intro.htm", "scores.htm"}));
    // The new window takes over the position as well as the pages: at 1 of 2 entries there is one
    // to go back to.
    QVERIFY(Enabled(world.Window(), WHelp::kBackId));
  }

  // The "-help" start: the welcome page in a modal window.
  void nestedRequestIsModal() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    PlainWindow asking;
    asking.show();
    // The request runs a loop of its own and returns only after the help is closed, so the step
    // inside it notes what it sees here and the checks follow afterwards.
    bool modal = false;
    QString page;
    boxtest::LoopDriver driver({[&] {
      modal = world.Window() && world.Window()->IsModalHelp();
      page = world.Page();
      SendCommand(world.Window(), IdNum(WHelp::kCloseId));
    }});
    AWindow::ShowHelp("welcome", &asking, true);
    QVERIFY(modal);
    QCOMPARE(page, QString("welcome.htm"));
    QVERIFY(!world.Window());
    // Both must be undone when the loop ends: the count of nested requests and any modality given
    // to the asking window.
    QCOMPARE(world.help->nesting, 0);
    QCOMPARE(asking.windowModality(), Qt::NonModal);
  }

  // From a modal dialog the help is modal; the dialog is modal again
  // afterwards, and its next request builds a new window.
  void fromModalDialog() {
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    PlainWindow dialog;
    bool helpModal = false;
    bool dialogFree = false;
    bool dialogModalAgain = false;
    // A timer is not run again from inside its own step: the steps in the
    // help's loop have a driver of their own.
    boxtest::LoopDriver driver({[&] {
                                  boxtest::LoopDriver inner({[&] {
                                    helpModal = world.Window() && world.Window()->IsModalHelp();
                                    // The dialog gives up its modality while the help is open and
                                    // gets it back once ShowHelp returns.
                                    dialogFree = dialog.windowModality() == Qt::NonModal;
                                    SendCommand(world.Window(), IdNum(WHelp::kCloseId));
                                  }});
                                  // The last argument is false, yet the help turns modal because
                                  // the window that asks is modal; the call therefore returns only
                                  // after the inner step closes the help.
                                  AWindow::ShowHelp("scores", &dialog, false);
                                  dialogModalAgain = dialog.windowModality() == Qt::ApplicationModal &&
                                                     dialog.isVisible();
                                  // Ends the dialog's own loop; without it ShowModal below would
                                  // not return.
                                  dialog.CloseWithResult(IdNum(0));
                                }});
    dialog.ShowModal(WPrms());
    QVERIFY(helpModal);
    QVERIFY(dialogFree);
    QVERIFY(dialogModalAgain);
    QVERIFY(!world.Window());
  }

  // The windows of every kind reach the help: the help key and the help
  // command of a plain window, the help button of a message box.
  void everyWindowReachesHelp_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("page");
    // A plain window names no topic, so the key and the command both lead to the index. The
    // message box brings its own topic.
    QTest::newRow("F1") << "key" << "index.htm";
    QTest::newRow("command 169") << "command" << "index.htm";
    QTest::newRow("a message box's topic") << "box" << "wscore.htm";
  }
  void everyWindowReachesHelp() {
    QFETCH(QString, how);
    QFETCH(QString, page);
    testscreen::ScreenScope screen(kScreen, 0.25f);
    HelpWorld world;
    PlainWindow window;
    window.show();
    if (how == "key") {
      QTest::keyClick(&window, Qt::Key_F1);
    } else if (how == "command") {
      SendCommand(&window, IdNum(169));
    } else {
      auto* box = new MUBox(nullptr, IdNum(0), WPrms(), WPrms());
      box->helpTopic = String("wscore");
      box->BuildLayout(String("Text"), 48, String());
      box->Show(WPrms());
      SendCommand(box, IdNum(169));
      // The box that asked is gone before the help is checked, so the help window must outlive it.
      delete box;
    }
    HelpWorld::Settle();
    QVERIFY(world.Window());
    QCOMPARE(world.Page(), page);
  }
};

ZE4_TEST(TestHelpWindow)
#include "test_HelpWindow.moc"
