// The Game page: the pieces text, the play time and the connections lines,
// the lines that stay away when they do not apply, the one-way switch to
// play without help, the boxes a mystery puzzle or a puzzle without helps
// disables or leaves out, the maker's mark for developers, and the gift
// player's page.

#include <QtTest/QtTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/Puzzle.h"
#include "tests/TestRegistry.h"
#include "tests/board/LangTestKit.h"
#include "tests/board/dialogs/DialogTestKit.h"
#include "tests/windows/options/OptionsTestKit.h"
#include "windows/options/WOptsGame.h"

namespace {

// The page built for the current puzzle in an open options window.
struct GamePage {
  explicit GamePage(Puzzle& puzzle) {
    Puzzle::SetCurrent(&puzzle);
    page = new WOptsGame(opened.window.data());
  }
  ~GamePage() { Puzzle::SetCurrent(nullptr); }

  // The texts of the page's labels that the player sees.
  QStringList Lines() const {
    QStringList lines;
    for (QLabel* label : page->findChildren<QLabel*>())
      if (label->isVisibleTo(page) && !label->text().isEmpty()) lines << label->text();
    return lines;
  }
  bool HasLineStarting(const QString& start) const {
    for (const QString& line : Lines())
      if (line.startsWith(start)) return true;
    return false;
  }
  QWidget* Control(int id) const { return AWidget::ToQWidget(page->FindChild(IdNum(id))); }

  optionstest::Opened opened;
  WOptsGame* page = nullptr;
};

QString Text(int id) { return QString(Tr(IdNum(id))); }

}  // namespace

class TestWOptsGame : public QObject {
  Q_OBJECT

 private slots:
  void piecesDescription_data() {
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("noRotation");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("expected");
    // In the English texts: 13696 "pieces", 13729 "pieces do not turn",
    // shape 5 "Square".
    QTest::newRow("pieces and shape") << 100 << false << 5 << "100 pieces, Square";
    QTest::newRow("no rotation") << 12 << true << 5 << "12 pieces, pieces do not turn, Square";
    QTest::newRow("no pieces: no count, no leading comma") << 0 << true << 5 << "pieces do not turn, Square";
    QTest::newRow("no pieces, turning") << 0 << false << 5 << "Square";
  }
  void piecesDescription() {
    QFETCH(int, pieces);
    QFETCH(bool, noRotation);
    QFETCH(int, shape);
    QFETCH(QString, expected);
    langtest::EnglishScope english;
    PuzHeader header;
    header.level.shape = shape;
    if (noRotation) header.level.flags |= PuzLevel::NoRotation;
    QCOMPARE(QString(WOptsGame::PiecesDescription(header, pieces)), expected);
  }

