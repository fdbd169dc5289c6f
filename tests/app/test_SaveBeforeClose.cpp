/*
 * Checks what happens to a game when it is about to be closed: which question is asked, whether
 * the game is saved, and which error or permission comes back. World puts a playing fake game into
 * the application, replaces the two question services with functions that log and answer from
 * globals, and has the application fill its save macro. A test then sets the game's state and the
 * answers before calling SaveBeforeClose or ConfirmClose. A failed save and the captions of the
 * erase question are checked on real message boxes instead.
 */
#include <QtTest/QtTest>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Dispatcher.h"
#include "Ze4/win/window/MessageBox.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/BoxTestKit.h"
#include "tests/board/LangTestKit.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;
using kwtest::ServicesScope;

namespace {

// The questions asked, as "message key" or "box text buttons".
QStringList asked;
QList<int> titles;
// The services are plain functions, so their answers sit at namespace scope; World resets them,
// and a test must set its own after building World.
int closeAnswer = 0;
bool answeredFromSetting = false;
int boxAnswer = 0;

// Logs the message id, the key and the two-choices flag, e.g. "13738 frstSav 0", and keeps the
// title apart. The dontAsk flag is passed back through the question, beside the returned answer.
int AskClose(CloseQuestion& question) {
  asked << QString("%1 %2 %3").arg(question.message.Get()).arg(QString(question.key)).arg(question.twoChoices);
  titles << question.title.Get();
  question.dontAsk = answeredFromSetting;
  return closeAnswer;
}

// Used for the erase question, logged with its text id and button value as "box 12536 770".
int AskBox(IdNum text, int buttons) {
  asked << QString("box %1 %2").arg(text.Get()).arg(buttons);
  return boxAnswer;
}

KwAppServices Questions() {
  KwAppServices s;
  s.askCloseQuestion = &AskClose;
  s.askQuestion = &AskBox;
  return s;
}

}  // namespace

class TestSaveBeforeClose : public QObject {
  Q_OBJECT

 private:
  // One game in play with the application's save macro in place.
  struct World {
    World() : services(Questions()) {
      asked.clear();
      titles.clear();
      closeAnswer = boxAnswer = 0;
      answeredFromSetting = false;
      game.playing = true;
      App().SetGame(&game);
      EvnCommand fill{IdNum(KwApp::CmdFillSaveMacro), 0};
      // Sent after the game is set and before a test body runs, so the save macro is in place when
      // a close needs it.
      SendEvn(fill, &App());
    }
    // The game is declared last and so destroyed first; the application must drop its pointer
    // before that.
    ~World() { App().SetGame(nullptr); }
    kwtest::KwTestApp& App() { return settings.App(); }

    SettingsWorld settings;
    ServicesScope services;
    FakeGame game;
  };

