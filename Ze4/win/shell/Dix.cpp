#include "Ze4/win/shell/Dix.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QtEndian>
#include <climits>

#include "Ze4/sys/FileEncr.h"
#include "Ze4/sys/TextScrambler.h"
#include "Ze4/win/shell/Application.h"
#include "Ze4/win/shell/DebugLog.h"
#include "Ze4/win/shell/Translator.h"

namespace {

constexpr int kReservedBytes = 16;
// The header's texts are a version and two numbers; anything longer is not
// a language file, and reading on would only walk through its bytes.
constexpr int kMaxHeaderText = 64;

// Reads one language file field by field. Every read is bounded by the bytes
// left in the file; the first failure is kept and ends the reading.
class DixReader {
 public:
  DixReader(const String& path, const ByteArray& key) : file(path, key), path(path) {}

  Error Open() { return file.Open(File::ModeRead); }

  qint64 Left() const { return file.Size() - file.Pos(); }

  Error Truncated() const { return Error(DixCodes::EndOfFile, path); }
  Error Damaged(const char* what) const {
    return Error(DixCodes::ReadFailed, String(path + "\n" + QLatin1String(what)));
  }

  Error ReadRaw(void* data, qint64 length) {
    if (Left() < length) return Truncated();
    return file.Read(data, length);
  }

  // A text ended by a 0 unit; the end of the file before the 0 unit is a
  // truncation, not the end of the text.
  Error ReadText(String& text) {
    text.clear();
    for (;;) {
      qint16 unit = 0;
      if (Left() < 2) return Truncated();
      Error e = file.ReadInt16(unit);
      if (!e.IsOk()) return e;
      if (unit == 0) return Error();
      if (text.size() == kMaxHeaderText) return Damaged("header text too long");
      text += QChar(ushort(unit));
    }
  }

  // A decimal count; text that is no number counts 0.
  Error ReadCount(qint64& count) {
    String text;
    Error e = ReadText(text);
    if (!e.IsOk()) return e;
    bool ok = false;
    count = text.trimmed().toLongLong(&ok);
    if (!ok) count = 0;
    if (count < 0) return Error(DixCodes::NegativeCount, path);
    return Error();
  }

  // n 32-bit values in the file's byte order.
  Error ReadInts(QVector<int>& values, int n) {
    values.resize(n);
    Error e = ReadRaw(values.data(), qint64(n) * 4);
    if (!e.IsOk()) return e;
    for (int& v : values)
      v = file.IsLittleEndian() ? qFromLittleEndian<qint32>(&v) : qFromBigEndian<qint32>(&v);
    return Error();
  }

  Error ReadUnits(QVector<QChar>& units, int m) {
    QVector<quint16> raw(m);
    Error e = ReadRaw(raw.data(), qint64(m) * 2);
    if (!e.IsOk()) return e;
    units.resize(m);
    for (int i = 0; i < m; ++i)
      units[i] = QChar(file.IsLittleEndian() ? qFromLittleEndian<quint16>(&raw[i])
                                             : qFromBigEndian<quint16>(&raw[i]));
    return Error();
  }

  Error Skip(int n) {
    char reserved[kReservedBytes];
    return ReadRaw(reserved, n);
  }

  FileEncr file;
  String path;
};

// The bytes of n 32-bit values in the byte order.
QByteArray IntBytes(const QVector<int>& values, bool littleEndian) {
  QByteArray bytes(values.size() * 4, '\0');
  for (int i = 0; i < values.size(); ++i) {
    if (littleEndian)
      qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    else
      qToBigEndian<qint32>(values[i], bytes.data() + 4 * i);
  }
  return bytes;
}

}  // namespace

ByteArray DixKey() { return UnscrambleLiteralBytes(StoredLiterals::LanguageFileKey); }

String DixVersionText(const VersionNumber& v) {
  String text = String::FromInt(v.major) + "." + String::FromInt(v.minor) + "." +
                String::FromInt(v.third);
  if (v.beta) text += "beta";
  if (v.earlyRelease) text += "early rel";
  text += ".";
  text += String::FromInt(v.fourth);
  return text;
}

