/*
 * HelpWorld writes ten entries into a temporary container, loads a Help from it and puts its own
 * settings and openers in the application's places; its destructor gives the settings and the web
 * link opener back. A test acts through ClickRow and ClickLink, lets posted events run with
 * Settle, and then reads Page, History and Web. The list behind Web is static and emptied by each
 * new HelpWorld, so two of them should not live at once.
 */
#pragma once
// A small help of the tests' own, the application's help object while it
// lives, with a settings file of its own for "posHelp", and the input a
// player gives the help window.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <memory>

#include "Ze4/help/Help.h"
#include "Ze4/help/HelpBrowser.h"
#include "Ze4/help/WHelp.h"
#include "Ze4/obj/EvnApp.h"
#include "Ze4/win/controls/ListBox.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/shell/Settings.h"
#include "tests/Ze4/help/HelpTestKit.h"

namespace helptest {

// The title goes into the page's title element and its heading. The entry titles below differ from
// it ("Intro title" against "Intro"), so a test can tell which of the two is shown.
inline QByteArray TestPage(const char* title, const QByteArray& body = QByteArray()) {
  return QByteArray("<html><head><title>") + title + "</title></head><body><h1>" + title + "</h1>" + body +
         "</body></html>";
}

// Answers the icon questions of "@ico_<id>" pictures as well.
class IconAnswerer : public Answerer {
 public:
  // Icon queries are answered here without being marked handled and without entering the asked
  // list; the rest goes on to Answerer.
  long Event(Evn& event) override {
    if (event.kind == QryFmtCtl::evnKind) {
      auto& query = static_cast<QryFmtCtl&>(event);
      if (icons.contains(query.id.Get())) query.icon = icons.value(query.id.Get());
      return 0;
    }
    return Answerer::Event(event);
  }
  QMap<int, QString> icons;
};

struct HelpWorld {
  HelpWorld() {
    folder.Write("en", Entries());
    help = std::make_unique<Help>(folder.Template(), "en", &answerer);
    help->Load();
    user = std::make_unique<Settings>(String(settingsDir.filePath("user.ini")), true);
    // After the swap the application uses the test's settings, and user holds the application's
    // own until the destructor swaps them back.
    std::swap(user, Application::Get()->UserSettingsSlot());
    priorOpener = WHelp::SetWebLinkOpener(&NoteWeb);
    Web().clear();
    AWindow::SetHelpOpener(&ShowApplicationHelp);
  }
  ~HelpWorld() {
    // The help goes first and its remaining posts are delivered while the test's settings and
    // openers are still in place; what they touch is then the test's and not the application's.
    help.reset();
    DispatchPosted(Application::Get(), true);
    AWindow::SetHelpOpener(nullptr);
    WHelp::SetWebLinkOpener(priorOpener);
    std::swap(user, Application::Get()->UserSettingsSlot());
  }

  // The entries cover the odd cases too: "Nowhere" names a page that is not in the container,
  // "many" has three topics against one for "single", and the picture's data is no picture.
  static QList<HelpSource> Entries() {
    return {
        Entry("toc.toc", "", "Intro;intro.htm\n*Scores;scores.htm\nNowhere;gone.htm\nOther;other.htm\n"),
        Entry("words.ix", "", "alpha;intro.htm\nmany;intro.htm\nmany;scores.htm\nmany;other.htm\nsingle;other.htm\n"),
        Entry("intro.htm", "Intro title",
              TestPage("Intro", "<p><a href=\"other.htm\">other page</a> <a href=\"https://example.org/x\">web "
                                "page</a> <a href=\"file:///\">root folder</a> <a href=\"file:///etc/hostname\">"
                                "a file</a></p>"
                                "<popup display='a'>first tip</popup><popup display='b'>second tip</popup>"
                                "<popup display='c'>third tip</popup>")),
        Entry("scores.htm", "Scores title", TestPage("Scores")),
        Entry("other.htm", "Other title", TestPage("Other")),
        Entry("index.htm", "Index title", TestPage("Index")),
        Entry("welcome.htm", "Welcome title", TestPage("Welcome")),
        Entry("multispuz.htm", "Menu title", TestPage("Menu")),
        Entry("wscore.htm", "Score window title", TestPage("Score window")),
        Entry("pic.png", "", QByteArray("not really a picture")),
    };
  }

  static QStringList& Web() {
    static QStringList links;
    return links;
  }
  static void NoteWeb(const String& address, const WwwParms& parms) {
    Web() << QString(parms.origin) + " " + QString(address);
  }

  WHelp* Window() const { return help->window; }
  // Empty while no help window is open.
  QString Page() const { return Window() ? Window()->Browser()->source().toString() : QString(); }
  QStringList History() const {
    QStringList out;
    for (int i = 0; i < help->history.Count(); ++i) out << *help->history[i];
    return out;
  }
  // What the help's own posts do, as the loop delivers them.
  static void Settle() {
    // Handling one event may post another, so a single round could leave work behind; three rounds
    // carry a short chain to its end.
    for (int round = 0; round < 3; ++round) {
      DispatchPosted(Application::Get(), true);
      QCoreApplication::processEvents();
    }
  }

  Folder folder;
  IconAnswerer answerer;
  QTemporaryDir settingsDir;
  // Declared after settingsDir and so destroyed before it, while the folder of its file still
  // exists.
  std::unique_ptr<Settings> user;
  std::unique_ptr<Help> help;
  WHelp::WebLinkOpener priorOpener = nullptr;
};

// A click on a row of a list, as the player makes it.
inline void ClickRow(ListBox* list, int row, bool twice = false) {
  // The rectangle is in the viewport's coordinates, hence the click on the viewport. Nothing
  // scrolls here, so the row must already be in view.
  const QRect rect = list->visualRect(list->model()->index(row, 0));
  if (twice)
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  else
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// A click on the link whose text the page shows.
inline bool ClickLink(HelpBrowser* browser, const QString& text) {
  // The search starts at the top and ignores case, so the text must not occur earlier on the page
  // than in the link.
  const QTextCursor found = browser->document()->find(text);
  if (found.isNull()) return false;
  QTextCursor at(browser->document());
  // The middle of the text, such as position 15 for a match from 10 to 20, keeps the click off the
  // link's edges.
  at.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
  const QPoint point = browser->cursorRect(at).center();
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, Qt::NoModifier, point);
  // True says that the click was sent, not that a page was opened.
  return true;
}

}  // namespace helptest
