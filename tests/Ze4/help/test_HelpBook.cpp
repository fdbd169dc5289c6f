// The game's own help, as the build made it: the program's start-up finds
// it beside the language files, and it answers every topic the windows ask
// for.

#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "Ze4/help/Help.h"
#include "Ze4/win/shell/Application.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/help/HelpTestKit.h"

class TestHelpBook : public QObject {
  Q_OBJECT

#ifdef ZE4_BUILT_HELP
  // The program's folder layout: the executable one level below the folder
  // that holds "Resources".
  static String ProgramPath() {
    return String(QFileInfo(ZE4_BUILT_HELP).absolutePath() + "/../program/Tesselmarquin");
  }
#endif

 private slots:
  void initTestCase() {
#ifndef ZE4_BUILT_HELP
    QSKIP("no help container is built here");
#endif
  }

  void startUpFindsTheEnglishContainer_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("a language without help") << "FR";
  }
  void startUpFindsTheEnglishContainer() {
#ifdef ZE4_BUILT_HELP
    QFETCH(QString, language);
    Application* app = Application::Get();
    const String savedPath = app->translatorParms.exePath;
    const String savedCode = app->editionCode;
    app->translatorParms.exePath = ProgramPath();
    app->editionCode = "DE5";
    helptest::ReportCatcher catcher;
    QVERIFY(InitHelp("DE5***", String(language)));
    Help* help = app->HelpObject();
    QVERIFY(help);
    QCOMPARE(QFileInfo(help->FilePath("en")).canonicalFilePath(), QFileInfo(ZE4_BUILT_HELP).canonicalFilePath());
    QCOMPARE(QString(help->language), QString("en"));
    QVERIFY(help->EntryCount() > 30);
    QVERIFY(help->contentsLines.Count() > 20);
    QVERIFY(help->sortedKeywords.Count() > 20);
    QCOMPARE(QString(help->homeTopic), QString("index.htm"));
    QVERIFY(help->popupStyle.contains("px"));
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
    Help help(String(QString(ZE4_BUILT_HELP).replace("DE5en.hl", "DE5***.hl")), "en", &answerer);
    help.Load();
    const int i = help.FindEntry(String(topic + ".htm"));
    QVERIFY2(i >= 0, qPrintable(topic));
    QVERIFY(!help.EntryAt(i).title.isEmpty());
    ByteArray page;
    QVERIFY(help.ReadEntry(i, page).Check());
    QVERIFY(help.ExpandMarkup(page, HelpParms().SetPage(String(topic + ".htm"))).Check());
    const QString html = QString::fromUtf8(page);
    QVERIFY(html.contains("<h1>&nbsp;"));
    QVERIFY(!html.contains("${") && !html.contains("@if", Qt::CaseInsensitive) && !html.contains("@K("));
    // Every picture and page a page links to is in the container.
    QRegularExpression link("(?:src|href)=[\"']([^\"':#]+)[\"']");
    for (auto it = link.globalMatch(html); it.hasNext();) {
      const QString target = it.next().captured(1);
      if (target.startsWith("popup_")) continue;
      QVERIFY2(help.FindEntry(String(target)) >= 0, qPrintable(topic + " links to " + target));
    }
#endif
  }
};

ZE4_TEST(TestHelpBook)
#include "test_HelpBook.moc"
