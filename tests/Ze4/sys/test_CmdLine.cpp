/*
 * Checks how CmdLine joins, copies and reads program arguments, and how it tells the main thread
 * from another. The objects are made without an argv, so the tests for joining and copying fill
 * Arguments() by hand.
 */
#include <QtTest/QtTest>
#include <thread>

#include "Ze4/sys/CmdLine.h"
#include "tests/TestRegistry.h"

class TestCmdLine : public QObject {
  Q_OBJECT
 private slots:
  void text_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("argc");
    QTest::addColumn<bool>("withProgram");
    QTest::addColumn<QString>("text");
    const QStringList hashed{"prog", "-help", "#fromFinder", "more"};
    // The text stops before the argument that starts with #, so "more" is lost as well.
    QTest::newRow("hash ends the text") << hashed << 4 << false << "-help";
    QTest::newRow("with program") << hashed << 4 << true << "prog -help";
    // argc counts the program too: 3 leaves a and b.
    QTest::newRow("argument count limits")
        << QStringList{"prog", "a", "b", "c"} << 3 << false << "a b";
    QTest::newRow("program only") << QStringList{"prog"} << 1 << false << "";
  }
  void text() {
    QFETCH(QStringList, args);
    QFETCH(int, argc);
    QFETCH(bool, withProgram);
    QFETCH(QString, text);
    CmdLine cmdLine(argc, nullptr);
    for (const QString& a : args) cmdLine.Arguments().Add(String(a));
    QCOMPARE(QString(cmdLine.Text(withProgram)), text);
  }

  void getArgsCopiesAllButTheProgram() {
    CmdLine cmdLine(0, nullptr);
    ArrayP<String> out;
    QCOMPARE(cmdLine.GetArgs(out), 0);
    cmdLine.Arguments() << "prog" << "-backup" << "x y";
    // GetArgs goes by the list, not by argc, which is 0 here.
    QCOMPARE(cmdLine.GetArgs(out), 2);
    QCOMPARE(out.Join("|"), String("-backup|x y"));
  }

  void readArgsTakesTheApplicationsArguments() {
    CmdLine cmdLine(0, nullptr);
    cmdLine.ReadArgs();
    QCOMPARE(cmdLine.Arguments().Count(), QCoreApplication::arguments().size());
  }

  void knowsTheMainThread() {
    CmdLine cmdLine(0, nullptr);
    QCOMPARE(CmdLine::Current(), &cmdLine);
    QVERIFY(cmdLine.IsMainThread());
    // Starts as true so that the check fails if the thread never sets it; join makes the read
    // below wait for the write.
    bool elsewhere = true;
    std::thread other([&] { elsewhere = cmdLine.IsMainThread(); });
    other.join();
    QVERIFY(!elsewhere);
  }
};

ZE4_TEST(TestCmdLine)
#include "test_CmdLine.moc"
