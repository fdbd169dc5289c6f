// The game's own help, as the build made it: the program's start-up finds
// it beside the language files, and it answers every topic the windows ask
// for.

#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "tests/Ze4/win/ScreenTestKit.h"
#include "Ze4/win/shell/Application.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/help/HelpTestKit.h"

// The tests need ZE4_BUILT_HELP, the path of the built container. Without it their bodies are
// empty and initTestCase skips the whole class, so they do not pass for nothing.
class TestHelpBook : public QObject {
  Q_OBJECT

#ifdef ZE4_BUILT_HELP
  // The program's folder layout: the executable one level below the folder
  // that holds "Resources".
  static String ProgramPath() {
    // The path goes up from the container's folder and down into "program", so the start-up, which
    // is given nothing but the program's path, has to find its own way to the container.
    return String(QFileInfo(ZE4_BUILT_HELP).absolutePath() + "/../program/Tesselmarquin");
  }
#endif

 private slots:
  void initTestCase() {
#ifndef ZE4_BUILT_HELP
    // A skip in initTestCase keeps QtTest from running the other test functions of the class.
    QSKIP("no help container is built here");
#endif
  }

  void startUpFindsTheEnglishContainer_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    // The expected language is "en" for this row as well, since the help falls back to English.
    QTest::newRow("a language without help") << "FR";
  }
  void startUpFindsTheEnglishContainer() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, language);
    Application* app = Application::Get();
    // Path and edition code belong to the application that other tests share, so they are kept
    // here and put back in the last lines.
    const String savedPath = app->translatorParms.exePath;
    const String savedCode = app->editionCode;
    app->translatorParms.exePath = ProgramPath();
    app->editionCode = "DE5";
    // Set before InitHelp, so that a failure during the start-up is caught; the empty list further
    // down shows that falling back from "FR" is not reported as one.
    helptest::ReportCatcher catcher;
    QVERIFY(InitHelp("DE5***", String(language)));
    // InitHelp has made its help the application's help object, and DeleteHelp below takes it away
    // again.
    Help* help = app->HelpObject();
    QVERIFY(help);
    // The path found may still contain "..", so both sides are made canonical before they are
    // compared.
    QCOMPARE(QFileInfo(help->FilePath("en")).canonicalFilePath(), QFileInfo(ZE4_BUILT_HELP).canonicalFilePath());
    QCOMPARE(QString(help->language), QString("en"));
    // Lower bounds, not exact counts, leave the book free to grow.
    QVERIFY(help->EntryCount() > 30);
    QVERIFY(help->contentsLines.Count() > 20);
    QVERIFY(help->sortedKeywords.Count() > 20);
    QCOMPARE(QString(help->homeTopic), QString("index.htm"));
    QVERIFY(help->popupStyle.contains("px"));
    // The scaling calls in the style sheet must have been replaced by numbers when the style was
    // read.
    QVERIFY(!help->popupStyle.contains("__scaleHR("));
    QVERIFY(catcher.Codes().isEmpty());
    QVERIFY(DeleteHelp());
    QVERIFY(!app->HelpObject());
    app->translatorParms.exePath = savedPath;
    app->editionCode = savedCode;
#endif
  }

  // Every topic a window or a help context asks for has its page.
  void everyTopicHasAPage_data() {
    QTest::addColumn<QString>("topic");
    // The names come without ".htm"; the test adds it, because FindEntry wants the full entry
    // name.
    for (const char* topic :
         {"index", "welcome", "gallery", "trays", "pieces", "loupe", "multispuz", "miniimage", "newshelf",
          "wscore", "wlabel", "trayopts", "wfilterPieces", "background", "wsaveas", "wresize", "wscatter",
          "wload", "install_puz", "gameoptions", "pgmoptions", "soundoptions", "advanced", "galleryoptions",
          "account", "legal", "playgift", "wcreapuz", "wedpuz", "wgift", "txtimage", "searchPuzs"})
      QTest::newRow(topic) << QString(topic);
  }
  void everyTopicHasAPage() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, topic);
    helptest::Answerer answerer;
    // Help takes a template with stars in the language's place, so the built file's name is turned
    // back into one.
    Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en", &answerer);
    help.Load();
    const int i = help.FindEntry(String(topic + ".htm"));
    // FindEntry gives -1 for a name it does not have, which EntryAt and ReadEntry below must not
    // be handed.
    QVERIFY2(i >= 0, qPrintable(topic));
    QVERIFY(!help.EntryAt(i).title.isEmpty());
    ByteArray page;
    QVERIFY(help.ReadEntry(i, page).Check());
    // The markup is expanded in place: page holds the raw entry before this call and the finished
    // page after it.
    QVERIFY(help.ExpandMarkup(page, HelpParms().SetPage(String(topic + ".htm"))).Check());
    const QString html = QString::fromUtf8(page);
    QVERIFY(html.contains("<h1>&nbsp;"));
    // What is left of a placeholder, a condition or an "@K(" call would be shown to the player as
    // plain text.
    QVERIFY(!html.contains("${") && !html.contains("@if", Qt::CaseInsensitive) && !html.contains("@K("));
    // Every picture and page a page links to is in the container.
    QRegularExpression link("(?:src|href)=[\"']([^\"':#]+)[\"']");
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QString target = it.next().captured(1);
      // Popup targets do not name entries of the container.
      if (target.startsWith("popup_")) continue;
      QVERIFY2(help.FindEntry(String(target)) >= 0, qPrintable(topic + " links to " + target));
    }
    // A related link ends its line: the next one does not run on after it.
    static const QRegularExpression runOn("class='related'[^>]*>[^<]*</a>(?!\\s*(?:<br|</p))");
    // White space may stand between the link and the line break or paragraph end; the message
    // quotes the link that runs on.
    QVERIFY2(!runOn.match(html).hasMatch(), qPrintable(topic + ": " + runOn.match(html).captured(0)));
