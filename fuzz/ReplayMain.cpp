// The main of a fuzz target built without libFuzzer (any compiler, any build
// type): it runs LLVMFuzzerTestOneInput once over every file named on the
// command line or found in a folder named there, in name order, so the test
// suite replays the checked-in inputs the same way every time. A crash, a
// sanitizer report or a failed check ends the program; the input it was
// running is printed just before, so the failure names its reproducer.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional in a target, as with libFuzzer.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// Every regular file under the argument, or the argument itself.
void Collect(const QString& argument, QStringList* files) {
  const QFileInfo info(argument);
  if (info.isDir()) {
    const QDir folder(argument);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
      files->append(folder.filePath(name));
  } else {
    files->append(argument);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  QStringList files;
  for (int i = 1; i < argc; ++i) {
    if (!QFileInfo::exists(QString::fromLocal8Bit(argv[i]))) {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
    Collect(QString::fromLocal8Bit(argv[i]), &files);
  }
  if (files.isEmpty()) {
    std::fprintf(stderr, "usage: %s <input file or folder>...\n", argv[0]);
    return 2;
  }
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read input %s\n", qPrintable(path));
      return 2;
    }
    const QByteArray bytes = file.readAll();
    // A buffer of exactly the input's size, as libFuzzer gives, so that the
    // address sanitizer sees a read one byte past the end.
    const size_t size = size_t(bytes.size());
    std::unique_ptr<uint8_t[]> data(new uint8_t[size]);
    std::memcpy(data.get(), bytes.constData(), size);
    std::printf("input %s (%d bytes)\n", qPrintable(path), int(bytes.size()));
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(data.get(), size);
  }
  std::printf("%d inputs passed\n", int(files.size()));
  return 0;
}
