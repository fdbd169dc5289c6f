// The creator window: which pictures a mystery puzzle may be made of, the
// list of pictures used already, the search's cancel and the close during
// a search, which dialogs hide the window, and the broadcasts and the
// desk's command that end and open it.

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnCommand.h"
#include "Ze4/win/shell/Translator.h"
#include "app/graphics/GameDrawing.h"
#include "app/options/UserOptions.h"
#include "board/desk/KwAppDesk.h"
#include "tests/LangTestKit.h"
#include "tests/TestRegistry.h"
#include "tests/windows/creator/desk/CreatorTestKit.h"
#include "windows/creator/WCreaPuz.h"

using namespace creatortest;

namespace {

// "folder/name.jpg:WxH" written under the root; the picture's path.
QString WriteSpec(const QString& root, const QString& spec) {
  const QStringList parts = spec.split(QLatin1Char(':'));
  const QStringList size = parts.value(1).split(QLatin1Char('x'));
  return WritePicture(root + QLatin1Char('/') + parts.value(0), size.value(0).toInt(), size.value(1).toInt());
}

// A failure is the test's to show, not a box that waits for an answer.
bool Added(const QString& path) {
  Error added = AddCreatedMystery(String(path));
  const bool ok = added.IsOk();
  added.MarkSeen();
  return ok;
}

// Runs the window modally until the body is done; the body's window.
void RunCreator(std::function<void(WCreaPuz*)> body, bool* found = nullptr) {
  WhileCreatorOpen(std::move(body), found);
  new WCreaPuz(nullptr, String(), 0);
  Sweep();
}

}  // namespace

