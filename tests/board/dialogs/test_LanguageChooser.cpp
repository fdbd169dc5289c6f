// The language chooser: none with a single language, the current one
// selected by its code in any letter case and in the older three-letter
// form, without a change report; and the notices: two texts, a third with
// the credits of a puzzle in play.

#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/ComboBox.h"
#include "Ze4/win/controls/LayoutBuilder.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Translator.h"
#include "Ze4/win/window/Window.h"
#include "board/dialogs/LanguageChooser.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/puzzle/GridPuzzleKit.h"

namespace {

// A window being laid out that counts the control changes it hears.
class Host : public Window {
 public:
  // The tests keep a Host on the stack, so closing it must not make Qt delete it.
  Host() : Window(nullptr, WPrms()) { setAttribute(Qt::WA_DeleteOnClose, false); }
  long Event(Evn& event) override {
    // Counting only observes: the event still goes on to Window, whose result is returned
    // unchanged.
    if (event.kind == EvnCtlChanged::evnKind) ++changes;
    return Window::Event(event);
  }
  int changes = 0;
};

// The application's offered languages and current one for the scope.
class LanguagesScope {
 public:
  // Each display name is built from its code, so "es" is offered as "ES name"; the chooser test
  // rebuilds the same string to check the item texts.
  LanguagesScope(const QStringList& codes, const QString& current) {
    TranslatorParms& parms = Application::Get()->translatorParms;
    // Both values are copied before RemoveAll empties the shared list, as the destructor puts them
    // back for the tests that follow.
    keptOffered = parms.offered;
    keptLanguage = parms.language;
    parms.offered.RemoveAll();
    for (const QString& code : codes) parms.AddOffered(String(code), String(code.toUpper() + QStringLiteral(" name")));
    parms.language = String(current);
  }
  ~LanguagesScope() {
    TranslatorParms& parms = Application::Get()->translatorParms;
    parms.offered = keptOffered;
    parms.language = keptLanguage;
  }

 private:
  ArrayR<LanguageEntry> keptOffered;
  String keptLanguage;
};

}  // namespace

class TestLanguageChooser : public QObject {
  Q_OBJECT

 private slots:
  void chooserSelectsTheCurrentLanguage_data() {
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("selected");  // -1: no chooser
    const QStringList two{QStringLiteral("en"), QStringLiteral("es")};
    QTest::newRow("one language: none") << QStringList{QStringLiteral("en")} << "en" << -1;
    QTest::newRow("the code") << two << "es" << 1;
    QTest::newRow("another letter case") << two << "ES" << 1;
    QTest::newRow("the older code") << two << "eng" << 0;
    QTest::newRow("the older code in capitals") << QStringList{QStringLiteral("ca"), QStringLiteral("en")} << "EN" << 1;
  }
  void chooserSelectsTheCurrentLanguage() {
    QFETCH(QStringList, codes);
    QFETCH(QString, current);
    QFETCH(int, selected);
    // Declared before the host, so the host is destroyed first and the application's own languages
    // come back only after that.
    LanguagesScope languages(codes, current);
    Host host;
    {
      // The inner block ends the builder's life before the chooser is looked up.
      LayoutBuilder builder(&host);
      builder.BeginV();
      AddLanguageChooser(&host);
    }
    auto* chooser = dynamic_cast<ComboBox*>(host.FindChild(IdNum(kLanguageChooserId)));
    // A selected value of -1 stands for a chooser that must not exist; 0 or more requires one.
    QCOMPARE(chooser != nullptr, selected >= 0);
    // The single-language row ends here, which also keeps codes.at(1) below within its list.
    if (!chooser) return;
    QCOMPARE(chooser->count(), codes.size());
    QCOMPARE(chooser->itemText(1), codes.at(1).toUpper() + QStringLiteral(" name"));
    QCOMPARE(chooser->currentIndex(), selected);
    // A change report that was posted rather than sent directly would arrive only now, so the
    // queue runs before the count is checked.
    QCoreApplication::processEvents();
    QCOMPARE(host.changes, 0);
  }

  void noticesGetTwoOrThreeTexts_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QString>("credits");
    QTest::addColumn<int>("count");
    // Credits are set here too, which shows that they add nothing unless the puzzle is the current
    // one.
    QTest::newRow("no puzzle in play") << false << "Photo: R. Lind" << 2;
    QTest::newRow("in play without credits") << true << "" << 2;
    QTest::newRow("in play with credits") << true << "Photo: R. Lind" << 3;
  }
  void noticesGetTwoOrThreeTexts() {
    QFETCH(bool, playing);
    QFETCH(QString, credits);
    QFETCH(int, count);
    langtest::EnglishScope english;
    gridtest::GridPuzzle puzzle(2, 2);
    puzzle.title = String("Harbour");
    puzzle.credit2 = String(credits);
    Puzzle* kept = Puzzle::Current();
    Puzzle::SetCurrent(playing ? &puzzle : nullptr);
    // The entry already in the list shows that the notices are appended: with credits the size is
    // 1 + 3 = 4, and "before" stays at index 0.
    QStringList texts(QStringLiteral("before"));
    AddNoticeTexts(KwApp::Get(), texts);
    // Restored ahead of the checks because a failing QCOMPARE returns at once, which would leave
    // the current puzzle pointing at this function's destroyed local.
    Puzzle::SetCurrent(kept);
    QCOMPARE(texts.size(), 1 + count);
    QCOMPARE(texts.at(0), QStringLiteral("before"));
    QVERIFY(!texts.at(1).isEmpty());
    QVERIFY(!texts.at(1).contains(QLatin1String("@@@")));
    QCOMPARE(texts.at(2), QString(Tr(IdNum(kNoticeFixedTextId))));
    if (count == 3)
      QCOMPARE(texts.at(3), QString(Tr(IdNum(kNoticeCreditsId))) + QStringLiteral(": ") +
                                QString(puzzle.GetTitleShown()) + QStringLiteral("\nPhoto: R. Lind"));
  }
};

ZE4_TEST(TestLanguageChooser)
#include "test_LanguageChooser.moc"