 private slots:
  void theQuestionFitsTheGame_data() {
    QTest::addColumn<quint32>("state");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("askErase");
    QTest::addColumn<bool>("scoreChanged");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fromSetting");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<int>("code");
    // Answer 130 to question 13738 saves and returns code 0. The rows for 0x2000 and for a changed
    // score with state 0 expect the same question, so each of these alone counts as a change.
    QTest::newRow("changed: save") << quint32(0x80) << false << false << false << 130 << false
                                   << "13738 frstSav 0" << true << 0;
    QTest::newRow("later changes: save") << quint32(0x2000) << false << false << false << 130 << false
                                         << "13738 frstSav 0" << true << 0;
    QTest::newRow("score changed: save") << quint32(0) << false << false << true << 130 << false
                                         << "13738 frstSav 0" << true << 0;
    // Cancelling with 131 leaves the game unsaved and returns error 353, which differs from
    // choosing not to save: 13736 below gives code 0.
    QTest::newRow("changed: cancel") << quint32(0x80) << false << false << false << 131 << false
                                     << "13738 frstSav 0" << false << 353;
    QTest::newRow("not worked: save") << quint32(0) << false << false << false << 13735 << false
                                      << "13737 frstSavNotWorked 1" << true << 0;
    QTest::newRow("not worked: don't save") << quint32(0) << false << false << false << 13736 << false
                                            << "13737 frstSavNotWorked 1" << false << 0;
    // The answer is the same 13735 that saves two rows above, but with dontAsk set nothing is
    // saved.
    QTest::newRow("not worked: kept answer") << quint32(0) << false << false << false << 13735 << true
                                             << "13737 frstSavNotWorked 1" << false << 0;
    QTest::newRow("completed, kept") << quint32(0x80) << true << false << false << 130 << false
                                     << "13739 frstSavCompltd 0" << true << 0;
    // With the erase option on, a completed game is saved without the close question; compare the
    // row above, which asks 13739.
    QTest::newRow("completed, erase asked later") << quint32(0x80) << true << true << false << 130 << false
                                                  << "" << true << 0;
    // 0x480 is 0x400 with the changed bit 0x80. The answer 131 would cancel if it were asked for,
    // so a save with code 0 shows that no question was put.
    QTest::newRow("from a saved game") << quint32(0x480) << false << false << false << 131 << false << ""
                                       << true << 0;
    QTest::newRow("saved through save-as") << quint32(0x100) << false << false << false << 131 << false << ""
                                           << false << 0;
  }
  void theQuestionFitsTheGame() {
    QFETCH(quint32, state);
    QFETCH(bool, completed);
    QFETCH(bool, askErase);
    QFETCH(bool, scoreChanged);
    QFETCH(int, answer);
    QFETCH(bool, fromSetting);
    QFETCH(QString, question);
    QFETCH(bool, saved);
    QFETCH(int, code);
    World w;
    w.game.state = state;
    w.game.completed = completed;
    w.game.scoreChanged = scoreChanged;
    w.App().User().completedAskErase.SetValue(Value(askErase ? 1 : 0));
    closeAnswer = answer;
    answeredFromSetting = fromSetting;
    Error result = w.App().SaveBeforeClose(&w.game, false);
    // Only the first question is compared; an empty log stands for the rows that expect no
    // question.
    QCOMPARE(asked.isEmpty() ? QString() : asked.first(), question);
    for (int title : titles) QCOMPARE(title, 13734);
    // The save must happen once and with flags 144, or not at all.
    QCOMPARE(w.game.savedWith, saved ? QList<int>{144} : QList<int>{});
    QVERIFY2(result.IsCode(IdNum(code)), qPrintable(QString(result.Text())));
    result.MarkSeen();
    // The option is switched back off so that it does not carry over into other tests.
    w.App().User().completedAskErase.SetValue(Value(0));
  }

