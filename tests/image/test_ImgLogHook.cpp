#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <atomic>
#include <thread>
#include <vector>

#include "image/Image.h"
#include "image/ImgEngine.h"
#include "tests/TestFiles.h"
#include "tests/TestRegistry.h"
#include "tests/image/ImageTestKit.h"

namespace {

std::atomic<int> linesLogged{0};
std::atomic<int> otherLines{0};

void CountLine(const String& line) {
  if (line.startsWith("ErrReadFile"))
    ++linesLogged;
  else
    ++otherLines;
}

// A PNG cut in half: loading it fails with a read error, which is logged.
QByteArray CutPng() {
  QImage picture(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 37 ^ y * 11, x * y * 7, x + y * 91));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.left(bytes.size() / 2);
}

}  // namespace

class TestImgLogHook : public QObject {
  Q_OBJECT
 private slots:
  // Workers that load pictures log their failures while the main thread
  // plugs the log in and out: each line goes to the hook that is plugged in
  // at that moment, or nowhere, and never to a half-changed hook.
  void workersLogWhileTheHookChanges() {
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.png");
    ze4test::WriteFile(path, CutPng());
    linesLogged = 0;
    otherLines = 0;
    constexpr int kThreads = 3;
    constexpr int kLoads = 40;
    std::atomic<int> failures{0};
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kLoads; ++i) {
          auto image = ze4test::MakeImage(5, 4, 3, 7);
          if (ze4test::FailedWith(image->Load(path), 361)) ++failures;
        }
        --running;
      });
    // Bounded: as many changes as the loads take, and at least a few.
    for (int i = 0; i < 64 || running.load() > 0; ++i) gImgLogLine = (i % 2) ? CountLine : nullptr;
    for (std::thread& thread : threads) thread.join();
    gImgLogLine = nullptr;
    QCOMPARE(failures.load(), kThreads * kLoads);
    QVERIFY(linesLogged.load() <= kThreads * kLoads);
    QCOMPARE(otherLines.load(), 0);
    // Plugged in for good, every failure is logged.
    gImgLogLine = CountLine;
    linesLogged = 0;
    auto image = ze4test::MakeImage(5, 4, 3, 7);
    QVERIFY(ze4test::FailedWith(image->Load(path), 361));
    gImgLogLine = nullptr;
    QCOMPARE(linesLogged.load(), 1);
  }
};

ZE4_TEST(TestImgLogHook)
#include "test_ImgLogHook.moc"
