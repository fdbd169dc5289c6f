// The batch maker's task file as it lies on disk: any bytes are read as the
// INI script without harm; every puzzle line's items lie inside the line in
// order, and a background stored into a line is found there again.

#include <QtCore/QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "app/KwApp.h"

namespace {

void Quiet(const String&) {}

void CheckItems(const String& line, bool quotesGroup) {
  int last = -1;
  for (const MakeTask::LineItem& item : MakeTask::ParseLine(line, quotesGroup)) {
    ZE4_FUZZ_CHECK(item.start > last && item.start < item.end && item.end <= line.size(), "an item inside its line");
    last = item.start;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  MakeTask::showMessage = Quiet;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  static QTemporaryDir dir;
  static int run = 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const String raw(QString::fromUtf8(bytes));
  CheckItems(raw, false);
  CheckItems(raw, true);

  // Each input its own file: the task keeps the settings of the path it
  // opened first.
  const QString path = dir.filePath(QStringLiteral("task%1.VaVazo").arg(++run));
  {
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    script.write(bytes);
  }
  MakeTask task;
  task.Load(String(path));
  const int count = qMin(task.puzzleKeys.Count(), 8);
  for (int i = 0; i < count; ++i) {
    task.current = i;
    CheckItems(task.Line(i), false);
    (void)task.Title(i);
    (void)task.Item(i, "Meds", true);
    (void)task.PicturePath(i);
    (void)task.PuzzlePath(i);
    const Rect crop = task.CropRect(Size(1000, 800));
    ZE4_FUZZ_CHECK(crop.width == 168 && crop.height == 168, "the crop square keeps its size");
    task.StoreBackground(i, String("8421504,16777215/Texture:Noise"));
    ZE4_FUZZ_CHECK(task.Item(i, "bkclr", false) == String("8421504,16777215/Texture:Noise"),
                   "the stored background is read back");
  }
  QFile::remove(path);
  return 0;
}