class TestWCreaPuz : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { english = std::make_unique<langtest::EnglishScope>(); }
  void cleanupTestCase() { english.reset(); }
  void init() { ForgetMysteries(); }

  void mysteryPick_data() {
    QTest::addColumn<QStringList>("pictures");
    // Recorded as used before the search, as the list names them.
    QTest::addColumn<QStringList>("used");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<int>("warning");
    QTest::newRow("no JPEG at any depth") << QStringList{"a/b/x.png:700x700", "a/y.jpeg:700x700", "z.bmp:700x700"}
                                          << QStringList() << QString() << int(WCreaPuz::TextNoneFound);
    QTest::newRow("every JPEG used") << QStringList{"a/p.jpg:700x700", "q.jpg:800x700"}
                                     << QStringList{"a/p.jpg", "q.jpg"} << QString() << int(WCreaPuz::TextAllUsed);
    QTest::newRow("only 600 x 800") << QStringList{"a/p.jpg:600x800", "b/q.jpg:600x800"} << QStringList() << QString()
                                    << int(WCreaPuz::TextNoneFound);
    QTest::newRow("capital JPG is a candidate")
        << QStringList{"deep/er/P.JPG:700x700", "n.jpeg:700x700", "m.png:700x700"} << QStringList()
        << QString("deep/er/P.JPG") << 0;
    QTest::newRow("601 x 601 is taken") << QStringList{"s.jpg:601x601"} << QStringList() << QString("s.jpg") << 0;
    QTest::newRow("600 x 1200 is not") << QStringList{"t.jpg:600x1200"} << QStringList() << QString()
                                       << int(WCreaPuz::TextNoneFound);
    QTest::newRow("a use in other letter case counts")
        << QStringList{"Pic.jpg:700x700"} << QStringList{"PIC.JPG"} << QString() << int(WCreaPuz::TextAllUsed);
    QTest::newRow("the unused one is taken") << QStringList{"a.jpg:700x700", "b.jpg:700x700"} << QStringList{"a.jpg"}
                                             << QString("b.jpg") << 0;
  }
  // The search takes a random JPEG of more than 600 pixels each way that no
  // mystery puzzle used, or warns why there is none.
  void mysteryPick() {
    QFETCH(QStringList, pictures);
    QFETCH(QStringList, used);
    QFETCH(QString, picked);
    QFETCH(int, warning);
    QTemporaryDir dir;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    for (const QString& spec : pictures) WriteSpec(root, spec);
    for (const QString& name : used) QVERIFY(Added(root + QLatin1Char('/') + name));
    DialogScope dialogs;
    QString path;
    bool gotImage = false;
    bool found = false;
    RunCreator(
        [&](WCreaPuz* window) {
          String chosen;
          std::unique_ptr<KwImage> image(window->PickRandomImage(String(root), chosen));
          gotImage = image != nullptr;
          path = chosen;
          QCOMPARE(window->BusyCount(), 0);
        },
        &found);
    QVERIFY(found);
    QCOMPARE(gotImage, !picked.isEmpty());
    QCOMPARE(path, picked.isEmpty() ? QString() : root + QLatin1Char('/') + picked);
    QCOMPARE(dialogs.warnings, warning ? QStringList{QString(Tr(IdNum(warning)))} : QStringList());
  }

  // A folder reached only through a link is not searched: a link back up
  // the tree would make the walk endless.
  void linkedFoldersAreNotFollowed() {
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    WritePicture(elsewhere.path() + "/far.jpg", 700, 700);
    QVERIFY(QFile::link(elsewhere.path(), root + "/linked"));
    QVERIFY(QFile::link(root, root + "/up"));
    DialogScope dialogs;
    bool gotImage = true;
    RunCreator([&](WCreaPuz* window) {
      String chosen;
      std::unique_ptr<KwImage> image(window->PickRandomImage(String(root), chosen));
      gotImage = image != nullptr;
    });
    QVERIFY(!gotImage);
    QCOMPARE(dialogs.warnings, QStringList{QString(Tr(IdNum(WCreaPuz::TextNoneFound)))});
  }

  // Without a list every picture is unused; a mystery puzzle written adds
  // its picture's path as the list's one line.
  void theUsedList() {
    QTemporaryDir dir;
    const QString picture = WritePicture(dir.path() + "/one.jpg", 700, 700);
    QVERIFY(!WCreaPuz::CreatedMysteryFile().Exists());
    QVERIFY(!WCreaPuz::IsMysteryUsed(String(picture)));
    QVERIFY(Added(picture));
    QFile list(WCreaPuz::CreatedMysteryFile().AbsoluteFilePath());
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(list.readAll()), picture + QLatin1Char('\n'));
    QVERIFY(WCreaPuz::IsMysteryUsed(String(picture)));
    QVERIFY(!WCreaPuz::IsMysteryUsed(String(dir.path() + "/other.jpg")));
  }

  // The cancel button stops the search: no picture, no warning, and the
  // buttons and the status line are as before the search.
  void aCancelResetsTheWindow() {
    QTemporaryDir dir;
    WritePicture(dir.path() + "/a/b/fine.jpg", 700, 700);
    DialogScope dialogs;
    dialogs.folderAnswer = dir.path();
    bool cancelShown = false;
    bool mysteryShown = true;
    QString status;
    bool mysteryAfter = false;
    bool cancelAfter = true;
    dialogs.duringFolder = [&] {
      WCreaPuz* window = OpenWindow<WCreaPuz>();
      if (!window) return;
      cancelShown = window->IsChildVisible(IdNum(WCreaPuz::CmdCancelSearch));
      mysteryShown = window->IsChildVisible(IdNum(WCreaPuz::CmdMystery));
      SendCommand(window, IdNum(WCreaPuz::CmdCancelSearch));
    };
    RunCreator([&](WCreaPuz* window) {
      SendCommand(window, IdNum(WCreaPuz::CmdMystery));
      status = window->GetChildText(IdNum(WCreaPuz::IdStatus));
      mysteryAfter = window->IsChildVisible(IdNum(WCreaPuz::CmdMystery));
      cancelAfter = window->IsChildVisible(IdNum(WCreaPuz::CmdCancelSearch));
    });
    QCOMPARE(dialogs.foldersAsked, 1);
    QVERIFY(cancelShown);
    QVERIFY(!mysteryShown);
    QCOMPARE(status, QString(Tr(IdNum(WCreaPuz::TextStatusIdle))));
    QVERIFY(mysteryAfter);
    QVERIFY(!cancelAfter);
    QVERIFY(dialogs.warnings.isEmpty());
    QVERIFY(!WEdit::Current());
  }

  // A close asked while the search runs stops the search first; the window
  // then closes by itself, and no desk opens for the picture the search
  // would have found.
  void closingDuringASearchCancelsItFirst() {
    QTemporaryDir dir;
    for (int i = 0; i < 4; ++i) QDir().mkpath(dir.path() + QString("/d%1/e").arg(i));
    WritePicture(dir.path() + "/d2/e/fine.jpg", 700, 700);
    DialogScope dialogs;
    dialogs.folderAnswer = dir.path();
    int busyAtClose = -1;
    dialogs.duringFolder = [&] {
      WCreaPuz* window = OpenWindow<WCreaPuz>();
      if (!window) return;
      busyAtClose = window->BusyCount();
      SendCommand(window, IdNum(WCreaPuz::CmdClose));
      // The queue delivers what the close posted while the search runs on.
      if (Application* app = Application::Get()) DispatchPosted(app, true);
    };
    QTimer::singleShot(0, [] {
      if (WCreaPuz* window = OpenWindow<WCreaPuz>()) SendCommand(window, IdNum(WCreaPuz::CmdMystery));
    });
    new WCreaPuz(nullptr, String(), 0);
    Sweep();
    QCOMPARE(busyAtClose, 1);
    QVERIFY(!OpenWindow<WCreaPuz>());
    QVERIFY(dialogs.warnings.isEmpty());
    QVERIFY(!WEdit::Current());
  }

  // The file dialog hides the window and shows it again when nothing was
  // chosen; the folder dialog leaves it shown, and choosing no folder
  // starts no search.
  void whichDialogHidesTheWindow() {
    DialogScope dialogs;
    bool shownAfterFile = false;
    bool mysteryAfter = false;
    RunCreator([&](WCreaPuz* window) {
      SendCommand(window, IdNum(WCreaPuz::CmdOpenImage));
      shownAfterFile = window->isVisible();
      SendCommand(window, IdNum(WCreaPuz::CmdMystery));
      mysteryAfter = window->IsChildVisible(IdNum(WCreaPuz::CmdMystery));
    });
    QCOMPARE(dialogs.filesAsked, 1);
    QVERIFY(!dialogs.windowShownAtFile);
    QVERIFY(shownAfterFile);
    QVERIFY(dialogs.fileFilter.contains("*.jpg"));
    QCOMPARE(dialogs.foldersAsked, 1);
    QVERIFY(dialogs.windowShownAtFolder);
    QVERIFY(mysteryAfter);
    QVERIFY(dialogs.warnings.isEmpty());
  }

  // The file dialog opens in a folder that is there: the one a picture
  // was last chosen in, else the pictures folder, else the home folder.
  void theFileDialogOpensInAFolderThatIsThere_data() {
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<QString>("offered");
    QTest::newRow("the remembered folder") << "shots" << true << "shots";
    QTest::newRow("a remembered folder that is gone") << "gone" << true << "Pictures";
    QTest::newRow("no pictures folder") << "" << false << "";
  }
  void theFileDialogOpensInAFolderThatIsThere() {
    QFETCH(QString, remembered);
    QFETCH(bool, pictures);
    QFETCH(QString, offered);
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    const QByteArray picturesBefore = qgetenv("XDG_PICTURES_DIR");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_PICTURES_DIR");
    QDir(home.path()).mkpath("shots");
    if (pictures) QDir(home.path()).mkpath("Pictures");
    UserOptions& options = *UserOptions::Current();
    const Value before = options.lastDirImageCreaPuz.AsValue();
    options.lastDirImageCreaPuz.SetValue(Value(remembered.isEmpty() ? String() : String(home.filePath(remembered))));
    DialogScope dialogs;
    RunCreator([&](WCreaPuz* window) { SendCommand(window, IdNum(WCreaPuz::CmdOpenImage)); });
    options.lastDirImageCreaPuz.SetValue(before);
    qputenv("HOME", homeBefore);
    if (!picturesBefore.isEmpty()) qputenv("XDG_PICTURES_DIR", picturesBefore);
    QCOMPARE(dialogs.filesAsked, 1);
    QCOMPARE(QDir(dialogs.fileFolder).absolutePath(), QDir(home.filePath(offered)).absolutePath());
  }

  void broadcastsCloseTheWindow_data() {
    QTest::addColumn<int>("command");
    QTest::newRow("a new creator desk") << int(WCreaPuz::CmdNewDesk);
    QTest::newRow("a new installer") << int(WCreaPuz::CmdNewInstaller);
  }
  // A new editing desk or installer closes the window.
  void broadcastsCloseTheWindow() {
    QFETCH(int, command);
    bool open = true;
    RunCreator([&](WCreaPuz* window) {
      SendCommand(window, IdNum(command));
      open = window->isVisible();
    });
    QVERIFY(!open);
    QVERIFY(!OpenWindow<WCreaPuz>());
  }

  // The close button ends the window and opens the gallery.
  void closeOpensTheGallery() {
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto kept = hooks.showGallery;
    QStringList shown;
    hooks.showGallery = [&shown](const String& path) { shown << QString(path); };
    RunCreator([](WCreaPuz* window) { SendCommand(window, IdNum(WCreaPuz::CmdClose)); });
    hooks.showGallery = kept;
    QCOMPARE(shown, QStringList{QString()});
  }

  // The desk's creator command opens the window, once the program filled
  // the desk's hook.
  void theDesksCommandOpensIt() {
    KwAppDesk::HandlerHooks& hooks = KwAppDesk::Hooks();
    const auto kept = hooks.openCreator;
    WCreaPuz::Install();
    bool found = false;
    WhileCreatorOpen([](WCreaPuz*) {}, &found);
    SendCommand(KwAppDesk::Get(), IdNum(KwAppDesk::CmdCreator));
    Sweep();
    hooks.openCreator = kept;
    QVERIFY(found);
  }

 private:
  std::unique_ptr<langtest::EnglishScope> english;
};

ZE4_TEST(TestWCreaPuz)
#include "test_WCreaPuz.moc"
