#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <QtGui/QKeyEvent>
#include <QtTest/QtTest>

#include "Ze4/obj/EvnInput.h"
#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/StoredLiteral.h"
#include "gallery/AddOnList.h"
#include "image/Image.h"
#include "tests/TestRegistry.h"

namespace {

const char* const kTestPackageKey = "TestAddOnKeyOne";

// A package as the installer's packer lays it out: three int32, then the
// manifest lines; a "file:name,size" line is followed by size bytes of the
// embedded part (none for a negative size).
// The parts named in parts are written with their own bytes.
bool WriteAddOnPackage(const QString& path, const QStringList& lines, const QHash<QString, QByteArray>& parts = {}) {
  FileEncr file(path, StoredLiterals::PackageKey);
  if (!file.Open(File::ModeReplace).Check()) return false;
  bool ok = file.WriteInt32(7).Check() && file.WriteInt32(12).Check() && file.WriteInt32(0).Check();
  for (const QString& line : lines) {
    ok = ok && file.WriteText16(String(line)).Check();
    if (line.trimmed().startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
      const qint64 size = line.section(QLatin1Char(','), 1).trimmed().toLongLong();
      const QString name = line.section(QLatin1Char(','), 0, 0).trimmed().mid(5);
      if (parts.contains(name))
        ok = ok && file.WriteBytes(parts.value(name)).Check();
      else if (size > 0)
        ok = ok && file.WriteBytes(QByteArray(int(size), 'e')).Check();
    }
  }
  const qint32 length = qint32(file.Pos() - 12);
  ok = ok && file.Seek(8).Check() && file.WriteInt32(length).Check();
  return file.Close().Check() && ok;
}

}  // namespace