#endif
  }

  // Each topic a window asks for opens its own page in the help window.
  void everyTopicOpensItsPage_data() {
    QTest::addColumn<QString>("topic");
    // The title expected is the one the page itself declares, as the browser reads it, and not the
    // entry's title in the container.
    QTest::addColumn<QString>("title");
    QTest::newRow("index") << "index" << "Welcome to the help";
    QTest::newRow("welcome") << "welcome" << "The welcome window";
    QTest::newRow("gallery") << "gallery" << "The gallery";
    QTest::newRow("trays") << "trays" << "Trays";
    QTest::newRow("pieces") << "pieces" << "Moving the pieces";
    QTest::newRow("loupe") << "loupe" << "The loupe";
    QTest::newRow("multispuz") << "multispuz" << "The board's menu";
    QTest::newRow("wscore") << "wscore" << "Scores";
    QTest::newRow("wlabel") << "wlabel" << "Labels";
    QTest::newRow("trayopts") << "trayopts" << "Tray options";
    QTest::newRow("wfilterPieces") << "wfilterPieces" << "The piece filter";
    QTest::newRow("background") << "background" << "The background";
    QTest::newRow("wsaveas") << "wsaveas" << "Saving a game";
    QTest::newRow("wresize") << "wresize" << "The size of the pieces";
    QTest::newRow("wscatter") << "wscatter" << "Scattering the pieces";
    QTest::newRow("wload") << "wload" << "Starting a puzzle";
    QTest::newRow("install_puz") << "install_puz" << "Installing puzzles";
    QTest::newRow("gameoptions") << "gameoptions" << "Game options";
    QTest::newRow("pgmoptions") << "pgmoptions" << "Program options";
    QTest::newRow("soundoptions") << "soundoptions" << "Sounds";
    QTest::newRow("advanced") << "advanced" << "Advanced options";
    QTest::newRow("galleryoptions") << "galleryoptions" << "Gallery options";
    QTest::newRow("account") << "account" << "Your account";
    // The one topic given with its ending: Show must take both forms and not add a second ".htm".
    QTest::newRow("legal.htm") << "legal.htm" << "Licence and notices";
    QTest::newRow("playgift") << "playgift" << "Gift puzzles";
    QTest::newRow("wcreapuz") << "wcreapuz" << "Making a puzzle";
    QTest::newRow("wedpuz") << "wedpuz" << "Editing a puzzle";
    QTest::newRow("wgift") << "wgift" << "The gift message";
    QTest::newRow("txtimage") << "txtimage" << "Text on a picture";
    QTest::newRow("searchPuzs") << "searchPuzs" << "Finding puzzles on the disk";
  }
  void everyTopicOpensItsPage() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, topic);
    QFETCH(QString, title);
    // Declared before the help, so that the screen set up here outlasts the help and its window.
    testscreen::ScreenScope screen(Rect(0, 0, 1600, 1000), 0.25f);
    helptest::Answerer answerer;
    Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en", &answerer);
    help.Load();
    help.Show(String(topic), nullptr);
    // Show creates the window; the check guards the use of the pointer in the next line.
    QVERIFY(help.window);
    HelpBrowser* browser = help.window->Browser();
    QCOMPARE(browser->documentTitle(), title);
    // A title alone would not show that the page has content, so more than 40 characters of
    // visible text are asked for.
    QVERIFY(browser->toPlainText().trimmed().size() > 40);
    QCOMPARE(browser->source().toString(), topic.endsWith(".htm") ? topic : topic + ".htm");
#endif
  }
};

// The class with Q_OBJECT stands in a source file, so the moc output has to be included after it.
ZE4_TEST(TestHelpBook)
#include "test_HelpBook.moc"
