/*
 * Checks folder memory, file extension tests, the pointer-over-widget test and the reading of
 * piece levels. The folder tests share one path: a LastDir takes a choice inside an inner scope,
 * the settings are read directly once that scope has closed, and a second LastDir built with the
 * same key shows what comes back. Tests that touch settings build a SettingsWorld first, because
 * the code under test reads and writes there.
 */
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtTest/QtTest>

#include <QtGui/QCursor>

#include "Ze4/win/window/Window.h"
#include "Ze4/win/window/WidgetCoords.h"
#include "app/AppServices.h"
#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"

using apptest::SettingsWorld;

// Qt Test runs the private slots as tests; a slot whose name ends in _data is called beforehand to
// fill the rows of its namesake.
class TestAppServices : public QObject {
  Q_OBJECT

 private slots:
  void aRememberedFolderComesBack() {
    SettingsWorld world;
    const QString folder = world.dir.filePath("pictures");
    QDir().mkpath(folder);
    {
      LastDir dir(String("imagesForBkg"), String("/home/me"));
      QCOMPARE(QString(dir.Path()), QString("/home/me"));
      dir.Set(String(folder));
    }
    // Read after dir has gone out of scope, so the check holds whether Set or the destructor does
    // the writing.
    QCOMPARE(world.User().value("LastDir/imagesForBkg").toString(), folder);
    LastDir again(String("imagesForBkg"), String("/home/me"));
    QCOMPARE(QString(again.Path()), folder);
    // Loading a stored folder does not count as a change, even though it differs from the default
    // passed in.
    QVERIFY(!again.IsChanged());
  }

  void whatIsStored_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("readBack");
    // An empty "stored" also matches a missing key, since value() then yields an invalid QVariant
    // whose text is empty.
    QTest::newRow("the default in other letters") << "/HOME/Me" << "" << "/home/me";
    QTest::newRow("a file stands for its folder") << "@/shots/one.png" << "@/shots" << "@/shots";
    QTest::newRow("a relative folder") << "=rel" << "=rel" << "=rel";
  }
  void whatIsStored() {
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, readBack);
    SettingsWorld world;
    // "@" is the test's folder; "=" a folder relative to the working one.
    const QString root = world.dir.path();
    // The file really exists, so Set gets a path it can recognise as a file and cut to its folder.
    QDir().mkpath(root + "/shots");
    QFile file(root + "/shots/one.png");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    auto expand = [&](QString text) {
      if (text.startsWith('@')) return root + text.mid(1);
      if (text.startsWith('=')) return QDir::current().absoluteFilePath(text.mid(1));
      return text;
    };
    // Set must get the bare "rel", so the mark goes before expand() can make it absolute; the
    // expected texts keep theirs and become the full path.
    if (chosen.startsWith('=')) chosen = chosen.mid(1);
    {
      LastDir dir(String("saveTexture"), String("/home/me"));
      dir.Set(String(expand(chosen)));
    }
    QCOMPARE(world.User().value("LastDir/saveTexture").toString(), expand(stored));
    LastDir again(String("saveTexture"), String("/home/me"));
    QCOMPARE(QString(again.Path()), expand(readBack));
  }

  void anEmptyChoiceWritesNothing() {
    SettingsWorld world;
    {
      LastDir dir(String("imgsRandom"), String("/home/me"));
      dir.Set(String());
      QVERIFY(!dir.IsChanged());
    }
    // contains() tells a missing key from one stored with an empty text.
    QVERIFY(!world.User().contains("LastDir/imgsRandom"));
  }

  void puzzleExtensions_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("puzzle");
    QTest::addColumn<bool>("packOrBackup");
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("puz") << "puz" << true << false;
    QTest::newRow("PUZ") << "PUZ" << true << false;
    QTest::newRow("KWZLPUZZLE") << "KWZLPUZZLE" << true << false;
    QTest::newRow("KwzlGiftPuzzle") << "kwzlgiftpuzzle" << true << false;
    QTest::newRow("Kwzl5GiftPuzzle") << "Kwzl5GiftPuzzle" << true << false;
    // The refused rows are near misses that a search through a joined list of names could accept.
    // Only a whole name matches, in any letter case.
    QTest::newRow("the tail of puz") << "uz" << false << false;
    QTest::newRow("the tail of KwzlPuzzle") << "Puzzle" << false << false;
    QTest::newRow("a gift tail") << "GiftPuzzle" << false << false;
    QTest::newRow("a head") << "pu" << false << false;
    QTest::newRow("two names") << "puz,Kwzl5GiftPuzzle" << false << false;
    QTest::newRow("a name and its comma") << "puz," << false << false;
    QTest::newRow("a dotted double name") << "kwgift.puzzle" << false << false;
    QTest::newRow("a blank before") << " puz" << false << false;
    QTest::newRow("pack") << "kwzlpack" << false << true;
    QTest::newRow("backup") << "KwzlBackup" << false << true;
    QTest::newRow("pack with more") << "KwzlPacks" << false << false;
  }
  void puzzleExtensions() {
    QFETCH(QString, extension);
    QFETCH(bool, puzzle);
    QFETCH(bool, packOrBackup);
    QCOMPARE(IsPuzzleExt(String(extension)), puzzle);
    QCOMPARE(IsPackOrBackupExt(String(extension)), packOrBackup);
  }

  void thePointerIsOverAWidgetUpToItsEdges() {
    Window window(IdNum(0), nullptr, WPrms());
    window.setGeometry(200, 100, 100, 50);
    window.show();
    const Rect box = GlobalRectOf(&window);
    const QPoint before = QCursor::pos();
    QCursor::setPos(box.x + 10, box.y + 10);
    const bool inside = IsUnderCursor(&window);
    // Right() and Bottom() still lie on the window; one pixel further right is outside.
    QCursor::setPos(box.Right(), box.Bottom());
    const bool corner = IsUnderCursor(&window);
    QCursor::setPos(box.Right() + 1, box.y + 10);
    const bool beside = IsUnderCursor(&window);
    // The pointer goes back before the checks, because a failing QVERIFY leaves the function at
    // once.
    QCursor::setPos(before);
    QVERIFY(inside);
    QVERIFY(corner);
    QVERIFY(!beside);
    QVERIFY(!IsUnderCursor(nullptr));
  }

  void pieceLevels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("levels");
    QTest::newRow("empty") << "" << QList<int>();
    QTest::newRow("blanks around") << " 50, 100 ,200" << QList<int>{50, 100, 200};
    QTest::newRow("hexadecimal") << "0x20,64" << QList<int>{32, 64};
    // The fraction is cut off, not rounded: 99.7 gives 99.
    QTest::newRow("a real number") << "99.7" << QList<int>{99};
  }
  void pieceLevels() {
    QFETCH(QString, text);
    QFETCH(QList<int>, levels);
    SettingsWorld world;
    UserOptions& options = world.App().User();
    options.piecesLevel.SetValue(Value(QVariant(text)));
    const ArrayR<int> read = options.GetPiecesLevels();
    // Emptied before the comparison, since a failing QCOMPARE returns and would leave this row's
    // levels in the options.
    options.piecesLevel.SetValue(Value(QVariant(QString())));
    QList<int> got;
    for (int i = 0; i < read.Count(); ++i) got << read.At(i);
    QCOMPARE(got, levels);
  }
};

ZE4_TEST(TestAppServices)
#include "test_AppServices.moc"
