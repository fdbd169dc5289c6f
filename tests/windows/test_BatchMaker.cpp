// The batch maker over scripts and pictures in a folder of the test's own:
// which entries it makes, when the program ends, where pictures and files
// lie, what the defaults line gives, how a background is stored back, the
// crop square, the scripts it refuses and the machines it refuses to run on.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/sys/ErrorReporter.h"
#include "Ze4/win/shell/Settings.h"
#include "Ze4/win/shell/Translator.h"
#include "app/KwApp.h"
#include "board/desk/BoardSeams.h"
#include "image/Image.h"
#include "puzzle/model/Puzzle.h"
#include "puzzle/files/PuzHeader.h"
#include "puzzle/model/GameEvents.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"
#include "windows/BatchMaker.h"

namespace {

QStringList told;
void Record(const String& text) { told << QString(text); }
bool onMakersMachine = true;
bool Marker() { return onMakersMachine; }

// A script and its pictures in a folder of their own; the task is the
// application's.
class ScriptWorld {
 public:
  ScriptWorld() : priorMarker(KwApp::developerMarker), priorTell(MakeTask::showMessage) {
    told.clear();
    onMakersMachine = true;
    KwApp::developerMarker = Marker;
    MakeTask::showMessage = Record;
    QDir().mkpath(dir.filePath("out"));
    Task().Clear();
  }
  ~ScriptWorld() {
    Task().Clear();
    KwApp::developerMarker = priorMarker;
    MakeTask::showMessage = priorTell;
  }
  static MakeTask& Task() { return KwApp::Get()->Task(); }
  QString Path(const QString& name) const { return dir.filePath(name); }
  void Picture(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(QColor(200, 120, 40));
    QVERIFY(image.save(path, "JPG"));
  }
  // The script "task.VaVazo": [Main] with the pack "pk" and the list, then
  // the pack's lines.
  QString Script(const QString& list, const QStringList& lines, bool withMain = true) {
    const QString path = Path("task.VaVazo");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return QString();
    QByteArray text;
    if (withMain) text += "[Main]\nPack=pk\nPuz=" + list.toUtf8() + "\n";
    text += "[pk]\n";
    for (const QString& line : lines) text += line.toUtf8() + "\n";
    file.write(text);
    return path;
  }
  CommandLineResult Run(const QString& script) { return VaVazo::Run(String(script)); }
  bool Made(const QString& key) const { return QFileInfo::exists(dir.filePath("out/" + key + ".KwzlPuzzle")); }

  apptest::SettingsWorld world;
  QTemporaryDir dir;
  bool (*priorMarker)();
  void (*priorTell)(const String&);
};

}  // namespace

