// The creator's list of pictures used for mystery puzzles as it lies on
// disk: any bytes read without harm; a line that is the picture's path
// names it, and a list without the picture's name anywhere names it not.

#include <QtCore/QTemporaryDir>

#include "fuzz/FuzzSupport.h"
#include "windows/creator/WCreaPuz.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  static QTemporaryDir dir;
  const QString listPath = dir.filePath(QStringLiteral("CreatedMystery.dat"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  {
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    list.write(bytes);
  }
  const String picture(QStringLiteral("/pictures/holiday.jpg"));
  const bool listed = WCreaPuz::IsListed(String(listPath), picture);
  // Each line is read as text up to its own NUL, as the list's reader does;
  // a NUL early in the file must not hide the lines after it.
  bool exactLine = false;
  bool nameInALine = false;
  for (const QByteArray& line : bytes.split('\n')) {
    const QString text = QString::fromUtf8(line.constData(), int(qstrnlen(line.constData(), uint(line.size()))));
    if (text.trimmed() == QString(picture)) exactLine = true;
    if (text.contains(QLatin1String("holiday.jpg"), Qt::CaseInsensitive)) nameInALine = true;
  }
  ZE4_FUZZ_CHECK(!exactLine || listed, "a line of the path names the picture");
  ZE4_FUZZ_CHECK(nameInALine || !listed, "a list without the name names no picture");
  return 0;
}