  void playingTime_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << qint64(0) << "00:00:00";
    QTest::newRow("an hour and a bit") << qint64((3600 + 62) * 1000 + 999) << "01:01:02";
    QTest::newRow("25 hours wrap") << qint64(25) * 3600 * 1000 << "01:00:00";
  }
  void playingTime() {
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(QString(WOptsGame::PlayingTimeText(ms)), expected);
  }

  // The score counts each link from both sides; a grid of one piece has no
  // links to make.
  void connections_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<double>("counted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one piece") << 1 << 1 << 0.0 << "0 (0.0%)";
    QTest::newRow("half of 2 x 2") << 2 << 2 << 4.0 << "2 (50.0%)";
    QTest::newRow("all of 2 x 3") << 2 << 3 << 14.0 << "7 (100.0%)";
  }
  void connections() {
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(double, counted);
    QFETCH(QString, expected);
    PuzHeader header;
    header.rows[0] = rows;
    header.cols[0] = cols;
    QCOMPARE(QString(WOptsGame::ConnectionsText(header, counted)), expected);
  }

  // The started and completed lines come only with a valid start date and a
  // completed game; the no-helps switch only while helps are allowed and
  // none was used; the edge box only with helps; the ghost box is off on a
  // mystery puzzle.
  void linesAndBoxesByTheGame_data() {
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("noHelps");
    QTest::addColumn<int>("helpsUsed");
    QTest::addColumn<bool>("mystery");
    QTest::addColumn<bool>("switchShown");
    QTest::addColumn<bool>("edgeBox");
    QTest::addColumn<bool>("ghostOn");
    QTest::newRow("fresh game") << false << false << false << 0 << false << true << true << true;
    QTest::newRow("started, one help") << true << false << false << 1 << false << false << true << true;
    QTest::newRow("completed") << true << true << false << 0 << false << true << true << true;
    QTest::newRow("without helps") << true << false << true << 0 << false << false << false << false;
    QTest::newRow("mystery") << false << false << false << 0 << true << true << true << false;
  }
  void linesAndBoxesByTheGame() {
    QFETCH(bool, started);
    QFETCH(bool, completed);
    QFETCH(bool, noHelps);
    QFETCH(int, helpsUsed);
    QFETCH(bool, mystery);
    QFETCH(bool, switchShown);
    QFETCH(bool, edgeBox);
    QFETCH(bool, ghostOn);
    langtest::EnglishScope english;
    Puzzle puzzle;
    if (started) puzzle.startedOn = DateTime(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    if (completed) {
      puzzle.state |= PuzHeader::StCompleted;
      puzzle.completedOn = DateTime(QDateTime(QDate(2026, 3, 5), QTime(11, 0)));
    }
    if (noHelps) puzzle.options |= PuzHeader::OptNoHelps;
    puzzle.score.Entry(ScoreRecord::Hl).SetNum(helpsUsed);
    puzzle.mystery = mystery;
    GamePage game(puzzle);
    QCOMPARE(game.HasLineStarting(Text(12580) + ": "), started);
    QCOMPARE(game.HasLineStarting(Text(12581) + ": "), completed);
    QCOMPARE(game.HasLineStarting(Text(12585)), noHelps);
    QCOMPARE(game.HasLineStarting(Text(12584) + " " + QString::number(helpsUsed)), !noHelps);
    QWidget* button = game.Control(WOptsGame::kNoMoreHelps);
    QVERIFY(button);
    QCOMPARE(button->isVisibleTo(game.page), switchShown);
    QCOMPARE(game.Control(WOptsGame::kBorderPieces) != nullptr, edgeBox);
    QCOMPARE(game.Control(12510)->isEnabled(), ghostOn);
  }

  // Playing on without help is one way: the switch goes with the helps line
  // and the puzzle keeps the mark.
  void playingWithoutHelpIsOneWay() {
    langtest::EnglishScope english;
    Puzzle puzzle;
    GamePage game(puzzle);
    SendCommand(game.page, IdNum(WOptsGame::kNoMoreHelps), 0, 0);
    QVERIFY(!puzzle.CanUseHelps(false));
    QVERIFY(!game.Control(WOptsGame::kNoMoreHelps)->isVisibleTo(game.page));
    QVERIFY(game.HasLineStarting(Text(12585)));
    QVERIFY(!game.HasLineStarting(Text(12584) + " "));
    QVERIFY(game.Control(12510)->isEnabled());
  }

  // The maker's mark shows only to a developer.
  void theMakersMark_data() {
    QTest::addColumn<bool>("developer");
    QTest::addColumn<bool>("byMaker");
    QTest::addColumn<bool>("marked");
    QTest::newRow("developer, maker's puzzle") << true << true << true;
    QTest::newRow("developer, other puzzle") << true << false << false;
    QTest::newRow("player, maker's puzzle") << false << true << false;
  }
  void theMakersMark() {
    QFETCH(bool, developer);
    QFETCH(bool, byMaker);
    QFETCH(bool, marked);
    bool (*kept)() = KwApp::developerMarker;
    static bool marker = false;
    marker = developer;
    KwApp::developerMarker = [] { return marker; };
    Puzzle puzzle;
    if (byMaker) puzzle.options |= PuzHeader::OptByMaker;
    bool found = false;
    {
      GamePage game(puzzle);
      for (const QString& line : game.Lines()) found = found || line.endsWith(QLatin1String(" **som**"));
    }
    KwApp::developerMarker = kept;
    QCOMPARE(found, marked);
  }

  // Texts typed into the two fields wait in the window for its OK.
  void theFieldsWaitForOk() {
    Puzzle puzzle;
    puzzle.savedTitle = String("old title");
    GamePage game(puzzle);
    dialogtest::Type(*game.page, WOptsGame::kSavedTitle, QStringLiteral("new title"));
    dialogtest::Type(*game.page, WOptsGame::kPlayer, QStringLiteral("anna"));
    QCOMPARE(QString(game.opened.window->puzzleText1), QStringLiteral("new title"));
    QCOMPARE(QString(game.opened.window->puzzleText2), QStringLiteral("anna"));
    QCOMPARE(QString(puzzle.savedTitle), QStringLiteral("old title"));
  }

  // The gift player's page has no player field and no options of the game.
  void theGiftPlayersPage() {
    Puzzle puzzle;
    desktest::Shared()->Refresh();
    GamePage game(puzzle);
    QVERIFY(game.Control(WOptsGame::kPlayer));
    QVERIFY(game.Control(12501));
    KwApp* app = KwApp::Get();
    app->giftPlayer = 1;
    auto* gift = new WOptsGame(game.opened.window.data());
    app->giftPlayer = 0;
    QVERIFY(gift->FindChild(IdNum(WOptsGame::kSavedTitle)));
    QVERIFY(!gift->FindChild(IdNum(WOptsGame::kPlayer)));
    QVERIFY(!gift->FindChild(IdNum(12501)));
    QVERIFY(!gift->FindChild(IdNum(WOptsGame::kGameOptionsHeading)));
  }
};

ZE4_TEST(TestWOptsGame)
#include "test_WOptsGame.moc"
