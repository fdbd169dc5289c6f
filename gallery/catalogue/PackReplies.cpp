/*
 * Turns the web service's texts about packs into records, maps and plain values, and decides which
 * files named by a reply are accepted. The functions share no state and report no parse errors: in
 * a pack description, a missing part gives an empty title, 0 or an invalid date.
 * DownloadPackThumbs passes each file name through PackThumbFileId before it opens or removes the
 * file.
 */
#include "gallery/catalogue/PackReplies.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

namespace {

// "key:value" items separated by "/": the value of the first item of the
// key (keys compared with case), empty when none.
String ItemValue(const String& text, const String& key) {
  const QStringList items = text.split(QLatin1Char('/'));
  for (const QString& item : items) {
    // Cuts at the first colon only, so "en:Cats: 2" gives "Cats: 2".
    const int colon = item.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    if (item.left(colon) == key) return String(item.mid(colon + 1));
  }
  return String();
}

}  // namespace

QVector<PackPuzzleRecord> ReadPackPuzzleList(const String& reply) {
  QVector<PackPuzzleRecord> records;
  const QStringList texts = reply.split(QLatin1Char('}'));
  for (const QString& text : texts) {
    const QStringList fields = text.split(QLatin1Char(']'));
    // A split gives at least one field, so at(0) exists even for the empty text after a closing
    // "}". "07]Cat}08}" gives 07 titled "Cat" and 08 titled "08".
    const String fileId = String(fields.at(0)).trimmed();
    if (fileId.isEmpty()) continue;
    PackPuzzleRecord record;
    record.fileId = fileId;
    record.title = fields.size() > 1 ? String(fields.at(1)) : fileId;
    records.append(record);
  }
  return records;
}

QMap<QString, QString> ReadPackDescriptions(const String& reply) {
  QMap<QString, QString> descriptions;
  const QStringList entries = reply.split(QLatin1Char('}'));
  for (const QString& entry : entries) {
    const int equals = entry.indexOf(QLatin1Char('='));
    const QString key = entry.left(equals).trimmed();
    if (key.isEmpty()) continue;
    descriptions.insert(key, entry.mid(equals + 1));
  }
  return descriptions;
}

PackDescription ReadPackDescription(const String& description, const String& language) {
  PackDescription read;
  const QStringList parts = description.split(QLatin1Char(']'));
  read.title = ItemValue(String(parts.at(0)), language);
  if (read.title.isEmpty()) read.title = ItemValue(String(parts.at(0)), String("en"));
  if (parts.size() > 1) read.puzzles = parts.at(1).trimmed().toInt();
  const String details = parts.size() > 2 ? String(parts.at(2)) : String();
  read.since = QDate::fromString(ItemValue(details, String("since")), QStringLiteral("yyyy-MM-dd"));
  read.version = ItemValue(details, String("vers")).trimmed().toInt();
  return read;
}

void SplitOfferedPack(const String& entry, String* name, int* version) {
  const int cut = entry.indexOf(QLatin1Char('_'));
  if (name) *name = cut < 0 ? entry : String(entry.left(cut));
  // Takes the part between the first and second "_": "cats_3_x" gives 3, and a part that is no
  // number gives 0.
  if (version) *version = cut < 0 ? 0 : String(entry.mid(cut + 1)).section(QLatin1Char('_'), 0, 0).toInt();
}

bool PackThumbFileId(const String& file, const String& folder, String* fileId) {
  const QFileInfo info(file);
  if (file.isEmpty() || file.contains(QChar(0)) || info.fileName().isEmpty()) return false;
  // Compares cleaned absolute paths as text, so a file in a subfolder is refused, as is one whose
  // ".." steps lead elsewhere.
  if (QDir::cleanPath(info.absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())) return false;
  if (fileId) *fileId = String(info.completeBaseName()).section('_', 0, 0);
  return true;
}