  void nothingIsAskedWithoutAGameInPlay_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("task");
    QTest::addColumn<bool>("gift");
    QTest::newRow("not playing") << false << false << false;
    QTest::newRow("a batch task") << true << true << false;
    QTest::newRow("gift player") << true << false << true;
  }
  // The gift player still saves a changed game, without the question.
  void nothingIsAskedWithoutAGameInPlay() {
    QFETCH(bool, playing);
    QFETCH(bool, task);
    QFETCH(bool, gift);
    World w;
    w.game.playing = playing;
    // This state draws a question in an ordinary game, so an empty log is due to the row's own
    // condition.
    w.game.state = 0x80;
    // A pack name is what makes this a batch task, which neither asks nor saves.
    if (task) w.App().Task().packName = "make";
    w.App().giftPlayer = gift ? 1 : 0;
    QVERIFY(w.App().SaveBeforeClose(&w.game, true).IsOk());
    QVERIFY(asked.isEmpty());
    QCOMPARE(w.game.savedWith.size(), gift ? 1 : 0);
  }

  void aFailedSaveIsOfferedOnce_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("close anyway") << "yes" << true;
    QTest::newRow("stay") << "no" << false;
    QTest::newRow("Return keeps playing") << "return" << false;
    QTest::newRow("Escape keeps playing") << "escape" << false;
  }
  // The box says why the save failed and where the game was to go, and
  // only a click on Yes closes the game unsaved.
  void aFailedSaveIsOfferedOnce() {
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    World w;
    // The box text and the button captions are compared in English, so the language is fixed
    // before the box opens.
    langtest::EnglishScope english;
    QTemporaryDir dir;
    w.game.state = 0x80;
    w.game.savedFile = dir.filePath("Harbour.Kwzl5Save");
    // The error names a temporary file in the same directory as the saved game, so the details can
    // be checked for both the error text and the directory.
    w.game.saveResult = Error(IdNum(360), String(dir.filePath(".Harbour.Kwzl5Save.x1.tmp") + "\nNo space left on device"));
    closeAnswer = 130;
    QString text, details, preset;
    // The step must be handed over before ConfirmClose, which does not return until the modal box
    // is answered. It copies the texts while the box is open, since they are compared only
    // afterwards.
    boxtest::LoopDriver driver({[&] {
      auto* box = qobject_cast<QMessageBox*>(boxtest::OpenModal());
      if (!box) return;
      text = box->text();
      details = box->informativeText();
      preset = box->defaultButton() ? box->defaultButton()->text().trimmed() : QString();
      if (answer == "return") {
        QTest::keyClick(box, Qt::Key_Return);
      } else if (answer == "escape") {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        // The button is found by its translated caption, 135 for yes and 136 for no, so the click
        // does not depend on button order.
        const QString caption = Tr(IdNum(answer == "yes" ? 135 : 136));
        for (QAbstractButton* button : box->buttons())
          if (button->text().trimmed() == caption) button->click();
      }
    }});
    // The question before quitting: the program closes only when allowed.
    QCOMPARE(w.App().ConfirmClose(), closes);
    QCOMPARE(driver.Left(), 0);
    // The close question is asked once; the failure is then put by a real box, which the logging
    // functions do not see.
    QCOMPARE(asked, QStringList{"13738 frstSav 0"});
    QCOMPARE(text, QString("The game could not be saved. Close it anyway?"));
    QVERIFY2(details.contains(QString(w.game.saveResult.Text())), qPrintable(details));
    QVERIFY2(details.contains(dir.path()), qPrintable(details));
    QCOMPARE(preset, QString("No"));
    // ConfirmClose only gives permission: even after "yes" the game itself has not been closed.
    QVERIFY(w.game.closedKeeping.isEmpty());
    w.game.saveResult.MarkSeen();
  }

  void closingEndsTheGame_data() {
    QTest::addColumn<bool>("askErase");
    QTest::addColumn<int>("eraseAnswer");
    QTest::addColumn<bool>("erased");
    QTest::newRow("no erase question") << false << 0 << false;
    QTest::newRow("erase") << true << 132 << true;
    QTest::newRow("keep") << true << 133 << false;
  }
  // Closing a completed game may delete its saved file; the score ends and
  // the game closes keeping its set-up.
  void closingEndsTheGame() {
    QFETCH(bool, askErase);
    QFETCH(int, eraseAnswer);
    QFETCH(bool, erased);
    World w;
    QTemporaryDir dir;
    const QString file = dir.filePath("game.KwzlSave");
    QFile made(file);
    // A real file is needed, because erasing is judged by whether it still exists.
    QVERIFY(made.open(QIODevice::WriteOnly));
    made.close();
    w.game.completed = true;
    w.game.savedFile = file;
    w.App().User().completedAskErase.SetValue(Value(askErase ? 1 : 0));
    closeAnswer = 130;
    boxAnswer = eraseAnswer;
    QVERIFY(w.App().SaveBeforeClose(&w.game, true).IsOk());
    QCOMPARE(QFileInfo::exists(file), !erased);
    // The erase question must appear exactly when the option is on; without it the file stays
    // whatever the answer holds.
    QCOMPARE(asked.contains("box 12536 770"), askErase);
    QCOMPARE(w.game.finished, 1);
    // The one entry, true, shows that the game was closed once and with its set-up kept.
    QCOMPARE(w.game.closedKeeping, QList<bool>{true});
    w.App().User().completedAskErase.SetValue(Value(0));
  }

  // The erase question's two answers carry the player's words, not the
  // bare button ids.
  void theEraseQuestionNamesItsAnswers() {
    QFile list(QStringLiteral(ZE4_LANG_DIR "/en.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QString question;
    while (!list.atEnd()) {
      const QString line = QString::fromUtf8(list.readLine()).trimmed();
      // The list holds an id, a tab and the text on each matching line. "12536" and the tab are
      // six characters, so mid(6) is the text alone.
      if (line.startsWith(QLatin1String("12536\t"))) question = line.mid(6);
    }
    QVERIFY(!question.isEmpty());
    // The box receives only the text and the button value 770, the pair that the erase question
    // logs above, without the text id.
    MessageBox box(nullptr, String(question), 770);
    QStringList captions;
    const CtlDefs& buttons = box.BaseMessageBox::buttons;
    for (int i = 0; i < buttons.Count(); ++i)
      captions << QStringLiteral("%1 %2").arg(buttons.At(i).id.Get()).arg(QString(buttons.At(i).prms.caption));
    // Sorting makes the comparison independent of the order in which the box lays out its buttons.
    captions.sort();
    QCOMPARE(captions, QStringList({"132 Delete", "133 Keep"}));
    // A brace left in the shown text would mean that part of the list's markup had reached the
    // player.
    QVERIFY(!box.text().contains(QLatin1Char('{')));
  }
};

ZE4_TEST(TestSaveBeforeClose)
#include "test_SaveBeforeClose.moc"