class TestBatchMaker : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { VaVazo::Install(); }

  // "*" takes every entry with a title that is not put aside.
  void everyTitledEntry() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("out/pic.jpg"));
    const QString script = w.Script("*", {"_Path=" + w.Path("out"), "#a=/Tit:Aside /src:pic",
                                          "b=/Tit:Second /src:pic", "c=/src:pic"});
    const CommandLineResult result = w.Run(script);
    QVERIFY(!w.Made("#a"));
    QVERIFY(w.Made("b"));
    QVERIFY(!w.Made("c"));
    // One puzzle: the program goes on with the task open.
    QVERIFY(!result.Quits());
    QVERIFY(!ScriptWorld::Task().IsEmpty());
  }

  // A list makes its entries in order; more than one ends the program.
  void aListOfEntries_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<bool>("quits");
    QTest::newRow("two") << "c, b" << QStringList{"c", "b"} << true;
    QTest::newRow("one") << "b" << QStringList{"b"} << false;
  }
  void aListOfEntries() {
    QFETCH(QString, list);
    QFETCH(QStringList, made);
    QFETCH(bool, quits);
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("out/pic.jpg"));
    const QString script =
        w.Script(list, {"_Path=" + w.Path("out"), "b=/Tit:Second /src:pic", "c=/Tit:Third /src:pic"});
    const CommandLineResult result = w.Run(script);
    for (const QString& key : {QString("b"), QString("c")}) QCOMPARE(w.Made(key), made.contains(key));
    QCOMPARE(result.Quits(), quits);
    QCOMPARE(ScriptWorld::Task().IsEmpty(), quits);
  }

  // What a puzzle line and the defaults line give the puzzle: an absolute
  // picture, the sizes of the non-empty counts, the inherited caption and
  // the title that is not inherited.
  void whatALineGives() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    QTemporaryDir elsewhere;
    const QString absolute = elsewhere.filePath("far/away");
    w.Picture(absolute + ".jpg");
    w.Picture(w.Path("pictures/near.jpg"));
    const QString script = w.Script("b,c", {"_Path=" + w.Path("out"), "_Images=" + w.Path("pictures"),
                                            "_Default=/(c):Photo Ann /Meds:20 /Tit:Inherited",
                                            "b=/Tit:Far off /src:" + absolute + " /Meds:50,,100",
                                            "c=/src:near"});
    w.Run(script);
    PuzHeader far{String(w.Path("out/b.KwzlPuzzle"))};
    QVERIFY(far.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(far.title), QString("Far off"));
    QCOMPARE(int(far.levelCount), 2);
    QCOMPARE(QString(far.credit), QString("Photo Ann"));
    QCOMPARE(int(far.kind & 0xFF), 0x10);
    far.CloseFiles();
    PuzHeader near{String(w.Path("out/c.KwzlPuzzle"))};
    QVERIFY(near.LoadHeader(KwParms()).Check());
    QCOMPARE(QString(near.title), QString());
    QCOMPARE(int(near.levelCount), 1);
    QCOMPARE(QString(near.credit), QString("Photo Ann"));
    near.CloseFiles();
  }

  // Without picture folders the pictures lie beside the script, and the
  // puzzle beside its picture.
  void thePictureFolderIsTheScripts() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("p7.jpg"));
    w.Run(w.Script("p7", {"p7=/Tit:Seven"}));
    QVERIFY(QFileInfo::exists(w.Path("p7.KwzlPuzzle")));
    QVERIFY(told.isEmpty());
  }

  // A background stored twice leaves one background and one title item.
  void aBackgroundStoredTwice() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("out/pic.jpg"));
    const QString script = w.Script("b", {"_Path=" + w.Path("out"),
                                          "b=/Tit:\"Sea view\" /src:pic /texture:Stucco /(c):Ann /bkclr:1,2"});
    w.Run(script);
    MakeTask& task = ScriptWorld::Task();
    task.StoreBackground(0, String("8421504,16777215/Texture:Noise"));
    task.StoreBackground(0, String("255,65280/Texture:Lines"));
    Settings stored(String(script), true);
    const QString line = ReadSettingText(stored, String("pk/b"));
    QCOMPARE(line.count("/bkclr:"), 1);
    QCOMPARE(line.count("/Tit:"), 1);
    QVERIFY(!line.contains("/texture:"));
    QVERIFY2(line.endsWith("/(c):Ann"), qPrintable(line));
    QCOMPARE(QString(task.Title(0)), QString("Sea view"));
    QCOMPARE(QString(task.Item(0, "bkclr", false)), QString("255,65280/Texture:Lines"));
  }

  void theCropSquare_data() {
    QTest::addColumn<QString>("crop");
    QTest::addColumn<QRect>("square");
    QTest::newRow("the middle") << "" << QRect(416, 316, 168, 168);
    QTest::newRow("a point of the line") << " /Crop:0.25,0.75" << QRect(166, 516, 168, 168);
  }
  void theCropSquare() {
    QFETCH(QString, crop);
    QFETCH(QRect, square);
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("out/pic.jpg"));
    w.Run(w.Script("b", {"_Path=" + w.Path("out"), "b=/Tit:B /src:pic" + crop}));
    const Rect got = ScriptWorld::Task().CropRect(Size(1000, 800));
    QCOMPARE(QRect(got.x, got.y, got.width, got.height), square);
  }

  // The mini image draws the board's working copy of the picture at its
  // own scale: the square is centred on that copy, not on the file's
  // picture.
  void theMiniImagesSquare() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    w.Picture(w.Path("out/pic.jpg"));
    w.Run(w.Script("b", {"_Path=" + w.Path("out"), "b=/Tit:B /src:pic /Crop:0.25,0.75"}));
    Puzzle shown;
    shown.SetPicture(std::make_unique<Image>(ImgGeometry(1000, 800, 3)));
    shown.workingPicture = std::make_unique<Image>(ImgGeometry(500, 400, 3));
    Puzzle* prior = Puzzle::Current();
    Puzzle::SetCurrent(&shown);
    const Rect square = BoardSeams::makingCropRect ? BoardSeams::makingCropRect() : Rect();
    Puzzle::SetCurrent(prior);
    QCOMPARE(QRect(square.x, square.y, square.width, square.height), QRect(41, 216, 168, 168));
  }

  // Scripts that cannot run say why, make nothing and end the program.
  void aScriptThatCannotRun_data() {
    QTest::addColumn<bool>("withMain");
    QTest::addColumn<QString>("list");
    QTest::newRow("no pack") << false << "";
    QTest::newRow("no puzzles") << true << "";
    QTest::newRow("no picture") << true << "b";
  }
  void aScriptThatCannotRun() {
    QFETCH(bool, withMain);
    QFETCH(QString, list);
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    const QString script = w.Script(list, {"_Path=" + w.Path("out"), "b=/Tit:B /src:missing"}, withMain);
    const CommandLineResult result = w.Run(script);
    QVERIFY(result.Quits());
    QVERIFY(QDir(w.Path("out")).entryList(QDir::Files).isEmpty());
    QCOMPARE(told.size(), 1);
    if (!list.isEmpty()) QVERIFY(told[0].contains(w.Path("out/missing.jpg")));
  }

  // Away from a puzzle maker's machine a task file is refused and nothing
  // is written.
  void onlyOnAMakersMachine() {
    kwtest::FreshKwApp fresh;
    ScriptWorld w;
    onMakersMachine = false;
    w.Picture(w.Path("out/pic.jpg"));
    const QString script = w.Script("b", {"_Path=" + w.Path("out"), "b=/Tit:B /src:pic"});
    Error refused;
    const CommandLineResult result = VaVazo::Run(String(script), &refused);
    QVERIFY(refused.IsCode(IdNum(VaVazo::ErrNoBatchMaker)));
    refused.MarkSeen();
    QVERIFY(!result.Quits());
    QVERIFY(!w.Made("b"));
    QVERIFY(ScriptWorld::Task().IsEmpty());
  }
};

ZE4_TEST(TestBatchMaker)
#include "test_BatchMaker.moc"
