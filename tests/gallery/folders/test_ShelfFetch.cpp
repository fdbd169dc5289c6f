// A shelf file operation meets a pack puzzle's downloaded file that went:
// the pack named by its item and the file's id in the pack fetch it again
// into its folder; a file of no pack is not fetched.

#include <QtCore/QFileInfo>
#include <QtTest/QtTest>

#include "gallery/folders/ShelfOperations.h"
#include "tests/TestRegistry.h"
#include "tests/gallery/catalogue/CatalogueTestKit.h"

using cattest::CatalogueFixture;
using cattest::TableClient;

class TestShelfFetch : public QObject {
  Q_OBJECT

 private slots:
  void fetchedAgain_data() {
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("fileId");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("pack puzzle") << "PZA" << "t1" << QStringList{"dnpz:PZA/t1"};
    QTest::newRow("named by its file") << "PZA" << "" << QStringList{"dnpz:PZA/t1"};
    QTest::newRow("no pack") << "" << "t1" << QStringList();
  }
  void fetchedAgain() {
    QFETCH(QString, pack);
    QFETCH(QString, fileId);
    QFETCH(QStringList, asked);
    CatalogueFixture f;
    f.UseAsPuzzlesFolder();
    QVERIFY(f.Open());
    TableClient web;
    web.replies["dnpz"] = "puzzle bytes";
    CatalogueSeams::web = &web;
    const QString file = f.dir.filePath("Birds/t1.KwzlPuzzle");
    IDPuzzle item;
    item.BindTo(InfoDKw::Get()->MainDatabase());
    item.type = "pz";
    item.guid = "g-t1";
    item.path = IDItem::CompactPath(String(file));
    if (!fileId.isEmpty()) item.SetAttrib(IDPuzzle::AttribFileId, String(fileId));
    if (!pack.isEmpty()) QVERIFY(item.SetProp(InfoDKw::LabelPack, String(pack)).Check());
    QVERIFY(item.Save().Check());
    PuzHeader header;
    header.SetFile(String(file));
    Error fetched = FetchMissingShelfFile(header);
    QCOMPARE(web.asked, asked);
    QCOMPARE(QFileInfo::exists(file), !asked.isEmpty());
    if (asked.isEmpty()) QVERIFY(fetched.IsCode(IdNum(ShelfOperationSeams::ErrNotFetched)));
    fetched.MarkSeen();
    f.reports.Take();
  }
};

ZE4_TEST(TestShelfFetch)
#include "test_ShelfFetch.moc"
