// The common data folder as the application opens its settings, before the
// translator exists: it is the player's own data folder, made when missing,
// and one the program cannot write is shown to the player once, by the
// start's folder check, and by nothing else.

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/PostQueue.h"
#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Application.h"
#include "gallery/KwDirLocations.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

namespace {

QStringList shown;
void NoteProblem(const String& text) { shown << QString(text); }

QList<int> reported;
void NoteReport(ErrorData& record, const String&) {
  reported << int(record.Code().Value());
  record.SetFlag(ErrorData::Reported);
}

bool NoTranslatorYet() { return false; }

// XDG_DATA_HOME for one test.
class DataHome {
 public:
  explicit DataHome(const QString& path) : old(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", QFile::encodeName(path));
  }
  ~DataHome() { qputenv("XDG_DATA_HOME", old); }

 private:
  QByteArray old;
};

}  // namespace

class TestKwDirLocations : public QObject {
  Q_OBJECT

 private slots:
  void theCommonFolderIsCheckedAsTheSettingsOpen_data() {
    QTest::addColumn<bool>("writable");
    QTest::newRow("a folder of the player's, made anew") << true;
    QTest::newRow("a folder no account can make") << false;
  }
  void theCommonFolderIsCheckedAsTheSettingsOpen() {
    QFETCH(bool, writable);
    QTemporaryDir dir;
    // A plain file where the folder's parent should be stops root as well.
    const QString blocker = dir.filePath("plain");
    ze4test::WriteFile(blocker);
    const QString folder = writable ? dir.filePath("own/data") : blocker + "/data";
    DataHome home(folder);
    KwDirLocations locations(String("Tesselmarquin.ini"));
    QCOMPARE(DirLocations::Get(), static_cast<DirLocations*>(&locations));

    DirLocations::Services early;
    early.hasTranslator = &NoTranslatorYet;
    const DirLocations::Services priorServices = DirLocations::SetServices(early);
    const ReportErrorFn priorReporter = SetErrorReporter(&NoteReport);
    const KwDirLocations::ProblemBox priorBox = KwDirLocations::SetProblemBox(&NoteProblem);
    shown.clear();
    reported.clear();
    bool usable = false;
    {
      SettingsWorld world;
      // As the application's construction finds it: no settings yet.
      world.App().CommonSettingsSlot().reset();
      { Error opened = OpenSettings(world.App()); }
      DiscardQueue();
      // The start's folder check, once the translator is there.
      usable = KwDirLocations::CheckRegistered();
    }
    KwDirLocations::SetProblemBox(priorBox);
    SetErrorReporter(priorReporter);
    DirLocations::SetServices(priorServices);

    QCOMPARE(usable, writable);
    QCOMPARE(reported, QList<int>());
    if (writable) {
      QCOMPARE(shown, QStringList());
      QVERIFY(QFileInfo(folder + "/Tesselmarquin.ini").isFile());
    } else {
      QCOMPARE(shown.size(), 1);
      QVERIFY2(shown.first().contains("* " + folder + "\n"), qPrintable(shown.first()));
    }
  }
};

ZE4_TEST(TestKwDirLocations)
#include "test_KwDirLocations.moc"
