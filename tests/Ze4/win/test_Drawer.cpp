/*
 * Checks a record that gathers what is needed to draw one icon and then draws it, at the latest in
 * its destructor. The tests go from the state of a fresh and a reset record, through the resolving
 * of icon names, to the drawing itself, which is judged by the pixels left on a canvas.
 */
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QtTest>

#include "Ze4/win/controls/Drawer.h"
#include "Ze4/win/controls/Painter.h"
#include "tests/TestRegistry.h"
#include "tests/Ze4/win/PainterTestKit.h"

class TestDrawer : public QObject {
  Q_OBJECT

 private slots:
  void defaultsAndReset() {
    Drawer drawer(nullptr);
    QCOMPARE(drawer.scale, 1.0f);
    QCOMPARE(QColor(drawer.color), QColor(0, 0, 0));
    QCOMPARE(QColor(drawer.color2), QColor(0, 0, 0));
    QVERIFY(drawer.rect.IsNull());
    QCOMPARE(drawer.size, Size(0, 0));
    QCOMPARE(drawer.extra, 0);
    QVERIFY(!drawer.Option());
    QVERIFY(!drawer.IsDrawn());
    QVERIFY(!drawer.HasColor());

    drawer.SetColor(Color(10, 20, 30)).SetOption();
    QVERIFY(drawer.HasColor());
    QVERIFY(drawer.Option());
    drawer.scale = 3.0f;
    drawer.extra = 5;
    drawer.Reset();
    QCOMPARE(drawer.scale, 1.0f);
    // Reset does not bring back the constructed state in full: a fresh record compares equal to
    // black, a reset one holds invalid colours.
    QVERIFY(!QColor(drawer.color).isValid());
    QVERIFY(!QColor(drawer.color2).isValid());
    QCOMPARE(drawer.extra, 0);
  }

  void iconNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("resolved");
    // Only a bare name gets ":/icons/" put in front; a name that already has a path stays as
    // given.
    QTest::newRow("plain name") << "bold.png" << ":/icons/bold.png";
    QTest::newRow("path") << "/tmp/x.png" << "/tmp/x.png";
    QTest::newRow("resource") << ":/other/y.svg" << ":/other/y.svg";
    QTest::newRow("none") << "" << "";
  }
  void iconNames() {
    QFETCH(QString, name);
    Drawer drawer(nullptr);
    drawer.SetName(String(name));
    QTEST(QString(drawer.ResolvedName()), "resolved");
  }

  // The record draws its icon when it goes out of scope, unless it was
  // drawn already.
  void drawsAtTheLatestWhenItGoes_data() {
    QTest::addColumn<bool>("drawnBefore");
    QTest::newRow("not drawn yet") << false;
    QTest::newRow("drawn already") << true;
  }
  void drawsAtTheLatestWhenItGoes() {
    QFETCH(bool, drawnBefore);
    QTemporaryDir dir;
    const QString file = dir.filePath("red.png");
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    std::unique_ptr<Image> canvas = ze4test::Canvas(32, 32);
    {
      Painter painter(*canvas);
      // The drawer is declared after the painter and so destroyed before it. Its destructor can
      // still paint, and both are gone when the canvas is read.
      Drawer drawer(&painter);
      drawer.SetName(String(file)).SetRect(Rect(8, 8, 16, 16));
      if (drawnBefore) drawer.SetDrawn();
    }
    const QStringList painted = ze4test::PaintedPixels(*canvas);
    QCOMPARE(painted.isEmpty(), drawnBefore);
    QVERIFY(ze4test::PaintedPixels(*canvas, Rect(8, 8, 16, 16)).isEmpty());
  }

  void withoutPainterNothingIsDrawn() {
    Drawer drawer(nullptr);
    drawer.SetName(String("/tmp/none.png")).SetRect(Rect(0, 0, 4, 4));
    // Without a painter the call still marks the record as drawn, so its destructor has nothing
    // left to do.
    drawer.Draw();
    QVERIFY(drawer.IsDrawn());
  }
};

ZE4_TEST(TestDrawer)
#include "test_Drawer.moc"
