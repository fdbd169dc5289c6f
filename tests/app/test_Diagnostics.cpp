/*
 * Tests the diagnostics report by letting the application show it and reading the text back from
 * the debug window line by line. A report test first builds a ReportWorld, which swaps in a
 * recording error reporter and a quiet system tool, then sets up services, settings or a game,
 * calls ShowDiagnostics and searches the lines. Codes given to the reporter land in a file-wide
 * list that ReportWorld empties at its start. The masking rule and the settings write test are
 * also called directly, without a window.
 */
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWidgets/QTextEdit>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/window/DebugWindow.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/GameTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::FakeGame;
using kwtest::ServicesScope;

namespace {

// File-wide because the reporter is a plain function with no object to keep its codes in.
QList<int> reported;
void Note(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

// The report's text, and the system tool it runs, for one test.
class ReportWorld {
 public:
  // Members are set in the order of their declaration, so the old reporter, tool and limit are
  // saved before the body changes the tool.
  ReportWorld() : previous(SetErrorReporter(Note)), tool(KwApp::diagnosticsFileTool), limit(KwApp::diagnosticsToolLimitMs) {
    reported.clear();
    // The standard command "true" prints nothing and succeeds at once, so a report does not depend
    // on a real tool's output.
    KwApp::diagnosticsFileTool = String("true");
  }
  ~ReportWorld() {
    KwApp::diagnosticsFileTool = tool;
    KwApp::diagnosticsToolLimitMs = limit;
    SetErrorReporter(previous);
    // The settings member still exists while this body runs, so its application can be asked for
    // the window.
    if (QWidget* window = settings.App().debugWindow) window->hide();
  }
  // With no window or no text view the list is empty, so a search gives -1 and the test fails
  // instead of crashing.
  QStringList Lines() {
    auto* view = settings.App().debugWindow ? settings.App().debugWindow->findChild<QTextEdit*>() : nullptr;
    return view ? view->toPlainText().split('\n') : QStringList();
  }

  SettingsWorld settings;

 private:
  ReportErrorFn previous;
  String tool;
  int limit;
};

// Gives the first match, or -1. Callers that check the order rely on -1 being lower than every
// real index.
int IndexOfPrefix(const QStringList& lines, const QString& prefix) {
  for (int i = 0; i < lines.size(); ++i)
    if (lines.at(i).startsWith(prefix)) return i;
  return -1;
}

}  // namespace

class TestDiagnostics : public QObject {
  Q_OBJECT

 private slots:
  // Which settings the report masks: account names and whatever holds a
  // key, a password, a token or a secret; nothing else.
  void secretSettings_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("secret");
    QTest::newRow("an account") << "Account/0" << true;
    QTest::newRow("the current account") << "Account/current" << true;
    QTest::newRow("an add-on key") << "addOnKey" << true;
    QTest::newRow("a grouped key") << "net/serviceKey" << true;
    QTest::newRow("a password") << "proxyPassword" << true;
    QTest::newRow("a token") << "sessionToken" << true;
    // This name contains "Key" inside "Keyboard", so a bare search for that word would mask too
    // much.
    QTest::newRow("the keyboard mouse") << "mouseByKeyboard" << false;
    QTest::newRow("an option") << "showScore" << false;
    // "Account" counts as a group at the start of the key, not as a piece of a longer name.
    QTest::newRow("an account-like name elsewhere") << "defs/Accounting" << false;
  }
  void secretSettings() {
    QFETCH(QString, key);
    QFETCH(bool, secret);
    QCOMPARE(KwApp::IsSecretSetting(key), secret);
  }

