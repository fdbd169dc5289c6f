/*
 * Runs catalogue requests through the game's client against the loopback service, then checks the
 * reply text, the files on disk and the commands the service received. CatalogueClient is reached
 * through its own Get() and is never handed the client, so a case has to build its GameWorld
 * before calling RequestNow. The service's answers are scripted by command, also before the call.
 */
#include <QtTest/QtTest>

#include <QtCore/QtEndian>

#include "net/CatalogueClient.h"
#include "tests/TestRegistry.h"
#include "tests/net/GameTestKit.h"

using gametest::GameWorld;

namespace {
QByteArray Int32(qint32 value) {
  QByteArray bytes(4, '\0');
  qToLittleEndian(value, bytes.data());
  return bytes;
}

// A package container of one file.
QByteArray OneFilePackage(const QByteArray& name, const QByteArray& data) {
  // The explicit length 3 takes in the zero byte after "pk". The file count follows, then the name
  // with its closing zero, the data's length and the data. Numbers are four bytes, little-endian:
  // the 9 bytes of "png-bytes" give the length 09 00 00 00.
  return QByteArray("pk", 3) + Int32(1) + name + '\0' + Int32(data.size()) + data;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so a missing download shows as a failed
  // comparison.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

// The catalogue's requests as the game's client answers them: the reply,
// the files written, the keys sent.
class TestCatalogueClient : public QObject {
  Q_OBJECT

 private slots:
  void theCatalogueAsksThroughTheGamesClient_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("commands");
    const QByteArray package = OneFilePackage("t1.png", "png-bytes");
    QTest::newRow("dp") << "dp" << "" << QByteArray("-PZalps:Alps") << "-PZalps:Alps" << "" << QStringList{"dp"};
    // This request and dnpz go only within a session, so the handshake s1 comes first; dp and tp
    // are sent without one.
    QTest::newRow("pp") << "pp" << "PZalps" << QByteArray("-f12:Peaks") << "-f12:Peaks" << ""
                        << QStringList{"s1", "pp"};
    QTest::newRow("tp") << "tp" << "PZalps" << package << "" << "t1.png" << QStringList{"tp"};
    QTest::newRow("dnpz") << "dnpz" << "PZalps/f12" << QByteArray("puzzle-file") << "" << "f12.puz"
                          << QStringList{"s1", "dnpz"};
  }
  void theCatalogueAsksThroughTheGamesClient() {
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(QByteArray, items);
    QFETCH(QString, reply);
    QFETCH(QString, written);
    QFETCH(QStringList, commands);
    QTemporaryDir folder;
    GameWorld game;
    game.service.SetItems(command, items);
    CatalogueRequest request;
    request.command = command;
    request.text = text;
    request.targetFolder = folder.path();
    request.targetFile = folder.filePath("f12.puz");
    const Error error = CatalogueClient::Get().RequestNow(request);
    QVERIFY2(error.IsOk(), qPrintable(QString(error.Detail())));
    QCOMPARE(game.CommandsFrom(0), commands);
    // Empty for tp and dnpz, whose answers end up in files.
    QCOMPARE(QString(request.reply), reply);
    if (command == "tp") {
      QCOMPARE(request.files, QStringList{folder.filePath(written)});
      QCOMPARE(ReadAll(folder.filePath(written)), QByteArray("png-bytes"));
    } else if (command == "dnpz") {
      QCOMPARE(ReadAll(folder.filePath(written)), items);
      // Query 0 was the handshake, so the download is the first one from index 1. Its pz key
      // carries the whole text, "PZalps/f12".
      QCOMPARE(nettest::KeyValueOf(game.QueriesFrom(1).first(), "pz"), text);
    }
  }

  void aFailedRequestIsTheCataloguesError_data() {
    QTest::addColumn<bool>("client");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::newRow("no client") << false << "dp" << int(CatalogueSeams::ErrNoWebService);
    QTest::newRow("unknown request") << true << "zz" << 393;
    QTest::newRow("server error") << true << "dp" << 393;
  }
  void aFailedRequestIsTheCataloguesError() {
    QFETCH(bool, client);
    QFETCH(QString, command);
    QFETCH(int, code);
    GameWorld game;
    game.service.SetFailing("dp", "busy");
    if (!client) game.client.reset();
    CatalogueRequest request;
    request.command = command;
    Error error = CatalogueClient::Get().RequestNow(request);
    QVERIFY(error.IsCode(IdNum(code)));
    error.MarkSeen();
    // Both 393 rows look alike by code, and the count tells them apart: "zz" is refused before
    // anything is sent, while "dp" reaches the service once and gets its error.
    QCOMPARE(game.Count(), 0 + (client && command == "dp" ? 1 : 0));
  }
};

ZE4_TEST(TestCatalogueClient)
#include "test_CatalogueClient.moc"
