// The diagnostics window: the lines it shows in each state of the game, the
// settings store it cannot write, the text it copies, and what its buttons
// and double clicks open.

#include <unistd.h>

#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QPushButton>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/obj/EvnInput.h"
#include "Ze4/win/controls/Label.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/Settings.h"
#include "app/AppSeams.h"
#include "app/KwApp.h"
#include "board/desk/AutoPlayer.h"
#include "board/desk/KwAppDesk.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/puzzle/GridPuzzleKit.h"
#include "tests/windows/install/utility/UtilityTestKit.h"
#include "windows/install/WDebugInfo.h"

namespace {

constexpr const char* kUnprivileged = "ZE4_TEST_UNPRIVILEGED";

// The stores, the puzzles folder and the previous settings' place in the
// test's own folder while it lives.
struct InfoWorld {
  InfoWorld() {
    Application* app = Application::Get();
    keptCommon = std::move(app->CommonSettingsSlot());
    keptUser = std::move(app->UserSettingsSlot());
    QDir(dir.path()).mkpath(QStringLiteral("common"));
    QDir(dir.path()).mkpath(QStringLiteral("user"));
    QDir(dir.path()).mkpath(QStringLiteral("puzzles"));
    app->CommonSettingsSlot() = std::make_unique<Settings>(String(dir.filePath("common/common.ini")), true);
    app->UserSettingsSlot() = std::make_unique<Settings>(String(dir.filePath("user/user.ini")), true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.filePath("system"));
    keptServices = KwApp::Services();
    KwAppServices services = keptServices;
    const QString puzzles = dir.filePath("puzzles");
    static QString puzzlesFolder;
    puzzlesFolder = puzzles;
    services.dirPuzzles = [] { return String(puzzlesFolder); };
    KwApp::SetServices(services);
    keptTool = WDebugInfo::fileTool;
    WDebugInfo::fileTool = String("true");
    keptModifiers = KwAppDesk::keyModifiers;
    KwAppDesk::keyModifiers = [] { return 0; };
  }
  ~InfoWorld() {
    Application* app = Application::Get();
    app->CommonSettingsSlot() = std::move(keptCommon);
    app->UserSettingsSlot() = std::move(keptUser);
    KwApp::SetServices(keptServices);
    WDebugInfo::fileTool = keptTool;
    KwAppDesk::keyModifiers = keptModifiers;
    StopAutoPlayer();
    QFile::setPermissions(dir.filePath("common"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    utiltest::Sweep();
  }
  QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

  QTemporaryDir dir;
  std::unique_ptr<Settings> keptCommon;
  std::unique_ptr<Settings> keptUser;
  KwAppServices keptServices;
  String keptTool;
  int (*keptModifiers)() = nullptr;
};

// Runs the window, does the body while it is open; the label texts as the
// window showed them.
QStringList Shown(std::function<void(WDebugInfo*)> body = nullptr) {
  QStringList texts;
  utiltest::WhileOpen<WDebugInfo>([&](WDebugInfo* window) {
    texts = utiltest::LabelTexts(window);
    if (body) body(window);
  });
  new WDebugInfo(nullptr);
  utiltest::Sweep();
  return texts;
}

bool AnyStarts(const QStringList& texts, const QString& start) {
  for (const QString& text : texts)
    if (text.startsWith(start)) return true;
  return false;
}

void DoubleClick(WDebugInfo* window, QLabel* label) {
  QVERIFY(label);
  EvnCtl ctl(static_cast<Object*>(static_cast<Label*>(label)), EvnCtl::FromMouse);
  ctl.mou.action = UsrMouDoubleClick;
  ctl.mou.code = 0;
  SendEvn(ctl, window);
}

QWidget* ButtonOf(QWidget* window, int id) {
  for (QPushButton* button : window->findChildren<QPushButton*>())
    if (auto* widget = dynamic_cast<AWidget*>(button); widget && widget->GetId().Is(id)) return button;
  return nullptr;
}

}  // namespace

class TestWDebugInfo : public QObject {
  Q_OBJECT