  // The write test reads back what it wrote and leaves the key "test" as it
  // found it: absent, or with the player's value.
  void theWriteTestLeavesTheSettings_data() {
    // An invalid QVariant means that the key is absent from the file before the test.
    QTest::addColumn<QVariant>("before");
    QTest::newRow("no test key") << QVariant();
    QTest::newRow("a test key of the player") << QVariant(QString("mine"));
  }
  void theWriteTestLeavesTheSettings() {
    QFETCH(QVariant, before);
    QTemporaryDir dir;
    const QString file = dir.filePath("s.ini");
    {
      // The inner block ends this object's life, which writes its values to the file before the
      // next one opens it.
      QSettings first(file, QSettings::IniFormat);
      first.setValue("kept", 5);
      if (before.isValid()) first.setValue("test", before);
    }
    QSettings settings(file, QSettings::IniFormat);
    QVERIFY(KwApp::SettingsWriteTest(settings));
    // Within one process Qt keeps QSettings objects on the same file in step, so this one sees
    // what the write test left even if it is not on disk yet.
    QSettings after(file, QSettings::IniFormat);
    QCOMPARE(after.value("test"), before);
    // The value alone cannot tell an absent key from one stored with an invalid value, so presence
    // is checked too.
    QCOMPARE(after.contains("test"), before.isValid());
    QCOMPARE(after.value("kept").toInt(), 5);
  }

  // Settings whose file cannot be written fail the test.
  void anUnwritableFileFailsTheWriteTest() {
    // Folders cannot be created under /proc, even by root, so the failure does not depend on who
    // runs the tests.
    QSettings settings(QString("/proc/no-such-folder/s.ini"), QSettings::IniFormat);
    QVERIFY(!KwApp::SettingsWriteTest(settings));
  }

  // The report in its order, masking secrets; a second report replaces the
  // first in the same window.
  void theReport() {
    ReportWorld world;
    KwApp& app = world.settings.App();
    world.settings.User().setValue("showScore", 2);
    world.settings.User().setValue("Account/0", "alice@example.org");
    world.settings.User().setValue("addOnKey", "ABCDEFGHIJK");
    world.settings.Common().setValue("def", "0x5,x");
    KwAppServices services;
    services.osVersion = [](int* major, int* minor, int* patch) { *major = 12, *minor = 3, *patch = 1; };
    services.dirPuzzles = []() { return String(QDir::tempPath()); };
    ServicesScope scope(services);

    app.ShowDiagnostics();
    QWidget* first = app.debugWindow;
    app.ShowDiagnostics();
    // The same address shows that the window was reused, and the single heading below shows that
    // the old text was replaced and not added to.
    QCOMPARE(app.debugWindow.data(), first);
    const QStringList lines = world.Lines();
    QCOMPARE(lines.count("--- Diagnostics ---"), 1);
    const QStringList order{"--- Diagnostics ---", "mid:", "Screen: ", "ScaleHiRes: val:", "Os vers: 12.3.1",
                            "Exe dir: ", "Exe vers: ", "Mac file:", "FS:DirGlobal: ", "Sys:UserDocs: ",
                            "root: /", "Puzzles::" + QDir::tempPath(), "Global settings: ", "User settings: ",
                            "--- GSetts ---", "def=0x5,x", "--- USetts ---"};
    // Starting at -1 makes a missing first line fail as well, since -1 > -1 is false. Each later
    // line must come strictly after the one before, so "def=0x5,x" has to stand between the two
    // settings headings.
    int at = -1;
    for (const QString& prefix : order) {
      const int found = IndexOfPrefix(lines, prefix);
      QVERIFY2(found > at, qPrintable(prefix));
      at = found;
    }
    QVERIFY(lines.contains("showScore=2"));
    // The two secrets have 17 and 11 characters but both become eight stars, so the mask does not
    // give away the length.
    QVERIFY(lines.contains("Account/0=********"));
    QVERIFY(lines.contains("addOnKey=********"));
    // The whole text is searched, so a secret that slips out on some other line is caught too.
    QVERIFY(!lines.join('\n').contains("alice"));
    QVERIFY(!lines.join('\n').contains("ABCDEFGHIJK"));
    QVERIFY(!lines.join('\n').contains("UNWRITABLE"));
    QCOMPARE(IndexOfPrefix(lines, "---------------- PUZZLE"), -1);
    // The report runs the write test on the real user settings, and its key must be gone
    // afterwards.
    QVERIFY(!world.settings.User().contains("test"));
    QVERIFY(reported.isEmpty());
  }