Error ReadDixFile(Translator& table, const String& path, const ByteArray& key,
                  const VersionNumber& programVersion) {
  DixReader reader(path, key);
  Error e = reader.Open();
  if (!e.IsOk()) return e;

  quint8 mark[2] = {0, 0};
  if (!(e = reader.ReadRaw(mark, 2)).IsOk()) return e;
  reader.file.SetLittleEndian(mark[0] != 0 || mark[1] != 0);

  qint16 fileValue = 0;
  if (reader.Left() < 2) return reader.Truncated();
  if (!(e = reader.file.ReadInt16(fileValue)).IsOk()) return e;
  table.SetFileValue(fileValue);

  String versionText;
  if (!(e = reader.ReadText(versionText)).IsOk()) return e;
  if (VersionNumber::FromText(versionText) != programVersion)
    return Error(DixCodes::Mismatch, "DIX file mismatch");

  qint64 n = 0;
  qint64 m = 0;
  if (!(e = reader.ReadCount(n)).IsOk()) return e;
  if (!(e = reader.ReadCount(m)).IsOk()) return e;
  // Checked before anything is allocated: a count the file cannot hold is a
  // truncated (or forged) file, not a reason to ask for gigabytes.
  const qint64 left = reader.Left();
  if (n > left || m > left || 8 * n + 2 * kReservedBytes + 2 * m > left)
    return reader.Truncated();
  if (n > INT_MAX / 4 || m > INT_MAX / 2) return reader.Damaged("table too large");

  QVector<int> offsets;
  QVector<int> ids;
  QVector<QChar> pool;
  if (!(e = reader.ReadInts(offsets, int(n))).IsOk()) return e;
  if (!(e = reader.Skip(kReservedBytes)).IsOk()) return e;
  if (!(e = reader.ReadInts(ids, int(n))).IsOk()) return e;
  if (!(e = reader.Skip(kReservedBytes)).IsOk()) return e;
  if (!(e = reader.ReadUnits(pool, int(m))).IsOk()) return e;

  // Look-ups read from an offset up to the next NUL: with a NUL at the very
  // end and every offset inside, no look-up can leave the pool.
  if (n > 0 && (m == 0 || pool.last().unicode() != 0))
    return reader.Damaged("no NUL at the end of the texts");
  for (int o : offsets)
    if (o < 0 || o >= m) return reader.Damaged("text offset outside the texts");
  // An offset into the middle of another text would be left pointing into
  // the wrong place, or before the pool, once that text is replaced.
  for (int o : offsets)
    if (o > 0 && pool[o - 1].unicode() != 0) return reader.Damaged("text offset inside a text");

  table.SetTable(std::move(ids), std::move(offsets), std::move(pool));
  return Error();
}

Error WriteDixFile(const Translator& table, const String& path, const ByteArray& key,
                   const VersionNumber& version, bool littleEndian) {
  FileEncr file(path, key);
  Error e = file.Open(File::ModeReplace);
  if (!e.IsOk()) return e;
  const quint8 mark[2] = {quint8(littleEndian ? 1 : 0), 0};
  const QVector<QChar>& pool = table.Pool();
  QByteArray poolBytes(pool.size() * 2, '\0');
  for (int i = 0; i < pool.size(); ++i) {
    if (littleEndian)
      qToLittleEndian<quint16>(pool[i].unicode(), poolBytes.data() + 2 * i);
    else
      qToBigEndian<quint16>(pool[i].unicode(), poolBytes.data() + 2 * i);
  }
  const QByteArray reserved(kReservedBytes, '\0');

  e = file.Write(mark, 2);
  file.SetLittleEndian(littleEndian);
  if (e.IsOk()) e = file.WriteInt16(table.FileValue());
  if (e.IsOk()) e = file.WriteText16(DixVersionText(version));
  if (e.IsOk()) e = file.WriteText16(String::FromInt(table.Count()));
  if (e.IsOk()) e = file.WriteText16(String::FromInt(pool.size()));
  if (e.IsOk()) e = file.WriteBytes(IntBytes(table.Offsets(), littleEndian));
  if (e.IsOk()) e = file.WriteBytes(reserved);
  if (e.IsOk()) e = file.WriteBytes(IntBytes(table.Ids(), littleEndian));
  if (e.IsOk()) e = file.WriteBytes(reserved);
  if (e.IsOk()) e = file.WriteBytes(poolBytes);
  // A failed write makes Close drop the new file and keep the old one.
  Error closed = file.Close();
  return e.IsOk() ? closed : e;
}

String DixFileName(const String& editionCode, const String& language) {
  return editionCode + language + ".dix";
}

String DixFolder(const TranslatorParms& parms) {
  const QString program =
      parms.exePath.isEmpty() ? QCoreApplication::applicationFilePath() : QString(parms.exePath);
  QDir folder(QFileInfo(program).absolutePath());
  folder.cdUp();
  return folder.absolutePath() + "/Resources";
}

FileInfo DixFileInfo(const TranslatorParms& parms, const String& editionCode,
                     const String& language) {
  return FileInfo(DixFolder(parms), DixFileName(editionCode, language));
}

Error ReadDix(Translator& table, const TranslatorParms& parms, const String& editionCode,
              const VersionNumber& programVersion, String* tried) {
  QStringList candidates;
  candidates << parms.language;
  for (int i = 0; i < parms.offered.Count(); ++i) candidates << parms.offered.At(i).code;

  String last;
  String chosen;
  bool found = false;
  for (const QString& language : candidates) {
    last = language;
    if (DixFileInfo(parms, editionCode, last).Exists()) {
      found = true;
      chosen = DixFileInfo(parms, editionCode, last).AbsoluteFilePath();
      break;
    }
  }
  LogLine("TrLang:" + last);
  if (tried) *tried = last;
  if (!found) return Error(DixCodes::NoFile, "Could not find any DIX file");
  return ReadDixFile(table, chosen, DixKey(), programVersion);
}

Error LoadTranslator(Application& application) {
  application.SetTranslator(nullptr);
  auto* table = new Translator;
  application.SetTranslator(table);
  return ReadDix(*table, application.translatorParms, application.editionCode,
                 application.version);
}
