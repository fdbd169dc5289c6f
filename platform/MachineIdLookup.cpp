#include "platform/MachineIdLookup.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>

namespace {
// The file errors' code for a file that cannot be found or read.
constexpr int MissingFileCode = 357;

// The 16 bytes of a machine-id text, or none when it is not one: the file
// holds 32 hexadecimal digits and a line end.
QByteArray IdBytes(const QByteArray& content) {
  const QByteArray text = content.trimmed();
  if (text.size() != 32) return QByteArray();
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return QByteArray();
  }
  return QByteArray::fromHex(text);
}

Error LookUpInSystemFiles(MachineId& record, bool) {
  return LookUpMachineId(record, MachineIdFiles());
}
}  // namespace

QStringList MachineIdFiles() {
  return {QStringLiteral("/etc/machine-id"), QStringLiteral("/var/lib/dbus/machine-id")};
}

Error LookUpMachineId(MachineId& record, const QStringList& files) {
  if (record.skip) return Error();
  for (const QString& path : files) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) continue;
    // A machine-id file is 33 bytes; more is not one.
    const QByteArray bytes = IdBytes(file.read(64));
    if (bytes.isEmpty()) continue;
    record.id = ByteArray(QCryptographicHash::hash(bytes, QCryptographicHash::Md5));
    return Error();
  }
  return Error(IdNum(MissingFileCode),
               String("no machine id in " + files.join(QStringLiteral(", "))));
}

void InstallMachineIdLookup() { MachineId::SetLookup(&LookUpInSystemFiles); }