  // Without the system's facts the report says so.
  void unknownFacts() {
    ReportWorld world;
    ServicesScope scope;
    world.settings.App().ShowDiagnostics();
    const QStringList lines = world.Lines();
    QVERIFY(lines.contains("Os vers: unknown"));
    QVERIFY(lines.contains("Puzzles::unknown"));
  }

  // A game in play adds its files; one that cannot be written says why.
  void thePuzzleSection_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("writable");
    QTest::newRow("not playing") << false << true;
    QTest::newRow("a writable save") << true << true;
    QTest::newRow("an unwritable save") << true << false;
  }
  void thePuzzleSection() {
    QFETCH(bool, playing);
    QFETCH(bool, writable);
    ReportWorld world;
    QTemporaryDir dir;
    FakeGame game;
    game.playing = playing;
    game.puzzleFile = String(dir.filePath("p.puz"));
    game.savedFile = writable ? String(dir.filePath("p.save")) : String("/no/such/folder/p.save");
    world.settings.App().SetGame(&game);
    world.settings.App().ShowDiagnostics();
    // The game is destroyed before the world, so the application must let go of its pointer first.
    world.settings.App().SetGame(nullptr);
    const QStringList lines = world.Lines();
    const int section = IndexOfPrefix(lines, "---------------- PUZZLE");
    QCOMPARE(section >= 0, playing);
    // Without a section the index is -1, and the lines counted from it below would be the wrong
    // ones.
    if (!playing) return;
    QCOMPARE(lines.at(section + 1), "File: " + dir.filePath("p.puz"));
    QCOMPARE(lines.at(section + 2), QString("Save: " + QString(game.savedFile)));
    QCOMPARE(lines.at(section + 3).startsWith("********UNWRITABLE "), !writable);
    // Finding out whether the save can be written must not leave a new file behind.
    QVERIFY(!QFileInfo::exists(dir.filePath("p.save")));
  }

  // User settings that cannot be written get their line and no write test.
  void unwritableUserSettings() {
    ReportWorld world;
    auto readOnly = std::make_unique<Settings>(String("/proc/no-such-folder/user.ini"), true);
    QVERIFY(!readOnly->isWritable());
    // Swapping trades ownership both ways. The second swap returns the world's own settings before
    // the world is torn down.
    std::swap(readOnly, world.settings.App().UserSettingsSlot());
    world.settings.App().ShowDiagnostics();
    std::swap(readOnly, world.settings.App().UserSettingsSlot());
    const QStringList lines = world.Lines();
    const int user = IndexOfPrefix(lines, "User settings: ");
    QCOMPARE(lines.at(user + 1), QString("********UNWRITABLE********"));
  }

  // A system tool that hangs is stopped at its time limit: the report goes
  // on without its output and the failure reaches the player.
  void aHangingToolIsStopped() {
    ReportWorld world;
    QTemporaryDir dir;
    const QString script = dir.filePath("hang");
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // With exec the sleep takes over the shell's process, so stopping the tool stops the sleep and
    // leaves no child running.
    file.write("#!/bin/sh\nexec sleep 60\n");
    // Closing writes out the script, and Linux can refuse to run a file that is still open for
    // writing.
    file.close();
    // A script needs the read right as well, because its interpreter has to open it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    KwApp::diagnosticsFileTool = String(script);
    KwApp::diagnosticsToolLimitMs = 200;
    world.settings.App().ShowDiagnostics();
    const QStringList lines = world.Lines();
    // The whole line must match, so nothing from the tool may follow the colon.
    QVERIFY(lines.contains("Mac file:"));
    QVERIFY(IndexOfPrefix(lines, "--- USetts ---") >= 0);
    QCOMPARE(reported, QList<int>{389});
  }
};

ZE4_TEST(TestDiagnostics)
#include "test_Diagnostics.moc"
