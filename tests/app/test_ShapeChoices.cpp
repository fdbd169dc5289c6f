#include <QtTest/QtTest>

#include "app/KwApp.h"
#include "tests/TestRegistry.h"
#include "tests/app/AppTestKit.h"
#include "tests/app/KwTestApp.h"

using apptest::SettingsWorld;
using kwtest::ServicesScope;

namespace {

QList<int> ListOf(const ArrayR<int>& list) {
  QList<int> out;
  for (int i = 0; i < list.Count(); ++i) out << list.At(i);
  return out;
}

// The add-on packages as the shape icons ask them.
QStringList asked;
String OneShapeAddOn(const String& kind, const String& name, const String& entry) {
  asked << QString("%1/%2/%3").arg(kind, name, entry);
  if (kind == "shps" && name == "steps") return String("::pack.kwa::x...::0::10::20");
  return String();
}

// The result failed with the code; it counts as seen.
bool FailedWith(Error error, int code) {
  error.MarkSeen();
  return error.IsCode(code);
}

}  // namespace

class TestShapeChoices : public QObject {
  Q_OBJECT

 private slots:
  // The offered order: the first three families change places by bit 2 of
  // the installation's defaults; debris and candy are never offered; hidden
  // letters take their families out.
  void theShapeList_data() {
    QTest::addColumn<qint32>("seed");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<QList<int>>("list");
    const QList<int> bitOff{10, 11, 0, 15, 6, 12, 1, 2, 4, 5};
    QTest::newRow("bit 2 off") << 0 << "" << false << bitOff;
    QTest::newRow("bit 2 on") << 4 << "" << false << QList<int>{0, 10, 11, 15, 6, 12, 1, 2, 4, 5};
    QTest::newRow("hidden, not asked to hide") << 0 << "JC" << false << bitOff;
    QTest::newRow("J and C hidden") << 0 << "JC" << true << QList<int>{11, 15, 6, 12, 1, 2, 4, 5};
    QTest::newRow("two in a row hidden") << 4 << "CJ" << true << QList<int>{11, 15, 6, 12, 1, 2, 4, 5};
    QTest::newRow("the last hidden") << 0 << "Q" << true << QList<int>{10, 11, 0, 15, 6, 12, 1, 2, 4};
    QTest::newRow("codes of families not offered") << 0 << "DV" << true << bitOff;
  }
  void theShapeList() {
    QFETCH(qint32, seed);
    QFETCH(QString, hidden);
    QFETCH(bool, hide);
    QFETCH(QList<int>, list);
    SettingsWorld world(seed);
    KwApp& app = world.App();
    app.User().hiddenShapes.SetValue(Value(QVariant(hidden)));
    ArrayR<int> shapes;
    app.ShapeList(shapes, hide);
    QCOMPARE(ListOf(shapes), list);
  }

  // The built-in icon when it exists; a grid family without one asks the
  // shape add-on of its name; anything else keeps the built-in name.
  void theShapeIcon_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    QTest::newRow("jigsaw") << 10 << ":/icons/sh_jigsaw.png" << "" << true;
    QTest::newRow("the grid ZU4") << 0 << ":/icons/sh_zu4.png" << "" << true;
    QTest::newRow("debris, no add-on") << 3 << ":/icons/sh_debris.png" << "shps/debris/sh_debris.png" << false;
    QTest::newRow("candy is no grid family") << 14 << ":/icons/sh_candy.png" << "" << false;
    QTest::newRow("no such type") << 99 << ":/icons/sh_.png" << "" << false;
  }
  void theShapeIcon() {
    QFETCH(int, type);
    QFETCH(QString, icon);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    KwAppServices services;
    services.addOnEntrySpec = OneShapeAddOn;
    ServicesScope scope(services);
    ::asked.clear();
    const String spec = kwtest::Shared()->ShapeIcon(type);
    QCOMPARE(QString(spec), icon);
    QCOMPARE(::asked.join(","), asked);
    QCOMPARE(QFile::exists(spec), exists);
  }

  // Every offered family has its own icon.
  void everyOfferedShapeHasAnIcon() {
    SettingsWorld world;
    ArrayR<int> shapes;
    world.App().ShapeList(shapes, false);
    for (int i = 0; i < shapes.Count(); ++i) {
      const QString spec = world.App().ShapeIcon(shapes.At(i));
      QVERIFY2(QImage(spec).width() > 0, qPrintable(spec));
    }
  }

  // Rows and columns for a wanted count: near the count, pieces near
  // square; at least 4 pieces and at least one row and column; pieces under
  // 10 pixels are refused.
  void rowsAndColumns_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    QTest::addColumn<bool>("refused");
    QTest::newRow("4:3, 12") << QSize(400, 300) << "12" << 3 << 4 << false;
    QTest::newRow("square, 100") << QSize(500, 500) << "100" << 10 << 10 << false;
    QTest::newRow("below 4") << QSize(400, 400) << "1" << 2 << 2 << false;
    QTest::newRow("no number") << QSize(400, 400) << "many" << 2 << 2 << false;
    QTest::newRow("tall") << QSize(300, 1200) << "16" << 8 << 2 << false;
    QTest::newRow("a thin strip") << QSize(2000, 20) << "4" << 1 << 21 << false;
    QTest::newRow("a tall strip") << QSize(20, 2000) << "4" << 19 << 1 << false;
    QTest::newRow("pieces under 10 pixels") << QSize(40, 30) << "100" << 9 << 11 << true;
    QTest::newRow("an empty picture") << QSize(0, 0) << "12" << 1 << 1 << true;
  }
  void rowsAndColumns() {
    QFETCH(QSize, picture);
    QFETCH(QString, count);
    QFETCH(int, rows);
    QFETCH(int, cols);
    QFETCH(bool, refused);
    int r = -1, c = -1;
    Error error;
    KwApp::RowsColsFor(Rect(0, 0, picture.width(), picture.height()), count, r, c, &error);
    QCOMPARE(r, rows);
    QCOMPARE(c, cols);
    QCOMPARE(FailedWith(error, KwApp::ErrPiecesTooSmall), refused);
  }
};

ZE4_TEST(TestShapeChoices)
#include "test_ShapeChoices.moc"
