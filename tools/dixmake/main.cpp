// dixmake: makes a language file from a text list.
//
//   dixmake <list.txt> <out.dix> <version>           writes the file, then reads it back
//   dixmake --check <list.txt> <file.dix> <version>  only compares the file with the list
//
// The list's format is described at the top of resources/lang/en.txt: one
// text a line, "id<TAB>text"; "#" lines and blank lines are skipped; an id is
// a decimal number, or a group letter followed by one (x12); in a text "\n",
// "\t" and "\\" stand for a line break, a tab and a backslash.

#include <QtCore/QFile>
#include <QtCore/QSet>
#include <cstdio>
#include <cstring>

#include "Ze4/win/shell/Dix.h"
#include "Ze4/win/shell/Translator.h"

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "dixmake: %s\n", qPrintable(message));
  return 1;
}

bool ParseId(const QString& field, int& id) {
  QString digits = field;
  int group = 0;
  if (!digits.isEmpty() && !digits[0].isDigit()) {
    if (digits[0].unicode() > 0x7f) return false;
    group = digits[0].toLatin1();
    digits = digits.mid(1);
  }
  bool ok = false;
  const int number = digits.toInt(&ok);
  if (!ok || number <= 0 || number > 0xffffff) return false;
  id = Translator::MakeId(group, number);
  return true;
}

bool Unescape(const QString& raw, QString& text) {
  text.clear();
  for (int i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      text += raw[i];
      continue;
    }
    if (++i == raw.size()) return false;
    switch (raw[i].unicode()) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      case '\\': text += '\\'; break;
      default: return false;
    }
  }
  return true;
}

// Fills the table from the list file; a message on the first bad line.
bool ReadList(const QString& path, Translator& table, QString& problem) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    problem = path + ": cannot be read";
    return false;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
  QSet<int> seen;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith('\r')) line.chop(1);
    if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
    const QString where = path + ":" + QString::number(i + 1) + ": ";
    const int tab = line.indexOf('\t');
    int id = 0;
    QString text;
    if (tab < 0) {
      problem = where + "no tab between id and text";
      return false;
    }
    if (!ParseId(line.left(tab).trimmed(), id)) {
      problem = where + "bad id \"" + line.left(tab) + "\"";
      return false;
    }
    if (!Unescape(line.mid(tab + 1), text) || text.contains(QChar(0))) {
      problem = where + "bad escape in the text";
      return false;
    }
    if (seen.contains(id)) {
      problem = where + "id given twice";
      return false;
    }
    seen.insert(id);
    table.Add(text, id);
  }
  return true;
}

bool SameTexts(const Translator& list, const Translator& file, QString& problem) {
  if (list.Count() != file.Count()) {
    problem = QString("%1 texts in the list, %2 in the file").arg(list.Count()).arg(file.Count());
    return false;
  }
  for (int i = 0; i < list.Count(); ++i) {
    if (list.IdAt(i) != file.IdAt(i) || list.TextAt(i) != file.TextAt(i)) {
      problem = QString("entry %1 (id %2) differs").arg(i).arg(list.IdAt(i));
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool checkOnly = argc == 5 && std::strcmp(argv[1], "--check") == 0;
  if (argc != 4 && !checkOnly)
    return Fail("usage: dixmake [--check] <list.txt> <file.dix> <version>");
  const int first = checkOnly ? 2 : 1;
  const QString listPath = QString::fromLocal8Bit(argv[first]);
  const QString dixPath = QString::fromLocal8Bit(argv[first + 1]);
  const VersionNumber version = VersionNumber::FromText(String(argv[first + 2]));

  Translator list;
  QString problem;
  if (!ReadList(listPath, list, problem)) return Fail(problem);

  if (!checkOnly) {
    Error written = WriteDixFile(list, dixPath, DixKey(), version);
    if (!written.Check()) return Fail(dixPath + ": not written (" + written.Text() + ")");
  }
  Translator back;
  Error read = ReadDixFile(back, dixPath, DixKey(), version);
  if (!read.Check())
    return Fail(dixPath + ": does not read back (" + read.Text() + ")");
  if (!SameTexts(list, back, problem)) return Fail(dixPath + ": " + problem);
  std::printf("dixmake: %s: %d texts%s\n", qPrintable(dixPath), back.Count(),
              checkOnly ? ", as in the list" : "");
  return 0;
}