class TestAddOnList : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(StoredLiterals::PackageKey.SetPlain(ByteArray(kTestPackageKey)));
    const VersionNumber version(5, 2, 0, 0);
    const String language("en");
    AddOnList::SetReadingContext(&version, &language);
  }
  void cleanupTestCase() {
    StoredLiterals::PackageKey.Restore();
    AddOnList::SetReadingContext(nullptr, nullptr);
  }
  void init() {
    general.reset(new QTemporaryDir);
    root.reset(new QTemporaryDir);
  }

  // Controls of other windows are named by keys; each key's id is the
  // first package's operation of that name, and ids keep growing.
  void idsOfKeysComeFromTheFirstPackageAndGrowAcrossReloads() {
    QVERIFY(WriteAddOnPackage(general->filePath("a.KwzlAddOn"),
                              {"id=first", "[kzd]", "_eng=Zoom", "[kp1060]", "_deu=Bild", "_eng=Picture"}));
    QVERIFY(WriteAddOnPackage(root->filePath("b.KwzlAddOn"), {"id=second", "[kzd]", "[ki]", "_en=Info"}));
    AddOnList list;
    list.LoadFrom(String(general->path()), String(root->path()));
    QCOMPARE(list.Count(), 2);
    const IdNum zoom = list.IdOfKey(String("kzd"));
    const IdNum picture = list.IdOfKey(String("kp1060"));
    const IdNum info = list.IdOfKey(String("ki"));
    QVERIFY(zoom.Get() >= AddOnList::FirstOperationId);
    QCOMPARE(picture.Get(), zoom.Get() + 1);
    // The second package's own "kzd" comes after the first package's two.
    QCOMPARE(info.Get(), zoom.Get() + 3);
    QCOMPARE(list.IdOfKey(String("KZD")), IdNum(0));
    QCOMPARE(list.IdOfKey(String("kof")), IdNum(0));
    QVERIFY(list.HasKey(String("ki")));
    QVERIFY(!list.HasKey(String("kof")));
    QCOMPARE(QString(list.TextOf(zoom)), QString("Zoom"));
    QCOMPARE(QString(list.TextOf(picture)), QString("Picture"));
    QCOMPARE(QString(list.TextOf(info)), QString("Info"));
    QVERIFY(list.TextOf(IdNum(0)).isEmpty());
    QCOMPARE(list.FindOperationById(picture).name, String("kp1060"));

    list.LoadFrom(String(general->path()), String(root->path()));
    QCOMPARE(list.Count(), 2);
    QVERIFY(list.IdOfKey(String("kzd")).Get() > info.Get());
    // The old ids name nothing any more.
    QCOMPARE(list.FindOperationById(zoom).id, IdNum(0));
    QVERIFY(list.TextOf(zoom).isEmpty());
  }

  // Of two packages whose ids differ only in letter case, the general
  // folder's is the one loaded; one that needs a newer program is not.
  void repeatedIdsAndNewerProgramsAreLeftOut() {
    QVERIFY(WriteAddOnPackage(general->filePath("g.KwzlAddOn"), {"id=Foo", "[general]"}));
    QVERIFY(WriteAddOnPackage(root->filePath("r.KwzlAddOn"), {"id=foo", "[user]"}));
    QVERIFY(WriteAddOnPackage(root->filePath("n.KwzlAddOn"), {"id=newer", "MinVersion=6.0", "[later]"}));
    QVERIFY(WriteAddOnPackage(root->filePath("o.KwzlAddOn"), {"id=older", "MinVersion: 5.1", "[fits]"}));
    QFile damaged(root->filePath("d.KwzlAddOn"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write("xy");
    damaged.close();
    AddOnList list;
    list.LoadFrom(String(general->path()), String(root->path()));
    QStringList ids;
    for (int i = 0; i < list.Count(); ++i) ids << list.At(i).id;
    ids.sort();
    // The damaged file reads as a package without id and operations.
    QCOMPARE(ids, QStringList({"", "Foo", "older"}));
    QVERIFY(list.HasKey(String("general")));
    QVERIFY(!list.HasKey(String("user")));
    QVERIFY(!list.HasKey(String("later")));
    QVERIFY(list.HasKey(String("fits")));
  }

  // The manifest's fields, what a newer "MinVersion" stops, and what the
  // lines before the first section do.
  void manifestLinesFillThePackage() {
    const QString path = general->filePath("m.KwzlAddOn");
    QVERIFY(WriteAddOnPackage(path, {"  key=Ctrl+K ", "_eng=Lost", "Opers=NewWCapture", "plain words", "",
                                     "Version=12", "Pack:animals", "GROUP=g1", "IdInGroup=7", "Fill=3",
                                     "debugKey=1", "file:pic.png,5", "[one]", "key=Ctrl+K, Ctrl+L",
                                     "Opers=newwcapture;Other;NewWCapture", "[two]", "file:x.bin,3",
                                     "key=Alt+X", "MinVersion=9.0", "[three]"}));
    AddOnPackage package;
    AddOnList::ReadAddOn(package, String(path));
    QCOMPARE(QString(package.path), QFileInfo(path).absoluteFilePath());
    QCOMPARE(package.version, 12);
    QCOMPARE(package.pack, String("animals"));
    QCOMPARE(package.group, String("g1"));
    QCOMPARE(package.idInGroup, String("7"));
    QCOMPARE(package.fill, 3);
    QCOMPARE(package.operations.Count(), 2);
    const AddOnOperation& one = *package.operations.At(0);
    QCOMPARE(one.name, String("one"));
    QCOMPARE(one.shortcut, QKeySequence(Qt::CTRL + Qt::Key_K, Qt::CTRL + Qt::Key_L));
    QCOMPARE(one.macro.children.Count(), 2);
    QVERIFY(one.caption.isEmpty());
    const AddOnOperation& two = *package.operations.At(1);
    QCOMPARE(two.shortcut, QKeySequence(Qt::ALT + Qt::Key_X));
    QCOMPARE(two.macro.children.Count(), 0);
    QCOMPARE(package.minVersion, VersionNumber(9, 0, 0, 0));
    QCOMPARE(package.current, package.operations.At(1));
  }

  // A negative embedded size would send the reader back over the manifest:
  // reading ends there instead.
  void aNegativeEmbeddedSizeEndsTheManifest() {
    const QString path = general->filePath("neg.KwzlAddOn");
    QVERIFY(WriteAddOnPackage(path, {"id=neg", "[before]", "file:a.bin,-40", "[after]"}));
    AddOnPackage package;
    AddOnList::ReadAddOn(package, String(path));
    QCOMPARE(package.id, String("neg"));
    QCOMPARE(package.operations.Count(), 1);
    QCOMPARE(package.operations.At(0)->name, String("before"));
  }

  // A shape's package gives the load text of its icon, which reads the
  // picture it embeds; another kind or name, or a file it does not embed,
  // gives nothing.
  void aShapePackageGivesItsIcon() {
    QImage icon(12, 9, QImage::Format_RGB32);
    icon.fill(QColor(20, 160, 240));
    QByteArray png;
    QBuffer buffer(&png);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(icon.save(&buffer, "PNG"));
    const QString entry = QStringLiteral("file:sh_debris.png,%1").arg(png.size());
    QVERIFY(WriteAddOnPackage(root->filePath("s.KwzlAddOn"),
                              {"id=shapes", "Group=shps", "IdInGroup=Debris", "file:notes.txt,4", entry, "[shape]"},
                              {{QStringLiteral("sh_debris.png"), png}}));
    AddOnList list;
    list.LoadFrom(String(general->path()), String(root->path()));
    QVERIFY(!list.Find(String("shps"), String("debris")));
    QVERIFY(!list.Find(String("bkgs"), String("Debris")));
    const AddOnPackage* package = list.Find(String("shps"), String("Debris"));
    QVERIFY(package);
    QVERIFY(package->EntrySpec(String("sh_zu4.png")).isEmpty());
    const String spec = package->EntrySpec(String("SH_DEBRIS.PNG"));
    QVERIFY(!spec.isEmpty());
    Image loaded(spec, nullptr, 3);
    QVERIFY2(loaded.Status().IsOk(), qPrintable(loaded.Status().Text()));
    QCOMPARE(QSize(loaded.Width(), loaded.Height()), icon.size());
    QCOMPARE(QColor(loaded.GetPixel(4, 4)).blue(), 240);
  }

  // The desk's keys: a shortcut matches exactly or as its first key; the
  // first operation that matches runs, and other keys are not handled.
  void pressedKeysRunTheFirstMatchingShortcut() {
    QVERIFY(WriteAddOnPackage(general->filePath("k.KwzlAddOn"),
                              {"id=keys", "[noKey]", "[chord]", "key=Ctrl+K, Ctrl+L", "[single]", "key=Ctrl+K",
                               "[alt]", "key=Alt+X"}));
    AddOnList list;
    list.LoadFrom(String(general->path()), String());
    QVERIFY(list.HandleAddOnKey(QKeySequence(Qt::CTRL + Qt::Key_K)));
    QVERIFY(list.HandleAddOnKey(QKeySequence(Qt::ALT + Qt::Key_X)));
    QVERIFY(!list.HandleAddOnKey(QKeySequence(Qt::Key_X)));
    QVERIFY(!list.HandleAddOnKey(QKeySequence(Qt::CTRL + Qt::Key_L)));
    QVERIFY(!list.HandleAddOnKey(QKeySequence()));

    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
    EvnKey pressed(&press);
    QVERIFY(list.HandleAddOnKey(pressed));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier);
    EvnKey released(&release);
    QVERIFY(!list.HandleAddOnKey(released));
  }

 private:
  std::unique_ptr<QTemporaryDir> general;
  std::unique_ptr<QTemporaryDir> root;
};

ZE4_TEST(TestAddOnList)
#include "test_AddOnList.moc"