 private slots:
  // The puzzle's line while one is played, else the gallery's when there is
  // one, else neither.
  void theGameAndTheGallery_data() {
    QTest::addColumn<bool>("playing");
    QTest::addColumn<bool>("gallery");
    QTest::addColumn<bool>("puzzleLine");
    QTest::addColumn<bool>("galleryLine");
    QTest::newRow("neither") << false << false << false << false;
    QTest::newRow("a gallery") << false << true << false << true;
    QTest::newRow("playing") << true << false << true << false;
    QTest::newRow("playing, with a gallery") << true << true << true << false;
  }
  void theGameAndTheGallery() {
    QFETCH(bool, playing);
    QFETCH(bool, gallery);
    QFETCH(bool, puzzleLine);
    QFETCH(bool, galleryLine);
    InfoWorld world;
    gridtest::GridPuzzle puzzle(2, 2);
    Puzzle* prior = Puzzle::Current();
    if (playing) Puzzle::SetCurrent(&puzzle);
    KwAppDesk* desk = KwAppDesk::Get();
    std::unique_ptr<Window> shelf;
    if (gallery) {
      shelf = std::make_unique<Window>(nullptr, WPrms());
      auto* list = new QListView(shelf.get());
      list->setModel(new QStringListModel(list));
      shelf->resize(400, 300);
      desk->gallery = shelf.get();
    }
    const QStringList texts = Shown();
    Puzzle::SetCurrent(prior);
    desk->gallery = nullptr;
    QCOMPARE(AnyStarts(texts, QStringLiteral("Puzzle size ")), puzzleLine);
    QCOMPARE(AnyStarts(texts, QStringLiteral("Gallery> ")), galleryLine);
    if (galleryLine) {
      const QString line = *std::find_if(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Gallery> "); });
      QVERIFY2(line.contains(QStringLiteral(" thumb: 0,0 ")), qPrintable(line));
    }
  }

  // "Current Path" is the home folder, whatever the working folder.
  void theHomeFolderStandsAsCurrentPath() {
    InfoWorld world;
    const QString kept = QDir::currentPath();
    QDir::setCurrent(world.Path("puzzles"));
    const QStringList texts = Shown();
    QDir::setCurrent(kept);
    QVERIFY(AnyStarts(texts, QStringLiteral("Exe dir:\t")));
    bool found = false;
    for (const QString& text : texts)
      if (text.startsWith(QStringLiteral("Exe dir:\t"))) found = text.endsWith(QStringLiteral("Current Path:") + QDir::homePath() + QLatin1Char(' '));
    QVERIFY(found);
  }

  // A common store that cannot be written shows the mark between its path
  // and its button; writable stores show none. As root the test runs again
  // without the capabilities that let root write anywhere.
  void aReadOnlyCommonStore() {
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty(kUnprivileged)) {
      const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
      if (setpriv.isEmpty()) QSKIP("running as root without setpriv: a read-only store is writable to root");
      QProcess child;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      environment.insert(QLatin1String(kUnprivileged), QStringLiteral("1"));
      child.setProcessEnvironment(environment);
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(setpriv, {QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                            QCoreApplication::applicationFilePath(), QStringLiteral("-class"), QStringLiteral("TestWDebugInfo"),
                            QStringLiteral("aReadOnlyCommonStore")});
      QVERIFY(child.waitForFinished(120000));
      QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, child.readAll().constData());
      return;
    }
    InfoWorld world;
    {
      const QStringList texts = Shown();
      QVERIFY2(!texts.contains(QLatin1String(WDebugInfo::kUnwritable)), qPrintable(texts.join('|')));
    }
    Application* app = Application::Get();
    SetSettingValue(*app->CommonSettings(), String("k"), QStringLiteral("v"));
    SyncSettings(*app->CommonSettings());
    QFile::setPermissions(world.Path("common/common.ini"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile::setPermissions(world.Path("common"), QFile::ReadOwner | QFile::ExeOwner);
    app->CommonSettingsSlot() = std::make_unique<Settings>(String(world.Path("common/common.ini")), true);
    QVERIFY(!app->CommonSettings()->isWritable());
    int pathX = -1, markX = -1, buttonX = -1, marks = 0;
    Shown([&](WDebugInfo* window) {
      for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text().startsWith(QStringLiteral("Global settings> "))) pathX = label->mapTo(window, QPoint()).x();
        if (label->text() == QLatin1String(WDebugInfo::kUnwritable)) {
          ++marks;
          markX = label->mapTo(window, QPoint()).x();
        }
      }
      if (QWidget* button = ButtonOf(window, WDebugInfo::kOpenCommon)) buttonX = button->mapTo(window, QPoint()).x();
    });
    QCOMPARE(marks, 1);
    QVERIFY(pathX >= 0);
    QVERIFY2(pathX < markX && markX < buttonX, qPrintable(QStringLiteral("%1 %2 %3").arg(pathX).arg(markX).arg(buttonX)));
  }

