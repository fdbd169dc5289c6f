// The typed reads of File over any bytes. The first bytes of the input are a
// script (byte order, then one operation per byte), the rest is the file.
// Every value a read gives is written again with the matching writer into a
// second file, and reading that file with the same script must give the same
// values: what the framework writes it reads back unchanged.

#include <QtCore/QFile>
#include <QtCore/QVector>

#include "Ze4/sys/File.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kScriptLength = 12;

enum Op : int {
  OpByte,
  OpInt16,
  OpInt32,
  OpCounted,
  OpText16,
  OpString,
  OpUntil,
  OpBytes,
  OpLine,
  OpLineUtf8,
  OpStreamLine,
  OpSeek,
  OpUnits,
  OpCount
};

// One value read, as the writer needs it again.
struct Item {
  int op = 0;
  bool ok = false;
  qint64 number = 0;
  QByteArray bytes;
  QString text;
};

// The operations that have a writer and so take part in the round trip.
bool HasWriter(int op) {
  switch (op) {
    case OpByte:
    case OpInt16:
    case OpInt32:
    case OpCounted:
    case OpText16:
    case OpString:
      return true;
    default:
      return false;
  }
}

QVector<Item> RunScript(File& file, const QByteArray& script, bool writersOnly) {
  QVector<Item> items;
  for (int i = 1; i < script.size(); ++i) {
    const int op = (quint8(script[i]) & 0x7f) % OpCount;
    const int argument = quint8(script[i]) >> 7;
    if (writersOnly && !HasWriter(op)) continue;
    Item item;
    item.op = op;
    Error e;
    switch (op) {
      case OpByte: {
        quint8 v = 0;
        e = file.ReadByte(v);
        item.number = v;
        break;
      }
      case OpInt16: {
        qint16 v = 0;
        e = file.ReadInt16(v);
        item.number = v;
        break;
      }
      case OpInt32: {
        qint32 v = 0;
        e = file.ReadInt32(v);
        item.number = v;
        break;
      }
      case OpCounted: {
        ByteArray bytes;
        e = file.ReadCountedBytes(bytes);
        // The extra 0 byte at the end is the reader's, not the file's.
        if (e.IsOk()) {
          ZE4_FUZZ_CHECK(!bytes.isEmpty() && bytes.back() == '\0', "counted bytes end with 0");
          bytes.chop(1);
        }
        item.bytes = bytes;
        break;
      }
      case OpText16: {
        String text;
        e = file.ReadText16(text, 0);
        ZE4_FUZZ_CHECK(!text.contains(QChar(0)), "a text ends at its terminator");
        item.text = text;
        break;
      }
      case OpString: {
        String text;
        e = file.ReadString(text);
        item.text = text;
        break;
      }
      case OpUntil: {
        ByteArray bytes;
        e = file.ReadBytesUntil(bytes, argument ? '\n' : '\0');
        break;
      }
      case OpBytes: {
        ByteArray bytes;
        e = file.ReadBytes(bytes, argument ? 3 : -1);
        ZE4_FUZZ_CHECK(argument != 0 || !e.IsOk() || file.AtEnd(), "reading the rest ends at the end");
        break;
      }
      case OpLine: {
        String line;
        e = file.ReadLine(line);
        break;
      }
      case OpLineUtf8: {
        String line;
        e = file.ReadLineUtf8(line);
        break;
      }
      case OpStreamLine:
        file.ReadStreamLine();
        break;
      case OpSeek:
        e = file.Seek(argument ? file.Size() / 2 : file.Pos() + 1);
        break;
      case OpUnits: {
        quint16 units[4] = {0, 0, 0, 0};
        e = file.ReadUnits16(units, 4);
        break;
      }
    }
    item.ok = e.Check();
    items.append(item);
  }
  return items;
}

Error WriteItems(File& file, const QVector<Item>& items) {
  for (const Item& item : items) {
    if (!item.ok) break;
    Error e;
    switch (item.op) {
      case OpByte:
        e = file.WriteByte(quint8(item.number));
        break;
      case OpInt16:
        e = file.WriteInt16(qint16(item.number));
        break;
      case OpInt32:
        e = file.WriteInt32(qint32(item.number));
        break;
      case OpCounted:
        e = file.WriteCountedBytes(item.bytes);
        break;
      case OpText16:
        e = file.WriteText16(String(item.text), 0);
        break;
      case OpString:
        e = file.WriteString(String(item.text));
        break;
      default:
        break;
    }
    if (!e.IsOk()) return e;
  }
  return Error();
}

bool SameValues(const QVector<Item>& read, const QVector<Item>& again) {
  int k = 0;
  for (const Item& item : read) {
    if (!item.ok) break;
    if (k >= again.size()) return false;
    const Item& other = again[k++];
    if (!other.ok || other.op != item.op || other.number != item.number ||
        other.bytes != item.bytes || other.text != item.text)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  ze4fuzz::InitCore(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const QByteArray input = ze4fuzz::Bytes(data, size);
  const QByteArray script = input.left(kScriptLength);
  const QByteArray content = input.mid(kScriptLength);
  const bool little = (quint8(script[0]) & 1) != 0;
  const QString path = ze4fuzz::TempPath("typed.bin");
  const QString copyPath = ze4fuzz::TempPath("again.bin");
  if (!ze4fuzz::WriteInput(path, content)) return 0;

  QVector<Item> read;
  {
    File file(path);
    file.SetLittleEndian(little);
    if (!file.Open(File::ModeRead).Check()) return 0;
    read = RunScript(file, script, false);
    file.Close().MarkSeen();
  }

  // The round trip covers the values with a writer, read from the start.
  QVector<Item> first;
  {
    File file(path);
    file.SetLittleEndian(little);
    if (!file.Open(File::ModeRead).Check()) return 0;
    first = RunScript(file, script, true);
    file.Close().MarkSeen();
  }
  {
    File out(copyPath);
    out.SetLittleEndian(little);
    if (!out.Open(File::ModeReplace).Check()) return 0;
    Error e = WriteItems(out, first);
    Error closed = out.Close();
    // Values the reader gave that the writer refuses: none may be.
    ZE4_FUZZ_CHECK(e.Check() && closed.Check(), "the writer takes what the reader gave");
  }
  {
    File again(copyPath);
    again.SetLittleEndian(little);
    ZE4_FUZZ_CHECK(again.Open(File::ModeRead).Check(), "the written file opens");
    ZE4_FUZZ_CHECK(SameValues(first, RunScript(again, script, true)), "written values read back the same");
    again.Close().MarkSeen();
  }

  // The whole-file reads.
  File whole(path);
  String text;
  whole.ReadAllLatin1(text);
  whole.ReadLines(String(";"), true, true);
  whole.Crc32(quint8(script[0]), -1);
  Error e;
  whole.LoadText16(e);
  e.MarkSeen();
  return 0;
}