  // The copied text begins with a line break, joins the labels of a row by
  // four blanks and holds no button's caption.
  void copyGivesTheLabelsText() {
    InfoWorld world;
    langtest::EnglishScope english;
    QGuiApplication::clipboard()->clear();
    QStringList captions;
    Shown([&](WDebugInfo* window) {
      for (QPushButton* button : window->findChildren<QPushButton*>()) captions << button->text();
      SendCommand(window, IdNum(WDebugInfo::kCopy));
    });
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QLatin1Char('\n')));
    QVERIFY2(copied.contains(QStringLiteral("    \tOs vers:\t ")), qPrintable(copied));
    QVERIFY(copied.contains(QStringLiteral("\nroot:\t")));
    QCOMPARE(captions.size(), 8);
    for (const QString& caption : captions)
      QVERIFY2(!caption.isEmpty() && !copied.contains(caption), qPrintable(caption));
  }

  // A double click opens what a line names after its ">": a folder itself,
  // a file's folder; a line without ">" opens nothing.
  void doubleClicksOpenFolders_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("opened");
    QTest::newRow("root") << "root:\t" << "";
    QTest::newRow("puzzles") << "Puzzles>" << "puzzles";
    QTest::newRow("user settings") << "User settings> " << "user";
  }
  void doubleClicksOpenFolders() {
    QFETCH(QString, line);
    QFETCH(QString, opened);
    InfoWorld world;
    utiltest::OpenedRecorder recorder;
    Shown([&](WDebugInfo* window) { DoubleClick(window, utiltest::LabelStarting(window, line)); });
    const QStringList expected = opened.isEmpty() ? QStringList() : QStringList{QDir(world.Path(qPrintable(opened))).absolutePath()};
    QCOMPARE(recorder.folders, expected);
    QVERIFY(recorder.urls.isEmpty());
  }

  // A double click in the top 30 pixels closes the window and starts the
  // automatic player; one lower does nothing.
  void theHiddenGesture_data() {
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("closes");
    QTest::newRow("at the top") << 0 << true;
    QTest::newRow("y 29") << 29 << true;
    QTest::newRow("y 30") << 30 << false;
  }
  void theHiddenGesture() {
    QFETCH(int, y);
    QFETCH(bool, closes);
    InfoWorld world;
    StopAutoPlayer();
    bool open = true;
    Shown([&](WDebugInfo* window) {
      EvnMou mou;
      mou.action = UsrMouDoubleClick;
      mou.code = 0;
      mou.pos = Point(40, y);
      SendEvn(mou, window);
      open = utiltest::OpenWindow<WDebugInfo>() == window;
    });
    QCOMPARE(!open, closes);
    QCOMPARE(AutoPlayer::Running() != nullptr, closes);
    StopAutoPlayer();
  }

  // The settings buttons open the file, or with Control its folder; the
  // folder buttons open their folder.
  void theButtonsOpenFilesAndFolders_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("control");
    QTest::addColumn<QString>("opened");
    QTest::newRow("user settings") << int(WDebugInfo::kOpenUser) << false << "user/user.ini";
    QTest::newRow("its folder with Control") << int(WDebugInfo::kOpenUser) << true << "user";
    QTest::newRow("common settings") << int(WDebugInfo::kOpenCommon) << false << "common/common.ini";
  }
  void theButtonsOpenFilesAndFolders() {
    QFETCH(int, button);
    QFETCH(bool, control);
    QFETCH(QString, opened);
    InfoWorld world;
    if (control) KwAppDesk::keyModifiers = [] { return int(Qt::ControlModifier); };
    utiltest::OpenedRecorder recorder;
    Shown([&](WDebugInfo* window) { SendCommand(window, IdNum(button)); });
    QCOMPARE(recorder.urls, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(world.Path(qPrintable(opened))).absoluteFilePath())});
  }

  // A web-service log without a name opens nothing.
  void aLogWithoutNameOpensNothing() {
    InfoWorld world;
    utiltest::OpenedRecorder recorder;
    const QStringList texts = Shown([](WDebugInfo* window) { SendCommand(window, IdNum(WDebugInfo::kOpenLog)); });
    QVERIFY(recorder.urls.isEmpty());
    QVERIFY(texts.contains(QStringLiteral("CloudLogs > \t")));
  }
};

ZE4_TEST(TestWDebugInfo)
#include "test_WDebugInfo.moc"
